#include "layers/TOVImageLayer.h"

#include "view/TOvraluxView.h"

namespace ov {

TOVImageLayer::TOVImageLayer(TOvraluxView* aOwner, std::unique_ptr<TOVBitmap> aTemplateBitmap,
                             bool aJustAssign)
    : TOVLayer(aOwner, TOVLayerKind::ovlkImage) {
    if (aJustAssign && aTemplateBitmap) {
        fBitmap = std::move(aTemplateBitmap);
    } else {
        fBitmap = std::make_unique<TOVBitmap>();
        if (aTemplateBitmap)
            fBitmap->Allocate(aTemplateBitmap->GetWidth(), aTemplateBitmap->GetHeight(),
                              aTemplateBitmap->GetPixelFormat());
    }
    fUpdating = true;
    SetDefaults();
    fUpdating = false;
}

TOVImageLayer::TOVImageLayer(TOvraluxView* aOwner, int32_t aWidth, int32_t aHeight)
    : TOVImageLayer(aOwner, nullptr, false) {
    fBitmap->Allocate(aWidth, aHeight, TOVPixelFormat::ov24RGB);
}

void TOVImageLayer::Update() {
    if (fBitmap->GetModified_UpdateLayer() && fOwner && fOwner->GetLayerEditingMode()) {
        fBitmap->SetModified_UpdateLayer(false);
        NotifyLayerChanged(true);
    }
}

} // namespace ov
