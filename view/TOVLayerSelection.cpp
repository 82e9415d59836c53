// The layer list's current layer and selection: choosing the current layer, selecting all, by group,
// a layer's mask and a screen range, and grouping.

#include "view/TOVLayerList.h"
#include "view/TOvraluxView.h"

#include <algorithm>
#include <vector>

namespace ov {

using enum TOVLayerEvent;
using enum TOVLayerOption;

// ---- The current layer and the selection ------------------------------------------------------------------

bool TOVLayerList::SetLayersCurrentEx(int aValue, bool aUserAction, bool aDeselectOthers, bool aDoUpdate) {
    // Returns true when anything changed: another layer was deselected, the current layer moved or
    // a layer became selected. The redraw and the selection-change event only follow such a
    // change, so a call that repeats the present state fires nothing.
    auto& layers = fLayers;
    const int count = static_cast<int>(layers.size());
    bool changed = false;
    if (aDeselectOthers && MultiSelect()) {
        // Only the layers that may be selected are visited.
        const TOVLayer* keep =
            aValue >= 0 && aValue < count ? layers[static_cast<size_t>(aValue)].get() : nullptr;
        // The hint is swapped out rather than copied, so fSelectedHint is left empty while the
        // loop runs and afterwards holds at most the kept layer.
        std::vector<TOVLayer*> hint;
        hint.swap(fSelectedHint);
        for (TOVLayer* layer : hint) {
            if (layer == keep || !layer->GetSelected())
                continue;
            layer->StoreSelected(false);
            if (aUserAction)
                LayerNotify(fView.IndexOfLayer(layer), ovlDeselected);
            changed = true;
        }
        // The kept layer goes back into the hint only when it is still selected.
        if (keep && keep->GetSelected())
            fSelectedHint.push_back(const_cast<TOVLayer*>(keep));
    }
    // With the selection constrained, an unselectable layer hands the choice down to the next
    // selectable one (the background at the latest).
    int target = aValue;
    // With layers 0 to 3, where 3 and 2 are unselectable and 1 is selectable, a request for 3
    // moves down to target 1. The loop stops at 0 whatever that layer's state.
    if (aValue >= 0 && aValue < count && fView.GetLayersSelectConstrains())
        while (target > 0 && !layers[static_cast<size_t>(target)]->GetSelectable())
            --target;
    // Both the request and its fallback are compared with the current layer, so a click on an
    // unselectable layer whose fallback is already current changes nothing.
    if (aValue >= 0 && aValue < count && aValue != fLayersCurrent && target != fLayersCurrent) {
        fLayersCurrent = target;
        fView.UpdateCurrentImage();
        fView.CallBitmapChangeEvents(TOVChangeType::ovctGeneral);
        changed = true;
    }
    // The fallback target is the one selected here, not aValue. Its group and its mask follow, and
    // because both calls pass aUserAction false they raise no per-layer notifications.
    if (MultiSelect() && aValue >= 0 && aValue < count) {
        TOVLayer& layer = *layers[static_cast<size_t>(target)];
        if (layer.GetSelectable() && !layer.GetSelected()) {
            SetSelected(layer, true);
            LayersSelectByGroupIndex(layer.GetGroupIndex(), true, false);
            LayersSelectMaskOfLayer(target, true, false);
            changed = true;
        }
    }
    // In layer-editing mode with delayed fast drawing, a user action only schedules the delayed
    // quality redraw; in every other case the view is fully updated.
    if (changed && aDoUpdate) {
        if (aUserAction && fView.IsLayerEditingMode() &&
            fView.GetLayersFastDrawing() == TOVFastDrawing::ovfDelayed)
            fView.DelayLayersQuality();
        else
            fView.Update();
    }
    if (changed && fLayersCurrent >= 0)
        fView.LayerSelectionChange(fView.GetCurrentLayer());
    return changed;
}

// The background at index 0 is deselected without a notification, and every layer from index 1 is
// selected unless it is locked and aIncludeLocked is false. A single selection-change event
// follows after UnlockUpdate.
void TOVLayerList::LayersSelectAll(bool aIncludeLocked) {
    if (!MultiSelect())
        return;
    fView.LockUpdate();
    auto& layers = fLayers;
    SetSelected(*layers[0], false);
    for (size_t i = 1; i < layers.size(); ++i)
        if ((aIncludeLocked || !layers[i]->GetLocked()) && !layers[i]->GetSelected()) {
            SetSelected(*layers[i], true);
            LayerNotify(static_cast<int>(i), ovlSelected);
        }
    fView.UnlockUpdate();
    fView.LayerSelectionChange(fLayersCurrent >= 0 ? fView.GetCurrentLayer() : nullptr);
}

// Unlike LayersSelectAll, this also runs without multi-select and also clears the background and
// the selection hint.
void TOVLayerList::LayersDeselectAll() {
    fView.LockUpdate();
    auto& layers = fLayers;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i]->GetSelected()) {
            SetSelected(*layers[i], false);
            LayerNotify(static_cast<int>(i), ovlDeselected);
        }
    fSelectedHint.clear();
    fView.UnlockUpdate();
    fView.LayerSelectionChange(fLayersCurrent >= 0 ? fView.GetCurrentLayer() : nullptr);
}

// Without multi-select the count comes from the current layer alone: 1 when a layer is current,
// except that the background counts only when aCountBackgroundLayer is set.
int TOVLayerList::LayersSelCount(bool aCountBackgroundLayer) const {
    if (!MultiSelect())
        return fLayersCurrent >= 0 && (fLayersCurrent != 0 || aCountBackgroundLayer) ? 1 : 0;
    int count = 0;
    for (size_t i = aCountBackgroundLayer ? 0 : 1; i < fLayers.size(); ++i)
        count += fLayers[i]->GetSelected() ? 1 : 0;
    return count;
}

// aIdx is in and out. The markers -9997 (previous) and -9998 (next) are replaced by the index
// found, or by -1 when none is found, and a layer toggled off sets it to -1.
void TOVLayerList::LayersSelectEx(int& aIdx, bool aAddToSel) {
    auto& layers = fLayers;
    const int count = static_cast<int>(layers.size());
    if (aIdx == -9997 || aIdx == -9998) {
        // The previous or next visible, selectable layer, cycling from the current one.
        const int step = aIdx == -9997 ? -1 : 1;
        int found = -1;
        for (int k = 1; k <= count; ++k) {
            // The double modulo keeps the index non-negative: with count 4, current 0, step -1 and
            // k 1 it gives (-1 % 4 + 4) % 4 = 3. Because k runs up to count, the current layer
            // itself is checked last.
            const int i = ((fLayersCurrent + step * k) % count + count) % count;
            if (layers[static_cast<size_t>(i)]->GetVisible() &&
                layers[static_cast<size_t>(i)]->GetSelectable()) {
                found = i;
                break;
            }
        }
        aIdx = found;
    }
    if (aIdx >= 0 && aIdx < count) {
        TOVLayer& layer = *layers[static_cast<size_t>(aIdx)];
        // With aAddToSel, a click on a layer that is already selected deselects it together with
        // its group and its mask.
        if (MultiSelect() && layer.GetSelected() && aAddToSel) {
            SetSelected(layer, false);
            LayersSelectByGroupIndex(layer.GetGroupIndex(), false, true);
            LayersSelectMaskOfLayer(aIdx, false, true);
            LayerNotify(aIdx, ovlDeselected);
            aIdx = -1;
            fView.Update();
        } else {
            // Other layers are deselected only on a plain click on an unselected layer. aDoUpdate
            // is false because Update follows directly.
            if (SetLayersCurrentEx(aIdx, true, !(aAddToSel || layer.GetSelected()), false))
                LayerNotify(fLayersCurrent, ovlSelected);
            fView.Update();
        }
    }
    fView.LayerSelectionChange(fLayersCurrent >= 0 ? fView.GetCurrentLayer() : nullptr);
}

// Group index 0 means no group and is skipped. A mask directly above a member follows it here
// whether or not loAutoSelectMask is set.
void TOVLayerList::LayersSelectByGroupIndex(int32_t aGroupIndex, bool aSelect, bool aUserAction) {
    if (aGroupIndex == 0)
        return;
    auto& layers = fLayers;
    bool matched = false;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i]->GetGroupIndex() != aGroupIndex)
            continue;
        matched = true;
        SetSelected(*layers[i], aSelect);
        if (i + 1 < layers.size() && layers[i + 1]->GetIsMask())
            SetSelected(*layers[i + 1], aSelect);
        if (aUserAction)
            LayerNotify(static_cast<int>(i), aSelect ? ovlSelected : ovlDeselected);
    }
    if (matched)
        fView.LayerSelectionChange(fLayersCurrent >= 0 ? fView.GetCurrentLayer() : nullptr);
}

// A layer's mask is the layer at index plus one. Nothing happens, and no event fires, when the
// option is off, that layer is not a mask, or it already has the requested state.
void TOVLayerList::LayersSelectMaskOfLayer(int aLayerIndex, bool aSelect, bool aUserAction) {
    if (!fView.GetLayerOptions().Contains(loAutoSelectMask))
        return;
    auto& layers = fLayers;
    // For an index of -1 the cast wraps around, so aLayerIndex < 0 must stay the first test in the
    // condition below.
    const size_t maskIndex = static_cast<size_t>(aLayerIndex) + 1;
    if (aLayerIndex < 0 || maskIndex >= layers.size() || !layers[maskIndex]->GetIsMask() ||
        layers[maskIndex]->GetSelected() == aSelect)
        return;
    SetSelected(*layers[maskIndex], aSelect);
    if (aUserAction)
        LayerNotify(static_cast<int>(maskIndex), aSelect ? ovlSelected : ovlDeselected);
    fView.LayerSelectionChange(fLayersCurrent >= 0 ? fView.GetCurrentLayer() : nullptr);
}

// The rectangle is normalized first. A drag under 20 pixels in both directions is ignored, but one
// of 30 by 5 still counts. The drag replaces the whole selection, because layers outside the
// rectangle are deselected.
void TOVLayerList::LayersSelectRange(TRect aScrRect) {
    if (aScrRect.Left > aScrRect.Right)
        std::swap(aScrRect.Left, aScrRect.Right);
    if (aScrRect.Top > aScrRect.Bottom)
        std::swap(aScrRect.Top, aScrRect.Bottom);
    if (aScrRect.Width() < 20 && aScrRect.Height() < 20)
        return;
    auto& layers = fLayers;
    int highest = -1;
    for (size_t i = 0; i < layers.size(); ++i) {
        TOVLayer& layer = *layers[i];
        const TRect box = layer.GetClientAreaBox();
        const bool select =
            layer.GetVisible() && layer.GetSelectable() && !IntersectRect(box, aScrRect).IsEmpty();
        if (select != layer.GetSelected()) {
            SetSelected(layer, select);
            LayerNotify(static_cast<int>(i), select ? ovlSelected : ovlDeselected);
        }
        if (select)
            highest = static_cast<int>(i);
    }
    // When the current layer is not among those now selected, the highest-index selected layer
    // becomes current. aDeselectOthers is false there, so the range selection stays intact.
    if (highest >= 0 && fLayersCurrent >= 0 && !fView.GetCurrentLayer()->GetSelected()) {
        SetLayersCurrentEx(highest, true, false, false);
        LayerNotify(highest, ovlSelected);
    }
    fView.Update();
}

// The new group number is at least 1000 and lies above every existing one: with indexes 0, 5 and
// 1200 it is 1201, and with all 0 it is 1000. Without aSelectedOnly, every layer, the background
// included, joins the group.
void TOVLayerList::LayersGroup(bool aSelectedOnly) {
    if (SaveUndoWanted())
        SaveUndo("Group Layers");
    int32_t highest = 0;
    for (const auto& layer : fLayers)
        highest = std::max(highest, layer->GetGroupIndex());
    const int32_t group = std::max(1000, highest + 1);
    for (const auto& layer : fLayers)
        if (!aSelectedOnly || layer->GetSelected())
            layer->StoreGroupIndex(group);
}

// Group 0 is the value that LayersSelectByGroupIndex treats as no group.
void TOVLayerList::LayersUngroup(bool aSelectedOnly) {
    if (SaveUndoWanted())
        SaveUndo("Ungroup Layers");
    for (const auto& layer : fLayers)
        if (!aSelectedOnly || layer->GetSelected())
            layer->StoreGroupIndex(0);
}

} // namespace ov
