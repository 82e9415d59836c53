/*
 * Owns the view's layers as unique pointers in stacking order, with index 0 as the background, and
 * keeps several aids beside them: a pointer-to-index table, a selection hint, a queue of layers
 * awaiting Update, a set of cached masks, and a structure counter raised on every change of order
 * or membership. Inserting, removing and arranging keep the current index on its layer and keep a
 * mask directly above its owner, then set the current layer again through SetLayersCurrentEx and
 * tell the view. UpdateLayers runs the queued updates from bottom to top. Hit tests take
 * candidates from an index keyed on layer revision, structure, viewport and grip reach, then test
 * each candidate in turn. Registered factories make layers of a kind before the built-in types are
 * used.
 */
#include "view/TOVLayerList.h"

#include "graphics/EOVException.h"
#include "layers/OVLayerMessages.h"
#include "layers/TOVAngleLayer.h"
#include "layers/TOVImageLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/rtl/SysUtils.h"
#include "text/TOVTextLayer.h"
#include "view/TOvraluxView.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <map>

namespace ov {

using enum TOVLayerEvent;
using enum TOVLayerOption;

namespace {

// A function-local static is built on first use, so a registration made during static
// initialisation in another unit still finds the map constructed.
std::map<TOVLayerKind, TOVLayerFactory>& Factories() {
    static std::map<TOVLayerKind, TOVLayerFactory> factories;
    return factories;
}

// Each char goes through unsigned char first, because std::tolower on a negative char value is
// undefined.
std::string Lower(std::string aText) {
    std::transform(aText.begin(), aText.end(), aText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return aText;
}

} // namespace

// A later registration for the same kind replaces the earlier one.
void OVRegisterLayerKind(TOVLayerKind aKind, TOVLayerFactory aFactory) {
    Factories()[aKind] = std::move(aFactory);
}

std::unique_ptr<TOVLayer> OVCreateLayer(TOVLayerKind aKind, TOVLayerHost* aOwner) {
    // A kind with no factory, or with an empty one, falls through to the built-in types.
    if (const auto factory = Factories().find(aKind); factory != Factories().end() && factory->second)
        return factory->second(aOwner);
    switch (aKind) {
    case TOVLayerKind::ovlkImage:
        return std::make_unique<TOVImageLayer>(aOwner, 1, 1);
    case TOVLayerKind::ovlkShape:
        return std::make_unique<TOVShapeLayer>(aOwner);
    case TOVLayerKind::ovlkLine:
        return std::make_unique<TOVLineLayer>(aOwner);
    case TOVLayerKind::ovlkPolyline:
        return std::make_unique<TOVPolylineLayer>(aOwner);
    case TOVLayerKind::ovlkText:
        return std::make_unique<TOVTextLayer>(aOwner);
    // Every other kind, the angle kind included, gives an angle layer.
    default:
        return std::make_unique<TOVAngleLayer>(aOwner);
    }
}

TOVLayerList::~TOVLayerList() {
    FreeLayers();
}

// Each layer is destroyed while the vector still holds the rest, bottom first. The structure
// counter is raised so the hit index does not reuse a key from the old list.
void TOVLayerList::FreeLayers() {
    fSelectedHint.clear();
    fLayersCurrent = -1;
    for (auto& layer : fLayers)
        layer.reset();
    fLayers.clear();
    ++fStructure;
}

int TOVLayerList::IndexOf(const TOVLayer* aLayer) const {
    // The pointer is only compared: it may be a layer freed long ago.
    const auto known = fIndexes.find(aLayer);
    // An entry counts only if its index is still in range and that slot still holds the same
    // pointer. For example, after a move the table may say 3 while slot 3 holds another layer,
    // which forces a rebuild.
    if (known != fIndexes.end() && known->second < fLayers.size() && fLayers[known->second].get() == aLayer)
        return static_cast<int>(known->second);
    // The order changed since the table was made: one pass makes it again, so that a paint of every
    // layer finds each index at once rather than by a search each.
    fIndexes.clear();
    fIndexes.reserve(fLayers.size());
    for (size_t i = 0; i < fLayers.size(); ++i)
        fIndexes.emplace(fLayers[i].get(), i);
    const auto found = fIndexes.find(aLayer);
    // A pointer not in the list gives -1, even after the rebuild.
    return found == fIndexes.end() ? -1 : static_cast<int>(found->second);
}

int TOVLayerList::Adopt(std::unique_ptr<TOVLayer> aLayer) {
    TOVLayer* layer = aLayer.get();
    fLayers.push_back(std::move(aLayer));
    ++fStructure;
    // On top, the other layers keep their indexes: the table takes the new one without a new pass.
    fIndexes[layer] = fLayers.size() - 1;
    // A new layer is queued so that the next UpdateLayers pass builds it.
    QueueUpdate(layer);
    // The returned index is always the top one.
    return Count() - 1;
}

// Both sets may hold the layer's pointer; it is removed from them so that UpdateLayers never calls
// a layer that is gone.
void TOVLayerList::LayerGone(const TOVLayer* aLayer) {
    fUpdateQueue.erase(const_cast<TOVLayer*>(aLayer));
    fCachedMasks.erase(aLayer);
}

// Cached masks are freed on every pass, even when no layer is queued.
void TOVLayerList::UpdateLayers() {
    for (const TOVLayer* layer : fCachedMasks)
        const_cast<TOVLayer*>(layer)->FreeCachedMask();
    fCachedMasks.clear();
    if (fUpdateQueue.empty())
        return;
    std::vector<std::pair<int, TOVLayer*>> due;
    due.reserve(fUpdateQueue.size());
    // Queued layers missing from the list are dropped from this pass.
    for (TOVLayer* layer : fUpdateQueue)
        if (const int index = IndexOf(layer); index >= 0)
            due.emplace_back(index, layer);
    // Layers not in the list yet are queued again when they join it.
    fUpdateQueue.clear();
    // Pairs sort by index first, so the layers update from the bottom up.
    std::sort(due.begin(), due.end());
    // A layer whose Update fails, and those after it, stay queued for the next pass.
    size_t done = 0;
    try {
        for (; done < due.size(); ++done) {
            TOVLayer* layer = due[done].second;
            layer->Update();
            // A layer that is still pending after its Update goes back into the queue for the next
            // pass.
            if (layer->UpdatePending())
                QueueUpdate(layer);
        }
    } catch (...) {
        for (; done < due.size(); ++done)
            QueueUpdate(due[done].second);
        // The exception still reaches the caller once the remaining layers are queued again.
        throw;
    }
}

void TOVLayerList::LayersClear(bool aClearLayer0) {
    // Only background entries stay in the selection hint. Every layer above index 0 is destroyed,
    // so at least one layer must exist.
    ForgetLayers();
    while (fLayers.size() > 1)
        fLayers.pop_back();
    ++fStructure;
    fLayersCurrent = -1;
    SetLayersCurrentEx(0, false, false, false);
    // The background keeps its object but takes the defaults, loses its box and is locked.
    if (aClearLayer0) {
        TOVLayer& background = *fLayers[0];
        background.SetDefaults();
        background.SetVisibleBox(false);
        background.SetLocked(true);
    }
}

// Only a selection adds an entry to the hint; a deselected layer is left there until pruning by
// selection state removes it. The view's change events fire before the redraw and the selection
// callback.
void TOVLayerList::LayerSelectedItself(TOVLayer& aLayer) {
    if (aLayer.GetSelected())
        NoteSelected(&aLayer);
    fView.CallBitmapChangeEvents(TOVChangeType::ovctLayerSelection);
    fView.Update();
    fView.LayerSelectionChange(&aLayer);
}

// Selection stays uniform within a group. A selected newcomer selects the whole group; an
// unselected one becomes selected when any other member is already selected, with no selection
// events.
void TOVLayerList::LayerJoinedGroup(TOVLayer& aLayer) {
    const int32_t group = aLayer.GetGroupIndex();
    if (aLayer.GetSelected()) {
        LayersSelectByGroupIndex(group, true, false);
    } else {
        for (const auto& other : fLayers) {
            if (other.get() != &aLayer && other->GetGroupIndex() == group && other->GetSelected()) {
                aLayer.StoreSelected(true);
                NoteSelected(&aLayer);
                break;
            }
        }
    }
    fView.Update();
}

bool TOVLayerList::MultiSelect() const {
    return fView.GetLayerOptions().Contains(loAllowMultiSelect);
}

// Differs from SaveUndo below: a change made by code also needs loAutoUndoChangesByCode.
bool TOVLayerList::SaveUndoWanted() const {
    return fView.GetUndoStore() && fView.GetUndoStore()->GetEnabled() &&
           fView.GetLayerOptions().Contains(loAutoUndoChangesByCode);
}

void TOVLayerList::SaveUndo(const std::string& aCaption) const {
    if (fView.GetUndoStore() && fView.GetUndoStore()->GetEnabled())
        fView.GetUndoStore()->SaveUndo(aCaption);
}

// A true value appends to the hint on every call; a false value leaves the entry for later
// pruning.
void TOVLayerList::SetSelected(TOVLayer& aLayer, bool aValue) {
    aLayer.StoreSelected(aValue);
    if (aValue)
        fSelectedHint.push_back(&aLayer);
}

void TOVLayerList::ForgetSelected(const TOVLayer* aLayer) {
    std::erase(fSelectedHint, aLayer);
}

// With an empty list the background is null, so every entry goes.
void TOVLayerList::ForgetLayers() {
    TOVLayer* background = fLayers.empty() ? nullptr : fLayers[0].get();
    std::erase_if(fSelectedHint, [background](const TOVLayer* aLayer) { return aLayer != background; });
}

// ---- The notification ------------------------------------------------------------------------------------

void TOVLayerList::LayerNotify(int aLayer, TOVLayerEvent aEvent) {
    fView.DoLayerNotify(aLayer, aEvent);
}

// ---- Inserting -------------------------------------------------------------------------------------------

void TOVLayerList::PlaceAutomatically(TOVLayer& aLayer) {
    // The view area in bitmap pixels: for example a client width of 800 at zoom 200 gives 400.
    const double vw = fView.GetClientWidth() / (fView.GetZoomX() / 100);
    const double vh = fView.GetClientHeight() / (fView.GetZoomY() / 100);
    const double w = aLayer.GetWidth(), h = aLayer.GetHeight();
    // A layer that does not fit with 90 pixels to spare in both directions keeps its position.
    if (!(w + 90 < vw && h + 90 < vh))
        return;
    // Layers cascade by 40 pixels. A 100 by 100 layer in a 400 by 400 view goes to 40, 80, and so
    // on up to 240; at 280 the check 100 + 280 + 50 > 400 resets it to 40.
    fNextLayerPosition += 40;
    if (w + fNextLayerPosition + 50 > vw || h + fNextLayerPosition + 50 > vh)
        fNextLayerPosition = 40;
    aLayer.SetPosX(fNextLayerPosition);
    aLayer.SetPosY(fNextLayerPosition);
}

int TOVLayerList::LayersInsertEx(int aPosition, TOVLayerKind aKind, int32_t aPosX, int32_t aPosY,
                                 int32_t aWidth, int32_t aHeight, std::unique_ptr<TOVBitmap> aSrcBitmap,
                                 bool aDoSaveUndo, bool aAssignDefaults, bool aSelLayer) {
    auto& layers = fLayers;
    // The angle kind is the last valid one; anything above it throws before undo is saved.
    if (static_cast<size_t>(aKind) > static_cast<size_t>(TOVLayerKind::ovlkAngle))
        throw EOVException("Layer insertion error - Invalid Type: " + IntToStr(static_cast<int>(aKind)));
    if (aDoSaveUndo)
        SaveUndo(std::string("Add ") + OVLayerKindName(aKind) + " Layer");
    // Below a mask's owner, never between the two; only image layers go to 0.
    int idx = std::clamp(aPosition, 0, static_cast<int>(layers.size()));
    // When the slot holds a mask, the new layer goes one lower. With its owner at 3 and the mask
    // at 4, a request for 4 gives 3, which puts the new layer below the owner.
    if (idx < static_cast<int>(layers.size()) && layers[static_cast<size_t>(idx)]->GetIsMask())
        idx = std::max(idx - 1, 0);
    // Only an image layer may become the background.
    if (idx == 0 && aKind != TOVLayerKind::ovlkImage)
        idx = 1;

    std::unique_ptr<TOVLayer> layer;
    if (aKind == TOVLayerKind::ovlkImage) {
        if (aSrcBitmap) {
            // When one side is given, the other is scaled from the bitmap. For example a width of
            // 200 with a 400 by 300 bitmap gives a height of 150.
            const int32_t bw = aSrcBitmap->GetWidth(), bh = aSrcBitmap->GetHeight();
            // One side given: the other follows the bitmap's proportions.
            if (aWidth > 0 && aHeight <= 0 && bw > 0)
                aHeight = static_cast<int32_t>(Round(static_cast<double>(aWidth) * bh / bw));
            else if (aHeight > 0 && aWidth <= 0 && bh > 0)
                aWidth = static_cast<int32_t>(Round(static_cast<double>(aHeight) * bw / bh));
            layer = std::make_unique<TOVImageLayer>(&fView, std::move(aSrcBitmap), true);
        } else {
            std::unique_ptr<TOVImageLayer> image;
            // Without a size, the new layer copies the view's bitmap when the current layer is an
            // image; otherwise it is blank and sized like that bitmap, or 1 by 1 when there is
            // none.
            if (aWidth < 1 || aHeight < 1) {
                const TOVLayer* current = fLayersCurrent >= 0 ? fView.GetCurrentLayer() : nullptr;
                TOVBitmap* template_ = fView.GetIEBitmap();
                if (current && current->GetKind() == TOVLayerKind::ovlkImage && template_)
                    image = std::make_unique<TOVImageLayer>(&fView, template_);
                else
                    image = std::make_unique<TOVImageLayer>(&fView, template_ ? template_->GetWidth() : 1,
                                                            template_ ? template_->GetHeight() : 1);
            } else {
                image = std::make_unique<TOVImageLayer>(&fView, aWidth, aHeight);
                // An empty bitmap at the asked size throws before anything is inserted into the
                // list.
                if (image->GetBitmap()->IsEmpty())
                    throw EOVException(OVMessage(TOVMessage::ovmBitmapUnavailable));
            }
            TOVBitmap& bitmap = *image->GetBitmap();
            // The blank image is filled with the view's background colour, drops its alpha channel
            // and starts unmodified.
            bitmap.Fill(static_cast<double>(ColorToRGB(fView.GetBackground())));
            bitmap.DetachAlphaChannel(false);
            bitmap.SetModified(false);
            layer = std::move(image);
        }
    } else {
        layer = OVCreateLayer(aKind, &fView);
    }
    TOVLayer* added = layer.get();
    layers.insert(layers.begin() + idx, std::move(layer));
    ++fStructure;
    // The table is updated only for the top slot, where no other index shifts; anywhere else
    // IndexOf rebuilds the table on the next lookup.
    if (idx + 1 == static_cast<int>(layers.size()))
        fIndexes[added] = static_cast<size_t>(idx);
    QueueUpdate(added);
    // The current index follows its layer when the insert lands at or below it.
    if (fLayersCurrent >= idx)
        ++fLayersCurrent;

    // Only positive sizes are applied; otherwise the layer keeps the size it was created with.
    if (aWidth > 0)
        added->SetWidth(aWidth);
    if (aHeight > 0)
        added->SetHeight(aHeight);
    // -1 in either coordinate asks for automatic placement, which may leave the layer where it was
    // created.
    if (aPosX == -1 || aPosY == -1) {
        PlaceAutomatically(*added);
    } else {
        added->SetPosX(aPosX);
        added->SetPosY(aPosY);
    }
    if (aAssignDefaults)
        added->SetProperties(*fView.GetLayerDefaults());

    // For example, inserting at 2 with aSelLayer makes 2 current; otherwise the shifted old
    // current index is set again.
    const int current = aSelLayer ? idx : fLayersCurrent;
    fLayersCurrent = -1;
    SetLayersCurrentEx(current, false, true, true);
    return idx;
}

// ---- Removing ---------------------------------------------------------------------------------------------

void TOVLayerList::LayersRemoveEx(int aLyrIndex, bool aSaveUndo, bool aCallLayerNotify,
                                  bool aSwapBackgroundProps, bool aUpdateSelection) {
    auto& layers = fLayers;
    // -3 clears every layer through the view and nothing else here runs.
    if (aLyrIndex == -3) {
        fView.LayersClear(true);
        return;
    }
    // -2 means the selection; any other out-of-range index returns before notifying or saving
    // undo.
    if (aLyrIndex != -2 && (aLyrIndex < 0 || aLyrIndex >= static_cast<int>(layers.size())))
        return;
    // This runs before -2 is resolved, so a handler may receive -2.
    if (aCallLayerNotify)
        LayerNotify(aLyrIndex, ovlBeforeRemove);
    if (aSaveUndo)
        SaveUndo("Remove Layer");
    // Without multi-select, -2 falls back to the current layer.
    if (aLyrIndex == -2 && !MultiSelect())
        aLyrIndex = fLayersCurrent;
    if (aLyrIndex == fView.GetEditingLayer())
        fView.LayersCancelEditor(false);
    const int remembered = fLayersCurrent;
    int lastRemoved = -1;
    // The layers to go, marked in one pass from the top: each match with its mask. The background
    // stays when nothing could take its place; its image is cleared to white instead.
    const int count = static_cast<int>(layers.size());
    // Indexes going, from the top down; a single index starts its walk at itself.
    std::vector<int> removing;
    // Whether an index goes already: marks for the selection, a look at the one or two for an index.
    std::vector<bool> marked(aLyrIndex == -2 ? static_cast<size_t>(count) : 0, false);
    // The selection uses the bitmap; a single index searches the one or two entries in removing.
    const auto going = [&](int aIndex) {
        return aLyrIndex == -2 ? marked[static_cast<size_t>(aIndex)]
                               : std::find(removing.begin(), removing.end(), aIndex) != removing.end();
    };
    const auto mark = [&](int aIndex) {
        removing.push_back(aIndex);
        if (aLyrIndex == -2)
            marked[static_cast<size_t>(aIndex)] = true;
    };
    // For the selection the walk covers the whole list from the top; a single index starts at
    // itself and stops after its first match.
    for (int i = aLyrIndex == -2 ? count - 1 : aLyrIndex; i >= 0; --i) {
        TOVLayer& layer = *layers[static_cast<size_t>(i)];
        // A protected background never matches through the selection.
        const bool match =
            i == aLyrIndex || (aLyrIndex == -2 && layer.GetSelected() &&
                               !(i == 0 && fView.GetLayerOptions().Contains(loProtectBackground)));
        if (!match)
            continue;
        // The mask sits directly above its owner, so index i + 1 goes with it unless it is already
        // marked.
        if (i + 1 < count && layers[static_cast<size_t>(i) + 1]->GetIsMask() && !going(i + 1))
            mark(i + 1);
        // Layer 0 goes only for an image layer to take its place: the lowest one that stays, as if
        // the layers above had gone one by one before it.
        int heir = -1;
        if (i == 0)
            for (int k = 1; k < count && heir < 0; ++k)
                if (!going(k))
                    heir = k;
        const bool anotherBackground =
            heir > 0 && layers[static_cast<size_t>(heir)]->GetKind() == TOVLayerKind::ovlkImage;
        // The background stays and its image is cleared to white; lastRemoved = 0 still makes the
        // screen update and the removal notification run.
        if (i == 0 && !anotherBackground) {
            if (TOVBitmap* image = layers[0]->GetBitmap()) {
                image->Fill(static_cast<double>(clWhite));
                image->DetachAlphaChannel(false);
            }
            lastRemoved = 0;
        } else {
            // With aSwapBackgroundProps, the heir takes over the old background's lock and
            // selectability.
            if (i == 0 && aSwapBackgroundProps) {
                layers[static_cast<size_t>(heir)]->SetLocked(layers[0]->GetLocked());
                layers[static_cast<size_t>(heir)]->SetSelectable(layers[0]->GetSelectable());
            }
            mark(i);
            lastRemoved = i;
        }
        if (aLyrIndex != -2)
            break;
    }
    // Descending order lets the single-layer path erase one by one without disturbing lower
    // indexes.
    std::sort(removing.begin(), removing.end(), std::greater<>());
    // The layers going leave the selection hint (deselected, then dropped with every other deselected
    // entry) and the undo store first.
    for (int i : removing) {
        TOVLayer* layer = layers[static_cast<size_t>(i)].get();
        layer->StoreSelected(false);
        if (aSaveUndo && fView.GetUndoStore())
            fView.GetUndoStore()->ForgetLayer(layer);
    }
    if (!removing.empty())
        std::erase_if(fSelectedHint, [](const TOVLayer* aLayer) { return !aLayer->GetSelected(); });
    int current = fLayersCurrent;
    if (aLyrIndex != -2) {
        // One layer (and its mask): erased where it stands, which costs nothing at the top.
        for (int i : removing) {
            layers.erase(layers.begin() + i);
            ++fStructure;
            if (i == current)
                current = -1;
            else if (i < current)
                --current;
        }
    } else {
        // The selection: one pass keeps the rest in order and follows the current index.
        const std::vector<bool>& remove = marked;
        // Kept layers are compacted down in order. Current counts the removed layers below it
        // until its own layer goes, and it is -1 from then on.
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            if (remove[static_cast<size_t>(i)]) {
                if (i == fLayersCurrent)
                    current = -1;
                else if (i < fLayersCurrent && current >= 0)
                    --current;
                layers[static_cast<size_t>(i)].reset();
                continue;
            }
            if (kept != i)
                layers[static_cast<size_t>(kept)] = std::move(layers[static_cast<size_t>(i)]);
            ++fStructure;
            ++kept;
        }
        // Only the moved-from null slots remain past kept, and they are cut off here.
        layers.resize(static_cast<size_t>(kept));
    }
    fLayersCurrent = current >= static_cast<int>(layers.size()) ? -1 : current;
    bool updated = false;
    if (aUpdateSelection) {
        // When the current layer went, the old index is clamped to the new top: for example a
        // remembered 4 with 3 layers left gives 2.
        if (fLayersCurrent == -1)
            updated = SetLayersCurrentEx(std::min(remembered, static_cast<int>(layers.size()) - 1), false,
                                         false, true);
        else if (fLayersCurrent > remembered)
            updated = SetLayersCurrentEx(remembered - 1, false, false, true);
    }
    // A removed layer leaves the screen whether or not the current layer changed.
    if (!updated && (!removing.empty() || lastRemoved == 0))
        fView.Update();
    fView.UpdateCurrentImage();
    // Removal is reported with the last index removed, which is 0 when only the background was
    // cleared.
    if (aCallLayerNotify && lastRemoved >= 0)
        LayerNotify(lastRemoved, ovlRemoved);
    else
        fView.ImageChange(3);
}

// ---- Arranging --------------------------------------------------------------------------------------------

void TOVLayerList::MoveLayer(int aFrom, int aTo, bool aSwapBackgroundProps) {
    auto& layers = fLayers;
    if (aSwapBackgroundProps && (aFrom == 0 || aTo == 0)) {
        // The layer that becomes the background takes its lock and selectability.
        TOVLayer& background = *layers[0];
        // Moving to 0 brings in the moving layer; moving away from 0 leaves layer 1 to become the
        // background after the erase.
        TOVLayer& incoming = aTo == 0 ? *layers[static_cast<size_t>(aFrom)] : *layers[1];
        const bool locked = background.GetLocked(), selectable = background.GetSelectable();
        background.SetLocked(incoming.GetLocked());
        background.SetSelectable(incoming.GetSelectable());
        incoming.SetLocked(locked);
        incoming.SetSelectable(selectable);
    }
    // aTo counts in the list after the erase: with six layers, moving from 2 to 5 puts the layer
    // on top.
    auto moved = std::move(layers[static_cast<size_t>(aFrom)]);
    layers.erase(layers.begin() + aFrom);
    layers.insert(layers.begin() + aTo, std::move(moved));
    ++fStructure;
}

void TOVLayerList::LayersArrangeEx(int aCurIndex, int aNewIndex, bool aSaveUndo, bool aCallLayerNotify,
                                   bool aSwapBackgroundProps) {
    auto& layers = fLayers;
    const int count = static_cast<int>(layers.size());
    if (aCurIndex != -2 && (aCurIndex < 0 || aCurIndex >= count))
        return;
    if (aSaveUndo)
        SaveUndo("Arrange Layers");
    if (aCurIndex == -2 && !MultiSelect())
        aCurIndex = fLayersCurrent;
    TOVLayer* current = fLayersCurrent >= 0 ? fView.GetCurrentLayer() : nullptr;
    // The current layer is remembered by pointer so it can be found again after the moves.
    fLayersCurrent = -1;

    // The moving layers: one, or the selected ones with their masks, in list order.
    std::vector<TOVLayer*> moving;
    // A mask moves whenever the layer directly below it is selected, so the pair stays together.
    if (aCurIndex == -2) {
        for (int i = 0; i < count; ++i) {
            const bool maskOfSelected = i > 0 && layers[static_cast<size_t>(i)]->GetIsMask() &&
                                        layers[static_cast<size_t>(i) - 1]->GetSelected();
            if (layers[static_cast<size_t>(i)]->GetSelected() || maskOfSelected)
                moving.push_back(layers[static_cast<size_t>(i)].get());
        }
    } else {
        moving.push_back(layers[static_cast<size_t>(aCurIndex)].get());
    }
    if (!moving.empty()) {
        const int low = fView.IndexOfLayer(moving.front()), high = fView.IndexOfLayer(moving.back());
        int target = aNewIndex;
        // -9 is the bottom, -8 one below the lowest moving layer, -7 one above the highest, -6 the
        // top; any other value is an absolute index.
        switch (aNewIndex) {
        case -9:
            target = 0;
            break;
        case -8:
            target = low - 1;
            break;
        case -7:
            target = high + 1;
            break;
        case -6:
            target = count - 1;
            break;
        default:
            break;
        }
        const bool allImages = std::all_of(moving.begin(), moving.end(), [](const TOVLayer* l) {
            return l->GetKind() == TOVLayerKind::ovlkImage;
        });
        // The target 0 holds only when every moving layer is an image; otherwise it becomes 1.
        if (target == 0 && !allImages)
            target = 1;
        // An unreachable target does nothing: for example -8 with the lowest moving layer at 0
        // gives -1.
        if (target >= 0 && target < count) {
            if (aCurIndex != -2) {
                const int from = aCurIndex;
                TOVLayer* layer = moving.front();
                TOVLayer* mask = from + 1 < count && layers[static_cast<size_t>(from) + 1]->GetIsMask()
                                     ? layers[static_cast<size_t>(from) + 1].get()
                                     : nullptr;
                // A target equal to its own mask's slot skips past the mask: from 3 with the mask
                // at 4, target 4 becomes 5.
                if (mask && target == from + 1)
                    ++target;
                if (target < count && target != from) {
                    MoveLayer(from, std::min(target, count - 1), aSwapBackgroundProps);
                    if (mask) {
                        const int at = fView.IndexOfLayer(layer), maskAt = fView.IndexOfLayer(mask);
                        // The mask goes back directly above its layer. Moved up from 3 to 6, the
                        // layer leaves its mask at 3, and moving the mask to 6 shifts the layer to
                        // 5. Moved down to 2, the mask at 6 goes to 3.
                        MoveLayer(maskAt, maskAt < at ? at : at + 1, false);
                    }
                }
            } else if (target > high) {
                // Moving up, the layers are taken bottom first to the same target: [1, 2] to 5
                // leaves the first at 4 and the second at 5, still in order.
                for (TOVLayer* layer : moving)
                    MoveLayer(fView.IndexOfLayer(layer), target, aSwapBackgroundProps);
            } else {
                // Moving down, the layers are taken top first: [3, 4] to 1 ends with them at 1 and
                // 2 in their old order.
                for (auto it = moving.rbegin(); it != moving.rend(); ++it)
                    MoveLayer(fView.IndexOfLayer(*it), target, aSwapBackgroundProps);
            }
        }
    }
    // A current layer that can no longer be found falls back to index 0.
    const int at = current ? fView.IndexOfLayer(current) : 0;
    SetLayersCurrentEx(std::max(at, 0), false, false, true);
    if (aCallLayerNotify)
        LayerNotify(fLayersCurrent, ovlArranged);
    else
        fView.ImageChange(3);
    fView.Update();
}

// ---- Finding ----------------------------------------------------------------------------------------------

int TOVLayerList::FindLayer(const std::string& aPropName, const std::string& aPropValue, bool aSelectLayer) {
    // Names and values are both compared without case; only the name, tag and GUID can be
    // searched.
    const std::string name = Lower(aPropName), value = Lower(aPropValue);
    if (name != "ovlp_name" && name != "ovlp_tag" && name != "ovlp_guid")
        throw EOVException("Property type cannot be searched: " + aPropName);
    auto& layers = fLayers;
    for (size_t i = 0; i < layers.size(); ++i) {
        const TOVLayer& layer = *layers[i];
        // The tag is compared as decimal text, the GUID in its string form.
        const std::string actual = name == "ovlp_name"  ? layer.GetName()
                                   : name == "ovlp_tag" ? IntToStr(layer.GetTag())
                                                        : GUIDToString(layer.GetGuid());
        if (Lower(actual) != value)
            continue;
        // The first match from the bottom becomes the only selected layer and the current one.
        if (aSelectLayer) {
            LayersDeselectAll();
            SetLayersCurrentEx(static_cast<int>(i), false, true, true);
        }
        return static_cast<int>(i);
    }
    return -1;
}

namespace {
// How near a layer a point counts as over it, in screen pixels.
constexpr int32_t kFindLayerTolerance = 2;
} // namespace

const std::vector<int32_t>& TOVLayerList::HitCandidates(TPoint aPoint, bool aGrips) const {
    // Grips reach a rotation grip (8 half-sizes) beyond the box; a layer hit reaches 2 pixels.
    const int32_t grow =
        std::max(9 * std::max(fView.GetLayersGripStyle().Size, 0) + 2, kFindLayerTolerance + 1);
    // Any layer change, change of the list, scroll or zoom, or new grip size gives a key that
    // differs from the last one.
    const TOVLayerHitIndex::TKey key{TOVLayer::LastRevision(), fStructure, fView.GetViewport().GetPlacement(),
                                     grow};
    return fHitIndex.Candidates(fLayers, key, aPoint, aGrips, kFindLayerTolerance);
}

int TOVLayerList::FindLayerAt(int32_t aScrX, int32_t aScrY, bool aSelectablesOnly,
                              bool aSelectTransparent) const {
    const std::vector<int32_t>& candidates = HitCandidates(Point(aScrX, aScrY), false);
    // Candidates are tried from last to first, and the first hit is returned.
    for (auto at = candidates.rbegin(); at != candidates.rend(); ++at) {
        TOVLayer& layer = *fLayers[static_cast<size_t>(*at)];
        if (aSelectablesOnly && !layer.GetSelectable())
            continue;
        bool visible = layer.GetVisible();
        // An image layer whose bitmap is absent or 1 by 1 counts as invisible.
        if (layer.GetKind() == TOVLayerKind::ovlkImage) {
            const TOVBitmap* bitmap = layer.GetBitmap();
            visible = visible && bitmap && (bitmap->GetWidth() > 1 || bitmap->GetHeight() > 1);
        }
        // A selected layer can be hit even while hidden.
        if (!visible && !layer.GetSelected())
            continue;
        if (layer.PointOverLayer(aScrX, aScrY, aSelectTransparent, kFindLayerTolerance))
            return *at;
    }
    return -1;
}

int TOVLayerList::LayersNameToIndex(const std::string& aName, bool aMatchCase) const {
    // The first match from the bottom wins; with aMatchCase the names must be equal exactly.
    const std::string wanted = aMatchCase ? aName : Lower(aName);
    auto& layers = fLayers;
    for (size_t i = 0; i < layers.size(); ++i)
        if ((aMatchCase ? layers[i]->GetName() : Lower(layers[i]->GetName())) == wanted)
            return static_cast<int>(i);
    return -1;
}

} // namespace ov
