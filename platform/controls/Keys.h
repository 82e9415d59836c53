#pragma once

#include <cstdint>

namespace ov {

// A shortcut value: a virtual-key code (letters and digits are their upper-case characters) plus
// these modifier bits. Key events pass the modifiers alone in the same bits.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

inline constexpr uint16_t vkTab = 0x09, vkReturn = 0x0D, vkSpace = 0x20, vkComma = 0xBC, vkPeriod = 0xBE;

} // namespace ov
