#pragma once

// Mouse input as the toolkit delivers it to a shown control's client area, for widget tests above the
// platform.

#include "platform/controls/Keys.h"

#include <cstdint>
#include <string>

namespace ov {
class TWinControl;
}

namespace ov::test {

// Move holds the button; Hover moves with no button held.
enum class TNativeMouse : uint8_t { Press, DoubleClick, Move, Hover, Release };

// Sends one mouse event of the left button at client (x, y) of aControl (shown); aShift adds modifiers.
void SendNativeMouse(TWinControl& aControl, TNativeMouse aKind, int32_t x, int32_t y,
                     TShiftState aShift = {});
// The same with another button (a move holds it).
void SendNativeMouse(TWinControl& aControl, TNativeMouse aKind, TMouseButton aButton, int32_t x, int32_t y,
                     TShiftState aShift = {});
// The pointer leaves the client area.
void SendNativeLeave(TWinControl& aControl);
// A key (a virtual-key code) going down or up on the focused part of aControl; aShift the modifiers.
void SendNativeKey(TWinControl& aControl, uint16_t aVirtualKey, bool aDown, TShiftState aShift = {},
                   bool aAutoRepeat = false);
// Types aText (UTF-8) into the focused part of aControl, one key with its character at a time.
void TypeText(TWinControl& aControl, const std::string& aText);
// Makes aForm's window the active one, as a click on it would; false when it does not become active.
bool ActivateWindow(TWinControl& aForm);
// Delivers the messages posted so far.
void DeliverPosted();
// A key pressed and released, then what the view posted itself for it delivered.
void TypeKey(TWinControl& aControl, uint16_t aVirtualKey, TShiftState aShift = {});
// Turns the wheel by aDelta (120 a notch, positive away from the user) with the mouse at client (x, y).
void SendNativeWheel(TWinControl& aControl, int aDelta, int32_t x, int32_t y);

} // namespace ov::test
