#pragma once

#include "graphics/OVTypes.h"

#include <vector>

namespace ov {

// Single-pixel colour rules shared by pixel access, conversion, filling and rendering.

// (R·cR + G·cG + B·cB) div 100 with the global gray coefficients (default 21, 71, 8), clamped.
uint8_t OVGrayOf(TRGB aPixel);
// OVGrayOf of a row of 24-bit pixels (bytes b, g, r), as the conversion to ov8g computes it.
void OVGrayRow24(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth);
// The same for a row of 32-bit pixels (bytes b, g, r and a fourth that does not count).
void OVGrayRow32(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth);
// The b, g, r bytes of a row of 32-bit pixels.
void OVRow32To24(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth);
// The palette entry nearest by squared distance (the first of equals).
uint8_t OVNearestPaletteIndex(const std::vector<TRGB>& aPalette, TRGB aPixel);

// R = k·c div 255 (likewise G from m, B from y) on the stored bytes.
TRGB CMYK2RGB(TCMYK aPixel);
// K = max(R, G, B); c = R·255 div K and so on; black gives (255, 255, 255, 0).
TCMYK RGB2CMYK(TRGB aPixel);

// sRGB <-> CIE L*a*b* (D65 white 0.95047, 1.0, 1.088883): stored as Trunc(L × 2.55) and truncated a, b.
TCIELab RGB2CIELab(TRGB aPixel);
TRGB CIELab2RGB(TCIELab aPixel);

} // namespace ov
