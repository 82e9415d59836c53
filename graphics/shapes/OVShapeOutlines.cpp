// The outline generator: the tabled outlines, the geometric families (ellipse arcs, regular polygons,
// stars, frames, radial shapes) and the fit of an outline to its box.

#include "graphics/EOVException.h"
#include "graphics/OVGeometry.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/shapes/OVOutlineBuilder_p.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace ov {

using enum TOVShape;

namespace {

// Counts of the custom polygon, star and explosion: aDefault for 3 or less, at most 50.
int CustomCount(int32_t aModifier, int aDefault) {
    // For example, modifier 7 gives 7, modifier 2 gives aDefault, and modifier 80 gives 50.
    return aModifier <= 3 ? aDefault : std::min(aModifier, 50);
}

// Vertices lie on the circle of radius 0.5 inside the unit box, starting at the top. y is 0.5 −
// sin, so y grows downward. For 4 vertices the order is top, left, bottom, right. The first point
// is not repeated at the end.
void RegularPolygon(TOVOutlineBuilder& aOut, int aCount) {
    for (int i = 0; i < aCount; ++i) {
        const double a = DegToRad(90 + 360.0 * i / aCount);
        aOut.Add(0.5 + 0.5 * std::cos(a), 0.5 - 0.5 * std::sin(a));
    }
}

// The star angles: vertex i of a 2n-vertex star at 270° + i·180°/n.
template <class F> void StarVertices(TOVOutlineBuilder& aOut, int aVertices, int aPoints, F aRadius) {
    for (int i = 0; i < aVertices; ++i) {
        // With r taken from aRadius(i), vertex 0 at 270° lands below the centre at (0.5, 0.5 + r),
        // because y is 0.5 − r·sin.
        const double a = DegToRad(270 + 180.0 * i / aPoints);
        const double r = aRadius(i);
        aOut.Add(0.5 + r * std::cos(a), 0.5 - r * std::sin(a));
    }
}

// Spike lengths for the custom explosion, picked by vertex index modulo 30. Every value lies
// between 0 and 1.
constexpr std::array<double, 30> kExplosionLevels = {
    0.82, 0.74, 0.62, 0.99, 0.52, 0.43, 0.99, 0.46, 0.98, 0.7,  0.56, 0.76, 0.95, 0.59, 0.35,
    0.98, 0.84, 0.44, 0.72, 0.79, 0.17, 0.96, 0.07, 0.84, 0.35, 0.58, 0.39, 0.55, 0.27, 0.62};

// A rectangular or elliptical band as one run: the outer edge, then the inner edge the other way.
void Band(TOVOutlineBuilder& aOut, double aThick, double aFx, double aFy, bool aElliptical) {
    // The thickness is scaled by the proportion factors so the band keeps an even look once the
    // unit box is stretched. For a box twice as wide as high, fx = 0.5 halves the x thickness.
    const double tx = aThick * aFx, ty = aThick * aFy;
    if (aElliptical) {
        // The outer ellipse runs once round from −90° to 270°, and the inner one goes back from
        // 270° to −90°. Both edges stay in one run.
        aOut.Arc(0.5, 0.5, 0.5, 0.5, -90, 270);
        aOut.Arc(0.5, 0.5, 0.5 - tx, 0.5 - ty, 270, -90);
        return;
    }
    // The outer square closes at (0, 0), then the run steps in to (tx, ty) and traces the inner
    // square in the opposite order back to (tx, ty).
    aOut.Add({{0, 0},
              {1, 0},
              {1, 1},
              {0, 1},
              {0, 0},
              {tx, ty},
              {tx, 1 - ty},
              {1 - tx, 1 - ty},
              {1 - tx, ty},
              {tx, ty}});
}

void Tabled(TOVOutlineBuilder& aOut, std::initializer_list<TDPoint> aPoints) {
    aOut.Add(aPoints);
}

} // namespace

int OVRadialCount(int32_t aModifier) {
    // A modifier outside 2…30 means 12. The count is then rounded up to the next entry of
    // kDivisors, e.g. 2 gives 3, 7 gives 8 and 13 gives 15.
    int n = aModifier < 2 || aModifier > 30 ? 12 : aModifier;
    static constexpr int kDivisors[] = {3, 4, 5, 6, 8, 9, 10, 12, 15, 18, 20, 24, 30};
    for (int d : kDivisors)
        if (d >= n)
            return d;
    return 30;
}

// Builds the shape in the unit box, with aFx and aFy as the proportion factors from
// GetShapePoints. Flip and swap flags in the result tell the caller how to orient one shared table
// for its direction variants.
TOVShapeOutline OVShapeOutline(TOVShape aShape, int32_t aShapeModifier, double aFx, double aFy) {
    TOVShapeOutline outline;
    double quality = OVGlobalSettings().GetLayerCurveQuality();
    // A quality of 0 or below would ask for endless vertices: the finest step is one degree.
    quality = std::clamp(quality, 1.0, 90.0);
    TOVOutlineBuilder out(outline.Points, quality);
    // A sweep short of a full turn adds the centre as the last point, so the arc becomes a sector.
    const auto ellipseArc = [&](double aSweep) {
        out.Arc(0.5, 0.5, 0.5, 0.5, -90, -90 + aSweep);
        if (std::fabs(aSweep) < 360)
            out.Add(0.5, 0.5);
    };
    switch (aShape) {
    case ovsEllipse:
        ellipseArc(360);
        break;
    case ovsHalfEllipse:
        ellipseArc(180);
        break;
    case ovsQuarterEllipse:
        ellipseArc(90);
        break;
    case ovsEllipseSegment:
        // A negative sweep runs counter-clockwise.
        ellipseArc(aShapeModifier == 0 ? 45 : std::clamp(aShapeModifier, -360, 360));
        break;
    case ovsRectangle:
        Tabled(out, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
        break;
    case ovsRoundRect: {
        // The corner radius is 0.1 of the box, scaled by the factors so corners look round after
        // stretching. Four quarter arcs go corner to corner, without a closing point.
        const double rx = 0.1 * aFx, ry = 0.1 * aFy;
        out.Arc(rx, ry, rx, ry, 180, 270);
        out.Arc(1 - rx, ry, rx, ry, 270, 360);
        out.Arc(1 - rx, 1 - ry, rx, ry, 0, 90);
        out.Arc(rx, 1 - ry, rx, ry, 90, 180);
        break;
    }
    case ovsTriangle:
        Tabled(out, {{0.5, 0}, {1, 1}, {0, 1}, {0.5, 0}});
        break;
    case ovsCorner:
        Tabled(out, {{0, 0}, {1, 0}, {0, 1}, {0, 0}});
        break;
    case ovsDiamond:
        Tabled(out, {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}, {0.5, 0}});
        break;
    case ovsPentagon:
    case ovsHexagon:
    case ovsHeptagon:
    case ovsOctagon:
        // This relies on Pentagon…Octagon being consecutive in the enum: Pentagon gives 5 and
        // Octagon gives 8.
        RegularPolygon(out, 5 + (static_cast<int>(aShape) - static_cast<int>(ovsPentagon)));
        break;
    case ovsCustomShape:
        RegularPolygon(out, CustomCount(aShapeModifier, 10));
        break;
    case ovsStar5:
        Tabled(out, {{0.5, 0},
                     {0.62, 0.38},
                     {1, 0.38},
                     {0.7, 0.62},
                     {0.81, 1},
                     {0.5, 0.77},
                     {0.19, 1},
                     {0.31, 0.62},
                     {0, 0.38},
                     {0.39, 0.38},
                     {0.5, 0}});
        break;
    case ovsStar6:
        Tabled(out, {{0.5, 0},
                     {0.625, 0.25},
                     {0.9, 0.25},
                     {0.75, 0.5},
                     {0.9, 0.75},
                     {0.625, 0.75},
                     {0.5, 1},
                     {0.375, 0.75},
                     {0.1, 0.75},
                     {0.25, 0.5},
                     {0.1, 0.25},
                     {0.375, 0.25},
                     {0.5, 0}});
        break;
    case ovsCustomStar: {
        const int n = CustomCount(aShapeModifier, 10);
        StarVertices(out, 2 * n, n, [](int i) { return i % 2 ? 0.5 : 0.25; });
        break;
    }
    case ovsCustomExplosion: {
        const int n = CustomCount(aShapeModifier, 12);
        StarVertices(out, 2 * n + 1, n, [](int i) {
            if (i % 2 == 0)
                return 0.25;
            const double l = kExplosionLevels[static_cast<size_t>(i % 30)];
            return i % 4 == 3 ? 0.5 - 0.025 * l : 0.425 - 0.05 * l;
        });
        break;
    }
    case ovsArrowLeft:
    case ovsArrowRight:
    case ovsArrowUp:
    case ovsArrowDown:
    case ovsFatArrowLeft:
    case ovsFatArrowRight:
    case ovsFatArrowUp:
    case ovsFatArrowDown: {
        // This relies on every FatArrow entry coming after the plain arrows in the enum.
        const bool fat = aShape >= ovsFatArrowLeft;
        const double a = fat ? 0.16 : 0.33, b = fat ? 0.84 : 0.67;
        // The table arrow points up with its tip at (0.5, 0). a and b are the shaft's edges, which
        // are wider for the fat variants.
        Tabled(out, {{a, 1}, {a, 0.4}, {0, 0.4}, {0.5, 0}, {1, 0.4}, {b, 0.4}, {b, 1}});
        const int variant = static_cast<int>(aShape) - static_cast<int>(fat ? ovsFatArrowLeft : ovsArrowLeft);
        // GetShapePoints flips before it swaps. Down flips the tip to the bottom. Right flips it
        // to (0.5, 1), and the swap then moves it to (1, 0.5). Left only swaps, giving (0, 0.5).
        outline.FlipY = variant == 1 || variant == 3;  // Right, Down
        outline.SwapXY = variant == 0 || variant == 1; // Left, Right
        break;
    }
    case ovsArrowLeftRight:
    case ovsArrowUpDown:
        Tabled(out, {{0.5, 0},
                     {0, 0.3},
                     {0.33, 0.3},
                     {0.33, 0.7},
                     {0, 0.7},
                     {0.5, 1},
                     {1, 0.7},
                     {0.67, 0.7},
                     {0.67, 0.3},
                     {1, 0.3}});
        // The table is drawn vertical, and the swap lays it on its side.
        outline.SwapXY = aShape == ovsArrowLeftRight;
        break;
    case ovsArrowNW:
    case ovsArrowNE:
    case ovsArrowSW:
    case ovsArrowSE:
        // The table points to the top-left, with its tip at (0, 0). FlipX and FlipY move the tip
        // to the other corners.
        Tabled(out, {{0, 0}, {0.4, 0}, {0.3, 0.1}, {1, 0.8}, {0.8, 1}, {0.1, 0.3}, {0, 0.4}, {0, 0}});
        outline.FlipX = aShape == ovsArrowNE || aShape == ovsArrowSE;
        outline.FlipY = aShape == ovsArrowSW || aShape == ovsArrowSE;
        break;
    case ovsShootingArrowNW:
    case ovsShootingArrowNE:
    case ovsShootingArrowSW:
    case ovsShootingArrowSE:
        Tabled(out,
               {{0.85, 1},      {0.8, 0.95},    {0.8, 0.85}, {0.775, 0.825}, {0.775, 0.925}, {0.725, 0.875},
                {0.725, 0.775}, {0.7, 0.75},    {0.7, 0.85}, {0.65, 0.8},    {0.65, 0.7},    {0.15, 0.2},
                {0.15, 0.3},    {0, 0.15},      {0, 0},      {0.15, 0},      {0.3, 0.15},    {0.2, 0.15},
                {0.7, 0.65},    {0.8, 0.65},    {0.85, 0.7}, {0.75, 0.7},    {0.775, 0.725}, {0.875, 0.725},
                {0.925, 0.775}, {0.825, 0.775}, {0.85, 0.8}, {0.95, 0.8},    {1, 0.85},      {0.85, 0.85},
                {0.85, 1}});
        // The table's head is at the top-left and its feathered tail at the bottom-right, so the
        // flags turn it the same way as the plain diagonal arrows.
        outline.FlipX = aShape == ovsShootingArrowNE || aShape == ovsShootingArrowSE;
        outline.FlipY = aShape == ovsShootingArrowSW || aShape == ovsShootingArrowSE;
        break;
    case ovsLightningLeft:
    case ovsLightningRight:
        Tabled(out, {{1, 0.19},
                     {0.61, 0.01},
                     {0.41, 0.29},
                     {0.49, 0.31},
                     {0.23, 0.55},
                     {0.33, 0.6},
                     {0, 1},
                     {0.51, 0.69},
                     {0.46, 0.65},
                     {0.78, 0.45},
                     {0.66, 0.39},
                     {1, 0.19}});
        // The table bolt and its FlipX mirror.
        outline.FlipX = aShape == ovsLightningRight;
        break;
    case ovsExplosion:
        Tabled(out, {{0.33, 0},    {0.5, 0.26},  {0.62, 0.11}, {0.67, 0.28}, {0.99, 0.1},
                     {0.78, 0.35}, {1, 0.39},    {0.84, 0.54}, {0.99, 0.66}, {0.75, 0.64},
                     {0.78, 0.81}, {0.65, 0.71}, {0.61, 1},    {0.51, 0.69}, {0.38, 0.89},
                     {0.35, 0.66}, {0.17, 0.83}, {0.22, 0.59}, {0, 0.61},    {0.19, 0.48},
                     {0.04, 0.37}, {0.22, 0.34}, {0.16, 0.2},  {0.35, 0.25}, {0.33, 0.01}});
        break;
    case ovsCross:
        Tabled(out, {{0.33, 0},
                     {0.67, 0},
                     {0.67, 0.33},
                     {1, 0.33},
                     {1, 0.67},
                     {0.67, 0.67},
                     {0.67, 1},
                     {0.33, 1},
                     {0.33, 0.67},
                     {0, 0.67},
                     {0, 0.33},
                     {0.33, 0.33},
                     {0.33, 0}});
        break;
    case ovsShield:
        Tabled(out, {{0, 0},
                     {0.25, 0.125},
                     {0.5, 0},
                     {0.75, 0.125},
                     {1, 0},
                     {0.875, 0.25},
                     {1, 0.5},
                     {0.875, 0.75},
                     {1, 1},
                     {0.75, 0.875},
                     {0.5, 1},
                     {0.25, 0.875},
                     {0, 1},
                     {0.125, 0.75},
                     {0, 0.5},
                     {0.125, 0.25}});
        break;
    case ovsBadge:
        Tabled(out, {{0.25, 0}, {0.75, 0}, {1, 0.25}, {0.5, 1}, {0, 0.25}, {0.25, 0}});
        break;
    case ovsEnvelope:
        // A rectangle, then a V-shaped flap from (0, 0) through (0.5, 0.6) to (1, 0). The flap
        // comes back 0.005 lower, so it is drawn as a thin band in the same run.
        Tabled(out, {{0, 0},
                     {0, 1},
                     {1, 1},
                     {1, 0},
                     {0, 0},
                     {0.5, 0.6},
                     {1, 0},
                     {1, 0.005},
                     {0.5, 0.605},
                     {0, 0.005}});
        break;
    case ovsTagLeft:
    case ovsTagRight:
    case ovsTagUp:
    case ovsTagDown:
    case ovsChevronLeft:
    case ovsChevronRight:
    case ovsChevronUp:
    case ovsChevronDown:
    case ovsSimpleArrowLeft:
    case ovsSimpleArrowRight:
    case ovsSimpleArrowUp:
    case ovsSimpleArrowDown: {
        TOVShape first = ovsTagLeft;
        // Picks the table and the first enum value of its group of four. This relies on Left,
        // Right, Up, Down order within each group and on SimpleArrow after Chevron after Tag. Tag2
        // values fall between these groups but are not listed here.
        if (aShape >= ovsSimpleArrowLeft) {
            first = ovsSimpleArrowLeft;
            Tabled(out, {{0.5, 0},
                         {1, 0.5},
                         {0.7878, 0.7122},
                         {0.65, 0.5742},
                         {0.65, 1},
                         {0.35, 1},
                         {0.35, 0.5742},
                         {0.2122, 0.7122},
                         {0, 0.5}});
        } else if (aShape >= ovsChevronLeft) {
            first = ovsChevronLeft;
            Tabled(out, {{0.5, 0}, {1, 0.7762}, {0.9001, 1}, {0.5, 0.4021}, {0.0999, 1}, {0, 0.7762}});
        } else {
            Tabled(out, {{0.5, 0}, {1, 0.2}, {1, 1}, {0, 1}, {0, 0.2}, {0.5, 0}});
        }
        // variant is 0, 1, 2 or 3 for Left, Right, Up and Down. Every table here points up, as
        // with the arrows above.
        const int variant = static_cast<int>(aShape) - static_cast<int>(first);
        outline.FlipY = variant == 1 || variant == 3;  // Right, Down
        outline.SwapXY = variant == 0 || variant == 1; // Left, Right
        break;
    }
    case ovsSimpleArrowNW:
    case ovsSimpleArrowNE:
    case ovsSimpleArrowSW:
    case ovsSimpleArrowSE:
        Tabled(out, {{0, 0},
                     {1, 0},
                     {1, 0.3},
                     {0.5122, 0.3},
                     {1, 0.7878},
                     {0.7878, 1},
                     {0.3, 0.5122},
                     {0.3, 1},
                     {0, 1}});
        outline.FlipX = aShape == ovsSimpleArrowNE || aShape == ovsSimpleArrowSE;
        outline.FlipY = aShape == ovsSimpleArrowSW || aShape == ovsSimpleArrowSE;
        break;
    case ovsFrame:
        // Band thickness in the unit box: 1/16 here, 1/32 for the narrow frame and 1/8 for the fat
        // and circular frames.
        Band(out, 1.0 / 16, aFx, aFy, false);
        break;
    case ovsNarrowFrame:
        Band(out, 1.0 / 32, aFx, aFy, false);
        break;
    case ovsFatFrame:
        Band(out, 1.0 / 8, aFx, aFy, false);
        break;
    case ovsCircularFrame:
        Band(out, 1.0 / 8, aFx, aFy, true);
        break;
    default:
        // The builder and the outline are both passed on, so the pictorial shapes can add points
        // and set the orientation flags too.
        OVPictorialOutline(aShape, aShapeModifier, out, outline, aFx, aFy);
        break;
    }
    return outline;
}

// Makes the shape's points in pixel coordinates. It builds the unit outline, orients it for
// quarter turns and the shape's own flags, turns it for other angles, then stretches the ordinary
// points' bounding box onto the box. Markers pass through untouched.
void GetShapePoints(std::vector<TDPoint>& aPoints, int32_t& aPointCount, TOVShape aShape, int32_t aLeft,
                    int32_t aTop, int32_t aWidth, int32_t aHeight, int32_t aAngle, bool aKeepAspect,
                    int32_t aShapeModifier, double aAspectRatio) {
    // Only the upper bound is checked.
    if (static_cast<int>(aShape) >= kOVShapeCount)
        throw EOVException("Unexpected Shape:" + std::to_string(static_cast<int>(aShape)));
    // The angle wraps to 0…359, so −90 gives 270.
    const int angle = static_cast<int>(((int64_t{aAngle} % 360) + 360) % 360);
    // Quarter turns are done with flips and a swap. For 90°: flipY, then swap, maps the top point
    // (0.5, 0) to (1, 0.5), a clockwise quarter turn on screen. At angles that are not multiples
    // of 90, every flag starts false.
    bool flipX = angle == 180 || angle == 270, flipY = angle == 90 || angle == 180,
         swapXY = angle == 90 || angle == 270;

    // Proportion factors: what looks equally thick both ways once the unit box is stretched.
    double ratio = aAspectRatio;
    // A ratio of exactly 1.0 means it is taken from the box: for 200 × 100, ratio is 2. A zero
    // height counts as square.
    if (ratio == 1.0)
        ratio = aHeight != 0 ? static_cast<double>(aWidth) / aHeight : 1.0;
    // NaN, infinite, zero and negative ratios become 1.
    if (!(ratio > 0) || !std::isfinite(ratio))
        ratio = 1.0;
    // Only the longer side gets a factor below 1. Ratio 2 gives fx = 0.5 and fy = 1, and ratio 0.5
    // gives fx = 1 and fy = 0.5.
    const double fx = ratio > 1 ? 1 / ratio : 1, fy = ratio > 1 ? 1 : ratio;

    TOVShapeOutline outline = OVShapeOutline(aShape, aShapeModifier, fx, fy);
    // XOR combines the angle's orientation with the shape's own, so two flips of the same axis
    // cancel.
    flipX ^= outline.FlipX;
    flipY ^= outline.FlipY;
    swapXY ^= outline.SwapXY;
    std::vector<TDPoint>& points = outline.Points;

    // A wide lightning box is narrowed to a centred square. For example, left 0 and width 300 with
    // height 100 become left 100 and width 100.
    if ((aShape == ovsLightningLeft || aShape == ovsLightningRight) && aWidth > aHeight) {
        aLeft += (aWidth - aHeight) / 2;
        aWidth = aHeight;
    }
    // The shape spans aLeft to aLeft + aWidth − 1, so it ends on the box's last pixel instead of
    // one past it.
    const double width = static_cast<double>(aWidth) - 1, height = static_cast<double>(aHeight) - 1;
    for (TDPoint& p : points) {
        if (IsSpecialPoint(p))
            continue;
        if (flipX)
            p.X = 1 - p.X;
        if (flipY)
            p.Y = 1 - p.Y;
        // The swap comes after the flips. The flag tables in OVShapeOutline depend on this order.
        if (swapXY)
            std::swap(p.X, p.Y);
    }
    bool keepAspect = false;
    // For angles that are not multiples of 90, each point is placed in the box in pixels, then
    // turned about the box centre by the full angle. This is clockwise on screen, because y grows
    // downward.
    if (angle % 90 != 0) {
        // Turned in the box's own pixels, clockwise on screen, then fitted back.
        const double cx = aLeft + width / 2, cy = aTop + height / 2;
        const double a = DegToRad(angle), c = std::cos(a), s = std::sin(a);
        for (TDPoint& p : points) {
            if (IsSpecialPoint(p))
                continue;
            const double dx = aLeft + p.X * width - cx, dy = aTop + p.Y * height - cy;
            p = {cx + dx * c - dy * s, cy + dx * s + dy * c};
        }
        // Keeping the aspect is honoured only for such turned shapes. Quarter turns always fill
        // the box.
        keepAspect = aKeepAspect;
    }
    // Stretching the oriented or turned points' bounding box onto the box means a shape that does
    // not touch every edge of its unit box is still stretched to fill.
    const TOVPointsRange range = OVPointsRange(points.data(), static_cast<int32_t>(points.size()));
    if (!range.Empty) {
        // A range of 0 (all points in one column or row) counts as 1.
        const double rangeX = range.MaxX - range.MinX > 0 ? range.MaxX - range.MinX : 1;
        const double rangeY = range.MaxY - range.MinY > 0 ? range.MaxY - range.MinY : 1;
        double sx = width / rangeX, sy = height / rangeY;
        double offsetX = aLeft, offsetY = aTop;
        // A uniform scale, the smaller of the two, centred in the box, so the turned shape is not
        // distorted.
        if (keepAspect) {
            const double scale = std::min(sx, sy);
            offsetX += (width - rangeX * scale) / 2;
            offsetY += (height - rangeY * scale) / 2;
            sx = sy = scale;
        }
        for (TDPoint& p : points)
            if (!IsSpecialPoint(p))
                p = {offsetX + (p.X - range.MinX) * sx, offsetY + (p.Y - range.MinY) * sy};
    }
    // The count includes marker points.
    aPoints = std::move(points);
    aPointCount = static_cast<int32_t>(aPoints.size());
}

} // namespace ov
