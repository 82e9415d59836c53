// The view's own layer work with the mouse: what a press starts, what a drag does, what a release ends,
// and what a hovering pointer is told.

#include "view/TOVLayerInteraction.h"

#include "graphics/OVGeometry.h"
#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVLayer.h"
#include "layers/TOVLineLayer.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "view/OVDecorationCanvas.h"
#include "view/TOvraluxView.h"

#include <cmath>

namespace ov {

using enum TOVMouseInteractLayer;
using enum TOVLayerEvent;
using enum TOVLayerOption;

namespace {

// The pointer's direction around aCentre in degrees, counter-clockwise on screen.
double AngleAround(TPoint aCentre, TPoint aPoint) {
    // The Y difference is reversed so that up is positive; a point directly above the centre gives
    // 90.
    return RadToDeg(std::atan2(double(aCentre.Y) - aPoint.Y, double(aPoint.X) - aCentre.X));
}

// Blended at opacity 128 over the band in TMarks::Draw.
constexpr TColor kRubberBandColor = 0xCEA27D; // (125, 162, 206)

} // namespace

// Holds a reference to the view, which must outlive this object.
TOVLayerInteraction::TOVLayerInteraction(TOvraluxView& aView) : fView(aView) {}

void TOVLayerInteraction::Notify(int aLayer, TOVLayerEvent aEvent) {
    fView.DoLayerNotify(aLayer, aEvent);
}

// The cached pointer is revalidated only when the list's structure count has changed. On loss, the
// drag drops to Idle and the hint is cleared, so MouseMove and EndDrag see no layer.
TOVLayer* TOVLayerInteraction::DragLayer() {
    if (!fLayer)
        return nullptr;
    const TOVLayerList& list = fView.GetLayerList();
    if (list.GetStructure() != fStructure) {
        // Only a layer still in the list is read; a new layer at a freed one's address has another id.
        const int at = list.IndexOf(fLayer);
        if (at < 0 || !(fLayer->GetGuid() == fLayerGuid)) {
            fLayer = nullptr;
            fState = TState::Idle;
            ShowHint(0, {}, {});
            return nullptr;
        }
        // Insertions or removals may have moved the layer to another index.
        fLayerIndex = at;
        fStructure = list.GetStructure();
    }
    return fLayer;
}

// Records the press point and the view offsets that RubberBand uses. Clearing fStarted makes the
// first move save an undo step.
void TOVLayerInteraction::StartDrag(TState aState, int aLayer, int32_t x, int32_t y) {
    fState = aState;
    fLayerIndex = aLayer;
    fLayer = aLayer >= 0 ? fView.GetLayer(aLayer) : nullptr;
    if (fLayer)
        fLayerGuid = fLayer->GetGuid();
    fStructure = fView.GetLayerList().GetStructure();
    fStarted = fMoved = false;
    fPress = fPrevious = Point(x, y);
    fPressViewX = fView.GetViewX();
    fPressViewY = fView.GetViewY();
    // MovingCentre and RubberBand do not delay quality.
    if (aState == TState::Moving || aState == TState::Resizing || aState == TState::Rotating)
        DelayQuality();
}

void TOVLayerInteraction::DelayQuality() {
    if (fView.GetLayersFastDrawing() == TOVFastDrawing::ovfDelayed && fView.IsLayerEditingMode())
        fView.DelayLayersQuality();
}

// ---- Press -----------------------------------------------------------------------------------------------

void TOVLayerInteraction::MouseDown(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y) {
    // The right button takes part only when this selection option is set.
    const bool rightPicks =
        aButton == TMouseButton::mbRight &&
        fView.GetSelectionOptions().Contains(TOVSelectionOption::ovsoRightButtonSelectLayers);
    if (aButton != TMouseButton::mbLeft && !rightPicks)
        return;
    if (fView.GetMouseInteractLayers().Empty())
        return;
    // A press while a drag is still open ends that drag first, with its end notifications.
    if (fState != TState::Idle)
        EndDrag();
    fPress = fPrevious = Point(x, y);
    PressLayers(aShift, x, y);
}

void TOVLayerInteraction::PressLayers(TShiftState aShift, int32_t x, int32_t y) {
    const TOVMouseInteractLayers modes = fView.GetMouseInteractLayers();
    const bool addSel = fView.Held(aShift, TShiftStateItem::ssShift, TOVShiftLock::ovssShift_AddToSel);
    const bool transparent = fView.GetSelectionOptions().Contains(TOVSelectionOption::ovsoSelectTranspLayers);
    // The background is the canvas itself: a press on it is a press on nothing.
    int hit = fView.FindLayerAt(x, y, true, transparent);
    // From here on, -1 means no layer; later tests use hit >= 0 or index > 0 to skip the
    // background.
    if (hit == 0)
        hit = -1;
    // Shift adds the picked layer to the selection, and a press on a layer already selected keeps the
    // selection, so that a drag moves all of it; replacing it would defeat both.
    if (hit >= 0 && hit != fView.GetLayersCurrent() && fView.GripAtCurrentLayer(x, y) == TOVGrip::ovNone)
        fView.SetLayersCurrentEx(hit, true, !addSel && !fView.GetLayer(hit)->GetSelected(), true);
    // With none of the three modes on, a press only changes the selection.
    if (!modes.Contains(mlMoveLayers) && !modes.Contains(mlResizeLayers) && !modes.Contains(mlRotateLayers))
        return;

    // Resize grips are tried before rotation and moving, so a grip lying over a layer body resizes
    // rather than moves.
    if (modes.Contains(mlResizeLayers)) {
        int index = -1;
        // Fills index with the layer whose grip was found.
        TOVGrip grip = fView.FindGripOfAnySelLayer(x, y, index, !modes.Contains(mlEditLayerPoints));
        TOVLayer* current = fView.GetCurrentLayer();
        // The edge band is tried only for the current layer, and only while it is selected and
        // unlocked.
        if (grip == TOVGrip::ovNone && current && current->GetSelected() && !current->GetLocked()) {
            grip = fView.GripBandAt(x, y);
            index = fView.GetLayersCurrent();
        }
        // Only the eight resize grips start a resize.
        if (grip >= TOVGrip::ovTopLeft && grip <= TOVGrip::ovBottomSide && index > 0) {
            if (index != fView.GetLayersCurrent() || addSel)
                fView.SetLayersCurrentEx(index, true, !addSel, false);
            if (fView.GetLayerOptions().Contains(loAutoFixRotation))
                fView.LayersFixRotations(-2);
            StartDrag(TState::Resizing, index, x, y);
            fGrip = grip;
            // The box at the press; the first move derives fRatio from it.
            fResizeBox = fLayer->GetClientAreaBox();
            // The press in bitmap coordinates.
            fPrevBitmap = TDPoint{double(fView.XScr2Bmp(x)), double(fView.YScr2Bmp(y))};
            Notify(index, ovlBeginResizing);
            return;
        }
    }
    if (modes.Contains(mlRotateLayers) && PressRotation(x, y))
        return;
    // With move mode on, every press not taken above ends here, including one on nothing.
    if (modes.Contains(mlMoveLayers)) {
        PressMove(aShift, x, y, hit);
        return;
    }
    // Without move mode, a press on an unselected layer still selects it when resizing is on or
    // the rotation grip is shown.
    const bool gripShown = fView.GetLayerOptions().Contains(loShowRotationGrip);
    if (hit >= 0 && (modes.Contains(mlResizeLayers) || gripShown) && !fView.GetLayer(hit)->GetSelected())
        fView.SetLayersCurrentEx(hit, true, !addSel, true);
}

// True when the pointer is within the configured distance of a resize grip centre but not over the
// layer itself (tolerance 10), so the area just outside the corners turns the layer. Index 0 is
// excluded.
bool TOVLayerInteraction::NearCornerRotation(int32_t x, int32_t y) const {
    TOVLayer* current = fView.GetCurrentLayer();
    if (!current || fView.GetLayersCurrent() == 0 || current->GetLocked() || !current->GetSelected() ||
        !current->SupportsFeature(TOVLayerFeature::ovlfRotation))
        return false;
    TOVGrip nearest = TOVGrip::ovNone;
    const double distance = fView.NearestGripDistance(fView.GetLayersCurrent(), Point(x, y), nearest);
    return distance <= OVGlobalSettings().GetLayerRotationGripMaxDist() &&
           !current->PointOverLayer(x, y, true, 10);
}

bool TOVLayerInteraction::PressRotation(int32_t x, int32_t y) {
    const TOVMouseInteractLayers modes = fView.GetMouseInteractLayers();
    int index = -1;
    const TOVGrip grip = fView.FindGripOfAnySelLayer(x, y, index, !modes.Contains(mlEditLayerPoints));
    // A press on the centre grip drags the centre instead of turning.
    if (grip == TOVGrip::ovRotationCenter && index > 0) {
        StartDrag(TState::MovingCentre, index, x, y);
        return true;
    }
    const bool gripShown = fView.GetLayerOptions().Contains(loShowRotationGrip);
    int turning = -1;
    // With the grip shown, only the rotation grip turns; without it, the area near the current
    // layer's corners does.
    if (gripShown && grip == TOVGrip::ovRotate && index > 0)
        turning = index;
    else if (!gripShown && NearCornerRotation(x, y))
        turning = fView.GetLayersCurrent();
    if (turning < 0)
        return false;
    TOVLayer& layer = *fView.GetLayer(turning);
    // The grip may belong to another selected layer, so its lock and rotation support are checked
    // here.
    if (layer.GetLocked() || !layer.SupportsFeature(TOVLayerFeature::ovlfRotation))
        return false;
    if (gripShown)
        fView.SetLayersCurrentEx(turning, true, true, true);
    StartDrag(TState::Rotating, turning, x, y);
    // Fixed at the press; every later angle is measured around this point.
    fRotateCentre = OVRotationCentreOnScreen(layer);
    // Measured from the press with the grip too, so that a turn starts where the layer stands.
    fRotateOffset = AngleAround(fRotateCentre, Point(x, y)) - fView.GripAngle(turning);
    fUnturned.clear();
    // The width, height and rotation of every affected layer at the press.
    for (TOVLayer* each : AffectedLayers(true, &layer))
        fUnturned.push_back({each, each->GetWidthD(), each->GetHeightD(), each->GetRotate()});
    Notify(turning, ovlBeginRotating);
    return true;
}

void TOVLayerInteraction::PressMove(TShiftState aShift, int32_t x, int32_t y, int aHit) {
    const TOVLayerOptions options = fView.GetLayerOptions();
    const bool multi = options.Contains(loAllowMultiSelect);
    const bool addSel = fView.Held(aShift, TShiftStateItem::ssShift, TOVShiftLock::ovssShift_AddToSel);
    // Ctrl-click copies the layer: the copy is inserted just above it, offset by 10 pixels, made
    // current, and the drag continues on the copy.
    if (aHit > 0 && aShift.Contains(TShiftStateItem::ssCtrl) && options.Contains(loCtrlClickToCopy) &&
        !fView.GetLayer(aHit)->GetLocked()) {
        const TOVLayer& source = *fView.GetLayer(aHit);
        const int copy = fView.LayersInsert(aHit + 1, source, ClampToInt32(int64_t{source.GetPosX()} + 10),
                                            ClampToInt32(int64_t{source.GetPosY()} + 10));
        fView.SetLayersCurrentEx(copy, true, true, true);
        aHit = copy;
    }
    // A press on nothing.
    if (aHit < 0) {
        const bool keep = fView.Held(aShift, TShiftStateItem::ssShift, TOVShiftLock::ovssShift_AddLyrSel) ||
                          fView.GetEditingLayer() >= 0 ||
                          (options.Contains(loPreventDeselection) && !fView.GetLayer(0)->GetSelectable());
        if (!keep) {
            if (multi) {
                fView.LayersDeselectAll();
            } else if (fView.GetLayersCurrent() != 0) {
                fView.SetLayersCurrentEx(0, true, true, true);
                Notify(0, ovlSelected);
            }
        }
        // A rubber band starts only with multi-selection and drag selection both on.
        if (multi && options.Contains(loDragSelection))
            StartDrag(TState::RubberBand, -1, x, y);
        return;
    }
    TOVLayer& layer = *fView.GetLayer(aHit);
    if (!layer.GetSelected() || aHit != fView.GetLayersCurrent())
        fView.SetLayersCurrentEx(aHit, true, !addSel && !layer.GetSelected(), true);
    StartDrag(TState::Moving, aHit, x, y);
    Notify(aHit, ovlBeginMoving);
    // A locked layer still enters Moving, but never moves, so no ovlMoved follows.
    if (!layer.GetLocked())
        fView.SetCursor(kOVMoveLayerCursor);
}

// ---- Drag ------------------------------------------------------------------------------------------------

void TOVLayerInteraction::MouseMove(TShiftState aShift, int32_t x, int32_t y) {
    if (fState == TState::Idle) {
        Hover(aShift, x, y);
        return;
    }
    // DragLayer may have ended the drag because its layer left the list.
    if (fState != TState::RubberBand && !DragLayer())
        return;
    // Scrolling runs before clamping, since it needs to know how far outside the pointer is.
    AutoScroll(x, y);
    // Held inside the client area: a pointer far outside would size or move without bound.
    x = std::clamp(x, 0, std::max(0, fView.GetClientWidth() - 1));
    y = std::clamp(y, 0, std::max(0, fView.GetClientHeight() - 1));
    // Snapping is applied in bitmap coordinates; rubber bands and turning are not snapped.
    if (fView.GetLayerOptions().Contains(loSnapToPos) && fState != TState::RubberBand &&
        fState != TState::Rotating) {
        x = fView.XBmp2Scr(LayerSnapPos(fView.XScr2Bmp(x)));
        y = fView.YBmp2Scr(LayerSnapPos(fView.YScr2Bmp(y)));
    }
    const bool alt = fView.Held(aShift, TShiftStateItem::ssAlt, TOVShiftLock::ovssAlt_MaintainAR);
    if (fState != TState::RubberBand && fState != TState::MovingCentre)
        DelayQuality();
    switch (fState) {
    case TState::MovingCentre: {
        // max(1, …) keeps the division defined for an empty layer.
        const double w = std::max(1, fLayer->GetOriginalWidth()),
                     h = std::max(1, fLayer->GetOriginalHeight());
        // For example, bitmap X 50 on a width of 200 gives a centre fraction of 0.25.
        fLayer->SetRotateCenterX(fLayer->ConvXScr2Bmp(x) / w);
        fLayer->SetRotateCenterY(fLayer->ConvYScr2Bmp(y) / h);
        ShowHint(kOVHintPosition,
                 Format("X:%d  Y:%d", {int(std::trunc(fLayer->GetWidth() * fLayer->GetRotateCenterX())),
                                       int(std::trunc(fLayer->GetHeight() * fLayer->GetRotateCenterY()))}),
                 Point(x, y));
        fView.Update();
        break;
    }
    case TState::Resizing: {
        if (fLayer->GetLocked())
            break;
        // Undo is saved at the first move only, so a press and release without motion records
        // nothing.
        if (!fStarted) {
            fStarted = true;
            SaveUndo("Resize Layers");
            // The box's height-to-width ratio at the press, with a width of 0 read as 1; 200 × 100
            // gives 0.5.
            fRatio = double(fResizeBox.Height()) / std::max(1, fResizeBox.Width());
        }
        ResizeLayersToMouse(x, y, alt);
        fMoved = true;
        ShowHint(fLayer->GetIsRuler() ? kOVHintRuler : kOVHintSize,
                 fLayer->GetIsRuler() ? fLayer->RulerHint()
                                      : Format("%d x %d", {fLayer->GetWidth(), fLayer->GetHeight()}),
                 Point(x, y));
        fView.Update();
        Notify(fLayerIndex, ovlResizing);
        break;
    }
    case TState::Rotating: {
        if (fLayer->GetLocked())
            break;
        if (!fStarted) {
            fStarted = true;
            SaveUndo("Rotate Layers");
        }
        RotateSelectedLayers(
            AngleAround(fRotateCentre, Point(x, y)) - fRotateOffset,
            fView.Held(aShift, TShiftStateItem::ssShift, TOVShiftLock::ovssShift_RotateLock));
        fMoved = true;
        fView.Update();
        Notify(fLayerIndex, ovlRotating);
        break;
    }
    case TState::Moving: {
        if (fLayer->GetLocked())
            break;
        if (!fStarted) {
            fStarted = true;
            SaveUndo("Move Layers");
        }
        // Both points are converted to the bitmap before subtracting, so the step is in bitmap
        // pixels.
        const int32_t dx = fView.XScr2Bmp(x) - fView.XScr2Bmp(fPrevious.X);
        const int32_t dy = fView.YScr2Bmp(y) - fView.YScr2Bmp(fPrevious.Y);
        const double beforeX = fLayer->GetPosXD(), beforeY = fLayer->GetPosYD();
        MoveSelectedLayers(dx, dy);
        ShowHint(fLayer->GetIsRuler() ? kOVHintRuler : kOVHintPosition,
                 fLayer->GetIsRuler() ? fLayer->RulerHint()
                                      : Format("X:%d  Y:%d", {fLayer->GetPosX(), fLayer->GetPosY()}),
                 Point(x, y));
        fView.Update();
        // fMoved and ovlMoving follow only a real change of position, as snapping may leave it
        // unchanged.
        if (fLayer->GetPosXD() != beforeX || fLayer->GetPosYD() != beforeY) {
            fMoved = true;
            Notify(fLayerIndex, ovlMoving);
        }
        break;
    }
    case TState::RubberBand:
        fMoved = true;
        // RubberBand reads fPrevious, so it must be set before MarksChanged measures the band.
        fPrevious = Point(x, y);
        MarksChanged();
        break;
    case TState::Idle:
        break;
    }
    fPrevious = Point(x, y);
}

void TOVLayerInteraction::AutoScroll(int32_t x, int32_t y) {
    const bool scrolls =
        fState == TState::Resizing ||
        (fState == TState::Moving && fView.GetSelectionOptions().Contains(TOVSelectionOption::ovsoCanScroll));
    if (!scrolls)
        return;
    // Toward a pointer outside the client area, by how far out it is, at most 200 pixels a step.
    const int32_t w = fView.GetClientWidth(), h = fView.GetClientHeight();
    // For example, with width 800, x 850 gives 51 and x −500 gives −200.
    const int32_t dx = x < 0 ? std::max(x, -200) : x >= w ? std::min(x - w + 1, 200) : 0;
    const int32_t dy = y < 0 ? std::max(y, -200) : y >= h ? std::min(y - h + 1, 200) : 0;
    if (dx != 0 || dy != 0)
        fView.SetViewXY(ClampToInt32(int64_t{fView.GetViewX()} + dx),
                        ClampToInt32(int64_t{fView.GetViewY()} + dy));
}

TRect TOVLayerInteraction::RubberBand() const {
    // Nothing is drawn until the pointer has moved.
    if (fState != TState::RubberBand || !fMoved)
        return {};
    // The press point stays on the image while the view scrolls.
    const int32_t px = ClampToInt32(int64_t{fPress.X} - (int64_t{fView.GetViewX()} - fPressViewX));
    const int32_t py = ClampToInt32(int64_t{fPress.Y} - (int64_t{fView.GetViewY()} - fPressViewY));
    // One is added to Right and Bottom, so a band whose two corners coincide still covers a pixel.
    return Rect(std::min(px, fPrevious.X), std::min(py, fPrevious.Y), std::max(px, fPrevious.X) + 1,
                std::max(py, fPrevious.Y) + 1);
}

// ---- Release ---------------------------------------------------------------------------------------------

void TOVLayerInteraction::MouseUp(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y) {
    // Click notifications go out first, even while idle with no modes.
    if (fView.HasLayerNotify()) {
        const int under = fView.FindLayerAt(x, y, false, true);
        if (aButton == TMouseButton::mbLeft)
            Notify(under, ovlLeftClicked);
        else if (aButton == TMouseButton::mbRight)
            Notify(under, ovlRightClicked);
    }
    if (fView.GetMouseInteractLayers().Empty() && fState == TState::Idle)
        return;
    if (aButton != TMouseButton::mbLeft && fState == TState::Idle)
        return;
    // Released on the press point with no motion.
    const bool still = Point(x, y) == fPress && !fMoved;
    // Saved because EndDrag resets fState.
    const TState state = fState;
    EndDrag();
    // In rotate-only mode, a plain click selects the layer under it.
    if (state != TState::RubberBand && still && fView.GetMouseInteractLayers().Contains(mlRotateLayers) &&
        !fView.GetMouseInteractLayers().Contains(mlMoveLayers)) {
        const int under = fView.FindLayerAt(x, y, true, true);
        if (under >= 0)
            fView.SetLayersCurrentEx(
                under, true, !fView.Held(aShift, TShiftStateItem::ssShift, TOVShiftLock::ovssShift_AddToSel),
                true);
    }
    fView.CallBitmapChangeEvents(TOVChangeType::ovctMouseClickPos);
}

void TOVLayerInteraction::EndDrag() {
    const TState state = fState;
    const bool moved = fMoved;
    // Taken before the reset, since RubberBand is empty once the state is Idle.
    const TRect band = RubberBand();
    // A layer that left the list gives null, and no end notification is sent.
    TOVLayer* layer = state == TState::RubberBand ? nullptr : DragLayer();
    const int index = fLayerIndex;
    // The state is Idle before any notification below is sent.
    fState = TState::Idle;
    fLayer = nullptr;
    fUnturned.clear();
    ShowHint(0, {}, {});
    // Repaints where the old band and hint were.
    MarksChanged();
    switch (state) {
    case TState::Moving:
        if (layer && moved)
            Notify(index, ovlMoved);
        fView.ShowLayerCursor(fPrevious.X, fPrevious.Y);
        fView.Update();
        break;
    case TState::Rotating:
        if (layer && moved)
            Notify(index, ovlRotated);
        fView.Update();
        break;
    case TState::Resizing:
        if (layer && moved)
            Notify(index, ovlResized);
        fView.Update();
        break;
    case TState::RubberBand:
        if (!band.IsEmpty())
            fView.LayersSelectRange(band);
        break;
    case TState::MovingCentre:
    case TState::Idle:
        break;
    }
}

void TOVLayerInteraction::DoubleClick(TShiftState /*aShift*/, int32_t x, int32_t y) {
    const int index = fView.FindLayerAt(x, y, true, true);
    TOVLayer* layer = index >= 0 ? fView.GetLayer(index) : nullptr;
    if (layer && !fView.GetLayerOptions().Contains(loDisableTextEditOnDblClick) &&
        layer->SupportsFeature(TOVLayerFeature::ovlfTextEditing) && OnEditableText(*layer, x, y))
        fView.LayersActivateTextEditor(index);
    // Sent whether or not a layer was hit, with -1 for none.
    Notify(index, ovlDblClicked);
}

// A line layer's text is its label: the rest of the line opens no editor.
bool TOVLayerInteraction::OnEditableText(TOVLayer& aLayer, int32_t x, int32_t y) const {
    // Every other layer opens its editor anywhere on it.
    if (aLayer.GetKind() != TOVLayerKind::ovlkLine)
        return true;
    const TRect box = aLayer.GetClientAreaBox();
    const TRect label = static_cast<TOVLineLayer&>(aLayer).GetLabelRect();
    // The zoom is in percent, and the label is in unzoomed layer pixels from the box's corner; at
    // zoom 200, label Left 10 lies 20 pixels in.
    const double zx = fView.GetZoomX() / 100, zy = fView.GetZoomY() / 100;
    const TRect onScreen{box.Left + static_cast<int32_t>(Round(label.Left * zx)),
                         box.Top + static_cast<int32_t>(Round(label.Top * zy)),
                         box.Left + static_cast<int32_t>(Round(label.Right * zx)),
                         box.Top + static_cast<int32_t>(Round(label.Bottom * zy))};
    return onScreen.Contains(Point(x, y));
}

// ---- Hover -----------------------------------------------------------------------------------------------

void TOVLayerInteraction::Hover(TShiftState /*aShift*/, int32_t x, int32_t y) {
    const TOVMouseInteractLayers modes = fView.GetMouseInteractLayers();
    const int under = fView.FindLayerAt(x, y, false, true);
    // Mouse-over is reported only with at least two layers.
    if (fView.HasLayerNotify() && fView.GetLayersCount() >= 2)
        Notify(under, ovlMouseOver);
    TOVLayer* layer = under >= 0 ? fView.GetLayer(under) : nullptr;
    if (modes.Contains(mlRotateLayers) && !fView.GetLayerOptions().Contains(loShowRotationGrip) &&
        NearCornerRotation(x, y)) {
        // The rotate cursor is picked by the pointer's quadrant around the rotation centre.
        const TPoint c = OVRotationCentreOnScreen(*fView.GetCurrentLayer());
        fView.SetCursor(x < c.X ? (y < c.Y ? kOVRotateLeftAbove : kOVRotateLeftBelow)
                                : (y < c.Y ? kOVRotateRightAbove : kOVRotateRightBelow));
    } else if (!modes.Empty()) {
        fView.ShowLayerCursor(x, y);
    } else if (fView.GetCursor() == crHandPoint) {
        fView.SetCursor(kOVDefaultCursor);
    }
    // A layer's hint and link show whatever the modes.
    if (layer && !layer->GetURL().empty())
        fView.SetCursor(crHandPoint);
    const std::string hint = !layer                      ? std::string()
                             : !layer->GetHint().empty() ? layer->GetHint()
                                                         : layer->GetURL();
    // ShowHint, and so a repaint, runs only when the text changes.
    if (hint != fHint.Text)
        ShowHint(kOVHintLayer, hint, Point(x, y));
}

// ---- Marks -----------------------------------------------------------------------------------------------

void TOVLayerInteraction::ShowHint(int aOperation, const std::string& aText, TPoint aAt) {
    // A copy, since the handler may change the text and position.
    std::string text = aText;
    // Below and right of the pointer, clear of the cursor.
    int x = aAt.X + 16, y = aAt.Y + 20;
    if (!text.empty() && fView.GetOnInteractionHint())
        fView.GetOnInteractionHint()(&fView, aOperation, text, x, y);
    fHint.Text = text;
    // An empty text has empty bounds, which removes the hint from the marks.
    fHint.Bounds = text.empty() ? TRect{} : OVHintBounds(text, Point(x, y));
    MarksChanged();
}

// The union of the old and new bounds repaints both the area left and the area now covered.
void TOVLayerInteraction::MarksChanged() {
    const TRect now = fMarks.GetBounds();
    const TRect changed = UnionRect(fShownMarks, now);
    fShownMarks = now;
    if (!changed.IsEmpty())
        fView.DecorationChanged(changed);
}

TRect TOVLayerInteraction::TMarks::GetBounds() const {
    return UnionRect(fOwner.RubberBand(), fOwner.fHint.Bounds);
}

void TOVLayerInteraction::TMarks::Draw(TOVBitmap& aDest, TPoint aOrigin, const TRect& aClip) const {
    const TRect band = fOwner.RubberBand();
    if (!band.IsEmpty())
        OVBlendRect(aDest, aOrigin, IntersectRect(band, aClip), kRubberBandColor, 128);
    if (!fOwner.fHint.Text.empty() && !IntersectRect(fOwner.fHint.Bounds, aClip).IsEmpty())
        OVDrawOnCanvas(aDest, aOrigin, aClip, [&](TCanvas& aCanvas, TBitmap*) {
            OVDrawHint(aCanvas, fOwner.fHint.Text, fOwner.fHint.Bounds);
        });
}

} // namespace ov
