/*
 * Nearest-pixel scaling between bitmaps of one whole-byte bit count: each target pixel copies
 * source (x·w÷W, y·h÷H), computed in 64 bits. Empty sizes, sub-byte formats or differing bit
 * counts leave aDest untouched.
 */
#include "graphics/OVStretchNearest.h"

#include "graphics/TOVBitmap.h"

#include <algorithm>
#include <cstdint>

namespace ov {

void OVStretchNearest(TOVBitmap& aSource, TOVBitmap& aDest) {
    const int32_t w = aSource.GetWidth(), h = aSource.GetHeight();
    const int32_t W = aDest.GetWidth(), H = aDest.GetHeight();
    const int64_t bytes = aSource.GetBitCount() / 8;
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0 || bytes == 0 || aDest.GetBitCount() != aSource.GetBitCount())
        return;
    for (int32_t y = 0; y < H; ++y) {
        const uint8_t* s = aSource.GetScanLine(static_cast<int32_t>(static_cast<int64_t>(y) * h / H));
        uint8_t* d = aDest.GetScanLine(y);
        for (int32_t x = 0; x < W; ++x)
            std::copy_n(s + static_cast<int64_t>(x) * w / W * bytes, bytes, d + x * bytes);
    }
}

} // namespace ov
