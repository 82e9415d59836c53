#pragma once

#include <cstdint>
#include <vector>

namespace ov {

struct TDPoint {
    double X = 0;
    double Y = 0;
    constexpr bool operator==(const TDPoint&) const = default;
};

// A growable list of points in double precision: outlines as drawn, and the points of vector layers.
class TOVDPointsList {
public:
    int32_t GetCount() const { return static_cast<int32_t>(fPoints.size()); }
    const TDPoint& operator[](int32_t aIndex) const { return fPoints[static_cast<size_t>(aIndex)]; }
    TDPoint& operator[](int32_t aIndex) { return fPoints[static_cast<size_t>(aIndex)]; }
    void Add(double aX, double aY) { fPoints.push_back({aX, aY}); }
    void Add(TDPoint aPoint) { fPoints.push_back(aPoint); }
    void Clear() { fPoints.clear(); }
    // Moves every point by (aDX, aDY).
    void Offset(double aDX, double aDY) {
        for (TDPoint& point : fPoints) {
            point.X += aDX;
            point.Y += aDY;
        }
    }
    bool operator==(const TOVDPointsList&) const = default;

private:
    std::vector<TDPoint> fPoints;
};

} // namespace ov
