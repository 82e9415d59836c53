#pragma once

#include "graphics/TOVBitmap.h"

#include <cstdint>
#include <memory>

namespace ov {

class TOVLayer;

// What limits a layer's alpha in one paint: a mask layer directly above it, and the alpha-blend soft
// crop (a value of 0 … 255 outside the background layer; below 0: none).
struct TOVLayerMasking {
    TOVLayer* Mask = nullptr;
    const TOVLayer* Background = nullptr;
    int32_t SoftCropValue = -1;
    bool Any() const { return Mask || SoftCropValue >= 0; }
};

// The alpha an aWidth × aHeight content of aLayer (spread over the layer's box) is painted with: its
// own alpha (aOwnAlpha of that size, else opaque) limited by the mask layer's grey at the same canvas
// point (0 outside the mask; a mask without content limits nothing), and by the soft crop value outside
// the background layer's box.
std::unique_ptr<TOVBitmap> OVCombinedMask(const TOVLayer& aLayer, int32_t aWidth, int32_t aHeight,
                                          const TOVBitmap* aOwnAlpha, const TOVLayerMasking& aMasking);
// Gives aContent (aLayer's content, ov24RGB, at any size) the combined alpha of aMasking.
void OVApplyMasking(const TOVLayer& aLayer, TOVBitmap& aContent, const TOVLayerMasking& aMasking);

} // namespace ov
