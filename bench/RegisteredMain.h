#pragma once

// The main function of a benchmark that registers its rows at run time.

#include <benchmark/benchmark.h>

namespace ov::bench {

inline int RunRegistered(int aArgc, char** aArgv, void (*aRegister)()) {
    benchmark::Initialize(&aArgc, aArgv);
    aRegister();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace ov::bench
