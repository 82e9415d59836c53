/*
 * Converts the points of vector layers between range, client-area and bitmap bases, always passing
 * through bitmap pixels. ToBitmap takes the point into that base, and OVConvertPoint maps it on to
 * the target base, rounding the result. Client-area steps go through the host's screen and bitmap
 * mappings and throw without a host. OVSnapAngle keeps a point's distance from a fixed point and
 * snaps its direction to the host's rotation step.
 */
#include "layers/OVPointBases.h"

#include "graphics/EOVException.h"
#include "graphics/canvas/OVLineEngine.h"
#include "graphics/shapes/TOVDPointsList.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>

namespace ov {

namespace {

using enum TOVPointBase;

// Finite values are clamped to ±1e15 and rounded; NaN and infinities pass through unchanged.
double Whole(double aValue) {
    return std::isfinite(aValue) ? static_cast<double>(Round(std::clamp(aValue, -1e15, 1e15))) : aValue;
}

// Gives the host an Int32: non-finite values become 0, and other values are clamped, rounded and
// clamped again to the Int32 range.
int32_t Screen(double aValue) {
    return ClampToInt32(Round(std::clamp(std::isfinite(aValue) ? aValue : 0.0, -1e15, 1e15)));
}

TDPoint ToBitmap(const TOVLayerHost* aHost, TDPoint aPoint, TOVPointBase aFrom, const TOVBaseBox& aBox) {
    switch (aFrom) {
    case ovpbRange:
        // Example: Left 10, Width 200 and X 500 give 10 + 0.5 × 200 = 110. Sides below 1 count as
        // 1, which also keeps the reverse conversion from dividing by zero.
        return {aBox.Left + aPoint.X / 1000 * std::max(1.0, aBox.Width),
                aBox.Top + aPoint.Y / 1000 * std::max(1.0, aBox.Height)};
    case ovpbClientArea:
        if (!aHost)
            throw EOVException("Base Conversion Error");
        return {double(aHost->XScr2Bmp(Screen(aPoint.X))), double(aHost->YScr2Bmp(Screen(aPoint.Y)))};
    case ovpbBitmap:
        return aPoint;
    }
    // Reached only for a base value outside the three listed.
    throw EOVException("Base Conversion Error");
}

} // namespace

TDPoint OVConvertPoint(const TOVLayerHost* aHost, TDPoint aPoint, TOVPointBase aFrom, TOVPointBase aTo,
                       const TOVBaseBox& aBox) {
    if (aFrom == aTo || IsSpecialPoint(aPoint))
        return aPoint;
    const TDPoint bitmap = ToBitmap(aHost, aPoint, aFrom, aBox);
    switch (aTo) {
    case ovpbBitmap:
        return {Whole(bitmap.X), Whole(bitmap.Y)};
    case ovpbRange:
        // This inverts the range case of ToBitmap: bitmap X 110 with Left 10 and Width 200 gives
        // (110 − 10) / 200 × 1000 = 500.
        return {Whole((bitmap.X - aBox.Left) / std::max(1.0, aBox.Width) * 1000),
                Whole((bitmap.Y - aBox.Top) / std::max(1.0, aBox.Height) * 1000)};
    case ovpbClientArea:
        if (!aHost)
            throw EOVException("Base Conversion Error");
        return {double(aHost->XBmp2Scr(Screen(bitmap.X))), double(aHost->YBmp2Scr(Screen(bitmap.Y)))};
    }
    throw EOVException("Base Conversion Error");
}

TDPoint OVSnapAngle(const TOVLayerHost* aHost, TDPoint aFixed, TDPoint aMoving) {
    if (!aHost)
        return aMoving;
    const double distance = std::hypot(aMoving.X - aFixed.X, aMoving.Y - aFixed.Y);
    // A non-finite distance cannot be placed, so the point stays as given.
    if (!std::isfinite(distance))
        return aMoving;
    const double a = DegToRad(SnapValue(0, 0, aHost->GetLayersRotateStep(), OVDirection(aFixed, aMoving)));
    return {aFixed.X + distance * std::cos(-a), aFixed.Y + distance * std::sin(-a)};
}

} // namespace ov
