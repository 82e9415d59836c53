// All 124 catalogue shapes filled and outlined at 200 x 200 through the canvas's shape engine, against
// QPainter filling and stroking the same outlines as QPainterPaths on the same kind of image, in one
// run. The outline caches are filled once first, as layers keep them; the row with empty caches
// generates every outline at every paint. items_per_second counts shapes.

#include "bench/OneThread.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVCanvas.h"
#include "graphics/shapes/OVShapes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>
#include <vector>

using namespace ov;
namespace bench = ov::bench;

namespace {

constexpr int32_t kSize = 200, kMargin = 10, kSurface = kSize + 2 * kMargin;
const TColor kFill = RGB(90, 140, 220);

TOVShapeDrawParams Params(int aShape) {
    TOVShapeDrawParams p;
    p.Shape = static_cast<TOVShape>(aShape);
    p.X = p.Y = kMargin;
    p.W = p.H = kSize;
    p.BorderColor = clBlack;
    p.BorderWidth = 2;
    p.FillColor = kFill;
    return p;
}

// Each shape's outline as drawn, as a path: closed runs closed, open ones left open.
const std::vector<QPainterPath>& Paths() {
    static const std::vector<QPainterPath> paths = [] {
        std::vector<QPainterPath> all;
        TOVBitmap scratch(kSurface, kSurface, clWhite, 255);
        for (int i = 0; i < kOVShapeCount; ++i) {
            TOVDPointsList points, drawn;
            TOVShapeDrawParams p = Params(i);
            // The point engine's outline also for the shapes the canvas primitives draw (a square
            // frame locked to 1:1 is the same frame).
            if (p.Shape == TOVShape::ovsEllipse || p.Shape == TOVShape::ovsRectangle ||
                p.Shape == TOVShape::ovsRoundRect)
                p.AspectRatio = 1;
            scratch.GetOVCanvas()->DrawShapeFrame(p, points, drawn);
            const bool open = p.Shape >= TOVShape::ovsBalloon && p.Shape <= TOVShape::ovsZoomOut;
            QPainterPath path;
            bool starting = true;
            for (int32_t k = 0; k < drawn.GetPointCount(); ++k) {
                const TDPoint& q = drawn[k];
                if (IsSpecialPoint(q)) {
                    if (!open || q.X == kOVClosePointValue)
                        path.closeSubpath();
                    starting = true;
                    continue;
                }
                if (starting)
                    path.moveTo(q.X, q.Y);
                else
                    path.lineTo(q.X, q.Y);
                starting = false;
            }
            if (!open)
                path.closeSubpath();
            all.push_back(path);
        }
        return all;
    }();
    return paths;
}

void OvShapes(benchmark::State& aState, bool aKeepOutlines) {
    bench::TOneThread one;
    TOVBitmap bitmap(kSurface, kSurface, clWhite, 255);
    bitmap.DetachAlphaChannel(false);
    TOVCanvas* canvas = bitmap.GetOVCanvas();
    std::vector<TOVDPointsList> outlines(kOVShapeCount);
    TOVDPointsList drawn;
    for (int i = 0; i < kOVShapeCount; ++i)
        canvas->DrawShapeFrame(Params(i), outlines[static_cast<size_t>(i)], drawn);
    for (auto _ : aState)
        for (int i = 0; i < kOVShapeCount; ++i) {
            if (!aKeepOutlines)
                outlines[static_cast<size_t>(i)].Clear();
            canvas->DrawShapeFrame(Params(i), outlines[static_cast<size_t>(i)], drawn);
        }
    aState.SetItemsProcessed(aState.iterations() * kOVShapeCount);
}

void QtShapes(benchmark::State& aState, QImage::Format aFormat) {
    bench::TOneThread one;
    const std::vector<QPainterPath>& paths = Paths();
    QImage image(kSurface, kSurface, aFormat);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen pen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QBrush brush(QColor(GetRValue(kFill), GetGValue(kFill), GetBValue(kFill)));
    for (auto _ : aState)
        for (const QPainterPath& path : paths) {
            painter.fillPath(path, brush);
            painter.strokePath(path, pen);
        }
    aState.SetItemsProcessed(aState.iterations() * kOVShapeCount);
}

void BM_OvShapes(benchmark::State& s) {
    OvShapes(s, true);
}
void BM_OvShapesEmptyCaches(benchmark::State& s) {
    OvShapes(s, false);
}
void BM_QtShapesBGR888(benchmark::State& s) {
    QtShapes(s, QImage::Format_BGR888);
}
void BM_QtShapesRGB32(benchmark::State& s) {
    QtShapes(s, QImage::Format_RGB32);
}

} // namespace

BENCHMARK(BM_OvShapes)
    ->Name("shapes/124 shapes filled and outlined@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvShapesEmptyCaches)
    ->Name("shapes/124 shapes, outlines made at every paint@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtShapesBGR888)
    ->Name("shapes/124 shapes filled and outlined@qt bgr888")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtShapesRGB32)
    ->Name("shapes/124 shapes filled and outlined@qt rgb32")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv); // the raster engine wants one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
