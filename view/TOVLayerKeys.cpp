// The layer keys: the shortcut table on the current and selected layers, the arrows that move and size
// them, and Alt switching the arm an angle layer turns.

#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVAngleLayer.h"
#include "layers/TOVLayer.h"
#include "layers/TOVLineLayer.h"
#include "view/TOVLayerInteraction.h"
#include "view/TOvraluxView.h"

namespace ov {

using enum TOVLayerOption;
using enum TOVKeyboardShortcut;
using enum TOVLayerEvent;
using enum TOVTextAdjustment;

namespace {

// The next curve of a line for a press of the increase (aUp) or decrease key.
double NextCurve(double aCurve, bool aUp) {
    double c = aCurve;
    // A straight line (0) jumps straight to the full curve on the pressed side: increase gives 8,
    // decrease gives -8.
    if (c == 0)
        c = aUp ? 8.0 : -8.0;
    else if ((c < 0) == aUp)
        c *= 1.1;
    else
        c *= 0.9;
    // Going past ±8 snaps the line straight again. Increase on -8 gives -8.8 and returns 0;
    // increase on 8 gives 7.2, then 6.48, shrinking by a tenth on each press without ever reaching
    // 0.
    return c < -8 || c > 8 ? 0 : c;
}

} // namespace

// Alt returns here, before the shortcut table, so it can never match a shortcut.
void TOVLayerInteraction::KeyDown(uint16_t& aKey, TShiftState aShift) {
    if (aKey == vkMenu) {
        AltChanged(true);
        return;
    }
    // Keys from the keyboard allow every group of shortcuts. If the table consumed the key it is
    // now 0, and the arrow test below fails, so nothing is posted.
    LayersProcessKeyDown(aKey, aShift, true, true, true);
    if (aKey == vkLeft || aKey == vkRight || aKey == vkUp || aKey == vkDown) {
        // Through the queue, and only while the key is really down: repeats that piled up behind a slow
        // update do not run on after the key was let go.
        PostMessage(&fView, OV_MSG_LAYER_ARROW, aKey, static_cast<intptr_t>(aShift.Bits()));
        // The key is consumed here; the move itself happens when the posted message arrives in
        // ArrowKey.
        aKey = 0;
    }
}

// Only the release of Alt matters here; every other key passes through unchanged.
void TOVLayerInteraction::KeyUp(uint16_t& aKey, TShiftState /*aShift*/) {
    if (aKey == vkMenu)
        AltChanged(false);
}

// Nothing changes unless rotating is enabled, no rotation drag is in progress (so the arm cannot
// swap mid-turn), there are at least two layers, and the state really changes, which keeps Alt
// auto-repeat from redrawing.
void TOVLayerInteraction::AltChanged(bool alt) {
    // Alt picks the arm of an angle layer that the rotation grip turns.
    if (fView.GetMouseInteractLayers().Contains(TOVMouseInteractLayer::mlRotateLayers) &&
        fState != TState::Rotating && fView.GetLayersCount() >= 2 && fView.GetAlternateArm() != alt) {
        fView.SetAlternateArm(alt);
        fView.Update();
    }
}

void TOVLayerInteraction::ArrowKey(uint16_t aKey, TShiftState aShift) {
    // A posted arrow whose key has since been released is dropped, which is what ends a backlog of
    // repeats.
    if (!IsKeyReallyDown(aKey))
        return;
    // Shift, or its lock, makes each press move 10 pixels instead of 1; Ctrl, or its lock, turns
    // the move into a resize.
    const int32_t step =
        fView.Held(aShift, TShiftStateItem::ssShift, TOVShiftLock::ovssShift_FastMove) ? 10 : 1;
    const bool sizing = fView.Held(aShift, TShiftStateItem::ssCtrl, TOVShiftLock::ovssCtrl_KeySizing);
    // For example Shift+Left gives dx = -10 and dy = 0; Up gives dx = 0 and dy = -1.
    const int32_t dx = aKey == vkLeft ? -step : aKey == vkRight ? step : 0;
    const int32_t dy = aKey == vkUp ? -step : aKey == vkDown ? step : 0;
    // Layers move only when the current layer is above the background and layer shortcuts are on;
    // otherwise the arrows can scroll the view instead.
    if (fView.GetLayersCurrent() > 0 && fView.GetLayerOptions().Contains(loKeyboardShortcuts)) {
        LayersRepositionAll(dx, dy, true, sizing, false);
        Notify(fView.GetLayersCurrent(), sizing ? ovlResized : ovlMoved);
    } else if (fView.GetSelectionOptions().Contains(TOVSelectionOption::ovsoAllowMoveByKeyboard)) {
        // The sum is taken in 64 bits and clamped, so a view position near the int32 limit cannot
        // overflow.
        fView.SetViewXY(ClampToInt32(int64_t{fView.GetViewX()} + dx),
                        ClampToInt32(int64_t{fView.GetViewY()} + dy));
    }
}

// Matches the key against the global shortcut table and applies the first branch whose shortcut
// and feature checks pass. Every branch that matches sets aKey to 0, including those that only
// reserve a key for the application; a key that matches nothing is left untouched.
void TOVLayerInteraction::LayersProcessKeyDown(uint16_t& aKey, TShiftState aShift, bool aAllowDelete,
                                               bool aAllowArrange, bool aAllowTextChanges) {
    const TOVLayerOptions options = fView.GetLayerOptions();
    TOVLayer* current = fView.GetCurrentLayer();
    // With shortcuts off, no current layer, or a key already consumed, the function does nothing.
    if (!options.Contains(loKeyboardShortcuts) || !current || aKey == 0)
        return;
    const TOVGlobalSettings& settings = OVGlobalSettings();
    const TShortCut value = ShortCut(aKey, aShift);
    // isLoose also accepts a binding stored without Shift, so Shift can pick a variant of that
    // command (layout instead of alignment, all the way instead of one step).
    const TShortCut withoutShift = value & ~scShift;
    const auto is = [&](TOVKeyboardShortcut aShortcut) {
        return settings.GetKeyboardShortcuts(aShortcut) == value;
    };
    const auto isLoose = [&](TOVKeyboardShortcut aShortcut) {
        return is(aShortcut) || settings.GetKeyboardShortcuts(aShortcut) == withoutShift;
    };
    const int index = fView.GetLayersCurrent();
    const bool protectBackground = options.Contains(loProtectBackground);
    // True unless the background is protected and it is either selected or the current layer.
    const bool backgroundFree = !protectBackground || (!fView.GetLayer(0)->GetSelected() && index != 0);
    const bool fontSupported = current->SupportsFeature(TOVLayerFeature::ovlfFont);
    const bool textEditing = current->SupportsFeature(TOVLayerFeature::ovlfTextEditing);
    const bool shift = aShift.Contains(TShiftStateItem::ssShift);
    // Saves undo, applies the change to every unlocked selected layer plus the current one,
    // notifies once with the current index, and consumes the key.
    const auto textAction = [&](TOVTextAdjustment aAdjust, int32_t aValue) {
        SaveUndo("Edit Layer Text");
        for (TOVLayer* layer : AffectedLayers(true, current))
            layer->SetTextProperties(aAdjust, aValue);
        Notify(index, ovlEdited);
        fView.Update();
        aKey = 0;
    };
    // -2 stands for the selection (or the current layer without multi-select); the targets -9, -8,
    // -7 and -6 are resolved in LayersArrangeEx.
    const auto arrange = [&](int aTarget) {
        fView.LayersArrange(-2, aTarget);
        aKey = 0;
    };

    if (is(ovsDelete)) {
        // The key is consumed even when deletion is refused: at least two layers, a free
        // background and an inactive points tool are all required.
        if (aAllowDelete && !options.Contains(loPreventLayerDelete) && backgroundFree &&
            fView.GetLayersCount() >= 2 && !fView.PointsToolActive())
            fView.LayersRemove(-2, options.Contains(loSwapBackgroundProps));
        aKey = 0;
    } else if (is(ovsEditText) && textEditing) {
        fView.LayersActivateTextEditor(index);
        aKey = 0;
    } else if (is(ovsProperties) && !(index == 0 && protectBackground)) {
        aKey = 0; // the properties dialog is the application's
    } else if (is(ovsInvertAngle) && current->GetKind() == TOVLayerKind::ovlkAngle) {
        // The cast rests on the kind check in the condition just above.
        static_cast<TOVAngleLayer*>(current)->InvertAngle();
        fView.Update();
        aKey = 0;
    } else if ((is(ovsIncreaseCurve) || is(ovsDecreaseCurve)) &&
               current->GetKind() == TOVLayerKind::ovlkLine) {
        auto* line = static_cast<TOVLineLayer*>(current);
        line->SetCurve(NextCurve(line->GetCurve(), is(ovsIncreaseCurve)));
        fView.Update();
        aKey = 0;
    } else if (is(ovsSelectAll)) {
        fView.LayersSelectAll(true);
        aKey = 0;
    } else if (is(ovsCopy) || is(ovsCut) || is(ovsPaste)) {
        aKey = 0; // the clipboard belongs to the view's processing companion
    } else if (aKey == vkTab && aShift.Contains(TShiftStateItem::ssCtrl)) {
        // Ctrl+Tab is fixed here rather than read from the table; Shift picks the other of the two
        // codes passed to LayersSelectEx.
        int next = shift ? -9997 : -9998;
        fView.LayersSelectEx(next, false);
        aKey = 0;
    } else if (is(ovsFontSelect) && aAllowTextChanges && fontSupported) {
        textAction(ovtaPromptForFont, 0);
    } else if ((is(ovsIncreaseFontSize) || is(ovsDecreaseFontSize)) && aAllowTextChanges && fontSupported) {
        textAction(ovtaAdjustFontSize, is(ovsIncreaseFontSize) ? 1 : -1);
    } else if ((is(ovsBold) || is(ovsItalic) || is(ovsUnderline)) && aAllowTextChanges && fontSupported) {
        // Style index: bold 0, italic 1, underline 2.
        textAction(ovtaToggleStyle, is(ovsBold) ? 0 : is(ovsItalic) ? 1 : 2);
    } else if (is(ovsClearFormatting) && aAllowTextChanges && fontSupported) {
        textAction(ovtaRemoveFormatting, 0);
    } else if ((is(ovsIncreaseBorder) || is(ovsDecreaseBorder)) &&
               current->SupportsFeature(TOVLayerFeature::ovlfBorder)) {
        // Decrease stops at 0, so a border width never goes negative.
        const bool up = is(ovsIncreaseBorder);
        for (TOVLayer* layer : AffectedLayers(true, current))
            layer->SetBorderWidth(up ? layer->GetBorderWidth() + 1
                                     : std::max(0, layer->GetBorderWidth() - 1));
        Notify(index, ovlEdited);
        fView.Update();
        aKey = 0;
    } else if ((isLoose(ovsLeftAlign) || isLoose(ovsCenterAlign) || isLoose(ovsRightAlign)) &&
               aAllowTextChanges && textEditing) {
        // Alignment left 0, right 1, centre 2; layout top 0, bottom 1, centre 2.
        const int32_t which = isLoose(ovsLeftAlign) ? 0 : isLoose(ovsCenterAlign) ? 2 : 1;
        // Shift switches from horizontal alignment to vertical layout; for example Shift plus the
        // centre binding sends ovtaSetLayout with 2.
        textAction(shift ? ovtaSetLayout : ovtaSetAlignment, which);
    } else if (is(ovsJustified) && aAllowTextChanges && textEditing) {
        // 3 is justified, which has no layout counterpart.
        textAction(ovtaSetAlignment, 3);
    } else if (isLoose(ovsSendBackward) && aAllowArrange && backgroundFree &&
               !(protectBackground && (fView.GetLayer(1)->GetSelected() || index <= 1))) {
        // Refused under protection when layer 1 is selected or the current index is 1 or less,
        // since a step down would reach the background. Shift sends the layers to the bottom (-9),
        // otherwise one step below the lowest (-8).
        arrange(shift ? -9 : -8);
    } else if (isLoose(ovsBringForward) && aAllowArrange && backgroundFree) {
        // Shift brings the layers to the top (-6), otherwise one step above the highest (-7).
        arrange(shift ? -6 : -7);
    } else if (is(ovsBackColorSelect) && current->SupportsFeature(TOVLayerFeature::ovlfFill)) {
        aKey = 0; // the colour dialog is the application's
    }
}

} // namespace ov
