/*
 * Turns points with formats into figures of straight and cubic Bézier segments, raising quadratics
 * to cubics and splitting elliptical arcs into cubic pieces, and flattens such figures back into
 * points. OVPathFigures keeps the pen position in step with each segment so that quadratics and
 * arcs start where the previous segment ended. Also computes the circular arc of a curved line and
 * its end directions from the same centre rule.
 */
#include "graphics/shapes/OVPathFigures.h"

#include <cmath>
#include <numbers>

namespace ov {

namespace {

constexpr double kPi = std::numbers::pi;

bool Finite(TDPoint aPoint) {
    return std::isfinite(aPoint.X) && std::isfinite(aPoint.Y);
}

// At aT = 0 this gives aA and at aT = 1 it gives aB.
TDPoint Lerp(TDPoint aA, TDPoint aB, double aT) {
    return {aA.X + (aB.X - aA.X) * aT, aA.Y + (aB.Y - aA.Y) * aT};
}

// The angle from vector u to vector v, signed, in radians.
double AngleBetween(double aUX, double aUY, double aVX, double aVY) {
    // atan2 of the cross and dot products gives a result in (−π, π], positive when v lies
    // clockwise from u on a screen whose y grows downwards.
    return std::atan2(aUX * aVY - aUY * aVX, aUX * aVX + aUY * aVY);
}

} // namespace

void OVAppendArc(std::vector<TOVPathSegment>& aSegments, TDPoint aFrom, TDPoint aTo, double aRX, double aRY,
                 bool aLarge, bool aSweepCW) {
    // Coincident ends would also make den below zero, so the centre could not be solved.
    if (aFrom == aTo)
        return;
    double rx = std::fabs(aRX), ry = std::fabs(aRY);
    // The negated tests also catch NaN radii; the arc then becomes a straight line to aTo.
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx) || !std::isfinite(ry)) {
        aSegments.push_back({false, {}, {}, aTo});
        return;
    }
    // The centre parameterisation of the endpoint arc, after the SVG implementation notes.
    const double x1 = (aFrom.X - aTo.X) / 2, y1 = (aFrom.Y - aTo.Y) / 2;
    // lambda > 1 means the ellipse cannot span the half-chord; scaling by √lambda makes it just
    // fit. From (0, 0) to (4, 0) with radii 1: lambda = 4, the radii become 2, num = 0, and the
    // centre lands at (2, 0).
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // The max with 0 absorbs a slightly negative num left by rounding after scaling; the sign
    // chooses which of the two possible centres is used.
    const double coef = (aLarge != aSweepCW ? 1 : -1) * std::sqrt(std::max(0.0, num / den));
    const double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
    const double cx = cx1 + (aFrom.X + aTo.X) / 2, cy = cy1 + (aFrom.Y + aTo.Y) / 2;
    // u and v are the start and end points relative to the centre, divided by the radii so that
    // they lie on a unit circle.
    const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry, vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
    const double start = std::atan2(uy, ux);
    double sweep = AngleBetween(ux, uy, vx, vy);
    // A positive sweep runs clockwise on screen, so the sweep is moved by a full turn when its
    // sign disagrees with the flag.
    if (!aSweepCW && sweep > 0)
        sweep -= 2 * kPi;
    else if (aSweepCW && sweep < 0)
        sweep += 2 * kPi;

    // Each piece spans at most a quarter turn, and the 1e-9 keeps an exact quarter turn from
    // counting as two pieces; a sweep of π gives 2 pieces.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
    // alpha is the control-arm length of a cubic fitted to a circular arc of angle step; for a
    // quarter turn it is about 0.5523.
    const double step = sweep / pieces, alpha = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        const double t0 = start + step * i, t1 = t0 + step;
        const double c0 = std::cos(t0), s0 = std::sin(t0), c1 = std::cos(t1), s1 = std::sin(t1);
        // The last piece ends exactly at aTo, so no rounding gap is left before the next segment.
        const TDPoint end = i == pieces - 1 ? aTo : TDPoint{cx + rx * c1, cy + ry * s1};
        aSegments.push_back({true,
                             {cx + rx * (c0 - alpha * s0), cy + ry * (s0 + alpha * c0)},
                             {cx + rx * (c1 + alpha * s1), cy + ry * (s1 - alpha * c1)},
                             end});
    }
}

std::vector<TOVPathFigure> OVPathFigures(const TDPoint* aPoints, const TOVPointFormat* aFormats,
                                         int32_t aCount) {
    std::vector<TOVPathFigure> figures;
    bool open = false;    // the last figure takes segments
    bool restart = false; // after a closed figure, the next segment starts at its start
    TDPoint restartAt, current;
    // A closing finish arms restart so that a following line begins a new figure at the closed
    // figure's start; Closed is combined with OR so that an earlier ClosePath is kept when a break
    // point arrives.
    const auto finish = [&](bool aClose) {
        if (open) {
            figures.back().Closed = figures.back().Closed || aClose;
            restart = aClose;
            restartAt = figures.back().Start;
            current = restartAt;
        }
        open = false;
    };
    for (int32_t i = 0; i < aCount; ++i) {
        const TDPoint p = aPoints[i];
        if (IsSpecialPoint(p)) {
            finish(p.X == kOVClosePointValue);
            // After a break or close point the next point always starts a fresh figure instead of
            // continuing from the old start.
            restart = false;
            continue;
        }
        // Skipping leaves current unchanged, so the next segment is drawn from the last finite
        // point.
        if (!Finite(p))
            continue;
        const TOVPointFormat format = aFormats ? aFormats[i] : TOVPointFormat{};
        // A figure also starts at the first point and after a break or close point, when no figure
        // is open and no restart is pending.
        if (format.Action == TOVPathAction::ovpaMoveTo || (!open && !restart)) {
            finish(false);
            figures.push_back({p, {}, false});
            open = true;
            restart = false;
            current = p;
        } else {
            // After a ClosePath a drawing action continues as a new figure from the closed
            // figure's start.
            if (!open) {
                figures.push_back({restartAt, {}, false});
                open = true;
                restart = false;
            }
            std::vector<TOVPathSegment>& segments = figures.back().Segments;
            const TDPoint c1{format.CurveX1, format.CurveY1}, c2{format.CurveX2, format.CurveY2};
            switch (format.Action) {
            case TOVPathAction::ovpaBezierCurveTo:
                if (Finite(c1) && Finite(c2))
                    segments.push_back({true, c1, c2, p});
                else
                    segments.push_back({false, {}, {}, p});
                break;
            case TOVPathAction::ovpaQuadraticCurveTo:
                if (Finite(c1))
                    segments.push_back({true, Lerp(current, c1, 2.0 / 3), Lerp(p, c1, 2.0 / 3), p});
                else
                    segments.push_back({false, {}, {}, p});
                break;
            case TOVPathAction::ovpaArcTo:
                // For arcs CurveX1 and CurveY1 carry the radii.
                OVAppendArc(segments, current, p, format.CurveX1, format.CurveY1, format.ArcLarge,
                            format.ArcSweepCW);
                break;
            default:
                segments.push_back({false, {}, {}, p});
                break;
            }
            current = p;
        }
        if (format.ClosePath)
            finish(true);
    }
    // A move followed by nothing leaves a figure with no segments, which is dropped here.
    std::erase_if(figures, [](const TOVPathFigure& f) { return f.Segments.empty(); });
    return figures;
}

std::vector<TDPoint> OVFlattenFigure(const TOVPathFigure& aFigure, int32_t aStepsPerCurve) {
    std::vector<TDPoint> points{aFigure.Start};
    TDPoint from = aFigure.Start;
    for (const TOVPathSegment& s : aFigure.Segments) {
        if (s.Curve)
            for (int32_t i = 1; i < aStepsPerCurve; ++i) {
                const double t = double(i) / aStepsPerCurve, u = 1 - t;
                // These are the cubic Bernstein weights, which add up to 1.
                const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                points.push_back({a * from.X + b * s.C1.X + c * s.C2.X + d * s.End.X,
                                  a * from.Y + b * s.C1.Y + c * s.C2.Y + d * s.End.Y});
            }
        points.push_back(s.End);
        from = s.End;
    }
    return points;
}

std::vector<TDPoint> OVCurvedLinePoints(TDPoint aStart, TDPoint aEnd, double aCurve, int32_t aCount) {
    const double dx = aEnd.X - aStart.X, dy = aEnd.Y - aStart.Y, chord = std::hypot(dx, dy);
    if (aCurve == 0 || !std::isfinite(aCurve) || !(chord > 0) || !std::isfinite(chord) || aCount < 1)
        return {aStart, aEnd};
    const double c = std::fabs(aCurve), side = aCurve > 0 ? 1 : -1;
    // c = 0.5 gives k = 0.625, c = 1 gives k = 0 (centre on the chord, a half circle), and c = 2
    // gives k = −1, with the centre on the bulge side and more than a half circle.
    const double k = c < 1 ? (1 / c - 1) * 5 / 8 : -(c - 1);
    const double half = chord / 2;
    // The left of the direction of travel on screen, where y grows downwards.
    const double nx = dy / chord, ny = -dx / chord;
    const double mx = (aStart.X + aEnd.X) / 2, my = (aStart.Y + aEnd.Y) / 2;
    const double cx = mx - side * k * half * nx, cy = my - side * k * half * ny;
    const double radius = std::hypot(half, k * half);
    const double a0 = std::atan2(aStart.Y - cy, aStart.X - cx), a1 = std::atan2(aEnd.Y - cy, aEnd.X - cx);
    // The apex is the arc's farthest point on the bulge side, seen from the centre.
    const double apex = std::atan2(side * ny, side * nx);
    const auto positive = [](double aAngle) {
        aAngle = std::fmod(aAngle, 2 * kPi);
        return aAngle < 0 ? aAngle + 2 * kPi : aAngle;
    };
    // The way round from start to end that passes the apex.
    double sweep = positive(a1 - a0);
    // When the apex does not lie within the angle-increasing way round from a0 to a1, the arc goes
    // the other way with a negative sweep.
    if (positive(apex - a0) > sweep)
        sweep -= 2 * kPi;
    std::vector<TDPoint> points;
    points.reserve(static_cast<size_t>(aCount) + 1);
    points.push_back(aStart);
    // Only the aCount − 1 interior points are computed; the exact ends are pushed on either side.
    for (int32_t i = 1; i < aCount; ++i) {
        const double a = a0 + sweep * i / aCount;
        points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    points.push_back(aEnd);
    return points;
}

void OVCurvedLineTangents(TDPoint aStart, TDPoint aEnd, double aCurve, TDPoint& aAtStart, TDPoint& aAtEnd) {
    const double dx = aEnd.X - aStart.X, dy = aEnd.Y - aStart.Y, chord = std::hypot(dx, dy);
    if (!(chord > 0) || !std::isfinite(chord)) {
        aAtStart = aAtEnd = {1, 0};
        return;
    }
    const double ux = dx / chord, uy = dy / chord;
    if (aCurve == 0 || !std::isfinite(aCurve)) {
        aAtStart = aAtEnd = {ux, uy};
        return;
    }
    // An arc meets its chord at half its sweep, at either end, on the side it bulges to.
    const double c = std::fabs(aCurve), side = aCurve > 0 ? 1 : -1;
    const double k = c < 1 ? (1 / c - 1) * 5 / 8 : -(c - 1);
    // The angle between chord and tangent is half the arc's sweep; k = 0 gives 90°, and c = 0.5 (k
    // = 0.625) gives about 58°.
    const double half = std::atan2(1.0, k), cs = std::cos(half), sn = std::sin(half);
    // b is the unit normal on the bulge side; the start direction tilts toward it and the end
    // direction away from it.
    const double bx = side * uy, by = -side * ux;
    aAtStart = {cs * ux + sn * bx, cs * uy + sn * by};
    aAtEnd = {cs * ux - sn * bx, cs * uy - sn * by};
}

} // namespace ov
