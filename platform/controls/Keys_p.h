#pragma once

// Platform-internal: the toolkit's keys as virtual-key codes.

#include "platform/controls/Keys.h"

#include <Qt>
#include <cstdint>

namespace ov {

// The virtual-key code of a toolkit key (Qt::Key), 0 for keys the controls do not know.
uint16_t VirtualKeyOf(int aKey);
// The modifiers and buttons of a toolkit event as a shift state.
TShiftState ShiftStateOf(Qt::KeyboardModifiers aModifiers, Qt::MouseButtons aButtons);

} // namespace ov
