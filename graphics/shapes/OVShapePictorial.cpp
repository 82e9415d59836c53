// The pictorial outlines: shapes drawn after pictures rather than tables. Each is built in its own
// proportions (a box of its preferred aspect ratio where it has one), so that circles stay round once
// the outline is fitted to a frame of those proportions.

#include "graphics/OVGeometry.h"
#include "graphics/shapes/OVOutlineBuilder_p.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ov {

using enum TOVShape;

namespace {

// Radians per degree: Arc and Polar take degrees, so a radian result divided by kDeg is in
// degrees, and a degree value times kDeg goes to the trigonometric functions.
constexpr double kDeg = DegToRad(1);

// A teardrop: the circle about (aCx, aCy) of radius aR and the two tangents to aTip.
void Teardrop(TOVOutlineBuilder& aOut, double aTipX, double aTipY, double aCx, double aCy, double aR) {
    const double dx = aTipX - aCx, dy = aTipY - aCy, d = std::hypot(dx, dy);
    // toward is the direction from the centre to the tip, and half is the angle at the centre
    // between that direction and each tangent point, acos(r/d); with the tip on or inside the
    // circle, min clamps to 1, half becomes 0 and only the full circle remains. Pin example: tip
    // (0.02, 0.98), centre (0.63, 0.37), r 0.37 give d ≈ 0.863, toward 135 and half ≈ 64.6.
    const double toward = std::atan2(dy, dx) / kDeg, half = std::acos(std::min(1.0, aR / d)) / kDeg;
    aOut.Add(aTipX, aTipY);
    // The tip comes first, then the arc runs from one tangent point round the far side to the
    // other, 360 − 2·half degrees (≈ 230.8 for the pin), so the straight edges to and from the tip
    // are the tangents.
    aOut.Arc(aCx, aCy, aR, aR, toward + half, toward - half + 360);
}

void Heart(TOVOutlineBuilder& aOut, double aLeft, double aTop, double aSize) {
    // A point every Step() degrees of the parameter, but never fewer than 16.
    const int n = std::max(16, static_cast<int>(360 / aOut.Step()));
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n, s = std::sin(t);
        const double x = 16 * s * s * s;
        // The heart curve with y negated, so that in the box's downward y the lobes are on top; t
        // = 0 gives (0, −5), the notch, and t = π gives (0, 17), the tip, which maps to (0.5, 1)
        // of the heart's box.
        const double y = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
        // x spans −16..16, y about −12..17
        aOut.Add(aLeft + aSize * (x + 16) / 32, aTop + aSize * (y + 12) / 29);
    }
}

// Scallops round an ellipse: aCount bumps whose cusps point inwards.
void Scalloped(TOVOutlineBuilder& aOut, double aCx, double aCy, double aRx, double aRy, int aCount,
               double aDepth) {
    // At least twelve points per bump, or a point every half Step() degrees round the ellipse,
    // whichever is more.
    const int n = std::max(aCount * 12, static_cast<int>(720 / aOut.Step()));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        // k scales the ellipse radius between 1 − aDepth, at the cusps where a = 2πj/aCount, and 1
        // halfway between; |sin| turns sharply at zero, which gives the inward-pointing cusps. The
        // cloud's nine bumps at depth 0.16 keep the radius between 84 % and 100 %.
        const double k = 1 - aDepth + aDepth * std::fabs(std::sin(aCount * a / 2));
        aOut.Add(aCx + aRx * k * std::cos(a), aCy + aRy * k * std::sin(a));
    }
}

void SpeechBubble(TOVOutlineBuilder& aOut, bool aOutward, bool aLong, double aFx, double aFy) {
    // The body fills y 0..0.72 with the tail below it; both corner radii are 0.12 scaled by the
    // proportion factors, the vertical one also divided by the body's height.
    const double bottom = 0.72, rx = 0.12 * aFx, ry = 0.12 * aFy / bottom;
    // An outward tail ends near the left edge (x 0.04), an inward one under the body (x 0.4); a
    // long tail reaches the bottom of the box, a short one 0.88.
    const double tipX = aOutward ? 0.04 : 0.4, tipY = aLong ? 1.0 : 0.88;
    // Corners go top left, top right, bottom right, then the tail, then bottom left, so the tail's
    // base runs right to left from x 0.36 to 0.2.
    aOut.Arc(rx, ry, rx, ry, 180, 270);
    aOut.Arc(1 - rx, ry, rx, ry, 270, 360);
    aOut.Arc(1 - rx, bottom - ry, rx, ry, 0, 90);
    aOut.Add({{0.36, bottom}, {tipX, tipY}, {0.2, bottom}});
    aOut.Arc(rx, bottom - ry, rx, ry, 90, 180);
}

void Cloud(TOVOutlineBuilder& aOut, double aCx, double aCy, double aRx, double aRy) {
    // Nine bumps, 16 % deep, round the given ellipse.
    Scalloped(aOut, aCx, aCy, aRx, aRy, 9, 0.16);
}

// A gear: aTeeth trapezoid teeth between the radii 0.4 and 0.5, with a round hole of aHole.
void Cog(TOVOutlineBuilder& aOut, int aTeeth, double aHole) {
    // Degrees per tooth; the first tooth starts straight up, at −90.
    const double span = 360.0 / aTeeth;
    for (int i = 0; i < aTeeth; ++i) {
        const double a = i * span - 90;
        const auto at = [&](double aAngle, double aR) {
            aOut.Add(0.5 + aR * std::cos(aAngle * kDeg), 0.5 + aR * std::sin(aAngle * kDeg));
        };
        // Each tooth rises from the root radius 0.39 to the tip 0.5 over the first 15 % of its
        // span, runs along the tip to 40 %, falls to the root by 55 %, then follows the root to 78
        // %; the next tooth's first point closes the gap. With 12 teeth the span is 30 degrees.
        at(a, 0.39);
        at(a + 0.15 * span, 0.5);
        at(a + 0.4 * span, 0.5);
        at(a + 0.55 * span, 0.39);
        at(a + 0.78 * span, 0.39);
    }
    if (aHole > 0) {
        // (0.5, 0.11) is the first tooth's root point, so the hole is joined to the teeth by a
        // slit; its circle is traced from 270 back to −90, against the teeth's direction, and the
        // path returns along the slit.
        aOut.Add(0.5, 0.11);
        aOut.Arc(0.5, 0.5, aHole, aHole, 270, -90);
        aOut.Add(0.5, 0.11);
    }
}

// Straight arms of equal width from the centre; the inner corners meet where neighbouring arms do.
void Asterisk(TOVOutlineBuilder& aOut, int aArms) {
    // half is the arm's half-width; outer is the angle either side of the arm's axis where its
    // edges cross radius 0.5, asin(0.075 / 0.5) ≈ 8.6 degrees, so each tip is a straight cut.
    const double half = 0.075, outer = std::asin(half / 0.5) / kDeg, span = 360.0 / aArms;
    // Neighbouring arms' edges meet on the bisector between them, where the offset from each axis
    // equals half: half / sin(span / 2). Six arms give span 60 and inner 0.15.
    const double inner = half / std::sin(span / 2 * kDeg);
    for (int i = 0; i < aArms; ++i) {
        const double a = i * span - 90;
        // Three points per arm: both tip corners, then the inner corner towards the next arm.
        aOut.Add(0.5 + 0.5 * std::cos((a - outer) * kDeg), 0.5 + 0.5 * std::sin((a - outer) * kDeg));
        aOut.Add(0.5 + 0.5 * std::cos((a + outer) * kDeg), 0.5 + 0.5 * std::sin((a + outer) * kDeg));
        aOut.Add(0.5 + inner * std::cos((a + span / 2) * kDeg),
                 0.5 + inner * std::sin((a + span / 2) * kDeg));
    }
}

// Half-disc petals touching their neighbours on an inner circle; the flower spans aRadius.
void Flower(TOVOutlineBuilder& aOut, double aCx, double aCy, double aRadius, int aPetals) {
    // Petal centres lie on a circle of radius centre and each petal has radius centre·sin(π/n);
    // neighbouring centres, 2·centre·sin(π/n) apart, are two petal radii apart, so the discs
    // touch, and centre + petal = aRadius. Five petals in 0.5: centre ≈ 0.315, petal ≈ 0.185.
    const double s = std::sin(M_PI / aPetals), centre = aRadius / (1 + s), petal = centre * s;
    for (int i = 0; i < aPetals; ++i) {
        const double a = 360.0 * i / aPetals - 90;
        // Each petal is the half-disc facing away from the centre, a − 90 to a + 90; the outline
        // runs straight from one petal's end to the next one's start.
        aOut.Arc(aCx + centre * std::cos(a * kDeg), aCy + centre * std::sin(a * kDeg), petal, petal, a - 90,
                 a + 90);
    }
}

void Radiance(TOVOutlineBuilder& aOut, int aRays) {
    // 2·aRays points starting straight up: even indices at the tip radius 0.5, odd ones between
    // them at 0.2.
    aOut.Polar(0.5, 0.5, 2 * aRays, -90, [](int i) { return i % 2 ? 0.2 : 0.5; });
}

// Rays as wedges from the centre, each a run of its own.
void RadianceWedges(TOVOutlineBuilder& aOut, int aRays) {
    // Each wedge spans 180 / aRays degrees, half the spacing between rays, so wedges and gaps are
    // equal; 8 rays give 22.5 degree wedges 45 degrees apart.
    const double half = 90.0 / aRays;
    for (int i = 0; i < aRays; ++i) {
        const double a = 360.0 * i / aRays - 90;
        // Break only between wedges, so each wedge (centre, then arc) is its own run with no empty
        // run before the first.
        if (i > 0)
            aOut.Break();
        aOut.Add(0.5, 0.5);
        aOut.Arc(0.5, 0.5, 0.5, 0.5, a - half, a + half);
    }
}

// A ring and a bar (female and male symbols, the power sign) in one list of runs.
void Stadium(TOVOutlineBuilder& aOut, double aCx, double aCy, double aHalfLength, double aRadius,
             double aInner, double aAngle) {
    std::vector<TDPoint> ring;
    // A builder with aOut's step writes into the local list, so the capsule can be built about the
    // origin, lengthwise along x, then turned and moved point by point.
    TOVOutlineBuilder local(ring, aOut.Step());
    // Outer capsule: left end from 90 through 180 to 270, right end from 270 to 450, then down the
    // left side to the inner radius.
    local.Arc(-aHalfLength, 0, aRadius, aRadius, 90, 270);
    local.Arc(aHalfLength, 0, aRadius, aRadius, 270, 450);
    local.Add(-aHalfLength, aRadius);
    local.Add(-aHalfLength, aInner);
    // The inner capsule is traced the other way, 450 to 270 and 270 to 90, ending at
    // (−aHalfLength, aInner), so the ring is one run with a slit at the bottom left.
    local.Arc(aHalfLength, 0, aInner, aInner, 450, 270);
    local.Arc(-aHalfLength, 0, aInner, aInner, 270, 90);
    const double c = std::cos(aAngle * kDeg), s = std::sin(aAngle * kDeg);
    // Each point is rotated by aAngle degrees, then moved to (aCx, aCy).
    for (const TDPoint& p : ring)
        aOut.Add(aCx + p.X * c - p.Y * s, aCy + p.X * s + p.Y * c);
}

// aSign > 0 adds a plus inside the lens, < 0 a minus, 0 nothing.
void Magnifier(TOVOutlineBuilder& aOut, int aSign) {
    // Lens at the top right, handle to the bottom left (the shapes show it mirrored).
    aOut.Ring(0.5, 0.35, 0.35, 0.27);
    // The lens ring and the handle bar are each a closed run of their own.
    aOut.Close();
    aOut.Add({{0.2, 0.56}, {0.29, 0.65}, {0.07, 1.0}, {0, 0.93}});
    aOut.Close();
    if (aSign != 0) {
        // w is the half-length of the sign's bars and t their half-thickness, centred on the lens
        // centre (0.5, 0.35); the plus is traced as a twelve-corner cross, the minus as a single
        // bar.
        const double w = 0.16, t = 0.035;
        if (aSign > 0)
            aOut.Add({{0.5 - t, 0.35 - w},
                      {0.5 + t, 0.35 - w},
                      {0.5 + t, 0.35 - t},
                      {0.5 + w, 0.35 - t},
                      {0.5 + w, 0.35 + t},
                      {0.5 + t, 0.35 + t},
                      {0.5 + t, 0.35 + w},
                      {0.5 - t, 0.35 + w},
                      {0.5 - t, 0.35 + t},
                      {0.5 - w, 0.35 + t},
                      {0.5 - w, 0.35 - t},
                      {0.5 - t, 0.35 - t}});
        else
            aOut.Add({{0.5 - w, 0.35 - t}, {0.5 + w, 0.35 - t}, {0.5 + w, 0.35 + t}, {0.5 - w, 0.35 + t}});
        aOut.Close();
    }
}

// Pseudo-random radii of the splat's lobes.
constexpr std::array<double, 14> kSplat = {0.5,  0.36, 0.44, 0.3,  0.48, 0.34, 0.42,
                                           0.28, 0.5,  0.33, 0.46, 0.31, 0.43, 0.35};

} // namespace

// Appends aShape's outline to aOut in unit-box coordinates and sets in aFlags the flips that turn
// the drawn variant into the named one; Break starts a new run, Close ends a closed one. Only the
// speech bubbles and the name plate read aFx and aFy, and a shape not listed adds nothing.
void OVPictorialOutline(TOVShape aShape, int32_t aShapeModifier, TOVOutlineBuilder& aOut,
                        TOVShapeOutline& aFlags, double aFx, double aFy) {
    switch (aShape) {
    case ovsHeart:
        Heart(aOut, 0, 0, 1);
        break;
    case ovsDoubleHeart:
        // A heart of 0.8 at the top left, and a heart of 0.5 overlapping its lower right, reaching
        // x 1.
        Heart(aOut, 0, 0, 0.8);
        aOut.Break();
        Heart(aOut, 0.5, 0.3, 0.5);
        break;
    case ovsCloud:
        Cloud(aOut, 0.5, 0.5, 0.5, 0.5);
        break;
    case ovsThoughtBubbleLeft:
    case ovsThoughtBubbleRight:
        // The cloud fills the top 0.76, and two small ellipses trail towards the bottom left; the
        // right-hand bubble is the mirror image.
        Cloud(aOut, 0.5, 0.38, 0.5, 0.38);
        aOut.Break();
        aOut.Arc(0.22, 0.84, 0.07, 0.06, 0, 360);
        aOut.Break();
        aOut.Arc(0.09, 0.95, 0.045, 0.05, 0, 360);
        aFlags.FlipX = aShape == ovsThoughtBubbleRight;
        break;
    case ovsMoon:
    case ovsSmile: {
        // A crescent bulging to the right; the smile is the crescent turned to bulge downwards.
        const double inner = std::hypot(0.35, 0.5), reach = std::atan2(0.5, 0.35) / kDeg;
        aOut.Arc(0, 0.5, 0.5, 0.5, -90, 90);
        aOut.Arc(-0.35, 0.5, inner, inner, reach, -reach);
        aFlags.SwapXY = aShape == ovsSmile;
        break;
    }
    case ovsSpeechBubbleLeftInShort:
    case ovsSpeechBubbleLeftOutShort:
    case ovsSpeechBubbleRightInShort:
    case ovsSpeechBubbleRightOutShort:
    case ovsSpeechBubbleLeftInLong:
    case ovsSpeechBubbleLeftOutLong:
    case ovsSpeechBubbleRightInLong:
    case ovsSpeechBubbleRightOutLong: {
        // Bit 0 of variant is outward, bit 1 the right-hand mirror and bit 2 long; this relies on
        // the eight enumerators being consecutive in the order listed. RightOutLong gives 7, all
        // three.
        const int variant = static_cast<int>(aShape) - static_cast<int>(ovsSpeechBubbleLeftInShort);
        SpeechBubble(aOut, variant & 1, variant & 4, aFx, aFy);
        aFlags.FlipX = variant & 2;
        break;
    }
    case ovsNamePlate: {
        // Corners cut by quarter circles curving inwards.
        const double rx = 0.2 * aFx, ry = 0.2 * aFy;
        aOut.Arc(1, 0, rx, ry, 180, 90);
        aOut.Arc(1, 1, rx, ry, 270, 180);
        aOut.Arc(0, 1, rx, ry, 360, 270);
        aOut.Arc(0, 0, rx, ry, 90, 0);
        break;
    }
    case ovsPinLeft:
    case ovsPinRight:
        // Tip at the bottom left, circle at the top right; the right-hand pin is the mirror image.
        Teardrop(aOut, 0.02, 0.98, 0.63, 0.37, 0.37);
        aFlags.FlipX = aShape == ovsPinRight;
        break;
    case ovsMarker:
    case ovsRainDrop:
        // Tip at the top centre of a box 2/3 wide; the marker is the drop turned upside down.
        Teardrop(aOut, 1.0 / 3, 0, 1.0 / 3, 0.66, 1.0 / 3);
        aFlags.FlipY = aShape == ovsMarker;
        break;
    case ovsBanner: {
        const int n = 24;
        // The top edge is one sine period of amplitude 0.08, left to right; the bottom edge
        // repeats the same wave 0.76 lower, right to left, so the band keeps an even height.
        for (int i = 0; i <= n; ++i)
            aOut.Add(double(i) / n, 0.08 + 0.08 * std::sin(2 * M_PI * i / n));
        for (int i = n; i >= 0; --i)
            aOut.Add(double(i) / n, 0.84 + 0.08 * std::sin(2 * M_PI * i / n));
        break;
    }
    case ovsFemale:
        // Ring at the top; the cross's stem starts at 0.44, just inside the ring's lower edge at
        // 0.45, so the two overlap.
        aOut.Ring(0.225, 0.225, 0.225, 0.15);
        aOut.Break();
        aOut.Add({{0.19, 0.44},
                  {0.26, 0.44},
                  {0.26, 0.66},
                  {0.37, 0.66},
                  {0.37, 0.73},
                  {0.26, 0.73},
                  {0.26, 1},
                  {0.19, 1},
                  {0.19, 0.73},
                  {0.08, 0.73},
                  {0.08, 0.66},
                  {0.19, 0.66}});
        break;
    case ovsMale:
        // Ring at the bottom with the arrow upwards; the stem reaches down to 0.64, inside the
        // ring's top at 0.625.
        aOut.Ring(0.1875, 0.8125, 0.1875, 0.125);
        aOut.Break();
        aOut.Add({{0.1875, 0},
                  {0.3, 0.13},
                  {0.215, 0.13},
                  {0.215, 0.64},
                  {0.16, 0.64},
                  {0.16, 0.13},
                  {0.075, 0.13}});
        break;
    case ovsMusic:
        // The two note heads are separate ellipse runs, and the stems and slanted beam form one
        // polygon.
        aOut.Arc(0.2, 0.86, 0.2, 0.14, 0, 360);
        aOut.Break();
        aOut.Arc(0.78, 0.76, 0.2, 0.14, 0, 360);
        aOut.Break();
        aOut.Add({{0.34, 0.84},
                  {0.34, 0.14},
                  {0.98, 0},
                  {0.98, 0.74},
                  {0.92, 0.74},
                  {0.92, 0.16},
                  {0.4, 0.27},
                  {0.4, 0.84}});
        break;
    case ovsPower:
        // A ring of 300 degrees, open at the top between 240 and 300 (−60); the bar from the top
        // edge down to the centre is its own run.
        aOut.Arc(0.5, 0.5, 0.5, 0.5, -60, 240);
        aOut.Arc(0.5, 0.5, 0.36, 0.36, 240, -60);
        aOut.Break();
        aOut.Add({{0.44, 0}, {0.56, 0}, {0.56, 0.5}, {0.44, 0.5}});
        break;
    case ovsRainbow:
        // The upper half of a ring, outer radius 0.5 and inner 0.28, filling only y 0..0.5.
        aOut.Arc(0.5, 0.5, 0.5, 0.5, 180, 360);
        aOut.Arc(0.5, 0.5, 0.28, 0.28, 360, 180);
        break;
    case ovsCandy:
        // The disc's upper arc (210 to 330, over the top), the right wrapper out to the box's
        // edge, the lower arc (30 to 150), then the left wrapper: sweet and twisted ends in one
        // run within y 0..0.5.
        aOut.Arc(0.5, 0.25, 0.2, 0.2, 210, 330);
        aOut.Add({{1, 0}, {1, 0.5}});
        aOut.Arc(0.5, 0.25, 0.2, 0.2, 30, 150);
        aOut.Add({{0, 0.5}, {0, 0}});
        break;
    case ovsSun:
        // A disc of 0.28, then twelve rays 30 degrees apart. Each ray is a triangle run, and each
        // Polar call here adds one point: base corners 8 degrees either side at 0.33, tip at 0.5.
        aOut.Circle(0.5, 0.5, 0.28);
        for (int i = 0; i < 12; ++i) {
            const double a = 30.0 * i - 90;
            aOut.Break();
            aOut.Polar(0.5, 0.5, 1, a - 8, [](int) { return 0.33; });
            aOut.Polar(0.5, 0.5, 1, a, [](int) { return 0.5; });
            aOut.Polar(0.5, 0.5, 1, a + 8, [](int) { return 0.33; });
        }
        break;
    case ovsBrooch:
        // An ellipse 1.25 wide and 1 high, with 16 shallow bumps 8 % deep.
        Scalloped(aOut, 0.625, 0.5, 0.625, 0.5, 16, 0.08);
        break;
    case ovsCog:
        Cog(aOut, 12, 0);
        break;
    case ovsCog2:
        Cog(aOut, 8, 0.14);
        break;
    case ovsCustomCog:
        Cog(aOut, OVRadialCount(aShapeModifier), 0);
        break;
    case ovsCustomAsterisk:
        Asterisk(aOut, OVRadialCount(aShapeModifier));
        break;
    case ovsCustomFlower:
        Flower(aOut, 0.5, 0.5, 0.5, OVRadialCount(aShapeModifier));
        break;
    case ovsCustomRadiance:
        Radiance(aOut, OVRadialCount(aShapeModifier));
        break;
    case ovsCustomRadiance2:
        RadianceWedges(aOut, OVRadialCount(aShapeModifier));
        break;
    case ovsAsterisk:
        Asterisk(aOut, 6);
        break;
    case ovsClover:
        // Four petals within radius 0.42 about (0.5, 0.42), filling y 0..0.84, with a slanted stem
        // from the centre to the bottom as a separate run.
        Flower(aOut, 0.5, 0.42, 0.42, 4);
        aOut.Break();
        aOut.Add({{0.47, 0.5}, {0.53, 0.5}, {0.66, 1}, {0.6, 1}});
        break;
    case ovsFlower:
        Flower(aOut, 0.5, 0.5, 0.5, 5);
        break;
    case ovsFlower2:
        Flower(aOut, 0.5, 0.5, 0.5, 8);
        break;
    case ovsRadiance:
        Radiance(aOut, 16);
        break;
    case ovsSplat:
        for (size_t i = 0; i < kSplat.size(); ++i) {
            // Fourteen lobes evenly round from straight up, at 0.8 times the table's radii about
            // (0.42, 0.5), which leaves room at the right for the two droplets.
            const double a = (360.0 * i / kSplat.size() - 90) * kDeg;
            aOut.Add(0.42 + 0.8 * kSplat[i] * std::cos(a), 0.5 + 0.8 * kSplat[i] * std::sin(a));
        }
        aOut.Break();
        aOut.Circle(0.92, 0.2, 0.05);
        aOut.Break();
        aOut.Circle(0.9, 0.86, 0.07);
        break;
    case ovsCrown:
        // Three peaks (left edge, centre, right edge) above a band down to 0.6.
        aOut.Add({{0, 0.08}, {0.25, 0.33}, {0.5, 0}, {0.75, 0.33}, {1, 0.08}, {0.9, 0.6}, {0.1, 0.6}});
        break;
    case ovsHandPointLeft:
    case ovsHandPointRight:
        // Pointing right; the left hand is its mirror image.
        aOut.Add({{0, 0.12}, {0.15, 0.12}, {0.3, 0.02}});
        aOut.Arc(0.93, 0.08, 0.06, 0.06, -90, 90);
        aOut.Add({{0.5, 0.14},
                  {0.56, 0.2},
                  {0.53, 0.27},
                  {0.56, 0.32},
                  {0.52, 0.38},
                  {0.53, 0.43},
                  {0.47, 0.5},
                  {0.3, 0.5},
                  {0.15, 0.42},
                  {0, 0.42}});
        aFlags.FlipX = aShape == ovsHandPointLeft;
        break;
    case ovsTag2Left:
    case ovsTag2Right:
    case ovsTag2Up:
    case ovsTag2Down:
        // A tag pointing left, ending at its start corner; the arc then traces the eyelet about
        // (0.22, 0.25) a full turn backwards, joined to the body by a slit from (0.25, 0).
        aOut.Add({{0.25, 0}, {1, 0}, {1, 0.5}, {0.25, 0.5}, {0, 0.25}, {0.25, 0}});
        aOut.Arc(0.22, 0.25, 0.06, 0.06, -90, -450);
        // Right mirrors, Up swaps the axes, Down does both.
        aFlags.FlipX = aShape == ovsTag2Right || aShape == ovsTag2Down;
        aFlags.SwapXY = aShape == ovsTag2Up || aShape == ovsTag2Down;
        break;
    case ovsFlag: {
        // The pole (x 0..0.06) runs the full height; the cloth's top edge waves out from (0.06,
        // 0.06) to x 0.8, its bottom edge waves back 0.46 lower, then the pole goes down to the
        // bottom.
        aOut.Add({{0, 0}, {0.06, 0}});
        const int n = 16;
        for (int i = 0; i <= n; ++i)
            aOut.Add(0.06 + 0.74 * i / n, 0.06 + 0.05 * std::sin(2 * M_PI * i / n));
        for (int i = n; i >= 0; --i)
            aOut.Add(0.06 + 0.74 * i / n, 0.52 + 0.05 * std::sin(2 * M_PI * i / n));
        aOut.Add({{0.06, 1}, {0, 1}});
        break;
    }
    case ovsDinosaur:
        aOut.Add({{0, 0.75},    {0.2, 0.55},  {0.4, 0.45},  {0.6, 0.45}, {0.7, 0.35}, {0.75, 0.1}, {0.85, 0},
                  {1, 0.03},    {1, 0.1},     {0.88, 0.12}, {0.83, 0.4}, {0.8, 0.6},  {0.8, 1},    {0.7, 1},
                  {0.68, 0.75}, {0.45, 0.75}, {0.42, 1},    {0.32, 1},   {0.3, 0.75}, {0.15, 0.72}});
        break;
    case ovsPineTree:
        // Three tiers narrowing upwards, each tier's inner corners stepping in, above a trunk
        // between x 0.38 and 0.52.
        aOut.Add({{0.45, 0},
                  {0.7, 0.25},
                  {0.6, 0.25},
                  {0.8, 0.5},
                  {0.68, 0.5},
                  {0.9, 0.78},
                  {0.52, 0.78},
                  {0.52, 1},
                  {0.38, 1},
                  {0.38, 0.78},
                  {0, 0.78},
                  {0.22, 0.5},
                  {0.1, 0.5},
                  {0.3, 0.25},
                  {0.2, 0.25}});
        break;
    case ovsPalmTree: {
        // The trunk widens from 0.08 at the crown to 0.16 at the bottom.
        aOut.Add({{0.46, 0.34}, {0.54, 0.34}, {0.62, 1}, {0.46, 1}});
        // Fronds: lens-shaped leaves from the crown to each tip.
        constexpr TDPoint tips[] = {{0, 0.5}, {0.12, 0.06}, {0.88, 0.06}, {1, 0.5}};
        for (const TDPoint& tip : tips) {
            aOut.Break();
            // (mx, my) is the frond's midpoint and (nx, ny) the crown-to-tip vector turned a
            // quarter turn and scaled by 0.18, so the leaf bulges 0.18 of its length to one side
            // and 0.054 to the other. Tip (1, 0.5) gives (0.5, 0.32), (0.718, 0.5), (1, 0.5),
            // (0.760, 0.383).
            const double mx = (0.5 + tip.X) / 2, my = (0.32 + tip.Y) / 2;
            const double nx = -(tip.Y - 0.32) * 0.18, ny = (tip.X - 0.5) * 0.18;
            aOut.Add({{0.5, 0.32}, {mx + nx, my + ny}, {tip.X, tip.Y}, {mx - nx * 0.3, my - ny * 0.3}});
        }
        break;
    }
    case ovsBalloon: {
        // A body ellipse 0.45 wide and 0.6 high, then the knot triangle below it, each closed.
        aOut.Arc(0.225, 0.3, 0.225, 0.3, 0, 360);
        aOut.Close();
        aOut.Add({{0.2, 0.63}, {0.225, 0.595}, {0.25, 0.63}});
        aOut.Close();
        // The string is nine points from y 0.63 down to 1, with x swinging 0.04 either side of the
        // centre line (sin(πi/2) gives 0, 1, 0, −1, …).
        for (int i = 0; i <= 8; ++i)
            aOut.Add(0.225 + 0.04 * std::sin(M_PI * i / 2), 0.63 + 0.37 * i / 8);
        break;
    }
    case ovsGladiator:
        // The crest is closed first; then the helmet's dome over (0.476, 0.55) and its sides down
        // to the bottom, with the face opening between x 0.35 and 0.6 from 0.7 down; then the eye
        // line and the nose line as two-point runs.
        aOut.Add({{0.3, 0.08}, {0.476, 0}, {0.65, 0.08}, {0.6, 0.15}, {0.35, 0.15}});
        aOut.Close();
        aOut.Arc(0.476, 0.55, 0.45, 0.45, 180, 360);
        aOut.Add({{0.926, 1}, {0.6, 1}, {0.6, 0.7}, {0.35, 0.7}, {0.35, 1}, {0.026, 1}});
        aOut.Close();
        aOut.Add({{0.2, 0.55}, {0.75, 0.55}});
        aOut.Break();
        aOut.Add({{0.476, 0.25}, {0.476, 0.55}});
        break;
    case ovsLink:
        Stadium(aOut, 0.33, 0.33, 0.14, 0.18, 0.09, 45);
        aOut.Close();
        Stadium(aOut, 0.67, 0.67, 0.14, 0.18, 0.09, 45);
        aOut.Close();
        break;
    case ovsEarth: {
        // The globe's closed circle, then a meridian ellipse 0.4 wide, the equator and two
        // parallels, each its own run.
        aOut.Circle(0.5, 0.5, 0.5);
        aOut.Close();
        aOut.Arc(0.5, 0.5, 0.2, 0.5, -90, 270);
        aOut.Break();
        aOut.Add({{0, 0.5}, {1, 0.5}});
        aOut.Break();
        // Half-chord of the radius-0.5 circle at 0.25 from its centre: √(0.25 − 0.0625) ≈ 0.433,
        // so the parallels at y 0.25 and 0.75 end on the circle.
        const double chord = std::sqrt(0.25 - 0.0625);
        aOut.Add({{0.5 - chord, 0.25}, {0.5 + chord, 0.25}});
        aOut.Break();
        aOut.Add({{0.5 - chord, 0.75}, {0.5 + chord, 0.75}});
        break;
    }
    case ovsMagnifyingGlass:
    case ovsZoomIn:
    case ovsZoomOut:
        Magnifier(aOut, aShape == ovsZoomIn ? 1 : aShape == ovsZoomOut ? -1 : 0);
        // Every magnifier variant is mirrored.
        aFlags.FlipX = true;
        break;
    case ovsPan: {
        // Wrist at the bottom and the thumb out to the left edge, then four fingers from left to
        // right.
        aOut.Add({{0.25, 1}, {0.15, 0.75}, {0, 0.5}, {0.05, 0.43}, {0.15, 0.55}});
        constexpr double fingers[4][3] = {
            {0.15, 0.3, 0.22}, {0.32, 0.47, 0.05}, {0.49, 0.64, 0.08}, {0.66, 0.81, 0.24}};
        for (int i = 0; i < 4; ++i) {
            // Each finger goes up its left side to top + rad, then a half-circle over its tip of
            // half its width, then down its right side to 0.5 (0.7 for the last). First finger: l
            // 0.15, r 0.3, rad 0.075, tip centre (0.225, 0.295).
            const double l = fingers[i][0], r = fingers[i][1], top = fingers[i][2], rad = (r - l) / 2;
            aOut.Add(l, top + rad);
            aOut.Arc(l + rad, top + rad, rad, rad, 180, 360);
            aOut.Add(r, i < 3 ? 0.5 : 0.7);
        }
        // Down the hand's right side to the wrist.
        aOut.Add(0.7, 1);
        break;
    }
    // Shapes not listed here leave aOut untouched.
    default:
        break;
    }
}

} // namespace ov
