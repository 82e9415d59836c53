#pragma once

#include "platform/controls/TControl.h"

namespace ov {

// The artwork of the view cursor with this id (kOVFirstCursor to kOVLastCursor): 32 x 32 pixels,
// black with a white outline so that it shows on any image.
TCursorImage OVCursorImage(int aId);
// The vertical double arrow of the resize grips turned clockwise by aAngle degrees about its hot spot.
TCursorImage OVTurnedResizeCursor(double aAngle);

} // namespace ov
