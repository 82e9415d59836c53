// Hit tests among many layers, in one run: 10,000 text, shape and image layers of 20 to 80 pixels over
// a 4000 x 3000 canvas, shown at 100 % (client coordinates are canvas coordinates), against Qt's
// QGraphicsScene holding rectangle items on the same rectangles, asked with itemAt under its default
// BSP index and with NoIndex.
// - FindLayerAt over nothing (every layer is asked) and over the top layer;
// - FindGripOfAnySelLayer with every layer selected, on a grip of the middle layer;
// - FindLayerAt right after a layer moved: the hit grid is made again (our own row, no peer).
// Both sides answer the topmost item under the point; single thread each.

#include "bench/ApplicationMain.h"
#include "bench/OneThread.h"
#include "bench/ViewOnForm.h"
#include "layers/TOVImageLayer.h"
#include "view/TOvraluxView.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace ov;
namespace bench = ov::bench;

namespace {

constexpr int kLayers = 10000, kCanvasW = 4000, kCanvasH = 3000;

class TScene : public bench::TViewOnForm {
public:
    TScene() : TViewOnForm(kCanvasW, kCanvasH) {
        View->LockUpdate();
        View->GetIEBitmap()->Allocate(kCanvasW, kCanvasH, TOVPixelFormat::ov24RGB);
        // The background is not picked: a point over no layer is a miss.
        View->GetLayer(0)->SetSelectable(false);
        std::mt19937 random(7);
        for (int i = 0; i < kLayers; ++i) {
            const int32_t w = 20 + static_cast<int32_t>(random() % 61),
                          h = 20 + static_cast<int32_t>(random() % 61);
            const int32_t x = static_cast<int32_t>(random() % (kCanvasW - w)),
                          y = static_cast<int32_t>(random() % (kCanvasH - h));
            if (i % 3 == 0) {
                auto image = std::make_unique<TOVImageLayer>(View, w, h);
                image->SetPosX(x);
                image->SetPosY(y);
                View->LayersAdopt(std::move(image));
            } else {
                View->LayersAdd(i % 3 == 1 ? TOVLayerKind::ovlkText : TOVLayerKind::ovlkShape, x, y, w, h);
            }
        }
        View->UnlockUpdate();
        View->SetMouseInteractLayers(
            {TOVMouseInteractLayer::mlResizeLayers, TOVMouseInteractLayer::mlRotateLayers});

        for (int i = 1; i <= kLayers; ++i) {
            const TRect box = View->GetLayer(i)->GetClientAreaBox();
            // The same reach as ours: the box grown by the hit tolerance.
            QGraphicsRectItem* item =
                Bsp.addRect(QRectF(box.Left - 2, box.Top - 2, box.Width() + 5, box.Height() + 5));
            item->setZValue(i);
            item = Flat.addRect(QRectF(box.Left - 2, box.Top - 2, box.Width() + 5, box.Height() + 5));
            item->setZValue(i);
        }
        Flat.setItemIndexMethod(QGraphicsScene::NoIndex);

        // A point over no layer, and one over the top layer only.
        for (int32_t y = 5; y < kCanvasH && Miss.X < 0; y += 7)
            for (int32_t x = 5; x < kCanvasW && Miss.X < 0; x += 7)
                if (View->FindLayerAt(x, y) == -1 && !Bsp.itemAt(QPointF(x, y), QTransform()))
                    Miss = Point(x, y);
        const TRect top = View->GetLayer(kLayers)->GetClientAreaBox();
        Top = Point((top.Left + top.Right) / 2, (top.Top + top.Bottom) / 2);
        View->LayersSelectAll(true);
        View->SetLayersCurrent(0);
        const TRect middle = View->GetLayer(kLayers / 2)->GetClientAreaBox();
        Grip = Point(middle.Right, middle.Bottom);
    }

    QGraphicsScene Bsp{0, 0, kCanvasW, kCanvasH}, Flat{0, 0, kCanvasW, kCanvasH};
    TPoint Miss{-1, -1}, Top, Grip;
};

TScene& Scene() {
    static TScene scene;
    return scene;
}

void BM_OvFindLayerAt(benchmark::State& aState, bool aTop) {
    bench::TOneThread one;
    TScene& scene = Scene();
    const TPoint at = aTop ? scene.Top : scene.Miss;
    const int expected = aTop ? kLayers : -1;
    if (scene.View->FindLayerAt(at.X, at.Y) != expected)
        aState.SkipWithError("not the expected layer");
    for (auto _ : aState)
        benchmark::DoNotOptimize(scene.View->FindLayerAt(at.X, at.Y));
}

void BM_QtItemAt(benchmark::State& aState, bool aTop, bool aIndexed) {
    bench::TOneThread one;
    TScene& scene = Scene();
    QGraphicsScene& qt = aIndexed ? scene.Bsp : scene.Flat;
    const TPoint at = aTop ? scene.Top : scene.Miss;
    const QPointF point(at.X, at.Y);
    QGraphicsItem* found = qt.itemAt(point, QTransform());
    if (aTop ? !found || found->zValue() != kLayers : found != nullptr)
        aState.SkipWithError("not the expected item");
    for (auto _ : aState)
        benchmark::DoNotOptimize(qt.itemAt(point, QTransform()));
}

void BM_OvFindGrip(benchmark::State& aState) {
    bench::TOneThread one;
    TScene& scene = Scene();
    int index = -1;
    if (scene.View->FindGripOfAnySelLayer(scene.Grip.X, scene.Grip.Y, index, true) == TOVGrip::ovNone)
        aState.SkipWithError("no grip found");
    for (auto _ : aState)
        benchmark::DoNotOptimize(scene.View->FindGripOfAnySelLayer(scene.Grip.X, scene.Grip.Y, index, true));
}

void BM_QtItemAtGrip(benchmark::State& aState, bool aIndexed) {
    bench::TOneThread one;
    TScene& scene = Scene();
    QGraphicsScene& qt = aIndexed ? scene.Bsp : scene.Flat;
    const QPointF point(scene.Grip.X, scene.Grip.Y);
    for (auto _ : aState)
        benchmark::DoNotOptimize(qt.itemAt(point, QTransform()));
}

// A layer moved before each query: the grid is made again.
void BM_OvFindAfterChange(benchmark::State& aState) {
    bench::TOneThread one;
    TScene& scene = Scene();
    TOVLayer* layer = scene.View->GetLayer(kLayers / 3);
    bool there = false;
    for (auto _ : aState) {
        layer->SetPosX(layer->GetPosX() + (there ? -3 : 3));
        there = !there;
        benchmark::DoNotOptimize(scene.View->FindLayerAt(scene.Top.X, scene.Top.Y));
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_OvFindLayerAt, miss, false)->Name("find layer at/over nothing@ours");
BENCHMARK_CAPTURE(BM_QtItemAt, miss bsp, false, true)->Name("find layer at/over nothing@qt bsp index");
BENCHMARK_CAPTURE(BM_QtItemAt, miss flat, false, false)->Name("find layer at/over nothing@qt no index");
BENCHMARK_CAPTURE(BM_OvFindLayerAt, top, true)->Name("find layer at/over the top layer@ours");
BENCHMARK_CAPTURE(BM_QtItemAt, top bsp, true, true)->Name("find layer at/over the top layer@qt bsp index");
BENCHMARK_CAPTURE(BM_QtItemAt, top flat, true, false)->Name("find layer at/over the top layer@qt no index");
BENCHMARK(BM_OvFindGrip)->Name("find grip of any selected layer/all selected@ours");
BENCHMARK_CAPTURE(BM_QtItemAtGrip, bsp, true)
    ->Name("find grip of any selected layer/all selected@qt bsp index");
BENCHMARK_CAPTURE(BM_QtItemAtGrip, flat, false)
    ->Name("find grip of any selected layer/all selected@qt no index");
BENCHMARK(BM_OvFindAfterChange)
    ->Name("find layer at/right after a layer moved@ours")
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return ov::bench::RunWithApplication(argc, argv);
}
