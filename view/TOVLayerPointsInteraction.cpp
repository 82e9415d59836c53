/*
 * Handles mouse and keyboard input for creating and editing point-based layers (lines, polylines,
 * angles) in the parent view. A left press does one of four things: it starts bending a line when
 * Alt is held, grabs a point of a selected layer, inserts a point on a polyline segment, or starts
 * a new layer. The new layer is only inserted once the pointer leaves the pressed pixel. Moves
 * then place the pending point, drag the grabbed point or bend the line. A release, double click
 * or further press finishes through Enact, which keeps the layer only if it is big enough and
 * otherwise calls Cancel to remove it. All state is held in layer indices (-1 when unused) and
 * point counters that ResetState clears together, and fOwnChanges is raised around the class's own
 * edits so ImageChangedExclusive can claim the change notices they raise.
 */
#include "view/TOVLayerPointsInteraction.h"

#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVAngleLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "platform/controls/TApplication.h"
#include "platform/rtl/SysUtils.h"
#include "view/TOVLayerInteraction.h"
#include "view/TOvraluxView.h"

#include <cmath>

namespace ov {

using enum TOVLayerKind;
using enum TOVLayerOption;
using enum TOVLayerEvent;
using enum TOVUserInteractionEvent;
using enum TOVPointBase;

TOVLayerPointsInteraction::TOVLayerPointsInteraction(TOvraluxView& aParent) : TOVUserInteraction(aParent) {
    fCancelOnModeChange = true;
}

// fCanEdit gates grabbing, inserting and curving; fCanCreate gates starting a layer on an empty
// press; fContinuous makes a drag with the left button held add polyline points, and makes the
// release finish the polyline.
void TOVLayerPointsInteraction::SetModes(bool aCanCreate, bool aCanEdit, bool aContinuous) {
    fCanCreate = aCanCreate;
    fCanEdit = aCanEdit;
    fContinuous = aContinuous;
}

// The index is checked against the current count because layers can be removed while the
// interaction runs; it gives nullptr for -1, which is the state before the first move inserts the
// layer.
TOVLayer* TOVLayerPointsInteraction::CreatingLayer() const {
    return fCreatingLayerIdx >= 0 && fCreatingLayerIdx < fParent.GetLayersCount()
               ? fParent.GetLayer(fCreatingLayerIdx)
               : nullptr;
}

void TOVLayerPointsInteraction::ResetState() {
    fActive = false;
    fCreatingLayerIdx = fEditingLayerIdx = fCurvingLayerIdx = -1;
    fEditingLayerPt = fCurveStartPoint = -1;
    fCreatingPtCount = fCreatingPtConfirmed = 0;
    // Hint id 0 with empty text and position replaces whatever length, coordinate or sweep hint
    // PlacePoints last showed.
    fParent.GetLayerInteraction().ShowHint(0, {}, {});
}

// ---- Press -----------------------------------------------------------------------------------------------

bool TOVLayerPointsInteraction::MouseDownExclusive(TMouseButton aButton, TShiftState aShift, int32_t x,
                                                   int32_t y) {
    // A right press is taken only to abort an active interaction; when idle it is left to other
    // handlers.
    if (aButton == TMouseButton::mbRight) {
        if (!fActive)
            return false;
        Cancel();
        return true;
    }
    if (aButton != TMouseButton::mbLeft)
        return false;
    if (Creating()) {
        // Pressed again before any move has inserted the layer: the press is swallowed and nothing
        // changes.
        if (fCreatingLayerIdx < 0)
            return true;
        // A line ends on its second press (click, move, click), and an angle ends on the press
        // that sets its third point; marking that point confirmed lets Enact count three points.
        if (fLayerKind == ovlkLine || (fLayerKind == ovlkAngle && fCreatingPtConfirmed >= 2)) {
            PlacePoints(x, y, false);
            if (fLayerKind == ovlkAngle)
                fCreatingPtConfirmed = fCreatingPtCount;
            Enact();
            return true;
        }
        // Presses within 1 pixel of the last confirmed one are ignored, so a double click adds no
        // duplicate point: after (100,100), a press at (101,99) is dropped and one at (103,100)
        // confirms the trailing point.
        if (std::abs(x - fScreenPtPrev.X) > 1 || std::abs(y - fScreenPtPrev.Y) > 1) {
            PlacePoints(x, y, false);
            fCreatingPtConfirmed = fCreatingPtCount;
            fScreenPtPrev = TDPoint{double(x), double(y)};
        }
        return true;
    }

    const bool addSel = fParent.Held(aShift, TShiftStateItem::ssShift, TOVShiftLock::ovssShift_AddToSel);
    if (fCanEdit && fParent.Held(aShift, TShiftStateItem::ssAlt, TOVShiftLock::ovssAlt_Curve)) {
        const int over = fParent.FindLayerAt(x, y, true, true);
        // Index 0 is the background layer, so only index 1 and up can be curved, and only unlocked
        // lines.
        if (over > 0 && fParent.GetLayer(over)->GetKind() == ovlkLine &&
            !fParent.GetLayer(over)->GetLocked()) {
            fParent.SetLayersCurrentEx(over, true, !addSel, true);
            fActive = true;
            fCurvingLayerIdx = over;
            fLastMousePos = Point(x, y);
            return true;
        }
    }
    int found = -1, point = -1, before = -1;
    if (fCanEdit) {
        // On a segment hit, point stays negative and before holds the vertex the segment starts
        // from; the inserted point then sits at before+1 and is dragged like a grabbed one.
        fParent.FindLayerPointAt(x, y, -2, found, point, true, before, true);
        TOVLayer* layer = found > 0 ? fParent.GetLayer(found) : nullptr;
        // Vertices of unselected layers cannot be grabbed directly; the hit is dropped so the
        // broader search below can select that layer first.
        if (layer && point >= 0 && !layer->GetSelected())
            found = point = before = -1, layer = nullptr;
        if (layer && point < 0 && before >= 0 && layer->GetKind() == ovlkPolyline) {
            static_cast<TOVPolylineLayer*>(layer)->InsertPoint(before, x, y, ovpbClientArea);
            point = before + 1;
            NotifyUser(oviLayerPointAdded, found);
        } else if (layer && point < 0) {
            return false; // the body: the view moves it
        }
        int gripLayer = -1;
        // Nothing was hit on selected layers and no grip lies under the pointer, so all layers are
        // searched; a hit selects that layer, and a hit on its body rather than a point is left
        // for the view.
        if (found < 0 && fParent.FindGripOfAnySelLayer(x, y, gripLayer, true) == TOVGrip::ovNone) {
            fParent.FindLayerPointAt(x, y, -3, found, point, false, before, true);
            if (found > 0) {
                fParent.SetLayersCurrentEx(found, true, !addSel, true);
                if (point < 0)
                    return false;
            } else {
                found = point = -1;
            }
        }
    }
    const bool grabbed = found > 0 && point >= 0;
    // With creation off, a press on empty space falls through to the view unless this is the
    // ruler.
    if (!fCanCreate && !fIsRuler && !grabbed)
        return false;
    if (!grabbed) {
        // The view's own modes keep what they claim.
        const TOVMouseInteractLayers modes = fParent.GetMouseInteractLayers();
        int gripLayer = -1;
        if (modes.Contains(TOVMouseInteractLayer::mlResizeLayers) &&
            fParent.FindGripOfAnySelLayer(x, y, gripLayer, false) != TOVGrip::ovNone)
            return false;
        if (modes.Contains(TOVMouseInteractLayer::mlMoveLayers) && fParent.FindLayerAt(x, y, true, true) > 0)
            return false;
    }
    if (grabbed) {
        // Ctrl-press deletes the grabbed point instead of starting a drag.
        if (fParent.Held(aShift, TShiftStateItem::ssCtrl, TOVShiftLock::ovssCtrl_DelPoint)) {
            DeletePoint(found, point);
            return true;
        }
        fActive = true;
        fEditingLayerIdx = found;
        fEditingLayerPt = point;
        const TPoint at = fParent.GetLayer(found)->GetDrawnPoints(point);
        fScreenPt1 = TDPoint{double(at.X), double(at.Y)};
        fLastMousePos = Point(x, y);
        TOVUndoStore* undo = fParent.GetUndoStore();
        // One undo snapshot per drag, taken before the first move alters the points.
        if (undo && undo->GetEnabled() && fParent.GetLayerOptions().Contains(loAutoUndoChangesByUser))
            undo->SaveUndo("Edit points of layer lines");
        return true;
    }
    StartCreating(x, y);
    return true;
}

void TOVLayerPointsInteraction::StartCreating(int32_t x, int32_t y) {
    TOVLayer& background = *fParent.GetLayer(0);
    if (fParent.GetLayerOptions().Contains(loPreventOutOfBounds) &&
        (background.GetWidth() > 1 || background.GetHeight() > 1)) {
        const TRect box = background.GetClientAreaBox();
        // The press is clamped into the background's client area; with Left=10 and Right=110, x
        // stays within 10..109, and std::max keeps the range valid for an empty box.
        x = std::clamp(x, box.Left, std::max(box.Left, box.Right - 1));
        y = std::clamp(y, box.Top, std::max(box.Top, box.Bottom - 1));
    }
    fActive = true;
    fScreenPt1 = fScreenPt2 = fScreenPtPrev = TDPoint{double(x), double(y)};
    fLastMousePos = Point(x, y);
    // Remembered so Cancel can reselect it after removing the unfinished layer.
    fPreviousLayer = fParent.GetLayersCurrent();
    fCreatingPtCount = fCreatingPtConfirmed = 0;
    if (!fIsRuler) {
        fParent.DoLayerNotify(-1, ovlBeginCreating);
        NotifyUser(oviLayerPointsStart, 0);
    }
}

// Runs on the first move away from the press; appends a 1x1 layer at the press point in bitmap
// coordinates, with only the start point counted as confirmed.
void TOVLayerPointsInteraction::CreateLayer() {
    const int32_t bx = fParent.XScr2Bmp(RoundToInt32(fScreenPt1.X));
    const int32_t by = fParent.YScr2Bmp(RoundToInt32(fScreenPt1.Y));
    TOVUndoStore* undo = fParent.GetUndoStore();
    const bool saveUndo = !fIsRuler && undo && undo->GetEnabled() &&
                          fParent.GetLayerOptions().Contains(loAutoUndoChangesByUser);
    fOwnChanges = true;
    fCreatingLayerIdx = fParent.LayersInsertEx(fParent.GetLayersCount(), fLayerKind, bx, by, 1, 1, nullptr,
                                               saveUndo, true, true);
    TOVLayer& layer = *fParent.GetLayer(fCreatingLayerIdx);
    switch (fLayerKind) {
    case ovlkLine:
        static_cast<TOVLineLayer&>(layer).SetPoints(bx, by, bx, by, ovpbBitmap);
        // Both ends start at the press point, so PlacePoints only ever moves point 1.
        fCreatingPtCount = 2;
        break;
    case ovlkPolyline: {
        auto& polyline = static_cast<TOVPolylineLayer&>(layer);
        polyline.ClearAllPoints();
        polyline.AddPoint(bx, by, ovpbBitmap);
        fCreatingPtCount = 1;
        break;
    }
    default: {
        auto& angle = static_cast<TOVAngleLayer&>(layer);
        angle.Clear();
        angle.SetPoints(0, bx, by, ovpbBitmap);
        fCreatingPtCount = 1;
        break;
    }
    }
    fCreatingPtConfirmed = 1;
    fOwnChanges = false;
    if (!fIsRuler)
        fParent.NewLayerNotify(fCreatingLayerIdx, fLayerKind);
    fParent.Update();
}

// ---- Moves -----------------------------------------------------------------------------------------------

bool TOVLayerPointsInteraction::MouseMoveExclusive(TShiftState aShift, int32_t x, int32_t y) {
    if (!fActive)
        return false;
    // Move events at the same pixel are consumed without redrawing.
    if (Point(x, y) == fLastMousePos)
        return true;
    fLastMousePos = Point(x, y);
    const bool snap = fParent.Held(aShift, TShiftStateItem::ssShift, TOVShiftLock::ovssShift_LineLock);
    if (fCurvingLayerIdx >= 0) {
        CurveLine(x, y);
        return true;
    }
    if (fEditingLayerIdx >= 0) {
        MoveEditedPoint(x, y, snap);
        return true;
    }
    if (fCreatingLayerIdx < 0) {
        // A click without motion never inserts a layer; MouseUpExclusive then cancels a line.
        if (Point(x, y) != Point(RoundToInt32(fScreenPt1.X), RoundToInt32(fScreenPt1.Y)))
            CreateLayer();
        return true;
    }
    // Freehand drawing needs 3 pixels of travel on both axes before a point is fixed: from (0,0),
    // (5,1) only moves the trailing point while (4,3) confirms a new one.
    if (fContinuous && fLayerKind == ovlkPolyline && aShift.Contains(TShiftStateItem::ssLeft) &&
        std::abs(x - fScreenPtPrev.X) >= 3 && std::abs(y - fScreenPtPrev.Y) >= 3) {
        PlacePoints(x, y, false);
        fCreatingPtConfirmed = fCreatingPtCount;
        fScreenPtPrev = TDPoint{double(x), double(y)};
    } else {
        PlacePoints(x, y, snap);
    }
    fParent.Update();
    return true;
}

// While creating, the point after the last confirmed one follows the pointer; it is appended when
// every point is confirmed and moved otherwise.
void TOVLayerPointsInteraction::PlacePoints(int32_t x, int32_t y, bool aSnap) {
    TOVLayer* layer = CreatingLayer();
    if (!layer)
        return;
    fScreenPt2 = TDPoint{double(x), double(y)};
    const int32_t bx = fParent.XScr2Bmp(x), by = fParent.YScr2Bmp(y);
    fOwnChanges = true;
    switch (fLayerKind) {
    case ovlkLine: {
        auto& line = static_cast<TOVLineLayer&>(*layer);
        line.SetPoints(1, bx, by, ovpbBitmap, aSnap);
        const TDPoint a = line.GetPoints(0, ovpbBitmap), b = line.GetPoints(1, ovpbBitmap);
        // Screen y grows downward, so a.Y - b.Y makes upward angles positive; a drag from (0,0) to
        // (10,10) gives -45, shown as 315°.
        const double degrees = RadToDeg(std::atan2(a.Y - b.Y, b.X - a.X));
        fParent.GetLayerInteraction().ShowHint(
            kOVHintLineLength,
            Format("%dpx %d%s", {line.GetLineLength(), RoundToInt32(degrees < 0 ? degrees + 360 : degrees),
                                 std::string("°")}),
            Point(x, y));
        break;
    }
    case ovlkPolyline: {
        auto& polyline = static_cast<TOVPolylineLayer&>(*layer);
        if (fCreatingPtConfirmed >= fCreatingPtCount) {
            polyline.AddPoint(bx, by, ovpbBitmap, aSnap);
            fCreatingPtCount = polyline.GetPointCount();
            fParent.DoLayerNotify(fCreatingLayerIdx, ovlAddedPoint);
        } else {
            polyline.SetPoint(fCreatingPtCount - 1, bx, by, ovpbBitmap, aSnap);
        }
        fParent.GetLayerInteraction().ShowHint(kOVHintPolylinePoint, Format("%d,%d", {bx, by}), Point(x, y));
        break;
    }
    default: {
        auto& angle = static_cast<TOVAngleLayer&>(*layer);
        // Each confirmation advances the angle by one point, up to its three points.
        if (fCreatingPtConfirmed >= fCreatingPtCount && fCreatingPtCount < 3)
            ++fCreatingPtCount;
        angle.SetPoints(fCreatingPtCount - 1, bx, by, ovpbBitmap, aSnap);
        // Before the third point, the direction of the arm being drawn, from the vertex.
        const double shown =
            fCreatingPtCount < 3 ? std::fmod(angle.GetStartAngle() + 180, 360.0) : angle.GetSweepAngle();
        char text[32];
        std::snprintf(text, sizeof text, "%.1f°", shown);
        fParent.GetLayerInteraction().ShowHint(kOVHintSweep, text, Point(x, y));
        break;
    }
    }
    fOwnChanges = false;
}

void TOVLayerPointsInteraction::CurveLine(int32_t x, int32_t y) {
    // The layer may have been removed during the drag; the interaction is then dropped.
    if (fCurvingLayerIdx >= fParent.GetLayersCount()) {
        ResetState();
        return;
    }
    auto& line = static_cast<TOVLineLayer&>(*fParent.GetLayer(fCurvingLayerIdx));
    // The arc through the pointer: its height over the chord (positive to the left of the way from the
    // first point to the second) gives the centre's distance from the chord, and so the curve.
    const TDPoint a = line.GetPoints(0, ovpbBitmap), b = line.GetPoints(1, ovpbBitmap);
    const double px = fParent.XScr2Bmp(x), py = fParent.YScr2Bmp(y);
    const double chord = std::hypot(b.X - a.X, b.Y - a.Y);
    // A zero-length chord has no arc; this also keeps the divisions below from dividing by zero.
    if (!(chord > 0))
        return;
    const double height = ((px - a.X) * (b.Y - a.Y) - (py - a.Y) * (b.X - a.X)) / chord;
    const double half = chord / 2, h = std::fabs(height);
    double curve = 0;
    // Below half a pixel of height the line is made straight. With a chord of 100 and h=25: radius
    // 62.5, k 0.75, curve 1/(1.2+1) ≈ 0.45. With h=50 the centre is on the chord, k=0 and curve=1.
    // With h=100, k=-0.75 and curve=1.75, capped at 10.
    if (h >= 0.5) {
        const double radius = (half * half + h * h) / (2 * h);
        const double k = (radius - h) / half; // centre beyond the chord, in half-chords
        curve = k >= 0 ? 1 / (k * 8 / 5 + 1) : 1 - k;
        curve = std::min(curve, 10.0) * (height > 0 ? 1 : -1);
    }
    line.SetCurve(curve);
    fParent.Update();
}

void TOVLayerPointsInteraction::MoveEditedPoint(int32_t x, int32_t y, bool aSnap) {
    if (fEditingLayerIdx >= fParent.GetLayersCount()) {
        ResetState();
        return;
    }
    TOVLayer& layer = *fParent.GetLayer(fEditingLayerIdx);
    const int32_t bx = fParent.XScr2Bmp(x), by = fParent.YScr2Bmp(y);
    switch (layer.GetKind()) {
    case ovlkLine:
        static_cast<TOVLineLayer&>(layer).SetPoints(fEditingLayerPt, bx, by, ovpbBitmap, aSnap);
        break;
    case ovlkPolyline:
        static_cast<TOVPolylineLayer&>(layer).SetPoint(fEditingLayerPt, bx, by, ovpbBitmap, aSnap);
        break;
    case ovlkAngle:
        static_cast<TOVAngleLayer&>(layer).SetPoints(fEditingLayerPt, bx, by, ovpbBitmap, aSnap);
        break;
    default:
        return;
    }
    fParent.DoLayerNotify(fEditingLayerIdx, ovlMovedPoint);
    // The handler receives local copies of the layer's position and size, so changes it makes to
    // them have no effect here.
    if (const TOVLayerMoveSizeEvent& handler = fParent.GetOnLayerMoveSize()) {
        double px = layer.GetPosXD(), py = layer.GetPosYD(), w = layer.GetWidthD(), h = layer.GetHeightD();
        handler(&fParent, fEditingLayerIdx, ovlMovedPoint, px, py, w, h);
    }
    NotifyUser(oviLayerPointMoving, fEditingLayerIdx);
    fParent.Update();
}

// ---- Release and finishing
// ---------------------------------------------------------------------------------

bool TOVLayerPointsInteraction::NearFirstPoint() const {
    // Only polylines with three or more points qualify; the last point, normally the one following
    // the pointer, is compared in client-area pixels with the global auto-close distance.
    const TOVLayer* layer = CreatingLayer();
    if (!layer || layer->GetKind() != ovlkPolyline)
        return false;
    const auto& polyline = static_cast<const TOVPolylineLayer&>(*layer);
    const int32_t count = polyline.GetPointCount();
    if (count < 3)
        return false;
    const TDPoint first = polyline.GetPoints(0, ovpbClientArea),
                  last = polyline.GetPoints(count - 1, ovpbClientArea);
    return std::hypot(last.X - first.X, last.Y - first.Y) <= OVGlobalSettings().GetPolygonAutoCloseDistance();
}

bool TOVLayerPointsInteraction::MouseUpExclusive(TMouseButton aButton, TShiftState /*aShift*/, int32_t /*x*/,
                                                 int32_t /*y*/) {
    if (!fActive || aButton != TMouseButton::mbLeft)
        return false;
    // The index is copied because ResetState clears it, and checked again in case the layer went
    // away.
    if (fCurvingLayerIdx >= 0) {
        const int index = fCurvingLayerIdx;
        ResetState();
        if (index < fParent.GetLayersCount()) {
            fParent.DoLayerNotify(index, ovlEditedPoints);
            NotifyUser(oviLayerPointsEdited, index);
        }
        return true;
    }
    if (fEditingLayerIdx >= 0) {
        const int index = fEditingLayerIdx;
        ResetState();
        if (index < fParent.GetLayersCount()) {
            fParent.DoLayerNotify(index, ovlEditedPoints);
            // Issued after ResetState, so ImageChangedExclusive does not claim this change.
            fParent.ImageChange(3);
            NotifyUser(oviLayerPointsEdited, index);
        }
        return true;
    }
    if (fCreatingLayerIdx < 0) {
        // A line is pressed and released at its two ends: a click makes none.
        if (fLayerKind == ovlkLine)
            Cancel();
        return true;
    }
    const TOVAutoCloseMode close = fParent.GetLayersAutoClosePolylines();
    // A release finishes a press-drag line or a continuous polyline, and closes a clicked polyline
    // once it has three confirmed points and the pointer is back near the first; otherwise clicks
    // keep adding points.
    if (fLayerKind == ovlkLine ||
        (fLayerKind == ovlkPolyline && (fContinuous || (close != TOVAutoCloseMode::ovcmNever &&
                                                        fCreatingPtConfirmed >= 3 && NearFirstPoint()))))
        Enact();
    return true;
}

bool TOVLayerPointsInteraction::DoubleClickExclusive(TShiftState /*aShift*/, int32_t /*x*/, int32_t /*y*/) {
    // A double click ends an open polyline where it stands.
    if (!Creating() || fLayerKind != ovlkPolyline || fCreatingLayerIdx < 0)
        return false;
    Enact();
    return true;
}

// Finishes creation, keeping the layer only if it has enough points and size; otherwise it is
// removed through Cancel.
bool TOVLayerPointsInteraction::Enact() {
    if (!Creating())
        return false;
    TOVLayer* layer = CreatingLayer();
    if (!layer) {
        Cancel();
        return false;
    }
    fOwnChanges = true;
    bool counts = true;
    if (fLayerKind == ovlkPolyline) {
        auto& polyline = static_cast<TOVPolylineLayer&>(*layer);
        // Drops the unconfirmed trailing point that followed the pointer.
        if (fCreatingPtConfirmed < polyline.GetPointCount())
            polyline.RemovePoint(polyline.GetPointCount() - 1);
        const TOVAutoCloseMode close = fParent.GetLayersAutoClosePolylines();
        if (polyline.GetPointCount() > 2 && close != TOVAutoCloseMode::ovcmNever) {
            // A last point near the first duplicates it, so it is removed and the shape closed
            // instead.
            if (NearFirstPoint()) {
                polyline.RemovePoint(polyline.GetPointCount() - 1);
                polyline.SetPolylineClosed(true);
            } else if (close == TOVAutoCloseMode::ovcmAlways) {
                polyline.SetPolylineClosed(true);
            }
        }
        counts = polyline.GetPointCount() >= 3;
    } else if (fLayerKind == ovlkAngle) {
        counts = static_cast<TOVAngleLayer&>(*layer).GetPointCount() >= 3;
    }
    fOwnChanges = false;
    // Larger than 4 pixels one way or the other, measured on the points.
    layer->Update();
    const TRect box = layer->GetClientAreaBox();
    const TDPoint a{fScreenPt1}, b{fScreenPt2};
    // A line is measured between its stored screen ends, other kinds by their client-area box.
    // Dividing by zoom as a fraction means that at zoom 200 a 6-pixel drag is 3 bitmap pixels, so
    // the layer is cancelled.
    const double w = fLayerKind == ovlkLine ? std::abs(b.X - a.X) : box.Width();
    const double h = fLayerKind == ovlkLine ? std::abs(b.Y - a.Y) : box.Height();
    const double zoom = fParent.GetZoom() / 100;
    if (!counts || !(w / zoom > 4 || h / zoom > 4)) {
        Cancel();
        return false;
    }
    // Copied before ResetState clears the index.
    const int index = fCreatingLayerIdx;
    ResetState();
    fParent.Update();
    fParent.DoLayerNotify(index, ovlCreated);
    NotifyUser(oviLayerPointsCreated, index);
    return true;
}

void TOVLayerPointsInteraction::Cancel() {
    const bool wasActive = fActive;
    if (Creating() && CreatingLayer()) {
        fOwnChanges = true;
        fParent.LayersRemoveEx(fCreatingLayerIdx, false, false, false, true);
        fOwnChanges = false;
        if (fPreviousLayer >= 0) {
            // The list is one shorter after the removal, so the remembered index is clamped to the
            // last layer.
            const int back = std::min(fPreviousLayer, fParent.GetLayersCount() - 1);
            fParent.SetLayersCurrentEx(back, true, false, true);
            fParent.DoLayerNotify(back, ovlSelected);
        }
    }
    ResetState();
    fParent.Update();
    if (wasActive && !fIsRuler)
        NotifyUser(oviLayerPointsCanceled, 0);
}

void TOVLayerPointsInteraction::Reset() {
    if (fActive)
        Cancel();
}

bool TOVLayerPointsInteraction::DeletePoint(int aLayer, int aPoint) {
    // Index 0, the background, is never edited here.
    TOVLayer* layer = aLayer > 0 && aLayer < fParent.GetLayersCount() ? fParent.GetLayer(aLayer) : nullptr;
    auto* polyline =
        layer && layer->GetKind() == ovlkPolyline ? static_cast<TOVPolylineLayer*>(layer) : nullptr;
    // Only polyline points can be deleted, and at least two points must remain; any other request
    // beeps.
    if (!polyline || polyline->GetPointCount() <= 2 || aPoint < 0 || aPoint >= polyline->GetPointCount()) {
        Beep();
        return false;
    }
    polyline->RemovePoint(aPoint);
    // The counters follow the removal so the next placement appends or moves the right point.
    if (Creating()) {
        fCreatingPtCount = polyline->GetPointCount();
        fCreatingPtConfirmed = std::min(fCreatingPtConfirmed, fCreatingPtCount);
    }
    NotifyUser(oviLayerPointRemoved, aLayer);
    fParent.Update();
    return true;
}

void TOVLayerPointsInteraction::VirtualKey(uint16_t& aKey, TShiftState /*aShift*/, bool aDown) {
    if (!aDown || !fActive)
        return;
    if (aKey == vkEscape) {
        Cancel();
        aKey = 0;
    } else if (aKey == vkDelete) {
        // During creation Delete removes the last point, normally the one following the pointer;
        // while dragging it removes the grabbed point. Setting aKey to 0 consumes the key.
        if (Creating() && CreatingLayer())
            DeletePoint(fCreatingLayerIdx, fCreatingPtCount - 1);
        else if (fEditingLayerIdx >= 0)
            DeletePoint(fEditingLayerIdx, fEditingLayerPt);
        aKey = 0;
    }
}

// True for each layer the active interaction is creating, editing or curving.
bool TOVLayerPointsInteraction::NeedLayerBox(int aLayer) {
    return fActive &&
           (aLayer == fCreatingLayerIdx || aLayer == fEditingLayerIdx || aLayer == fCurvingLayerIdx);
}

// Change notices from source 3 are claimed only while this class's own edits are running and the
// interaction is active.
bool TOVLayerPointsInteraction::ImageChangedExclusive(int aChangeSource) {
    return fActive && fOwnChanges && aChangeSource == 3;
}

} // namespace ov
