// Resampling an ov24RGB image against libvips (vips_resize, one thread, output computed),
// stb_image_resize and Qt's QImage::scaled, in one run. items_per_second counts destination pixels
// per second of wall time (the peers may use helper threads).

#include "graphics/TOVBitmap.h"
#include "graphics/resampling/OVResample.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <random>
#include <stb_image_resize.h>
#include <vector>
#include <vips/vips.h>

using namespace ov;

namespace {

struct TCase {
    int32_t W, H, NewW, NewH;
};
constexpr TCase kHD{1920, 1080, 1280, 720};
constexpr TCase kShrink4{4000, 3000, 1000, 750};
constexpr TCase kGrow4{1000, 750, 4000, 3000};

std::vector<uint8_t> RandomBytes(size_t aCount) {
    std::vector<uint8_t> bytes(aCount);
    std::mt19937 random(7);
    // Smooth content with noise, closer to a photograph than pure noise.
    for (size_t i = 0; i < aCount; ++i)
        bytes[i] = static_cast<uint8_t>((i / 3 % 251) + (random() & 15));
    return bytes;
}

TOVBitmap& Source(const TCase& aCase) {
    static std::vector<std::unique_ptr<TOVBitmap>> cache;
    for (auto& b : cache)
        if (b->GetWidth() == aCase.W && b->GetHeight() == aCase.H)
            return *b;
    auto b = std::make_unique<TOVBitmap>(aCase.W, aCase.H, TOVPixelFormat::ov24RGB);
    const std::vector<uint8_t> bytes = RandomBytes(static_cast<size_t>(aCase.W) * 3);
    for (int32_t y = 0; y < aCase.H; ++y)
        std::copy(bytes.begin(), bytes.end(), b->GetScanLine(y));
    cache.push_back(std::move(b));
    return *cache.back();
}

void Ov(benchmark::State& aState, const TCase& aCase, TResampleFilter aFilter, int32_t aThreads) {
    TOVBitmap& source = Source(aCase);
    TOVBitmap dest(aCase.NewW, aCase.NewH, TOVPixelFormat::ov24RGB);
    for (auto _ : aState) {
        if (aFilter == TResampleFilter::rfFastLinear)
            OVResampleFastLinear(source.Pixmap(), dest.Pixmap());
        else
            OVResampleConvolution(source.Pixmap(), dest.Pixmap(), aFilter, aThreads);
        benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * aCase.NewW * aCase.NewH);
}

void Vips(benchmark::State& aState, const TCase& aCase, VipsKernel aKernel, double aGap) {
    static const bool started = [] {
        VIPS_INIT("ov_bench_resample");
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        return true;
    }();
    (void)started;
    const std::vector<uint8_t> bytes = RandomBytes(static_cast<size_t>(aCase.W) * aCase.H * 3);
    VipsImage* in =
        vips_image_new_from_memory(bytes.data(), bytes.size(), aCase.W, aCase.H, 3, VIPS_FORMAT_UCHAR);
    const double hscale = static_cast<double>(aCase.NewW) / aCase.W,
                 vscale = static_cast<double>(aCase.NewH) / aCase.H;
    for (auto _ : aState) {
        VipsImage* out = nullptr;
        if (vips_resize(in, &out, hscale, "vscale", vscale, "kernel", aKernel, "gap", aGap, nullptr) != 0) {
            aState.SkipWithError(vips_error_buffer());
            break;
        }
        size_t size = 0;
        void* pixels = vips_image_write_to_memory(out, &size);
        benchmark::DoNotOptimize(pixels);
        g_free(pixels);
        g_object_unref(out);
    }
    g_object_unref(in);
    aState.SetItemsProcessed(aState.iterations() * aCase.NewW * aCase.NewH);
}

void Stb(benchmark::State& aState, const TCase& aCase, stbir_filter aFilter) {
    const std::vector<uint8_t> in = RandomBytes(static_cast<size_t>(aCase.W) * aCase.H * 3);
    std::vector<uint8_t> out(static_cast<size_t>(aCase.NewW) * aCase.NewH * 3);
    for (auto _ : aState) {
        stbir_resize_uint8_generic(in.data(), aCase.W, aCase.H, 0, out.data(), aCase.NewW, aCase.NewH, 0, 3,
                                   STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, aFilter,
                                   STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * aCase.NewW * aCase.NewH);
}

void QtSmooth(benchmark::State& aState, const TCase& aCase) {
    QImage in(aCase.W, aCase.H, QImage::Format_RGB888);
    const std::vector<uint8_t> bytes = RandomBytes(static_cast<size_t>(aCase.W) * 3);
    for (int y = 0; y < aCase.H; ++y)
        std::copy(bytes.begin(), bytes.end(), in.scanLine(y));
    for (auto _ : aState) {
        QImage out = in.scaled(aCase.NewW, aCase.NewH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
    aState.SetItemsProcessed(aState.iterations() * aCase.NewW * aCase.NewH);
}

using enum TResampleFilter;

} // namespace

// The targets: Lanczos3 down against libvips, Mitchell up against stb, two threads, fast linear
// against Qt.
BENCHMARK_CAPTURE(Ov, Lanczos3_HD_1thread, kHD, rfLanczos3, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Ov, Lanczos3_HD_2threads, kHD, rfLanczos3, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Vips, Lanczos3_HD, kHD, VIPS_KERNEL_LANCZOS3, 2.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Ov, Lanczos3_Shrink4_1thread, kShrink4, rfLanczos3, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Ov, Lanczos3_Shrink4_2threads, kShrink4, rfLanczos3, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Vips, Lanczos3_Shrink4_gap0, kShrink4, VIPS_KERNEL_LANCZOS3, 0.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Ov, Mitchell_Grow4_1thread, kGrow4, rfMitchell, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Stb, Mitchell_Grow4, kGrow4, STBIR_FILTER_MITCHELL)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Ov, FastLinear_Shrink4, kShrink4, rfFastLinear, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(QtSmooth, Shrink4, kShrink4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every convolution filter, HD down and 4x up, one thread.
BENCHMARK_CAPTURE(Ov, Triangle_HD, kHD, rfTriangle, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Ov, Hermite_HD, kHD, rfHermite, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Ov, Bell_HD, kHD, rfBell, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Ov, BSpline_HD, kHD, rfBSpline, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Ov, Mitchell_HD, kHD, rfMitchell, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Ov, Nearest_HD, kHD, rfNearest, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Ov, Linear_HD, kHD, rfLinear, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Ov, FastLinear_HD, kHD, rfFastLinear, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Ov, Triangle_Grow4, kGrow4, rfTriangle, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Ov, Lanczos3_Grow4, kGrow4, rfLanczos3, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Ov, FastLinear_Grow4, kGrow4, rfFastLinear, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
