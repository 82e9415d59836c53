// A full repaint of a 1600 x 900 view: a 1600 x 900 background and ten 800 x 600 image layers with
// alpha channels, at zooms 100, 37 and 250, the layer caches dropped before each repaint (as after a
// zoom step); against QPainter composing the same images (premultiplied ARGB32, scaled by the zoom)
// onto a same-size RGB32 image after a fill. One thread each, in one run. Also the warm repaint
// (caches kept, as when scrolling). Compare the times of matching rows.

#include "bench/OneThread.h"
#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVImageLayer.h"
#include "view/TOvraluxView.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

using namespace ov;
namespace bench = ov::bench;

namespace {

// The size of the view and its background, the size of each layer, and the number of layers.
constexpr int32_t kViewW = 1600, kViewH = 900, kLayerW = 800, kLayerH = 600, kLayers = 10;

// Fills only the first 3 × width bytes of each row from a seeded generator, so a given seed always
// gives the same pixels. With aAlpha it then gives each pixel a random alpha from the same
// generator and calls SetFull(false) on the channel after writing it.
void Noise(TOVBitmap& aBitmap, uint32_t aSeed, bool aAlpha) {
    std::mt19937 random(aSeed);
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y) {
        uint8_t* row = aBitmap.GetScanLine(y);
        for (int64_t i = 0; i < int64_t{3} * aBitmap.GetWidth(); ++i)
            row[i] = static_cast<uint8_t>(random());
    }
    if (!aAlpha)
        return;
    TOVBitmap* alpha = aBitmap.GetAlphaChannel();
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y)
        for (int32_t x = 0; x < aBitmap.GetWidth(); ++x)
            alpha->GetScanLine(y)[x] = static_cast<uint8_t>(random());
    alpha->SetFull(false);
}

// Builds a premultiplied ARGB32 copy. Bytes 2, 1 and 0 of each pixel go to red, green and blue,
// and a missing alpha channel counts as 255. For example, a = 128 and c = 200 give 200 × 128 / 255
// = 100.
QImage AsQImage(TOVBitmap& aBitmap) {
    QImage image(aBitmap.GetWidth(), aBitmap.GetHeight(), QImage::Format_ARGB32_Premultiplied);
    TOVBitmap* alpha = aBitmap.GetAlphaChannelOpt();
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y) {
        const uint8_t* row = aBitmap.GetScanLine(y);
        auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int32_t x = 0; x < aBitmap.GetWidth(); ++x) {
            const uint32_t a = alpha ? alpha->GetScanLine(y)[x] : 255;
            const auto pre = [&](uint8_t c) {
                return uint32_t{c} * a / 255;
            };
            out[x] = (a << 24) | (pre(row[3 * x + 2]) << 16) | (pre(row[3 * x + 1]) << 8) | pre(row[3 * x]);
        }
    }
    return image;
}

// Each layer is offset 70 right and 25 down from the one before. Layer 9 sits at (690, 245) and
// ends at (1490, 845), inside the 1600 × 900 view.
QPointF LayerPosition(int aIndex) {
    return {60.0 + 70 * aIndex, 20.0 + 25 * aIndex};
}

// A view with a noise background and ten noise layers with alpha channels, used as the repaint
// target of the ours rows.
class TBenchView : public TOvraluxView {
public:
    TBenchView() : TOvraluxView(nullptr) {
        SetDisplayOptions({TOVDisplayOption::ovdoPaintWhenOffScreen});
        SetBorderStyle(TBorderStyle::bsNone);
        SetBounds(0, 0, kViewW, kViewH);
        GetIEBitmap()->Allocate(kViewW, kViewH, TOVPixelFormat::ov24RGB);
        Noise(*GetIEBitmap(), 1, false);
        for (int i = 0; i < kLayers; ++i) {
            auto layer = std::make_unique<TOVImageLayer>(this, kLayerW, kLayerH);
            Noise(*layer->GetBitmap(), 10 + i, true);
            layer->SetPosXD(LayerPosition(i).x());
            layer->SetPosYD(LayerPosition(i).y());
            // The raw pointer is kept before ownership moves into LayersAdopt, because the
            // unique_ptr is empty after the move.
            Layers.push_back(layer.get());
            LayersAdopt(std::move(layer));
        }
        Update();
    }
    // Invalidates every layer's cache, so the next PaintToEx rebuilds each layer as it would after
    // a zoom step.
    void DropCaches() {
        for (TOVLayer* layer : Layers)
            layer->InvalidateLayerCache();
    }
    std::vector<TOVLayer*> Layers;
};

// Switches on all four layer cache methods and puts the saved set back when it ends. The zoom
// comes from the row's argument, in percent. One paint before the loop fills the caches, and the
// warm rows keep them.
void OvRepaint(benchmark::State& aState, TResampleFilter aFilter, bool aWarm) {
    bench::TOneThread one;
    const TOVLayerCacheMethods saved = OVGlobalSettings().GetLayerCacheMethods();
    using enum TOVLayerCacheMethod;
    OVGlobalSettings().SetLayerCacheMethods(
        {ovcmImageLayerRendering, ovcmImageLayerContent, ovcmOtherLayerRendering, ovcmOtherLayerContent});
    TBenchView view;
    view.SetZoomFilter(aFilter);
    view.SetZoom(static_cast<double>(aState.range(0)));
    view.SetViewXY(0, 0);
    // One back buffer is painted into on every iteration.
    TOVBitmap back(kViewW, kViewH, TOVPixelFormat::ov24RGB);
    view.PaintToEx(&back, nullptr, true, true);
    for (auto _ : aState) {
        if (!aWarm)
            view.DropCaches();
        view.PaintToEx(&back, nullptr, true, true);
    }
    OVGlobalSettings().SetLayerCacheMethods(saved);
}

void QtRepaint(benchmark::State& aState, bool aSmooth) {
    bench::TOneThread one;
    // The argument is in percent: 37 becomes 0.37, so the background is drawn at 592 × 333.
    const double zoom = static_cast<double>(aState.range(0)) / 100;
    TOVBitmap backgroundBitmap(kViewW, kViewH, TOVPixelFormat::ov24RGB);
    Noise(backgroundBitmap, 1, false);
    // The background has no alpha, so it is converted to RGB32 like the destination.
    const QImage background = AsQImage(backgroundBitmap).convertToFormat(QImage::Format_RGB32);
    std::vector<QImage> layers;
    for (int i = 0; i < kLayers; ++i) {
        TOVBitmap bitmap(kLayerW, kLayerH, TOVPixelFormat::ov24RGB);
        Noise(bitmap, 10 + i, true);
        layers.push_back(AsQImage(bitmap));
    }
    QImage back(kViewW, kViewH, QImage::Format_RGB32);
    // A new QPainter is made on each pass, then a grey fill clears what the previous pass drew.
    for (auto _ : aState) {
        QPainter painter(&back);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, aSmooth);
        painter.fillRect(back.rect(), QColor(240, 240, 240));
        painter.drawImage(QRectF(0, 0, kViewW * zoom, kViewH * zoom), background);
        for (int i = 0; i < kLayers; ++i)
            painter.drawImage(QRectF(LayerPosition(i) * zoom, QSizeF(kLayerW * zoom, kLayerH * zoom)),
                              layers[i]);
    }
}

// Each row pairs a filter with cold repaints (caches dropped) or warm ones (caches kept).
void BM_OvRepaintNoFilter(benchmark::State& s) {
    OvRepaint(s, TResampleFilter::rfNone, false);
}
void BM_QtRepaintNoSmoothing(benchmark::State& s) {
    QtRepaint(s, false);
}
void BM_OvRepaintBilinear(benchmark::State& s) {
    OvRepaint(s, TResampleFilter::rfBilinear, false);
}
void BM_QtRepaintSmooth(benchmark::State& s) {
    QtRepaint(s, true);
}
void BM_OvRepaintNoFilterWarm(benchmark::State& s) {
    OvRepaint(s, TResampleFilter::rfNone, true);
}
void BM_OvRepaintBilinearWarm(benchmark::State& s) {
    OvRepaint(s, TResampleFilter::rfBilinear, true);
}

} // namespace

// The arguments are zooms in percent.
BENCHMARK(BM_OvRepaintNoFilter)
    ->Name("view repaint/zoom, no filter@ours")
    ->UseRealTime()
    ->Arg(100)
    ->Arg(37)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtRepaintNoSmoothing)
    ->Name("view repaint/zoom, no filter@qt rgb32")
    ->UseRealTime()
    ->Arg(100)
    ->Arg(37)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);
// The bilinear rows run only at zooms 37 and 250.
BENCHMARK(BM_OvRepaintBilinear)
    ->Name("view repaint/zoom, bilinear@ours")
    ->UseRealTime()
    ->Arg(37)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtRepaintSmooth)
    ->Name("view repaint/zoom, bilinear@qt rgb32")
    ->UseRealTime()
    ->Arg(37)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);
// The warm rows have no Qt counterpart.
BENCHMARK(BM_OvRepaintNoFilterWarm)
    ->Name("view repaint/zoom, no filter, caches kept (cache hit)@ours")
    ->UseRealTime()
    ->Arg(100)
    ->Arg(37)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvRepaintBilinearWarm)
    ->Name("view repaint/zoom, bilinear, caches kept (cache hit)@ours")
    ->UseRealTime()
    ->Arg(37)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
