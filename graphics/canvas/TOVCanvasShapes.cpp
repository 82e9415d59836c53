// The shape and point engines of the canvas: shapes from the catalogue and free outlines, drawn with
// border, fill, gradient and opacity, turned, locked to a proportion and optionally curved.

#include "graphics/EOVException.h"
#include "graphics/OVGeometry.h"
#include "graphics/TOVCanvas.h"
#include "graphics/shapes/OVShapes.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ov {

using enum TOVShape;
using enum TOVDrawPurpose;

// Dash, dot and their mixes map one to one. Narrow dash becomes psAlternate and wide dash becomes
// psUserStyle. Solid and any style not listed become psSolid.
TPenStyle OVPenStyleOf(TOVGPPenStyle aStyle) {
    switch (aStyle) {
    case TOVGPPenStyle::ovgpDash:
        return TPenStyle::psDash;
    case TOVGPPenStyle::ovgpDot:
        return TPenStyle::psDot;
    case TOVGPPenStyle::ovgpDashDot:
        return TPenStyle::psDashDot;
    case TOVGPPenStyle::ovgpDashDotDot:
        return TPenStyle::psDashDotDot;
    case TOVGPPenStyle::ovgpNarrowDash:
        return TPenStyle::psAlternate;
    case TOVGPPenStyle::ovgpWideDash:
        return TPenStyle::psUserStyle;
    default:
        return TPenStyle::psSolid;
    }
}

namespace {

// Puts the canvas's smoothing mode back at the end of a drawing pass, also when drawing raises.
class TSmoothingRestore {
public:
    // Records the smoothing mode in force at construction. The destructor writes it back, and
    // copying is deleted so that only one restore ever happens.
    explicit TSmoothingRestore(TOVCanvas& aCanvas) : fCanvas(aCanvas), fMode(aCanvas.GetSmoothingMode()) {}
    ~TSmoothingRestore() { fCanvas.SetSmoothingMode(fMode); }
    TSmoothingRestore(const TSmoothingRestore&) = delete;
    TSmoothingRestore& operator=(const TSmoothingRestore&) = delete;

private:
    TOVCanvas& fCanvas;
    TOVCanvasSmoothingMode fMode;
};

// Scales an opacity of 0..1 onto 0..255 and clamps it. For example, 0.4 gives 102, 1.5 gives 255
// and -0.2 gives 0.
int32_t OpacityToTransparency(double aOpacity) {
    return static_cast<int32_t>(std::clamp<int64_t>(Round(aOpacity * 255), 0, 255));
}

// A gradient needs a gradient kind and two colours that differ, and neither colour may be clNone.
// Otherwise the fill is treated as solid.
bool HasGradient(TOVGDIPlusGradient aGradient, TColor aColor, TColor aColor2) {
    return aGradient != TOVGDIPlusGradient::gpgNone && aColor2 != aColor && aColor != clNone &&
           aColor2 != clNone;
}

// Angles anywhere in the Integer range, into 0..359.
int NormalisedAngle(int64_t aAngle) {
    // Adding 360 after the first modulo lifts negative remainders. For example, -90 gives -90,
    // then 270, then 270; and 725 gives 5.
    return static_cast<int>(((aAngle % 360) + 360) % 360);
}

// Maps the bounding box of the first aCount ordinary points onto (aLeft, aTop)–(aRight, aBottom), and
// every point with them: each direction on its own, or with one common scale, centred. A box of zero
// width or height keeps scale 1 that way.
void FitPoints(std::vector<TDPoint>& aPoints, size_t aCount, double aLeft, double aTop, double aRight,
               double aBottom, bool aCommonScale) {
    // Only the first aCount points set the box. Points after them, such as appended control
    // points, are still moved by the loop below.
    const TOVPointsRange range = OVPointsRange(aPoints.data(), static_cast<int32_t>(aCount));
    if (range.Empty)
        return;
    const double w = range.MaxX - range.MinX, h = range.MaxY - range.MinY;
    double sx = w > 0 ? (aRight - aLeft) / w : 1, sy = h > 0 ? (aBottom - aTop) / h : 1;
    double left = aLeft, top = aTop;
    if (aCommonScale) {
        // The common scale is the smaller of the two, and a zero side takes the other side's
        // scale. For example, a 100x50 box fitted into 200x200 gives sx 2 and sy 4, so the scale
        // is 2: the width fills and the top moves down by (200-50*2)/2 = 50.
        const double scale = std::min(w > 0 ? sx : sy, h > 0 ? sy : sx);
        sx = sy = scale;
        left += ((aRight - aLeft) - w * scale) / 2;
        top += ((aBottom - aTop) - h * scale) / 2;
    }
    // Special points are kept unchanged as run markers; every other point is mapped.
    for (TDPoint& p : aPoints)
        if (!IsSpecialPoint(p))
            p = {left + (p.X - range.MinX) * sx, top + (p.Y - range.MinY) * sy};
}

} // namespace

void TOVCanvas::DrawShapeFrame(const TOVShapeDrawParams& aParams, TOVDPointsList& aShapePoints,
                               TOVDPointsList& aDrawnPoints) {
    // Measuring and geometry passes draw nothing here. A shape is also skipped when it has no fill
    // and no border colour with a width of at least 1.
    if (aParams.Purpose == ovdpMeasure || aParams.Purpose == ovdpGeometry)
        return;
    if (aParams.FillColor == clNone && !(aParams.BorderColor != clNone && aParams.BorderWidth >= 1))
        return;
    const TOVShape shape = aParams.Shape;
    // Shape values at or past kOVShapeCount raise EOVException and are never drawn.
    if (static_cast<int>(shape) >= kOVShapeCount)
        throw EOVException("Unexpected Shape:" + std::to_string(static_cast<int>(shape)));
    // An ellipse, rectangle or rounded rectangle looks the same after a half turn. So, at
    // multiples of 180 degrees and with no aspect lock and no curving, it is drawn directly
    // instead of through points.
    if ((shape == ovsEllipse || shape == ovsRectangle || shape == ovsRoundRect) &&
        aParams.ShapeAngle % 180 == 0 && aParams.AspectRatio == 0 && aParams.AutoCurving == 0) {
        int32_t border = aParams.BorderWidth;
        const double scale = std::min(aParams.ScaleX, aParams.ScaleY);
        // The border is scaled by the smaller of the two scales but never drops below 1. For
        // example, scale 0.3 with border 2 gives Round(0.6) = 1, and scale 0.1 gives 0, which is
        // lifted to 1.
        if (aParams.ScaleBorder && aParams.BorderColor != clNone && border > 0)
            border = static_cast<int32_t>(std::max<int64_t>(1, Round(scale * border)));
        // The rounded corner of 20 units scales with the shape; at scale 0.5 it is 10.
        const auto corner = static_cast<int32_t>(Round(scale * 20));
        DrawSimpleShape(aParams.X, aParams.Y, aParams.W, aParams.H, aParams.BorderColor, border,
                        aParams.BorderOpacity, aParams.FillColor, aParams.FillColor2, aParams.FillGradient,
                        aParams.FillOpacity, shape, corner, aParams.AntiAlias);
        return;
    }
    // Shape points are generated only when the list is empty, in a 1000x1000 box with the frame's
    // width-to-height ratio. Points already in the list are reused as they are, whatever shape
    // they came from.
    if (aShapePoints.GetPointCount() == 0) {
        std::vector<TDPoint> points;
        int32_t count = 0;
        GetShapePoints(points, count, shape, 0, 0, 1000, 1000, 0, false, aParams.ShapeModifier,
                       aParams.H != 0 ? static_cast<double>(aParams.W) / aParams.H : 1.0);
        aShapePoints.SetPoints(std::move(points));
    }
    // Catalogue shapes are always outlined with a solid pen, whatever pen style the caller passed.
    TOVShapeDrawParams points = aParams;
    points.PenStyle = TOVGPPenStyle::ovgpSolid;
    // The pictures drawn partly as lines close their parts only at close points.
    points.Closed = !(shape >= ovsBalloon && shape <= ovsZoomOut);
    DrawPointsShape(points, aShapePoints, aDrawnPoints);
}

void TOVCanvas::DrawSimpleShape(int32_t aX, int32_t aY, int32_t aW, int32_t aH, TColor aBorderColor,
                                int32_t aBorderWidth, double aBorderOpacity, TColor aFillColor,
                                TColor aFillColor2, TOVGDIPlusGradient aFillGradient, double aFillOpacity,
                                TOVShape aShape, int32_t aCornerSize, bool aAntiAlias) {
    const bool gradient = HasGradient(aFillGradient, aFillColor, aFillColor2);
    TSmoothingRestore restore(*this);
    // High-quality smoothing is used only for anti-aliased shapes other than rectangles and
    // without a gradient. TSmoothingRestore puts the previous mode back on return.
    SetSmoothingMode(aAntiAlias && aShape != ovsRectangle && !gradient
                         ? TOVCanvasSmoothingMode::ovsmBestRenderingQuality
                         : TOVCanvasSmoothingMode::ovsmBestPerformance);
    // A frame one pixel wide or tall is drawn as a rectangle, whatever shape was asked for.
    if (aW == 1 || aH == 1)
        aShape = ovsRectangle;
    if (aBorderColor == clNone)
        aBorderWidth = 0;
    TOVPen& pen = GetPen();
    // With no border colour or a zero width, the pen is cleared and the width is 0, so the inset
    // below does not shrink the shape.
    pen.SetStyle(aBorderColor == clNone || aBorderWidth <= 0 ? TPenStyle::psClear : TPenStyle::psSolid);
    pen.SetColor(aBorderColor);
    pen.SetWidth(static_cast<float>(aBorderWidth));
    pen.SetTransparency(OpacityToTransparency(aBorderOpacity));
    TOVBrush& brush = GetBrush();
    brush.SetStyle(aFillColor == clNone ? TBrushStyle::bsClear : TBrushStyle::bsSolid);
    brush.SetColor(aFillColor);
    brush.SetTransparency(OpacityToTransparency(aFillOpacity));
    // The shape is inset so that the border stays inside the frame. For example, a border of 3 at
    // x 10 and width 50 gives x 11 and width 47.
    aX += aBorderWidth / 2;
    aY += aBorderWidth / 2;
    aW -= aBorderWidth;
    aH -= aBorderWidth;
    // The gradient spans the inset rectangle. Without a gradient the brush's gradient is set to
    // gpgNone, with the same rectangle.
    if (gradient) {
        brush.SetGradient(aFillGradient, Rect(aX, aY, aX + aW, aY + aH));
        brush.SetBackTransparency(OpacityToTransparency(aFillOpacity));
        brush.SetBackColor(aFillColor2);
    } else {
        brush.SetGradient(TOVGDIPlusGradient::gpgNone, Rect(aX, aY, aX + aW, aY + aH));
    }
    // When the border uses up the whole size, nothing is drawn, but the pen and brush keep the
    // settings made above.
    if (aW <= 0 || aH <= 0)
        return;
    // Ellipses are at least 2x2. Rectangles and rounded rectangles get one extra pixel on the
    // right and bottom edges.
    if (aShape == ovsEllipse)
        Ellipse(aX, aY, aX + std::max(aW, 2), aY + std::max(aH, 2));
    else if (aShape == ovsRoundRect)
        RoundRect(aX, aY, aX + aW + 1, aY + aH + 1, aCornerSize, aCornerSize);
    else
        Rectangle(aX, aY, aX + aW + 1, aY + aH + 1);
}

void TOVCanvas::DrawPointsShape(const TOVShapeDrawParams& aParams, const TOVDPointsList& aShapePoints,
                                TOVDPointsList& aDrawnPoints) {
    // Drawn points are stored for every purpose except a copy at a horizontal scale other than 1.
    const bool storeDrawn = aParams.Purpose != ovdpCopy || aParams.ScaleX == 1.0;
    int32_t x = aParams.X, y = aParams.Y;
    // Width and height are one less than the frame, computed in 64 bits so that INT32_MIN does not
    // wrap.
    int32_t w = ClampToInt32(int64_t{aParams.W} - 1), h = ClampToInt32(int64_t{aParams.H} - 1);
    // The angle is taken the other way round: a ShapeAngle of 90 gives 270, and -90 gives 90.
    const int angle = NormalisedAngle(360 - int64_t{aParams.ShapeAngle});
    int32_t border = aParams.BorderColor == clNone ? 0 : std::max(0, aParams.BorderWidth);
    if (border > 0 && aParams.ScaleBorder)
        border = static_cast<int32_t>(
            std::max<int64_t>(1, Round(std::min(aParams.ScaleX, aParams.ScaleY) * border)));
    const bool gradient = HasGradient(aParams.FillGradient, aParams.FillColor, aParams.FillColor2);
    const double ratio = std::isfinite(aParams.AspectRatio) ? aParams.AspectRatio : 0;
    // Quarter turns without an aspect lock are done by mirroring and swapping in the unit square.
    // For example, angle 90 (ShapeAngle 270) sets flipY and swapXY, and angle 180 sets both flips.
    const bool flipX = ratio == 0 && (angle == 180 || angle == 270);
    const bool flipY = ratio == 0 && (angle == 90 || angle == 180);
    const bool swapXY = ratio == 0 && (angle == 90 || angle == 270);
    if (ratio != 0)
        OVFitToAspectRatio(ratio, x, y, w, h);
    // The border is removed from the drawable size, which never falls below 0. The offset is half
    // the border, rounded up: a border of 3 gives an offset of 2.
    const double dw = double(std::max<int64_t>(0, int64_t{w} - border));
    const double dh = double(std::max<int64_t>(0, int64_t{h} - border));
    const int32_t half = static_cast<int32_t>((int64_t{border} + 1) / 2);

    // Points that are neither special nor finite cannot be placed: they are left out. The control points
    // of a complex path follow the points, and travel with them.
    const bool formatted = aShapePoints.GetPtFormattingActive();
    std::vector<TDPoint> points;
    std::vector<TOVPointFormat> formats;
    // Room for three points per point when formatted, because each format adds two control points.
    points.reserve(static_cast<size_t>(aShapePoints.GetPointCount()) * (formatted ? 3 : 1));
    for (int32_t i = 0; i < aShapePoints.GetPointCount(); ++i) {
        const TDPoint& p = aShapePoints[i];
        if (IsSpecialPoint(p) || (std::isfinite(p.X) && std::isfinite(p.Y))) {
            points.push_back(p);
            if (formatted)
                formats.push_back(aShapePoints.GetFormat(i));
        }
    }
    // `count` marks where the ordinary points end. After them come two control points per format
    // in order, so format i's controls sit at count+2i and count+2i+1.
    const size_t count = points.size();
    for (const TOVPointFormat& f : formats) {
        points.push_back({f.CurveX1, f.CurveY1});
        points.push_back({f.CurveX2, f.CurveY2});
    }
    const TOVPointsRange range = OVPointsRange(points.data(), static_cast<int32_t>(count));
    // Only the ordinary points set the range. Each side is at least 1, so a flat outline (for
    // example, all X equal) maps without dividing by zero.
    const double rangeX = std::max(1.0, range.MaxX - range.MinX),
                 rangeY = std::max(1.0, range.MaxY - range.MinY);
    for (TDPoint& p : points) {
        if (IsSpecialPoint(p))
            continue;
        // Each point is normalised to 0..1 in the source range, mirrored if needed, and spread
        // over the inset rectangle, with u and v exchanged when the axes swap.
        double u = (p.X - range.MinX) / rangeX, v = (p.Y - range.MinY) / rangeY;
        if (flipX)
            u = 1 - u;
        if (flipY)
            v = 1 - v;
        p = swapXY ? TDPoint{double(x) + half + dw * v, double(y) + half + dh * u}
                   : TDPoint{double(x) + half + dw * u, double(y) + half + dh * v};
    }
    // The drawing rectangle of a turned or locked outline.
    const double fitLeft = static_cast<double>(Round(x + border / 2.0)),
                 fitTop = static_cast<double>(Round(y + border / 2.0));
    const double fitRight = x + dw, fitBottom = y + dh;
    // Other angles, and any aspect lock, rotate every point about the frame's centre and then fit
    // the outline back into the drawing rectangle. The aspect lock uses one common scale.
    if (angle % 90 != 0 || ratio != 0) {
        const double cx = static_cast<double>(Round(x + border / 2.0 + w / 2.0));
        const double cy = static_cast<double>(Round(y + border / 2.0 + h / 2.0));
        // The raw ShapeAngle is used here, not the reversed `angle`. cos and sin accept negative
        // remainders as they are.
        const double a = DegToRad(aParams.ShapeAngle % 360), c = std::cos(a), s = std::sin(a);
        for (TDPoint& p : points) {
            if (IsSpecialPoint(p))
                continue;
            const double dx = p.X - cx, dy = p.Y - cy;
            p = {cx + dx * c + dy * s, cy - dx * s + dy * c};
        }
        FitPoints(points, count, fitLeft, fitTop, fitRight, fitBottom, ratio != 0);
    }

    if (aParams.Purpose != ovdpMeasure && aParams.Purpose != ovdpGeometry && !points.empty()) {
        TSmoothingRestore restore(*this);
        SetSmoothingMode(aParams.AntiAlias ? TOVCanvasSmoothingMode::ovsmBestRenderingQuality
                                           : TOVCanvasSmoothingMode::ovsmBestPerformance);
        TOVPen& pen = GetPen();
        // The pen width is at least 1 even when the pen is cleared, so the width never reaches
        // zero.
        pen.SetStyle(border < 1 ? TPenStyle::psClear : OVPenStyleOf(aParams.PenStyle));
        pen.SetWidth(static_cast<float>(std::max(border, 1)));
        pen.SetColor(aParams.BorderColor);
        pen.SetMode(TPenMode::pmCopy);
        pen.SetLineJoin(TOVCanvasPenLineJoin::ovljRound);
        pen.SetTransparency(OpacityToTransparency(aParams.BorderOpacity));
        TOVBrush& brush = GetBrush();
        brush.SetStyle(aParams.FillColor == clNone ? TBrushStyle::bsClear : TBrushStyle::bsSolid);
        brush.SetColor(aParams.FillColor);
        brush.SetTransparency(OpacityToTransparency(aParams.FillOpacity));
        // The gradient spans the whole frame, not the area inset by the border as in
        // DrawSimpleShape.
        const TRect gradientRect = Rect(x, y, ClampToInt32(int64_t{x} + w), ClampToInt32(int64_t{y} + h));
        if (gradient) {
            brush.SetGradient(aParams.FillGradient, gradientRect);
            brush.SetBackTransparency(OpacityToTransparency(aParams.FillOpacity));
            brush.SetBackColor(aParams.FillColor2);
        } else {
            brush.SetGradient(TOVGDIPlusGradient::gpgNone, gradientRect);
        }

        if (formatted) {
            // The path with its curves, the control points mapped like the points and the arc radii
            // scaled like the outline.
            const double radiusX = (swapXY ? dh : dw) / rangeX, radiusY = (swapXY ? dw : dh) / rangeY;
            for (size_t i = 0; i < formats.size(); ++i) {
                TOVPointFormat& f = formats[i];
                if (f.Action == TOVPathAction::ovpaArcTo) {
                    const double rx = f.CurveX1 * radiusX, ry = f.CurveY1 * radiusY;
                    f.CurveX1 = swapXY ? ry : rx;
                    f.CurveY1 = swapXY ? rx : ry;
                    continue;
                }
                // Bézier controls are copied back from the mapped points, so they have had the
                // same flips, rotation and fit as the outline.
                const TDPoint c1 = points[count + 2 * i], c2 = points[count + 2 * i + 1];
                f.CurveX1 = c1.X;
                f.CurveY1 = c1.Y;
                f.CurveX2 = c2.X;
                f.CurveY2 = c2.Y;
            }
            // The path is drawn with bevel joins and winding fill. The brush's previous fill mode
            // is put back afterwards; the pen's join is not.
            pen.SetLineJoin(TOVCanvasPenLineJoin::ovljBevel);
            const TOVFillMode fillMode = brush.GetFillMode();
            brush.SetFillMode(TOVFillMode::ovfmFillModeWinding);
            DrawLinesPath(
                std::vector<TDPoint>(points.begin(), points.begin() + static_cast<ptrdiff_t>(count)),
                formats);
            brush.SetFillMode(fillMode);
        }
        // `single` is true when no special point splits the outline, that is, when it is one run.
        const bool single =
            std::none_of(points.begin(), points.begin() + static_cast<ptrdiff_t>(count), IsSpecialPoint);
        std::vector<TDPoint> run;
        // Each run is optionally smoothed by OVCurveRun and then drawn. It is cleared after, so
        // the next run starts empty.
        const auto flush = [&](bool aClosed) {
            if (aParams.AutoCurving > 0) {
                run = OVCurveRun(run, aParams.AutoCurving, aClosed);
                // A lone curve may bulge past its vertices: it is fitted back into the rectangle.
                if (single)
                    FitPoints(run, run.size(), fitLeft, fitTop, fitRight, fitBottom, true);
            }
            DrawRun(run, aClosed);
            run.clear();
        };
        // Formatted outlines have already been drawn as a path, so the loop and the final flush
        // are both skipped.
        for (size_t i = 0; i < count && !formatted; ++i) {
            const TDPoint& p = points[i];
            if (IsSpecialPoint(p)) {
                // A special point ends the current run. The run is closed when the point is the
                // close marker or the whole shape is closed.
                flush(p.X == kOVClosePointValue || aParams.Closed);
                continue;
            }
            run.push_back(p);
        }
        if (!formatted)
            flush(aParams.Closed);
    }

    // Stored points are divided by the scale so they are in unscaled units. For example, X 200 at
    // ScaleX 2 is stored as 100; special points are kept as they are.
    if (storeDrawn && count > 0) {
        aDrawnPoints.SetPointCount(static_cast<int32_t>(count));
        for (size_t i = 0; i < count; ++i) {
            const TDPoint& p = points[i];
            aDrawnPoints[static_cast<int32_t>(i)] =
                IsSpecialPoint(p) ? p : TDPoint{p.X / aParams.ScaleX, p.Y / aParams.ScaleY};
        }
    }
}

void TOVCanvas::DrawRun(const std::vector<TDPoint>& aRun, bool aClosed) {
    // Runs of fewer than two points draw nothing, so an empty run flushed between two markers is
    // harmless.
    if (aRun.size() < 2)
        return;
    // GDI+ takes float points directly. The plain canvas takes rounded points clamped to ±1e9.
    if (GetUseGDIPlus()) {
        std::vector<TOVGPPointF> points;
        points.reserve(aRun.size());
        for (const TDPoint& p : aRun)
            points.push_back({static_cast<float>(p.X), static_cast<float>(p.Y)});
        if (aClosed)
            PolygonD(points);
        else
            PolylineD(points, false);
        return;
    }
    std::vector<TPoint> points;
    points.reserve(aRun.size());
    for (const TDPoint& p : aRun) {
        const auto clampToInt = [](double v) {
            return static_cast<int32_t>(std::clamp<double>(static_cast<double>(Round(v)), -1e9, 1e9));
        };
        points.push_back(TPoint{clampToInt(p.X), clampToInt(p.Y)});
    }
    if (aClosed)
        Polygon(points);
    else
        Polyline(points);
}

TSize TOVCanvas::AdvancedDrawShape(int32_t aX, int32_t aY, int32_t aW, int32_t aH, TOVShape aShape,
                                   int32_t aShapeModifier, int32_t aShapeAngle, TColor aBorderColor,
                                   int32_t aBorderWidth, double aBorderOpacity, TColor aFillColor,
                                   TColor aFillColor2, TOVGDIPlusGradient aFillGradient, double aFillOpacity,
                                   bool aUsePreferedAR, bool aAntiAlias, bool aCalculateOnly) {
    TOVDPointsList shapePoints, drawnPoints;
    // The optional fit may move and resize the frame; the returned size is aW and aH as they stand
    // afterwards.
    if (aUsePreferedAR)
        OVFitToShapeAspectRatio(aShape, aShapeAngle, true, aX, aY, aW, aH);
    const TOVShapeDrawParams params{.X = aX,
                                    .Y = aY,
                                    .W = aW,
                                    .H = aH,
                                    .Shape = aShape,
                                    .ShapeModifier = aShapeModifier,
                                    .ShapeAngle = aShapeAngle,
                                    .BorderColor = aBorderColor,
                                    .BorderWidth = aBorderWidth,
                                    .BorderOpacity = aBorderOpacity,
                                    .FillColor = aFillColor,
                                    .FillColor2 = aFillColor2,
                                    .FillGradient = aFillGradient,
                                    .FillOpacity = aFillOpacity,
                                    .AntiAlias = aAntiAlias,
                                    .Purpose = aCalculateOnly ? ovdpGeometry : ovdpCopy};
    DrawShapeFrame(params, shapePoints, drawnPoints);
    return TSize{aW, aH};
}

TSize TOVCanvas::AdvancedDrawShape(int32_t aX, int32_t aY, int32_t aW, int32_t aH, TOVShape aShape,
                                   bool aUsePreferedAR, TColor aBorderColor, int32_t aBorderWidth,
                                   TColor aFillColor, TColor aFillColor2, TOVGDIPlusGradient aFillGradient,
                                   bool aAntiAlias, bool aCalculateOnly) {
    // The short form passes no modifier, an angle of 0 and full opacity for both border and fill.
    return AdvancedDrawShape(aX, aY, aW, aH, aShape, 0, 0, aBorderColor, aBorderWidth, 1.0, aFillColor,
                             aFillColor2, aFillGradient, 1.0, aUsePreferedAR, aAntiAlias, aCalculateOnly);
}

TRect TOVCanvas::AdvancedDrawPolyline(const std::vector<TPoint>& aPoints, bool aPolylineClosed,
                                      TColor aLineColor, int32_t aLineWidth, TOVGPPenStyle aLineStyle,
                                      double aLineOpacity, TColor aFillColor, TColor aFillColor2,
                                      TOVGDIPlusGradient aFillGradient, double aFillOpacity, int32_t aAngle,
                                      double aAspectRatio, bool aAntiAlias, bool aCalculateOnly) {
    TOVDPointsList points, drawn;
    points.Allocate(static_cast<int32_t>(aPoints.size()));
    for (const TPoint& p : aPoints)
        points.AddPoint(p.X, p.Y);
    const TOVPointsRange range = points.GetPointsRange();
    // An empty point list returns an empty rectangle and draws nothing.
    if (range.Empty)
        return TRect{};
    const auto left = static_cast<int32_t>(range.MinX), top = static_cast<int32_t>(range.MinY);
    const auto right = static_cast<int32_t>(range.MaxX), bottom = static_cast<int32_t>(range.MaxY);
    // The points' box is the frame: with no border they are drawn where they are.
    const TOVShapeDrawParams params{.X = left,
                                    .Y = top,
                                    .W = ClampToInt32(int64_t{right} - left + 1),
                                    .H = ClampToInt32(int64_t{bottom} - top + 1),
                                    .ShapeAngle = aAngle,
                                    .AspectRatio = aAspectRatio,
                                    .BorderColor = aLineColor,
                                    .BorderWidth = aLineWidth,
                                    .BorderOpacity = aLineOpacity,
                                    .FillColor = aFillColor,
                                    .FillColor2 = aFillColor2,
                                    .FillGradient = aFillGradient,
                                    .FillOpacity = aFillOpacity,
                                    .AntiAlias = aAntiAlias,
                                    .Purpose = aCalculateOnly ? ovdpGeometry : ovdpCopy,
                                    .PenStyle = aLineStyle,
                                    .Closed = aPolylineClosed};
    DrawPointsShape(params, points, drawn);
    // The returned rectangle is the points' own box, not the area changed by turning or the aspect
    // lock.
    return Rect(left, top, right, bottom);
}

void TOVCanvas::DrawShape(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, TOVShape aShape) {
    std::vector<TDPoint> points;
    int32_t count = 0;
    // Points are generated in the frame aX1..aX2 with no angle or modifier. Each stretch between
    // special points is drawn as its own closed polygon.
    GetShapePoints(points, count, aShape, aX1, aY1, ClampToInt32(int64_t{aX2} - aX1),
                   ClampToInt32(int64_t{aY2} - aY1), 0, false, 0, 1.0);
    std::vector<TDPoint> run;
    for (const TDPoint& p : points) {
        if (IsSpecialPoint(p)) {
            DrawRun(run, true);
            run.clear();
            continue;
        }
        run.push_back(p);
    }
    DrawRun(run, true);
}

} // namespace ov
