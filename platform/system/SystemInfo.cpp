/*
 * Reports total physical memory and the number of physical processor cores. Memory is page count
 * times page size, computed once and cached; cores are counted from the per-processor topology
 * files under /sys, with the logical processor count as the fallback.
 */
#include "platform/system/SystemInfo.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>

namespace ov {

// Asked once: every in-memory allocation consults it, and each asking is a system call.
uint64_t GetTotalPhysicalMemory() {
    static const uint64_t total = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        // A failing sysconf returns -1, so a non-positive value gives 0 instead of a wrapped
        // product.
        return pages <= 0 || pageSize <= 0 ? uint64_t{0}
                                           : static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    }();
    return total;
}

namespace {

int ReadInt(const std::filesystem::path& aPath) {
    std::ifstream in(aPath);
    int value = -1;
    in >> value;
    // A missing file or unreadable text leaves the stream failed, giving -1.
    return in ? value : -1;
}

} // namespace

int GetProcessorCoreCount() {
    // A core is a distinct (package, core id) pair among the online processors.
    std::set<std::pair<int, int>> cores;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/devices/system/cpu", ec)) {
        const std::string name = entry.path().filename().string();
        // Accepts only names such as cpu0 or cpu12 and skips entries such as cpufreq or cpuidle.
        if (name.size() < 4 || name.compare(0, 3, "cpu") != 0 ||
            name.find_first_not_of("0123456789", 3) != std::string::npos)
            continue;
        const int package = ReadInt(entry.path() / "topology/physical_package_id");
        const int core = ReadInt(entry.path() / "topology/core_id");
        // Two hyper-threads of one core share package and core id, so the set holds them once.
        if (core >= 0)
            cores.emplace(package, core);
    }
    if (!cores.empty())
        return static_cast<int>(cores.size());
    const unsigned logical = std::thread::hardware_concurrency();
    return logical > 0 ? static_cast<int>(logical) : 1;
}

} // namespace ov
