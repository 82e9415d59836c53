// Resampling a 24-bit image against libvips (vips_resize with gap 0, the exact convolution),
// stb_image_resize and Qt's smooth QImage::scaled, in one run. Every contender reads the same
// photograph-like noise and allocates its output in every iteration. Rows state their thread count:
// one thread pins the whole process to one core (Qt's pools included); two let ours, libvips and
// Qt's global pool use two. items_per_second counts destination pixels per second of wall time.

#include "bench/OneThread.h"
#include "bench/RegisteredMain.h"
#include "graphics/TOVBitmap.h"
#include "graphics/resampling/OVResample.h"

#include <QImage>
#include <QThread>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <cstring>
#include <optional>
#include <random>
#include <stb_image_resize.h>
#include <string>
#include <vector>
#include <vips/vips.h>

using namespace ov;
namespace bench = ov::bench;

namespace {

// Name goes into the row names; W, H are the source size and NewW, NewH the destination size.
struct TCase {
    const char* Name;
    int32_t W, H, NewW, NewH;
};
constexpr TCase kHD{"1920x1080 to 1280x720", 1920, 1080, 1280, 720};
constexpr TCase kShrink4{"4000x3000 to 1000x750", 4000, 3000, 1000, 750};
constexpr TCase kGrow4{"1000x750 to 4000x3000", 1000, 750, 4000, 3000};

// Smooth gradients with noise over the whole image, in blue-green-red order.
const std::vector<uint8_t>& Pixels(const TCase& aCase) {
    // Entries are told apart by width alone, so each case needs its own width; the three cases use
    // 1920, 4000 and 1000.
    static std::vector<std::pair<int32_t, std::vector<uint8_t>>> cache;
    for (const auto& [w, bytes] : cache)
        if (w == aCase.W)
            return bytes;
    std::vector<uint8_t> bytes(size_t(aCase.W) * aCase.H * 3);
    std::mt19937 random(7);
    // Each channel is a slow gradient plus 0 to 15 of noise. At x = 0, y = 0, channel 2 is 140 %
    // 240 = 140 plus noise; the largest value is 239 + 15 = 254, so it always fits a byte.
    for (int32_t y = 0; y < aCase.H; ++y)
        for (int32_t x = 0; x < aCase.W; ++x)
            for (int c = 0; c < 3; ++c)
                bytes[(size_t(y) * aCase.W + x) * 3 + c] =
                    static_cast<uint8_t>((x / 3 + y / 5 + 70 * c) % 240 + (random() & 15));
    cache.emplace_back(aCase.W, std::move(bytes));
    return cache.back().second;
}

// Sets the thread limits for one row's scope. For one thread, TOneThread pins every thread to a
// core and limits our pool and Qt's global pool to one. For more, only Qt's global pool is
// resized. libvips is set to the count in both cases.
class TThreads {
public:
    explicit TThreads(int aCount) {
        if (aCount == 1)
            fOne.emplace();
        else
            QThreadPool::globalInstance()->setMaxThreadCount(aCount);
        vips_concurrency_set(aCount);
    }
    // TOneThread leaves Qt's global pool at one, so this puts it back to the ideal count. fOne is
    // destroyed after this body and restores the affinity and our own thread limit.
    ~TThreads() { QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount()); }

private:
    std::optional<bench::TOneThread> fOne;
};

void Ours(benchmark::State& aState, const TCase& aCase, TResampleFilter aFilter, int aThreads) {
    TThreads threads(aThreads);
    TOVBitmap source(aCase.W, aCase.H, TOVPixelFormat::ov24RGB);
    // The cached bytes are copied one scan line at a time through GetScanLine, outside the timed
    // loop.
    for (int32_t y = 0; y < aCase.H; ++y)
        std::memcpy(source.GetScanLine(y), Pixels(aCase).data() + size_t(y) * aCase.W * 3,
                    size_t(aCase.W) * 3);
    for (auto _ : aState) {
        // The destination is allocated inside the loop, so allocation is timed for every
        // contender.
        TOVBitmap dest(aCase.NewW, aCase.NewH, TOVPixelFormat::ov24RGB);
        // Fast linear takes its own entry point, which has no thread count; every other filter
        // passes aThreads to the convolution.
        if (aFilter == TResampleFilter::rfFastLinear)
            OVResampleFastLinear(source.Pixmap(), dest.Pixmap());
        else
            OVResampleConvolution(source.Pixmap(), dest.Pixmap(), aFilter, aThreads);
        benchmark::DoNotOptimize(dest.GetScanLine(0));
    }
    // Destination pixels per iteration, for example 1280 * 720 = 921,600 for the HD case.
    aState.SetItemsProcessed(aState.iterations() * aCase.NewW * aCase.NewH);
}

void Vips(benchmark::State& aState, const TCase& aCase, VipsKernel aKernel, int aThreads) {
    TThreads threads(aThreads);
    const std::vector<uint8_t>& bytes = Pixels(aCase);
    // vips_image_new_from_memory wraps the cached vector without copying it, so the vector must
    // outlive in; the image has 3 unsigned-char bands.
    VipsImage* in =
        vips_image_new_from_memory(bytes.data(), bytes.size(), aCase.W, aCase.H, 3, VIPS_FORMAT_UCHAR);
    // For the HD case hscale = 1280 / 1920 = 0.667; vscale is passed separately, so the two axes
    // can differ.
    const double hscale = static_cast<double>(aCase.NewW) / aCase.W,
                 vscale = static_cast<double>(aCase.NewH) / aCase.H;
    for (auto _ : aState) {
        VipsImage* out = nullptr;
        // libvips evaluates lazily: vips_resize only builds the operation, and
        // vips_image_write_to_memory below computes the pixels. The option list ends with nullptr.
        // On failure, the row reports the libvips error and stops.
        if (vips_resize(in, &out, hscale, "vscale", vscale, "kernel", aKernel, "gap", 0.0, nullptr) != 0) {
            aState.SkipWithError(vips_error_buffer());
            break;
        }
        size_t size = 0;
        void* pixels = vips_image_write_to_memory(out, &size);
        benchmark::DoNotOptimize(pixels);
        // The output buffer and image are released in every iteration, so memory does not grow
        // across iterations.
        g_free(pixels);
        g_object_unref(out);
    }
    g_object_unref(in);
    aState.SetItemsProcessed(aState.iterations() * aCase.NewW * aCase.NewH);
}

void Stb(benchmark::State& aState, const TCase& aCase, stbir_filter aFilter) {
    // Always one thread: stb_image_resize is called here without any threading.
    TThreads threads(1);
    const std::vector<uint8_t>& in = Pixels(aCase);
    for (auto _ : aState) {
        std::vector<uint8_t> out(size_t(aCase.NewW) * aCase.NewH * 3);
        // Strides of 0 mean tightly packed rows. Three channels, no alpha, clamped edges and a
        // linear colour space, so no gamma conversion is done.
        stbir_resize_uint8_generic(in.data(), aCase.W, aCase.H, 0, out.data(), aCase.NewW, aCase.NewH, 0, 3,
                                   STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, aFilter,
                                   STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    aState.SetItemsProcessed(aState.iterations() * aCase.NewW * aCase.NewH);
}

void QtSmooth(benchmark::State& aState, const TCase& aCase, QImage::Format aFormat, int aThreads) {
    TThreads threads(aThreads);
    // The same bytes are loaded as BGR888 and converted once, outside the timed loop, to the
    // format under test.
    QImage in(aCase.W, aCase.H, QImage::Format_BGR888);
    for (int y = 0; y < aCase.H; ++y)
        std::memcpy(in.scanLine(y), Pixels(aCase).data() + size_t(y) * aCase.W * 3, size_t(aCase.W) * 3);
    in = in.convertToFormat(aFormat);
    for (auto _ : aState) {
        QImage out = in.scaled(aCase.NewW, aCase.NewH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
    aState.SetItemsProcessed(aState.iterations() * aCase.NewW * aCase.NewH);
}

// For example, resample/Lanczos3 1920x1080 to 1280x720, 1 thread@ is returned; the caller appends
// the contender after the @.
std::string Work(const char* aFilter, const TCase& aCase, int aThreads) {
    return std::string("resample/") + aFilter + " " + aCase.Name + ", " + std::to_string(aThreads) +
           (aThreads == 1 ? " thread@" : " threads@");
}

template <class F> void Add(const std::string& aName, F aFunction) {
    // Every row reports milliseconds of wall time, which is what items_per_second is measured
    // against.
    benchmark::RegisterBenchmark(aName.c_str(), aFunction)->Unit(benchmark::kMillisecond)->UseRealTime();
}

using enum TResampleFilter;

// For one and two threads, it registers Lanczos3 rows against libvips, Mitchell 4x up against
// libvips and two Qt formats. The stb and our fast linear rows are added only at one thread, since
// neither takes a thread count here.
void Register() {
    for (const int t : {1, 2}) {
        for (const TCase* c : {&kHD, &kShrink4}) {
            Add(Work("Lanczos3", *c, t) + "ours",
                [c, t](benchmark::State& s) { Ours(s, *c, rfLanczos3, t); });
            Add(Work("Lanczos3", *c, t) + "vips",
                [c, t](benchmark::State& s) { Vips(s, *c, VIPS_KERNEL_LANCZOS3, t); });
        }
        Add(Work("Mitchell", kGrow4, t) + "ours",
            [t](benchmark::State& s) { Ours(s, kGrow4, rfMitchell, t); });
        Add(Work("Mitchell", kGrow4, t) + "vips",
            [t](benchmark::State& s) { Vips(s, kGrow4, VIPS_KERNEL_MITCHELL, t); });
        if (t == 1) {
            Add(Work("Mitchell", kGrow4, t) + "stb",
                [](benchmark::State& s) { Stb(s, kGrow4, STBIR_FILTER_MITCHELL); });
            Add(Work("fast linear", kShrink4, t) + "ours",
                [](benchmark::State& s) { Ours(s, kShrink4, rfFastLinear, 1); });
        }
        Add(Work("fast linear", kShrink4, t) + "qt rgb888",
            [t](benchmark::State& s) { QtSmooth(s, kShrink4, QImage::Format_RGB888, t); });
        Add(Work("fast linear", kShrink4, t) + "qt rgb32",
            [t](benchmark::State& s) { QtSmooth(s, kShrink4, QImage::Format_RGB32, t); });
    }
    // Every convolution filter, HD down and 4x up, one thread, ours alone.
    const std::pair<const char*, TResampleFilter> filters[] = {
        {"Triangle", rfTriangle}, {"Hermite", rfHermite},       {"Bell", rfBell},
        {"BSpline", rfBSpline},   {"Mitchell", rfMitchell},     {"Nearest", rfNearest},
        {"Linear", rfLinear},     {"fast linear", rfFastLinear}};
    for (const auto& [name, filter] : filters)
        Add(Work(name, kHD, 1) + "ours", [f = filter](benchmark::State& s) { Ours(s, kHD, f, 1); });
    for (const auto& [name, filter] : {std::pair{"Triangle", rfTriangle}, std::pair{"Lanczos3", rfLanczos3},
                                       std::pair{"fast linear", rfFastLinear}})
        Add(Work(name, kGrow4, 1) + "ours", [f = filter](benchmark::State& s) { Ours(s, kGrow4, f, 1); });
}

} // namespace

int main(int argc, char** argv) {
    // VIPS_INIT must run before any libvips call; if it fails, nothing is benchmarked.
    if (VIPS_INIT("ov_bench_resample") != 0)
        return 1;
    // A zero-sized operation cache stops libvips from answering a repeated vips_resize from the
    // result of an earlier iteration.
    vips_cache_set_max(0);
    return ov::bench::RunRegistered(argc, argv, Register);
}
