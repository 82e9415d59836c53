// Dragging many selected layers, in one run: 1,000 shape layers of 40 x 30 pixels over a 2000 x 1500
// canvas, every one selected, shown at 100 % in a 1920 x 1080 view that is not on screen (nothing is
// painted), against Qt's QGraphicsScene moving 1,000 selected rectangle items of the same rectangles.
// - one drag step: ours moves the selected layers by a pixel each way (MoveSelectedLayers) and updates
//   the view; Qt's moves each selected item by the same pixel with setPos, as its own item drag does;
// - one hover step over the selected layers: the grip and layer under the pointer found and the cursor
//   chosen (our own row, no peer).
// Single thread each.

#include "bench/ApplicationMain.h"
#include "bench/OneThread.h"
#include "bench/ViewOnForm.h"
#include "view/TOVLayerInteraction.h"
#include "view/TOvraluxView.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace ov;
namespace bench = ov::bench;

namespace {

constexpr int kLayers = 1000, kCanvasW = 2000, kCanvasH = 1500;

class TScene : public bench::TViewOnForm {
public:
    TScene() : TViewOnForm(1920, 1080) {
        View->LockUpdate();
        View->GetIEBitmap()->Allocate(kCanvasW, kCanvasH, TOVPixelFormat::ov24RGB);
        std::mt19937 random(11);
        for (int i = 0; i < kLayers; ++i) {
            const int32_t x = static_cast<int32_t>(random() % (kCanvasW - 40)),
                          y = static_cast<int32_t>(random() % (kCanvasH - 30));
            View->LayersAdd(TOVShape::ovsRectangle, x, y, 40, 30);
            Qt.addRect(QRectF(x, y, 40, 30))
                ->setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable);
        }
        View->UnlockUpdate();
        View->SetMouseInteractLayers({TOVMouseInteractLayer::mlMoveLayers,
                                      TOVMouseInteractLayer::mlResizeLayers,
                                      TOVMouseInteractLayer::mlRotateLayers});
        View->LayersSelectAll(false);
        View->Update();
        for (QGraphicsItem* item : Qt.items())
            item->setSelected(true);
    }

    QGraphicsScene Qt{0, 0, kCanvasW, kCanvasH};
};

TScene& Scene() {
    static TScene scene;
    return scene;
}

void BM_OvDragStep(benchmark::State& aState) {
    bench::TOneThread one;
    TScene& scene = Scene();
    TOVLayerInteraction& interaction = scene.View->GetLayerInteraction();
    if (scene.View->LayersSelCount() != kLayers)
        aState.SkipWithError("not every layer is selected");
    int32_t step = 1;
    for (auto _ : aState) {
        interaction.MoveSelectedLayers(step, step);
        scene.View->Update();
        step = -step;
    }
}

void BM_QtDragStep(benchmark::State& aState) {
    bench::TOneThread one;
    TScene& scene = Scene();
    if (scene.Qt.selectedItems().size() != kLayers)
        aState.SkipWithError("not every item is selected");
    double step = 1;
    for (auto _ : aState) {
        for (QGraphicsItem* item : scene.Qt.selectedItems())
            item->setPos(item->pos() + QPointF(step, step));
        step = -step;
    }
}

void BM_OvHoverStep(benchmark::State& aState) {
    bench::TOneThread one;
    TScene& scene = Scene();
    TOVLayerInteraction& interaction = scene.View->GetLayerInteraction();
    int32_t x = 500;
    for (auto _ : aState) {
        interaction.MouseMove({}, x, 400);
        x = x == 500 ? 501 : 500;
    }
}

} // namespace

BENCHMARK(BM_OvDragStep)->Name("layer drag/1000 selected, one step@ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtDragStep)
    ->Name("layer drag/1000 selected, one step@qt graphics scene")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OvHoverStep)->Name("layer hover/1000 selected, one step@ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return ov::bench::RunWithApplication(argc, argv);
}
