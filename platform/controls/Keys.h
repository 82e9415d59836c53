#pragma once

#include "platform/rtl/TSet.h"

#include <cstdint>

namespace ov {

// A shortcut value: a virtual-key code (letters and digits are their upper-case characters) plus
// these modifier bits. Key events pass the modifiers alone in the same bits.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

inline constexpr uint16_t vkTab = 0x09, vkReturn = 0x0D, vkShift = 0x10, vkControl = 0x11, vkMenu = 0x12,
                          vkSpace = 0x20, vkComma = 0xBC, vkPeriod = 0xBE;

// The modifier keys held, and with mouse input the buttons held and a double click.
enum class TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Whether the modifier key (vkShift, vkControl, vkMenu) is down now; other keys answer false.
bool IsKeyDown(uint16_t aVirtualKey);
TShiftState KeyboardShiftState();

} // namespace ov
