#pragma once

// Building outlines in the unit box: points, polygons, arcs sampled at the curve quality, and the
// special points between runs.

#include "graphics/OVGeometry.h"
#include "graphics/shapes/OVShapes.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace ov {

class TOVOutlineBuilder {
public:
    // aStepDegrees: the curve quality, one vertex every so many degrees of an arc.
    TOVOutlineBuilder(std::vector<TDPoint>& aPoints, double aStepDegrees)
        : fPoints(aPoints), fStep(aStepDegrees) {}

    void Add(double aX, double aY) { fPoints.push_back({aX, aY}); }
    void Add(std::initializer_list<TDPoint> aPoints) { fPoints.insert(fPoints.end(), aPoints); }
    // Ends the run; it is closed only when the whole outline is drawn closed.
    void Break() { fPoints.push_back(kOVBreakPoint); }
    // Ends the run, always closed.
    void Close() { fPoints.push_back(kOVClosePoint); }

    // The arc of the ellipse about (aCx, aCy) from aFrom to aTo degrees, both ends included; angles run
    // clockwise on screen from the right (0 right, 90 down).
    void Arc(double aCx, double aCy, double aRx, double aRy, double aFrom, double aTo) {
        const double sweep = aTo - aFrom;
        const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / fStep - 1e-9)));
        for (int i = 0; i <= n; ++i) {
            const double a = DegToRad(aFrom + sweep * i / n);
            Add(aCx + aRx * std::cos(a), aCy + aRy * std::sin(a));
        }
    }
    void Circle(double aCx, double aCy, double aR) { Arc(aCx, aCy, aR, aR, -90, 270); }
    // A ring as one run: the outer circle, then the inner one the other way round, so that the inner
    // disc is a hole under the alternate fill.
    void Ring(double aCx, double aCy, double aOuter, double aInner) {
        Arc(aCx, aCy, aOuter, aOuter, -90, 270);
        Arc(aCx, aCy, aInner, aInner, 270, -90);
    }
    // A polygon in polar form about (aCx, aCy): aCount vertices from aStart degrees, the radius of
    // vertex i from aRadius(i).
    template <class F> void Polar(double aCx, double aCy, int aCount, double aStart, F aRadius) {
        for (int i = 0; i < aCount; ++i) {
            const double a = DegToRad(aStart + 360.0 * i / aCount);
            const double r = aRadius(i);
            Add(aCx + r * std::cos(a), aCy + r * std::sin(a));
        }
    }
    double Step() const { return fStep; }

private:
    std::vector<TDPoint>& fPoints;
    double fStep;
};

// The pictorial outlines (the shapes drawn from pictures rather than tables), into aOut.
void OVPictorialOutline(TOVShape aShape, int32_t aShapeModifier, TOVOutlineBuilder& aOut,
                        TOVShapeOutline& aFlags, double aFx, double aFy);

} // namespace ov
