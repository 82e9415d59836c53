#include "platform/system/SystemInfo.h"

#include "platform/system/MemoryBlocks.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace ov;

TEST(SystemInfo, MemoryAndCoresAreSensible) {
    EXPECT_GT(GetTotalPhysicalMemory(), uint64_t{64} << 20);
    const int cores = GetProcessorCoreCount();
    EXPECT_GE(cores, 1);
    EXPECT_LE(cores, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

// Zeroed blocks come back zero and are written freely; backing memory ahead (of a block, or of an unaligned
// part of the heap) keeps what it holds.
TEST(MemoryBlocks, ZeroedBlocksAndPrefaultingKeepTheirContents) {
    constexpr size_t kSize = size_t{5} << 20;
    auto* block = static_cast<uint8_t*>(AllocateZeroedBlock(kSize));
    ASSERT_NE(block, nullptr);
    PrefaultForWriting(block, kSize);
    EXPECT_EQ(std::count(block, block + kSize, 0), static_cast<std::ptrdiff_t>(kSize));
    block[kSize - 1] = 7;
    FreeZeroedBlock(block, kSize);

    std::vector<uint8_t> heap(100000);
    for (size_t i = 0; i < heap.size(); ++i)
        heap[i] = static_cast<uint8_t>(i * 7);
    PrefaultForWriting(heap.data() + 3, heap.size() - 5);
    for (size_t i = 0; i < heap.size(); ++i)
        ASSERT_EQ(heap[i], static_cast<uint8_t>(i * 7)) << i;
    EXPECT_EQ(AllocateZeroedBlock(0), nullptr);
}
