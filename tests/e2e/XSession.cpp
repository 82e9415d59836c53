/*
 * Test helpers: a forked child process that reaps itself and keeps its exit status, an Xvfb server
 * started on a free display number, shell commands run with DISPLAY set, root-window screenshots
 * taken by ImageMagick's import and read back as binary PPM, and a WM_DELETE_WINDOW request sent
 * over xcb. TVirtualDisplay owns its server through a TChildProcess, whose destructor stops it.
 * Running is the only place that reaps, and it caches the status so later calls never wait on a
 * reaped pid.
 */
#include "tests/e2e/XSession.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace ov::e2e {

namespace {

void Sleep(int aMilliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(aMilliseconds));
}

} // namespace

// Sums voluntary and nonvoluntary switches over every thread listed under /proc/<pid>/task; if
// that directory can't be opened, the error code leaves the loop empty and the result is 0.
int64_t ContextSwitches(pid_t aPid) {
    int64_t total = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(aPid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.starts_with("voluntary_ctxt_switches:") ||
                line.starts_with("nonvoluntary_ctxt_switches:"))
                total += std::stoll(line.substr(line.find(':') + 1));
    }
    return total;
}

TChildProcess::TChildProcess(const std::vector<std::string>& aArgs, const std::vector<std::string>& aEnv,
                             const std::string& aLogPath) {
    fPid = ::fork();
    // In the child: send stdout and stderr to the log if one is given, add the environment
    // entries, then exec; exit status 127 means exec failed.
    if (fPid == 0) {
        if (!aLogPath.empty()) {
            const int log = ::open(aLogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        for (const std::string& e : aEnv)
            ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : aArgs)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
}

TChildProcess::~TChildProcess() {
    Stop();
}

bool TChildProcess::Running() {
    // Once fStatus is set the child has been reaped, so waitpid is not called again.
    if (fPid <= 0 || fStatus)
        return false;
    int status = 0;
    if (::waitpid(fPid, &status, WNOHANG) == fPid) {
        // Exit code on a normal exit, otherwise 128 plus the signal number, so SIGTERM (15) gives
        // 143.
        fStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

std::optional<int> TChildProcess::WaitExit(int aMilliseconds) {
    // Polls every 50 ms, so 3000 ms means up to 60 checks; the extra Running call below catches an
    // exit during the last sleep.
    for (int waited = 0; Running() && waited < aMilliseconds; waited += 50)
        Sleep(50);
    Running();
    return fStatus;
}

// SIGTERM first; if the child is still alive after 3 s, SIGKILL and a blocking reap, recording 128
// + 9 = 137.
void TChildProcess::Stop() {
    if (Running()) {
        ::kill(fPid, SIGTERM);
        if (WaitExit(3000))
            return;
        ::kill(fPid, SIGKILL);
        int status = 0;
        ::waitpid(fPid, &status, 0);
        fStatus = 128 + SIGKILL;
    }
}

TVirtualDisplay::TVirtualDisplay() {
    // Tries display numbers 90 to 189, skipping any whose socket or lock file exists. A server
    // that exits or isn't ready within 10 s is destroyed, which stops it, and the next number is
    // tried. If none succeeds, fName ends up empty.
    for (int n = 90; n < 190; ++n) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (std::filesystem::exists(socket) || std::filesystem::exists(lock))
            continue;
        fName = ":" + std::to_string(n);
        auto server = std::make_unique<TChildProcess>(std::vector<std::string>{"Xvfb", fName, "-screen", "0",
                                                                               "1280x1024x24", "-nolisten",
                                                                               "tcp", "-noreset"},
                                                      std::vector<std::string>{});
        // Ready once it accepts a connection (its socket appears a little earlier).
        for (int waited = 0; waited < 10000 && server->Running(); waited += 50) {
            xcb_connection_t* probe = xcb_connect(fName.c_str(), nullptr);
            // xcb_connect returns a connection object even when it fails, so it is disconnected in
            // both cases.
            const bool ready = !xcb_connection_has_error(probe);
            xcb_disconnect(probe);
            if (ready) {
                fServer = std::move(server);
                return;
            }
            Sleep(50);
        }
    }
    fName.clear();
}

std::string RunOnDisplay(const std::string& aDisplay, const std::string& aCommand) {
    // Stderr is discarded and only stdout is returned; the shell parses aCommand with its own
    // quoting.
    const std::string command = "DISPLAY=" + aDisplay + " " + aCommand + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::optional<TScreenshot> TakeScreenshot(const std::string& aDisplay, const std::string& aPath) {
    // Single quotes keep the path as one shell word.
    RunOnDisplay(aDisplay, "import -window root -depth 8 '" + aPath + "'");
    return ReadPpm(aPath);
}

std::optional<TScreenshot> ReadPpm(const std::string& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    TScreenshot shot;
    in >> magic >> shot.Width >> shot.Height >> maxValue;
    // Skips the single whitespace byte after the maximum value, where the binary pixel data
    // begins.
    in.get();
    if (!in || magic != "P6" || maxValue != 255 || shot.Width <= 0 || shot.Height <= 0)
        return std::nullopt;
    // Three bytes per pixel, in R, G, B order, row after row.
    shot.Rgb.resize(static_cast<size_t>(shot.Width) * shot.Height * 3);
    in.read(reinterpret_cast<char*>(shot.Rgb.data()), static_cast<std::streamsize>(shot.Rgb.size()));
    if (!in)
        return std::nullopt;
    return shot;
}

bool RequestClose(const std::string& aDisplay, uint32_t aWindow) {
    xcb_connection_t* c = xcb_connect(aDisplay.c_str(), nullptr);
    auto atom = [c](const char* aName) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(aName)), aName), nullptr);
        // XCB_ATOM_NONE on failure makes ok false below, so no event is sent.
        const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    };
    bool ok = !xcb_connection_has_error(c);
    xcb_client_message_event_t event{};
    if (ok) {
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = aWindow;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        // The second data word is the timestamp field of the WM_DELETE_WINDOW protocol message.
        event.data.data32[1] = XCB_CURRENT_TIME;
        ok = event.type != XCB_ATOM_NONE && event.data.data32[0] != XCB_ATOM_NONE;
    }
    if (ok) {
        // Checked, so that the server has handled the request before we disconnect: a request still
        // unread when its client goes away may be dropped.
        xcb_generic_error_t* error =
            xcb_request_check(c, xcb_send_event_checked(c, 0, aWindow, XCB_EVENT_MASK_NO_EVENT,
                                                        reinterpret_cast<const char*>(&event)));
        ok = error == nullptr;
        std::free(error);
    }
    xcb_disconnect(c);
    return ok;
}

} // namespace ov::e2e
