// What a second thread buys on this machine, in one run: each work on two threads ("@ours") beside
// the same work on one ("@one thread"), so the table's ratio is the two-thread time over the one-thread
// time. Bounds come first: a memory-bound loop (memcpy of 100 MB) and compute-bound ones (a fixed
// arithmetic kernel in registers, scalar and on AVX2 integer vectors); a resampler gains at most what the
// bound of its kind allows. Then our threaded resampling and rotation (the conversion benchmark sets
// rotation on one and two threads beside Qt's).

#include "bench/OneThread.h"
#include "bench/RegisteredMain.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/resampling/OVResample.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <functional>
#include <immintrin.h>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace ov;
namespace bench = ov::bench;

namespace {

// Runs aPart(0 .. aThreads − 1) on aThreads threads, the calling thread taking the first part.
void OnThreads(int aThreads, const std::function<void(int)>& aPart) {
    std::vector<std::thread> others;
    for (int t = 1; t < aThreads; ++t)
        others.emplace_back(aPart, t);
    aPart(0);
    for (std::thread& t : others)
        t.join();
}

class TThreads {
public:
    explicit TThreads(int aCount) : fSaved(OVGlobalSettings().GetImageProcMaxThreads()) {
        if (aCount == 1)
            fOne.emplace();
        else
            OVGlobalSettings().SetImageProcMaxThreads(aCount);
    }
    ~TThreads() { OVGlobalSettings().SetImageProcMaxThreads(fSaved); }

private:
    int32_t fSaved;
    std::optional<bench::TOneThread> fOne;
};

void Memcpy(benchmark::State& aState, int aThreads) {
    TThreads threads(aThreads);
    constexpr size_t kBytes = size_t{100} << 20;
    std::vector<uint8_t> from(kBytes, 1), to(kBytes, 2);
    for (auto _ : aState) {
        OnThreads(aThreads, [&](int aPart) {
            const size_t begin = kBytes * size_t(aPart) / size_t(aThreads),
                         end = kBytes * size_t(aPart + 1) / size_t(aThreads);
            std::memcpy(to.data() + begin, from.data() + begin, end - begin);
        });
        benchmark::ClobberMemory();
    }
}

// Eight independent multiply-add chains per thread, 2^25 steps in all, nothing but registers.
void Arithmetic(benchmark::State& aState, int aThreads) {
    TThreads threads(aThreads);
    constexpr int64_t kSteps = int64_t{1} << 25;
    std::vector<double> sums(static_cast<size_t>(aThreads));
    for (auto _ : aState) {
        OnThreads(aThreads, [&](int aPart) {
            double chains[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            for (int64_t i = 0; i < kSteps / 8 / aThreads; ++i)
                for (double& c : chains)
                    c = c * 0.999999 + 0.5;
            double sum = 0;
            for (double c : chains)
                sum += c;
            sums[static_cast<size_t>(aPart)] = sum;
        });
        benchmark::DoNotOptimize(sums.data());
    }
}

#if defined(__x86_64__)
// The same on 256-bit vectors of 16-bit integers (eight independent multiply-add chains), the kind of
// arithmetic the resampler's vector passes do: on some processors two busy cores run these slower than
// scalar code.
__attribute__((target("avx2"))) void VectorChains(int64_t aSteps, int32_t* aOut) {
    __m256i chains[8];
    for (int i = 0; i < 8; ++i)
        chains[i] = _mm256_set1_epi16(static_cast<int16_t>(i + 1));
    const __m256i weights = _mm256_set1_epi16(3), plus = _mm256_set1_epi32(7);
    for (int64_t i = 0; i < aSteps; ++i)
        for (__m256i& c : chains)
            c = _mm256_add_epi32(_mm256_madd_epi16(c, weights), plus);
    __m256i sum = chains[0];
    for (int i = 1; i < 8; ++i)
        sum = _mm256_add_epi32(sum, chains[i]);
    *aOut = _mm256_extract_epi32(sum, 0);
}

void VectorArithmetic(benchmark::State& aState, int aThreads) {
    if (!__builtin_cpu_supports("avx2")) {
        aState.SkipWithError("no AVX2");
        return;
    }
    TThreads threads(aThreads);
    constexpr int64_t kSteps = int64_t{1} << 25;
    std::vector<int32_t> sums(static_cast<size_t>(aThreads));
    for (auto _ : aState) {
        OnThreads(aThreads,
                  [&](int aPart) { VectorChains(kSteps / 8 / aThreads, &sums[static_cast<size_t>(aPart)]); });
        benchmark::DoNotOptimize(sums.data());
    }
}
#endif

void Noise(TOVBitmap& aBitmap) {
    std::mt19937 random(7);
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y) {
        uint8_t* row = aBitmap.GetScanLine(y);
        for (int32_t i = 0; i < aBitmap.GetWidth() * 3; ++i)
            row[i] = static_cast<uint8_t>((i / 9 + y / 5) % 240 + (random() & 15));
    }
}

void Lanczos3(benchmark::State& aState, int aThreads, int32_t aW, int32_t aH, int32_t aNewW, int32_t aNewH) {
    TThreads threads(aThreads);
    TOVBitmap source(aW, aH, TOVPixelFormat::ov24RGB);
    Noise(source);
    for (auto _ : aState) {
        TOVBitmap dest(aNewW, aNewH, TOVPixelFormat::ov24RGB);
        OVResampleConvolution(source.Pixmap(), dest.Pixmap(), TResampleFilter::rfLanczos3, aThreads);
        benchmark::DoNotOptimize(dest.GetScanLine(0));
    }
}

// A turn by 30 degrees with bilinear interpolation into a new canvas of the turned size (the conversion
// benchmark's case), the copy it turns made outside the timing.
void Rotate30(benchmark::State& aState, int aThreads) {
    TThreads threads(aThreads);
    TOVBitmap source(4000, 3000, TOVPixelFormat::ov24RGB);
    Noise(source);
    for (auto _ : aState) {
        aState.PauseTiming();
        TOVBitmap copy(&source);
        aState.ResumeTiming();
        copy.Rotate(30, TOVAntialiasMode::ovrBilinear, clBlack);
        benchmark::DoNotOptimize(copy.GetScanLine(0));
    }
}

void Register() {
    const auto both = [](const std::string& aWork, std::function<void(benchmark::State&, int)> aRun) {
        for (const int threads : {2, 1})
            benchmark::RegisterBenchmark(
                ("two threads over one/" + aWork + (threads == 2 ? "@ours" : "@one thread")).c_str(),
                [aRun, threads](benchmark::State& s) { aRun(s, threads); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    };
    both("bound: memcpy 100 MB", Memcpy);
    both("bound: arithmetic in registers", Arithmetic);
#if defined(__x86_64__)
    both("bound: vector integer arithmetic in registers", VectorArithmetic);
#endif
    both("Lanczos3 1920x1080 to 1280x720",
         [](benchmark::State& s, int t) { Lanczos3(s, t, 1920, 1080, 1280, 720); });
    both("Lanczos3 4000x3000 to 1000x750",
         [](benchmark::State& s, int t) { Lanczos3(s, t, 4000, 3000, 1000, 750); });
    both("rotate 30 bilinear 4000x3000", Rotate30);
}

} // namespace

int main(int argc, char** argv) {
    return ov::bench::RunRegistered(argc, argv, Register);
}
