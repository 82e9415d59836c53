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

// How a point of a complex path is reached from the one before, after the SVG path commands of the
// same names. Ordinals are stored in layer files.
enum class TOVPathAction : uint8_t {
    ovpaMoveTo,
    ovpaLineTo,
    ovpaBezierCurveTo,
    ovpaQuadraticCurveTo,
    ovpaArcTo
};

// The format of one point of a complex path. The control points are in the base of the points; an arc
// keeps its two radii in CurveX1 and CurveY1.
struct TOVPointFormat {
    TOVPathAction Action = TOVPathAction::ovpaLineTo;
    bool ClosePath = false;
    double CurveX1 = 0, CurveY1 = 0, CurveX2 = 0, CurveY2 = 0;
    bool ArcLarge = false, ArcSweepCW = false;
    bool operator==(const TOVPointFormat&) const = default;
};

// A list of points with, while formatting is active, a format for each. Every operation keeps the two in
// step; a list without active formatting stores no formats.
class TOVDPointsList {
public:
    explicit TOVDPointsList(bool aAllowPtFormatting = false) : fAllowPtFormatting(aAllowPtFormatting) {}

    int32_t GetPointCount() const { return static_cast<int32_t>(fPoints.size()); }
    // Shrinking keeps the first points; growing adds points at (0, 0).
    void SetPointCount(int32_t aValue);
    const TDPoint& operator[](int32_t aIndex) const { return fPoints[static_cast<size_t>(aIndex)]; }
    TDPoint& operator[](int32_t aIndex) { return fPoints[static_cast<size_t>(aIndex)]; }
    const TDPoint* Data() const { return fPoints.data(); }
    const std::vector<TDPoint>& Points() const { return fPoints; }

    // Formats can be switched on only in a list made to allow them; switching them off drops them.
    bool GetAllowPtFormatting() const { return fAllowPtFormatting; }
    bool GetPtFormattingActive() const { return fPtFormattingActive; }
    void SetPtFormattingActive(bool aValue);
    // The formats, one per point while formatting is active, else none.
    const std::vector<TOVPointFormat>& Formats() const { return fPtFormats; }
    // The format of a point: the default one when formatting is off.
    TOVPointFormat GetFormat(int32_t aIndex) const;
    // Ignored while formatting is off.
    void SetFormat(int32_t aIndex, const TOVPointFormat& aFormat);

    // Room for aCount points without changing the count.
    void Allocate(int32_t aCount);
    void Clear();
    void AddPoint(double aX, double aY) { AddPoint(TDPoint{aX, aY}); }
    void AddPoint(TDPoint aPoint);
    void AddPoint(double aX, double aY, const TOVPointFormat& aFormat);
    void AddPoints(const std::vector<TDPoint>& aPoints);
    // Before aIndex (clamped into 0 … count).
    void InsertPoint(int32_t aIndex, TDPoint aPoint, const TOVPointFormat& aFormat = {});
    void InsertPoints(int32_t aIndex, const std::vector<TDPoint>& aPoints);
    // Indexes outside the list are ignored; a range is clamped to it.
    void RemovePoint(int32_t aIndex) { RemovePoints(aIndex, aIndex); }
    void RemovePoints(int32_t aFromIndex, int32_t aToIndex);
    void SetPoints(std::vector<TDPoint> aPoints);
    void SetPoints(const std::vector<TPoint>& aPoints);
    // The formats are kept when formatting is active (missing ones take the default).
    void SetPoints(std::vector<TDPoint> aPoints, const std::vector<TOVPointFormat>& aFormats);
    // Points, formats and the formatting switch (as far as this list allows formats).
    void Assign(const TOVDPointsList& aSource);

    // The bounding box of the ordinary points.
    TOVPointsRange GetPointsRange() const { return OVPointsRange(fPoints.data(), GetPointCount()); }
    // Maps the points' range (each extent at least 1) linearly onto the rectangle; control points go
    // with them and arc radii are scaled.
    void ScalePoints(double aLeft, double aTop, double aRight, double aBottom);
    // Moves every ordinary point, and the control points, by (aDX, aDY).
    void ShiftPoints(double aDX, double aDY);
    bool operator==(const TOVDPointsList&) const = default;

private:
    std::vector<TDPoint> fPoints;
    std::vector<TOVPointFormat> fPtFormats;
    bool fAllowPtFormatting = false;
    bool fPtFormattingActive = false;
};

} // namespace ov
