#pragma once

// Measures and simplification of point lists split into runs by break and close points: lengths and
// areas run by run, the Ramer–Douglas–Peucker simplification, and straightening of staircase outlines.

#include "graphics/shapes/TOVDPointsList.h"

#include <vector>

namespace ov {

// The points of each run (markers left out), and whether the run is closed: by a close point after it,
// or by aClosed.
struct TOVPointRun {
    std::vector<TDPoint> Points;
    bool Closed = false;
};
std::vector<TOVPointRun> OVPointRuns(const std::vector<TDPoint>& aPoints, bool aClosed);

// The length of every run with x scaled by aFx and y by aFy, a closed run with its closing segment.
double OVPolylineLength(const std::vector<TDPoint>& aPoints, bool aClosed, double aFx, double aFy);
// The area enclosed by every run of at least three points (each run's own area, summed).
double OVPolylineArea(const std::vector<TDPoint>& aPoints, double aFx, double aFy);

// Ramer–Douglas–Peucker with distance tolerance aTolerance, run by run; markers stay. A closed run keeps
// at least 3 points, an open one its two ends.
std::vector<TDPoint> OVSimplifyPoints(const std::vector<TDPoint>& aPoints, double aTolerance, bool aClosed);

// An outline traced along pixel edges (every segment horizontal or vertical) as straight segments on a
// 1/32-pixel grid: unit steps are cut at their middles, longer edges kept, points on one line joined.
// Empty when the outline is no staircase or fewer than three points remain.
std::vector<TDPoint> OVStraightenStaircase(const std::vector<TDPoint>& aPoints, bool aClosed);

} // namespace ov
