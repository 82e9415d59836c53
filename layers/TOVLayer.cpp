#include "layers/TOVLayer.h"

#include "view/TOvraluxView.h"

namespace ov {

TOVLayer::TOVLayer(TOvraluxView* aOwner, TOVLayerKind aKind) : fKind(aKind), fOwner(aOwner) {}

TOVLayer::~TOVLayer() = default;

void TOVLayer::SetDefaults() {
    fIsMask = false;
    fPosX = fPosY = 0;
    fResizedWidth = fResizedHeight = 0;
    fModified = false;
    fName.clear();
    fVisible = true;
    fVisibleBox = true;
    fTransparency = 255;
    fOpacity = 1.0;
    fLocked = false;
    fSelectable = true;
    fSelected = false;
}

void TOVLayer::InvalidateCache() {
    fCachedLayerBitmapValid = false;
    fCachedDrawBitmapValid = false;
}

void TOVLayer::NotifyLayerChanged(bool aInvalidateCache, bool aSetModified) {
    if (fUpdating)
        return;
    if (aSetModified)
        fModified = true;
    if (aInvalidateCache)
        InvalidateCache();
    if (fOwner)
        fOwner->SetPendingLayersChange();
}

#define OV_LAYER_SETTER(Name, Type, Invalidate)                                                              \
    void TOVLayer::Set##Name(Type aValue) {                                                                  \
        if (f##Name == aValue)                                                                               \
            return;                                                                                          \
        f##Name = aValue;                                                                                    \
        NotifyLayerChanged(Invalidate);                                                                      \
    }
OV_LAYER_SETTER(Visible, bool, false)
OV_LAYER_SETTER(VisibleBox, bool, false)
OV_LAYER_SETTER(Locked, bool, false)
OV_LAYER_SETTER(Name, const std::string&, false)
#undef OV_LAYER_SETTER

} // namespace ov
