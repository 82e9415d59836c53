/*
 * Resolves system colours to fixed RGB values from a built-in table indexed by the low byte; any
 * value without the top bit set passes through unchanged.
 */
#include "platform/rtl/Colors.h"

#include <array>

namespace ov {

namespace {

// The desktop's default system colours, by index.
constexpr std::array<TColor, 31> kSystemColors = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
    RGB(240, 240, 240)};

} // namespace

TColor ColorToRGB(TColor aColor) {
    if (!IsSystemColor(aColor))
        return aColor;
    const unsigned index = aColor & 0xFF;
    // An index of 31 or more, which no named system colour uses, gives black rather than reading
    // past the table.
    return index < kSystemColors.size() ? kSystemColors[index] : RGB(0, 0, 0);
}

} // namespace ov
