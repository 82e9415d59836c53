// Compositing a 1920 x 1080 image, single thread: our render operations against Qt's QPainter on
// premultiplied ARGB32 and pixman, in one run. Compare items_per_second (pixels).

#include "graphics/TOVBitmap.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstring>
#include <pixman.h>
#include <random>
#include <vector>

using namespace ov;

namespace {

constexpr int32_t kW = 1920, kH = 1080;

void Randomize(TOVBitmap& aBitmap, bool aAlpha) {
    std::mt19937 random(3);
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y)
        for (int64_t i = 0; i < aBitmap.GetRowLen(); ++i)
            aBitmap.GetScanLine(y)[i] = static_cast<uint8_t>(random());
    if (aAlpha) {
        TOVBitmap* alpha = aBitmap.GetAlphaChannel();
        for (int32_t y = 0; y < aBitmap.GetHeight(); ++y)
            for (int32_t x = 0; x < aBitmap.GetWidth(); ++x)
                alpha->GetScanLine(y)[x] = static_cast<uint8_t>(random());
        alpha->SetFull(false);
    }
}

void Render(benchmark::State& aState, TOVRenderOperation aOp, bool aAlpha) {
    TOVBitmap source(kW, kH, TOVPixelFormat::ov24RGB), dest(kW, kH, TOVPixelFormat::ov24RGB);
    Randomize(source, aAlpha);
    Randomize(dest, false);
    for (auto _ : aState)
        source.RenderToTOVBitmapEx(&dest, 0, 0, kW, kH, 0, 0, kW, kH, aAlpha, 255, TResampleFilter::rfNone,
                                   aOp, 1.0);
    aState.SetItemsProcessed(aState.iterations() * kW * kH);
}

void BM_OvNormalWithAlpha(benchmark::State& s) {
    Render(s, TOVRenderOperation::ovlNormal, true);
}
void BM_OvOpaqueCopy(benchmark::State& s) {
    Render(s, TOVRenderOperation::ovlNormal, false);
}
void BM_OvOperation(benchmark::State& s) {
    Render(s, static_cast<TOVRenderOperation>(s.range(0)), false);
}

void BM_Memcpy(benchmark::State& aState) {
    std::vector<uint8_t> a(size_t{kW} * kH * 3, 1), b(a.size());
    for (auto _ : aState) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * kW * kH);
}

void QtComposite(benchmark::State& aState, QPainter::CompositionMode aMode) {
    QImage source(kW, kH, QImage::Format_ARGB32_Premultiplied),
        dest(kW, kH, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(3);
    for (int y = 0; y < kH; ++y) {
        auto* s = reinterpret_cast<uint32_t*>(source.scanLine(y));
        for (int x = 0; x < kW; ++x) {
            const uint32_t a = random() & 0xFF;
            s[x] = (a << 24) | (((random() & 0xFF) * a / 255) << 16) | (((random() & 0xFF) * a / 255) << 8) |
                   ((random() & 0xFF) * a / 255);
        }
    }
    dest.fill(0xFF808080);
    for (auto _ : aState) {
        QPainter p(&dest);
        p.setCompositionMode(aMode);
        p.drawImage(0, 0, source);
    }
    aState.SetItemsProcessed(aState.iterations() * kW * kH);
}

void BM_QtSourceOver(benchmark::State& s) {
    QtComposite(s, QPainter::CompositionMode_SourceOver);
}
void BM_QtMultiply(benchmark::State& s) {
    QtComposite(s, QPainter::CompositionMode_Multiply);
}

void Pixman(benchmark::State& aState, pixman_op_t aOp) {
    std::vector<uint32_t> src(size_t{kW} * kH), dst(size_t{kW} * kH, 0xFF808080);
    std::mt19937 random(3);
    for (uint32_t& p : src) {
        const uint32_t a = random() & 0xFF;
        p = (a << 24) | (((random() & 0xFF) * a / 255) << 16) | (((random() & 0xFF) * a / 255) << 8) |
            ((random() & 0xFF) * a / 255);
    }
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, src.data(), kW * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dst.data(), kW * 4);
    for (auto _ : aState)
        pixman_image_composite32(aOp, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_unref(s);
    pixman_image_unref(d);
    aState.SetItemsProcessed(aState.iterations() * kW * kH);
}

void BM_PixmanOver(benchmark::State& s) {
    Pixman(s, PIXMAN_OP_OVER);
}
void BM_PixmanHslHue(benchmark::State& s) {
    Pixman(s, PIXMAN_OP_HSL_HUE);
}

} // namespace

BENCHMARK(BM_OvNormalWithAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtSourceOver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanOver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvOpaqueCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtMultiply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanHslHue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvOperation)->DenseRange(0, 44)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
