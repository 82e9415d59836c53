#pragma once

// Starts the toolkit offscreen once per process, for targets whose layers measure text.

#include "platform/controls/TApplication.h"

#include <cstdlib>

namespace ov::fuzz {

inline void StartToolkit(const char* aName) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(aName), nullptr};
    static TApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto* created = new TApplication(argc, argv);
        Application->Initialize();
        return created;
    }();
    (void)application;
}

} // namespace ov::fuzz
