#pragma once

// Plane geometry shared by the bitmaps, the shapes, the layers and the view: angles, clamping to the
// Integer range, points turned about a centre, the bounds of a turned box, and rectangle clipping.
// Angles are in degrees, counter-clockwise on screen as the layers' Rotate; the formulas are written
// once here so that every caller gets the same doubles, bit for bit.

#include "platform/rtl/Math.h"
#include "platform/rtl/Types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ov {

struct TDPoint {
    double X = 0;
    double Y = 0;
    constexpr bool operator==(const TDPoint&) const = default;
};

constexpr double DegToRad(double aDegrees) {
    return aDegrees * M_PI / 180;
}
constexpr double RadToDeg(double aRadians) {
    return aRadians * 180 / M_PI;
}

// Values outside the Integer range become its nearest end; not-a-number becomes 0.
constexpr int32_t ClampToInt32(int64_t aValue) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(aValue < lo ? lo : aValue > hi ? hi : aValue);
}
inline int32_t ClampToInt32(double aValue) {
    if (std::isnan(aValue))
        return 0;
    return static_cast<int32_t>(
        std::clamp<double>(aValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
// Rounded (halves to even) or truncated into the Integer range.
inline int32_t RoundToInt32(double aValue) {
    return ClampToInt32(Round(aValue));
}
inline int32_t TruncToInt32(double aValue) {
    return ClampToInt32(Trunc(aValue));
}

// The size of the bounding box of an aWidth × aHeight box turned by aAngle degrees, unrounded and
// rounded (halves to even).
struct TOVTurnedExtent {
    double Width = 0, Height = 0;
};
inline TOVTurnedExtent OVTurnedExtent(double aWidth, double aHeight, double aAngle) {
    const double a = DegToRad(aAngle), c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    return {c * aWidth + s * aHeight, s * aWidth + c * aHeight};
}
inline TSize OVTurnedSize(double aWidth, double aHeight, double aAngle) {
    const TOVTurnedExtent e = OVTurnedExtent(aWidth, aHeight, aAngle);
    return TSize{RoundToInt32(e.Width), RoundToInt32(e.Height)};
}

// The width / height of the rectangle whose turn by aAngle degrees has the bounding box aWidth x aHeight.
// Near 45° every such rectangle has a square box and no single answer: the box's own ratio stands, as
// it does when no rectangle fits the box.
inline double OVUnturnedAspectRatio(double aWidth, double aHeight, double aAngle) {
    const double a = DegToRad(aAngle), c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const double det = c * c - s * s;
    if (std::fabs(det) > 0.05) {
        const double w = (c * aWidth - s * aHeight) / det, h = (c * aHeight - s * aWidth) / det;
        if (w > 0 && h > 0)
            return w / h;
    }
    return aWidth / aHeight;
}

// A value snapped to a grid of aStep from aOffset: truncated toward aOffset after adding a lean of half
// a step (the nearer step) for direction 0, a third of a step for a positive direction, two thirds for
// a negative one.
inline double SnapValue(int32_t aDirection, double aOffset, double aStep, double aValue) {
    if (!(aStep > 0))
        return aValue;
    const double lean = aDirection > 0 ? aStep / 3 : aDirection == 0 ? aStep / 2 : 0.66 * aStep;
    const double sign = aValue > 0 ? 1 : aValue < 0 ? -1 : 0;
    return aOffset + std::trunc(aStep * std::trunc((aValue + sign * lean - aOffset) / aStep));
}

// The point (aX, aY) turned by aAngle degrees about (aCenterX, aCenterY); positive angles turn
// counter-clockwise on screen, where y points down.
inline TDPoint OVRotatePoint(double aX, double aY, double aCenterX, double aCenterY, double aAngle) {
    const double a = DegToRad(aAngle), c = std::cos(a), s = std::sin(a);
    const double dx = aX - aCenterX, dy = aY - aCenterY;
    return TDPoint{aCenterX + dx * c + dy * s, aCenterY - dx * s + dy * c};
}

// Whether aPoint lies inside the polygon by the even-odd rule. Exact: the crossing test compares
// products of 33-bit differences in 128 bits, so points anywhere in the 32-bit range answer soundly.
inline bool PointInPolygon(TPoint aPoint, const TPoint* aPoints, size_t aCount) {
    bool inside = false;
    for (size_t i = 0, j = aCount - 1; i < aCount; j = i++) {
        const TPoint a = aPoints[i], b = aPoints[j];
        if ((a.Y > aPoint.Y) == (b.Y > aPoint.Y))
            continue;
        // The edge crosses the point's row: is the crossing right of the point?
        const int64_t dy = int64_t{b.Y} - a.Y;
        const __int128 lhs = static_cast<__int128>(int64_t{aPoint.X} - a.X) * dy;
        const __int128 rhs = static_cast<__int128>(int64_t{b.X} - a.X) * (int64_t{aPoint.Y} - a.Y);
        if (dy > 0 ? lhs < rhs : lhs > rhs)
            inside = !inside;
    }
    return inside;
}

} // namespace ov
