// 10,000 anti-aliased ellipses and polygons through TOVCanvas against the same calls on QPainter over
// the same kind of image, in one run. items_per_second counts shapes.

#include "graphics/TOVBitmap.h"
#include "graphics/TOVCanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

using namespace ov;

namespace {

// kShapes is the number of shapes drawn in each timed iteration, and kSize is the side of the
// square image both contenders draw on.
constexpr int kShapes = 10000, kSize = 1000;

// One test shape: the box that Ellipse takes, a five-point polygon whose points lie within 60
// pixels of the box's top-left corner, and the fill colour.
struct TShape {
    int32_t X1, Y1, X2, Y2;
    std::vector<TOVGPPointF> Polygon;
    TColor Color;
};

// Built once on the first call from a fixed seed, so both contenders draw exactly the same 10,000
// shapes and later calls return the same vector.
const std::vector<TShape>& Shapes() {
    static const std::vector<TShape> shapes = [] {
        std::mt19937 random(11);
        std::vector<TShape> all(kShapes);
        for (TShape& s : all) {
            // The corner lies in 0..939, so X2 is at most 939 + 10 + 49 = 998 and every polygon
            // point is at most 939 + 59 = 998, which keeps each shape inside the 1000-pixel image.
            s.X1 = static_cast<int32_t>(random() % (kSize - 60));
            s.Y1 = static_cast<int32_t>(random() % (kSize - 60));
            s.X2 = s.X1 + 10 + static_cast<int32_t>(random() % 50);
            s.Y2 = s.Y1 + 10 + static_cast<int32_t>(random() % 50);
            for (int k = 0; k < 5; ++k)
                s.Polygon.push_back(
                    {static_cast<float>(s.X1 + random() % 60), static_cast<float>(s.Y1 + random() % 60)});
            s.Color = RGB(random() % 256, random() % 256, random() % 256);
        }
        return all;
    }();
    return shapes;
}

void BM_TOVCanvas(benchmark::State& aState) {
    TOVBitmap bitmap(kSize, kSize, clWhite, 255);
    bitmap.DetachAlphaChannel(false);
    TOVCanvas* canvas = bitmap.GetOVCanvas();
    canvas->GetPen().SetColor(clBlack);
    canvas->GetPen().SetWidth(2);
    for (auto _ : aState)
        for (const TShape& s : Shapes()) {
            // The brush changes for each shape. Transparency 160 pairs with the alpha of 160 that
            // the Qt row gives its QColor.
            canvas->GetBrush().SetColor(s.Color);
            canvas->GetBrush().SetTransparency(160);
            canvas->Ellipse(s.X1, s.Y1, s.X2, s.Y2);
            canvas->PolygonD(s.Polygon);
        }
    // Each shape counts as two items, its ellipse and its polygon.
    aState.SetItemsProcessed(aState.iterations() * kShapes * 2);
}

void BM_QPainter(benchmark::State& aState) {
    // Three bytes per pixel, like the 24-bit bitmap that the TOVCanvas row draws into.
    QImage image(kSize, kSize, QImage::Format_BGR888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Qt puts pixel centres at .5, so this half-pixel shift lands integer coordinates on pixel
    // centres.
    painter.setTransform(QTransform::fromTranslate(0.5, 0.5));
    const QPen pen(Qt::black, 2);
    for (auto _ : aState)
        for (const TShape& s : Shapes()) {
            // The same red, green and blue bytes as the TOVCanvas row, with alpha 160 standing for
            // its transparency.
            const QColor color(GetRValue(s.Color), GetGValue(s.Color), GetBValue(s.Color), 160);
            // Each shape is drawn in two passes: a fill with no pen, then an outline with no
            // brush, each with its own pen and brush state.
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            // The box runs from X1 to X2 - 1. For example, X1 = 100 and X2 = 130 give a width of
            // 29, so the right edge is at 129.
            const QRectF box(s.X1, s.Y1, s.X2 - s.X1 - 1, s.Y2 - s.Y1 - 1);
            painter.drawEllipse(box);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box);
            QPolygonF polygon;
            for (const TOVGPPointF& p : s.Polygon)
                polygon << QPointF(p.X, p.Y);
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            // The fill uses the odd-even rule. The outline pass below uses drawPolygon's default.
            painter.drawPolygon(polygon, Qt::OddEvenFill);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPolygon(polygon);
        }
    aState.SetItemsProcessed(aState.iterations() * kShapes * 2);
}

} // namespace

BENCHMARK(BM_TOVCanvas)
    ->Name("canvas/10k anti-aliased ellipses and polygons@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainter)
    ->Name("canvas/10k anti-aliased ellipses and polygons@qt")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The third argument to setenv is 0, so a QT_QPA_PLATFORM value that is already set is kept and
// "offscreen" is only a default.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv); // fonts and the raster engine want one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
