#pragma once

// A white 24-bit bitmap with a drawing canvas over it, on the vector path or the plain one, and what
// tests read back from it.

#include "graphics/TOVBitmap.h"
#include "graphics/TOVCanvas.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace ov::test {

struct TSurface {
    explicit TSurface(int32_t aWidth, int32_t aHeight, bool aVector = true)
        : Bitmap(aWidth, aHeight, clWhite, 255) {
        Bitmap.DetachAlphaChannel(false);
        Canvas = std::make_unique<TOVCanvas>(Bitmap.GetCanvas(), true, aVector);
    }
    TRGB Pixel(int32_t x, int32_t y) { return Bitmap.GetPixels(x, y); }
    int Gray(int32_t x, int32_t y) { return Pixel(x, y).g; }
    bool Touched(int32_t x, int32_t y) { return Pixel(x, y) != CreateRGB(255, 255, 255); }
    // Sum over all pixels of how far green is below white, in whole pixels.
    double Coverage() {
        double sum = 0;
        for (int32_t y = 0; y < Bitmap.GetHeight(); ++y)
            for (int32_t x = 0; x < Bitmap.GetWidth(); ++x)
                sum += (255 - Pixel(x, y).g) / 255.0;
        return sum;
    }
    // The smallest rectangle holding every pixel that is not white (right and bottom exclusive).
    TRect TouchedBox() {
        TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int32_t y = 0; y < Bitmap.GetHeight(); ++y)
            for (int32_t x = 0; x < Bitmap.GetWidth(); ++x)
                if (Touched(x, y))
                    box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                           std::max(box.Bottom, y + 1)};
        return box;
    }
    TOVBitmap Bitmap;
    std::unique_ptr<TOVCanvas> Canvas;
};

} // namespace ov::test
