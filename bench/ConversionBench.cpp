// Pixel format conversion of a 4000 x 3000 image against memcpy of the larger of the two buffers (one
// thread), and rotation by 30° with bilinear interpolation against Qt's smooth QImage::transformed on
// the same noise, in RGB888 and premultiplied ARGB32, on one thread and on two. items_per_second
// counts source pixels.

#include "bench/OneThread.h"
#include "bench/RegisteredMain.h"
#include "graphics/TOVBitmap.h"

#include <QImage>
#include <QThread>
#include <QThreadPool>
#include <QTransform>
#include <benchmark/benchmark.h>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace ov;
namespace bench = ov::bench;

namespace {

constexpr int32_t kW = 4000, kH = 3000;

void Convert(benchmark::State& aState, TOVPixelFormat aFrom, TOVPixelFormat aTo) {
    bench::TOneThread one;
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

// The thread count of a row: one thread pins the whole process (Qt's pools included) to one core; more
// let our workers and Qt's global pool use that many threads.
class TThreads {
public:
    explicit TThreads(int aCount) : fSaved(OVGlobalSettings().GetImageProcMaxThreads()) {
        if (aCount == 1) {
            fOne.emplace();
            return;
        }
        OVGlobalSettings().SetImageProcMaxThreads(aCount);
        QThreadPool::globalInstance()->setMaxThreadCount(aCount);
    }
    ~TThreads() {
        OVGlobalSettings().SetImageProcMaxThreads(fSaved);
        QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    }

private:
    int32_t fSaved;
    std::optional<bench::TOneThread> fOne;
};

// The same noise for every contender, ours in blue-green-red order.
const std::vector<uint8_t>& RotateNoise() {
    static const std::vector<uint8_t> noise = [] {
        std::vector<uint8_t> bytes(size_t{kW} * kH * 3);
        std::mt19937 random(2);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        return bytes;
    }();
    return noise;
}

// Rotation by 30° with bilinear interpolation into a new image of the turned size, black corners.
void OvRotate(benchmark::State& aState, int aThreads) {
    TThreads threads(aThreads);
    TOVBitmap source(kW, kH, TOVPixelFormat::ov24RGB);
    for (int32_t y = 0; y < kH; ++y)
        std::memcpy(source.GetScanLine(y), RotateNoise().data() + size_t(y) * kW * 3, size_t{kW} * 3);
    for (auto _ : aState) {
        aState.PauseTiming();
        TOVBitmap copy(&source);
        aState.ResumeTiming();
        copy.Rotate(30, TOVAntialiasMode::ovrBilinear, clBlack);
        benchmark::DoNotOptimize(copy.GetScanLine(0));
    }
    aState.SetItemsProcessed(aState.iterations() * kW * kH);
}

void QtRotate(benchmark::State& aState, int aThreads, QImage::Format aFormat) {
    TThreads threads(aThreads);
    QImage source(kW, kH, QImage::Format_BGR888);
    for (int y = 0; y < kH; ++y)
        std::memcpy(source.scanLine(y), RotateNoise().data() + size_t(y) * kW * 3, size_t{kW} * 3);
    source = source.convertToFormat(aFormat);
    for (auto _ : aState) {
        const QImage turned = source.transformed(QTransform().rotate(30), Qt::SmoothTransformation);
        benchmark::DoNotOptimize(turned.constBits());
    }
    aState.SetItemsProcessed(aState.iterations() * kW * kH);
}

void RegisterRotations() {
    for (const int threads : {1, 2}) {
        const std::string work =
            "rotate 30 bilinear/" + std::to_string(threads) + (threads == 1 ? " thread@" : " threads@");
        benchmark::RegisterBenchmark((work + "ours").c_str(),
                                     [threads](benchmark::State& s) { OvRotate(s, threads); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        for (const auto& [name, format] : {std::pair{"qt rgb888", QImage::Format_RGB888},
                                           std::pair{"qt argb32p", QImage::Format_ARGB32_Premultiplied}})
            benchmark::RegisterBenchmark(
                (work + name).c_str(),
                [threads, f = format](benchmark::State& s) { QtRotate(s, threads, f); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
}

} // namespace

BENCHMARK(BM_24To32)->Name("convert/24 to 32 bits@ours")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_32To24)->Name("convert/32 to 24 bits@ours")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_24To8g)
    ->Name("convert/24 bits to 8-bit gray@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy32)->Name("convert/*@memcpy")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return ov::bench::RunRegistered(argc, argv, RegisterRotations);
}
