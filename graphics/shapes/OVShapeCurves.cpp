// Auto-curving: a run turned into a smooth curve through its vertices.

#include "graphics/shapes/OVShapes.h"

#include <algorithm>
#include <cmath>

namespace ov {

// Replaces each segment of the run with a cubic Bézier. Its inner control points lie along the
// chord between the vertex's two neighbours. If fewer than three vertices remain or aStrength ≤ 0,
// aRun is returned as given, closing duplicate included.
std::vector<TDPoint> OVCurveRun(const std::vector<TDPoint>& aRun, int32_t aStrength, bool aCyclic) {
    std::vector<TDPoint> v = aRun;
    // A cyclic run that repeats its first point at the end loses that copy, so the closing vertex
    // is not treated as a vertex with a zero-length segment.
    if (aCyclic && v.size() > 1 && v.front() == v.back())
        v.pop_back();
    const size_t n = v.size();
    if (n < 3 || aStrength <= 0)
        return aRun;
    // Strength is capped at 100, so k is at most 0.5. At strength 50, k = 0.25: each control point
    // sits a quarter of the distance to that neighbour, along the chord direction.
    const double k = std::min(100, aStrength) / 200.0;
    // Control points either side of each vertex, along the chord from its neighbours.
    std::vector<TDPoint> before(n), after(n);
    for (size_t i = 0; i < n; ++i) {
        // For an open run, the end vertices use themselves as control points, so the curve leaves
        // each end toward the neighbouring control point.
        const bool end = !aCyclic && (i == 0 || i == n - 1);
        if (end) {
            before[i] = after[i] = v[i];
            continue;
        }
        const TDPoint& prev = v[(i + n - 1) % n];
        const TDPoint& next = v[(i + 1) % n];
        double tx = next.X - prev.X, ty = next.Y - prev.Y;
        const double length = std::hypot(tx, ty);
        // If the two neighbours coincide, the direction stays zero and both control points
        // collapse onto the vertex.
        if (length > 0) {
            tx /= length;
            ty /= length;
        }
        const double dPrev = std::hypot(v[i].X - prev.X, v[i].Y - prev.Y);
        const double dNext = std::hypot(next.X - v[i].X, next.Y - v[i].Y);
        before[i] = {v[i].X - tx * k * dPrev, v[i].Y - ty * k * dPrev};
        after[i] = {v[i].X + tx * k * dNext, v[i].Y + ty * k * dNext};
    }
    std::vector<TDPoint> curve;
    curve.push_back(v[0]);
    // A cyclic run also gets the segment from the last vertex back to v[0], so the curve ends on
    // its first point.
    const size_t segments = aCyclic ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const TDPoint& p0 = v[i];
        const TDPoint& p1 = after[i];
        const TDPoint& p2 = before[(i + 1) % n];
        const TDPoint& p3 = v[(i + 1) % n];
        // Finer steps for longer segments, within bounds whatever the size.
        const double chord = std::hypot(p3.X - p0.X, p3.Y - p0.Y);
        // About one step per 4 units of chord, clamped to 2…32. For example, chord 40 gives 10
        // steps, and a NaN or infinite chord gives 2.
        const int steps = std::clamp(static_cast<int>(std::isfinite(chord) ? chord / 4 : 2), 2, 32);
        for (int s = 1; s <= steps; ++s) {
            const double t = double(s) / steps, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            curve.push_back(
                {a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
        }
    }
    return curve;
}

} // namespace ov
