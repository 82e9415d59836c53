// Row access of a memory bitmap through GetScanLine against a plain pointer walk over the same block.
// Each row's first 16 bytes are summed so that neither loop can be optimised away.

#include "graphics/TOVBitmap.h"

#include <benchmark/benchmark.h>
#include <cstring>

using namespace ov;

namespace {

constexpr int32_t kWidth = 1024, kHeight = 4096;

uint64_t Touch(const uint8_t* aRow) {
    uint64_t a, b;
    std::memcpy(&a, aRow, 8);
    std::memcpy(&b, aRow + 8, 8);
    return a ^ b;
}

void BM_GetScanLine(benchmark::State& aState) {
    TOVBitmap bitmap(kWidth, kHeight, TOVPixelFormat::ov24RGB);
    for (auto _ : aState) {
        uint64_t sum = 0;
        for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
            sum += Touch(bitmap.GetScanLine(y));
        benchmark::DoNotOptimize(sum);
    }
    aState.SetItemsProcessed(aState.iterations() * kHeight);
}

void BM_PointerWalk(benchmark::State& aState) {
    TOVBitmap bitmap(kWidth, kHeight, TOVPixelFormat::ov24RGB);
    const int64_t rowLen = bitmap.GetRowLen();
    for (auto _ : aState) {
        uint64_t sum = 0;
        // Top row first, as GetScanLine(0..h-1) visits a bottom-up block.
        const uint8_t* row = bitmap.GetMemory() + (kHeight - 1) * rowLen;
        for (int32_t y = 0; y < kHeight; ++y, row -= rowLen)
            sum += Touch(row);
        benchmark::DoNotOptimize(sum);
    }
    aState.SetItemsProcessed(aState.iterations() * kHeight);
}

// Through the base class, as code that handles any bitmap kind calls it.
void BM_GetScanLineVirtual(benchmark::State& aState) {
    TOVBitmap bitmap(kWidth, kHeight, TOVPixelFormat::ov24RGB);
    TOVBaseBitmap* base = &bitmap;
    benchmark::DoNotOptimize(base);
    for (auto _ : aState) {
        uint64_t sum = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            sum += Touch(base->GetScanLine(y));
        benchmark::DoNotOptimize(sum);
    }
    aState.SetItemsProcessed(aState.iterations() * kHeight);
}

} // namespace

BENCHMARK(BM_PointerWalk)->Name("bitmap rows/*@pointer walk")->UseRealTime();
BENCHMARK(BM_GetScanLine)->Name("bitmap rows/GetScanLine@ours")->UseRealTime();
BENCHMARK(BM_GetScanLineVirtual)
    ->Name("bitmap rows/GetScanLine through the storage interface@ours")
    ->UseRealTime();
BENCHMARK_MAIN();
