/*
 * Builds the alpha a layer's content is painted with. Each content pixel's centre is sampled on
 * the canvas, and its alpha is the least of the content's own alpha, the mask layer's grey at that
 * point and, outside the background layer, the soft crop value. OVCombinedMask produces a new
 * 8-bit alpha channel from these, and OVApplyMasking puts that channel in place of the content's
 * alpha.
 */
#include "layers/OVLayerMask.h"

#include "layers/TOVLayer.h"

#include <algorithm>
#include <cmath>

namespace ov {

std::unique_ptr<TOVBitmap> OVCombinedMask(const TOVLayer& aLayer, int32_t aWidth, int32_t aHeight,
                                          const TOVBitmap* aOwnAlpha, const TOVLayerMasking& aMasking) {
    // A zero or negative size still yields a 1 × 1 channel and keeps the scale division below
    // finite.
    const int32_t w = std::max(aWidth, 1), h = std::max(aHeight, 1);
    auto combined = TOVBitmap::CreateAsAlphaChannel(w, h, TOVLocation::ovMemory);
    // Own alpha of another size is ignored because its rows would not line up with the output, so
    // the content counts as opaque.
    TOVBitmap* ownAlpha = aOwnAlpha && aOwnAlpha->IsSize(w, h) ? const_cast<TOVBitmap*>(aOwnAlpha) : nullptr;
    TOVLayer* mask = aMasking.Mask;
    TOVBitmap* maskBitmap = mask ? mask->GetBitmap() : nullptr;
    if (maskBitmap && maskBitmap->IsEmpty())
        maskBitmap = nullptr;
    const bool grey = maskBitmap && maskBitmap->GetPixelFormat() == TOVPixelFormat::ov8g;
    const bool softCrop = aMasking.SoftCropValue >= 0 && aMasking.Background;
    double bgLeft = 0, bgTop = 0, bgRight = 0, bgBottom = 0;
    if (softCrop) {
        const TOVLayer& background = *aMasking.Background;
        bgLeft = background.GetPosXD();
        bgTop = background.GetPosYD();
        bgRight = bgLeft + background.GetWidthD();
        bgBottom = bgTop + background.GetHeightD();
    }
    // Each pixel of the content is sampled at its centre in canvas pixels.
    const double scaleX = aLayer.GetWidthD() / w, scaleY = aLayer.GetHeightD() / h;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* own = ownAlpha ? ownAlpha->GetScanLine(y) : nullptr;
        uint8_t* out = combined->GetScanLine(y);
        const double cy = aLayer.GetPosYD() + (y + 0.5) * scaleY;
        for (int32_t x = 0; x < w; ++x) {
            const double cx = aLayer.GetPosXD() + (x + 0.5) * scaleX;
            int32_t value = own ? own[x] : 255;
            if (maskBitmap) {
                // The canvas point is mapped into the mask bitmap's pixels through the mask
                // layer's box; e.g. a mask 100 canvas pixels wide at x 0 with a 50-pixel bitmap
                // maps cx 75 to floor(37.5) = column 37.
                const auto mx = static_cast<int32_t>(
                    std::floor((cx - mask->GetPosXD()) * maskBitmap->GetWidth() / mask->GetWidthD()));
                const auto my = static_cast<int32_t>(
                    std::floor((cy - mask->GetPosYD()) * maskBitmap->GetHeight() / mask->GetHeightD()));
                int32_t maskValue = 0;
                if (mx >= 0 && my >= 0 && mx < maskBitmap->GetWidth() && my < maskBitmap->GetHeight()) {
                    if (grey) {
                        maskValue = maskBitmap->GetScanLine(my)[mx];
                    } else {
                        // The grey of a colour mask: the luminance weights of the view.
                        const TRGB c = maskBitmap->GetPixels(mx, my);
                        // The weights sum to 100, so white (255, 255, 255) gives 255.
                        maskValue = (c.r * 21 + c.g * 71 + c.b * 8) / 100;
                    }
                }
                value = std::min(value, maskValue);
            }
            // The background box is half-open, so a point exactly on its right or bottom edge
            // counts as outside and is cropped.
            if (softCrop && (cx < bgLeft || cy < bgTop || cx >= bgRight || cy >= bgBottom))
                value = std::min(value, aMasking.SoftCropValue);
            out[x] = static_cast<uint8_t>(value);
        }
    }
    return combined;
}

void OVApplyMasking(const TOVLayer& aLayer, TOVBitmap& aContent, const TOVLayerMasking& aMasking) {
    auto alpha = OVCombinedMask(aLayer, aContent.GetWidth(), aContent.GetHeight(),
                                aContent.GetAlphaChannelOpt(), aMasking);
    alpha->SetFull(false);
    aContent.ReplaceAlphaChannel(std::move(alpha));
}

} // namespace ov
