#pragma once

// The bitmap a vector layer draws its content into, and how the drawing becomes its alpha.

#include "graphics/TOVBitmap.h"
#include "graphics/TOVCanvas.h"

#include <memory>

namespace ov {

// aDest as an aWidth x aHeight bitmap (re-created when its size or format differs): with aEnableAlpha
// 32-bit and transparent, its canvas blending over it; otherwise 24-bit white. Answers its canvas.
TOVCanvas& OVPrepareVectorDest(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                               bool aEnableAlpha);
// With aEnableAlpha the fourth bytes become the alpha channel; otherwise the bitmap stays opaque.
void OVFinishVectorDest(TOVBitmap& aDest, bool aEnableAlpha);

} // namespace ov
