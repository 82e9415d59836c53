#pragma once

// A white 24-bit platform bitmap with its canvas, for drawing tests.

#include "platform/graphics/TBitmap.h"

#include <string>

namespace ov::test {

struct TPlatformSurface {
    TPlatformSurface(int32_t aWidth, int32_t aHeight) {
        Bitmap.SetPixelFormat(TPixelFormat::pf24bit);
        Bitmap.SetSize(aWidth, aHeight);
        Canvas = Bitmap.GetCanvas();
        Canvas->GetBrush().SetColor(clWhite);
        Canvas->FillRect(Rect(0, 0, aWidth, aHeight));
    }
    TColor Pixel(int32_t x, int32_t y) {
        const uint8_t* p = Bitmap.GetScanLine(y) + 3 * x;
        return RGB(p[2], p[1], p[0]);
    }
    int Gray(int32_t x, int32_t y) { return GetRValue(Pixel(x, y)); }
    // Row y as '#' (not white) and '.' (white).
    std::string Row(int32_t y) {
        std::string row;
        for (int32_t x = 0; x < Bitmap.GetWidth(); ++x)
            row += Pixel(x, y) == clWhite ? '.' : '#';
        return row;
    }
    TBitmap Bitmap;
    TCanvas* Canvas = nullptr;
};

} // namespace ov::test
