/*
 * Measures and draws an angle given as three points. OVSweepAngle finds the counter-clockwise
 * screen angle at the vertex, and OVReportedAngle maps it to the side a mode shows. OVDrawAngle
 * builds the arc from those two, strokes the arms and arc, formats and places the label, and
 * gathers every part into a bounding box grown for the pen. Only the paint and copy purposes draw;
 * other purposes run the same geometry and text measurement without drawing. AdvancedDrawAngle
 * turns integer points and loose arguments into parameters, calls OVDrawAngle and keeps only the
 * extent.
 */
#include "graphics/canvas/OVAngleEngine.h"

#include "graphics/canvas/OVLineEngine.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ov {

// Example with screen points start (10, 0), vertex (0, 0), end (0, -10): the arms are
// perpendicular, acos gives 90, the cross product below is 100, and 90 is kept. With end (0, 10)
// the cross product is -100 and the result is 270.
double OVSweepAngle(TDPoint aStart, TDPoint aVertex, TDPoint aEnd) {
    const double ax = aStart.X - aVertex.X, ay = aStart.Y - aVertex.Y;
    const double bx = aEnd.X - aVertex.X, by = aEnd.Y - aVertex.Y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // Zero-length arms, NaN coordinates and products that overflow to infinity all end here with
    // 0, before the division by la * lb.
    if (!(la > 0) || !(lb > 0) || !std::isfinite(la * lb))
        return 0;
    // The clamp keeps rounding error from pushing the cosine just outside [-1, 1], where acos
    // would return NaN.
    double angle = RadToDeg(std::acos(std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0)));
    // Screen coordinates: y grows downwards, so a clockwise turn has a negative cross product here.
    const double cross =
        (aVertex.X - aStart.X) * (aEnd.Y - aStart.Y) - (aVertex.Y - aStart.Y) * (aEnd.X - aStart.X);
    if (cross < 0 && angle != 180)
        angle = 360 - angle;
    // An acos of 0 flipped to the clockwise side would give 360; it maps to 0 so the result stays
    // in [0, 360).
    return angle >= 360 ? 0 : angle;
}

// For a sweep of 90, ovaInverted gives 270, ovaSmallOnly 90 and ovaLargeOnly 270. A sweep of 0
// stays 0 in every mode, and 180 stays 180 in every mode.
double OVReportedAngle(double aSweep, TOVAngleMode aMode) {
    switch (aMode) {
    case TOVAngleMode::ovaInverted:
        return aSweep == 0 ? 0 : 360 - aSweep;
    case TOVAngleMode::ovaSmallOnly:
        return aSweep >= 180 ? 360 - aSweep : aSweep;
    case TOVAngleMode::ovaLargeOnly:
        return aSweep < 180 && aSweep != 0 ? 360 - aSweep : aSweep;
    default:
        return aSweep;
    }
}

namespace {

// Only the first "%s" is replaced, and a format without one comes back unchanged. Decimals are
// held to 0..20, so "%s°" with 90 and 1 decimal gives "90.0°".
std::string FormatAngle(const std::string& aFormat, double aValue, int32_t aDecimals) {
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", std::clamp(aDecimals, 0, 20), aValue);
    std::string text = aFormat;
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, number);
    return text;
}

struct TBounds {
    // Starts inverted so that MinX <= MaxX holds only after a finite point was added. Non-finite
    // points are skipped, keeping NaN or infinite coordinates out of the extent.
    double MinX = INFINITY, MinY = INFINITY, MaxX = -INFINITY, MaxY = -INFINITY;
    void Add(double aX, double aY) {
        if (!std::isfinite(aX) || !std::isfinite(aY))
            return;
        MinX = std::min(MinX, aX);
        MinY = std::min(MinY, aY);
        MaxX = std::max(MaxX, aX);
        MaxY = std::max(MaxY, aY);
    }
};

// Non-finite values become 0 and the rest are held to ±1e9 before the cast, which would be
// undefined outside the int32 range.
int32_t ToInt(double aValue) {
    return static_cast<int32_t>(std::clamp<double>(std::isfinite(aValue) ? aValue : 0, -1e9, 1e9));
}

} // namespace

TOVAngleDrawResult OVDrawAngle(TOVCanvas& aCanvas, const TOVAngleDrawParams& aParams,
                               TOVDPointsList& aDrawnPoints) {
    using enum TOVDrawPurpose;
    TOVAngleDrawResult result;
    const double sx = aParams.ScaleX, sy = aParams.ScaleY;
    // With a scaled border the width follows the mean scale: width 3 at scales 2 and 1 gives 4.5.
    // Otherwise, and for widths of 0 and below, the width is at least 1.
    const double w = aParams.ScaleBorder && aParams.LineWidth > 0
                         ? std::max(1.0, aParams.LineWidth * (sx + sy) / 2)
                         : std::max(1, aParams.LineWidth);
    const bool drawing = aParams.Purpose == ovdpPaint || aParams.Purpose == ovdpCopy;
    const std::vector<TDPoint>& p = aParams.Points;
    // Drawn points are the given points divided by the scale. For a copy at a horizontal scale
    // other than 1, aDrawnPoints is left as it was.
    if (aParams.Purpose != ovdpCopy || sx == 1) {
        std::vector<TDPoint> drawn;
        for (const TDPoint& point : p)
            drawn.push_back({point.X / sx, point.Y / sy});
        aDrawnPoints.SetPoints(std::move(drawn));
    }
    TBounds bounds;
    for (const TDPoint& point : p)
        bounds.Add(point.X, point.Y);

    // The arc on the side of the angle shown, a quarter of the shorter arm.
    std::vector<TDPoint> arc;
    double reported = 0;
    // Fewer than three points give no sweep, no arc and a reported angle of 0.
    if (p.size() >= 3) {
        const double sweep = OVSweepAngle(p[0], p[1], p[2]);
        reported = aParams.Reported >= 0 ? aParams.Reported : OVReportedAngle(sweep, aParams.Mode);
        // Arm lengths are truncated to whole pixels and capped at 1e15 so Trunc gets a bounded
        // value; a non-finite length counts as 0.
        const auto arm = [&](TDPoint aEnd) {
            const double length = std::hypot(aEnd.X - p[1].X, aEnd.Y - p[1].Y);
            return std::isfinite(length) ? Trunc(std::min(length, 1e15)) : int64_t{0};
        };
        // Arms of 100 and 41 pixels give 25 and 10 after the integer division, so the radius is
        // 10.
        result.Radius =
            static_cast<int32_t>(std::clamp<int64_t>(std::min(arm(p[2]) / 4, arm(p[0]) / 4), 0, INT32_MAX));
        if (result.Radius > 0 && sweep > 0) {
            const double start = OVDirection(p[1], p[0]);
            // Counter-clockwise over the sweep when that is the angle shown, else the other way round.
            const double turn = std::fabs(reported - sweep) < 1e-9 ? sweep : -(360 - sweep);
            // One step per 5 degrees, at least two: a 90-degree turn takes 18 steps and 19 points,
            // and a turn of -270 takes 54 steps.
            const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(turn) / 5)));
            for (int i = 0; i <= steps; ++i) {
                const double a = DegToRad(start + turn * i / steps);
                // y is subtracted because screen y grows downwards, so a positive turn runs
                // counter-clockwise on screen, the way the sweep is measured.
                arc.push_back({p[1].X + result.Radius * std::cos(a), p[1].Y - result.Radius * std::sin(a)});
                bounds.Add(arc.back().X, arc.back().Y);
            }
        }
    }

    // A single point is never stroked. The smoothing mode in force before is put back after the
    // arms and arc are drawn.
    if (drawing && p.size() >= 2) {
        const TOVCanvasSmoothingMode mode = aCanvas.GetSmoothingMode();
        aCanvas.SetSmoothingMode(aParams.AntiAlias ? TOVCanvasSmoothingMode::ovsmBestRenderingQuality
                                                   : TOVCanvasSmoothingMode::ovsmBestPerformance);
        aCanvas.SetTextRendering(aParams.AntiAlias
                                     ? TOVTextRenderingHintMode::ovtrTextRenderingHintAntiAlias
                                     : TOVTextRenderingHintMode::ovtrTextRenderingHintSingleBitPerPixel);
        TOVPen& pen = aCanvas.GetPen();
        // clNone gives a clear pen, so nothing visible is stroked while the geometry and extent
        // are still computed.
        pen.SetStyle(aParams.LineColor == clNone ? TPenStyle::psClear : TPenStyle::psSolid);
        pen.SetColor(aParams.LineColor);
        pen.SetWidth(static_cast<float>(w));
        pen.SetMode(TPenMode::pmCopy);
        pen.SetTransparency(255);
        aCanvas.GetBrush().SetStyle(TBrushStyle::bsClear);
        const auto vector = [](const std::vector<TDPoint>& aPoints) {
            std::vector<TOVGPPointF> points;
            for (const TDPoint& point : aPoints)
                points.push_back({static_cast<float>(point.X), static_cast<float>(point.Y)});
            return points;
        };
        // All points, including any beyond the third, are stroked as one open polyline; the arc is
        // a second polyline.
        aCanvas.PolylineD(vector(p), false);
        if (!arc.empty())
            aCanvas.PolylineD(vector(arc), false);
        aCanvas.SetSmoothingMode(mode);
    }

    if (p.size() >= 2 && !aParams.LabelText.empty()) {
        // Outside drawing a fixed value is formatted instead of the angle, so the text measured
        // for geometry does not depend on the points.
        const double value = drawing ? reported : 888.888888;
        result.Text = FormatAngle(aParams.LabelText, value, aParams.DecimalPlaces);
        TFont& font = aCanvas.GetFont();
        if (aParams.Font)
            font.Assign(*aParams.Font);
        // The font is scaled by the smaller scale, so a label at scales 2 and 0.5 gets half its
        // height.
        if (aParams.ScaleFont) {
            const double scale = std::min(sx, sy);
            font.SetHeight(ClampToInt32(Round(font.GetHeight() * scale)));
        }
        TSize extent = aCanvas.MeasureText(result.Text, 0);
        // A label larger than both the arc and the arms' box shrinks into the box.
        const double boxW = bounds.MaxX - bounds.MinX, boxH = bounds.MaxY - bounds.MinY;
        // For example, a 200 by 60 label with radius 10 over a 100 by 50 box shrinks by min(0.5,
        // 0.83). Its height is halved and it is measured again.
        if (extent.cx > result.Radius && extent.cx > boxW && extent.cy > result.Radius && extent.cy > boxH &&
            extent.cx > 0 && extent.cy > 0 && boxW > 0 && boxH > 0) {
            font.SetHeight(
                ClampToInt32(Round(std::min(boxW / extent.cx, boxH / extent.cy) * font.GetHeight())));
            extent = aCanvas.MeasureText(result.Text, 0);
        }
        const TDPoint vertex = p.size() >= 2 ? p[1] : p[0];
        // The label's left edge sits on the vertex, lowered by a third of the label's height.
        const int32_t x = ToInt(Round(vertex.X)), y = ToInt(Round(vertex.Y + extent.cy / 3.0));
        if (drawing) {
            aCanvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
            aCanvas.GetBrush().SetColor(font.GetColor());
            aCanvas.DrawText(result.Text, x, y, 0, TOVAlignment::ovjLeft);
            aCanvas.GetBrush().SetStyle(TBrushStyle::bsClear);
        }
        // For geometry only, the position reported is the rounded vertex, not the lowered one.
        result.TextPos = drawing ? TPoint{x, y} : TPoint{ToInt(Round(vertex.X)), ToInt(Round(vertex.Y))};
        result.FontHeight = font.GetHeight();
        bounds.Add(x, y);
        bounds.Add(double(x) + extent.cx, double(y) + extent.cy);
    }

    // A pen of width 3 adds 3 pixels on each side: half the width rounded up, plus one.
    const double grow = std::ceil(w / 2) + 1;
    // When no finite point or label was added, Extent keeps its default.
    if (bounds.MinX <= bounds.MaxX)
        result.Extent = Rect(ToInt(std::floor(bounds.MinX - grow)), ToInt(std::floor(bounds.MinY - grow)),
                             ToInt(std::ceil(bounds.MaxX + grow)), ToInt(std::ceil(bounds.MaxY + grow)));
    return result;
}

TRect TOVCanvas::AdvancedDrawAngle(const std::vector<TPoint>& aAnglePoints, TColor aLineColor,
                                   int32_t aLineWidth, const std::string& aLabelText, const TFont* aLabelFont,
                                   int32_t aLabelDecimalPlaces, TOVAngleMode aAngleMode, bool aAntiAlias,
                                   bool aCalculateOnly) {
    // Calculate-only runs the geometry purpose, which formats and measures the label but draws
    // nothing. Scales stay 1, so the drawn points are filled and then discarded.
    TOVAngleDrawParams params;
    for (const TPoint& point : aAnglePoints)
        params.Points.push_back({double(point.X), double(point.Y)});
    params.LineColor = aLineColor;
    params.LineWidth = aLineWidth;
    params.LabelText = aLabelText;
    params.Font = aLabelFont;
    params.DecimalPlaces = aLabelDecimalPlaces;
    params.Mode = aAngleMode;
    params.AntiAlias = aAntiAlias;
    params.Purpose = aCalculateOnly ? TOVDrawPurpose::ovdpGeometry : TOVDrawPurpose::ovdpCopy;
    TOVDPointsList drawn;
    return OVDrawAngle(*this, params, drawn).Extent;
}

} // namespace ov
