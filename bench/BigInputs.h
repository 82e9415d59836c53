#pragma once

// Inputs and measures the benchmarks of large texts and images share.

#include <fstream>
#include <malloc.h>
#include <string>

namespace ov::bench {

// 9 MB of short plain lines, a million of them: "line 0", "line 1", …
inline const std::string& PlainLines() {
    static const std::string text = [] {
        std::string lines;
        for (int i = 0; lines.size() < 9000000; ++i)
            lines += "line " + std::to_string(i) + "\n";
        return lines;
    }();
    return text;
}

// The resident set's high-water mark in megabytes. aReset starts it anew from what is resident now,
// after the heap has given back what earlier rows freed (else their memory is reused unseen).
inline double PeakResidentMB(bool aReset) {
    if (aReset) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

} // namespace ov::bench
