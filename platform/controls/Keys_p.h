#pragma once

// Platform-internal: the toolkit's keys as virtual-key codes.

#include <cstdint>

namespace ov {

// The virtual-key code of a toolkit key (Qt::Key), 0 for keys the controls do not know.
uint16_t VirtualKeyOf(int aKey);

} // namespace ov
