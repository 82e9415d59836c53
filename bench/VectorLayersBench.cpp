// A view of 806 x 273 holding 1,000 vector layers: 500 shapes of 20 kinds (the fast-path ellipses and
// rectangles among them) and 500 lines (a fifth curved, a quarter with an arrow), repainted after Update
// with the layer caches dropped (the first paint) and kept (a repaint), against QPainter drawing the same
// primitives (filled and outlined outlines, lines, arcs and arrow polygons), antialiased, on an image of
// the same size. One thread each, in one run; compare the times of matching rows.

#include "bench/OneThread.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/shapes/OVPathFigures.h"
#include "graphics/shapes/OVShapes.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "view/TOvraluxView.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace ov;
namespace bench = ov::bench;

namespace {

// The view is 806 x 273 pixels and holds 500 shape layers and 500 line layers.
constexpr int32_t kViewW = 806, kViewH = 273, kShapes = 500, kLines = 500;

// Ellipse sits at indices 0, 16 and 18, and rectangle at 1, 17 and 19. Shapes take kinds by i %
// 20, so 6 of every 20 use those kinds: 150 of the 500 shapes.
const TOVShape kKinds[20] = {
    TOVShape::ovsEllipse, TOVShape::ovsRectangle, TOVShape::ovsRoundRect, TOVShape::ovsTriangle,
    TOVShape::ovsDiamond, TOVShape::ovsPentagon,  TOVShape::ovsHexagon,   TOVShape::ovsOctagon,
    TOVShape::ovsStar5,   TOVShape::ovsStar6,     TOVShape::ovsHeart,     TOVShape::ovsCloud,
    TOVShape::ovsMoon,    TOVShape::ovsFrame,     TOVShape::ovsCorner,    TOVShape::ovsHeptagon,
    TOVShape::ovsEllipse, TOVShape::ovsRectangle, TOVShape::ovsEllipse,   TOVShape::ovsRectangle};

// A shape's kind, its box in view pixels and its 24-bit fill color.
struct TShapeItem {
    TOVShape Shape;
    QRectF Box;
    TColor Fill;
};
// Curve is 0 for a straight line and 0.5 for a curved one. Arrow puts an arrow at the end point.
struct TLineItem {
    QPointF Start, End;
    double Curve;
    bool Arrow;
};

// The same scene for both sides.
struct TScene {
    std::vector<TShapeItem> Shapes;
    std::vector<TLineItem> Lines;
    // Seed 7 gives every benchmark and run the same scene. The uniform lambda builds a fresh
    // distribution per call over the shared generator.
    TScene() {
        std::mt19937 random(7);
        const auto uniform = [&](double aLow, double aHigh) {
            return std::uniform_real_distribution<double>(aLow, aHigh)(random);
        };
        for (int i = 0; i < kShapes; ++i) {
            // Sizes are 30 to 80 pixels. The corner is drawn from 0 to kViewW - w, so a box with w
            // = 50 has x ≤ 756 and ends by 806, inside the view.
            const double w = std::round(uniform(30, 80)), h = std::round(uniform(30, 80));
            Shapes.push_back(
                {kKinds[i % 20],
                 QRectF(std::round(uniform(0, kViewW - w)), std::round(uniform(0, kViewH - h)), w, h),
                 static_cast<TColor>(random() & 0xFFFFFF)});
        }
        for (int i = 0; i < kLines; ++i) {
            // Starts stay 20 pixels from every edge. The angle covers about one full turn and the
            // length is 40 to 120.
            const QPointF start(std::round(uniform(20, kViewW - 20)), std::round(uniform(20, kViewH - 20)));
            const double a = uniform(0, 6.283), length = uniform(40, 120);
            // The end is clamped 5 pixels inside the view, so a clamped line can be shorter than
            // its drawn length and point a different way.
            const QPointF end(std::round(std::clamp(start.x() + length * std::cos(a), 5.0, kViewW - 5.0)),
                              std::round(std::clamp(start.y() + length * std::sin(a), 5.0, kViewH - 5.0)));
            // i % 5 == 0 curves 100 of the 500 lines, and i % 4 == 0 puts arrows on 125. The 25
            // lines with i % 20 == 0 are both curved and arrowed.
            Lines.push_back({start, end, i % 5 == 0 ? 0.5 : 0, i % 4 == 0});
        }
    }
};

// Built on the first call and shared by the ours and qt benchmarks.
const TScene& Scene() {
    static const TScene scene;
    return scene;
}

class TBenchView : public TOvraluxView {
public:
    // Edge smoothing is an effect of its own (a glow round every outline) that QPainter does not do.
    explicit TBenchView(bool aEdgeSmoothing) : TOvraluxView(nullptr) {
        // The options are copied, edited and set back, so only edge smoothing changes.
        TOVLayerOptions options = GetLayerOptions();
        if (aEdgeSmoothing)
            options.Include(TOVLayerOption::loEdgeSmoothing);
        else
            options.Exclude(TOVLayerOption::loEdgeSmoothing);
        SetLayerOptions(options);
        // The view is never shown here, so it is asked to paint while off screen.
        SetDisplayOptions({TOVDisplayOption::ovdoPaintWhenOffScreen});
        SetBorderStyle(TBorderStyle::bsNone);
        SetBounds(0, 0, kViewW, kViewH);
        // A white, opaque background whose alpha channel is then detached.
        GetIEBitmap()->Allocate(kViewW, kViewH, clWhite, 255);
        GetIEBitmap()->DetachAlphaChannel(false);
        for (const TShapeItem& item : Scene().Shapes) {
            // The pointer is kept in Layers before the unique_ptr is moved into LayersAdopt, since
            // the moved-from pointer can no longer be used to reach the layer.
            auto layer = std::make_unique<TOVShapeLayer>(this);
            layer->SetShape(item.Shape);
            layer->SetFillColor(item.Fill);
            layer->SetBounds(item.Box.x(), item.Box.y(), item.Box.width(), item.Box.height());
            Layers.push_back(layer.get());
            LayersAdopt(std::move(layer));
        }
        for (const TLineItem& item : Scene().Lines) {
            auto layer = std::make_unique<TOVLineLayer>(this);
            // The points use ovpbBitmap, the same pixel numbers the Qt side draws with.
            layer->SetPoints(item.Start.x(), item.Start.y(), item.End.x(), item.End.y(),
                             TOVPointBase::ovpbBitmap);
            layer->SetCurve(item.Curve);
            layer->SetEndShape(item.Arrow ? TOVLineEndShape::ovesArrow : TOVLineEndShape::ovesNone);
            Layers.push_back(layer.get());
            LayersAdopt(std::move(layer));
        }
        Update();
    }
    // Invalidates every layer's cache, so the next PaintToEx renders all 1,000 layers again.
    void DropCaches() {
        for (TOVLayer* layer : Layers)
            layer->InvalidateLayerCache();
    }
    // Non-owning pointers in the order added: the 500 shapes, then the 500 lines.
    std::vector<TOVLayer*> Layers;
};

void OvRepaint(benchmark::State& aState, bool aWarm, bool aEdgeSmoothing = false) {
    bench::TOneThread one;
    // Enables all four cache methods for this run. The saved set is restored at the end, so later
    // benchmarks in the process see the settings they had.
    const TOVLayerCacheMethods saved = OVGlobalSettings().GetLayerCacheMethods();
    using enum TOVLayerCacheMethod;
    OVGlobalSettings().SetLayerCacheMethods(
        {ovcmImageLayerRendering, ovcmImageLayerContent, ovcmOtherLayerRendering, ovcmOtherLayerContent});
    TBenchView view(aEdgeSmoothing);
    TOVBitmap back(kViewW, kViewH, TOVPixelFormat::ov24RGB);
    // One paint before the timing fills the caches. In the warm case every timed paint then finds
    // them valid.
    view.PaintToEx(&back, nullptr, true, true);
    for (auto _ : aState) {
        // In the cold case every iteration drops all caches first, so each paint renders like a
        // first paint.
        if (!aWarm)
            view.DropCaches();
        view.PaintToEx(&back, nullptr, true, true);
    }
    OVGlobalSettings().SetLayerCacheMethods(saved);
}

// Converts a TColor to an opaque QColor through its red, green and blue parts.
QColor Q(TColor aColor) {
    return QColor(GetRValue(aColor), GetGValue(aColor), GetBValue(aColor));
}

// Qt keeps no layer caches, so this same function backs both @qt rows, cold and valid.
void QtRepaint(benchmark::State& aState) {
    bench::TOneThread one;
    // The outlines as a drawing program keeps them, made once.
    std::vector<QPolygonF> outlines;
    for (const TShapeItem& item : Scene().Shapes) {
        std::vector<TDPoint> points;
        int32_t count = 0;
        // The outline points are made in view coordinates once, outside the timing. Points that
        // IsSpecialPoint flags are left out of the polygon.
        GetShapePoints(points, count, item.Shape, static_cast<int32_t>(item.Box.x()),
                       static_cast<int32_t>(item.Box.y()), static_cast<int32_t>(item.Box.width()),
                       static_cast<int32_t>(item.Box.height()), 0, false, 0, 1.0);
        QPolygonF polygon;
        for (int32_t i = 0; i < count; ++i)
            if (!IsSpecialPoint(points[static_cast<size_t>(i)]))
                polygon << QPointF(points[static_cast<size_t>(i)].X, points[static_cast<size_t>(i)].Y);
        outlines.push_back(polygon);
    }
    QImage back(kViewW, kViewH, QImage::Format_RGB32);
    for (auto _ : aState) {
        QPainter painter(&back);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(back.rect(), Qt::white);
        painter.setPen(QPen(Qt::black, 1));
        for (size_t i = 0; i < outlines.size(); ++i) {
            painter.setBrush(Q(Scene().Shapes[i].Fill));
            const TOVShape shape = Scene().Shapes[i].Shape;
            // Ellipses and rectangles use Qt's own primitives. The half-pixel inset keeps the
            // 1-pixel pen inside the box: a box from 10 to 60 becomes 10.5 to 59.5.
            if (shape == TOVShape::ovsEllipse)
                painter.drawEllipse(Scene().Shapes[i].Box.adjusted(0.5, 0.5, -0.5, -0.5));
            else if (shape == TOVShape::ovsRectangle)
                painter.drawRect(Scene().Shapes[i].Box.adjusted(0.5, 0.5, -0.5, -0.5));
            else
                painter.drawPolygon(outlines[i]);
        }
        for (const TLineItem& line : Scene().Lines) {
            // The brush is cleared so curves and lines are not filled with the last shape's color.
            painter.setBrush(Qt::NoBrush);
            if (line.Curve != 0) {
                QPainterPath path;
                // The curve comes from OVCurvedLinePoints and is drawn as a polyline through its
                // points.
                const auto arc = OVCurvedLinePoints({line.Start.x(), line.Start.y()},
                                                    {line.End.x(), line.End.y()}, line.Curve);
                path.moveTo(arc[0].X, arc[0].Y);
                for (size_t i = 1; i < arc.size(); ++i)
                    path.lineTo(arc[i].X, arc[i].Y);
                painter.drawPath(path);
            } else {
                painter.drawLine(line.Start, line.End);
            }
            if (line.Arrow) {
                // The arrow head is a triangle 20 long and 12 wide. For a line from (0,0) to
                // (100,0), u = (1,0), n = (0,-1), the back point is (80,0) and the corners are
                // (100,0), (80,-6) and (80,6). A zero-length line falls back to u = (1,0) instead
                // of dividing by zero.
                const QPointF d = line.End - line.Start;
                const double length = std::hypot(d.x(), d.y());
                const QPointF u = length > 0 ? d / length : QPointF(1, 0), n(u.y(), -u.x());
                const QPointF back = line.End - 20 * u;
                painter.setBrush(Qt::white);
                painter.drawPolygon(QPolygonF({line.End, back + 6 * n, back - 6 * n}));
            }
        }
    }
}

// The floor of drawing layers that keep their own pictures: QPainter drawing each shape and line into an
// image of its own box (made once, cleared each time) and composing the images onto the view, as the
// view's layers do.
void QtPerLayer(benchmark::State& aState) {
    bench::TOneThread one;
    struct TItem {
        QRect Box;
        QImage Image;
        std::function<void(QPainter&)> Draw;
    };
    std::vector<TItem> items;
    for (const TShapeItem& item : Scene().Shapes) {
        std::vector<TDPoint> points;
        int32_t count = 0;
        // The points are made at the origin of the shape's own image, not in view coordinates.
        const QRect box = item.Box.toRect();
        GetShapePoints(points, count, item.Shape, 0, 0, box.width(), box.height(), 0, false, 0, 1.0);
        QPolygonF polygon;
        for (int32_t i = 0; i < count; ++i)
            if (!IsSpecialPoint(points[static_cast<size_t>(i)]))
                polygon << QPointF(points[static_cast<size_t>(i)].X, points[static_cast<size_t>(i)].Y);
        const QColor fill = Q(item.Fill);
        items.push_back(
            {box, QImage(box.size(), QImage::Format_ARGB32_Premultiplied), [polygon, fill](QPainter& p) {
                 p.setPen(QPen(Qt::black, 1));
                 p.setBrush(fill);
                 p.drawPolygon(polygon);
             }});
    }
    for (const TLineItem& line : Scene().Lines) {
        // The box encloses both end points with a 12-pixel margin on every side, and the end
        // points are shifted into its coordinates.
        const QRect box = QRectF(line.Start, line.End).normalized().adjusted(-12, -12, 12, 12).toRect();
        const QPointF start = line.Start - box.topLeft(), end = line.End - box.topLeft();
        items.push_back(
            {box, QImage(box.size(), QImage::Format_ARGB32_Premultiplied), [start, end](QPainter& p) {
                 p.setPen(QPen(Qt::black, 1));
                 p.drawLine(start, end);
             }});
    }
    QImage back(kViewW, kViewH, QImage::Format_RGB32);
    for (auto _ : aState) {
        for (TItem& item : items) {
            // Every item's image is cleared and redrawn each iteration, then all images are
            // composed in order onto a white back buffer.
            item.Image.fill(Qt::transparent);
            QPainter painter(&item.Image);
            painter.setRenderHint(QPainter::Antialiasing);
            item.Draw(painter);
        }
        QPainter painter(&back);
        painter.fillRect(back.rect(), Qt::white);
        for (const TItem& item : items)
            painter.drawImage(item.Box.topLeft(), item.Image);
    }
}

void BM_OvFirstPaint(benchmark::State& s) {
    OvRepaint(s, false);
}
void BM_OvRepaint(benchmark::State& s) {
    OvRepaint(s, true);
}
void BM_OvFirstPaintSmoothed(benchmark::State& s) {
    OvRepaint(s, false, true);
}
void BM_QtPaint(benchmark::State& s) {
    QtRepaint(s);
}

} // namespace

// The two @qt rows both run QtPaint, and the per-layer row is marked as the floor.
BENCHMARK(BM_OvFirstPaint)
    ->Name("vector layers/1000 layers, caches cold@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvRepaint)
    ->Name("vector layers/1000 layers, caches valid (cache hit)@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvFirstPaintSmoothed)
    ->Name("vector layers/1000 layers, caches cold, edges smoothed@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtPaint)
    ->Name("vector layers/1000 layers, caches cold@qt")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtPaint)
    ->Name("vector layers/1000 layers, caches valid (cache hit)@qt")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(QtPerLayer)
    ->Name("vector layers/1000 layers, caches cold@qt, an image per layer (floor)")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
