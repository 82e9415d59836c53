#pragma once

#include "graphics/OVTypes.h"
#include "layers/TOVLayer.h"
#include "platform/rtl/Types.h"
#include "view/TOVLayerHitIndex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ov {

class TOVBitmap;
class TOVImageLayer;
class TOVLayer;
class TOvraluxView;
class TOVLayerHost;

// What the layer notification reports, in the order stored settings and events use.
enum class TOVLayerEvent : uint8_t {
    ovlSelected,
    ovlMoved,
    ovlResized,
    ovlMoving,
    ovlResizing,
    ovlRotating,
    ovlRotated,
    ovlBeginResizing,
    ovlBeginRotating,
    ovlBeginMoving,
    ovlDeselected,
    ovlEdited,
    ovlBeginCreating,
    ovlCreating,
    ovlCreated,
    ovlAction,
    ovlLeftClicked,
    ovlRightClicked,
    ovlDblClicked,
    ovlMouseOver,
    ovlEditedPoints,
    ovlAddedPoint,
    ovlMovedPoint,
    ovlArranged,
    ovlBeforeRemove,
    ovlRemoved,
    ovlEditedProps,
    ovlTextEditorClick,
    ovlTextEditorChange,
    ovlNewLayer,
    ovlMerged,
    ovlGrouped
};

// Where undo steps go: the view's image-processing companion keeps them. The view only records steps
// and asks it to forget a removed layer; nothing is restored here.
class TOVUndoStore {
public:
    virtual ~TOVUndoStore() = default;
    virtual bool GetEnabled() const = 0;
    virtual void SaveUndo(const std::string& aCaption) = 0;
    virtual void ForgetLayer(const TOVLayer* aLayer) = 0;
};

// Creates a layer of one kind for a view. A program may register its own class for a kind (an empty
// factory restores the built-in one); image layers are always the view's own.
using TOVLayerFactory = std::function<std::unique_ptr<TOVLayer>(TOVLayerHost* aOwner)>;
void OVRegisterLayerKind(TOVLayerKind aKind, TOVLayerFactory aFactory);
// A new layer of aKind: the registered class, or the built-in one (an image layer of 1 × 1 pixel, not
// placed anywhere yet).
std::unique_ptr<TOVLayer> OVCreateLayer(TOVLayerKind aKind, TOVLayerHost* aOwner);

// The view's layers, in order (index 0 is the background image layer, which owns the view's
// background bitmap), the current index and the selection, with every rule of the collection:
// inserting with automatic placement, selecting, removing, arranging, merging and finding. The view
// forwards its names to it. User-interface thread only.
class TOVLayerList {
public:
    explicit TOVLayerList(TOvraluxView& aView) : fView(aView) {}
    TOVLayerList(const TOVLayerList&) = delete;
    TOVLayerList& operator=(const TOVLayerList&) = delete;
    ~TOVLayerList();
    // Frees the layers in index order (the view's end).
    void FreeLayers();

    // ---- The layers ---------------------------------------------------------------------------------------
    int Count() const { return static_cast<int>(fLayers.size()); }
    // Unchecked: aIndex is inside the list.
    TOVLayer& At(int aIndex) const { return *fLayers[static_cast<size_t>(aIndex)]; }
    const std::vector<std::unique_ptr<TOVLayer>>& Items() const { return fLayers; }
    // -1 when aLayer is not in the list.
    int IndexOf(const TOVLayer* aLayer) const;
    // -1 while no layer is current.
    int GetLayersCurrent() const { return fLayersCurrent; }
    // Puts aLayer on top of the list, as it is (no placement, no selection).
    int Adopt(std::unique_ptr<TOVLayer> aLayer);
    // Frees every layer above 0 and makes layer 0 current; with aClearLayer0 also resets layer 0.
    void LayersClear(bool aClearLayer0);

    int LayersInsertEx(int aPosition, TOVLayerKind aKind, int32_t aPosX, int32_t aPosY, int32_t aWidth,
                       int32_t aHeight, std::unique_ptr<TOVBitmap> aSrcBitmap, bool aDoSaveUndo,
                       bool aAssignDefaults, bool aSelLayer);
    bool SetLayersCurrentEx(int aValue, bool aUserAction, bool aDeselectOthers, bool aDoUpdate);
    void LayerNotify(int aLayer, TOVLayerEvent aEvent);
    // A layer was selected outside the list's own operations.
    void NoteSelected(TOVLayer* aLayer) { fSelectedHint.push_back(aLayer); }
    // A layer changed its own selection flag.
    void LayerSelectedItself(TOVLayer& aLayer);
    // A layer joined group aLayer.GetGroupIndex() (not 0): a selected layer selects its group, and a layer
    // joining a selected group is selected.
    void LayerJoinedGroup(TOVLayer& aLayer);
    // The list is about to lose these layers (or, with none, every layer above 0).
    void ForgetLayers();

    // ---- The update pass ----------------------------------------------------------------------------------
    // aLayer is new or has work for its next Update (it may not be in the list yet).
    void QueueUpdate(TOVLayer* aLayer) { fUpdateQueue.insert(aLayer); }
    // A paint gave aLayer a cached mask, which the next update pass frees.
    void NoteCachedMask(const TOVLayer* aLayer) const { fCachedMasks.insert(aLayer); }
    // aLayer is being freed.
    void LayerGone(const TOVLayer* aLayer);
    // Frees the cached masks, then updates the queued layers in the list in index order, keeping those
    // whose work is still pending: a pass costs what changed, not the whole list.
    void UpdateLayers();

    void LayersSelectAll(bool aIncludeLocked);
    void LayersDeselectAll();
    int LayersSelCount(bool aCountBackgroundLayer) const;
    void LayersSelectEx(int& aIdx, bool aAddToSel);
    void LayersSelectByGroupIndex(int32_t aGroupIndex, bool aSelect, bool aUserAction);
    void LayersSelectMaskOfLayer(int aLayerIndex, bool aSelect, bool aUserAction);
    void LayersSelectRange(TRect aScrRect);
    void LayersGroup(bool aSelectedOnly);
    void LayersUngroup(bool aSelectedOnly);

    void LayersRemoveEx(int aLyrIndex, bool aSaveUndo, bool aCallLayerNotify, bool aSwapBackgroundProps,
                        bool aUpdateSelection);
    void LayersArrangeEx(int aCurIndex, int aNewIndex, bool aSaveUndo, bool aCallLayerNotify,
                         bool aSwapBackgroundProps);

    void LayersConvertLayersEx(int aLayerIndex, TOVLayerKind aDestType, double aQualityFactor,
                               bool aCropAlpha, bool aConvertImages, bool aDoSaveUndo, bool aSmoothEdges,
                               bool aMakePolygons);
    void LayersFixSizes(int aLayerIndex);
    void LayersFixBorders(int aLayerIndex);
    void LayersFixRotations(int aLayerIndex);
    // Merges the two layers into one image layer at the lower index.
    void LayersMerge(int aLayer1, int aLayer2, bool aRemoveUpperLayer);
    // Merges the listed layers (empty: all) pairwise from the bottom into the first one's place.
    void LayersMergeList(std::vector<int> aList);
    // The two layers merged, as a new image layer placed over both.
    std::unique_ptr<TOVImageLayer> MergedLayer(int aLower, int aUpper);
    // Puts aMerged in the lower layer's place; aUpper >= 0 removes that layer and its mask.
    void ReplaceWithMerged(int aLower, int aUpper, std::unique_ptr<TOVImageLayer> aMerged);
    // A layer merged with its mask: the layer's pixels with the mask's grey as their limit.
    std::unique_ptr<TOVImageLayer> MaskedLayer(TOVLayer& aLower, TOVLayer& aMask);
    void LayersDrawTo(TOVBitmap& aDestination, bool aAdjustBitmap);
    void LayersMergeAll(bool aAlphaCompositing);

    int FindLayer(const std::string& aPropName, const std::string& aPropValue, bool aSelectLayer);
    int FindLayerAt(int32_t aScrX, int32_t aScrY, bool aSelectablesOnly, bool aSelectTransparent) const;
    // The indices, ascending, of the layers whose grips (aGrips) or body may lie at client point aPoint;
    // valid until the next call.
    const std::vector<int32_t>& HitCandidates(TPoint aPoint, bool aGrips) const;
    // Grows with every layer added, removed, replaced or moved in the stack.
    uint64_t GetStructure() const { return fStructure; }
    const TOVLayerHitIndex& GetHitIndex() const { return fHitIndex; }
    int LayersNameToIndex(const std::string& aName, bool aMatchCase) const;

private:
    bool MultiSelect() const;
    bool SaveUndoWanted() const;
    void SaveUndo(const std::string& aCaption) const;
    void PlaceAutomatically(TOVLayer& aLayer);
    // Moves the layer at aFrom to aTo (both valid), swapping the background's lock when asked.
    void MoveLayer(int aFrom, int aTo, bool aSwapBackgroundProps);
    void SetSelected(TOVLayer& aLayer, bool aValue);
    void ForgetSelected(const TOVLayer* aLayer);

    TOvraluxView& fView;
    std::vector<std::unique_ptr<TOVLayer>> fLayers;
    // Where IndexOf last found each layer; checked against the list before it is trusted.
    mutable std::unordered_map<const TOVLayer*, size_t> fIndexes;
    int fLayersCurrent = 0;
    // Where the next automatically placed layer goes (its offset from the canvas origin).
    int32_t fNextLayerPosition = 0;
    // The layers that may be selected: deselecting the others walks these, not the whole list. Never
    // holds a freed layer; may hold deselected ones and repeats.
    std::vector<TOVLayer*> fSelectedHint;
    uint64_t fStructure = 0;
    mutable TOVLayerHitIndex fHitIndex;
    std::unordered_set<TOVLayer*> fUpdateQueue;
    mutable std::unordered_set<const TOVLayer*> fCachedMasks;
};

} // namespace ov
