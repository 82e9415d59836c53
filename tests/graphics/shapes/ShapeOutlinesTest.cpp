// Shape outlines: the tabled points with their flips, the geometric families and their counts, the
// fits, names and the errors.

#include "graphics/EOVException.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/shapes/OVShapes.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace ov;
using enum TOVShape;

namespace {

// Builds one shape's outline with aspect keeping off and a scale of 1.0. Count starts at -1, so
// the check below passes only if the generator sets it to the number of points it actually wrote.
std::vector<TDPoint> Outline(TOVShape aShape, int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight,
                             int32_t aAngle = 0, int32_t aModifier = 0) {
    std::vector<TDPoint> points;
    int32_t count = -1;
    GetShapePoints(points, count, aShape, aLeft, aTop, aWidth, aHeight, aAngle, false, aModifier, 1.0);
    EXPECT_EQ(count, static_cast<int32_t>(points.size()));
    return points;
}

// The unit-box points mapped the way the generator must: flipped, then their bounding box stretched
// onto (left, top) .. (left + width - 1, top + height - 1).
std::vector<TDPoint> Expected(std::vector<TDPoint> aUnit, bool aFlipX, bool aFlipY, bool aSwap, double aLeft,
                              double aTop, double aWidth, double aHeight) {
    // Each point is flipped inside the unit box first and swapped afterwards, in that order. The
    // up arrow's tip (0.5, 0) becomes (0.5, 1) under FlipY, then (1, 0.5) under the swap, which is
    // the right arrow's tip.
    for (TDPoint& p : aUnit) {
        p = {aFlipX ? 1 - p.X : p.X, aFlipY ? 1 - p.Y : p.Y};
        if (aSwap)
            std::swap(p.X, p.Y);
    }
    // The range is taken from the flipped points themselves rather than from the unit box. A table
    // that does not touch an edge is still stretched edge to edge: the lightning's Y runs from
    // 0.01 to 1, and 0.01 still maps to the top.
    const TOVPointsRange r = OVPointsRange(aUnit.data(), static_cast<int32_t>(aUnit.size()));
    // Each table's minimum maps to left/top and its maximum to left + width - 1 / top + height -
    // 1. With left 10 and width 51, an X of 0.5 in a 0..1 range lands on 10 + 0.5 × 50 = 35.
    for (TDPoint& p : aUnit)
        p = {aLeft + (p.X - r.MinX) * (aWidth - 1) / (r.MaxX - r.MinX),
             aTop + (p.Y - r.MinY) * (aHeight - 1) / (r.MaxY - r.MinY)};
    return aUnit;
}

// The size check is an ASSERT so that the loop never indexes past the shorter vector. The
// coordinates must agree to 1e-9, so the generator may not round.
void ExpectPoints(const std::vector<TDPoint>& aActual, const std::vector<TDPoint>& aExpected) {
    ASSERT_EQ(aActual.size(), aExpected.size());
    for (size_t i = 0; i < aActual.size(); ++i) {
        EXPECT_NEAR(aActual[i].X, aExpected[i].X, 1e-9) << "point " << i;
        EXPECT_NEAR(aActual[i].Y, aExpected[i].Y, 1e-9) << "point " << i;
    }
}

// Unit-box table for the up arrow, with the tip at index 3 and the shaft between x 0.33 and 0.67.
// Down, left and right come from it by flips and a swap. Some tables repeat their first point at
// the end and some do not, and the generator must keep exactly the table's count.
const std::vector<TDPoint> kArrow = {{0.33, 1}, {0.33, 0.4}, {0, 0.4}, {0.5, 0},
                                     {1, 0.4},  {0.67, 0.4}, {0.67, 1}};
const std::vector<TDPoint> kDiagonal = {{0, 0},   {0.4, 0},   {0.3, 0.1}, {1, 0.8},
                                        {0.8, 1}, {0.1, 0.3}, {0, 0.4},   {0, 0}};
const std::vector<TDPoint> kTag = {{0.5, 0}, {1, 0.2}, {1, 1}, {0, 1}, {0, 0.2}, {0.5, 0}};
const std::vector<TDPoint> kStar5 = {{0.5, 0},  {0.62, 0.38}, {1, 0.38}, {0.7, 0.62},  {0.81, 1}, {0.5, 0.77},
                                     {0.19, 1}, {0.31, 0.62}, {0, 0.38}, {0.39, 0.38}, {0.5, 0}};

// The same outline as kArrow with the shaft widened to 0.16 .. 0.84.
const std::vector<TDPoint> kFatArrow = {{0.16, 1}, {0.16, 0.4}, {0, 0.4}, {0.5, 0},
                                        {1, 0.4},  {0.84, 0.4}, {0.84, 1}};
// A two-headed arrow. The left-right variant is this table with X and Y swapped.
const std::vector<TDPoint> kTwoWay = {{0.5, 0}, {0, 0.3}, {0.33, 0.3}, {0.33, 0.7}, {0, 0.7},
                                      {0.5, 1}, {1, 0.7}, {0.67, 0.7}, {0.67, 0.3}, {1, 0.3}};
const std::vector<TDPoint> kShooting = {
    {0.85, 1},      {0.8, 0.95},    {0.8, 0.85}, {0.775, 0.825}, {0.775, 0.925}, {0.725, 0.875},
    {0.725, 0.775}, {0.7, 0.75},    {0.7, 0.85}, {0.65, 0.8},    {0.65, 0.7},    {0.15, 0.2},
    {0.15, 0.3},    {0, 0.15},      {0, 0},      {0.15, 0},      {0.3, 0.15},    {0.2, 0.15},
    {0.7, 0.65},    {0.8, 0.65},    {0.85, 0.7}, {0.75, 0.7},    {0.775, 0.725}, {0.875, 0.725},
    {0.925, 0.775}, {0.825, 0.775}, {0.85, 0.8}, {0.95, 0.8},    {1, 0.85},      {0.85, 0.85},
    {0.85, 1}};
// Its Y minimum is 0.01, not 0, so the stretch in Expected decides where its top lands.
const std::vector<TDPoint> kLightning = {{1, 0.19},    {0.61, 0.01}, {0.41, 0.29}, {0.49, 0.31},
                                         {0.23, 0.55}, {0.33, 0.6},  {0, 1},       {0.51, 0.69},
                                         {0.46, 0.65}, {0.78, 0.45}, {0.66, 0.39}, {1, 0.19}};
const std::vector<TDPoint> kExplosion = {
    {0.33, 0},    {0.5, 0.26},  {0.62, 0.11}, {0.67, 0.28}, {0.99, 0.1},  {0.78, 0.35}, {1, 0.39},
    {0.84, 0.54}, {0.99, 0.66}, {0.75, 0.64}, {0.78, 0.81}, {0.65, 0.71}, {0.61, 1},    {0.51, 0.69},
    {0.38, 0.89}, {0.35, 0.66}, {0.17, 0.83}, {0.22, 0.59}, {0, 0.61},    {0.19, 0.48}, {0.04, 0.37},
    {0.22, 0.34}, {0.16, 0.2},  {0.35, 0.25}, {0.33, 0.01}};
const std::vector<TDPoint> kCross = {{0.33, 0},    {0.67, 0},    {0.67, 0.33}, {1, 0.33},    {1, 0.67},
                                     {0.67, 0.67}, {0.67, 1},    {0.33, 1},    {0.33, 0.67}, {0, 0.67},
                                     {0, 0.33},    {0.33, 0.33}, {0.33, 0}};
const std::vector<TDPoint> kShield = {
    {0, 0}, {0.25, 0.125}, {0.5, 0}, {0.75, 0.125}, {1, 0}, {0.875, 0.25}, {1, 0.5}, {0.875, 0.75},
    {1, 1}, {0.75, 0.875}, {0.5, 1}, {0.25, 0.875}, {0, 1}, {0.125, 0.75}, {0, 0.5}, {0.125, 0.25}};
const std::vector<TDPoint> kBadge = {{0.25, 0}, {0.75, 0}, {1, 0.25}, {0.5, 1}, {0, 0.25}, {0.25, 0}};
// The outer rectangle closes at index 4. The flap then runs as a V with a second edge 0.005 below
// it, all in one run of points.
const std::vector<TDPoint> kEnvelope = {{0, 0},     {0, 1}, {1, 1},     {1, 0},       {0, 0},
                                        {0.5, 0.6}, {1, 0}, {1, 0.005}, {0.5, 0.605}, {0, 0.005}};
const std::vector<TDPoint> kChevron = {{0.5, 0},      {1, 0.7762}, {0.9001, 1},
                                       {0.5, 0.4021}, {0.0999, 1}, {0, 0.7762}};
const std::vector<TDPoint> kSimpleArrow = {{0.5, 0},       {1, 0.5},         {0.7878, 0.7122},
                                           {0.65, 0.5742}, {0.65, 1},        {0.35, 1},
                                           {0.35, 0.5742}, {0.2122, 0.7122}, {0, 0.5}};
const std::vector<TDPoint> kSimpleDiagonal = {
    {0, 0}, {1, 0}, {1, 0.3}, {0.5122, 0.3}, {1, 0.7878}, {0.7878, 1}, {0.3, 0.5122}, {0.3, 1}, {0, 1}};
const std::vector<TDPoint> kStar6 = {{0.5, 0},      {0.625, 0.25}, {0.9, 0.25},   {0.75, 0.5}, {0.9, 0.75},
                                     {0.625, 0.75}, {0.5, 1},      {0.375, 0.75}, {0.1, 0.75}, {0.25, 0.5},
                                     {0.1, 0.25},   {0.375, 0.25}, {0.5, 0}};

// One row per tabled shape: the table it is derived from, and the flips and swap that Expected
// applies in that order. Unit points at a table that outlives the loop.
struct TTabled {
    TOVShape Shape;
    const std::vector<TDPoint>* Unit;
    bool FlipX, FlipY, Swap;
};

} // namespace

TEST(ShapeDrawingOutlines, TabledShapesAreTheirPointsFlippedAsNamedAndStretchedOntoTheBox) {
    const std::vector<TDPoint> rectangle = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    const std::vector<TDPoint> triangle = {{0.5, 0}, {1, 1}, {0, 1}, {0.5, 0}};
    const std::vector<TDPoint> corner = {{0, 0}, {1, 0}, {0, 1}, {0, 0}};
    const std::vector<TDPoint> diamond = {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}, {0.5, 0}};
    // Every direction of one family shares a table. Down is FlipY, left is the swap, and right is
    // both. For the diagonals, NE is FlipX, SW is FlipY and SE is both.
    const TTabled cases[] = {
        {ovsRectangle, &rectangle, false, false, false},
        {ovsTriangle, &triangle, false, false, false},
        {ovsStar5, &kStar5, false, false, false},
        {ovsArrowUp, &kArrow, false, false, false},
        {ovsArrowDown, &kArrow, false, true, false},
        {ovsArrowLeft, &kArrow, false, false, true},
        {ovsArrowRight, &kArrow, false, true, true},
        {ovsArrowNW, &kDiagonal, false, false, false},
        {ovsArrowNE, &kDiagonal, true, false, false},
        {ovsArrowSW, &kDiagonal, false, true, false},
        {ovsArrowSE, &kDiagonal, true, true, false},
        {ovsTagUp, &kTag, false, false, false},
        {ovsTagRight, &kTag, false, true, true},
        {ovsTagLeft, &kTag, false, false, true},
        {ovsTagDown, &kTag, false, true, false},
        {ovsCorner, &corner, false, false, false},
        {ovsDiamond, &diamond, false, false, false},
        {ovsStar6, &kStar6, false, false, false},
        {ovsFatArrowUp, &kFatArrow, false, false, false},
        {ovsFatArrowDown, &kFatArrow, false, true, false},
        {ovsFatArrowLeft, &kFatArrow, false, false, true},
        {ovsFatArrowRight, &kFatArrow, false, true, true},
        {ovsArrowUpDown, &kTwoWay, false, false, false},
        {ovsArrowLeftRight, &kTwoWay, false, false, true},
        {ovsShootingArrowNW, &kShooting, false, false, false},
        {ovsShootingArrowNE, &kShooting, true, false, false},
        {ovsShootingArrowSW, &kShooting, false, true, false},
        {ovsShootingArrowSE, &kShooting, true, true, false},
        {ovsLightningLeft, &kLightning, false, false, false},
        {ovsLightningRight, &kLightning, true, false, false},
        {ovsExplosion, &kExplosion, false, false, false},
        {ovsCross, &kCross, false, false, false},
        {ovsShield, &kShield, false, false, false},
        {ovsBadge, &kBadge, false, false, false},
        {ovsEnvelope, &kEnvelope, false, false, false},
        {ovsChevronUp, &kChevron, false, false, false},
        {ovsChevronDown, &kChevron, false, true, false},
        {ovsChevronLeft, &kChevron, false, false, true},
        {ovsChevronRight, &kChevron, false, true, true},
        {ovsSimpleArrowUp, &kSimpleArrow, false, false, false},
        {ovsSimpleArrowDown, &kSimpleArrow, false, true, false},
        {ovsSimpleArrowLeft, &kSimpleArrow, false, false, true},
        {ovsSimpleArrowRight, &kSimpleArrow, false, true, true},
        {ovsSimpleArrowNW, &kSimpleDiagonal, false, false, false},
        {ovsSimpleArrowNE, &kSimpleDiagonal, true, false, false},
        {ovsSimpleArrowSW, &kSimpleDiagonal, false, true, false},
        {ovsSimpleArrowSE, &kSimpleDiagonal, true, true, false},
    };
    // The box 10, 20, 51 × 101 makes every expected outline span X 10..60 and Y 20..120.
    for (const TTabled& c : cases) {
        SCOPED_TRACE(OVShapeName(c.Shape));
        // Taller than wide, so that the lightning keeps the box.
        ExpectPoints(Outline(c.Shape, 10, 20, 51, 101),
                     Expected(*c.Unit, c.FlipX, c.FlipY, c.Swap, 10, 20, 51, 101));
    }
}

TEST(ShapeDrawingOutlines, QuarterTurnsFlipClockwiseAndOtherAnglesRotateAndFitTheBox) {
    // Angle 90 turns clockwise: the up arrow points right.
    const std::vector<TDPoint> right = Outline(ovsArrowUp, 0, 0, 101, 101, 90);
    // Index 3 is kArrow's tip. A quarter turn carries it to the box's right edge (101 - 1 = 100)
    // at mid-height 50.
    EXPECT_NEAR(right[3].X, 100, 1e-9);
    EXPECT_NEAR(right[3].Y, 50, 1e-9);
    // -270 lands on the same quarter turn as 90.
    EXPECT_NEAR(Outline(ovsArrowUp, 0, 0, 101, 101, -270)[3].X, 100, 1e-9) << "angles are normalised";

    // 45°: the turned outline still fills the box exactly.
    const std::vector<TDPoint> turned = Outline(ovsRectangle, 5, 5, 81, 41, 45);
    // The turned rectangle is rescaled after rotation: its corners reach exactly 5..85 and 5..45,
    // that is left..left + width - 1 and top..top + height - 1.
    const TOVPointsRange r = OVPointsRange(turned.data(), static_cast<int32_t>(turned.size()));
    EXPECT_NEAR(r.MinX, 5, 1e-9);
    EXPECT_NEAR(r.MaxX, 85, 1e-9);
    EXPECT_NEAR(r.MinY, 5, 1e-9);
    EXPECT_NEAR(r.MaxY, 45, 1e-9);
    // With KeepAspect one scale serves both directions and the outline is centred.
    std::vector<TDPoint> kept;
    int32_t count = 0;
    // Here keep-aspect is true, in a 201 × 101 box at 45°.
    GetShapePoints(kept, count, ovsRectangle, 0, 0, 201, 101, 45, true, 0, 1.0);
    const TOVPointsRange k = OVPointsRange(kept.data(), count);
    // With one scale for both axes, the height span fills the box's 100 while the width stays
    // narrower. MinX + MaxX = 200 puts the midpoint at the box's centre, 100.
    EXPECT_NEAR(k.MaxY - k.MinY, 100, 1e-9);
    EXPECT_NEAR(k.MinX + k.MaxX, 200, 1e-9) << "centred";
}

TEST(ShapeDrawingOutlines, CountsOfTheCustomShapesAndTheRadialDivisors) {
    // Each star point contributes two vertices, so 10 points give 20 and the modifier 80 gives 50
    // points, that is 100 vertices.
    EXPECT_EQ(Outline(ovsCustomStar, 0, 0, 100, 100, 0, 0).size(), 20u) << "10 points";
    EXPECT_EQ(Outline(ovsCustomStar, 0, 0, 100, 100, 0, 80).size(), 100u) << "50 points";
    EXPECT_EQ(Outline(ovsCustomShape, 0, 0, 100, 100, 0, 3).size(), 10u);
    EXPECT_EQ(Outline(ovsCustomShape, 0, 0, 100, 100, 0, 7).size(), 7u);
    EXPECT_EQ(Outline(ovsCustomExplosion, 0, 0, 100, 100, 0, 0).size(), 25u);
    // These pin the divisor that a modifier turns into for radial shapes; the cogs below rely on
    // the values for 7 and 1.
    EXPECT_EQ(OVRadialCount(7), 8);
    EXPECT_EQ(OVRadialCount(1), 12);
    EXPECT_EQ(OVRadialCount(31), 12);
    EXPECT_EQ(OVRadialCount(2), 3);
    EXPECT_EQ(OVRadialCount(25), 30);
    // A cog's tooth is five vertices.
    EXPECT_EQ(Outline(ovsCustomCog, 0, 0, 100, 100, 0, 7).size(), 40u) << "8 teeth";
    EXPECT_EQ(Outline(ovsCustomCog, 0, 0, 100, 100, 0, 1).size(), 60u) << "12 teeth";
}

TEST(ShapeDrawingOutlines, EllipseArcsFollowTheCurveQualityAndEndAtTheCentre) {
    // The curve quality is a process-wide setting that this test changes. It is saved here and put
    // back as the last step, so later tests draw curves as before.
    const int32_t saved = OVGlobalSettings().GetLayerCurveQuality();
    OVGlobalSettings().SetLayerCurveQuality(4);
    const std::vector<TDPoint> full = Outline(ovsEllipse, 0, 0, 101, 101);
    // 360 / 4 = 90 steps give 91 vertices with the closing one. The start is the top centre (50,
    // 0).
    EXPECT_EQ(full.size(), 91u) << "every 4 degrees, back to the start";
    EXPECT_NEAR(full.front().X, 50, 1e-9);
    EXPECT_NEAR(full.front().Y, 0, 1e-9);
    // The half ellipse is the right half-disc stretched over the box: its last vertex is the centre.
    const std::vector<TDPoint> half = Outline(ovsHalfEllipse, 0, 0, 101, 101);
    // 180 / 4 = 45 steps give 46 arc vertices, plus the centre. Stretched over the box, that
    // centre lands on the left edge at mid-height (0, 50).
    EXPECT_EQ(half.size(), 47u);
    EXPECT_NEAR(half.back().X, 0, 1e-9);
    EXPECT_NEAR(half.back().Y, 50, 1e-9);
    EXPECT_EQ(Outline(ovsEllipseSegment, 0, 0, 101, 101, 0, 0).size(), 14u) << "45 degrees by default";
    // 1000 degrees is cut to one turn, so the count equals the full ellipse's 91.
    EXPECT_EQ(Outline(ovsEllipseSegment, 0, 0, 101, 101, 0, 1000).size(), 91u) << "at most a full turn";
    EXPECT_EQ(Outline(ovsEllipseSegment, 0, 0, 101, 101, 0, -90).size(), 25u) << "negative: the other way";
    // A quality of 0 or below takes one-degree steps rather than endless ones; a coarse one still
    // gives two segments.
    for (int32_t quality : {0, -5, INT_MIN}) {
        OVGlobalSettings().SetLayerCurveQuality(quality);
        // One-degree steps give 360 segments plus the closing vertex. INT_MIN checks that the
        // fallback holds at the extreme as well.
        EXPECT_EQ(Outline(ovsEllipse, 0, 0, 101, 101).size(), 361u);
    }
    OVGlobalSettings().SetLayerCurveQuality(1000);
    // A quality of 1000 far exceeds a quarter turn, yet the arc keeps more than one segment.
    EXPECT_EQ(Outline(ovsQuarterEllipse, 0, 0, 101, 101).size(), 4u);
    OVGlobalSettings().SetLayerCurveQuality(saved);
}

TEST(ShapeDrawingOutlines, FramesAreOneRunAroundTheirHoleEquallyThickBothWays) {
    // 240 x 120: the 1/16 band is about 7.5 pixels each way once fitted, on all four sides.
    const std::vector<TDPoint> frame = Outline(ovsFrame, 0, 0, 240, 120);
    // 10 points: five for the closed outer edge, then five for the hole.
    ASSERT_EQ(frame.size(), 10u);
    EXPECT_EQ(frame[4], frame[0]) << "the outer edge closes before the inner one starts";
    // The band is the same 7.5 on both axes although the box is 2:1. A 1/16 of each side would
    // give 15 across and 7.5 down instead.
    EXPECT_NEAR(frame[5].X, 7.5, 0.1);
    EXPECT_NEAR(frame[5].Y, 7.5, 0.1);
    // Index 7 is the hole's far corner; it measures the band from the last pixel, 239 and 119.
    EXPECT_NEAR(239 - frame[7].X, 7.5, 0.1);
    EXPECT_NEAR(119 - frame[7].Y, 7.5, 0.1);
}

TEST(ShapeDrawingOutlines, AnOrdinalOutsideTheCatalogueRaisesAndChangesNothing) {
    std::vector<TDPoint> points = {{1, 2}};
    int32_t count = 1;
    try {
        // 124 lies outside the catalogue, per the test's name.
        GetShapePoints(points, count, static_cast<TOVShape>(124), 0, 0, 10, 10, 0, false, 0, 1.0);
        // Reached only if no exception was thrown.
        FAIL() << "no exception";
    } catch (const EOVException& e) {
        // The message joins the text and the bad ordinal with no space.
        EXPECT_STREQ(e.what(), "Unexpected Shape:124");
    }
    // The generator must reject the shape before it writes either output: the count and the one
    // seeded point both stay as they were.
    EXPECT_EQ(count, 1);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], (TDPoint{1, 2}));
}

TEST(ShapeDrawingOutlines, EveryShapeHasAnOutlineThatFillsTheBoxWhateverTheAngleOrModifier) {
    for (int i = 0; i < kOVShapeCount; ++i) {
        const auto shape = static_cast<TOVShape>(i);
        SCOPED_TRACE(OVShapeName(shape));
        // INT_MIN and INT_MAX, for both the angle and the modifier, check that normalising and
        // clamping neither overflow nor degrade the outline.
        for (int32_t angle : {0, 30, 90, INT_MIN, INT_MAX})
            for (int32_t modifier : {0, INT_MIN, INT_MAX}) {
                // Lightning stays square: in a wide box it is centred at the box's height.
                const bool square = shape == ovsLightningLeft || shape == ovsLightningRight;
                // The box 3, 4, 64 × 32 spans X 3..66 and Y 4..35.
                const std::vector<TDPoint> points = Outline(shape, 3, 4, 64, 32, angle, modifier);
                ASSERT_GE(points.size(), 3u);
                const TOVPointsRange r = OVPointsRange(points.data(), static_cast<int32_t>(points.size()));
                for (const TDPoint& p : points)
                    ASSERT_TRUE(IsSpecialPoint(p) || (std::isfinite(p.X) && std::isfinite(p.Y)));
                // A square lightning 32 high is centred across 64: (64 - 32) / 2 = 16 gives 3 + 16
                // = 19, and 19 + 31 = 50.
                EXPECT_NEAR(r.MinX, square ? 19 : 3, 1e-6);
                EXPECT_NEAR(r.MaxX, square ? 50 : 66, 1e-6);
                EXPECT_NEAR(r.MinY, 4, 1e-6);
                EXPECT_NEAR(r.MaxY, 35, 1e-6);
            }
    }
}

TEST(ShapeDrawingOutlines, PreferredRatiosFitTheFrameCentred) {
    // 0 stands for no preferred ratio. The rectangle below, which has none, leaves the frame as it
    // was.
    EXPECT_EQ(ShapePreferredAspectRatio(ovsEllipse), 0);
    EXPECT_EQ(ShapePreferredAspectRatio(ovsMale), 0.375);
    EXPECT_EQ(ShapePreferredAspectRatio(ovsGladiator), 20.0 / 21);
    int32_t x = 0, y = 0, w = 100, h = 100;
    // A 100 × 100 frame becomes 100 × 50, centred vertically at rows 25..75.
    OVFitToShapeAspectRatio(ovsSmile, 0, true, x, y, w, h);
    EXPECT_EQ((TRect{x, y, x + w, y + h}), Rect(0, 25, 100, 75));
    x = 0, y = 0, w = 100, h = 100;
    // At 90° the same shape fits 50 wide and 100 high, centred horizontally.
    OVFitToShapeAspectRatio(ovsSmile, 90, true, x, y, w, h);
    EXPECT_EQ((TRect{x, y, x + w, y + h}), Rect(25, 0, 75, 100)) << "turned a quarter: 1 / R";
    x = 0, y = 0, w = 100, h = 60;
    OVFitToShapeAspectRatio(ovsRectangle, 0, true, x, y, w, h);
    EXPECT_EQ((TRect{x, y, x + w, y + h}), Rect(0, 0, 100, 60)) << "no ratio, no change";
}

TEST(ShapeDrawingOutlines, NamesSplitTheIdentifierIntoWords) {
    // Words split before each capital that starts a word and between letters and digits. A run of
    // capitals such as NW stays one word, and the ovs prefix is dropped.
    EXPECT_EQ(OVShapeName(ovsSpeechBubbleLeftInShort), "Speech Bubble Left In Short");
    EXPECT_EQ(OVShapeName(ovsArrowNW), "Arrow NW");
    EXPECT_EQ(OVShapeName(ovsStar5), "Star 5");
    EXPECT_EQ(OVShapeName(ovsTag2Left), "Tag 2 Left");
    EXPECT_EQ(OVShapeName(ovsPan), "Pan");
}
