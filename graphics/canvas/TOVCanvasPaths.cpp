// Complex paths and curved lines on the canvas: Bézier segments on the vector path, their flattened
// points on the plain one.

#include "graphics/TOVCanvas.h"
#include "graphics/shapes/OVPathFigures.h"
#include "platform/rtl/Math.h"

#include <algorithm>

namespace ov {

namespace {

// Converts a double point to the float point type that the vector path takes.
TGPPointF VectorPoint(TDPoint aPoint) {
    return {static_cast<float>(aPoint.X), static_cast<float>(aPoint.Y)};
}

// Rounds each coordinate and clamps it to ±1000000000 before narrowing it to int32. A rounded X of
// 3e9 becomes 1000000000 instead of overflowing the cast.
std::vector<TPoint> PlainPoints(const std::vector<TDPoint>& aPoints) {
    std::vector<TPoint> points;
    points.reserve(aPoints.size());
    for (const TDPoint& p : aPoints)
        points.push_back(
            TPoint{static_cast<int32_t>(std::clamp<int64_t>(Round(p.X), -1000000000, 1000000000)),
                   static_cast<int32_t>(std::clamp<int64_t>(Round(p.Y), -1000000000, 1000000000))});
    return points;
}

} // namespace

void TOVCanvas::DrawLinesPath(const std::vector<TDPoint>& aPoints,
                              const std::vector<TOVPointFormat>& aFormats) {
    const auto count = static_cast<int32_t>(aPoints.size());
    // Formats are used only when there is at least one for every point. A shorter list is dropped,
    // and the figures are built from the points alone.
    const TOVPointFormat* formats = aFormats.size() >= aPoints.size() ? aFormats.data() : nullptr;
    const std::vector<TOVPathFigure> figures = OVPathFigures(aPoints.data(), formats, count);
    if (figures.empty())
        return;
    // Without a vector graphics object, each figure is flattened to points and drawn on the plain
    // canvas: closed figures as polygons, open ones as polylines.
    if (!fGraphics) {
        for (const TOVPathFigure& figure : figures) {
            const std::vector<TPoint> points = PlainPoints(OVFlattenFigure(figure));
            if (figure.Closed)
                fCanvas->Polygon(points.data(), static_cast<int32_t>(points.size()));
            else
                fCanvas->Polyline(points.data(), static_cast<int32_t>(points.size()));
        }
        return;
    }
    TGPPath path;
    for (const TOVPathFigure& figure : figures) {
        path.StartFigure();
        // Each segment starts where the previous one ended, so `from` carries the last end point
        // forward; the first segment starts at the figure's start.
        TDPoint from = figure.Start;
        for (const TOVPathSegment& s : figure.Segments) {
            if (s.Curve)
                path.AddBezier(VectorPoint(from), VectorPoint(s.C1), VectorPoint(s.C2), VectorPoint(s.End));
            else
                path.AddLine(static_cast<float>(from.X), static_cast<float>(from.Y),
                             static_cast<float>(s.End.X), static_cast<float>(s.End.Y));
            from = s.End;
        }
        if (figure.Closed)
            path.CloseFigure();
    }
    // The same path is filled first, with the brush's fill mode, and then outlined, so the outline
    // lies on top of the fill.
    FillShape([&](TGraphics& g, const TGPBrush& b) {
        g.FillPath(b, path, static_cast<TGPFillMode>(fBrush->GetFillMode()));
    });
    Outline([&](TGraphics& g, const TGPPen& p) { g.DrawPath(p, path); });
}

// Builds the arc from the two end points and aCurve. The plain canvas draws its rounded points as
// one polyline; the vector path draws them as float lines with the pen only, with no fill.
void TOVCanvas::DrawCurvedLine(double aX1, double aY1, double aX2, double aY2, double aCurve) {
    const std::vector<TDPoint> arc = OVCurvedLinePoints({aX1, aY1}, {aX2, aY2}, aCurve);
    if (!fGraphics) {
        const std::vector<TPoint> points = PlainPoints(arc);
        fCanvas->Polyline(points.data(), static_cast<int32_t>(points.size()));
        return;
    }
    std::vector<TGPPointF> points;
    points.reserve(arc.size());
    for (const TDPoint& p : arc)
        points.push_back(VectorPoint(p));
    const auto count = static_cast<int32_t>(points.size());
    Outline([&](TGraphics& g, const TGPPen& p) { g.DrawLines(p, points.data(), count); });
}

} // namespace ov
