#pragma once

// The main function of a benchmark that needs the toolkit: an offscreen application, then the rows.

#include "platform/controls/TApplication.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace ov::bench {

inline int RunWithApplication(int aArgc, char** aArgv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication application(aArgc, aArgv);
    Application->Initialize();
    benchmark::Initialize(&aArgc, aArgv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace ov::bench
