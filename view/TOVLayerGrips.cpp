/*
 * Works out where a layer's ten grips sit on the client and which grip, edge band or nearest grip
 * centre lies under a point. OVLayerGripRects fills a TOVGripRects array from the layer's turned
 * corners, or else from its client box or the editor's bounds. It places the rotation grip 6 ×
 * Size beyond the bottom edge, in the direction OVGripAngle − 90. OVGripAt, OVGripBandAt and
 * OVNearestGripDistance only read that array, so the caller must build it first. A hidden rotation
 * grip is stored as kAbsent, which every test skips.
 */
#include "view/TOVLayerGrips.h"

#include "graphics/OVGeometry.h"
#include "layers/TOVAngleLayer.h"
#include "layers/TOVLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov {

namespace {

// OVGripPresent recognises this value by its Left and Right both being -1; OVLayerGripRects stores
// it for a hidden rotation grip.
constexpr TRect kAbsent = {-1, -1, -1, -1};

// The sum is taken in 64 bits, so two coordinates near the int32 limit cannot overflow before
// halving. For example, X of -3 and 0 gives -1, not -2.
TPoint Midpoint(TPoint a, TPoint b) {
    // Halving truncates toward zero, as the platform's integer division does.
    return Point(static_cast<int32_t>((int64_t{a.X} + b.X) / 2),
                 static_cast<int32_t>((int64_t{a.Y} + b.Y) / 2));
}

// Where a ray from aFrom, inside aBox, in direction aAngle leaves the box.
TPoint RayExit(const TRect& aBox, TPoint aFrom, double aAngle) {
    // The angle is negated because screen Y grows downward while angles here turn
    // counter-clockwise. For aAngle 90, a is -π/2, so dx is 0 and dy is -1: the ray points up the
    // screen.
    const double a = DegToRad(-aAngle), dx = std::cos(a), dy = std::sin(a);
    // A component this close to zero counts as parallel to that axis, which avoids dividing by a
    // near-zero value.
    constexpr double kLevel = 1e-12;
    // Reach starts infinite, so an axis limits it only when the ray moves along that axis; the
    // smaller of the two distances is the first side hit.
    double reach = std::numeric_limits<double>::infinity();
    // The distance to the side being headed for, divided by |dx|, is the ray length to that side.
    // For a box 0..100 and a start at (50,50) with angle 0, reach is 50 and the exit is (100,50).
    if (std::abs(dx) > kLevel)
        reach = (dx > 0 ? double(aBox.Right) - aFrom.X : double(aFrom.X) - aBox.Left) / std::abs(dx);
    if (std::abs(dy) > kLevel)
        reach = std::min(reach, (dy > 0 ? double(aBox.Bottom) - aFrom.Y : double(aFrom.Y) - aBox.Top) /
                                    std::abs(dy));
    // A negative reach, from a start outside the box on that side, is raised to 0 so the point
    // never moves backwards. If neither axis limited the ray, the start point is returned.
    return std::isfinite(reach) ? OVMoveAlong(aFrom, aAngle, std::max(reach, 0.0)) : aFrom;
}

} // namespace

// For a square from OVGripSquare(p, s) this gives p back, since (p − s + p + s) / 2 = p.
TPoint OVGripCentre(const TRect& aRect) {
    return Midpoint(Point(aRect.Left, aRect.Top), Point(aRect.Right, aRect.Bottom));
}

// The sums are taken in 64 bits and clamped, so growing near the int32 limits saturates rather
// than wraps. A negative aBy shrinks the rectangle.
TRect OVGrownRect(const TRect& aRect, int32_t aBy) {
    return Rect(ClampToInt32(int64_t{aRect.Left} - aBy), ClampToInt32(int64_t{aRect.Top} - aBy),
                ClampToInt32(int64_t{aRect.Right} + aBy), ClampToInt32(int64_t{aRect.Bottom} + aBy));
}

// The result is widened over each turned corner; when TurnedCorners returns null, the client area
// box is returned as it is.
TRect OVLayerScreenBounds(TOVLayer& aLayer) {
    TRect bounds = aLayer.GetClientAreaBox();
    if (const std::array<TPoint, 4>* corners = aLayer.TurnedCorners())
        for (const TPoint& corner : *corners)
            bounds = Rect(std::min(bounds.Left, corner.X), std::min(bounds.Top, corner.Y),
                          std::max(bounds.Right, corner.X), std::max(bounds.Bottom, corner.Y));
    return bounds;
}

// The rotation centre is held as fractions of the original size. For example, width 200 with
// centre X 0.5 gives bitmap X 100, which the layer's own mapping then converts to the screen.
TPoint OVRotationCentreOnScreen(const TOVLayer& aLayer) {
    return Point(aLayer.ConvXBmp2Scr(RoundToInt32(aLayer.GetOriginalWidth() * aLayer.GetRotateCenterX())),
                 aLayer.ConvYBmp2Scr(RoundToInt32(aLayer.GetOriginalHeight() * aLayer.GetRotateCenterY())));
}

// Each component is truncated before it is added, so a step of 6.9 moves 6 pixels. For angle 90
// and distance 30, the point moves from (x, y) to (x, y − 30).
TPoint OVMoveAlong(TPoint aPoint, double aAngle, double aDistance) {
    const double a = DegToRad(-aAngle);
    return Point(ClampToInt32(double(aPoint.X) + std::trunc(std::cos(a) * aDistance)),
                 ClampToInt32(double(aPoint.Y) + std::trunc(std::sin(a) * aDistance)));
}

// The square spans 2 × aSize + 1 pixels inclusive. aSize 5 around (10,10) gives (5,5,15,15).
TRect OVGripSquare(TPoint aPoint, int32_t aSize) {
    return Rect(ClampToInt32(int64_t{aPoint.X} - aSize), ClampToInt32(int64_t{aPoint.Y} - aSize),
                ClampToInt32(int64_t{aPoint.X} + aSize), ClampToInt32(int64_t{aPoint.Y} + aSize));
}

// Only Left and Right are compared, matching kAbsent.
bool OVGripPresent(const TRect& aRect) {
    return !(aRect.Left == -1 && aRect.Right == -1);
}

bool OVGripContains(const TRect& aRect, TPoint aPoint) {
    return OVGripPresent(aRect) && aPoint.X >= aRect.Left && aPoint.X <= aRect.Right &&
           aPoint.Y >= aRect.Top && aPoint.Y <= aRect.Bottom;
}

// The cast relies on GetKind reporting ovlkAngle only for a TOVAngleLayer.
double OVGripAngle(const TOVLayer& aLayer, const TOVGripContext& aContext) {
    switch (aLayer.GetKind()) {
    case TOVLayerKind::ovlkText:
        return aContext.TextRotateMode == TOVLayersTextRotateMode::ovrmShapeOnly ? aLayer.GetBorderRotate()
                                                                                 : aLayer.GetRotate();
    case TOVLayerKind::ovlkAngle: {
        const auto& angle = static_cast<const TOVAngleLayer&>(aLayer);
        return aContext.AlternateArm ? angle.GetStartAngle() : angle.GetEndAngle();
    }
    default:
        return aLayer.GetRotate();
    }
}

TOVGripRects OVLayerGripRects(TOVLayer& aLayer, const TOVGripContext& aContext) {
    using enum TOVGrip;
    // s is the half-size; the rotation grip uses twice it.
    const int32_t s = aContext.Size;
    TOVGripRects rects;
    // The enum starts at ovNone, which has no slot, so grip n is stored at index n − 1.
    const auto set = [&](TOVGrip aGrip, TPoint aAt) {
        rects[static_cast<size_t>(aGrip) - 1] = OVGripSquare(aAt, s);
    };

    set(ovRotationCenter, OVRotationCentreOnScreen(aLayer));
    // The rotation grip hangs off the bottom edge, turned with the layer.
    const double outward = OVGripAngle(aLayer, aContext) - 90;
    // The centre of the rotation grip.
    TPoint base;
    // The corners are taken in the order top-left, top-right, bottom-right, bottom-left, as the
    // calls below assign them.
    if (const std::array<TPoint, 4>* turned = aLayer.TurnedCorners()) {
        const std::array<TPoint, 4>& c = *turned;
        set(ovTopLeft, c[0]);
        set(ovTopRight, c[1]);
        set(ovBottomRight, c[2]);
        set(ovBottomLeft, c[3]);
        set(ovLeftSide, Midpoint(c[0], c[3]));
        set(ovRightSide, Midpoint(c[1], c[2]));
        set(ovTopSide, Midpoint(c[0], c[1]));
        set(ovBottomSide, Midpoint(c[3], c[2]));
        // With Size 5, the grip sits 30 pixels beyond the middle of the bottom edge, measured
        // along the turned direction.
        base = OVMoveAlong(Midpoint(c[2], c[3]), outward, 6.0 * s);
    } else {
        // While the layer is edited in place, the editor's bounds replace the layer's box.
        const TRect box = aContext.EditorBounds ? *aContext.EditorBounds : aLayer.GetClientAreaBox();
        const TPoint middle = OVGripCentre(box);
        set(ovTopLeft, Point(box.Left, box.Top));
        set(ovTopRight, Point(box.Right, box.Top));
        set(ovBottomRight, Point(box.Right, box.Bottom));
        set(ovBottomLeft, Point(box.Left, box.Bottom));
        set(ovLeftSide, Point(box.Left, middle.Y));
        set(ovRightSide, Point(box.Right, middle.Y));
        set(ovTopSide, Point(middle.X, box.Top));
        set(ovBottomSide, Point(middle.X, box.Bottom));
        // A ray from the box centre finds where the outward direction leaves the box, and the grip
        // is placed 6 × s beyond that. For angle 0 this is 30 pixels below the bottom middle when
        // Size is 5.
        base = OVMoveAlong(RayExit(box, middle, outward), outward, 6.0 * s);
    }
    // The rotation grip shows only for layers wider and taller than 9 while the context allows it.
    // The eight resize grips and the rotation centre are always set.
    rects[static_cast<size_t>(ovRotate) - 1] =
        aLayer.GetWidth() > 9 && aLayer.GetHeight() > 9 && aContext.ShowRotationGrip
            ? OVGripSquare(base, 2 * s)
            : kAbsent;
    return rects;
}

// Rectangles are scanned in index order, so corners win over sides, sides over the rotation
// centre, and that over the rotation grip.
TOVGrip OVGripAt(const TOVGripRects& aRects, TPoint aPoint, TOVMouseInteractLayers aModes) {
    using enum TOVMouseInteractLayer;
    for (size_t i = 0; i < aRects.size(); ++i) {
        if (!OVGripContains(aRects[i], aPoint))
            continue;
        const auto grip = static_cast<TOVGrip>(i + 1);
        // With both move and rotate modes on, a point on the centre grip returns ovNone at once,
        // even if the rotation grip also covers it.
        if (grip == TOVGrip::ovRotationCenter &&
            !(aModes.Contains(mlRotateLayers) && !aModes.Contains(mlMoveLayers)))
            return TOVGrip::ovNone;
        if (grip == TOVGrip::ovRotate && !aModes.Contains(mlRotateLayers))
            return TOVGrip::ovNone;
        return grip;
    }
    return TOVGrip::ovNone;
}

TOVGrip OVGripBandAt(const TOVGripRects& aRects, TPoint aPoint) {
    using enum TOVGrip;
    // One resize edge: the two corner grips at its ends and the band grip it reports.
    struct TEdge {
        TOVGrip From, To, Band;
    };
    static constexpr TEdge kEdges[] = {{ovTopLeft, ovTopRight, ovTopSide},
                                       {ovTopRight, ovBottomRight, ovRightSide},
                                       {ovTopLeft, ovBottomLeft, ovLeftSide},
                                       {ovBottomLeft, ovBottomRight, ovBottomSide}};
    // Bands overlap near corners; the first edge in kEdges that holds the point wins.
    for (const TEdge& edge : kEdges) {
        const TRect& from = GripRect(aRects, edge.From);
        const TRect& to = GripRect(aRects, edge.To);
        // The band reaches a half grip past both corners and a half grip to either side of the edge.
        const double s = (double(from.Right) - from.Left) / 2;
        const TPoint p = OVGripCentre(from), q = OVGripCentre(to);
        // Unit vector along the edge; if the corners coincide, it falls back to horizontal so that
        // the normal still exists.
        double dx = double(q.X) - p.X, dy = double(q.Y) - p.Y;
        const double length = std::hypot(dx, dy);
        if (length > 0) {
            dx /= length;
            dy /= length;
        } else {
            dx = 1;
            dy = 0;
        }
        const double nx = -dy, ny = dx;
        // Offsets from a corner centre by aAlong and aAcross steps of s pixels, along and across
        // the edge, rounded and clamped.
        const auto at = [&](TPoint aFrom, double aAlong, double aAcross) {
            return Point(ClampToInt32(Round(aFrom.X + (aAlong * dx + aAcross * nx) * s)),
                         ClampToInt32(Round(aFrom.Y + (aAlong * dy + aAcross * ny) * s)));
        };
        // For a top edge with p = (0,0), q = (100,0) and s = 5, the band is (−5,−5), (105,−5),
        // (105,5), (−5,5).
        const TPoint band[4] = {at(p, -1, -1), at(q, 1, -1), at(q, 1, 1), at(p, -1, 1)};
        if (PointInPolygon(aPoint, band, 4))
            return edge.Band;
    }
    return ovNone;
}

// Only the first eight slots, the resize grips, are scanned. The strict comparison keeps the
// lower-numbered grip on a tie.
double OVNearestGripDistance(const TOVGripRects& aRects, TPoint aPoint, TOVGrip& aGrip) {
    double best = 2147483647;
    aGrip = TOVGrip::ovNone;
    for (size_t i = 0; i < 8; ++i) {
        const TPoint centre = OVGripCentre(aRects[i]);
        const double distance = std::hypot(double(aPoint.X) - centre.X, double(aPoint.Y) - centre.Y);
        if (distance < best) {
            best = distance;
            aGrip = static_cast<TOVGrip>(i + 1);
        }
    }
    return best;
}

} // namespace ov
