/*
 * Defines how a colour value is laid out and names its constants. Plain colours pack red, green
 * and blue into the low three bytes. Values with the top bit set name a system colour by their low
 * byte, and ColorToRGB resolves them. The Get*Value helpers read raw bytes, so a system colour has
 * to be resolved before they give colour levels.
 */
#pragma once

#include <cstdint>

namespace ov {

// 0x00BBGGRR. Values with the top bit set are system colours (index in the low byte); clNone marks "no
// colour" (transparent, not set).
using TColor = uint32_t;

// Neither clNone nor clDefault has the top bit set, so IsSystemColor is false for both and
// ColorToRGB returns them unchanged.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                        clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF,
                        clMedGray = 0xA4A0A0;

inline constexpr TColor clSystemColor = 0xFF000000;
inline constexpr TColor clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1,
                        clActiveCaption = clSystemColor | 2, clInactiveCaption = clSystemColor | 3,
                        clMenu = clSystemColor | 4, clWindow = clSystemColor | 5,
                        clWindowFrame = clSystemColor | 6, clMenuText = clSystemColor | 7,
                        clWindowText = clSystemColor | 8, clCaptionText = clSystemColor | 9,
                        clActiveBorder = clSystemColor | 10, clInactiveBorder = clSystemColor | 11,
                        clAppWorkSpace = clSystemColor | 12, clHighlight = clSystemColor | 13,
                        clHighlightText = clSystemColor | 14, clBtnFace = clSystemColor | 15,
                        clBtnShadow = clSystemColor | 16, clGrayText = clSystemColor | 17,
                        clBtnText = clSystemColor | 18, clInactiveCaptionText = clSystemColor | 19,
                        clBtnHighlight = clSystemColor | 20, cl3DDkShadow = clSystemColor | 21,
                        cl3DLight = clSystemColor | 22, clInfoText = clSystemColor | 23,
                        clInfoBk = clSystemColor | 24, clHotLight = clSystemColor | 26,
                        clGradientActiveCaption = clSystemColor | 27,
                        clGradientInactiveCaption = clSystemColor | 28, clMenuHighlight = clSystemColor | 29,
                        clMenuBar = clSystemColor | 30;

// Only the top bit is tested, so the middle bytes of a system colour play no part, and ColorToRGB
// looks at the low byte alone.
constexpr bool IsSystemColor(TColor aColor) {
    return (aColor & 0x80000000u) != 0;
}

// Resolves a system colour to its RGB value (the classic desktop defaults); other values are returned
// unchanged.
TColor ColorToRGB(TColor aColor);

// Truncation keeps the low byte, so on an unresolved clWindow this gives 5, an index rather than a
// red level.
constexpr uint8_t GetRValue(TColor aColor) {
    return static_cast<uint8_t>(aColor);
}
constexpr uint8_t GetGValue(TColor aColor) {
    return static_cast<uint8_t>(aColor >> 8);
}
constexpr uint8_t GetBValue(TColor aColor) {
    return static_cast<uint8_t>(aColor >> 16);
}
// Red goes in the low byte and blue in the third: RGB(0x12, 0x34, 0x56) is 0x563412, and GetRValue
// gives 0x12 back from it. b is widened to TColor before its shift.
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
    return r | (g << 8) | (TColor{b} << 16);
}

} // namespace ov
