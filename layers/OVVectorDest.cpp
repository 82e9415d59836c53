/*
 * Prepares a reusable bitmap for drawing vector content and finishes it afterwards.
 * OVPrepareVectorDest comes before drawing on the canvas it answers, and OVFinishVectorDest comes
 * after, with the same aEnableAlpha.
 */
#include "layers/OVVectorDest.h"

#include "graphics/EOVException.h"

namespace ov {

TOVCanvas& OVPrepareVectorDest(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                               bool aEnableAlpha) {
    const TOVPixelFormat format = aEnableAlpha ? TOVPixelFormat::ov32RGB : TOVPixelFormat::ov24RGB;
    if (!aDest || !aDest->IsSize(aWidth, aHeight) || aDest->GetPixelFormat() != format) {
        aDest = std::make_unique<TOVBitmap>();
        // On a failed allocation, aDest is reset to null before the raise, so the caller does not
        // keep an unallocated bitmap.
        if (!aDest->Allocate(aWidth, aHeight, format)) {
            aDest.reset();
            RaiseOV(TOVMessage::ovmBitmapUnavailable);
        }
    }
    if (aEnableAlpha) {
        aDest->DetachAlphaChannel(false);
        // A fill of white with alpha 0 is transparent, and source-over compositing lets the
        // drawing build up the alpha where it paints.
        aDest->Fill(TRGBA{255, 255, 255, 0});
        aDest->GetOVCanvas()->SetCompositingMode(TOVCanvasCompositingMode::ovCompositingModeSourceOver,
                                                 TOVCanvasCompositingQuality::ovCompositingQualityDefault);
    } else {
        aDest->DetachAlphaChannel(false);
        // The opaque path starts from a white fill instead.
        aDest->Fill(static_cast<double>(0xFFFFFF));
    }
    return *aDest->GetOVCanvas();
}

void OVFinishVectorDest(TOVBitmap& aDest, bool aEnableAlpha) {
    if (aEnableAlpha)
        aDest.SynchronizeRGBA(true, true);
    else
        aDest.RemoveAlphaChannel(false, static_cast<TColor>(0xFFFFFF));
}

} // namespace ov
