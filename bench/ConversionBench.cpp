// Pixel format conversion of a 4000 x 3000 image against memcpy of the larger of the two buffers, and
// rotation by 30° with bilinear interpolation against Qt's smooth QImage::transformed. items_per_second
// counts source pixels.

#include "graphics/TOVBitmap.h"

#include <QImage>
#include <QTransform>
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <vector>

using namespace ov;

namespace {

constexpr int32_t kW = 4000, kH = 3000;

void Convert(benchmark::State& aState, TOVPixelFormat aFrom, TOVPixelFormat aTo) {
    TOVBitmap source(kW, kH, TOVPixelFormat::ov24RGB);
    std::mt19937 random(1);
    for (int32_t y = 0; y < kH; ++y)
        for (int64_t i = 0; i < source.GetRowLen(); ++i)
            source.GetScanLine(y)[i] = static_cast<uint8_t>(random());
    source.SetPixelFormat(aFrom);
    TOVBitmap dest(kW, kH, aTo);
    for (auto _ : aState) {
        dest.CopyAndConvertFormat(&source);
        benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * kW * kH);
}

void BM_24To32(benchmark::State& s) {
    Convert(s, TOVPixelFormat::ov24RGB, TOVPixelFormat::ov32RGB);
}
void BM_32To24(benchmark::State& s) {
    Convert(s, TOVPixelFormat::ov32RGB, TOVPixelFormat::ov24RGB);
}
void BM_24To8g(benchmark::State& s) {
    Convert(s, TOVPixelFormat::ov24RGB, TOVPixelFormat::ov8g);
}

// The larger buffer of the three conversions: 4 bytes a pixel.
void BM_Memcpy32(benchmark::State& aState) {
    std::vector<uint8_t> a(size_t{kW} * kH * 4, 1), b(a.size());
    for (auto _ : aState) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * kW * kH);
}

void BM_Rotate30Bilinear(benchmark::State& aState) {
    TOVBitmap source(kW, kH, TOVPixelFormat::ov24RGB);
    std::mt19937 random(2);
    for (int32_t y = 0; y < kH; ++y)
        for (int64_t i = 0; i < source.GetRowLen(); ++i)
            source.GetScanLine(y)[i] = static_cast<uint8_t>(random());
    for (auto _ : aState) {
        aState.PauseTiming();
        TOVBitmap copy(&source);
        aState.ResumeTiming();
        copy.Rotate(30, TOVAntialiasMode::ovrBilinear, clBlack);
        benchmark::DoNotOptimize(copy.GetScanLine(0));
    }
    aState.SetItemsProcessed(aState.iterations() * kW * kH);
}

void BM_QtRotate30Smooth(benchmark::State& aState) {
    QImage source(kW, kH, QImage::Format_RGB888);
    std::mt19937 random(2);
    for (int y = 0; y < kH; ++y)
        for (int i = 0; i < kW * 3; ++i)
            source.scanLine(y)[i] = static_cast<uchar>(random());
    for (auto _ : aState) {
        const QImage turned = source.transformed(QTransform().rotate(30), Qt::SmoothTransformation);
        benchmark::DoNotOptimize(turned.constBits());
    }
    aState.SetItemsProcessed(aState.iterations() * kW * kH);
}

} // namespace

BENCHMARK(BM_Rotate30Bilinear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QtRotate30Smooth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_24To32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_32To24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_24To8g)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy32)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
