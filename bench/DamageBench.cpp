// Repainting only what changed, in one run: 200 text, image and shape layers of 100 x 100 to 400 x 300
// on a 1920 x 1080 view whose caches are valid, in a shown form.
// - one 100 x 100 layer moved by 10 pixels, then the repaint: the whole composite (the damage path off,
//   also as the peer "full repaint" of every row of this work), the damage path, and Qt's
//   QGraphicsScene holding the layers' pixels as pixmap items, moving the item and rendering the
//   exposed rectangle;
// - a decoration changed (a grip hovered), then the repaint of its rectangle.
// Each of our rows includes the view's Update. Single thread each.

#include "bench/ApplicationMain.h"
#include "bench/OneThread.h"
#include "layers/TOVImageLayer.h"
#include "platform/controls/TForm.h"
#include "text/TOVTextLayer.h"
#include "view/TOvraluxView.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

using namespace ov;
namespace bench = ov::bench;

namespace {

constexpr int kLayers = 200, kViewW = 1920, kViewH = 1080;
// The layer that moves: a 100 x 100 image in the middle of the stack.
constexpr int kMoved = kLayers / 2;

void Noise(TOVBitmap& aBitmap, uint32_t aSeed) {
    std::mt19937 random(aSeed);
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y) {
        uint8_t* row = aBitmap.GetScanLine(y);
        for (int32_t i = 0; i < 3 * aBitmap.GetWidth(); ++i)
            row[i] = static_cast<uint8_t>(random());
    }
    if (TOVBitmap* alpha = aBitmap.GetAlphaChannelOpt()) {
        for (int32_t y = 0; y < alpha->GetHeight(); ++y) {
            uint8_t* row = alpha->GetScanLine(y);
            for (int32_t x = 0; x < alpha->GetWidth(); ++x)
                row[x] = static_cast<uint8_t>(128 + random() % 128);
        }
        alpha->SetFull(false);
    }
}

// The scene: layer i's kind, box and content from one seed.
struct TSceneLayer {
    TOVLayerKind Kind;
    int32_t X, Y, W, H;
};

std::vector<TSceneLayer> Scene() {
    std::mt19937 random(42);
    std::vector<TSceneLayer> layers;
    for (int i = 0; i < kLayers; ++i) {
        const TOVLayerKind kinds[] = {TOVLayerKind::ovlkImage, TOVLayerKind::ovlkText,
                                      TOVLayerKind::ovlkShape};
        TSceneLayer layer{kinds[i % 3], 0, 0, 100 + static_cast<int32_t>(random() % 301),
                          100 + static_cast<int32_t>(random() % 201)};
        if (i == kMoved)
            layer = {TOVLayerKind::ovlkImage, 0, 0, 100, 100};
        layer.X = static_cast<int32_t>(random() % (kViewW - layer.W));
        layer.Y = static_cast<int32_t>(random() % (kViewH - layer.H));
        layers.push_back(layer);
    }
    return layers;
}

// A square grip, drawn in one colour while the pointer is over it and another when not.
class TGrip : public TOVDecoration {
public:
    bool Hovered = false;
    TRect GetBounds() const override { return Bounds(600, 400, 9, 9); }
    void Draw(TOVBitmap& aDest, TPoint aOrigin, const TRect& aClip) const override {
        const TRGB color = Hovered ? TRGB{0, 0, 255} : TRGB{255, 255, 255};
        for (int32_t y = aClip.Top; y < aClip.Bottom; ++y) {
            auto* row = reinterpret_cast<TRGB*>(aDest.GetScanLine(y - aOrigin.Y));
            for (int32_t x = aClip.Left; x < aClip.Right; ++x)
                row[x - aOrigin.X] = color;
        }
    }
};

class TSceneForm {
public:
    TSceneForm() {
        fForm = std::make_unique<TForm>(nullptr);
        fForm->SetClientWidth(kViewW);
        fForm->SetClientHeight(kViewH);
        View = new TOvraluxView(fForm.get());
        View->SetBorderStyle(TBorderStyle::bsNone);
        View->SetBounds(0, 0, kViewW, kViewH);
        View->SetParent(fForm.get());
        fForm->Show();
        View->LockUpdate();
        View->GetIEBitmap()->Allocate(kViewW, kViewH, TOVPixelFormat::ov24RGB);
        Noise(*View->GetIEBitmap(), 1);
        uint32_t seed = 10;
        for (const TSceneLayer& layer : Scene()) {
            if (layer.Kind == TOVLayerKind::ovlkImage) {
                auto image = std::make_unique<TOVImageLayer>(View, layer.W, layer.H);
                image->GetBitmap()->GetAlphaChannel();
                Noise(*image->GetBitmap(), seed++);
                image->SetPosX(layer.X);
                image->SetPosY(layer.Y);
                View->LayersAdopt(std::move(image));
            } else {
                View->LayersAdd(layer.Kind, layer.X, layer.Y, layer.W, layer.H);
                if (layer.Kind == TOVLayerKind::ovlkText)
                    static_cast<TOVTextLayer*>(View->GetCurrentLayer())
                        ->SetText("Layer " + std::to_string(seed++));
            }
        }
        View->UnlockUpdate();
        Repaint(); // fills the caches
        Repaint();
    }
    void Repaint() { View->PaintRect(View->GetClientRect()); }
    // Moves the layer by 10 pixels, there and back, and repaints.
    void MoveAndRepaint() {
        TOVLayer* layer = View->GetLayer(kMoved + 1);
        layer->SetPosX(layer->GetPosX() + (fThere ? -10 : 10));
        fThere = !fThere;
        View->Update();
        Repaint();
    }

    TOvraluxView* View = nullptr;

private:
    std::unique_ptr<TForm> fForm;
    bool fThere = false;
};

void BM_OvFullRepaint(benchmark::State& aState) {
    bench::TOneThread one;
    TSceneForm scene;
    scene.View->SetDamageRepaint(false);
    scene.MoveAndRepaint();
    for (auto _ : aState)
        scene.MoveAndRepaint();
}

void BM_OvDamageRepaint(benchmark::State& aState) {
    bench::TOneThread one;
    TSceneForm scene;
    scene.MoveAndRepaint();
    for (auto _ : aState)
        scene.MoveAndRepaint();
    if (!scene.View->GetLastRepaint().Partial)
        aState.SkipWithError("the repaint was not partial");
    aState.counters["pixels"] = static_cast<double>(scene.View->GetLastRepaint().Pixels);
}

void BM_OvGripHovered(benchmark::State& aState) {
    bench::TOneThread one;
    TSceneForm scene;
    TGrip grip;
    scene.View->AddDecoration(&grip);
    for (auto _ : aState) {
        grip.Hovered = !grip.Hovered;
        scene.View->DecorationChanged(grip.GetBounds());
        scene.View->PaintRect(grip.GetBounds());
    }
    scene.View->RemoveDecoration(&grip);
}

QImage AsQImage(TOVBitmap& aBitmap) {
    QImage image(aBitmap.GetWidth(), aBitmap.GetHeight(), QImage::Format_ARGB32);
    TOVBitmap* alpha = aBitmap.GetAlphaChannelOpt();
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y) {
        const auto* row = reinterpret_cast<const TRGB*>(aBitmap.GetScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < aBitmap.GetWidth(); ++x)
            out[x] = qRgba(row[x].r, row[x].g, row[x].b, alpha ? alpha->GetScanLine(y)[x] : 255);
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void BM_QtSceneMove(benchmark::State& aState) {
    bench::TOneThread one;
    // The layers' own pixels, as our view caches them.
    TSceneForm ours;
    QGraphicsScene scene(0, 0, kViewW, kViewH);
    scene.setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    scene.addPixmap(QPixmap::fromImage(AsQImage(*ours.View->GetIEBitmap())));
    QGraphicsPixmapItem* moved = nullptr;
    for (int i = 1; i <= kLayers; ++i) {
        TOVLayer* layer = ours.View->GetLayer(i);
        std::unique_ptr<TOVBitmap> pixels;
        layer->CopyToBitmap(pixels, layer->GetWidth(), layer->GetHeight(), true, false);
        QGraphicsPixmapItem* item = scene.addPixmap(QPixmap::fromImage(AsQImage(*pixels)));
        item->setPos(layer->GetPosX(), layer->GetPosY());
        if (i == kMoved + 1)
            moved = item;
    }
    QImage back(kViewW, kViewH, QImage::Format_RGB32);
    {
        QPainter painter(&back);
        scene.render(&painter, QRectF(back.rect()), scene.sceneRect());
    }
    bool there = false;
    for (auto _ : aState) {
        const QRectF before = moved->sceneBoundingRect();
        moved->moveBy(there ? -10 : 10, 0);
        there = !there;
        const QRectF exposed = before.united(moved->sceneBoundingRect());
        QPainter painter(&back);
        painter.setClipRect(exposed);
        scene.render(&painter, exposed, exposed);
    }
}

} // namespace

BENCHMARK(BM_OvFullRepaint)
    ->Name("damage repaint/full repaint@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvFullRepaint)
    ->Name("damage repaint/*@full repaint")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvDamageRepaint)
    ->Name("damage repaint/one layer moved@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtSceneMove)
    ->Name("damage repaint/one layer moved@qt graphics scene")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OvGripHovered)
    ->Name("damage repaint/grip hovered@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return ov::bench::RunWithApplication(argc, argv);
}
