/*
 * Keeps a polyline's points in background-bitmap pixels and turns input in other bases into them
 * through the current box, so range units (0 … 1000) and client-area points depend on the box at
 * the time of the call. Point setters mark fUpdatePending and notify. Update later reconciles box
 * and points: after a resize, a shape load, or a change while not auto-sized it scales the points
 * into the box; otherwise it fits the box round the points and border. RenderContent runs Update
 * first, then hands the points to the canvas, which also fills fDrawnPoints; FixRotation reads
 * that list to turn the drawn rotation into plain points.
 */
#include "layers/TOVPolylineLayer.h"

#include "graphics/shapes/OVPathFigures.h"
#include "graphics/shapes/OVPolylineGeometry.h"
#include "graphics/shapes/OVShapes.h"
#include "layers/OVVectorDest.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace ov {

using enum TOVPointBase;

TOVPolylineLayer::TOVPolylineLayer(TOVLayerHost* aOwner) : TOVLayer(aOwner, TOVLayerKind::ovlkPolyline) {
    fUpdating = true;
    SetDefaults();
    fResizedWidth = fResizedHeight = 100.0;
    fUpdating = false;
}

// Delegating first gives the layer its defaults, so a template of another kind, which
// AssignKindState ignores, leaves the polyline fields at their defaults.
TOVPolylineLayer::TOVPolylineLayer(TOVLayerHost* aOwner, const TOVLayer& aTemplateLayer)
    : TOVPolylineLayer(aOwner) {
    fUpdating = true;
    Assign(aTemplateLayer);
    fUpdating = false;
}

// Both pending flags start cleared, so a fresh layer has no rescale or box fit waiting until
// points or a size change arrive.
void TOVPolylineLayer::SetKindDefaults() {
    OV_POLYLINE_LAYER_FIELDS(OV_FIELDS_RESET)
    fBorderColor = clBlack;
    fBorderWidth = 1;
    fFillColor = clWhite;
    fFillColor2 = clNone;
    fFillGradient = TOVGDIPlusGradient::gpgVertical;
    fUpdatePending = fScalePending = false;
}

OV_KIND_FIELD_DEFINITIONS(TOVPolylineLayer, OV_POLYLINE_LAYER_FIELDS)

void TOVPolylineLayer::AssignKindState(const TOVLayer& aLayer) {
    // Only a polyline source is copied; for other kinds this layer's own fields stay as they were.
    // The pending flags travel with the points so the copy settles its box on its next Update the
    // same way the source would.
    const auto* source = dynamic_cast<const TOVPolylineLayer*>(&aLayer);
    if (!source)
        return;
    const TOVPolylineLayer& aSource = *source;
    CopyKindFields(aSource);
    fUpdatePending = aSource.fUpdatePending;
    fScalePending = aSource.fScalePending;
}

void TOVPolylineLayer::SwapKindState(TOVLayer& aLayer) {
    // As in AssignKindState, a layer of another kind is left untouched and nothing is exchanged.
    auto* other = dynamic_cast<TOVPolylineLayer*>(&aLayer);
    if (!other)
        return;
    TOVPolylineLayer& aOther = *other;
    ExchangeKindFields(aOther);
    std::swap(fUpdatePending, aOther.fUpdatePending);
    std::swap(fScalePending, aOther.fScalePending);
}

// ---- Box and points --------------------------------------------------------------------------------------

TOVBaseBox TOVPolylineLayer::BaseBox() const {
    // The reference box for range and client-area conversions; it reads the current position and
    // size, so conversions made before a pending Update use the old box.
    return {GetPosXD(), GetPosYD(), GetWidthD(), GetHeightD()};
}

TDPoint TOVPolylineLayer::ToBitmap(TDPoint aPoint, TOVPointBase aBase) const {
    return OVConvertPoint(fOwner, aPoint, aBase, ovpbBitmap, BaseBox());
}

TOVPointFormat TOVPolylineLayer::FormatToBitmap(TOVPointFormat aFormat, TOVPointBase aBase) const {
    // For an arc, CurveX1 and CurveY1 are radii, not points, so only their scale changes. In range
    // units a radius of 500 in a box 200 pixels wide becomes 500 × 200 / 1000 = 100 pixels, and a
    // side below 1 counts as 1. In client-area units at 200 % zoom it becomes half. Other bases
    // leave radii as given. Every other action converts both control points like ordinary points.
    if (aFormat.Action == TOVPathAction::ovpaArcTo) {
        // Radii are lengths: range units scale by the box.
        if (aBase == ovpbRange) {
            aFormat.CurveX1 *= std::max(1.0, GetWidthD()) / 1000;
            aFormat.CurveY1 *= std::max(1.0, GetHeightD()) / 1000;
        } else if (aBase == ovpbClientArea && fOwner) {
            aFormat.CurveX1 *= 100 / fOwner->GetZoomX();
            aFormat.CurveY1 *= 100 / fOwner->GetZoomY();
        }
        return aFormat;
    }
    const TDPoint c1 = ToBitmap({aFormat.CurveX1, aFormat.CurveY1}, aBase);
    const TDPoint c2 = ToBitmap({aFormat.CurveX2, aFormat.CurveY2}, aBase);
    aFormat.CurveX1 = c1.X;
    aFormat.CurveY1 = c1.Y;
    aFormat.CurveX2 = c2.X;
    aFormat.CurveY2 = c2.Y;
    return aFormat;
}

void TOVPolylineLayer::PointsChanged() {
    fUpdatePending = true;
    NotifyLayerChanged(true);
}

// Special points are skipped, so this is the last real vertex; null when the list is empty or
// holds only special points.
const TDPoint* TOVPolylineLayer::LastPoint() const {
    for (int32_t i = fPoints.GetPointCount() - 1; i >= 0; --i)
        if (!IsSpecialPoint(fPoints[i]))
            return &fPoints[i];
    return nullptr;
}

// Snapping turns the new point about the last real vertex. A point equal to the final stored
// entry, after snapping, is dropped, but the change is still announced.
void TOVPolylineLayer::AddBitmapPoint(TDPoint aPoint, const TOVPointFormat& aFormat, bool aSnapAngles) {
    if (aSnapAngles && !IsSpecialPoint(aPoint))
        if (const TDPoint* last = LastPoint())
            aPoint = OVSnapAngle(fOwner, *last, aPoint);
    const int32_t count = fPoints.GetPointCount();
    if (count == 0 || fPoints[count - 1] != aPoint) {
        fPoints.AddPoint(aPoint.X, aPoint.Y, aFormat);
        fUpdatePending = true;
    }
    NotifyLayerChanged(true);
}

void TOVPolylineLayer::AddPoint(int32_t aX, int32_t aY, TOVPointBase aBase, bool aSnapAngles) {
    TDPoint point{double(aX), double(aY)};
    // The first real point also places the box there. Range input is excluded because range units
    // are relative to that very box.
    if (fPoints.GetPointCount() == 0 && aBase != ovpbRange && !IsSpecialPoint(point)) {
        const TDPoint at = ToBitmap(point, aBase);
        SetPosXD(at.X);
        SetPosYD(at.Y);
    }
    AddBitmapPoint(ToBitmap(point, aBase), {}, aSnapAngles);
}

// Unlike the simpler overload, this one never moves the box or snaps, and the radii or control
// points in the format are converted from aBase too.
void TOVPolylineLayer::AddPoint(int32_t aX, int32_t aY, TOVPointBase aBase, TOVPathAction aAction,
                                bool aClosePath, double aCurveX1, double aCurveY1, double aCurveX2,
                                double aCurveY2, bool aArcLarge, bool aArcSweepCW) {
    const TDPoint point = ToBitmap({double(aX), double(aY)}, aBase);
    const TOVPointFormat format{aAction,  aClosePath, aCurveX1,  aCurveY1,
                                aCurveX2, aCurveY2,   aArcLarge, aArcSweepCW};
    AddBitmapPoint(point, FormatToBitmap(format, aBase), false);
}

void TOVPolylineLayer::InsertPoint(int32_t aAfterIndex, int32_t aX, int32_t aY, TOVPointBase aBase) {
    // The new point lands at aAfterIndex + 1: after index 2 it becomes index 3; aAfterIndex −1
    // puts it first.
    fPoints.InsertPoint(aAfterIndex + 1, ToBitmap({double(aX), double(aY)}, aBase));
    PointsChanged();
}

void TOVPolylineLayer::SetPoint(int32_t aIndex, int32_t aX, int32_t aY, TOVPointBase aBase,
                                bool aSnapAngles) {
    // An index outside the list is ignored without any notification.
    if (aIndex < 0 || aIndex >= fPoints.GetPointCount())
        return;
    TDPoint point = ToBitmap({double(aX), double(aY)}, aBase);
    // Only a point with a real predecessor snaps; index 0 and points after a special point keep
    // their position.
    if (aSnapAngles && aIndex > 0 && !IsSpecialPoint(fPoints[aIndex - 1]))
        point = OVSnapAngle(fOwner, fPoints[aIndex - 1], point);
    fPoints[aIndex] = point;
    PointsChanged();
}

void TOVPolylineLayer::SetPoint(int32_t aIndex, int32_t aX, int32_t aY, TOVPointBase aBase,
                                TOVPathAction aAction, bool aClosePath, double aCurveX1, double aCurveY1,
                                double aCurveX2, double aCurveY2, bool aArcLarge, bool aArcSweepCW) {
    if (aIndex < 0 || aIndex >= fPoints.GetPointCount())
        return;
    fPoints[aIndex] = ToBitmap({double(aX), double(aY)}, aBase);
    fPoints.SetFormat(aIndex, FormatToBitmap({aAction, aClosePath, aCurveX1, aCurveY1, aCurveX2, aCurveY2,
                                              aArcLarge, aArcSweepCW},
                                             aBase));
    PointsChanged();
}

void TOVPolylineLayer::RemovePoint(int32_t aFromIndex, int32_t aToIndex) {
    fPoints.RemovePoints(aFromIndex, aToIndex);
    PointsChanged();
}

// The drawn copy goes too, and the pending flag is cleared since Update has nothing to fit on an
// empty list.
void TOVPolylineLayer::ClearAllPoints() {
    fPoints.Clear();
    fDrawnPoints.Clear();
    fUpdatePending = false;
    NotifyLayerChanged(true);
}

// Consecutive duplicates are dropped before conversion: (1,1), (1,1), (2,2) stores two points.
// SetPointsD keeps duplicates.
void TOVPolylineLayer::SetPoints(const std::vector<TPoint>& aPoints, TOVPointBase aBase) {
    std::vector<TDPoint> points;
    points.reserve(aPoints.size());
    for (const TPoint& p : aPoints) {
        const TDPoint point{double(p.X), double(p.Y)};
        if (points.empty() || points.back() != point)
            points.push_back(point);
    }
    SetPointsD(points, aBase);
}

void TOVPolylineLayer::SetPoints(const std::vector<TPoint>& aPoints, bool aClosePolyline,
                                 TOVPointBase aBase) {
    // Set before the points so the notification from PointsChanged already sees the closed state.
    fPolylineClosed = aClosePolyline;
    SetPoints(aPoints, aBase);
}

void TOVPolylineLayer::SetPointsD(const std::vector<TDPoint>& aPoints, TOVPointBase aBase) {
    std::vector<TDPoint> points;
    points.reserve(aPoints.size());
    for (const TDPoint& p : aPoints)
        points.push_back(ToBitmap(p, aBase));
    fPoints.SetPoints(std::move(points));
    PointsChanged();
}

void TOVPolylineLayer::SetPoints(const std::vector<TDPoint>& aPoints,
                                 const std::vector<TOVPointFormat>& aFormats, TOVPointBase aBase) {
    std::vector<TDPoint> points;
    std::vector<TOVPointFormat> formats;
    for (size_t i = 0; i < aPoints.size(); ++i) {
        points.push_back(ToBitmap(aPoints[i], aBase));
        // A formats list shorter than the points is padded with default formats.
        formats.push_back(FormatToBitmap(i < aFormats.size() ? aFormats[i] : TOVPointFormat{}, aBase));
    }
    fPoints.SetPoints(std::move(points), formats);
    PointsChanged();
}

// The shape is traced in a 1000 × 1000 range box, so it fills the current layer box. The outline
// is cut to the count reported, a negative count giving none, and fScalePending makes the next
// Update fit the points inside the border.
void TOVPolylineLayer::SetPoints(TOVShape aShape, bool aClosePolyline) {
    std::vector<TDPoint> outline;
    int32_t count = 0;
    GetShapePoints(outline, count, aShape, 0, 0, 1000, 1000, 0, false, 0, 1.0);
    outline.resize(static_cast<size_t>(std::max(count, 0)));
    std::vector<TDPoint> points;
    points.reserve(outline.size());
    for (const TDPoint& p : outline)
        points.push_back(ToBitmap(p, ovpbRange));
    fPoints.SetPoints(std::move(points));
    fPolylineClosed = aClosePolyline;
    fOriginalAspectRatio = ShapePreferredAspectRatio(aShape);
    fScalePending = true;
    PointsChanged();
}

void TOVPolylineLayer::SetPoints(double aStartAngle, double aSweepAngle, int32_t aPtCount) {
    if (!std::isfinite(aStartAngle) || !std::isfinite(aSweepAngle))
        return;
    // Without a usable count, one point per quality step of sweep: a 90° sweep at quality 5 gives
    // 18 steps and 19 points. Steps are clamped to 1 … 100000, quality to at least 1.
    if (aPtCount < 2) {
        const double quality = std::max(1, OVGlobalSettings().GetLayerCurveQuality());
        aPtCount =
            static_cast<int32_t>(std::clamp<int64_t>(Round(std::fabs(aSweepAngle) / quality), 1, 100000)) + 1;
    }
    fPoints.Clear();
    const double a = DegToRad(aStartAngle);
    // The start point sits on the circle filling the range box; y is subtracted because screen y
    // grows downward, which makes positive angles run counter-clockwise.
    AddBitmapPoint(ToBitmap({500 + 500 * std::cos(a), 500 - 500 * std::sin(a)}, ovpbRange), {}, false);
    AddCurvePoints(aStartAngle, aSweepAngle, 1000, 1000, aPtCount - 1);
}

void TOVPolylineLayer::AddCurvePoints(double aStartAngle, double aSweepAngle, int32_t aEllipseWidth,
                                      int32_t aEllipseHeight, int32_t aPtCount) {
    if (!std::isfinite(aStartAngle) || !std::isfinite(aSweepAngle))
        return;
    aPtCount = std::clamp(aPtCount, 0, 1000000);
    // Steps start at 1, so the start angle itself is never added here; a count of 0 adds nothing
    // but still notifies.
    for (int32_t i = 1; i <= aPtCount; ++i) {
        const double a = DegToRad(aStartAngle + aSweepAngle * i / aPtCount);
        const TDPoint point{500 + aEllipseWidth / 2.0 * std::cos(a),
                            500 - aEllipseHeight / 2.0 * std::sin(a)};
        const TDPoint bitmap = ToBitmap(point, ovpbRange);
        const int32_t count = fPoints.GetPointCount();
        if (count == 0 || fPoints[count - 1] != bitmap)
            fPoints.AddPoint(bitmap);
    }
    PointsChanged();
}

std::vector<TDPoint> TOVPolylineLayer::ArcPoints(TDPoint aFrom, TDPoint aTo, double aRadiusMult,
                                                 int32_t aPtCount) const {
    // The centre lies k half-chords off the middle, k = √(r² − 1); the line engine's curve of that k.
    const double r = std::isfinite(aRadiusMult) ? std::max(1.0, std::fabs(aRadiusMult)) : 1.0;
    const double k = std::sqrt(r * r - 1);
    const double curve = 1 / (1 + k * 8 / 5);
    std::vector<TDPoint> arc = OVCurvedLinePoints(aFrom, aTo, curve, std::clamp(aPtCount, 1, 1000000));
    // The first point equals aFrom, which the callers already hold, so it is left out.
    return {arc.begin() + 1, arc.end()};
}

void TOVPolylineLayer::AddCurvePoints(double aRadiusMult, TPoint aEndPoint, int32_t aPtCount) {
    // The end is taken as bitmap pixels with no base conversion; with no real point yet it is
    // simply added.
    const TDPoint end{double(aEndPoint.X), double(aEndPoint.Y)};
    const TDPoint* last = LastPoint();
    if (!last) {
        AddBitmapPoint(end, {}, false);
        return;
    }
    fPoints.AddPoints(ArcPoints(*last, end, aRadiusMult, aPtCount));
    PointsChanged();
}

void TOVPolylineLayer::InsertCurvePoints(int32_t aAfterIndex, double aRadiusMult, int32_t aPtCount) {
    // Both neighbours must be real points; otherwise nothing is inserted or notified.
    if (aAfterIndex < 0 || aAfterIndex + 1 >= fPoints.GetPointCount() ||
        IsSpecialPoint(fPoints[aAfterIndex]) || IsSpecialPoint(fPoints[aAfterIndex + 1]))
        return;
    std::vector<TDPoint> arc =
        ArcPoints(fPoints[aAfterIndex], fPoints[aAfterIndex + 1], aRadiusMult, aPtCount);
    // The last arc point equals the existing following point, so only the points between the two
    // are inserted.
    arc.pop_back();
    fPoints.InsertPoints(aAfterIndex + 1, arc);
    PointsChanged();
}

TDPoint TOVPolylineLayer::GetPoints(int32_t aIndex, TOVPointBase aBase) const {
    // An index outside the list yields (−1, −1).
    if (aIndex < 0 || aIndex >= fPoints.GetPointCount())
        return {-1, -1};
    return OVConvertPoint(fOwner, fPoints[aIndex], ovpbBitmap, aBase, BaseBox());
}

std::vector<TDPoint> TOVPolylineLayer::GetPoints(TOVPointBase aBase) const {
    std::vector<TDPoint> points;
    points.reserve(static_cast<size_t>(fPoints.GetPointCount()));
    for (int32_t i = 0; i < fPoints.GetPointCount(); ++i)
        points.push_back(GetPoints(i, aBase));
    return points;
}

std::vector<TPoint> TOVPolylineLayer::GetIntPoints(TOVPointBase aBase) const {
    std::vector<TPoint> points;
    for (const TDPoint& p : GetPoints(aBase))
        points.push_back(TPoint{ClampToInt32(Round(std::isfinite(p.X) ? p.X : 0)),
                                ClampToInt32(Round(std::isfinite(p.Y) ? p.Y : 0))});
    return points;
}

void TOVPolylineLayer::GetPoints(std::vector<TDPoint>& aPoints, std::vector<TOVPointFormat>& aFormats,
                                 TOVPointBase aBase) const {
    aPoints = GetPoints(aBase);
    aFormats.clear();
    // Formats are handed back as stored, in bitmap terms, whatever aBase is.
    for (int32_t i = 0; i < fPoints.GetPointCount(); ++i)
        aFormats.push_back(fPoints.GetFormat(i));
}

TPoint TOVPolylineLayer::GetPointR(int32_t aIndex) {
    // Update runs first so the range coordinates refer to the settled box; this is why the method
    // is not const.
    Update();
    const TDPoint p = GetPoints(aIndex, ovpbRange);
    return TPoint{ClampToInt32(Round(std::isfinite(p.X) ? p.X : 0)),
                  ClampToInt32(Round(std::isfinite(p.Y) ? p.Y : 0))};
}

void TOVPolylineLayer::SetPointR(int32_t aIndex, TPoint aPoint) {
    SetPoint(aIndex, aPoint.X, aPoint.Y, ovpbRange);
}

void TOVPolylineLayer::SetPointCount(int32_t aValue) {
    // The count can only shrink: a value equal to or above the current count is ignored.
    if (aValue < 0 || aValue >= fPoints.GetPointCount())
        return;
    fPoints.SetPointCount(aValue);
    PointsChanged();
}

// ---- Box following the points ----------------------------------------------------------------------------

void TOVPolylineLayer::Update() {
    // Both flags are cleared before the checks, so an empty list or an empty points range simply
    // discards the pending work.
    const bool rescale = fScalePending, changed = fUpdatePending;
    fScalePending = fUpdatePending = false;
    if (fPoints.GetPointCount() == 0 || fPoints.GetPointsRange().Empty)
        return;
    const double bw = EffectiveBorderWidth();
    if (rescale || (changed && !fAutoSize)) {
        // The margin is half the whole-pixel border, rounded up: border 3 gives 2, border 2.5
        // gives 1. The points are scaled into the box inset by it; a box too thin for that still
        // keeps a one-pixel span.
        const double m = static_cast<double>((static_cast<int32_t>(bw) + 1) / 2);
        const double left = GetPosXD() + m, top = GetPosYD() + m;
        double right = GetPosXD() + GetWidthD() - m, bottom = GetPosYD() + GetHeightD() - m;
        if (right <= left)
            right = left + 1;
        if (bottom <= top)
            bottom = top + 1;
        fPoints.ScalePoints(left, top, right, bottom);
        NotifyLayerChanged(true);
    } else if (changed) {
        // The box takes the points' range and the border round it, without moving the points.
        const TOVPointsRange range = fPoints.GetPointsRange();
        // Points spanning 10 … 50 with border 2 give a position of 9 and a width of 42, half the
        // border outside each extreme point.
        fPosX = range.MinX - bw / 2;
        fPosY = range.MinY - bw / 2;
        fResizedWidth = range.MaxX - range.MinX + bw;
        fResizedHeight = range.MaxY - range.MinY + bw;
        NotifyLayerChanged(true);
    }
}

void TOVPolylineLayer::LayerMoved(int32_t aDX, int32_t aDY) {
    // Moving the layer moves the points by the same amount, so no rescale is needed.
    fPoints.ShiftPoints(aDX, aDY);
}

void TOVPolylineLayer::LayerResized(int32_t, int32_t) {
    const double bw = fBorderWidth;
    // The size is kept at least the border width, and the points are fitted to the new box at the
    // next Update.
    fResizedWidth = std::max(fResizedWidth, bw);
    fResizedHeight = std::max(fResizedHeight, bw);
    fScalePending = true;
}

// ---- Drawing ---------------------------------------------------------------------------------------------

void TOVPolylineLayer::RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                                     bool aFastDrawing, bool aEnableAlpha, bool aUseDisplayAR,
                                     uint8_t aPurpose) {
    // The update runs even for purposes 2 and 3, which return without drawing.
    Update();
    if (aPurpose == 2 || aPurpose == 3)
        return;
    DefaultRenderSize(aWidth, aHeight);
    int32_t x = 0, y = 0, w = aWidth, h = aHeight;
    // x, y, w and h are adjusted to the layer's own width-to-height ratio inside the requested
    // size.
    if (aUseDisplayAR)
        OVFitToAspectRatio(double(GetWidth()) / GetHeight(), x, y, w, h);
    TOVCanvas& canvas = OVPrepareVectorDest(aDest, aWidth, aHeight, aEnableAlpha);
    TOVShapeDrawParams params = OutlineDrawParams(x, y, w, h, aFastDrawing, aPurpose);
    // Zero when the ratio is unlocked.
    params.AspectRatio = fAspectRatioLocked ? GetOriginalAspectRatio() : 0;
    params.AutoCurving = fAutoCurving;
    params.PenStyle = fLineStyle;
    params.Closed = fPolylineClosed;
    // fDrawnPoints is filled here, and GetDrawnPoints and FixRotation later read it.
    canvas.DrawPointsShape(params, fPoints, fDrawnPoints);
    OVFinishVectorDest(*aDest, aEnableAlpha);
    ContentRendered(aDest.get());
}

// ---- Properties ------------------------------------------------------------------------------------------

void TOVPolylineLayer::SetPolylineClosed(bool aValue) {
    fPolylineClosed = aValue;
    FieldChanged(kEffect_fPolylineClosed);
}

void TOVPolylineLayer::SetLineStyle(TOVGPPenStyle aValue) {
    fLineStyle = aValue;
    // Marks the box for refitting at the next Update, besides the field's own effect.
    fUpdatePending = true;
    FieldChanged(kEffect_fLineStyle);
}

void TOVPolylineLayer::SetAutoSize(bool aValue) {
    if (aValue == fAutoSize)
        return;
    fAutoSize = aValue;
    FieldChanged(kEffect_fAutoSize);
    // Update only acts on flags already pending; switching the mode by itself sets none.
    Update();
}

void TOVPolylineLayer::SetEnableComplexPath(bool aValue) {
    // Not a layer field: the setting lives in the point list, so no field effect runs.
    fPoints.SetPtFormattingActive(aValue);
    NotifyLayerChanged(true);
}

void TOVPolylineLayer::SetAutoCurving(int32_t aValue) {
    fAutoCurving = aValue;
    FieldChanged(kEffect_fAutoCurving);
}

// ---- Features, measures and operations -------------------------------------------------------------------

bool TOVPolylineLayer::SupportsFeature(TOVLayerFeature aFeature) const {
    using enum TOVLayerFeature;
    switch (aFeature) {
    case ovlfFill:
    case ovlfGradient:
        return fPolylineClosed;
    case ovlfPointEditing:
        return true;
    case ovlfAspectRatio:
        // Reported only when the current ratio differs from the shape's original at a resolution
        // of 1/50: 1.0 against 1.005 gives 50 and 50, so no difference.
        return fOriginalAspectRatio > 0 &&
               Round(CurrentAspectRatio() * 50) != Round(fOriginalAspectRatio * 50);
    default:
        return TOVLayer::SupportsFeature(aFeature);
    }
}

TColor TOVPolylineLayer::OutlineColor() const {
    // With no border, a closed polyline with a single-colour fill outlines in its fill colour;
    // otherwise there is no outline colour.
    if (EffectiveBorderWidth() > 0)
        return fBorderColor;
    const bool plainFill =
        fFillGradient == TOVGDIPlusGradient::gpgNone || fFillColor2 == clNone || fFillColor2 == fFillColor;
    return fPolylineClosed && plainFill ? fFillColor : clNone;
}

std::string TOVPolylineLayer::GetDescription() const {
    return Format("%d %s", {int64_t{fPoints.GetPointCount()}, std::string("Points")});
}

double TOVPolylineLayer::CalculateLength(TOVUnits aUnits) const {
    double fx, fy;
    // Per-axis factors from pixels to the requested units.
    RulerFactors(aUnits, fx, fy);
    return OVPolylineLength(fPoints.Points(), fPolylineClosed, fx, fy);
}

double TOVPolylineLayer::CalculateArea(TOVUnits aUnits) const {
    double fx, fy;
    RulerFactors(aUnits, fx, fy);
    return OVPolylineArea(fPoints.Points(), fx, fy);
}

// The plain mean of real, finite vertices, not the area centroid; with none it returns (0, 0).
TPoint TOVPolylineLayer::CalculateCentroid(TOVPointBase aBase) const {
    double x = 0, y = 0;
    int64_t count = 0;
    for (const TDPoint& p : fPoints.Points())
        if (!IsSpecialPoint(p) && std::isfinite(p.X) && std::isfinite(p.Y)) {
            x += p.X;
            y += p.Y;
            ++count;
        }
    if (count == 0)
        return {};
    const TDPoint centre = OVConvertPoint(fOwner, {x / count, y / count}, ovpbBitmap, aBase, BaseBox());
    return TPoint{ClampToInt32(Round(centre.X)), ClampToInt32(Round(centre.Y))};
}

double TOVPolylineLayer::RulerValue(TOVRulerAspect aAspect) const {
    return aAspect == TOVRulerAspect::ovrLength ? CalculateLength(fRulerUnits) : CalculateArea(fRulerUnits);
}

std::string TOVPolylineLayer::RulerHint() const {
    std::string hint = "Length: " + FormatRulerValue(false, CalculateLength(fRulerUnits));
    if (const double area = CalculateArea(fRulerUnits); area > 0)
        hint += "\r\nArea: " + FormatRulerValue(true, area);
    return hint;
}

void TOVPolylineLayer::SimplifyPolygon(int32_t aMaxPoints) {
    const std::vector<TDPoint>& points = fPoints.Points();
    const auto count = [&](int64_t aStep) {
        return static_cast<int64_t>(OVSimplifyPoints(points, 0.1 * aStep, fPolylineClosed).size());
    };
    if (static_cast<int64_t>(points.size()) <= aMaxPoints)
        return;
    // The smallest figure bounds the wish; the count falls as the tolerance grows, so the first step of
    // 0.1 that gives few enough points is found by doubling and halving.
    const int64_t smallest = static_cast<int64_t>(OVSimplifyPoints(points, INFINITY, fPolylineClosed).size());
    const int64_t wanted = std::max<int64_t>(aMaxPoints, smallest);
    int64_t low = 0, high = 1;
    // If counts at steps 1, 2 and 4 are still too many and step 8 is not, low = 4 and high = 8,
    // and the halving then narrows that gap. Doubling stops at 2⁶⁰.
    while (count(high) > wanted && high < (int64_t{1} << 60)) {
        low = high;
        high *= 2;
    }
    while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        (count(middle) > wanted ? low : high) = middle;
    }
    fPoints.SetPoints(OVSimplifyPoints(points, 0.1 * high, fPolylineClosed));
    PointsChanged();
}

void TOVPolylineLayer::SimplifyPolygon2(double aTolerance) {
    // A negative or NaN tolerance is ignored.
    if (!(aTolerance >= 0))
        return;
    fPoints.SetPoints(OVSimplifyPoints(fPoints.Points(), aTolerance, fPolylineClosed));
    PointsChanged();
}

bool TOVPolylineLayer::SmoothJaggedEdges() {
    std::vector<TDPoint> straight = OVStraightenStaircase(fPoints.Points(), fPolylineClosed);
    // A result of two points or fewer leaves the points unchanged and reports false.
    if (straight.size() <= 2)
        return false;
    fPoints.SetPoints(std::move(straight));
    PointsChanged();
    return true;
}

void TOVPolylineLayer::FixRotation() {
    // Works only when the last drawing covered exactly the stored points; otherwise there is
    // nothing reliable to read back.
    if (GetRotate() == 0 || !fOwner || fDrawnPoints.GetPointCount() != fPoints.GetPointCount())
        return;
    Update();
    // The client-area box must exist for the drawn positions to convert back to bitmap pixels.
    if (GetClientAreaBox().IsEmpty())
        UpdateClientAreaBox(true);
    std::vector<TDPoint> points;
    points.reserve(static_cast<size_t>(fDrawnPoints.GetPointCount()));
    for (int32_t i = 0; i < fDrawnPoints.GetPointCount(); ++i) {
        if (IsSpecialPoint(fDrawnPoints[i])) {
            points.push_back(fDrawnPoints[i]);
            continue;
        }
        const TPoint p = GetDrawnPoints(i);
        points.push_back({double(p.X), double(p.Y)});
    }
    // Special points pass through unconverted; the rotation is then cleared since the points
    // already carry it.
    SetPointsD(points, ovpbClientArea);
    SetRotate(0);
}

} // namespace ov
