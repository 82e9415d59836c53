/*
 * Works on point lists split into runs by break and close points: measures their length and area,
 * simplifies them and turns axis-aligned staircases into diagonals. Length and area both read the
 * runs from OVPointRuns; OVSimplifyPoints walks the special points itself and copies them through
 * to its output, so the run structure survives. Simplification uses the farthest-point split,
 * cutting closed runs in two first.
 */
#include "graphics/shapes/OVPolylineGeometry.h"

#include <cmath>
#include <utility>

namespace ov {

std::vector<TOVPointRun> OVPointRuns(const std::vector<TDPoint>& aPoints, bool aClosed) {
    // The run list starts with one empty run so that points before any special point have a run to
    // go into; runs left empty are removed at the end.
    std::vector<TOVPointRun> runs(1);
    for (const TDPoint& p : aPoints) {
        if (IsSpecialPoint(p)) {
            // A run ended by a break point is closed only when the whole outline is; a close point
            // always closes it.
            runs.back().Closed = aClosed || p.X == kOVClosePointValue;
            runs.emplace_back();
            continue;
        }
        runs.back().Points.push_back(p);
    }
    runs.back().Closed = aClosed;
    std::erase_if(runs, [](const TOVPointRun& r) { return r.Points.empty(); });
    return runs;
}

double OVPolylineLength(const std::vector<TDPoint>& aPoints, bool aClosed, double aFx, double aFy) {
    double length = 0;
    const auto segment = [&](TDPoint a, TDPoint b) {
        // The axes are scaled separately before measuring each edge.
        return std::hypot((b.X - a.X) * aFx, (b.Y - a.Y) * aFy);
    };
    for (const TOVPointRun& run : OVPointRuns(aPoints, aClosed)) {
        for (size_t i = 1; i < run.Points.size(); ++i)
            length += segment(run.Points[i - 1], run.Points[i]);
        // A two-point run gets no closing edge, which would only retrace its single edge.
        if (run.Closed && run.Points.size() > 2)
            length += segment(run.Points.back(), run.Points.front());
    }
    return length;
}

double OVPolylineArea(const std::vector<TDPoint>& aPoints, double aFx, double aFy) {
    double area = 0;
    for (const TOVPointRun& run : OVPointRuns(aPoints, true)) {
        const std::vector<TDPoint>& p = run.Points;
        if (p.size() < 3)
            continue;
        double sum = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            const TDPoint a = p[i], b = p[(i + 1) % p.size()];
            // This is the shoelace sum. For the unit square (0, 0), (1, 0), (1, 1), (0, 1) only
            // the third term is non-zero, (1 − 0)(1 + 1) = 2, so the area is 1. Each run is taken
            // unsigned and added, whatever its winding.
            sum += (a.X * aFx - b.X * aFx) * (a.Y * aFy + b.Y * aFy);
        }
        area += std::fabs(sum) / 2;
    }
    return area;
}

namespace {

double SegmentDistance(TDPoint aPoint, TDPoint aFrom, TDPoint aTo) {
    const double dx = aTo.X - aFrom.X, dy = aTo.Y - aFrom.Y, length2 = dx * dx + dy * dy;
    if (length2 == 0)
        return std::hypot(aPoint.X - aFrom.X, aPoint.Y - aFrom.Y);
    // t projects the point onto the segment and is clamped, so points beyond an end measure to
    // that end.
    const double t = std::clamp(((aPoint.X - aFrom.X) * dx + (aPoint.Y - aFrom.Y) * dy) / length2, 0.0, 1.0);
    return std::hypot(aPoint.X - (aFrom.X + t * dx), aPoint.Y - (aFrom.Y + t * dy));
}

// The points of aPoints[aFirst … aLast] that the simplification keeps, marked in aKeep; a stack in
// place of recursion, so that long outlines need no deep call chain.
void MarkKept(const std::vector<TDPoint>& aPoints, size_t aFirst, size_t aLast, double aTolerance,
              std::vector<char>& aKeep) {
    std::vector<std::pair<size_t, size_t>> stack{{aFirst, aLast}};
    aKeep[aFirst] = aKeep[aLast] = 1;
    while (!stack.empty()) {
        const auto [first, last] = stack.back();
        stack.pop_back();
        double farthest = -1;
        size_t index = first;
        for (size_t i = first + 1; i < last; ++i) {
            const double d = SegmentDistance(aPoints[i], aPoints[first], aPoints[last]);
            if (d > farthest) {
                farthest = d;
                index = i;
            }
        }
        // index stays first only when no interior point exists; otherwise the span is split at the
        // farthest point when it lies beyond the tolerance, and every point between is dropped
        // when it does not.
        if (index != first && farthest > aTolerance) {
            aKeep[index] = 1;
            stack.emplace_back(first, index);
            stack.emplace_back(index, last);
        }
    }
}

std::vector<TDPoint> SimplifyRun(const std::vector<TDPoint>& aPoints, double aTolerance, bool aClosed) {
    const size_t n = aPoints.size();
    if (n < 3)
        return aPoints;
    std::vector<char> keep(n, 0);
    if (!aClosed) {
        MarkKept(aPoints, 0, n - 1, aTolerance, keep);
    } else {
        // A ring is cut at its first point and the point farthest from it; each half keeps its ends.
        size_t far = 1;
        // far is the point farthest from point 0; on ties the earliest is kept.
        for (size_t i = 1; i < n; ++i)
            if (std::hypot(aPoints[i].X - aPoints[0].X, aPoints[i].Y - aPoints[0].Y) >
                std::hypot(aPoints[far].X - aPoints[0].X, aPoints[far].Y - aPoints[0].Y))
                far = i;
        MarkKept(aPoints, 0, far, aTolerance, keep);
        // The second half runs from far round to point 0, repeated at its end; backKeep[i] maps to
        // keep[far + i], and its last entry is skipped because keep[0] is already set.
        std::vector<TDPoint> back(aPoints.begin() + static_cast<ptrdiff_t>(far), aPoints.end());
        back.push_back(aPoints[0]);
        std::vector<char> backKeep(back.size(), 0);
        MarkKept(back, 0, back.size() - 1, aTolerance, backKeep);
        for (size_t i = 0; i + 1 < back.size(); ++i)
            keep[far + i] = keep[far + i] || backKeep[i];
    }
    std::vector<TDPoint> result;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            result.push_back(aPoints[i]);
    // A closed run stays a figure.
    if (aClosed && result.size() < 3)
        for (size_t i = 0; i < n && result.size() < 3; ++i)
            if (!keep[i]) {
                // Dropped points are restored in index order, one at a time, until three survive;
                // the result is rebuilt each time to keep the original order.
                keep[i] = 1;
                result.clear();
                for (size_t j = 0; j < n; ++j)
                    if (keep[j])
                        result.push_back(aPoints[j]);
            }
    return result;
}

} // namespace

std::vector<TDPoint> OVSimplifyPoints(const std::vector<TDPoint>& aPoints, double aTolerance, bool aClosed) {
    std::vector<TDPoint> result, run;
    result.reserve(aPoints.size());
    const auto flush = [&](bool aRunClosed) {
        // Each run is simplified on its own; the special point that ended it is added right after,
        // in its place.
        const std::vector<TDPoint> kept = SimplifyRun(run, aTolerance, aRunClosed);
        result.insert(result.end(), kept.begin(), kept.end());
        run.clear();
    };
    for (const TDPoint& p : aPoints) {
        if (IsSpecialPoint(p)) {
            flush(aClosed || p.X == kOVClosePointValue);
            result.push_back(p);
            continue;
        }
        run.push_back(p);
    }
    flush(aClosed);
    return result;
}

std::vector<TDPoint> OVStraightenStaircase(const std::vector<TDPoint>& aPoints, bool aClosed) {
    const size_t n = aPoints.size();
    if (n < 3)
        return {};
    // Every edge, including the wrap-around edge of a closed outline, must be horizontal or
    // vertical; a diagonal or special point means no staircase and gives an empty result.
    for (size_t i = 0; i + 1 < n + (aClosed ? 1 : 0); ++i) {
        const TDPoint a = aPoints[i], b = aPoints[(i + 1) % n];
        if (IsSpecialPoint(a) || IsSpecialPoint(b) || (a.X != b.X && a.Y != b.Y))
            return {};
    }
    const auto grid = [](double aValue) {
        // Snapping to 1/32 lets midpoints that should coincide compare equal despite rounding.
        return std::round(aValue * 32) / 32;
    };
    // A unit step is cut at its middle, so that a staircase of them becomes its diagonal; a longer
    // edge is a straight part of the outline and keeps its ends.
    std::vector<TDPoint> middles;
    const size_t edges = aClosed ? n : n - 1;
    const auto add = [&](TDPoint aPoint) {
        if (middles.empty() || middles.back() != aPoint)
            middles.push_back(aPoint);
    };
    if (!aClosed)
        add(aPoints.front());
    for (size_t i = 0; i < edges; ++i) {
        const TDPoint a = aPoints[i], b = aPoints[(i + 1) % n];
        // Midpoints of unit steps line up: (0, 0), (1, 0), (1, 1), (2, 1) gives (0.5, 0), (1,
        // 0.5), (1.5, 1), and the middle one is removed below.
        if (std::hypot(b.X - a.X, b.Y - a.Y) <= 1) {
            add({grid((a.X + b.X) / 2), grid((a.Y + b.Y) / 2)});
        } else {
            add({grid(a.X), grid(a.Y)});
            add({grid(b.X), grid(b.Y)});
        }
    }
    if (!aClosed)
        add(aPoints.back());
    // A closed outline can end on the point it began with, which would otherwise appear twice.
    if (aClosed && middles.size() > 1 && middles.front() == middles.back())
        middles.pop_back();
    // Points on the line through their neighbours go.
    std::vector<TDPoint> result;
    const size_t m = middles.size();
    for (size_t i = 0; i < m; ++i) {
        // The ends of an open outline are always kept.
        const bool end = !aClosed && (i == 0 || i == m - 1);
        const TDPoint prev = middles[(i + m - 1) % m], here = middles[i], next = middles[(i + 1) % m];
        const double cross = (here.X - prev.X) * (next.Y - prev.Y) - (here.Y - prev.Y) * (next.X - prev.X);
        if (end || std::fabs(cross) > 1e-9)
            result.push_back(here);
    }
    // Fewer than three points is treated the same as no staircase.
    return result.size() > 2 ? result : std::vector<TDPoint>{};
}

} // namespace ov
