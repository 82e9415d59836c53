// The view's layer boxes and grips: their style, where they are, what lies under a client point, and
// the cursor a hovering pointer gets.

#include "graphics/OVGeometry.h"
#include "layers/TOVPolylineLayer.h"
#include "platform/rtl/Math.h"
#include "view/OVCursors.h"
#include "view/TOvraluxView.h"

#include <cmath>

namespace ov {

namespace {

// Only these kinds have drawn points; the point search and point drawing below ignore all other
// layers.
bool HasPoints(TOVLayerKind aKind) {
    return aKind == TOVLayerKind::ovlkLine || aKind == TOVLayerKind::ovlkPolyline ||
           aKind == TOVLayerKind::ovlkAngle;
}

// The point is projected onto ab, with t clamped to 0..1 so the nearest point stays on the
// segment, and a zero-length segment measures to a. For example, a(0,0), b(10,0), p(15,3) gives
// t=1.5, clamped to 1, so the distance is hypot(5,3)≈5.83.
double SegmentDistance(TPoint aPoint, TPoint a, TPoint b) {
    const double px = aPoint.X, py = aPoint.Y, ax = a.X, ay = a.Y, dx = double(b.X) - a.X,
                 dy = double(b.Y) - a.Y;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

} // namespace

// ---- Style -----------------------------------------------------------------------------------------------

void TOvraluxView::SetLayersGripStyle(TColor aGripColor1, TColor aGripColor2, TBrushStyle aGripBrushStyle,
                                      int32_t aGripSize, TOVShape aShape, TOVShape aAltGripShape) {
    // The separate values are packed into a TOVGripStyle in its field order: size, colour, fill
    // colour, brush, shape, alternate shape.
    SetLayersGripStyle(
        TOVGripStyle{aGripSize, aGripColor1, aGripColor2, aGripBrushStyle, aShape, aAltGripShape});
}

void TOvraluxView::SetLayersGripStyle(const TOVGripStyle& aStyle) {
    // Each style and event setter ends with RefreshLayerBoxes, so the boxes on screen pick up the
    // change at once.
    fLayerBoxes.GripStyle = aStyle;
    RefreshLayerBoxes();
}

void TOvraluxView::GetLayersGripStyle(TColor& aGripColor1, TColor& aGripColor2, TBrushStyle& aGripBrushStyle,
                                      int32_t& aGripSize, TOVShape& aShape, TOVShape& aAltGripShape) const {
    const TOVGripStyle& style = fLayerBoxes.GripStyle;
    aGripColor1 = style.Color;
    aGripColor2 = style.FillColor;
    aGripBrushStyle = style.BrushStyle;
    aGripSize = style.Size;
    aShape = style.Shape;
    aAltGripShape = style.AltGripShape;
}

void TOvraluxView::SetLayersBoxStyle(TPenStyle aPenStyle, TPenMode aPenMode, int32_t aPenWidth,
                                     TColor aPenColor) {
    // The pen width is floored at 1, so zero or negative widths still draw a one-pixel box.
    fLayerBoxes.BoxPen = TOVBoxPen{aPenStyle, aPenMode, std::max(aPenWidth, 1), aPenColor};
    RefreshLayerBoxes();
}

void TOvraluxView::SetOnDrawLayerBox(TOVDrawLayerBoxEvent aEvent) {
    fLayerBoxes.OnDrawLayerBox = std::move(aEvent);
    RefreshLayerBoxes();
}

void TOvraluxView::SetOnDrawLayerGrip(TOVDrawLayerGripEvent aEvent) {
    fLayerBoxes.OnDrawLayerGrip = std::move(aEvent);
    RefreshLayerBoxes();
}

void TOvraluxView::RefreshLayerBoxes() {
    // Only a non-empty changed area is invalidated, and DecorationChanged further clips it to the
    // client.
    const TRect changed = fLayerBoxes.Refresh();
    if (!changed.IsEmpty())
        DecorationChanged(changed);
}

// ---- Geometry --------------------------------------------------------------------------------------------

TOVGripContext TOvraluxView::GripContext(int aLayerIndex) const {
    // Editor bounds are used only for the layer being edited when it is a text layer whose editor
    // exists, is visible and has a left edge above 0. In every other case the layer's own box is
    // used.
    TOVGripContext context;
    // The box of a text layer edited in place is the editor's, which grows as the text does.
    if (aLayerIndex >= 0 && aLayerIndex == GetEditingLayer() &&
        GetLayer(aLayerIndex)->GetKind() == TOVLayerKind::ovlkText) {
        const TCustomEdit* editor = fTextEditing->Editor();
        if (editor && editor->GetVisible() && editor->GetLeft() > 0)
            context.EditorBounds = editor->GetBoundsRect();
    }
    context.Size = fLayerBoxes.GripStyle.Size;
    context.ShowRotationGrip = fLayerOptions.Contains(TOVLayerOption::loShowRotationGrip);
    context.TextRotateMode = fLayersTextRotateMode;
    context.AlternateArm = fAlternateArm;
    context.Modes = fMsInteractLayers;
    return context;
}

double TOvraluxView::GripAngle(int aLayerIndex) const {
    return OVGripAngle(*GetLayer(aLayerIndex), GripContext(aLayerIndex));
}

TOVGripRects TOvraluxView::LayerGripRects(int aLayerIndex) const {
    return OVLayerGripRects(*GetLayer(aLayerIndex), GripContext(aLayerIndex));
}

// ---- Hit tests -------------------------------------------------------------------------------------------

TOVGrip TOvraluxView::GripAtCurrentLayer(int32_t x, int32_t y) const {
    if (!GetCurrentLayer())
        return TOVGrip::ovNone;
    return OVGripAt(LayerGripRects(GetLayersCurrent()), Point(x, y), fMsInteractLayers);
}

TOVGrip TOvraluxView::FindGripOfAnySelLayer(int32_t x, int32_t y, int& aLayerIndex,
                                            bool aInclPointLayers) const {
    // The result starts as -1 so that every path that finds nothing reports no layer. pointsCount
    // is false only when the current layer supports point editing and the caller excluded such
    // layers, and then nothing is searched.
    aLayerIndex = -1;
    const TOVLayer* current = GetCurrentLayer();
    const bool pointsCount =
        aInclPointLayers || !(current && current->SupportsFeature(TOVLayerFeature::ovlfPointEditing));
    if (current && !current->GetLocked() && pointsCount) {
        const TOVGrip grip = GripAtCurrentLayer(x, y);
        // With multi-select off, the current layer's answer stands even when it is ovNone, and
        // aLayerIndex then still names the current layer. A locked current layer falls through to
        // the scan.
        if (grip != TOVGrip::ovNone || !fLayerOptions.Contains(TOVLayerOption::loAllowMultiSelect)) {
            aLayerIndex = GetLayersCurrent();
            return grip;
        }
    }
    if (!pointsCount)
        return TOVGrip::ovNone;
    // The background is never scanned; only layers whose reach holds the point can have a grip there.
    for (const int32_t i : fLayerList->HitCandidates(Point(x, y), true)) {
        if (i == 0)
            continue;
        TOVLayer& layer = *GetLayer(i);
        if (layer.GetLocked() || !layer.GetSelected())
            continue;
        const TOVGrip grip =
            OVGripAt(OVLayerGripRects(layer, GripContext(i)), Point(x, y), fMsInteractLayers);
        if (grip != TOVGrip::ovNone) {
            aLayerIndex = i;
            return grip;
        }
    }
    return TOVGrip::ovNone;
}

TOVGrip TOvraluxView::GripBandAt(int32_t x, int32_t y) const {
    if (!GetCurrentLayer())
        return TOVGrip::ovNone;
    return OVGripBandAt(LayerGripRects(GetLayersCurrent()), Point(x, y));
}

double TOvraluxView::NearestGripDistance(int aLayerIndex, TPoint aPoint, TOVGrip& aGrip) const {
    return OVNearestGripDistance(LayerGripRects(aLayerIndex), aPoint, aGrip);
}

void TOvraluxView::FindLayerPointAt(int32_t aX, int32_t aY, int aLayerIndex, int& aFoundIndex,
                                    int& aLayerPoint, bool aCheckIntraLines, int& aLayerPointBeforeLine,
                                    bool aCheckInsideLayer) {
    aFoundIndex = aLayerPoint = aLayerPointBeforeLine = -1;
    // -3 searches every layer from the highest index down to 0 and stops at the first hit. -2
    // means the current layer. An index out of range finds nothing.
    if (aLayerIndex == -3) {
        for (int i = GetLayersCount() - 1; i >= 0 && aFoundIndex == -1; --i)
            FindLayerPointAt(aX, aY, i, aFoundIndex, aLayerPoint, aCheckIntraLines, aLayerPointBeforeLine,
                             aCheckInsideLayer);
        return;
    }
    const int index = aLayerIndex == -2 ? GetLayersCurrent() : aLayerIndex;
    TOVLayer* layer = index >= 0 && index < GetLayersCount() ? GetLayer(index) : nullptr;
    if (!layer || !HasPoints(layer->GetKind()) || layer->GetLocked() || !layer->GetVisible() ||
        layer->GetDrawnPointCount() == 0)
        return;
    const TPoint point = Point(aX, aY);
    // Points are hit within three quarters of the grip size, so a grip size of 8 gives t=6. The
    // box test is widened by the same margin and done in int64, so adding t near the ends of the
    // int32 range cannot overflow.
    const int32_t t = MulDiv(fLayerBoxes.GripStyle.Size, 3, 4);
    const TRect box = layer->GetClientAreaBox();
    if (int64_t{aX} < int64_t{box.Left} - t || int64_t{aX} > int64_t{box.Right} + t ||
        int64_t{aY} < int64_t{box.Top} - t || int64_t{aY} > int64_t{box.Bottom} + t)
        return;
    TOVPolylineLayer* polyline =
        layer->GetKind() == TOVLayerKind::ovlkPolyline ? static_cast<TOVPolylineLayer*>(layer) : nullptr;
    // Polyline points are fixed for rotation before the drawn points are read.
    if (polyline)
        polyline->FixRotation();
    const int32_t count = layer->GetDrawnPointCount();
    for (int32_t i = 0; i < count; ++i) {
        const TPoint at = layer->GetDrawnPoints(i);
        if (OVGripContains(OVGripSquare(at, t), point)) {
            aFoundIndex = index;
            aLayerPoint = i;
            return;
        }
    }
    // A segment counts when the point lies within the border width plus 1.5 pixels, and
    // aLayerPointBeforeLine is the segment's starting point. The closing segment from the last
    // point back to the first is tested inside the first iteration, so it is reported before any
    // later segment.
    if (aCheckIntraLines) {
        const double reach = layer->GetBorderWidth() + 1.5;
        const bool closed = polyline && polyline->GetPolylineClosed() && count > 2;
        for (int32_t i = 0; i + 1 < count; ++i) {
            if (SegmentDistance(point, layer->GetDrawnPoints(i), layer->GetDrawnPoints(i + 1)) < reach) {
                aFoundIndex = index;
                aLayerPointBeforeLine = i;
                return;
            }
            if (closed &&
                SegmentDistance(point, layer->GetDrawnPoints(count - 1), layer->GetDrawnPoints(0)) < reach) {
                aFoundIndex = index;
                aLayerPointBeforeLine = count - 1;
                return;
            }
        }
    }
    // Failing points and lines, a hit on the layer's body sets only aFoundIndex, leaving both
    // point indices at -1.
    if (aCheckInsideLayer && layer->PointOverLayer(aX, aY, true, 0))
        aFoundIndex = index;
}

void TOvraluxView::DrawLayerPoints(TCanvas* aCanvas, int aIndex) {
    TOVLayer* layer = GetLayer(aIndex);
    if (!aCanvas || !layer || !HasPoints(layer->GetKind()) || layer->GetLocked())
        return;
    // The same t as in FindLayerPointAt is used, so each drawn square matches the area a click
    // hits.
    const int32_t t = MulDiv(fLayerBoxes.GripStyle.Size, 3, 4);
    for (int32_t i = 0; i < layer->GetDrawnPointCount(); ++i)
        TOVLayerBoxes::DrawGrip(*aCanvas, OVGripSquare(layer->GetDrawnPoints(i), t), fLayerBoxes.GripStyle,
                                false);
}

// ---- Cursors ---------------------------------------------------------------------------------------------

void TOvraluxView::ShowResizeCursor(double aAngle) {
    // The angle is truncated to whole degrees, and the cursor is rebuilt only when that whole
    // angle changes or the cursor is not registered. For example, 44.8 and 44.2 both give 44 and
    // cause no rebuild. ResizeCursorBuilds counts the rebuilds.
    const double whole = std::trunc(aAngle);
    if (whole != fLayerBoxes.ResizeCursorAngle || !IsCursorRegistered(kOVResizeCursor)) {
        RegisterCursor(kOVResizeCursor, OVTurnedResizeCursor(whole));
        fLayerBoxes.ResizeCursorAngle = whole;
        ++fLayerBoxes.ResizeCursorBuilds;
    }
    SetCursor(kOVResizeCursor);
}

int TOvraluxView::ShowLayerCursor(int32_t x, int32_t y) {
    using enum TOVGrip;
    // The arrow of each resize grip, turned clockwise from the vertical double arrow.
    static constexpr double kResizeAngles[] = {-45, 45, -45, 45, 90, 90, 0, 0};
    int index = -1;
    const TOVGrip grip = FindGripOfAnySelLayer(x, y, index, false);
    TOVLayer* layer = index >= 0 ? GetLayer(index) : nullptr;
    // The table is indexed by the grip's value minus 1, so the eight resize grips are expected to
    // run consecutively from ovTopLeft at 1 to ovBottomSide.
    if (layer && grip >= ovTopLeft && grip <= ovBottomSide) {
        // Only image layers turn the arrow with their rotation. For example, ovTopLeft at -45 on
        // an image rotated by 30 gives -75.
        const double turn = layer->GetKind() == TOVLayerKind::ovlkImage ? layer->GetRotate() : 0;
        ShowResizeCursor(kResizeAngles[static_cast<size_t>(grip) - 1] - turn);
        return kOVResizeCursor;
    }
    if (layer && grip == ovRotate) {
        const TPoint c = OVRotationCentreOnScreen(*layer);
        // The quadrant around the rotation centre picks the rotate cursor. On a line through the
        // centre, where x or y equals the centre's, the previous rotate cursor is kept.
        if (x != c.X && y != c.Y)
            fLayerBoxes.RotateCursor = x < c.X ? (y < c.Y ? kOVRotateLeftAbove : kOVRotateLeftBelow)
                                               : (y < c.Y ? kOVRotateRightAbove : kOVRotateRightBelow);
        SetCursor(fLayerBoxes.RotateCursor);
        return fLayerBoxes.RotateCursor;
    }
    // The move cursor needs both the move-layers mode and an unlocked layer under the point;
    // otherwise the default cursor is set. The id of the cursor set is returned in every case.
    if (fMsInteractLayers.Contains(TOVMouseInteractLayer::mlMoveLayers)) {
        const int over = FindLayerAt(x, y, true, true);
        if (over >= 0 && !GetLayer(over)->GetLocked()) {
            SetCursor(kOVMoveLayerCursor);
            return kOVMoveLayerCursor;
        }
    }
    SetCursor(kOVDefaultCursor);
    return kOVDefaultCursor;
}

} // namespace ov
