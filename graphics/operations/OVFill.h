#pragma once

#include "graphics/TOVPixmap.h"

#include <cstddef>
#include <cstdint>

namespace ov {

// Columns aX1..aX2 of rows aY1..aY2 (inclusive, inside the view) set to the aBytes bytes at aPixel;
// in a 1-bit view (aBytes 0) the bits are set, or cleared when aPixel's first byte is 0.
void OVFillRect(const TOVPixmap& aPixels, int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2,
                const uint8_t* aPixel, size_t aBytes);

} // namespace ov
