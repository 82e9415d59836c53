#pragma once

// Complex paths as figures of lines and cubic Bézier segments: built from points with formats (moves,
// lines, cubic and quadratic Béziers, SVG elliptical arcs, closed paths), and flattened into points for
// surfaces that draw only straight lines. Also the circular arc of a curved line.

#include "graphics/shapes/TOVDPointsList.h"

#include <vector>

namespace ov {

struct TOVPathSegment {
    bool Curve = false;  // a cubic Bézier through C1 and C2, else a straight line
    TDPoint C1, C2, End; // control points, and where the segment ends
};

struct TOVPathFigure {
    TDPoint Start;
    std::vector<TOVPathSegment> Segments;
    bool Closed = false;
};

// The figures of aCount points with their formats (aFormats may be null: all lines). The first point of
// a figure, and every move, starts a figure; ClosePath closes it after its point; a break point ends
// the figure and a close point closes it. Points that are not finite are left out.
std::vector<TOVPathFigure> OVPathFigures(const TDPoint* aPoints, const TOVPointFormat* aFormats,
                                         int32_t aCount);

// The cubic segments of the SVG elliptical arc from aFrom to aTo with radii aRX, aRY (unrotated axes):
// radii too small to reach are scaled up; a zero radius gives a straight line, as coincident ends give
// nothing.
void OVAppendArc(std::vector<TOVPathSegment>& aSegments, TDPoint aFrom, TDPoint aTo, double aRX, double aRY,
                 bool aLarge, bool aSweepCW);

// A figure's outline as points: aStepsPerCurve straight pieces for each Bézier segment.
std::vector<TDPoint> OVFlattenFigure(const TOVPathFigure& aFigure, int32_t aStepsPerCurve = 16);

// The circular arc from aStart to aEnd of a line curved by aCurve (0: straight), as aCount + 1 points.
// Its centre lies on the chord's perpendicular bisector, k half-chords from the chord's middle: k =
// (1 / |c| − 1) × 5 / 8 below |c| = 1 and −(|c| − 1) above, so |c| = 1 is a half circle. A positive
// curve bulges to the left of the direction of travel on screen, a negative one to the right.
std::vector<TDPoint> OVCurvedLinePoints(TDPoint aStart, TDPoint aEnd, double aCurve, int32_t aCount = 36);
// The unit directions of travel of that line where it leaves aStart and where it arrives at aEnd; (1, 0)
// both for a line without length.
void OVCurvedLineTangents(TDPoint aStart, TDPoint aEnd, double aCurve, TDPoint& aAtStart, TDPoint& aAtEnd);

} // namespace ov
