/*
 * Implements an angle layer whose three points (start arm's end, vertex, end arm's end) are stored
 * as whole range units of a real box and turned into bitmap pixels on demand. Point and angle
 * edits go through StoreBitmap or PlaceArm and most end in PointsChanged, which marks the cached
 * sweep stale with -999 and sets fUpdatePending. Update and RenderContent then run UpdateGeometry:
 * Normalise refits the real box to the points, and a geometry-purpose draw onto a shared 1 x 1
 * bitmap reports how far the label reaches, from which fOffset and the resized size follow. The
 * remembered arm lengths fLine1Len and fLine2Len are zeroed when the box or points change, so that
 * PlaceArm measures them anew.
 */
#include "layers/TOVAngleLayer.h"

#include "graphics/EOVException.h"
#include "graphics/canvas/OVLineEngine.h"
#include "graphics/shapes/OVShapes.h"
#include "layers/OVVectorDest.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ov {

using enum TOVPointBase;

namespace {

// Declared noreturn, so the bounds checks that call it need no return after it; the index is
// formatted into the message.
[[noreturn]] void OutOfBounds(int32_t aIndex) {
    throw EOVException(Format("Index out of bounds (%d)", {int64_t{aIndex}}));
}

// Non-finite input becomes 0 and the rest is clamped to plus or minus 1e9 before rounding, so the
// int32 conversion cannot overflow: NaN gives 0 and 5e12 gives 1000000000.
int32_t Whole(double aValue) {
    return ClampToInt32(Round(std::isfinite(aValue) ? std::clamp(aValue, -1e9, 1e9) : 0.0));
}

// One function-local static 1 x 1 24-bit bitmap, created on first use and shared by the geometry
// pass of every angle layer.
TOVBitmap& GeometryBitmap() {
    static TOVBitmap bitmap(1, 1, TOVPixelFormat::ov24RGB);
    return bitmap;
}

} // namespace

// fUpdating stays true while the font and defaults are set up; the font's change callback marks
// the geometry pending, because the label's size depends on the font.
TOVAngleLayer::TOVAngleLayer(TOVLayerHost* aOwner) : TOVLayer(aOwner, TOVLayerKind::ovlkAngle) {
    fUpdating = true;
    CreateFont([this] {
        fUpdatePending = true;
        NotifyLayerChanged(true);
    });
    SetDefaults();
    fUpdating = false;
}

// Builds the default layer first, then copies the template with Assign while fUpdating is held.
TOVAngleLayer::TOVAngleLayer(TOVLayerHost* aOwner, const TOVLayer& aTemplateLayer) : TOVAngleLayer(aOwner) {
    fUpdating = true;
    Assign(aTemplateLayer);
    fUpdating = false;
}

// Pairs with the CreateFont call in the constructor, whose callback captures this.
TOVAngleLayer::~TOVAngleLayer() {
    ReleaseFontHooks();
}

// Besides the macro fields: a black 1-pixel border, a 100 x 100 real box at the origin that
// matches the resized size, a stale sweep and a pending geometry pass.
void TOVAngleLayer::SetKindDefaults() {
    OV_ANGLE_LAYER_FIELDS(OV_FIELDS_RESET)
    fAspectRatioLocked = true;
    fBorderColor = clBlack;
    fBorderWidth = 1;
    ResetFont(12);
    fLine1Len = fLine2Len = 0;
    fSweepAngle = -999;
    fTextDrawPos = {};
    fRealPosX = fRealPosY = 0;
    fRealWidth = fRealHeight = 100;
    fResizedWidth = fResizedHeight = 100;
    fOffset = {};
    fUpdatePending = true;
}

OV_KIND_FIELD_DEFINITIONS(TOVAngleLayer, OV_ANGLE_LAYER_FIELDS)

void TOVAngleLayer::AssignKindState(const TOVLayer& aLayer) {
    // A source of another kind leaves this layer's kind state untouched.
    const auto* source = dynamic_cast<const TOVAngleLayer*>(&aLayer);
    if (!source)
        return;
    const TOVAngleLayer& aSource = *source;
    CopyKindFields(aSource);
    fLine1Len = aSource.fLine1Len;
    fLine2Len = aSource.fLine2Len;
    fRealPosX = aSource.fRealPosX;
    fRealPosY = aSource.fRealPosY;
    fRealWidth = aSource.fRealWidth;
    fRealHeight = aSource.fRealHeight;
    fOffset = aSource.fOffset;
    fResizedWidth = aSource.fResizedWidth;
    fResizedHeight = aSource.fResizedHeight;
    // The cached sweep is not copied but marked stale, and the geometry is redone on the next
    // Update.
    fSweepAngle = -999;
    fUpdatePending = true;
}

// Both layers get a stale sweep and a pending geometry pass, since each now holds the other's
// points and box.
void TOVAngleLayer::SwapKindState(TOVLayer& aLayer) {
    auto* other = dynamic_cast<TOVAngleLayer*>(&aLayer);
    if (!other)
        return;
    TOVAngleLayer& aOther = *other;
    ExchangeKindFields(aOther);
    std::swap(fLine1Len, aOther.fLine1Len);
    std::swap(fLine2Len, aOther.fLine2Len);
    std::swap(fRealPosX, aOther.fRealPosX);
    std::swap(fRealPosY, aOther.fRealPosY);
    std::swap(fRealWidth, aOther.fRealWidth);
    std::swap(fRealHeight, aOther.fRealHeight);
    std::swap(fOffset, aOther.fOffset);
    fSweepAngle = aOther.fSweepAngle = -999;
    fUpdatePending = aOther.fUpdatePending = true;
}

// ---- Points ----------------------------------------------------------------------------------------------

TDPoint TOVAngleLayer::Bitmap(int32_t aIndex) const {
    // Range units span the real box from 0 to 1000: X 500 with fRealPosX 10 and fRealWidth 100
    // gives 10 + 500 * 100 / 1000 = 60. There is no bounds check, so callers pass 0 to 2.
    const TPoint p = fPoints[static_cast<size_t>(aIndex)];
    return {fRealPosX + p.X * fRealWidth / 1000, fRealPosY + p.Y * fRealHeight / 1000};
}

// The conversion is relative to the real box and Whole rounds it, so a stored point can move by up
// to half a range unit.
void TOVAngleLayer::StoreBitmap(int32_t aIndex, TDPoint aPoint) {
    const TDPoint range = OVConvertPoint(fOwner, aPoint, ovpbBitmap, ovpbRange, RealBox());
    fPoints[static_cast<size_t>(aIndex)] = TPoint{Whole(range.X), Whole(range.Y)};
}

// -999 is the sentinel GetSweepAngle tests before it recomputes the sweep.
void TOVAngleLayer::PointsChanged() {
    fSweepAngle = -999;
    fUpdatePending = true;
    NotifyLayerChanged(true);
}

// Counting stops at the first unset point, so {set, unset, set} counts 1.
int32_t TOVAngleLayer::GetPointCount() const {
    int32_t count = 0;
    while (count < 3 && IsSet(fPoints[static_cast<size_t>(count)]))
        ++count;
    return count;
}

// Each point is converted from aBase into range units and rounded; the arm lengths are zeroed so
// the next angle edit measures the new arms.
void TOVAngleLayer::SetPoints(const std::vector<TPoint>& aPoints, TOVPointBase aBase) {
    if (aPoints.size() != 3)
        throw EOVException("Invalid Points array size");
    TOVAnglePoints points;
    for (size_t i = 0; i < 3; ++i) {
        const TDPoint p =
            OVConvertPoint(fOwner, {double(aPoints[i].X), double(aPoints[i].Y)}, aBase, ovpbRange, RealBox());
        points[i] = TPoint{Whole(p.X), Whole(p.Y)};
    }
    fPoints = points;
    fLine1Len = fLine2Len = 0;
    PointsChanged();
}

// The point is taken into bitmap pixels first, so snapping turns it about the vertex in pixel
// space; only arm ends snap, and only when the vertex is set.
void TOVAngleLayer::SetPoints(int32_t aIndex, int32_t aX, int32_t aY, TOVPointBase aBase, bool aSnapAngles) {
    if (aIndex < 0 || aIndex > 2)
        OutOfBounds(aIndex);
    TDPoint point = OVConvertPoint(fOwner, {double(aX), double(aY)}, aBase, ovpbBitmap, RealBox());
    if (aSnapAngles && aIndex != 1 && IsSet(fPoints[1]))
        point = OVSnapAngle(fOwner, Bitmap(1), point);
    StoreBitmap(aIndex, point);
    (aIndex == 0 ? fLine1Len : fLine2Len) = 0;
    PointsChanged();
}

TDPoint TOVAngleLayer::GetPoints(int32_t aIndex, TOVPointBase aBase) const {
    if (aIndex < 0 || aIndex > 2)
        OutOfBounds(aIndex);
    const TPoint p = fPoints[static_cast<size_t>(aIndex)];
    return OVConvertPoint(fOwner, {double(p.X), double(p.Y)}, ovpbRange, aBase, RealBox());
}

// Each converted point is rounded to whole units by Whole.
void TOVAngleLayer::GetPoints(TOVAnglePoints& aPoints, TOVPointBase aBase) const {
    for (int32_t i = 0; i < 3; ++i) {
        const TDPoint p = GetPoints(i, aBase);
        aPoints[static_cast<size_t>(i)] = TPoint{Whole(p.X), Whole(p.Y)};
    }
}

// Raw range units, the kOVAngleUnset sentinel included.
TPoint TOVAngleLayer::GetPointR(int32_t aIndex) const {
    if (aIndex < 0 || aIndex > 2)
        OutOfBounds(aIndex);
    return fPoints[static_cast<size_t>(aIndex)];
}

// Runs through the indexed SetPoints with the range base, so it gets the same bounds check,
// rounding and notification, with no snapping.
void TOVAngleLayer::SetPointR(int32_t aIndex, TPoint aPoint) {
    SetPoints(aIndex, aPoint.X, aPoint.Y, ovpbRange);
}

// Every coordinate becomes kOVAngleUnset, so GetPointCount returns 0.
void TOVAngleLayer::Clear() {
    fPoints.fill(TPoint{kOVAngleUnset, kOVAngleUnset});
    fLine1Len = fLine2Len = 0;
    PointsChanged();
}

// Needs all three points; the lengths are swapped too, so each remembered length stays with its
// arm.
void TOVAngleLayer::InvertAngle() {
    if (GetPointCount() < 3)
        return;
    std::swap(fPoints[0], fPoints[2]);
    std::swap(fLine1Len, fLine2Len);
    PointsChanged();
}

// ---- Angles ----------------------------------------------------------------------------------------------

double TOVAngleLayer::GetStartAngle() const {
    // The direction from the vertex (point 1) to the start arm's end (point 0); 0 with fewer than
    // two points.
    return GetPointCount() < 2 ? 0 : OVDirection(Bitmap(1), Bitmap(0));
}

double TOVAngleLayer::GetEndAngle() const {
    return GetPointCount() < 3 ? 0 : OVDirection(Bitmap(1), Bitmap(2));
}

// The mutable fSweepAngle lets this const getter fill the cache; the sweep comes from pixel
// positions and is mapped through the mode by OVReportedAngle.
double TOVAngleLayer::GetSweepAngle() const {
    if (GetPointCount() < 3)
        return 0;
    if (fSweepAngle == -999)
        fSweepAngle = OVReportedAngle(OVSweepAngle(Bitmap(0), Bitmap(1), Bitmap(2)), fAngleMode);
    return fSweepAngle;
}

// Only unset points among the first aCount take their defaults; set points stay.
void TOVAngleLayer::CompleteTo(int32_t aCount) {
    for (int32_t i = 0; i < aCount; ++i)
        if (!IsSet(fPoints[static_cast<size_t>(i)]))
            fPoints[static_cast<size_t>(i)] = kOVDefaultAnglePoints[static_cast<size_t>(i)];
}

// A length of 0 is measured from the arm's current pixel length. The end lies at vertex plus
// length along aDegrees, with y subtracted because screen y grows downward: vertex (50, 50),
// length 50 and 90 degrees give (50, 0). Truncation and then StoreBitmap's rounding give the
// stored point.
void TOVAngleLayer::PlaceArm(int32_t aIndex, double& aLength, double aDegrees) {
    const TDPoint vertex = Bitmap(1), end = Bitmap(aIndex);
    if (aLength == 0)
        aLength = std::hypot(end.X - vertex.X, end.Y - vertex.Y);
    const double a = DegToRad(aDegrees), length = aLength;
    StoreBitmap(aIndex, {double(Trunc(vertex.X + length * std::cos(a))),
                         double(Trunc(vertex.Y - length * std::sin(a)))});
    // The remembered length survives the store.
    aLength = length;
}

// Non-finite values are ignored; CompleteTo(2) makes sure the vertex and the start arm exist
// before the arm is placed.
void TOVAngleLayer::SetStartAngle(double aValue) {
    if (!std::isfinite(aValue))
        return;
    CompleteTo(2);
    PlaceArm(0, fLine1Len, aValue);
    PointsChanged();
}

void TOVAngleLayer::SetEndAngle(double aValue) {
    if (!std::isfinite(aValue))
        return;
    CompleteTo(3);
    PlaceArm(2, fLine2Len, aValue);
    PointsChanged();
}

// The shown value is mapped back to a counter-clockwise sweep from the start arm: in inverted mode
// 90 gives 270, in small-only mode 200 gives 160, in large-only mode 100 gives 260. The direction
// is wrapped once: start 300 plus sweep 90 gives 30.
void TOVAngleLayer::SetSweepAngle(double aValue) {
    if (!std::isfinite(aValue))
        return;
    double sweep = aValue;
    switch (fAngleMode) {
    case TOVAngleMode::ovaInverted:
        sweep = 360 - aValue;
        break;
    case TOVAngleMode::ovaSmallOnly:
        sweep = aValue >= 180 ? 360 - aValue : aValue;
        break;
    case TOVAngleMode::ovaLargeOnly:
        sweep = aValue < 180 ? 360 - aValue : aValue;
        break;
    default:
        break;
    }
    CompleteTo(3);
    double direction = GetStartAngle() + sweep;
    if (direction > 360)
        direction -= 360;
    PlaceArm(2, fLine2Len, direction);
    PointsChanged();
}

// Both arms turn about the vertex by aDelta and keep their lengths. Unlike PointsChanged, this
// raises no notification; it only marks the sweep stale and the geometry pending.
void TOVAngleLayer::RotateChanged(double aDelta) {
    if (GetPointCount() >= 2) {
        CompleteTo(2);
        PlaceArm(0, fLine1Len, GetStartAngle() + aDelta);
    }
    if (GetPointCount() >= 3)
        PlaceArm(2, fLine2Len, GetEndAngle() + aDelta);
    fSweepAngle = -999;
    fUpdatePending = true;
}

// ---- Box
// ---------------------------------------------------------------------------------------------------

void TOVAngleLayer::LayerMoved(int32_t, int32_t) {
    // The move deltas are ignored; the real box sits at the layer position plus the label's left
    // and top reach.
    fRealPosX = fPosX + fOffset.Left;
    fRealPosY = fPosY + fOffset.Top;
    fUpdatePending = true;
}

// The real size is the resized size less the label's reach, at least the border width (and at
// least 1): resized 120 with offsets 10 and 5 and border 1 gives 105.
void TOVAngleLayer::LayerResized(int32_t, int32_t) {
    const double line = std::max(1, fBorderWidth);
    fRealWidth = std::max(line, fResizedWidth - fOffset.Left - fOffset.Right);
    fRealHeight = std::max(line, fResizedHeight - fOffset.Top - fOffset.Bottom);
    fLine1Len = fLine2Len = 0;
    fSweepAngle = -999;
    fUpdatePending = true;
}

// With the set points spanning x 200 to 700 and a real width of 100, the width becomes 50,
// fRealPosX grows by 20, and x 200 maps to 0 while 700 maps to 1000. An axis with zero span puts
// every point at 0 on that axis, and the size floors at 1.
void TOVAngleLayer::Normalise() {
    const int32_t count = GetPointCount();
    if (count < 2)
        return;
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (int32_t i = 0; i < count; ++i) {
        const TPoint p = fPoints[static_cast<size_t>(i)];
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    }
    // Points that already span exactly 0 to 1000 on both axes leave the box unchanged.
    if (minX == 0 && minY == 0 && maxX == 1000 && maxY == 1000)
        return;
    const double oldW = std::max(1.0, fRealWidth), oldH = std::max(1.0, fRealHeight);
    const double spanX = double(maxX) - minX, spanY = double(maxY) - minY;
    fRealWidth = std::max(1.0, spanX / 1000 * oldW);
    fRealHeight = std::max(1.0, spanY / 1000 * oldH);
    fRealPosX += minX / 1000.0 * oldW;
    fRealPosY += minY / 1000.0 * oldH;
    for (int32_t i = 0; i < count; ++i) {
        TPoint& p = fPoints[static_cast<size_t>(i)];
        p.X = spanX > 0 ? Whole((double(p.X) - minX) * 1000 / spanX) : 0;
        p.Y = spanY > 0 ? Whole((double(p.Y) - minY) * 1000 / spanY) : 0;
    }
    fSweepAngle = -999;
}

// ---- Drawing
// -----------------------------------------------------------------------------------------------

TOVAngleDrawParams TOVAngleLayer::DrawParams(double aScaleX, double aScaleY, bool aFastDrawing) const {
    // The points are placed relative to the resized box (the label's offset added), then scaled
    // and rounded. The label is dropped in hint-only ruler mode, and fast drawing turns
    // anti-aliasing off.
    TOVAngleDrawParams params;
    for (int32_t i = 0; i < GetPointCount(); ++i) {
        const TPoint p = fPoints[static_cast<size_t>(i)];
        params.Points.push_back({double(Round((p.X * fRealWidth / 1000 + fOffset.Left) * aScaleX)),
                                 double(Round((p.Y * fRealHeight / 1000 + fOffset.Top) * aScaleY))});
    }
    params.LineColor = fBorderColor;
    params.LineWidth = fBorderWidth;
    params.ScaleBorder = !fScaleLocking.Contains(TOVScaleLock::ovslBorder);
    params.LabelText = fRulerMode == TOVRulerMode::ovrmHintOnly ? std::string() : fLabelText;
    params.Font = fFont.get();
    params.ScaleFont = !fScaleLocking.Contains(TOVScaleLock::ovslFont);
    params.DecimalPlaces = fLabelDecimalPlaces;
    params.Mode = fAngleMode;
    params.Reported = GetSweepAngle();
    params.TextBorderWidth = fTextStyling.GetBorderWidth();
    params.TextBorderColor = fTextStyling.BorderColor;
    params.TextBorderLineJoin = fTextStyling.BorderLineJoin;
    params.TextFillTransparency1 = fTextStyling.FillTransparency1;
    params.TextFillTransparency2 = fTextStyling.FillTransparency2;
    params.TextFillColor2 = fTextStyling.FillColor2;
    params.TextFillGradient = fTextStyling.FillGradient;
    params.AntiAlias = fAntiAlias && !aFastDrawing;
    params.ScaleX = aScaleX;
    params.ScaleY = aScaleY;
    return params;
}

// Normalise runs first and fOffset is cleared, so the unscaled draw places the points at the real
// box's origin. The extent found is relative to that origin: Left -8 and Right 130 with a real
// width of 100 give offsets of 8 and 30 and a resized width of 138.
void TOVAngleLayer::UpdateGeometry() {
    Normalise();
    fOffset = {};
    fUpdatePending = false;
    TOVAngleDrawParams params = DrawParams(1, 1, true);
    params.Purpose = TOVDrawPurpose::ovdpGeometry;
    TOVDPointsList drawn;
    const TOVAngleDrawResult result = OVDrawAngle(*GeometryBitmap().GetOVCanvas(), params, drawn);
    fTextDrawPos = result.TextPos;
    const TRect& r = result.Extent;
    fOffset.Left = std::abs(std::min(r.Left, 0));
    fOffset.Top = std::abs(std::min(r.Top, 0));
    fOffset.Right = std::max<int32_t>(0, Whole(r.Right - fRealWidth));
    fOffset.Bottom = std::max<int32_t>(0, Whole(r.Bottom - fRealHeight));
    fResizedWidth = fOffset.Left + fRealWidth + fOffset.Right;
    fResizedHeight = fOffset.Top + fRealHeight + fOffset.Bottom;
}

// The geometry pass runs only while one is pending.
void TOVAngleLayer::Update() {
    if (fUpdatePending)
        UpdateGeometry();
}

// The geometry pass comes first, so the scale below uses the current size. Purposes 2 and 3 stop
// after it and draw nothing.
void TOVAngleLayer::RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                                  bool aFastDrawing, bool aEnableAlpha, bool, uint8_t aPurpose) {
    if (fUpdatePending)
        UpdateGeometry();
    if (aPurpose == 2 || aPurpose == 3)
        return;
    DefaultRenderSize(aWidth, aHeight);
    TOVCanvas& canvas = OVPrepareVectorDest(aDest, aWidth, aHeight, aEnableAlpha);
    TOVAngleDrawParams params =
        DrawParams(double(aWidth) / GetWidth(), double(aHeight) / GetHeight(), aFastDrawing);
    params.Purpose = static_cast<TOVDrawPurpose>(aPurpose);
    const TOVAngleDrawResult result = OVDrawAngle(canvas, params, fDrawnPoints);
    // Only an unscaled draw gives the text position in layer pixels, so only it is kept.
    if (params.ScaleX == 1 && params.ScaleY == 1)
        fTextDrawPos = result.TextPos;
    OVFinishVectorDest(*aDest, aEnableAlpha);
    ContentRendered(aDest.get());
}

// ---- Properties
// --------------------------------------------------------------------------------------------

void TOVAngleLayer::SetLabelText(const std::string& aValue) {
    // The label's text and decimals change its size, so the geometry is redone; equal values are
    // ignored.
    if (aValue == fLabelText)
        return;
    fLabelText = aValue;
    fUpdatePending = true;
    FieldChanged(kEffect_fLabelText);
}

void TOVAngleLayer::SetLabelDecimalPlaces(int32_t aValue) {
    if (aValue == fLabelDecimalPlaces)
        return;
    fLabelDecimalPlaces = aValue;
    fUpdatePending = true;
    FieldChanged(kEffect_fLabelDecimalPlaces);
}

// Only the cached sweep is dropped, because the mode changes the reported angle and not the
// points.
void TOVAngleLayer::SetAngleMode(TOVAngleMode aValue) {
    if (aValue == fAngleMode)
        return;
    fAngleMode = aValue;
    fSweepAngle = -999;
    FieldChanged(kEffect_fAngleMode);
}

// std::exchange keeps the caller's fUpdating value, so it is restored after Assign; one
// FieldChanged follows with the geometry pending.
void TOVAngleLayer::SetLabelFont(const TFont& aValue) {
    const bool updating = std::exchange(fUpdating, true);
    fFont->Assign(aValue);
    fUpdating = updating;
    fUpdatePending = true;
    FieldChanged(kEffect_fFont);
}

// ---- Features and measures
// ---------------------------------------------------------------------------------

bool TOVAngleLayer::SupportsFeature(TOVLayerFeature aFeature) const {
    using enum TOVLayerFeature;
    // Point editing and the font are added to the base layer's features.
    switch (aFeature) {
    case ovlfPointEditing:
    case ovlfFont:
        return true;
    default:
        return TOVLayer::SupportsFeature(aFeature);
    }
}

// The border colour is the outline only when it equals the font colour; otherwise clNone.
TColor TOVAngleLayer::OutlineColor() const {
    return fBorderColor == fFont->GetColor() ? fBorderColor : clNone;
}

// The first "%s" is replaced by the sweep, with the decimals clamped to 0 to 20: "%s°" with 1
// place and a sweep of 45 gives "45.0°". Text without "%s" is returned unchanged.
std::string TOVAngleLayer::GetDescription() const {
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", std::clamp(fLabelDecimalPlaces, 0, 20), GetSweepAngle());
    std::string text = fLabelText;
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, number);
    return text;
}

// With fewer than three points, the start direction is turned by 180 and wrapped: 270 gives 90,
// and with no vertex 0 gives 180.
double TOVAngleLayer::RulerValue(TOVRulerAspect aAspect) const {
    if (aAspect != TOVRulerAspect::ovrDefault)
        return TOVLayer::RulerValue(aAspect);
    if (GetPointCount() >= 3)
        return GetSweepAngle();
    const double value = GetStartAngle() + 180;
    return value >= 360 ? value - 360 : value;
}

// Uses the same formatting as GetDescription, applied to the default ruler value.
std::string TOVAngleLayer::RulerHint() const {
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", std::clamp(fLabelDecimalPlaces, 0, 20),
                  RulerValue(TOVRulerAspect::ovrDefault));
    return std::string("Angle: ") + number + "°";
}

} // namespace ov
