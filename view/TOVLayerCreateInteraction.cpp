/*
 * Creates a new layer, or measures with a ruler, by dragging. A left press claims the mouse unless
 * a layer editing mode wants it, the first move past a small jitter inserts a 1 x 1 layer, and
 * every later move sizes it again through PlaceLayer. The two drag points are kept in screen
 * coordinates and turned into bitmap pixels at each placement, so snapping, locked sizes and
 * aspect ratio rules are applied afresh on every move. On release, Enact keeps a layer that is
 * large enough and otherwise falls back to Cancel, which removes it; a ruler is always cancelled.
 * fCreatingLayer and fCreatingLayerIdx carry the drag between calls, and EndDrag clears them.
 */
#include "view/TOVLayerCreateInteraction.h"

#include "layers/TOVLayer.h"
#include "platform/rtl/SysUtils.h"
#include "view/TOVLayerInteraction.h"
#include "view/TOvraluxView.h"

#include <cmath>

namespace ov {

using enum TOVLayerOption;
using enum TOVUserInteractionEvent;
using enum TOVLayerEvent;

bool TOVLayerCreateInteraction::MouseDownExclusive(TMouseButton aButton, TShiftState /*aShift*/, int32_t x,
                                                   int32_t y) {
    // The state is cleared first so an earlier drag never leaks into this one, even when the press
    // is refused.
    fCreatingLayer = false;
    fCreatingLayerIdx = -1;
    if (aButton != TMouseButton::mbLeft)
        return false;
    // Over a layer or a selected layer's grip, the editing modes have the press.
    const TOVMouseInteractLayers modes = fParent.GetMouseInteractLayers();
    const bool editing = modes.Contains(TOVMouseInteractLayer::mlResizeLayers) ||
                         modes.Contains(TOVMouseInteractLayer::mlMoveLayers) ||
                         modes.Contains(TOVMouseInteractLayer::mlEditLayerPoints) ||
                         (modes.Contains(TOVMouseInteractLayer::mlRotateLayers) &&
                          fParent.GetLayerOptions().Contains(loShowRotationGrip));
    if (editing) {
        int grip = -1;
        const int over = fParent.FindLayerAt(x, y, true, true);
        // Index 0 is the background, so pressing on it still starts creation. Pressing over any
        // other layer, or over a grip of a selected layer, is left to the editing modes.
        if (over > 0 || fParent.FindGripOfAnySelLayer(x, y, grip, true) != TOVGrip::ovNone)
            return false;
    }
    TOVLayer& background = *fParent.GetLayer(0);
    // The bounds check applies only to a background larger than 1 x 1, and never in ruler mode.
    if (!fIsRuler && fParent.GetLayerOptions().Contains(loPreventOutOfBounds) &&
        (background.GetWidth() > 1 || background.GetHeight() > 1) &&
        !background.GetClientAreaBox().Contains(Point(x, y)))
        return false;
    // The current layer is remembered so a drag that comes to nothing can restore it.
    fPreviousLayer = fParent.GetLayersCurrent();
    fScreenPt1 = fScreenPt2 = TDPoint{double(x), double(y)};
    fLastMousePos = Point(x, y);
    fCreatingLayer = true;
    if (!fIsRuler) {
        fParent.DoLayerNotify(-1, ovlBeginCreating);
        NotifyUser(oviLayerCreateStart, 0);
    }
    // Returning true claims the press for this tool. No layer exists yet; it is inserted on the
    // first real move.
    return true;
}

bool TOVLayerCreateInteraction::MouseMoveExclusive(TShiftState aShift, int32_t x, int32_t y) {
    if (!fCreatingLayer)
        return false;
    // Moves of at most 2 pixels on both axes are swallowed without change, so a plain click
    // creates no layer.
    if (std::abs(x - fLastMousePos.X) <= 2 && std::abs(y - fLastMousePos.Y) < 3)
        return true;
    if (!aShift.Contains(TShiftStateItem::ssLeft))
        return true;
    fLastMousePos = Point(x, y);
    fScreenPt2 = TDPoint{double(x), double(y)};
    const double zoom = fParent.GetZoom() / 100;
    // Locked width and height count only without a locked ratio. They are bitmap pixels scaled by
    // zoom and follow the drag's direction; for example, a locked width of 50 at zoom 200 puts the
    // second point 100 screen pixels left or right of the first.
    if (fLockAspectRatio <= 0) {
        if (fLockWidth > 0)
            fScreenPt2.X = fScreenPt1.X + (fScreenPt2.X < fScreenPt1.X ? -1 : 1) * fLockWidth * zoom;
        if (fLockHeight > 0)
            fScreenPt2.Y = fScreenPt1.Y + (fScreenPt2.Y < fScreenPt1.Y ? -1 : 1) * fLockHeight * zoom;
    }
    const bool snaps = fParent.GetLayerOptions().Contains(loSnapToPos);
    const auto snap = [&](TDPoint& aPoint) {
        // Snapping goes through bitmap pixels and back to screen coordinates, so the snapped point
        // lands on the grid at any zoom.
        aPoint.X = fParent.XBmp2Scr(fParent.LayerSnapPos(fParent.XScr2Bmp(RoundToInt32(aPoint.X))));
        aPoint.Y = fParent.YBmp2Scr(fParent.LayerSnapPos(fParent.YScr2Bmp(RoundToInt32(aPoint.Y))));
    };
    if (snaps)
        snap(fScreenPt2);
    // The first real move inserts the layer at the end of the list, 1 x 1 at the snapped press
    // point. Undo is recorded only outside ruler mode, when the store is enabled and the option
    // asks for it.
    if (fCreatingLayerIdx < 0) {
        if (snaps)
            snap(fScreenPt1);
        // The insertion is flagged as this tool's own change while it runs.
        fOwnChanges = true;
        const int index = fParent.GetLayersCount();
        const TOVLayerOptions options = fParent.GetLayerOptions();
        TOVUndoStore* undo = fParent.GetUndoStore();
        const bool saveUndo =
            !fIsRuler && undo && undo->GetEnabled() && options.Contains(loAutoUndoChangesByUser);
        fCreatingLayerIdx = fParent.LayersInsertEx(
            index, fLayerKind, fParent.XScr2Bmp(RoundToInt32(fScreenPt1.X)),
            fParent.YScr2Bmp(RoundToInt32(fScreenPt1.Y)), 1, 1, nullptr, saveUndo, true, true);
        TOVLayer& layer = *fParent.GetLayer(fCreatingLayerIdx);
        if (layer.GetKind() == TOVLayerKind::ovlkImage && layer.GetBitmap())
            layer.GetBitmap()->Fill(TRGBA{255, 255, 255, 255});
        fOwnChanges = false;
        if (!fIsRuler) {
            fParent.NewLayerNotify(fCreatingLayerIdx, fLayerKind);
            fParent.DoLayerNotify(fCreatingLayerIdx, ovlNewLayer);
        }
    }
    if (!fIsRuler)
        fParent.DoLayerNotify(fCreatingLayerIdx, ovlCreating);
    // Alt counts as held when pressed or when the maintain-aspect-ratio lock is set.
    PlaceLayer(fParent.Held(aShift, TShiftStateItem::ssAlt, TOVShiftLock::ovssAlt_MaintainAR));
    TOVLayer& layer = *fParent.GetLayer(fCreatingLayerIdx);
    // A ruler shows its own measurement hint; any other layer shows its size, such as "120 x 80".
    fParent.GetLayerInteraction().ShowHint(
        fIsRuler ? kOVHintRuler : kOVHintCreating,
        fIsRuler ? layer.RulerHint() : Format("%d x %d", {layer.GetWidth(), layer.GetHeight()}), Point(x, y));
    NotifyUser(fIsRuler ? oviMeasuringArea : oviLayerCreating, fCreatingLayerIdx);
    fParent.Update();
    return true;
}

void TOVLayerCreateInteraction::PlaceLayer(bool aAlt) {
    TOVLayer& layer = *fParent.GetLayer(fCreatingLayerIdx);
    const int32_t x1 = fParent.XScr2Bmp(RoundToInt32(fScreenPt1.X)),
                  y1 = fParent.YScr2Bmp(RoundToInt32(fScreenPt1.Y));
    const int32_t x2 = fParent.XScr2Bmp(RoundToInt32(fScreenPt2.X)),
                  y2 = fParent.YScr2Bmp(RoundToInt32(fScreenPt2.Y));
    double x = std::min(x1, x2), y = std::min(y1, y2);
    double w = std::abs(double(x2) - x1), h = std::abs(double(y2) - y1);
    const TOVLayerKind kind = layer.GetKind();
    // Lines and angles follow the pointer freely and never keep a ratio.
    const bool freeKind = kind == TOVLayerKind::ovlkLine || kind == TOVLayerKind::ovlkAngle;
    const double preferred = layer.PreferredAspectRatio() > 0 ? layer.PreferredAspectRatio() : 1;
    // A ratio locked on the tool wins. Otherwise the resize setting decides, and here the
    // layer-default setting acts like the Alt key; a layer whose own ratio is locked keeps it too.
    double ratio = fLockAspectRatio > 0 ? fLockAspectRatio : preferred;
    bool keep = fLockAspectRatio > 0;
    if (!freeKind && !keep) {
        switch (fParent.GetLayersResizeAspectRatio()) {
        case TOVLayersResizeAspectRatio::ovarDisabled:
            keep = false;
            break;
        case TOVLayersResizeAspectRatio::ovarALTKey:
        case TOVLayersResizeAspectRatio::ovarLayerDefaultOnCornerGrip:
            keep = aAlt;
            break;
        case TOVLayersResizeAspectRatio::ovarAlways:
        case TOVLayersResizeAspectRatio::ovarAlwaysOnCornerGrip:
            keep = true;
            break;
        }
        keep = keep || layer.GetAspectRatioLocked();
        ratio = preferred;
    }
    if (keep && !freeKind) {
        // Width is derived from height. For example, h = 40 and ratio 1.5 give w = 60, and a
        // leftward drag with x1 = 100 moves x to 40 so the right edge stays at the press.
        const double width = Round(h * ratio);
        if (x2 < x1)
            x = x1 - width;
        w = width;
    }
    const TOVLayer& background = *fParent.GetLayer(0);
    if (fParent.GetLayerOptions().Contains(loPreventOutOfBounds) &&
        (background.GetWidth() > 1 || background.GetHeight() > 1)) {
        const double left = background.GetPosXD(), top = background.GetPosYD();
        const double right = left + background.GetWidthD(), bottom = top + background.GetHeightD();
        // The rectangle is clipped to the background. For example, with a background from 0 to
        // 800, x = -20 and w = 100 become x = 0 and w = 80.
        const double cx = std::clamp(x, left, right), cy = std::clamp(y, top, bottom);
        w = std::clamp(x + w, left, right) - cx;
        h = std::clamp(y + h, top, bottom) - cy;
        x = cx;
        y = cy;
    }
    // The handler may change x, y, w and h before they are applied.
    if (const TOVLayerMoveSizeEvent& handler = fParent.GetOnLayerMoveSize()) {
        const uint64_t structure = fParent.GetLayerList().GetStructure();
        handler(this, fCreatingLayerIdx, ovlCreating, x, y, w, h);
        // A handler that changed the list leaves the new layer unplaced.
        if (fParent.GetLayerList().GetStructure() != structure)
            return;
    }
    // Whatever was dragged or returned by the handler, the layer keeps at least 1 x 1.
    w = std::max(w, 1.0);
    h = std::max(h, 1.0);
    fPlacedSize = TDPoint{w, h};
    // A ratio kept because of the layer's own lock records the preferred ratio; any other
    // placement records the dragged width / height.
    layer.SetOriginalAspectRatio(keep && layer.GetAspectRatioLocked() ? preferred : w / h);
    layer.SetBounds(x, y, w, h);
}

void TOVLayerCreateInteraction::SetSel(int32_t x, int32_t y, int32_t aWidth, int32_t aHeight) {
    // The screen points are rebuilt from the bitmap rectangle so the next move continues from it.
    fScreenPt1 = TDPoint{double(fParent.XBmp2Scr(x)), double(fParent.YBmp2Scr(y))};
    fScreenPt2 = TDPoint{double(fParent.XBmp2Scr(ClampToInt32(int64_t{x} + aWidth))),
                         double(fParent.YBmp2Scr(ClampToInt32(int64_t{y} + aHeight)))};
    // The layer is resized only while a created layer exists. Without one, only the points change.
    if (fCreatingLayerIdx >= 0 && fCreatingLayerIdx < fParent.GetLayersCount()) {
        fParent.GetLayer(fCreatingLayerIdx)->SetBounds(x, y, std::max(aWidth, 1), std::max(aHeight, 1));
        fParent.Update();
    }
}

void TOVLayerCreateInteraction::MouseUp(TMouseButton /*aButton*/, TShiftState /*aShift*/, int32_t /*x*/,
                                        int32_t /*y*/) {
    if (!fCreatingLayer)
        return;
    if (fIsRuler)
        Cancel();
    else
        Enact();
}

void TOVLayerCreateInteraction::EndDrag() {
    fCreatingLayer = false;
    fCreatingLayerIdx = -1;
    // Operation 0 with an empty text hides the floating hint.
    fParent.GetLayerInteraction().ShowHint(0, {}, {});
}

bool TOVLayerCreateInteraction::Enact() {
    if (!fCreatingLayer)
        return false;
    const int index = fCreatingLayerIdx;
    TOVLayer* layer = index >= 0 && index < fParent.GetLayersCount() ? fParent.GetLayer(index) : nullptr;
    const bool pointKind =
        layer && (layer->GetKind() == TOVLayerKind::ovlkLine || layer->GetKind() == TOVLayerKind::ovlkAngle);
    // Measured on the dragged rectangle: a line's box also holds its width and end shapes.
    const double w = fPlacedSize.X, h = fPlacedSize.Y;
    // A line or angle counts when either side exceeds 4 pixels; other kinds need both sides of at
    // least 5. So a 10 x 3 drag keeps a line but not a shape. A press with no move has no layer
    // and never counts.
    const bool counts = layer && (pointKind ? w > 4 || h > 4 : w >= 5 && h >= 5);
    if (!counts) {
        const int previous = fPreviousLayer;
        Cancel();
        if (fParent.GetLayerOptions().Contains(loAllowMultiSelect))
            fParent.LayersDeselectAll();
        if (previous >= 0) {
            // The layer list may have shrunk since the press, so the remembered index is clamped
            // to the last layer.
            const int back = std::min(previous, fParent.GetLayersCount() - 1);
            fParent.SetLayersCurrentEx(back, true, false, true);
            fParent.DoLayerNotify(back, ovlSelected);
        }
        return false;
    }
    // The drag ends before the notifications, so handlers see the tool inactive.
    EndDrag();
    fParent.Update();
    fParent.DoLayerNotify(index, ovlCreated);
    NotifyUser(oviLayerCreateEnacted, fParent.GetLayersCurrent());
    // A new text layer opens its text editor at once when the option asks for it.
    if (layer->GetKind() == TOVLayerKind::ovlkText && fParent.GetLayerOptions().Contains(loAutoTextEditing))
        fParent.LayersActivateTextEditor(index);
    return true;
}

void TOVLayerCreateInteraction::Cancel() {
    const int index = fCreatingLayerIdx;
    const bool existed = index >= 0 && index < fParent.GetLayersCount();
    if (existed) {
        // The removal is flagged as this tool's own change, like the insertion.
        fOwnChanges = true;
        fParent.LayersRemoveEx(index, false, false, false, true);
        fOwnChanges = false;
    }
    const bool wasActive = fCreatingLayer;
    EndDrag();
    // The view repaints only if a drag was running. The cancel event fires only when a layer had
    // existed, and never for a ruler.
    if (wasActive)
        fParent.Update();
    if (existed && !fIsRuler)
        NotifyUser(oviLayerCreateCanceled, 0);
}

void TOVLayerCreateInteraction::Reset() {
    if (fCreatingLayer)
        Cancel();
}

void TOVLayerCreateInteraction::VirtualKey(uint16_t& aKey, TShiftState /*aShift*/, bool aDown) {
    if (!aDown || !fCreatingLayer)
        return;
    // Escape always cancels, and Delete cancels only with keyboard shortcuts on. Setting the key
    // to 0 keeps it from reaching other handlers.
    if (aKey == vkEscape || (aKey == vkDelete && fParent.GetLayerOptions().Contains(loKeyboardShortcuts))) {
        Cancel();
        aKey = 0;
    }
}

bool TOVLayerCreateInteraction::NeedLayerBox(int aLayer) {
    // The layer being created shows its box while it is dragged.
    return fCreatingLayer && aLayer == fCreatingLayerIdx;
}

bool TOVLayerCreateInteraction::ImageChangedExclusive(int aChangeSource) {
    // While a drag runs, the tool claims image changes whose source is 3.
    return fCreatingLayer && aChangeSource == 3;
}

} // namespace ov
