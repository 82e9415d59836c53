// The layer list at N = 1,000, 10,000 and 100,000 layers, inside one LockUpdate (the batch form): add N
// 4 x 4 image layers with automatic placement, select all, remove the selection (-2), add N again,
// remove them one by one from the top, clear, one composite of them all; against a plain loop constructing
// and freeing the same layers in a std::vector. Every step should grow linearly (the 100k time at most 12 x
// the 10k time) and cost at most 2 x the plain loop per layer. Without the lock, adding them one by one and
// removing them from the top, each operation ending in an update pass, grow linearly too: a pass visits
// only the layers that changed.

#include "layers/TOVImageLayer.h"
#include "view/TOvraluxView.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace ov;

namespace {

std::unique_ptr<TOvraluxView> MakeView() {
    auto view = std::make_unique<TOvraluxView>(nullptr);
    view->SetDisplayOptions({TOVDisplayOption::ovdoPaintWhenOffScreen});
    view->SetBounds(0, 0, 800, 600);
    view->GetIEBitmap()->Allocate(800, 600, TOVPixelFormat::ov24RGB);
    view->LockUpdate();
    return view;
}

void AddLayers(TOvraluxView& aView, int aCount) {
    for (int i = 0; i < aCount; ++i)
        aView.LayersAdd(TOVLayerKind::ovlkImage, -1, -1, 4, 4);
}

// Times aStep on a fresh locked view that aSetup prepared; building and freeing the view is not timed
// (and costs far more than the step, hence the rows' short minimum time).
template <class S, class T> void TimedStep(benchmark::State& aState, S aSetup, T aStep) {
    const int n = static_cast<int>(aState.range(0));
    for (auto _ : aState) {
        aState.PauseTiming();
        auto view = MakeView();
        aSetup(*view, n);
        aState.ResumeTiming();
        aStep(*view, n);
        aState.PauseTiming();
        view.reset();
        aState.ResumeTiming();
    }
    aState.SetItemsProcessed(aState.iterations() * n);
}

void Nothing(TOvraluxView&, int) {}

void BM_AddLocked(benchmark::State& aState) {
    TimedStep(aState, Nothing, AddLayers);
}

void BM_SelectAll(benchmark::State& aState) {
    TimedStep(aState, AddLayers, [](TOvraluxView& aView, int) { aView.LayersSelectAll(); });
}

void BM_RemoveSelected(benchmark::State& aState) {
    TimedStep(
        aState,
        [](TOvraluxView& aView, int aCount) {
            AddLayers(aView, aCount);
            aView.LayersSelectAll();
        },
        [](TOvraluxView& aView, int) { aView.LayersRemove(-2); });
}

void BM_RemoveFromTop(benchmark::State& aState) {
    TimedStep(aState, AddLayers, [](TOvraluxView& aView, int aCount) {
        for (int i = aCount; i >= 1; --i)
            aView.LayersRemove(i);
    });
}

void BM_Clear(benchmark::State& aState) {
    TimedStep(aState, AddLayers, [](TOvraluxView& aView, int) { aView.LayersClear(false); });
}

// One composite of every layer: each painted layer finds its own index without a search.
void BM_Composite(benchmark::State& aState) {
    TimedStep(aState, AddLayers, [](TOvraluxView& aView, int) {
        TOVBitmap back(800, 600, TOVPixelFormat::ov24RGB);
        aView.PaintToEx(&back, nullptr, true, true);
    });
}

// The peer: the same layers constructed and freed in a plain vector.
void BM_PlainLoop(benchmark::State& aState) {
    const int n = static_cast<int>(aState.range(0));
    for (auto _ : aState) {
        std::vector<std::unique_ptr<TOVLayer>> layers;
        for (int i = 0; i < n; ++i)
            layers.push_back(std::make_unique<TOVImageLayer>(nullptr, 4, 4));
        layers.clear();
    }
    aState.SetItemsProcessed(aState.iterations() * n);
}

// Without the lock every add and removal ends in an update pass.
void BM_AddUnlocked(benchmark::State& aState) {
    TimedStep(
        aState, [](TOvraluxView& aView, int) { aView.UnlockUpdate(); }, AddLayers);
}

void BM_RemoveFromTopUnlocked(benchmark::State& aState) {
    TimedStep(
        aState,
        [](TOvraluxView& aView, int aCount) {
            AddLayers(aView, aCount);
            aView.UnlockUpdate();
        },
        [](TOvraluxView& aView, int aCount) {
            for (int i = aCount; i >= 1; --i)
                aView.LayersRemove(i);
        });
}

} // namespace

BENCHMARK(BM_PlainLoop)
    ->Name("layer list/*@plain loop")
    ->UseRealTime()
    ->MinTime(0.05)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddLocked)
    ->Name("layer list/add, locked@ours")
    ->UseRealTime()
    ->MinTime(0.05)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)
    ->Name("layer list/select all@ours")
    ->UseRealTime()
    ->MinTime(0.05)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveSelected)
    ->Name("layer list/remove selected@ours")
    ->UseRealTime()
    ->MinTime(0.05)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveFromTop)
    ->Name("layer list/remove one by one from the top@ours")
    ->UseRealTime()
    ->MinTime(0.05)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Composite)
    ->Name("layer list/one composite@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.05)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000);
BENCHMARK(BM_Clear)
    ->Name("layer list/clear@ours")
    ->UseRealTime()
    ->MinTime(0.05)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddUnlocked)
    ->Name("layer list/add, unlocked@ours")
    ->UseRealTime()
    ->MinTime(0.05)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveFromTopUnlocked)
    ->Name("layer list/remove one by one from the top, unlocked@ours")
    ->UseRealTime()
    ->MinTime(0.05)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
