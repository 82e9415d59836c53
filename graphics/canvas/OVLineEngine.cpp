/*
 * Draws a straight or curved line with optional end shapes and a label, and works out the canvas
 * area it all covers. OVDrawLine gets the end shapes' points from OVEndShapePoints, using the
 * tangents at each end, and collects every point in a TBounds. It strokes the line and the shapes
 * only when the purpose is painting or copying, then measures and places the label through
 * DrawFramedText. A label along the line is measured a second time, after a fit width and rotation
 * are set. The AdvancedDrawLine overloads only fill a TOVLineDrawParams: each shorter one calls
 * the fullest with fixed label styling, and all return the extent.
 */
#include "graphics/canvas/OVLineEngine.h"

#include "graphics/canvas/OVFramedText.h"
#include "graphics/shapes/OVPathFigures.h"
#include "graphics/shapes/OVShapes.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ov {

using enum TOVLineEndShape;
using enum TOVLineLabelPos;

namespace {

// The extent of everything drawn, in canvas pixels.
struct TBounds {
    // Starts inverted, with Min at infinity and Max at minus infinity, so the first Add sets all
    // four; MinX <= MaxX later tells whether any finite point was added.
    double MinX = INFINITY, MinY = INFINITY, MaxX = -INFINITY, MaxY = -INFINITY;
    void Add(TDPoint aPoint) {
        // Points with a NaN or infinite coordinate are skipped so one such point can't make the
        // extent infinite.
        if (!std::isfinite(aPoint.X) || !std::isfinite(aPoint.Y))
            return;
        MinX = std::min(MinX, aPoint.X);
        MinY = std::min(MinY, aPoint.Y);
        MaxX = std::max(MaxX, aPoint.X);
        MaxY = std::max(MaxY, aPoint.Y);
    }
    // The two corners are enough because the bounds are an axis-aligned box.
    void Add(const TRect& aRect) {
        Add(TDPoint{double(aRect.Left), double(aRect.Top)});
        Add(TDPoint{double(aRect.Right), double(aRect.Bottom)});
    }
};

// Clamps to plus or minus 1e9 before the cast so huge doubles stay within int32_t range;
// converting an out-of-range double to an integer is undefined.
int32_t ToInt(double aValue) {
    return static_cast<int32_t>(std::clamp<double>(aValue, -1e9, 1e9));
}

// Draws one end shape from points made by OVEndShapePoints, stroking with the canvas pen as the
// caller set it. Closed shapes are filled with aFill and the dot with the line colour. The brush
// is left clear afterwards, whatever it was before.
void DrawEndShape(TOVCanvas& aCanvas, const TOVEndShapeDrawInfo& aInfo, TColor aLineColor, TColor aFill) {
    const TOVPen& pen = aCanvas.GetPen();
    TOVBrush& brush = aCanvas.GetBrush();
    const auto& p = aInfo.Points;
    // Converts the first aCount of the shape's points to float points for the polygon and polyline
    // calls.
    const auto vector = [&](int32_t aCount) {
        std::vector<TOVGPPointF> points;
        for (int32_t i = 0; i < aCount; ++i)
            points.push_back({static_cast<float>(p[static_cast<size_t>(i)].X),
                              static_cast<float>(p[static_cast<size_t>(i)].Y)});
        return points;
    };
    // For circle and dot, Points[0] and Points[1] are opposite corners of the bounding square; the
    // +1 on right and bottom counts the last pixel as inside.
    const auto box = [&] {
        return Rect(ToInt(Round(p[0].X)), ToInt(Round(p[0].Y)), ToInt(Round(p[1].X)) + 1,
                    ToInt(Round(p[1].Y)) + 1);
    };
    brush.SetStyle(TBrushStyle::bsSolid);
    brush.SetColor(aFill);
    switch (aInfo.Shape) {
    case ovesArrow:
    case ovesReverseArrow:
        aCanvas.PolygonD(vector(3));
        break;
    case ovesDiamond:
        aCanvas.PolygonD(vector(4));
        break;
    case ovesCircle:
        aCanvas.Ellipse(box());
        break;
    case ovesArrow2:
        aCanvas.PolylineD(vector(3), false);
        break;
    case ovesBar:
        aCanvas.DrawLine(p[0].X, p[0].Y, p[1].X, p[1].Y);
        break;
    // A dot is a solid disc in the line colour with no outline. The pen is cleared while the dot
    // is drawn and its style restored afterwards, so the next shape still gets its stroke.
    case ovesDot: {
        brush.SetColor(aLineColor);
        const TPenStyle style = pen.GetStyle();
        aCanvas.GetPen().SetStyle(TPenStyle::psClear);
        aCanvas.Ellipse(box());
        aCanvas.GetPen().SetStyle(style);
        break;
    }
    default:
        break;
    }
    brush.SetStyle(TBrushStyle::bsClear);
}

} // namespace

// Y is negated because screen Y grows downward, so a way up the screen gives 90 and one down gives
// 270. For example, (0,0) to (0,10) gives atan2(-10, 0) = -90, which is moved to 270.
double OVDirection(TDPoint aFrom, TDPoint aTo) {
    double a = RadToDeg(std::atan2(-(aTo.Y - aFrom.Y), aTo.X - aFrom.X));
    if (!std::isfinite(a))
        return 0;
    // A tiny negative angle plus 360 can round to exactly 360; the return folds that back to 0 to
    // keep the range [0, 360).
    if (a < 0)
        a += 360;
    return a >= 360 ? a - 360 : a;
}

TOVEndShapeDrawInfo OVEndShapePoints(TOVLineEndShape aShape, TDPoint aTip, double aDirX, double aDirY,
                                     int32_t aSize) {
    TOVEndShapeDrawInfo info;
    // Returns the info as default-constructed for no shape or for sizes 0 and 1.
    if (aShape == ovesNone || aSize < 2)
        return info;
    info.Shape = aShape;
    const double s = aSize, h = s / 2;
    // Across the line: to the left of the way on screen.
    const double nx = aDirY, ny = -aDirX;
    // back lies a full size s behind the tip, against the line's direction; the arrows' bases and
    // the reverse arrow's point sit there.
    const TDPoint back{aTip.X - s * aDirX, aTip.Y - s * aDirY};
    const auto at = [](TDPoint aFrom, double aAlongX, double aAlongY, double aBy) {
        return TDPoint{aFrom.X + aAlongX * aBy, aFrom.Y + aAlongY * aBy};
    };
    auto& p = info.Points;
    switch (aShape) {
    case ovesArrow:
        // A triangle of length s with a base 0.6 s wide. With tip (100, 50), direction (1, 0) and
        // size 20, back is (80, 50) and the base corners are (80, 44) and (80, 56).
        p = {aTip, at(back, nx, ny, 0.3 * s), at(back, nx, ny, -0.3 * s)};
        info.PointCount = 3;
        break;
    case ovesCircle:
        // Two opposite corners of a square of side s centred on the tip, which DrawEndShape reads
        // as an ellipse box.
        p = {TDPoint{aTip.X - h, aTip.Y - h}, TDPoint{aTip.X + h, aTip.Y + h}};
        info.PointCount = 2;
        break;
    case ovesDiamond:
        // Four points at half size along and across the line, so the diamond is centred on the tip
        // rather than ending at it.
        p = {at(aTip, aDirX, aDirY, h), at(aTip, nx, ny, h), at(aTip, aDirX, aDirY, -h),
             at(aTip, nx, ny, -h)};
        info.PointCount = 4;
        break;
    case ovesArrow2:
        // A wider open chevron, 0.8 s across, ordered wing, tip, wing so one polyline draws both
        // strokes.
        p = {at(back, nx, ny, 0.4 * s), aTip, at(back, nx, ny, -0.4 * s)};
        info.PointCount = 3;
        break;
    case ovesReverseArrow:
        // The base sits at the tip and the point lies a size back, so this triangle points back
        // along the line.
        p = {at(aTip, nx, ny, 0.3 * s), at(aTip, nx, ny, -0.3 * s), back};
        info.PointCount = 3;
        break;
    case ovesBar:
        // A stroke across the line, of length s and centred on the tip.
        p = {at(aTip, nx, ny, h), at(aTip, nx, ny, -h)};
        info.PointCount = 2;
        break;
    case ovesDot: {
        // The radius is s/6, so the dot is a third of the size across: about 6.7 pixels for size
        // 20.
        const double r = s / 6;
        p = {TDPoint{aTip.X - r, aTip.Y - r}, TDPoint{aTip.X + r, aTip.Y + r}};
        info.PointCount = 2;
        break;
    }
    default:
        // Any other value is reported as no shape, so callers can test Shape alone.
        info.Shape = ovesNone;
        break;
    }
    return info;
}

TOVLineDrawResult OVDrawLine(TOVCanvas& aCanvas, const TOVLineDrawParams& aParams,
                             TOVDPointsList& aDrawnPoints) {
    using enum TOVDrawPurpose;
    TOVLineDrawResult result;
    // scale is the smaller of the two scales; it sizes the end shapes so they keep their
    // proportions under uneven scaling.
    const double sx = aParams.ScaleX, sy = aParams.ScaleY, scale = std::min(sx, sy);
    const TDPoint start = aParams.Start, end = aParams.End;
    // The scaled pen width is the line width times the mean scale, never below 1. So with
    // ScaleBorder even a width of 0 strokes a 1-pixel line, and width 2 at scales 1.5 and 0.5
    // stays 2. Without ScaleBorder the width is used as given.
    const double w =
        aParams.ScaleBorder ? std::max(1.0, aParams.LineWidth * (sx + sy) / 2) : aParams.LineWidth;
    // Only painting and copying touch the canvas; any other purpose yields geometry and extent
    // only.
    const bool drawing = aParams.Purpose == ovdpPaint || aParams.Purpose == ovdpCopy;
    // The endpoints go out divided by the scales, in unscaled coordinates. Only a copy with ScaleX
    // other than 1 leaves aDrawnPoints unchanged.
    if (aParams.Purpose != ovdpCopy || sx == 1)
        aDrawnPoints.SetPoints({TDPoint{start.X / sx, start.Y / sy}, TDPoint{end.X / sx, end.Y / sy}});
    const double direction = OVDirection(start, end);
    // An end-shape fill of clNone becomes white, so closed end shapes are always filled.
    const TColor shapeFill = aParams.ShapeFillColor == clNone ? clWhite : aParams.ShapeFillColor;

    // The label's place decides which end shapes are drawn.
    const TOVLineLabel& label = aParams.Label;
    // Without text the label is hidden whatever its position, which also keeps both end shapes.
    TOVLineLabelPos position = label.Text.empty() ? ovlpHide : label.Position;
    // Directions from 0 to 90 and above 270 count as rightward. An auto label becomes above for a
    // rightward line and below for a leftward one, so it keeps to the same side of the line's way.
    // For example, a line at 180 degrees with ovlpAutoAbove gets ovlpBelow.
    const bool rightward = direction <= 90 || direction > 270;
    if (position == ovlpAutoAbove)
        position = rightward ? ovlpAbove : ovlpBelow;
    else if (position == ovlpAutoBelow)
        position = rightward ? ovlpBelow : ovlpAbove;
    // A boxed label at an end replaces the end shape there.
    const TOVLineEndShape startShape = position == ovlpAtStart ? ovesNone : aParams.StartShape;
    const TOVLineEndShape endShape = position == ovlpAtEnd ? ovesNone : aParams.EndShape;

    TBounds bounds;
    bounds.Add(start);
    bounds.Add(end);
    // For a curved line the arc's points join the bounds, since the bulge can reach outside the
    // box of the two endpoints.
    std::vector<TDPoint> arc;
    if (aParams.Curve != 0) {
        arc = OVCurvedLinePoints(start, end, aParams.Curve);
        for (const TDPoint& p : arc)
            bounds.Add(p);
    }
    TDPoint atStart, atEnd;
    // The start tangent is negated below so the start is treated as a tip the line arrives at,
    // making the start shape face outward as the end shape does.
    OVCurvedLineTangents(start, end, aParams.Curve, atStart, atEnd);
    // The shape size scales by the smaller scale and is clamped to [0, 1000000] before narrowing;
    // for example, 20 at scales 1.5 and 2 becomes 30.
    const auto size = static_cast<int32_t>(std::clamp<int64_t>(Round(scale * aParams.ShapeSize), 0, 1000000));
    result.StartShape = OVEndShapePoints(startShape, start, -atStart.X, -atStart.Y, size);
    result.EndShape = OVEndShapePoints(endShape, end, atEnd.X, atEnd.Y, size);
    // End-shape points join the bounds because arrows and discs stick out past the line's ends and
    // sides.
    for (const TOVEndShapeDrawInfo* info : {&result.StartShape, &result.EndShape})
        for (int32_t i = 0; i < info->PointCount; ++i)
            bounds.Add(info->Points[static_cast<size_t>(i)]);

    if (drawing) {
        // The smoothing mode is saved and restored around the stroke; the text rendering hint set
        // next is left as set.
        const TOVCanvasSmoothingMode mode = aCanvas.GetSmoothingMode();
        aCanvas.SetSmoothingMode(aParams.AntiAlias ? TOVCanvasSmoothingMode::ovsmBestRenderingQuality
                                                   : TOVCanvasSmoothingMode::ovsmBestPerformance);
        aCanvas.SetTextRendering(aParams.AntiAlias
                                     ? TOVTextRenderingHintMode::ovtrTextRenderingHintAntiAlias
                                     : TOVTextRenderingHintMode::ovtrTextRenderingHintSingleBitPerPixel);
        TOVPen& pen = aCanvas.GetPen();
        // An invisible line, with no colour or no width, gets a clear pen. The end shapes inherit
        // that pen, so their outlines, open arrows and bars vanish with the line.
        const bool visible = w > 0 && aParams.LineColor != clNone;
        pen.SetStyle(visible ? OVPenStyleOf(aParams.LineStyle) : TPenStyle::psClear);
        pen.SetColor(aParams.LineColor);
        pen.SetWidth(static_cast<float>(w));
        pen.SetMode(TPenMode::pmCopy);
        pen.SetTransparency(255);
        aCanvas.GetBrush().SetStyle(TBrushStyle::bsClear);
        if (aParams.Curve != 0)
            aCanvas.DrawCurvedLine(start.X, start.Y, end.X, end.Y, aParams.Curve);
        else
            aCanvas.DrawLine(start.X, start.Y, end.X, end.Y);
        // End shapes in a solid stroke, whatever the line's dashes.
        if (visible)
            pen.SetStyle(TPenStyle::psSolid);
        // Each end shape is drawn after the line so its fill covers the line's end.
        for (const TOVEndShapeDrawInfo* info : {&result.StartShape, &result.EndShape})
            if (info->Shape != ovesNone)
                DrawEndShape(aCanvas, *info, aParams.LineColor, shapeFill);
        aCanvas.SetSmoothingMode(mode);
    }

    // A boxed label at an end takes the label's shape, border, fill and alignment. A label along
    // the line gets only centred text with no frame colours, so no frame is drawn for it.
    if (position != ovlpHide) {
        TOVFramedTextParams text;
        text.ScaleX = sx;
        text.ScaleY = sy;
        text.Text = label.Text;
        text.Font = label.Font;
        text.ScaleFont = label.ScaleFont;
        text.TextOverflow = label.Overflow;
        text.AntiAlias = aParams.AntiAlias;
        text.TextBorderWidth = label.TextBorderWidth;
        text.TextBorderColor = label.TextBorderColor;
        text.TextBorderLineJoin = label.TextBorderLineJoin;
        text.TextFillTransparency1 = label.TextFillTransparency1;
        text.TextFillTransparency2 = label.TextFillTransparency2;
        text.TextFillColor2 = label.TextFillColor2;
        text.TextFillGradient = label.TextFillGradient;
        text.HorzMargin = label.HorzMargin;
        text.VertMargin = label.VertMargin;
        text.Layout = TOVLayout::ovlCenter;
        const bool boxed = position == ovlpAtStart || position == ovlpAtEnd;
        if (boxed) {
            text.Shape = label.Shape;
            text.BorderColor = label.BorderColor;
            text.BorderWidth = label.BorderWidth;
            text.BorderOpacity = label.Opacity;
            // A boxed label with no fill colour is filled white, so it covers what lies under it.
            text.FillColor = label.FillColor == clNone ? clWhite : label.FillColor;
            text.FillColor2 = label.FillColor2;
            text.FillGradient = label.FillGradient;
            text.FillOpacity = label.Opacity;
            text.Alignment = label.Alignment;
        } else {
            text.Alignment = TOVAlignment::ovjCenter;
        }
        const bool framed =
            boxed && (text.FillColor != clNone || (text.BorderColor != clNone && text.BorderWidth > 0));
        // Measures by asking DrawFramedText for geometry only, with a zero frame and AutoFrame on
        // so the frame is sized to the text. A framed box uses the drawing's extent, which
        // includes the border, unless it is the (-1, -1, -1, -1) of nothing; otherwise the holding
        // Size is used.
        const auto measure = [&](TOVFramedTextParams aText) {
            TOVDPointsList drawn, shape;
            aText.X = aText.Y = aText.X2 = aText.Y2 = 0;
            aText.AutoFrame = true;
            aText.Purpose = ovdpGeometry;
            const TOVFramedTextResult measured = DrawFramedText(aCanvas, aText, drawn, shape);
            if (framed && measured.Extent.Right >= 0)
                return TSize{measured.Extent.Width(), measured.Extent.Height()};
            return measured.Size;
        };
        TSize box = measure(text);
        // A boxed label is centred on the end it sits at.
        TDPoint centre = position == ovlpAtStart ? start : end;
        if (!boxed) {
            const double length = std::hypot(end.X - start.X, end.Y - start.Y);
            // A label along the line may take at most 90% of the line's length, truncated. For
            // example, a 100-pixel line with text 120 wide gets FitWidth 90, and the overflow
            // setting then truncates or shrinks the text. The floor of 1 keeps FitWidth off 0,
            // which means computed.
            const auto limit = static_cast<int32_t>(std::clamp<double>(Trunc(0.9 * length), 0, 1e9));
            if (box.cx > limit)
                text.FitWidth = std::max(limit, 1);
            // The unrotated height, taken before the angle is set, decides how far the label
            // stands off the line.
            const int32_t height = box.cy;
            // The text follows the line's direction. For auto positions, angles from 91 to 270
            // turn by 180 so the text doesn't read upside down: 200 becomes 20 and 270 becomes 90.
            int32_t angle = static_cast<int32_t>(Round(direction)) % 360;
            if ((label.Position == ovlpAutoAbove || label.Position == ovlpAutoBelow) && angle >= 91 &&
                angle <= 270)
                angle -= 180;
            text.TextAngle = angle;
            // Measured again with the fit width and angle, so box now holds the rotated, fitted
            // text.
            box = measure(text);
            // Off the middle of the line, to its upper or lower side as seen on screen.
            centre =
                arc.empty() ? TDPoint{(start.X + end.X) / 2, (start.Y + end.Y) / 2} : arc[arc.size() / 2];
            // The offset runs along the line's normal: from the end tangent when the line is
            // straight, and from the chord when it is curved. The normal is then turned to point
            // up the screen, or left when ny is 0, so ovlpAbove moves up or left and ovlpBelow
            // down or right.
            double nx = atEnd.Y, ny = -atEnd.X;
            if (!arc.empty()) {
                const double dx = end.X - start.X, dy = end.Y - start.Y, chord = std::hypot(dx, dy);
                nx = dy / chord;
                ny = -dx / chord;
            }
            if (ny > 0 || (ny == 0 && nx > 0)) {
                nx = -nx;
                ny = -ny;
            }
            // The distance is half the unrotated height plus the pen width, rounded. For example,
            // height 16 and pen 2 move the centre 10 pixels, up for ovlpAbove on a horizontal
            // line.
            const double d = static_cast<double>(Round(height / 2.0 + w)) * (position == ovlpAbove ? 1 : -1);
            centre = {centre.X + nx * d, centre.Y + ny * d};
        }
        // The box is centred on the chosen point, with its right and bottom edges exclusive as the
        // frame's are.
        const int32_t left = ToInt(Round(centre.X - box.cx / 2.0)),
                      top = ToInt(Round(centre.Y - box.cy / 2.0));
        text.X = left;
        text.Y = top;
        text.X2 = left + box.cx;
        text.Y2 = top + box.cy;
        // Only a paint or copy draws the label; any other purpose only places and measures it.
        text.Purpose = drawing ? aParams.Purpose : ovdpGeometry;
        TOVDPointsList drawn, shape;
        const TOVFramedTextResult drawnText = DrawFramedText(aCanvas, text, drawn, shape);
        result.LabelRect = Rect(text.X, text.Y, text.X2, text.Y2);
        result.TextPos = TPoint{drawnText.TextRect.Left, drawnText.TextRect.Top};
        // Read from the canvas after DrawFramedText, so it reports the font that call leaves
        // selected.
        result.FontHeight = aCanvas.GetFont().GetHeight();
        result.TextAngle = text.TextAngle;
        bounds.Add(result.LabelRect);
    }

    // Arrow tips get more room than other shapes: 1 + ceil(1.6 w) against 1 + ceil(w / 2), which
    // is 5 against 2 for a pen of 2. The bounds are rounded outward, and with no finite point the
    // extent stays default-constructed.
    const bool arrow = result.StartShape.Shape == ovesArrow || result.EndShape.Shape == ovesArrow;
    const double grow = 1 + std::ceil(arrow ? 1.6 * w : w / 2);
    if (bounds.MinX <= bounds.MaxX)
        result.Extent = Rect(ToInt(std::floor(bounds.MinX - grow)), ToInt(std::floor(bounds.MinY - grow)),
                             ToInt(std::ceil(bounds.MaxX + grow)), ToInt(std::ceil(bounds.MaxY + grow)));
    return result;
}

// Wraps the full parameter list into TOVLineDrawParams at scale 1 and returns only the extent,
// discarding the drawn points. A calculate-only call uses the geometry purpose and draws nothing;
// otherwise the line is copied. Auto-shrink selects the shrinking overflow, otherwise truncation.
TRect TOVCanvas::AdvancedDrawLine(
    int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, TColor aLineColor, int32_t aLineWidth,
    TOVGPPenStyle aLineStyle, TOVLineEndShape aStartingShape, TOVLineEndShape aEndingShape,
    int32_t aShapeSize, TColor aShapeFillColor, TOVLineLabelPos aLabelPosition, const std::string& aLabelText,
    const TFont* aLabelFont, bool aLabelAutoShrink, TOVShape aLabelShape, int32_t aLabelBorderWidth,
    TColor aLabelBorderColor, TColor aLabelFillColor, TColor aLabelFillColor2,
    TOVGDIPlusGradient aLabelFillGradient, double aLabelOpacity, double aLabelHorzMargin,
    double aLabelVertMargin, int32_t aTextBorderWidth, TColor aTextBorderColor,
    int32_t aTextFillTransparency1, int32_t aTextFillTransparency2, TColor aTextFillColor2,
    TOVGDIPlusGradient aTextFillGradient, double aLineCurve, bool aAntiAlias, bool aCalculateOnly) {
    TOVLineDrawParams params;
    params.Start = {double(aX1), double(aY1)};
    params.End = {double(aX2), double(aY2)};
    params.LineColor = aLineColor;
    params.LineWidth = aLineWidth;
    params.LineStyle = aLineStyle;
    params.StartShape = aStartingShape;
    params.EndShape = aEndingShape;
    params.ShapeSize = aShapeSize;
    params.ShapeFillColor = aShapeFillColor;
    params.Curve = aLineCurve;
    params.AntiAlias = aAntiAlias;
    params.Purpose = aCalculateOnly ? TOVDrawPurpose::ovdpGeometry : TOVDrawPurpose::ovdpCopy;
    TOVLineLabel& label = params.Label;
    label.Text = aLabelText;
    label.Font = aLabelFont;
    label.Position = aLabelPosition;
    label.Shape = aLabelShape;
    label.BorderWidth = aLabelBorderWidth;
    label.BorderColor = aLabelBorderColor;
    label.FillColor = aLabelFillColor;
    label.FillColor2 = aLabelFillColor2;
    label.FillGradient = aLabelFillGradient;
    label.Opacity = aLabelOpacity;
    label.HorzMargin = aLabelHorzMargin;
    label.VertMargin = aLabelVertMargin;
    label.Overflow = aLabelAutoShrink ? TOVTextOverflow::ovoShrink : TOVTextOverflow::ovoTruncate;
    label.TextBorderWidth = aTextBorderWidth;
    label.TextBorderColor = aTextBorderColor;
    label.TextFillTransparency1 = aTextFillTransparency1;
    label.TextFillTransparency2 = aTextFillTransparency2;
    label.TextFillColor2 = aTextFillColor2;
    label.TextFillGradient = aTextFillGradient;
    TOVDPointsList drawn;
    return OVDrawLine(*this, params, drawn).Extent;
}

TRect TOVCanvas::AdvancedDrawLine(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, TColor aLineColor,
                                  int32_t aLineWidth, TOVGPPenStyle aLineStyle,
                                  TOVLineEndShape aStartingShape, TOVLineEndShape aEndingShape,
                                  int32_t aShapeSize, TColor aShapeFillColor, TOVLineLabelPos aLabelPosition,
                                  const std::string& aLabelText, const TFont* aLabelFont,
                                  bool aLabelAutoShrink, TOVShape aLabelShape, TColor aLabelFillColor,
                                  TColor aLabelFillColor2, TOVGDIPlusGradient aLabelFillGradient,
                                  double aLabelOpacity, double aLineCurve, bool aAntiAlias,
                                  bool aCalculateOnly) {
    // Fixes the label border at 1 in black and the margins at 0. The text's own styling gets no
    // border, full opacity, a red second fill and no gradient.
    return AdvancedDrawLine(aX1, aY1, aX2, aY2, aLineColor, aLineWidth, aLineStyle, aStartingShape,
                            aEndingShape, aShapeSize, aShapeFillColor, aLabelPosition, aLabelText, aLabelFont,
                            aLabelAutoShrink, aLabelShape, 1, clBlack, aLabelFillColor, aLabelFillColor2,
                            aLabelFillGradient, aLabelOpacity, 0, 0, 0, clBlack, 255, 255, clRed,
                            TOVGDIPlusGradient::gpgNone, aLineCurve, aAntiAlias, aCalculateOnly);
}

TRect TOVCanvas::AdvancedDrawLine(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, TColor aLineColor,
                                  int32_t aLineWidth, TOVGPPenStyle aLineStyle,
                                  TOVLineEndShape aStartingShape, TOVLineEndShape aEndingShape,
                                  int32_t aShapeSize, TColor aShapeFillColor, double aLineCurve,
                                  bool aAntiAlias, bool aCalculateOnly) {
    // Passes a hidden label with empty text, so only the line and its end shapes are drawn or
    // measured.
    return AdvancedDrawLine(aX1, aY1, aX2, aY2, aLineColor, aLineWidth, aLineStyle, aStartingShape,
                            aEndingShape, aShapeSize, aShapeFillColor, TOVLineLabelPos::ovlpHide,
                            std::string(), nullptr, false, TOVShape::ovsRectangle, clNone, clNone,
                            TOVGDIPlusGradient::gpgNone, 1, aLineCurve, aAntiAlias, aCalculateOnly);
}

} // namespace ov
