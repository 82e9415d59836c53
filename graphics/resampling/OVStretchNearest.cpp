/*
 * Scales a pixmap by nearest pixel: each destination column's source column is worked out once,
 * then each destination row reads one source row and copies whole pixels byte by byte, or sets
 * 1-bit pixels bit by bit. Nothing is written when either pixmap has no pixels or the two formats
 * differ in bits per pixel.
 */
#include "graphics/resampling/OVStretchNearest.h"

#include "graphics/TOVPixmap.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ov {

void OVStretchNearest(const TOVPixmap& aSource, const TOVPixmap& aDest) {
    const int32_t w = aSource.GetWidth(), h = aSource.GetHeight();
    const int32_t W = aDest.GetWidth(), H = aDest.GetHeight();
    const int32_t bits = BitsPerPixel(aSource.GetFormat());
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0 || BitsPerPixel(aDest.GetFormat()) != bits)
        return;
    std::vector<int32_t> columns(static_cast<size_t>(W));
    for (int32_t x = 0; x < W; ++x)
        columns[x] = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(x) * w / W, w - 1));
    const int64_t bytes = bits / 8;
    for (int32_t y = 0; y < H; ++y) {
        const uint8_t* s =
            aSource.Row(static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(y) * h / H, h - 1)));
        uint8_t* d = aDest.Row(y);
        if (bits == 1) {
            // The row is cleared first because the loop below only sets bits, never clears them.
            std::fill_n(d, (W + 7) / 8, 0);
            for (int32_t x = 0; x < W; ++x)
                if (s[columns[x] >> 3] & (0x80 >> (columns[x] & 7)))
                    d[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            continue;
        }
        for (int32_t x = 0; x < W; ++x)
            std::copy_n(s + columns[x] * bytes, bytes, d + x * bytes);
    }
}

} // namespace ov
