#pragma once

// Runs the event loop, as a waiting user would, until aDone holds or aMilliseconds have passed.

#include "platform/controls/TApplication.h"

#include <chrono>

namespace ov::test {

template <class F> bool PumpUntil(F aDone, int aMilliseconds = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(aMilliseconds);
    while (!aDone() && std::chrono::steady_clock::now() < end)
        Application->ProcessMessages();
    return aDone();
}

} // namespace ov::test
