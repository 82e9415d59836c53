// Property strings applied to the view's layers.

#include "platform/classes/TStrings.h"
#include "view/TOvraluxView.h"

namespace ov {

using enum TOVLayerOption;

// Both overloads save undo only when loAutoUndoChangesByCode is set, and then use the default
// message.
void TOvraluxView::LayersSetProperties(int aLayerIndex, const TStringList& aProps) {
    LayersSetPropertiesEx(aLayerIndex, &aProps, {}, {}, fLayerOptions.Contains(loAutoUndoChangesByCode), {});
}

void TOvraluxView::LayersSetProperties(int aLayerIndex, const std::string& aPropName,
                                       const std::string& aValue) {
    LayersSetPropertiesEx(aLayerIndex, nullptr, aPropName, aValue,
                          fLayerOptions.Contains(loAutoUndoChangesByCode), {});
}

void TOvraluxView::LayersSetPropertiesEx(int aLayerIndex, const TStringList* aProps,
                                         const std::string& aPropName, const std::string& aValue,
                                         bool aSaveUndo, const std::string& aUndoMsg) {
    const int count = GetLayersCount();
    // -3 means all layers and -2 the selected ones. Any other value must be a valid index;
    // otherwise nothing happens, not even the undo save.
    const bool all = aLayerIndex == -3, selected = aLayerIndex == -2;
    if (!all && !selected && (aLayerIndex < 0 || aLayerIndex >= count))
        return;
    if (aSaveUndo && fUndoStore && fUndoStore->GetEnabled())
        fUndoStore->SaveUndo(aUndoMsg.empty() ? "Layer Properties" : aUndoMsg);
    const bool multiSelect = fLayerOptions.Contains(loAllowMultiSelect);
    // Walks from the top layer down. With -2 and no multi-select, only the current layer
    // qualifies, and a single index stops after its own layer.
    for (int i = count - 1; i >= 0; --i) {
        TOVLayer* layer = GetLayer(i);
        const bool qualifies =
            all ||
            (selected ? (multiSelect ? layer->GetSelected() : i == GetLayersCurrent()) : i == aLayerIndex);
        if (!qualifies)
            continue;
        if (aProps)
            layer->SetProperties(*aProps);
        else
            layer->SetProperties(aPropName, aValue);
        if (!all && !selected)
            break;
    }
    // Update runs even when no layer qualified.
    Update();
}

} // namespace ov
