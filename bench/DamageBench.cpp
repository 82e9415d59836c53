// Repainting only what changed, in one run: 200 text, image and shape layers of 100 x 100 to 400 x 300
// on a 1920 x 1080 view whose caches are valid, in a shown form.
// - one 100 x 100 layer moved by 10 pixels, then the repaint: the whole composite (the damage path off,
//   also as the peer "full repaint" of every row of this work), the damage path, and Qt's
//   QGraphicsScene holding the layers' pixels as pixmap items, moving the item and rendering the
//   exposed rectangle;
// - the floor of that repaint: the blends alone of the layers meeting the rectangle;
// - a decoration changed (a grip hovered), then the toolkit's paint of its rectangle, which copies it
//   from the back buffer with the grip over it and composites nothing.
// Our rows of a moved layer include the view's Update and make the back buffer current outside a
// paint, as Qt's rows render into an image: neither side copies to a window. Single thread each.

#include "bench/ApplicationMain.h"
#include "bench/OneThread.h"
#include "bench/ViewOnForm.h"
#include "graphics/compositing/TOVRenderParams.h"
#include "layers/TOVImageLayer.h"
#include "platform/controls/TApplication.h"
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

class TSceneForm : public bench::TViewOnForm {
public:
    TSceneForm() : TViewOnForm(kViewW, kViewH) {
        Show();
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

private:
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
}

// The decoration's rectangle goes to the window through the toolkit's own paint, as a hover does.
void BM_OvGripHovered(benchmark::State& aState) {
    bench::TOneThread one;
    TSceneForm scene;
    TGrip grip;
    scene.View->AddDecoration(&grip);
    int paints = 0;
    scene.View->SetOnPaint([&paints](TObject*) { ++paints; });
    Application->ProcessMessages();
    paints = 0;
    for (auto _ : aState) {
        grip.Hovered = !grip.Hovered;
        scene.View->DecorationChanged(grip.GetBounds());
        Application->ProcessMessages();
    }
    if (paints < static_cast<int>(aState.iterations()))
        aState.SkipWithError("a hover was not painted");
    scene.View->SetOnPaint(nullptr);
    scene.View->RemoveDecoration(&grip);
}

// The floor of the moved layer's repaint: only the blends, of every layer's pixels (already at their
// size on screen) meeting the rectangle the layer left and reached, over the background, clipped to it.
void BM_BlendsAlone(benchmark::State& aState) {
    bench::TOneThread one;
    TSceneForm scene;
    TOVLayer* moved = scene.View->GetLayer(kMoved + 1);
    const TRect rect = Bounds(moved->GetPosX(), moved->GetPosY(), 110, 100);
    std::vector<std::unique_ptr<TOVBitmap>> pixels;
    std::vector<TRect> places;
    for (int i = 0; i <= kLayers; ++i) {
        TOVLayer* layer = scene.View->GetLayer(i);
        const TRect place = layer->GetLayerRect();
        if (IntersectRect(place, rect).IsEmpty())
            continue;
        std::unique_ptr<TOVBitmap> content;
        layer->CopyToBitmap(content, place.Width(), place.Height(), true, false);
        pixels.push_back(std::move(content));
        places.push_back(place);
    }
    TOVBitmap back(kViewW, kViewH, TOVPixelFormat::ov24RGB);
    for (auto _ : aState)
        for (size_t i = 0; i < pixels.size(); ++i) {
            TOVRenderParams blend;
            blend.XDst = places[i].Left;
            blend.YDst = places[i].Top;
            blend.DxDst = blend.DxSrc = places[i].Width();
            blend.DyDst = blend.DySrc = places[i].Height();
            blend.UpdRect = &rect;
            pixels[i]->RenderToTOVBitmap(&back, blend);
        }
    aState.SetLabel(std::to_string(pixels.size()) + " layers");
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
BENCHMARK(BM_BlendsAlone)
    ->Name("damage repaint/one layer moved@blends alone")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OvGripHovered)
    ->Name("damage repaint/grip hovered@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return ov::bench::RunWithApplication(argc, argv);
}
