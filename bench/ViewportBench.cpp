// The view's coordinate conversions: 10 million XScr2Bmp and XBmp2Scr calls inside the visible part at
// zooms 37 and 250, against a plain loop computing Trunc(x × 100 / zoom) inline; and the time to build
// the lookup tables of a 20000-pixel canvas at zoom 250. Compare the times of matching rows.

#include "view/TOvraluxView.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace ov;

namespace {

constexpr int kCalls = 10'000'000;

// A view showing 1600 x 1000 of its canvas at the given zoom, as a window of that size would.
class TBenchView : public TOvraluxView {
public:
    TBenchView(double aZoom, int32_t aCanvas) : TOvraluxView(nullptr) {
        SetDisplayOptions({TOVDisplayOption::ovdoPaintWhenOffScreen});
        SetBounds(0, 0, 1600, 1000);
        GetIEBitmap()->Allocate(aCanvas, aCanvas / 10, TOVPixelFormat::ov1g);
        Update();
        SetZoom(aZoom);
        int32_t a, b, c, d, e, f, g, h;
        GetRenderRectangles(a, b, c, d, e, f, g, h);
    }
};

void BM_OvXScr2Bmp(benchmark::State& aState) {
    TBenchView view(static_cast<double>(aState.range(0)), 4000);
    const int32_t first = view.GetOffsetX(), width = view.GetViewport().GetRW();
    for (auto _ : aState) {
        int64_t sum = 0;
        for (int i = 0; i < kCalls; ++i)
            sum += view.XScr2Bmp(first + i % width);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_OvXBmp2Scr(benchmark::State& aState) {
    TBenchView view(static_cast<double>(aState.range(0)), 4000);
    const int32_t first = view.GetViewport().GetScX(), width = view.GetViewport().GetScW() - 1;
    for (auto _ : aState) {
        int64_t sum = 0;
        for (int i = 0; i < kCalls; ++i)
            sum += view.XBmp2Scr(first + i % width);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_InlineTrunc(benchmark::State& aState) {
    const double zoom = static_cast<double>(aState.range(0));
    const int32_t width = 1600;
    benchmark::DoNotOptimize(zoom);
    for (auto _ : aState) {
        int64_t sum = 0;
        for (int i = 0; i < kCalls; ++i)
            sum += static_cast<int32_t>(std::trunc((i % width) * 100 / zoom));
        benchmark::DoNotOptimize(sum);
    }
}

void BM_TableRebuild20000(benchmark::State& aState) {
    TBenchView view(250, 20000);
    double zoom = 250;
    for (auto _ : aState) {
        // A new zoom is a new key: the tables are built again.
        zoom = zoom == 250 ? 250.5 : 250;
        view.SetZoom(zoom);
    }
}

} // namespace

BENCHMARK(BM_OvXScr2Bmp)
    ->Name("viewport/10M XScr2Bmp@ours")
    ->UseRealTime()
    ->Arg(37)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvXBmp2Scr)
    ->Name("viewport/10M XBmp2Scr@ours")
    ->UseRealTime()
    ->Arg(37)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InlineTrunc)
    ->Name("viewport/*@inline loop")
    ->UseRealTime()
    ->Arg(37)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRebuild20000)
    ->Name("viewport/lookup tables of a 20000-pixel canvas@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
