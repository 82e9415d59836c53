#pragma once

// Points in double precision, and the list that holds outlines and the points of vector layers. Two
// special values split a list into runs: the break point ends a run that is closed only when the whole
// outline is drawn closed, the close point ends a run that is always closed. Special points are never
// moved, scaled or rotated and never count in a bounding box.

#include "graphics/OVGeometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ov {

inline constexpr double kOVBreakPointValue = 1048575.0;
inline constexpr double kOVClosePointValue = 1048558.0;
inline constexpr TDPoint kOVBreakPoint{kOVBreakPointValue, kOVBreakPointValue};
inline constexpr TDPoint kOVClosePoint{kOVClosePointValue, kOVClosePointValue};

constexpr bool IsSpecialValue(double aValue) {
    return aValue == kOVBreakPointValue || aValue == kOVClosePointValue;
}
// A point whose X and Y are each one of the two special values.
constexpr bool IsSpecialPoint(const TDPoint& aPoint) {
    return IsSpecialValue(aPoint.X) && IsSpecialValue(aPoint.Y);
}

// The bounding box of the points that are not special.
struct TOVPointsRange {
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool Empty = true; // no ordinary point
};
TOVPointsRange OVPointsRange(const TDPoint* aPoints, int32_t aCount);

class TOVDPointsList {
public:
    int32_t GetPointCount() const { return static_cast<int32_t>(fPoints.size()); }
    // Shrinking keeps the first points; growing adds points at (0, 0).
    void SetPointCount(int32_t aValue) { fPoints.resize(aValue > 0 ? static_cast<size_t>(aValue) : 0); }
    const TDPoint& operator[](int32_t aIndex) const { return fPoints[static_cast<size_t>(aIndex)]; }
    TDPoint& operator[](int32_t aIndex) { return fPoints[static_cast<size_t>(aIndex)]; }
    const TDPoint* Data() const { return fPoints.data(); }
    const std::vector<TDPoint>& Points() const { return fPoints; }
    // Room for aCount points without changing the count.
    void Allocate(int32_t aCount) { fPoints.reserve(aCount > 0 ? static_cast<size_t>(aCount) : 0); }
    void Clear() { fPoints.clear(); }
    void AddPoint(double aX, double aY) { fPoints.push_back({aX, aY}); }
    void AddPoint(TDPoint aPoint) { fPoints.push_back(aPoint); }
    void SetPoints(std::vector<TDPoint> aPoints) { fPoints = std::move(aPoints); }
    // The bounding box of the ordinary points.
    TOVPointsRange GetPointsRange() const { return OVPointsRange(fPoints.data(), GetPointCount()); }
    // Moves every ordinary point by (aDX, aDY).
    void ShiftPoints(double aDX, double aDY) {
        for (TDPoint& point : fPoints)
            if (!IsSpecialPoint(point)) {
                point.X += aDX;
                point.Y += aDY;
            }
    }
    bool operator==(const TOVDPointsList&) const = default;

private:
    std::vector<TDPoint> fPoints;
};

} // namespace ov
