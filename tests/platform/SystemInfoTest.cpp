#include "platform/system/SystemInfo.h"

#include <gtest/gtest.h>
#include <thread>

using namespace ov;

TEST(SystemInfo, MemoryAndCoresAreSensible) {
    EXPECT_GT(GetTotalPhysicalMemory(), uint64_t{64} << 20);
    const int cores = GetProcessorCoreCount();
    EXPECT_GE(cores, 1);
    EXPECT_LE(cores, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}
