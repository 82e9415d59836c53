#pragma once

// The three bases points of vector layers are given in, the conversions between them, and the snapping
// of a direction to the view's rotation step.

#include "graphics/OVGeometry.h"
#include "layers/TOVLayerHost.h"

#include <cstdint>

namespace ov {

// Ordinals are stored in layer files.
enum class TOVPointBase : uint8_t {
    ovpbRange,      // 0 … 1000 across the box: 0 its left or top edge, 1000 its right or bottom edge
    ovpbClientArea, // screen pixels of the view's client area
    ovpbBitmap      // pixels of the background bitmap
};

// The box range units refer to, in bitmap pixels; sides below 1 count as 1.
struct TOVBaseBox {
    double Left = 0, Top = 0, Width = 1, Height = 1;
};

// aPoint in aTo. Markers, and points whose bases are equal, come back as they are; any other
// conversion rounds to whole numbers. The client area needs the view: without one it raises
// "Base Conversion Error".
TDPoint OVConvertPoint(const TOVLayerHost* aHost, TDPoint aPoint, TOVPointBase aFrom, TOVPointBase aTo,
                       const TOVBaseBox& aBox);

// aMoving turned about aFixed to the nearest step of the view's rotation step, its distance kept;
// unchanged without a view.
TDPoint OVSnapAngle(const TOVLayerHost* aHost, TDPoint aFixed, TDPoint aMoving);

} // namespace ov
