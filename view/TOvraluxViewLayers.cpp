// The view's layer collection: the names the view keeps, forwarded to its layer list.

#include "graphics/EOVException.h"
#include "layers/TOVImageLayer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "text/TOVTextLayer.h"
#include "view/TOvraluxView.h"

namespace ov {

using enum TOVLayerEvent;

// Gives the view its layer operations, most of them handed straight to fLayerList with the view's
// undo rule, events and redraws added. Most insert overloads end in InsertAndComplete, which
// inserts through LayersInsertEx, runs an optional callback on the new layer, fires fOnNewLayer
// and calls ImageChange. The file-name insert and LayersAddEx call LayersInsertEx directly, so
// they skip that event and redraw. Layers report back through LayerChanged, LayerNeedsUpdate and
// LayerGone. The list reports events through DoLayerNotify, which picks the user events to fire
// and whether the image or only the selection changed.
void TOvraluxView::SetLayersCurrent(int aValue) {
    // An index outside the list is ignored, as SetLayersCurrentEx ignores it.
    fLayerList->SetLayersCurrentEx(aValue, false, false, true);
}

// Returns whatever fLayerList reports; this view adds no range check of its own.
bool TOvraluxView::SetLayersCurrentEx(int aValue, bool aUserAction, bool aDeselectOthers, bool aDoUpdate) {
    return fLayerList->SetLayersCurrentEx(aValue, aUserAction, aDeselectOthers, aDoUpdate);
}

// Prefers the current layer when it is selected, otherwise takes the first selected layer in list
// order.
TOVLayer* TOvraluxView::FirstSelectedLayer() const {
    // GetCurrentLayer is asked only when the current index is not negative, so "no current layer"
    // gives nullptr here.
    TOVLayer* current = GetLayersCurrent() >= 0 ? GetCurrentLayer() : nullptr;
    if (current && current->GetSelected())
        return current;
    for (const auto& layer : fLayerList->Items())
        if (layer->GetSelected())
            return layer.get();
    // With nothing selected this returns the current layer even though it is not selected, or
    // nullptr when there is none.
    return current;
}

// ---- Adding and inserting
// -----------------------------------------------------------------------------------

int TOvraluxView::LayersInsertEx(int aPosition, TOVLayerKind aKind, int32_t aPosX, int32_t aPosY,
                                 int32_t aWidth, int32_t aHeight, std::unique_ptr<TOVBitmap> aSrcBitmap,
                                 bool aDoSaveUndo, bool aAssignDefaults, bool aSelLayer) {
    // The returned index is the one the list chose for the new layer.
    return fLayerList->LayersInsertEx(aPosition, aKind, aPosX, aPosY, aWidth, aHeight, std::move(aSrcBitmap),
                                      aDoSaveUndo, aAssignDefaults, aSelLayer);
}

namespace {

// The undo rule of every insertion: the store is on and changes by code are recorded.
bool InsertUndo(const TOVUndoStore* aStore, TOVLayerOptions aOptions) {
    // A null store gives no undo. Example: store enabled but loAutoUndoChangesByCode off gives
    // false.
    return aStore && aStore->GetEnabled() && aOptions.Contains(TOVLayerOption::loAutoUndoChangesByCode);
}

} // namespace

// The order matters: the layer is inserted, then completed by aComplete, then announced. Handlers
// of fOnNewLayer therefore see the finished layer.
int TOvraluxView::InsertAndComplete(int aPosition, TOVLayerKind aKind, int32_t aPosX, int32_t aPosY,
                                    int32_t aWidth, int32_t aHeight, std::unique_ptr<TOVBitmap> aSrcBitmap,
                                    const std::function<void(TOVLayer&)>& aComplete) {
    // Defaults are assigned and the new layer is selected. Undo is recorded only under
    // InsertUndo's rule.
    const int index = LayersInsertEx(aPosition, aKind, aPosX, aPosY, aWidth, aHeight, std::move(aSrcBitmap),
                                     InsertUndo(fUndoStore, fLayerOptions), true, true);
    // An empty aComplete is skipped. The layer found at index is used without a null check.
    if (aComplete)
        aComplete(*GetLayer(index));
    // The index used, which may differ from the one asked for.
    Fire(fOnNewLayer, this, index, GetCurrentLayer()->GetKind());
    // Uses the same change code that DoLayerNotify uses for moved, created and edited layers.
    ImageChange(3);
    return index;
}

int TOvraluxView::LayersInsert(int aPosition, TOVLayerKind aKind, int32_t aPosX, int32_t aPosY,
                               int32_t aWidth, int32_t aHeight) {
    // No source bitmap and no completion step: the layer gets only its kind's defaults and the
    // given bounds.
    return InsertAndComplete(aPosition, aKind, aPosX, aPosY, aWidth, aHeight, nullptr, nullptr);
}

int TOvraluxView::LayersInsert(int aPosition, const TOVBitmap& aBitmap, int32_t aPosX, int32_t aPosY,
                               int32_t aWidth, int32_t aHeight) {
    // The caller's bitmap reaches the TOVBitmap constructor as a pointer. const_cast drops the
    // const only for that call.
    return InsertAndComplete(aPosition, TOVLayerKind::ovlkImage, aPosX, aPosY, aWidth, aHeight,
                             std::make_unique<TOVBitmap>(const_cast<TOVBitmap*>(&aBitmap)), nullptr);
}

int TOvraluxView::LayersInsert(int aPosition, const std::string& aText, int32_t aFontSize, TColor aFontColor,
                               const std::string& aFontName, TFontStyles aFontStyle, int32_t aPosX,
                               int32_t aPosY) {
    // Width and height are passed as -1 because SizeToText sets the size once the text and font
    // are in place.
    return InsertAndComplete(aPosition, TOVLayerKind::ovlkText, aPosX, aPosY, -1, -1, nullptr,
                             [&](TOVLayer& aLayer) {
                                 // Relies on a layer created as ovlkText being a TOVTextLayer.
                                 auto& layer = static_cast<TOVTextLayer&>(aLayer);
                                 layer.SetText(aText);
                                 // The font is copied, changed field by field, and written back in
                                 // one SetFont call.
                                 TFont font = layer.GetFont();
                                 // Each argument replaces the layer's default only when it is
                                 // given. An empty name, a size of 0 or less, clNone, or an empty
                                 // style keeps the default. Example: aFontSize 0 keeps the default
                                 // size.
                                 if (!aFontName.empty())
                                     font.SetName(aFontName);
                                 if (aFontSize > 0)
                                     font.SetSize(aFontSize);
                                 if (aFontColor != clNone)
                                     font.SetColor(aFontColor);
                                 if (!aFontStyle.Empty())
                                     font.SetStyle(aFontStyle);
                                 layer.SetFont(font);
                                 // Runs last, so the layer's size follows the final text and font.
                                 layer.SizeToText(false, false);
                             });
}

int TOvraluxView::LayersAdd(const std::string& aText, int32_t aFontSize, TColor aFontColor,
                            const std::string& aFontName, TFontStyles aFontStyle, int32_t aPosX,
                            int32_t aPosY) {
    // Adding means inserting at the current count, which puts the layer at the end of the list.
    return LayersInsert(GetLayersCount(), aText, aFontSize, aFontColor, aFontName, aFontStyle, aPosX, aPosY);
}

int TOvraluxView::LayersAdd(TOVLayerKind aKind, int32_t aPosX, int32_t aPosY, int32_t aWidth,
                            int32_t aHeight) {
    return LayersInsert(GetLayersCount(), aKind, aPosX, aPosY, aWidth, aHeight);
}

int TOvraluxView::LayersInsert(int aPosition, TOVLayerKind aKind, const TRect& aRect) {
    // The rectangle becomes position plus size. Example: Left 10, Top 20, Right 110, Bottom 70
    // gives 100 by 50 at (10, 20).
    return LayersInsert(aPosition, aKind, aRect.Left, aRect.Top, aRect.Width(), aRect.Height());
}

int TOvraluxView::LayersAdd(TOVLayerKind aKind, const TRect& aRect) {
    return LayersInsert(GetLayersCount(), aKind, aRect);
}

int TOvraluxView::LayersInsert(int aPosition, int32_t aWidth, int32_t aHeight, TOVPixelFormat aPixelFormat,
                               int32_t aPosX, int32_t aPosY) {
    // A blank bitmap of the given size and pixel format becomes the layer's image.
    auto bitmap = std::make_unique<TOVBitmap>();
    // Sizes below 1 are raised to 1. Example: 0 by -5 allocates 1 by 1. If allocation fails, the
    // error is raised before any layer is inserted.
    if (!bitmap->Allocate(std::max(aWidth, 1), std::max(aHeight, 1), aPixelFormat))
        RaiseOV(TOVMessage::ovmBitmapUnavailable);
    return InsertAndComplete(aPosition, TOVLayerKind::ovlkImage, aPosX, aPosY, -1, -1, std::move(bitmap),
                             nullptr);
}

int TOvraluxView::LayersAdd(int32_t aWidth, int32_t aHeight, TOVPixelFormat aPixelFormat, int32_t aPosX,
                            int32_t aPosY) {
    return LayersInsert(GetLayersCount(), aWidth, aHeight, aPixelFormat, aPosX, aPosY);
}

int TOvraluxView::LayersAdd(const TOVBitmap& aBitmap, int32_t aPosX, int32_t aPosY, int32_t aWidth,
                            int32_t aHeight) {
    return LayersInsert(GetLayersCount(), aBitmap, aPosX, aPosY, aWidth, aHeight);
}

int TOvraluxView::LayersAdd(std::unique_ptr<TOVBitmap> aBitmap, int32_t aPosX, int32_t aPosY, int32_t aWidth,
                            int32_t aHeight) {
    // Ownership of the bitmap goes to the list directly, without the wrapping done by the
    // const-reference overload.
    return InsertAndComplete(GetLayersCount(), TOVLayerKind::ovlkImage, aPosX, aPosY, aWidth, aHeight,
                             std::move(aBitmap), nullptr);
}

int TOvraluxView::LayersInsert(int aPosition, const TOVLayer& aLayer, int32_t aPosX, int32_t aPosY,
                               int32_t aWidth, int32_t aHeight) {
    // A layer of the same kind is inserted with -1 placeholders, then filled by Assign.
    // fOnNewLayer has already fired by then, so its handlers see the default layer, not the copy.
    const int index = LayersInsert(aPosition, aLayer.GetKind(), -1, -1, -1, -1);
    TOVLayer* added = GetLayer(index);
    added->Assign(aLayer);
    // Position overrides apply only when not negative and sizes only when positive. Example: aPosX
    // -1 and aWidth 0 keep the copied PosX and width.
    if (aPosX >= 0)
        added->SetPosX(aPosX);
    if (aPosY >= 0)
        added->SetPosY(aPosY);
    if (aWidth > 0)
        added->SetWidth(aWidth);
    if (aHeight > 0)
        added->SetHeight(aHeight);
    // Needed because these changes come after the redraw that InsertAndComplete asked for.
    Update();
    return index;
}

int TOvraluxView::LayersAdd(const TOVLayer& aLayer, int32_t aPosX, int32_t aPosY, int32_t aWidth,
                            int32_t aHeight) {
    return LayersInsert(GetLayersCount(), aLayer, aPosX, aPosY, aWidth, aHeight);
}

int TOvraluxView::LayersInsert(int aPosition, const std::string& aFileName, int32_t aPosX, int32_t aPosY,
                               int32_t aWidth, int32_t aHeight) {
    auto bitmap = std::make_unique<TOVBitmap>();
    // A failed load raises ovmReadError before anything is inserted.
    if (!bitmap->LoadFromFile(aFileName))
        RaiseOV(TOVMessage::ovmReadError);
    // Calls LayersInsertEx directly, so unlike InsertAndComplete it fires no fOnNewLayer and makes
    // no ImageChange call.
    return LayersInsertEx(aPosition, TOVLayerKind::ovlkImage, aPosX, aPosY, aWidth, aHeight,
                          std::move(bitmap), InsertUndo(fUndoStore, fLayerOptions), true, true);
}

int TOvraluxView::LayersAdd(const std::string& aFileName, int32_t aPosX, int32_t aPosY, int32_t aWidth,
                            int32_t aHeight) {
    return LayersInsert(GetLayersCount(), aFileName, aPosX, aPosY, aWidth, aHeight);
}

int TOvraluxView::LayersAddEx(TOVLayerKind aKind, int32_t aPosX, int32_t aPosY, int32_t aWidth,
                              int32_t aHeight, std::unique_ptr<TOVBitmap> aSrcBitmap, bool aDoSaveUndo,
                              bool aAssignDefaults, bool aSelLayer) {
    // All flags come from the caller. The index returned by the list is then checked against the
    // new count.
    const int index = LayersInsertEx(GetLayersCount(), aKind, aPosX, aPosY, aWidth, aHeight,
                                     std::move(aSrcBitmap), aDoSaveUndo, aAssignDefaults, aSelLayer);
    // An index outside the list raises an exception that includes the index, instead of returning
    // it.
    if (index < 0 || index >= GetLayersCount())
        throw EOVException(Format("Failed to add layer #%d", {int64_t{index}}));
    return index;
}

// ---- Removing and reordering
// -------------------------------------------------------------------------------

void TOvraluxView::LayersRemove(int aLyrIndex, bool aSwapBackgroundProps) {
    // Here undo depends only on loAutoUndoChangesByCode, not on the undo store being present or
    // enabled. The layer is not notified, and the selection is updated.
    LayersRemoveEx(aLyrIndex, fLayerOptions.Contains(TOVLayerOption::loAutoUndoChangesByCode), false,
                   aSwapBackgroundProps, true);
}

void TOvraluxView::LayersRemoveEx(int aLyrIndex, bool aSaveUndo, bool aCallLayerNotify,
                                  bool aSwapBackgroundProps, bool aUpdateSelection) {
    fLayerList->LayersRemoveEx(aLyrIndex, aSaveUndo, aCallLayerNotify, aSwapBackgroundProps,
                               aUpdateSelection);
}

void TOvraluxView::LayersClear(bool aClearLayer0) {
    // Text editing ends, without saving, before the layers it may belong to are removed.
    LayersCancelEditor(false);
    fLayerList->LayersClear(aClearLayer0);
    // Runs after the list is cleared so the current image follows the remaining layers.
    UpdateCurrentImage();
    // The removed layers leave the screen too (clearing the image updates by itself).
    if (aClearLayer0)
        Clear();
    else
        Update();
}

int TOvraluxView::LayersAdopt(std::unique_ptr<TOVLayer> aLayer) {
    // Marks a pending layer change; the list takes ownership and returns the layer's index.
    fPendingLayersChange = true;
    return fLayerList->Adopt(std::move(aLayer));
}

void TOvraluxView::LayersArrange(int aCurIndex, int aNewIndex, bool aSwapBackgroundProps) {
    // Same undo rule as LayersRemove; the layer is not notified.
    LayersArrangeEx(aCurIndex, aNewIndex, fLayerOptions.Contains(TOVLayerOption::loAutoUndoChangesByCode),
                    false, aSwapBackgroundProps);
}

void TOvraluxView::LayersArrangeEx(int aCurIndex, int aNewIndex, bool aSaveUndo, bool aCallLayerNotify,
                                   bool aSwapBackgroundProps) {
    fLayerList->LayersArrangeEx(aCurIndex, aNewIndex, aSaveUndo, aCallLayerNotify, aSwapBackgroundProps);
}

// ---- Merging and converting
// ---------------------------------------------------------------------------------

void TOvraluxView::LayersMerge(int aLayer1, int aLayer2, bool aRemoveUpperLayer) {
    fLayerList->LayersMerge(aLayer1, aLayer2, aRemoveUpperLayer);
}

void TOvraluxView::LayersMerge(const std::vector<int>& aLayerList) {
    // An empty list with exactly two layers, the upper a mask, merges the two.
    if (aLayerList.empty() && GetLayersCount() == 2 && GetLayer(1)->GetIsMask()) {
        fLayerList->LayersMerge(0, 1, true);
        return;
    }
    fLayerList->LayersMergeList(aLayerList);
}

void TOvraluxView::LayersMerge(bool aIncludeBackground) {
    // Nothing happens unless at least one layer is selected, counting the background.
    if (LayersSelCount(true) == 0)
        return;
    const bool multi = fLayerOptions.Contains(TOVLayerOption::loAllowMultiSelect);
    // Multi-select, or a merge without the background, builds an index list. Single-select with
    // the background merges layer 0 with the current layer instead.
    if (multi || !aIncludeBackground) {
        if (aIncludeBackground) {
            // Marks the background selected and tells the list, so it joins the merge set.
            GetLayer(0)->StoreSelected(true);
            fLayerList->NoteSelected(GetLayer(0));
        }
        std::vector<int> selected;
        // With single-select the current layer counts as selected. Example: multi-select with the
        // background and layers 2 and 4 selected gives {0, 2, 4}.
        for (int i = 0; i < GetLayersCount(); ++i)
            if (GetLayer(i)->GetSelected() || (!multi && i == GetLayersCurrent()))
                selected.push_back(i);
        // Fewer than two indices merge nothing.
        if (selected.size() >= 2)
            fLayerList->LayersMergeList(selected);
    } else {
        fLayerList->LayersMerge(0, GetLayersCurrent(), true);
    }
}

void TOvraluxView::LayersMergeTo(int aLayer1, int aLayer2, TOVBitmap* aDestination) {
    // A null destination or the same index twice does nothing.
    if (!aDestination || aLayer1 == aLayer2)
        return;
    GetLayer(aLayer1);
    GetLayer(aLayer2);
    // The indices are ordered before merging. Example: (5, 2) merges 2 through 5. The merged layer
    // is a temporary held here, and only its bitmap is kept.
    auto merged = fLayerList->MergedLayer(std::min(aLayer1, aLayer2), std::max(aLayer1, aLayer2));
    aDestination->Assign(merged->GetBitmap());
}

void TOvraluxView::LayersDrawTo(TOVBitmap* aDestination, bool aAdjustBitmap) {
    // A null destination is ignored.
    if (aDestination)
        fLayerList->LayersDrawTo(*aDestination, aAdjustBitmap);
}

void TOvraluxView::LayersMergeAll(bool aAlphaCompositing) {
    fLayerList->LayersMergeAll(aAlphaCompositing);
}

void TOvraluxView::LayersConvertToImageLayers(int aLayerIndex, double aQualityFactor, bool aCropAlpha,
                                              bool aConvertImages) {
    // Same undo rule as InsertAndComplete, written out inline. Edge smoothing and polygon making
    // are off, and Update follows.
    const bool undo = fUndoStore && fUndoStore->GetEnabled() &&
                      fLayerOptions.Contains(TOVLayerOption::loAutoUndoChangesByCode);
    fLayerList->LayersConvertLayersEx(aLayerIndex, TOVLayerKind::ovlkImage, aQualityFactor, aCropAlpha,
                                      aConvertImages, undo, false, false);
    Update();
}

void TOvraluxView::LayersConvertLayersEx(int aLayerIndex, TOVLayerKind aDestType, double aQualityFactor,
                                         bool aCropAlpha, bool aConvertImages, bool aDoSaveUndo,
                                         bool aSmoothEdges, bool aMakePolygons) {
    fLayerList->LayersConvertLayersEx(aLayerIndex, aDestType, aQualityFactor, aCropAlpha, aConvertImages,
                                      aDoSaveUndo, aSmoothEdges, aMakePolygons);
}

void TOvraluxView::LayersFixSizes(int aLayerIndex) {
    // Each fixer is followed by Update so the fixed layers are redrawn.
    fLayerList->LayersFixSizes(aLayerIndex);
    Update();
}

void TOvraluxView::LayersFixBorders(int aLayerIndex) {
    fLayerList->LayersFixBorders(aLayerIndex);
    Update();
}

void TOvraluxView::LayersFixRotations(int aLayerIndex) {
    fLayerList->LayersFixRotations(aLayerIndex);
    Update();
}

// ---- Selection, finding, notification
// --------------------------------------------------------------------------

void TOvraluxView::LayersSelectAll(bool aIncludeLocked) {
    fLayerList->LayersSelectAll(aIncludeLocked);
}

void TOvraluxView::LayersDeselectAll() {
    fLayerList->LayersDeselectAll();
}

int TOvraluxView::LayersSelCount(bool aCountBackgroundLayer) const {
    return fLayerList->LayersSelCount(aCountBackgroundLayer);
}

void TOvraluxView::LayersSelectEx(int& aIdx, bool aAddToSel) {
    // The index is passed by reference, so the list can write a value back to the caller.
    fLayerList->LayersSelectEx(aIdx, aAddToSel);
}

void TOvraluxView::LayersSelectByGroupIndex(int32_t aGroupIndex, bool aSelect, bool aUserAction) {
    fLayerList->LayersSelectByGroupIndex(aGroupIndex, aSelect, aUserAction);
}

void TOvraluxView::LayersSelectMaskOfLayer(int aLayerIndex, bool aSelect, bool aUserAction) {
    fLayerList->LayersSelectMaskOfLayer(aLayerIndex, aSelect, aUserAction);
}

void TOvraluxView::LayersSelectRange(const TRect& aScrRect) {
    fLayerList->LayersSelectRange(aScrRect);
}

void TOvraluxView::LayersGroup(bool aSelectedOnly) {
    fLayerList->LayersGroup(aSelectedOnly);
}

void TOvraluxView::LayersUngroup(bool aSelectedOnly) {
    fLayerList->LayersUngroup(aSelectedOnly);
}

int TOvraluxView::FindLayer(const std::string& aPropName, const std::string& aPropValue, bool aSelectLayer) {
    return fLayerList->FindLayer(aPropName, aPropValue, aSelectLayer);
}

int TOvraluxView::FindLayerAt(int32_t aScrX, int32_t aScrY, bool aSelectablesOnly, bool aSelectTransparent) {
    return fLayerList->FindLayerAt(aScrX, aScrY, aSelectablesOnly, aSelectTransparent);
}

int TOvraluxView::LayersNameToIndex(const std::string& aName, bool aMatchCase) const {
    return fLayerList->LayersNameToIndex(aName, aMatchCase);
}

void TOvraluxView::NoteLayerSelected(TOVLayer* aLayer) {
    fLayerList->NoteSelected(aLayer);
}

void TOvraluxView::LayerChanged(TOVLayer& aLayer, TOVLayerChange aChange) {
    // Property changes only set the pending flag; the other cases go to the list or the text
    // editor. Values not listed here do nothing.
    switch (aChange) {
    case TOVLayerChange::ovlcProperty:
        fPendingLayersChange = true;
        break;
    case TOVLayerChange::ovlcSelected:
        fLayerList->LayerSelectedItself(aLayer);
        break;
    case TOVLayerChange::ovlcGroupIndex:
        fLayerList->LayerJoinedGroup(aLayer);
        break;
    case TOVLayerChange::ovlcFont:
        fTextEditing->LayerFontChanged(aLayer);
        break;
    }
}

void TOvraluxView::LayerNeedsUpdate(TOVLayer& aLayer) {
    // Calls that arrive while fLayerList is null are dropped.
    if (fLayerList)
        fLayerList->QueueUpdate(&aLayer);
}

void TOvraluxView::LayerGone(TOVLayer& aLayer) {
    if (fLayerList)
        fLayerList->LayerGone(&aLayer);
}

void TOvraluxView::ConvertLayerToImage(int aIndex, double aQualityFactor, bool aCropAlpha) {
    // Undo follows the option alone; image layers are converted too.
    const bool undo = fLayerOptions.Contains(TOVLayerOption::loAutoUndoChangesByCode);
    LayersConvertLayersEx(aIndex, TOVLayerKind::ovlkImage, aQualityFactor, aCropAlpha, true, undo, false,
                          false);
}

void TOvraluxView::DoLayerNotify(int aLayer, TOVLayerEvent aEvent) {
    // Click and hover events with a negative layer index are dropped entirely, so neither event
    // fires.
    if ((aEvent == ovlLeftClicked || aEvent == ovlRightClicked || aEvent == ovlDblClicked ||
         aEvent == ovlMouseOver) &&
        aLayer < 0)
        return;
    // fOnLayerNotify gets only in-range indices and none of the begin, before-remove or removed
    // events. fOnLayerNotifyEx gets every event that passed the first check. Example: ovlRemoved
    // for layer 2 skips the first event, fires the second and calls ImageChange.
    const bool inside = aLayer >= 0 && aLayer < GetLayersCount();
    const bool filtered = aEvent == ovlBeginResizing || aEvent == ovlBeginRotating ||
                          aEvent == ovlBeginMoving || aEvent == ovlBeginCreating ||
                          aEvent == ovlBeforeRemove || aEvent == ovlRemoved;
    if (inside && !filtered)
        Fire(fOnLayerNotify, this, aLayer, aEvent);
    Fire(fOnLayerNotifyEx, this, aLayer, aEvent);
    // Content changes redraw the image; selection changes raise only the selection change events.
    switch (aEvent) {
    case ovlMoved:
    case ovlResized:
    case ovlRotated:
    case ovlEdited:
    case ovlCreated:
    case ovlAction:
    case ovlArranged:
    case ovlRemoved:
    case ovlEditedProps:
    case ovlMerged:
    case ovlGrouped:
        ImageChange(3);
        break;
    case ovlSelected:
    case ovlDeselected:
        CallBitmapChangeEvents(TOVChangeType::ovctLayerSelection);
        break;
    default:
        break;
    }
}

void TOvraluxView::DoProgress(int aPercent) {
    // Relays progress to fOnProgress together with the view.
    Fire(fOnProgress, this, aPercent);
}

void TOvraluxView::DoFinishWork() {
    Fire(fOnFinishWork, this);
}

TStringList* TOvraluxView::GetLayerDefaults() {
    // Created on first use and owned by the view; the returned pointer stays valid while the view
    // holds it.
    if (!fLayerDefaults)
        fLayerDefaults = std::make_unique<TStringList>();
    return fLayerDefaults.get();
}

} // namespace ov
