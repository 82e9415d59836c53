#include "graphics/operations/OVFill.h"

#include <cstring>

namespace ov {

void OVFillRect(const TOVPixmap& aPixels, int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2,
                const uint8_t* aPixel, size_t aBytes) {
    for (int32_t y = aY1; y <= aY2; ++y) {
        uint8_t* row = aPixels.Row(y);
        if (aBytes == 0) {
            const bool white = aPixel[0] != 0;
            for (int32_t x = aX1; x <= aX2; ++x)
                row[x >> 3] = white ? (row[x >> 3] | (0x80 >> (x & 7))) : (row[x >> 3] & ~(0x80 >> (x & 7)));
            continue;
        }
        if (aBytes == 1) {
            std::memset(row + aX1, aPixel[0], static_cast<size_t>(aX2 - aX1 + 1));
            continue;
        }
        for (int32_t x = aX1; x <= aX2; ++x)
            std::memcpy(row + static_cast<size_t>(x) * aBytes, aPixel, aBytes);
    }
}

} // namespace ov
