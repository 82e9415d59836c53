#pragma once

#include "platform/rtl/TSet.h"

#include <cstdint>

namespace ov {

// A shortcut value: a virtual-key code (letters and digits are their upper-case characters) plus
// these modifier bits. Key events pass the modifiers alone in the same bits.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

inline constexpr uint16_t vkBack = 0x08, vkTab = 0x09, vkReturn = 0x0D, vkShift = 0x10, vkControl = 0x11,
                          vkMenu = 0x12, vkEscape = 0x1B, vkSpace = 0x20, vkPrior = 0x21, vkNext = 0x22,
                          vkEnd = 0x23, vkHome = 0x24, vkLeft = 0x25, vkUp = 0x26, vkRight = 0x27,
                          vkDown = 0x28, vkInsert = 0x2D, vkDelete = 0x2E, vkF1 = 0x70, vkF2 = 0x71,
                          vkAdd = 0x6B, vkSubtract = 0x6D, vkOemPlus = 0xBB, vkComma = 0xBC,
                          vkOemMinus = 0xBD, vkPeriod = 0xBE, vkOem4 = 0xDB, vkOem6 = 0xDD;

// The modifier keys held, and with mouse input the buttons held and a double click.
enum class TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// The shortcut value of aKey pressed with the modifiers of aShift.
TShortCut ShortCut(uint16_t aKey, TShiftState aShift);

// Whether the modifier key (vkShift, vkControl, vkMenu) is down now; other keys answer false.
bool IsKeyDown(uint16_t aVirtualKey);
TShiftState KeyboardShiftState();
// Whether aVirtualKey is held now, or has a press (not an auto-repeat) that was not asked about yet: each
// press released before its queued work runs still counts once, while the auto-repeats of a held key
// that piled up in the queue behind its release do not.
bool IsKeyReallyDown(uint16_t aVirtualKey);
// The platform's input records every key going down (auto-repeats included) and up.
void NoteKeyTransition(uint16_t aVirtualKey, bool aDown, bool aAutoRepeat);

} // namespace ov
