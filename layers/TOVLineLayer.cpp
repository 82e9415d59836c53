/*
 * Line layer: two points in bitmap coordinates with optional end shapes and a label, drawn through
 * OVDrawLine. The layer's position, size and rotation are computed from the points and from
 * fOffset, the overhang of shapes and label past them; moving or resizing the layer moves the
 * points instead. Setters that change the extent set fUpdatePending, and UpdateGeometry later
 * draws at scale 1 on a shared 1×1 bitmap to measure fOffset again. A rotation set through the
 * base stays pending until Update or CopyToBitmap turns it into new points, ahead of the geometry
 * pass.
 */
#include "layers/TOVLineLayer.h"

#include "graphics/EOVException.h"
#include "graphics/canvas/OVLineEngine.h"
#include "graphics/shapes/OVShapes.h"
#include "layers/OVVectorDest.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace ov {

using enum TOVLineEndShape;
using enum TOVLineLabelPos;
using enum TOVPointBase;

namespace {

// Unit vector for an angle in degrees, with y negated because bitmap y grows downwards: 0° gives
// (1, 0), and 90° gives (0, -1), straight up.
TDPoint Direction(double aDegrees) {
    const double a = DegToRad(aDegrees);
    return {std::cos(a), -std::sin(a)};
}

[[noreturn]] void OutOfBounds(int32_t aIndex) {
    throw EOVException(Format("Index out of bounds (%d)", {int64_t{aIndex}}));
}

// Non-finite values become 0, and finite ones are held to ±1e9, inside the int32 range, so the
// rounding and ClampToInt32 that follow get a usable number.
double Clamped(double aValue) {
    return std::isfinite(aValue) ? std::clamp(aValue, -1e9, 1e9) : 0;
}

// A bitmap for geometry passes: they measure the label with its canvas and draw nothing.
TOVBitmap& GeometryBitmap() {
    // One bitmap shared by every line layer and made on first use; geometry passes use only its
    // canvas, for measuring.
    static TOVBitmap bitmap(1, 1, TOVPixelFormat::ov24RGB);
    return bitmap;
}

} // namespace

// fUpdating is held while the defaults are applied, so the font callback, which would mark the
// geometry pending and notify, stays silent.
TOVLineLayer::TOVLineLayer(TOVLayerHost* aOwner) : TOVLayer(aOwner, TOVLayerKind::ovlkLine) {
    fUpdating = true;
    // The label's font and styling change its extent.
    CreateFont([this] {
        fUpdatePending = true;
        NotifyLayerChanged(true);
    });
    SetDefaults();
    fUpdating = false;
}

TOVLineLayer::~TOVLineLayer() {
    // Detaches the hooks so the font and the text styling do not call back into this layer once it
    // is gone.
    ReleaseFontHooks();
}

// The inherited border and fill colours serve the label box, since DrawParams passes them on as
// the label's.
void TOVLineLayer::SetKindDefaults() {
    OV_LINE_LAYER_FIELDS(OV_FIELDS_RESET)
    fBorderColor = clBlack;
    fBorderWidth = 1;
    fFillColor = clWhite;
    fFillColor2 = clNone;
    fFillGradient = TOVGDIPlusGradient::gpgVertical;
    ResetFont(12);
    fUpdatePending = true;
    fPendingRotate = false;
    fPendingRotateVal = 0;
    fLabelDrawRect = {};
    fStartShapePoints = fEndShapePoints = {};
    fTextDrawPos = {};
    fOffset = {};
}

OV_KIND_FIELD_DEFINITIONS(TOVLineLayer, OV_LINE_LAYER_FIELDS)

void TOVLineLayer::AssignKindState(const TOVLayer& aLayer) {
    // A source of another kind is ignored. The pending rotation comes along, and the copy is
    // marked for its own geometry pass.
    const auto* source = dynamic_cast<const TOVLineLayer*>(&aLayer);
    if (!source)
        return;
    const TOVLineLayer& aSource = *source;
    CopyKindFields(aSource);
    // The box follows the points: the stored size stays the source's, unused.
    fResizedWidth = aSource.fResizedWidth;
    fResizedHeight = aSource.fResizedHeight;
    // The copy shows where its source does until its own geometry pass.
    fOffset = aSource.fOffset;
    fPendingRotate = aSource.fPendingRotate;
    fPendingRotateVal = aSource.fPendingRotateVal;
    fUpdatePending = true;
}

void TOVLineLayer::SwapKindState(TOVLayer& aLayer) {
    auto* other = dynamic_cast<TOVLineLayer*>(&aLayer);
    if (!other)
        return;
    TOVLineLayer& aOther = *other;
    ExchangeKindFields(aOther);
    std::swap(fOffset, aOther.fOffset);
    std::swap(fPendingRotate, aOther.fPendingRotate);
    std::swap(fPendingRotateVal, aOther.fPendingRotateVal);
    // Both layers are marked for a geometry pass, since each now holds the other's points.
    fUpdatePending = aOther.fUpdatePending = true;
}

// ---- Geometry --------------------------------------------------------------------------------------------

TRect TOVLineLayer::PointsBox() const {
    // Rounded bounds of the two points: (10.4, 20) and (3.6, 5) give Rect(4, 5, 10, 20), which is
    // 6 wide and 15 high.
    const auto whole = [](double aValue) {
        return ClampToInt32(Round(Clamped(aValue)));
    };
    const TDPoint &a = fPoints[0], &b = fPoints[1];
    return Rect(whole(std::min(a.X, b.X)), whole(std::min(a.Y, b.Y)), whole(std::max(a.X, b.X)),
                whole(std::max(a.Y, b.Y)));
}

TOVBaseBox TOVLineLayer::BaseBox() const {
    const TRect box = PointsBox();
    return {double(box.Left), double(box.Top), double(box.Width()), double(box.Height())};
}

// The box reaches past the points by fOffset, where end shapes and the label stick out. Points
// starting at x = 100 with an 8-pixel left overhang give PosX 92.
double TOVLineLayer::GetPosXD() const {
    return double(PointsBox().Left) - fOffset.Left;
}

double TOVLineLayer::GetPosYD() const {
    return double(PointsBox().Top) - fOffset.Top;
}

// Width adds both side overhangs to the points' span; height does the same with top and bottom.
double TOVLineLayer::GetWidthD() const {
    return double(PointsBox().Width()) + fOffset.Left + fOffset.Right;
}

double TOVLineLayer::GetHeightD() const {
    return double(PointsBox().Height()) + fOffset.Top + fOffset.Bottom;
}

// Derived from the points, not from fRotate.
double TOVLineLayer::GetRotate() const {
    return OVDirection(fPoints[0], fPoints[1]);
}

void TOVLineLayer::LayerMoved(int32_t aDX, int32_t aDY) {
    // Moving shifts both points, and the box follows them.
    for (TDPoint& p : fPoints) {
        p.X += aDX;
        p.Y += aDY;
    }
}

void TOVLineLayer::LayerResized(int32_t aDW, int32_t aDH) {
    // Shrinking stops at the label's margins and the line.
    const auto limited = [this](int32_t aDelta, double aSize, double aMargins) {
        // Growth passes as it is. Shrinking stops where the size would fall below the margins plus
        // the line width: size 50, margins 10 and width 2 allow at most -38, so -60 becomes -38
        // and -20 stays. The cast truncates toward zero.
        if (aDelta >= 0)
            return aDelta;
        return static_cast<int32_t>(std::min(0.0, std::max<double>(aDelta, aMargins + fLineWidth - aSize)));
    };
    aDW = limited(aDW, double(PointsBox().Width()) + fOffset.Left + fOffset.Right,
                  fOffset.Left + fOffset.Right);
    aDH = limited(aDH, double(PointsBox().Height()) + fOffset.Top + fOffset.Bottom,
                  fOffset.Top + fOffset.Bottom);
    // The point further right (the end when level) takes the width, the lower one the height.
    fPoints[fPoints[0].X > fPoints[1].X ? 0 : 1].X += aDW;
    fPoints[fPoints[0].Y > fPoints[1].Y ? 0 : 1].Y += aDH;
    fUpdatePending = true;
}

void TOVLineLayer::RotateChanged(double) {
    // The angle is only recorded here; ApplyPendingRotation turns it into points on the next
    // Update or CopyToBitmap.
    fPendingRotate = true;
    fPendingRotateVal = fRotate;
    fUpdatePending = true;
}

void TOVLineLayer::ApplyPendingRotation() {
    if (fPendingRotate)
        RotateLine(fPendingRotateVal, -1);
}

// Keeps the length and sets the direction to aAngle about a fixed point: 1 keeps the start, 2
// keeps the end, and any other value (ApplyPendingRotation passes -1) keeps the midpoint. From (0,
// 0)–(10, 0), angle 90 with 1 gives the end (0, -10).
void TOVLineLayer::RotateLine(double aAngle, int32_t aFixedPt) {
    fPendingRotate = false;
    fRotate = aAngle;
    const TDPoint start = fPoints[0], end = fPoints[1];
    const double length = std::hypot(end.X - start.X, end.Y - start.Y);
    const TDPoint forward = Direction(aAngle), backward = Direction(aAngle - 180);
    TDPoint newStart = start, newEnd = end;
    if (aFixedPt == 2) {
        newStart = {end.X + length * backward.X, end.Y + length * backward.Y};
    } else if (aFixedPt == 1) {
        newEnd = {start.X + length * forward.X, start.Y + length * forward.Y};
    } else {
        // The midpoint is found along the current direction, before the points move.
        const TDPoint along = Direction(GetRotate());
        const TDPoint middle{start.X + length / 2 * along.X, start.Y + length / 2 * along.Y};
        newStart = {middle.X + length / 2 * backward.X, middle.Y + length / 2 * backward.Y};
        newEnd = {middle.X + length / 2 * forward.X, middle.Y + length / 2 * forward.Y};
    }
    // Stored in bitmap coordinates without snapping, which marks the geometry pending and notifies
    // the owner.
    SetPointsD({newStart, newEnd}, ovpbBitmap, false);
}

int32_t TOVLineLayer::GetLineLength() const {
    return ClampToInt32(Round(Clamped(std::hypot(fPoints[1].X - fPoints[0].X, fPoints[1].Y - fPoints[0].Y))));
}

void TOVLineLayer::SetLineLength(int32_t aValue) {
    // Keeps the start and the direction and moves the end. A negative length puts the end behind
    // the start, turning the line by 180°.
    const TDPoint along = Direction(GetRotate()), start = fPoints[0];
    SetPointsD({start, TDPoint{start.X + aValue * along.X, start.Y + aValue * along.Y}}, ovpbBitmap, false);
}

// ---- Points ----------------------------------------------------------------------------------------------

void TOVLineLayer::StorePoints(TDPoint aStart, TDPoint aEnd) {
    // Every change of points ends here: the geometry is marked pending and the owner is told.
    fPoints = {aStart, aEnd};
    fUpdatePending = true;
    NotifyLayerChanged(true);
}

void TOVLineLayer::SetPoints(double aStartX, double aStartY, double aEndX, double aEndY, TOVPointBase aBase,
                             bool aSnapAngles, bool aFixToStartPt) {
    SetPointsD({TDPoint{aStartX, aStartY}, TDPoint{aEndX, aEndY}}, aBase, aSnapAngles, aFixToStartPt);
}

void TOVLineLayer::SetPoints(const std::vector<TPoint>& aPoints, TOVPointBase aBase, bool aSnapAngles,
                             bool aFixToStartPt) {
    std::vector<TDPoint> points;
    for (const TPoint& p : aPoints)
        points.push_back({double(p.X), double(p.Y)});
    SetPointsD(points, aBase, aSnapAngles, aFixToStartPt);
}

void TOVLineLayer::SetPointsD(const std::vector<TDPoint>& aPoints, TOVPointBase aBase, bool aSnapAngles,
                              bool aFixToStartPt) {
    // At least two points are needed, and any beyond the second are ignored. Both are converted
    // into bitmap coordinates against the box as it was before the change. With snapping,
    // aFixToStartPt snaps the end about the start; otherwise the start is snapped about the end.
    if (aPoints.size() < 2)
        throw EOVException("Invalid Points array");
    const TOVBaseBox box = BaseBox();
    TDPoint start = OVConvertPoint(fOwner, aPoints[0], aBase, ovpbBitmap, box);
    TDPoint end = OVConvertPoint(fOwner, aPoints[1], aBase, ovpbBitmap, box);
    if (aSnapAngles) {
        if (aFixToStartPt)
            end = OVSnapAngle(fOwner, start, end);
        else
            start = OVSnapAngle(fOwner, end, start);
    }
    StorePoints(start, end);
}

void TOVLineLayer::SetPoints(int32_t aIndex, int32_t aX, int32_t aY, TOVPointBase aBase, bool aSnapAngles) {
    // Only index 0 or 1 is accepted. With snapping, the point is snapped about the other one, at 1
    // - aIndex.
    if (aIndex < 0 || aIndex > 1)
        OutOfBounds(aIndex);
    TDPoint point = OVConvertPoint(fOwner, TDPoint{double(aX), double(aY)}, aBase, ovpbBitmap, BaseBox());
    if (aSnapAngles)
        point = OVSnapAngle(fOwner, fPoints[static_cast<size_t>(1 - aIndex)], point);
    TOVLinePoints points = fPoints;
    points[static_cast<size_t>(aIndex)] = point;
    StorePoints(points[0], points[1]);
}

TDPoint TOVLineLayer::GetPoints(int32_t aIndex, TOVPointBase aBase) const {
    if (aIndex < 0 || aIndex > 1)
        OutOfBounds(aIndex);
    return OVConvertPoint(fOwner, fPoints[static_cast<size_t>(aIndex)], ovpbBitmap, aBase, BaseBox());
}

void TOVLineLayer::GetPoints(TOVLinePoints& aPoints, TOVPointBase aBase) const {
    aPoints = {GetPoints(0, aBase), GetPoints(1, aBase)};
}

void TOVLineLayer::GetPoints(TOVLineIPoints& aPoints, TOVPointBase aBase) const {
    for (int32_t i = 0; i < 2; ++i) {
        const TDPoint p = GetPoints(i, aBase);
        aPoints[static_cast<size_t>(i)] =
            TPoint{ClampToInt32(Round(Clamped(p.X))), ClampToInt32(Round(Clamped(p.Y)))};
    }
}

void TOVLineLayer::GetPoints(std::vector<TPoint>& aPoints, TOVPointBase aBase) const {
    // The vector must already hold two entries; it is then replaced by the rounded points.
    if (aPoints.size() != 2)
        throw EOVException("Array length invalid");
    TOVLineIPoints points;
    GetPoints(points, aBase);
    aPoints = {points[0], points[1]};
}

TPoint TOVLineLayer::GetPointR(int32_t aIndex) const {
    const TDPoint p = GetPoints(aIndex, ovpbBitmap);
    return TPoint{ClampToInt32(Round(Clamped(p.X))), ClampToInt32(Round(Clamped(p.Y)))};
}

void TOVLineLayer::SetPointR(int32_t aIndex, TPoint aPoint) {
    SetPoints(aIndex, aPoint.X, aPoint.Y, ovpbBitmap);
}

void TOVLineLayer::ActivateEditor() {
    // Only a label painted at least once has a place for the editor.
    if (fOwner && fLabelDrawRect.Right > fLabelDrawRect.Left)
        fOwner->LayersActivateTextEditor(GetLayerIndex());
}

// ---- Properties ------------------------------------------------------------------------------------------

void TOVLineLayer::GeometryChanged(TOVFieldEffect aEffect) {
    // Setters whose value changes the drawn extent come through here and mark the geometry
    // pending; colours and alignment go straight to FieldChanged.
    fUpdatePending = true;
    FieldChanged(aEffect);
}

void TOVLineLayer::SetLineColor(TColor aValue) {
    fLineColor = aValue;
    FieldChanged(kEffect_fLineColor);
}

void TOVLineLayer::SetShapeFillColor(TColor aValue) {
    fLineFillColor = aValue;
    FieldChanged(kEffect_fLineFillColor);
}

void TOVLineLayer::SetLabelAlignment(TOVAlignment aValue) {
    fLabelAlignment = aValue;
    FieldChanged(kEffect_fLabelAlignment);
}

void TOVLineLayer::SetLineWidth(int32_t aValue) {
    fLineWidth = aValue;
    GeometryChanged(kEffect_fLineWidth);
}

void TOVLineLayer::SetLineStyle(TOVGPPenStyle aValue) {
    fLineStyle = aValue;
    GeometryChanged(kEffect_fLineStyle);
}

void TOVLineLayer::SetLabelShape(TOVShape aValue) {
    fLabelShape = aValue;
    GeometryChanged(kEffect_fLabelShape);
}

void TOVLineLayer::SetLabelHorzMargin(double aValue) {
    fLabelHorzMargin = aValue;
    GeometryChanged(kEffect_fLabelHorzMargin);
}

void TOVLineLayer::SetLabelVertMargin(double aValue) {
    fLabelVertMargin = aValue;
    GeometryChanged(kEffect_fLabelVertMargin);
}

void TOVLineLayer::SetTextOverflow(TOVTextOverflow aValue) {
    fTextOverflow = aValue;
    GeometryChanged(kEffect_fTextOverflow);
}

void TOVLineLayer::SetLabelText(const std::string& aValue) {
    // Setting the same text, position, shape or size returns before any notification.
    if (aValue == fLabelText)
        return;
    fLabelText = aValue;
    GeometryChanged(kEffect_fLabelText);
}

void TOVLineLayer::SetLabelPosition(TOVLineLabelPos aValue) {
    if (aValue == fLabelPosition)
        return;
    fLabelPosition = aValue;
    GeometryChanged(kEffect_fLabelPosition);
}

void TOVLineLayer::SetStartShape(TOVLineEndShape aValue) {
    if (aValue == fStartShape)
        return;
    fStartShape = aValue;
    GeometryChanged(kEffect_fStartShape);
}

void TOVLineLayer::SetEndShape(TOVLineEndShape aValue) {
    if (aValue == fEndShape)
        return;
    fEndShape = aValue;
    GeometryChanged(kEffect_fEndShape);
}

void TOVLineLayer::SetShapeSize(int32_t aValue) {
    if (aValue == fShapeSize)
        return;
    fShapeSize = aValue;
    GeometryChanged(kEffect_fShapeSize);
}

void TOVLineLayer::SetCurve(double aValue) {
    // Values outside ±10 become 0, and so does NaN, since both tests fail for it. A nonzero
    // magnitude under 0.025 is raised to 0.025, so 0.01 becomes 0.025 and -0.001 becomes -0.025.
    // An unchanged result returns quietly.
    if (!(aValue >= -10 && aValue <= 10))
        aValue = 0;
    else if (aValue > -0.025 && aValue < 0)
        aValue = -0.025;
    else if (aValue > 0 && aValue < 0.025)
        aValue = 0.025;
    if (aValue == fCurve)
        return;
    fCurve = aValue;
    GeometryChanged(kEffect_fCurve);
}

void TOVLineLayer::SetReadOnly(bool aValue) {
    fReadOnly = aValue;
    FieldChanged(kEffect_fReadOnly);
}

void TOVLineLayer::SetLabelFont(const TFont& aValue) {
    // fUpdating is held during Assign so the font's hook stays silent, then put back as it was, so
    // a call made during a load keeps the load's state. GeometryChanged reports the change once.
    const bool updating = std::exchange(fUpdating, true);
    fFont->Assign(aValue);
    fUpdating = updating;
    GeometryChanged(kEffect_fFont);
}

// ---- Drawing ---------------------------------------------------------------------------------------------

TOVLineDrawParams TOVLineLayer::DrawParams(double aScaleX, double aScaleY, bool aFastDrawing) const {
    // Gathers the layer's fields for OVDrawLine. In label ruler mode the label shows the measured
    // length with its unit instead of fLabelText. Fast drawing turns antialiasing off, and the
    // border and font scale with the drawing unless their scale locks are set.
    TOVLineDrawParams params;
    params.LineColor = fLineColor;
    params.LineWidth = fLineWidth;
    params.LineStyle = fLineStyle;
    params.StartShape = fStartShape;
    params.EndShape = fEndShape;
    params.ShapeSize = fShapeSize;
    params.ShapeFillColor = fLineFillColor;
    params.Curve = fCurve;
    params.AntiAlias = fAntiAlias && !aFastDrawing;
    params.ScaleBorder = !fScaleLocking.Contains(TOVScaleLock::ovslBorder);
    params.ScaleX = aScaleX;
    params.ScaleY = aScaleY;
    TOVLineLabel& label = params.Label;
    label.Text = fRulerMode == TOVRulerMode::ovrmLabel
                     ? FormatRulerValue(false, RulerValue(TOVRulerAspect::ovrLength))
                     : fLabelText;
    label.Font = fFont.get();
    label.ScaleFont = !fScaleLocking.Contains(TOVScaleLock::ovslFont);
    label.Position = fLabelPosition;
    label.Shape = fLabelShape;
    label.BorderColor = fBorderColor;
    label.BorderWidth = fBorderWidth;
    label.FillColor = fFillColor;
    label.FillColor2 = fFillColor2;
    label.FillGradient = fFillGradient;
    label.Opacity = fFillOpacity;
    label.HorzMargin = fLabelHorzMargin;
    label.VertMargin = fLabelVertMargin;
    label.Alignment = fLabelAlignment;
    label.Overflow = fTextOverflow;
    label.TextBorderWidth = fTextStyling.GetBorderWidth();
    label.TextBorderColor = fTextStyling.BorderColor;
    label.TextBorderLineJoin = fTextStyling.BorderLineJoin;
    label.TextFillTransparency1 = fTextStyling.FillTransparency1;
    label.TextFillTransparency2 = fTextStyling.FillTransparency2;
    label.TextFillColor2 = fTextStyling.FillColor2;
    label.TextFillGradient = fTextStyling.FillGradient;
    return params;
}

void TOVLineLayer::KeepDrawnGeometry(const TOVLineDrawResult& aResult) {
    // The last drawing's label rectangle, text position and end shapes are kept for ActivateEditor
    // and for SupportsFeature.
    fLabelDrawRect = aResult.LabelRect;
    fTextDrawPos = aResult.TextPos;
    fStartShapePoints = aResult.StartShape;
    fEndShapePoints = aResult.EndShape;
    fTextDrawFontH = aResult.FontHeight;
}

void TOVLineLayer::RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                                 bool aFastDrawing, bool aEnableAlpha, bool aUseDisplayAR, uint8_t aPurpose) {
    // The geometry is refreshed first. Purposes 2 and 3 return right after that, before aDest is
    // prepared or drawn on.
    if (fUpdatePending)
        UpdateGeometry();
    if (aPurpose == 2 || aPurpose == 3)
        return;
    DefaultRenderSize(aWidth, aHeight);
    int32_t ox = 0, oy = 0, w = aWidth, h = aHeight;
    // With the display aspect ratio, the drawing is fitted inside the target, and ox, oy, w and h
    // become its inner rectangle.
    if (aUseDisplayAR)
        OVFitToAspectRatio(double(GetOriginalWidth()) / GetOriginalHeight(), ox, oy, w, h);
    TOVCanvas& canvas = OVPrepareVectorDest(aDest, aWidth, aHeight, aEnableAlpha);
    const double sx = double(w) / GetWidth(), sy = double(h) / GetHeight();
    const TRect box = PointsBox();
    // The points at the drawing's scale, relative to the layer's box.
    const auto place = [&](TDPoint aPoint) {
        // Points are taken relative to the box, shifted right and down by the left and top
        // overhangs, scaled, then moved by the fit origin. Box left 100, overhang 8, point x 100,
        // sx 2 and ox 0 give x 16.
        return TDPoint{double(Round(Clamped((ox / sx + fOffset.Left + aPoint.X - box.Left) * sx))),
                       double(Round(Clamped((oy / sy + fOffset.Top + aPoint.Y - box.Top) * sy)))};
    };
    TOVLineDrawParams params = DrawParams(sx, sy, aFastDrawing);
    params.Start = place(fPoints[0]);
    params.End = place(fPoints[1]);
    params.Purpose = static_cast<TOVDrawPurpose>(aPurpose);
    // The drawn geometry replaces the kept one at this drawing's scale, and fDrawnPoints receives
    // the drawn points.
    KeepDrawnGeometry(OVDrawLine(canvas, params, fDrawnPoints));
    OVFinishVectorDest(*aDest, aEnableAlpha);
    ContentRendered(aDest.get());
}

void TOVLineLayer::UpdateGeometry() {
    // Measures the overhangs at scale 1: the points, relative to the box, are drawn for geometry
    // on the shared bitmap, and the extent is compared with them. For points (0, 0)–(50, 0) and an
    // extent from (-5, -6) to (55, 6), the offsets are 5, 6, 5 and 6.
    fOffset = {};
    fUpdatePending = false;
    const TRect box = PointsBox();
    TOVLineDrawParams params = DrawParams(1, 1, false);
    params.Start = {Clamped(fPoints[0].X - box.Left), Clamped(fPoints[0].Y - box.Top)};
    params.End = {Clamped(fPoints[1].X - box.Left), Clamped(fPoints[1].Y - box.Top)};
    params.Purpose = TOVDrawPurpose::ovdpGeometry;
    TOVDPointsList drawn;
    // A local list, so the points kept in fDrawnPoints from rendering are left alone.
    const TOVLineDrawResult result = OVDrawLine(*GeometryBitmap().GetOVCanvas(), params, drawn);
    KeepDrawnGeometry(result);
    const TRect& r = result.Extent;
    fOffset.Left = std::abs(std::min(r.Left, 0));
    fOffset.Top = std::abs(std::min(r.Top, 0));
    fOffset.Right =
        std::max<int32_t>(0, ClampToInt32(Round(r.Right - std::max(params.Start.X, params.End.X))));
    fOffset.Bottom =
        std::max<int32_t>(0, ClampToInt32(Round(r.Bottom - std::max(params.Start.Y, params.End.Y))));
}

void TOVLineLayer::Update() {
    // Rotation comes first: turning the line moves the points and marks the geometry pending,
    // which the pass below then picks up.
    ApplyPendingRotation();
    if (fUpdatePending)
        UpdateGeometry();
}

void TOVLineLayer::CopyToBitmap(std::unique_ptr<TOVBitmap>& aDest, int32_t aCreateWidth,
                                int32_t aCreateHeight, bool aEnableAlpha, bool aUseDisplayAR) {
    ApplyPendingRotation();
    if (fUpdatePending)
        UpdateGeometry();
    // The kept label rectangle, text position, end shapes and offsets are saved around the base
    // copy and put back, so a drawing at the copy's size leaves the layer-scale geometry as it
    // was.
    const TRect labelRect = fLabelDrawRect, offset = fOffset;
    const TPoint textPos = fTextDrawPos;
    const TOVEndShapeDrawInfo startShape = fStartShapePoints, endShape = fEndShapePoints;
    TOVLayer::CopyToBitmap(aDest, aCreateWidth, aCreateHeight, aEnableAlpha, aUseDisplayAR);
    fLabelDrawRect = labelRect;
    fOffset = offset;
    fTextDrawPos = textPos;
    fStartShapePoints = startShape;
    fEndShapePoints = endShape;
}

// ---- Features and measures -------------------------------------------------------------------------------

bool TOVLineLayer::ShowsLabelBox() const {
    // A label box appears only for a label at the start or the end that has text, either its own
    // or the ruler's.
    return (fLabelPosition == ovlpAtStart || fLabelPosition == ovlpAtEnd) &&
           (!fLabelText.empty() || fRulerMode == TOVRulerMode::ovrmLabel);
}

bool TOVLineLayer::SupportsFeature(TOVLayerFeature aFeature) const {
    using enum TOVLayerFeature;
    const auto closedShape = [](TOVLineEndShape aShape) {
        return aShape == ovesArrow || aShape == ovesCircle || aShape == ovesDiamond ||
               aShape == ovesReverseArrow;
    };
    // Fill applies to the label box and to the closed end shapes listed above. Text editing and
    // font need a label from an earlier draw, and text editing also needs a writable label that is
    // not the ruler's.
    const bool labelDrawn = fLabelDrawRect.Left != 0 || fLabelDrawRect.Right != 0;
    switch (aFeature) {
    case ovlfFill:
        return ShowsLabelBox() || closedShape(fStartShape) || closedShape(fEndShape);
    case ovlfGradient:
    case ovlfShape:
        return ShowsLabelBox();
    case ovlfTextEditing:
        return !fReadOnly && fRulerMode != TOVRulerMode::ovrmLabel && labelDrawn;
    case ovlfPointEditing:
        return true;
    case ovlfFont:
        return labelDrawn;
    default:
        return TOVLayer::SupportsFeature(aFeature);
    }
}

void TOVLineLayer::AdjustText(TOVTextAdjustment aAdjust, int32_t aValue) {
    // Only alignment is handled, and only values from 0 up to ovjJustify; anything else is
    // ignored.
    if (aAdjust == TOVTextAdjustment::ovtaSetAlignment && aValue >= 0 &&
        aValue <= static_cast<int32_t>(TOVAlignment::ovjJustify))
        SetLabelAlignment(static_cast<TOVAlignment>(aValue));
}

TColor TOVLineLayer::OutlineColor() const {
    // Gives the line colour when the border is none or equals it; any other border colour gives
    // none.
    return fBorderColor == clNone || fBorderColor == fLineColor ? fLineColor : clNone;
}

std::string TOVLineLayer::GetDescription() const {
    // For example "120 pixels 45°": the rounded length and the rounded angle.
    return Format("%d %s %d%s", {int64_t{GetLineLength()}, std::string("pixels"),
                                 int64_t{ClampToInt32(Round(GetRotate()))}, std::string("°")});
}

double TOVLineLayer::RulerValue(TOVRulerAspect aAspect) const {
    // Area comes from the box, as for any layer. Length comes from the points, with each axis
    // scaled by its own factor: 288 by 384 pixels at 96 dpi in inches are 3 by 4, giving 5.
    if (aAspect == TOVRulerAspect::ovrArea)
        return TOVLayer::RulerValue(aAspect);
    double fx, fy;
    RulerFactors(fx, fy);
    const double dx = std::fabs(fPoints[1].X - fPoints[0].X) * fx,
                 dy = std::fabs(fPoints[1].Y - fPoints[0].Y) * fy;
    return std::sqrt(dx * dx + dy * dy);
}

std::string TOVLineLayer::RulerHint() const {
    // The hint is the length alone, named with fRulerUnits' unit.
    return FormatRulerValue(false, RulerValue(TOVRulerAspect::ovrLength));
}

} // namespace ov
