/*
 * Fills an inclusive rectangle of a pixmap. In a 1-bit view bits are set or cleared one at a time;
 * other depths build one row of the repeated pixel, then copy it into each row.
 */
#include "graphics/operations/OVFill.h"

#include <cstring>
#include <vector>

namespace ov {

void OVFillRect(const TOVPixmap& aPixels, int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2,
                const uint8_t* aPixel, size_t aBytes) {
    if (aBytes == 0) {
        const bool white = aPixel[0] != 0;
        for (int32_t y = aY1; y <= aY2; ++y) {
            uint8_t* row = aPixels.Row(y);
            for (int32_t x = aX1; x <= aX2; ++x)
                row[x >> 3] = white ? (row[x >> 3] | (0x80 >> (x & 7))) : (row[x >> 3] & ~(0x80 >> (x & 7)));
        }
        return;
    }
    // The span once, then copied into every row.
    const size_t count = static_cast<size_t>(aX2 - aX1 + 1);
    std::vector<uint8_t> span(count * aBytes);
    if (aBytes == 1) {
        std::memset(span.data(), aPixel[0], count);
    } else {
        for (size_t i = 0; i < count; ++i)
            std::memcpy(span.data() + i * aBytes, aPixel, aBytes);
    }
    for (int32_t y = aY1; y <= aY2; ++y)
        std::memcpy(aPixels.Row(y) + static_cast<size_t>(aX1) * aBytes, span.data(), span.size());
}

} // namespace ov
