#pragma once

// Mouse input as the toolkit delivers it to a shown control's client area, for widget tests above the
// platform.

#include "platform/controls/Keys.h"

#include <cstdint>

namespace ov {
class TWinControl;
}

namespace ov::test {

enum class TNativeMouse : uint8_t { Press, DoubleClick, Move, Release };

// Sends one mouse event of the left button at client (x, y) of aControl (shown); aShift adds modifiers.
void SendNativeMouse(TWinControl& aControl, TNativeMouse aKind, int32_t x, int32_t y,
                     TShiftState aShift = {});
// Turns the wheel by aDelta (120 a notch, positive away from the user) with the mouse at client (x, y).
void SendNativeWheel(TWinControl& aControl, int aDelta, int32_t x, int32_t y);

} // namespace ov::test
