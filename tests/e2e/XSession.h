#pragma once

// Helpers for driving the real program on a virtual X display as a person would.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ov::e2e {

// A child process; stopped (with its exit collected) when the object goes, whatever happened before.
// Its output goes to aLogPath when given.
class TChildProcess {
public:
    TChildProcess(const std::vector<std::string>& aArgs, const std::vector<std::string>& aEnv,
                  const std::string& aLogPath = std::string());
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    bool Running();
    pid_t Pid() const { return fPid; }
    // The exit status once the process has ended by itself within aMilliseconds.
    std::optional<int> WaitExit(int aMilliseconds);
    // SIGTERM, so that it can clean up (Xvfb removes its lock files); SIGKILL when that is not enough.
    void Stop();

private:
    pid_t fPid = -1;
    std::optional<int> fStatus;
};

// Xvfb on the first free display number.
class TVirtualDisplay {
public:
    TVirtualDisplay();
    const std::string& Name() const { return fName; }
    bool Ok() const { return fServer != nullptr; }

private:
    std::string fName;
    std::unique_ptr<TChildProcess> fServer;
};

struct TScreenshot {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;
    struct TPixel {
        uint8_t R, G, B;
    };
    TPixel At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * Width + x) * 3;
        return {Rgb[i], Rgb[i + 1], Rgb[i + 2]};
    }
};

// How often the process's threads have been woken so far: their context switches, voluntary and not,
// from /proc.
int64_t ContextSwitches(pid_t aPid);

// Runs a shell command with DISPLAY set and returns its standard output.
std::string RunOnDisplay(const std::string& aDisplay, const std::string& aCommand);
// Saves the whole screen to aPath (PPM) and reads it back.
std::optional<TScreenshot> TakeScreenshot(const std::string& aDisplay, const std::string& aPath);
// A binary PPM of 8-bit channels.
std::optional<TScreenshot> ReadPpm(const std::string& aPath);
// Asks a top-level window to close, as a window manager's close button does (WM_DELETE_WINDOW).
bool RequestClose(const std::string& aDisplay, uint32_t aWindow);

} // namespace ov::e2e
