// Painting a 1920 x 1080 image layer with a per-pixel alpha channel onto a 1920 x 1080 back buffer,
// against QPainter drawing the same pixels (premultiplied ARGB32 onto RGB32), one thread each, in one
// run: unscaled, and rotated by 30 degrees about the centre without and with smoothing (bilinear on both
// sides; our layer cold, with no cache kept, and warm, from its draw cache). Compare the times of
// matching rows.

#include "bench/OneThread.h"
#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVImageLayer.h"
#include "view/TOvraluxView.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace ov;
namespace bench = ov::bench;

namespace {

constexpr int32_t kW = 1920, kH = 1080;

// Seeded noise, colour and alpha; Qt gets the same pixels, premultiplied.
void Noise(TOVBitmap& aBitmap) {
    // The fixed seed makes every call produce the same bytes, so the layer filled in TBenchView
    // and the bitmap QtPaint fills and converts hold identical pixels.
    std::mt19937 random(3);
    TOVBitmap* alpha = aBitmap.GetAlphaChannel();
    for (int32_t y = 0; y < kH; ++y) {
        uint8_t* row = aBitmap.GetScanLine(y);
        // A 24-bit row is 3 bytes per pixel, here 3 * 1920 = 5760 bytes, each set to one random
        // byte.
        for (int64_t i = 0; i < int64_t{3} * kW; ++i)
            row[i] = static_cast<uint8_t>(random());
        uint8_t* a = alpha->GetScanLine(y);
        for (int32_t x = 0; x < kW; ++x)
            a[x] = static_cast<uint8_t>(random());
    }
    alpha->SetFull(false);
}

// Packs each pixel as premultiplied ARGB32, with alpha in the top byte. Each colour byte is scaled
// by alpha / 255 with integer truncation: a channel of 200 under alpha 128 becomes 200 * 128 / 255
// = 100.
QImage AsQImage(TOVBitmap& aBitmap) {
    QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
    TOVBitmap* alpha = aBitmap.GetAlphaChannel();
    for (int32_t y = 0; y < kH; ++y) {
        const uint8_t* row = aBitmap.GetScanLine(y);
        const uint8_t* a = alpha->GetScanLine(y);
        auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int32_t x = 0; x < kW; ++x) {
            const uint32_t alphaValue = a[x];
            const auto pre = [&](uint8_t c) {
                return uint32_t{c} * alphaValue / 255;
            };
            // The source bytes are read in blue-green-red order: the byte at 3x + 2 goes to bits
            // 16-23 and the byte at 3x to bits 0-7.
            out[x] = (alphaValue << 24) | (pre(row[3 * x + 2]) << 16) | (pre(row[3 * x + 1]) << 8) |
                     pre(row[3 * x]);
        }
    }
    return image;
}

// The view owns the layer once LayersAdopt takes the unique_ptr. Layer keeps a raw pointer to it
// for the benches, and the noise is written into the layer's bitmap after adoption.
class TBenchView : public TOvraluxView {
public:
    TBenchView() : TOvraluxView(nullptr) {
        auto layer = std::make_unique<TOVImageLayer>(this, kW, kH);
        Layer = layer.get();
        LayersAdopt(std::move(layer));
        Noise(*Layer->GetBitmap());
    }
    TOVImageLayer* Layer = nullptr;
};

// Saves the global layer cache methods and restores them at the end, because the setting is
// process-wide. Warm turns on both image-layer caches and paints once before the timed loop, so
// every timed PaintTo is a cache hit. Cold sets an empty set, so each PaintTo renders from the
// bitmap.
void OvPaint(benchmark::State& aState, double aAngle, bool aWarm, bool aSmooth = false) {
    bench::TOneThread one;
    const TOVLayerCacheMethods saved = OVGlobalSettings().GetLayerCacheMethods();
    using enum TOVLayerCacheMethod;
    OVGlobalSettings().SetLayerCacheMethods(
        aWarm ? TOVLayerCacheMethods{ovcmImageLayerRendering, ovcmImageLayerContent}
              : TOVLayerCacheMethods{});
    TBenchView view;
    view.Layer->SetRotate(aAngle);
    TOVBitmap back(kW, kH, TOVPixelFormat::ov24RGB);
    back.Fill(TRGBA{128, 128, 128, 255});
    TOVLayerPaintParams params;
    params.DstBitmap = &back;
    // The adopted layer's position in the view's list, after the view's layer 0.
    params.LyrIdx = 1;
    // Source and destination extents are equal, 1920 x 1080, so no scaling happens. With Filter at
    // rfNone, only RotationFilter changes the result.
    params.dxDst = params.dxSrc = kW;
    params.dyDst = params.dySrc = kH;
    params.Filter = TResampleFilter::rfNone;
    params.RotationFilter = aSmooth ? TOVAntialiasMode::ovrBilinear : TOVAntialiasMode::ovrNone;
    if (aWarm)
        view.Layer->PaintTo(params);
    for (auto _ : aState)
        view.Layer->PaintTo(params);
    OVGlobalSettings().SetLayerCacheMethods(saved);
}

// A new QPainter is made in each iteration, so its setup and the end of painting on destruction
// are inside the timed work.
void QtPaint(benchmark::State& aState, double aAngle, bool aSmooth = false) {
    bench::TOneThread one;
    TOVBitmap bitmap(kW, kH, TOVPixelFormat::ov24RGB);
    Noise(bitmap);
    const QImage source = AsQImage(bitmap);
    QImage back(kW, kH, QImage::Format_RGB32);
    // The same mid-grey as the 128, 128, 128 fill of our back buffer.
    back.fill(0xFF808080);
    for (auto _ : aState) {
        QPainter painter(&back);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, aSmooth);
        if (aAngle != 0) {
            // Translating to the centre, rotating and translating back turns the image about (960,
            // 540) instead of the origin, matching the rotation about the centre on our side.
            painter.translate(kW / 2.0, kH / 2.0);
            painter.rotate(-aAngle);
            painter.translate(-kW / 2.0, -kH / 2.0);
        }
        painter.drawImage(0, 0, source);
    }
}

// Each row fixes the angle, warm or cold, and smoothing. The two warm rows have no Qt peer,
// because QPainter keeps no draw cache.
void BM_OvLayerPaint(benchmark::State& s) {
    OvPaint(s, 0, false);
}
void BM_QtDrawImage(benchmark::State& s) {
    QtPaint(s, 0);
}
void BM_OvLayerPaintRotated30Cold(benchmark::State& s) {
    OvPaint(s, 30, false);
}
void BM_QtDrawImageRotated30(benchmark::State& s) {
    QtPaint(s, 30);
}
void BM_OvLayerPaintRotated30Smooth(benchmark::State& s) {
    OvPaint(s, 30, false, true);
}
void BM_QtDrawImageRotated30Smooth(benchmark::State& s) {
    QtPaint(s, 30, true);
}
void BM_OvLayerPaintRotated30Warm(benchmark::State& s) {
    OvPaint(s, 30, true);
}
void BM_OvLayerPaintWarm(benchmark::State& s) {
    OvPaint(s, 0, true);
}

} // namespace

// Wall time in milliseconds for every row, so thread pinning and any pool work are counted as
// elapsed time.
BENCHMARK(BM_OvLayerPaint)
    ->Name("layer paint/1920x1080 with alpha@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtDrawImage)
    ->Name("layer paint/1920x1080 with alpha@qt rgb32")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvLayerPaintRotated30Cold)
    ->Name("layer paint/rotated 30, no smoothing@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtDrawImageRotated30)
    ->Name("layer paint/rotated 30, no smoothing@qt rgb32")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvLayerPaintRotated30Smooth)
    ->Name("layer paint/rotated 30, smoothing@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtDrawImageRotated30Smooth)
    ->Name("layer paint/rotated 30, smoothing@qt rgb32")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvLayerPaintWarm)
    ->Name("layer paint/1920x1080 with alpha, draw cache hit@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvLayerPaintRotated30Warm)
    ->Name("layer paint/rotated 30, draw cache hit@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
