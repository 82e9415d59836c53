// The line engine: end shapes placed exactly, curved lines and their tangents, labels in place of an
// end shape or along the line, the extent of everything drawn, and the plain path.

#include "graphics/canvas/OVLineEngine.h"
#include "graphics/shapes/OVPathFigures.h"
#include "platform/graphics/TFont.h"
#include "tests/support/CanvasSurface.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ov;
using ov::test::TSurface;
using enum TOVLineEndShape;
using enum TOVLineLabelPos;

namespace {

// The count must match before any point is read, and each coordinate must lie within 1e-9.
void ExpectPoints(const TOVEndShapeDrawInfo& aInfo, std::vector<TDPoint> aExpected) {
    ASSERT_EQ(aInfo.PointCount, static_cast<int32_t>(aExpected.size()));
    for (size_t i = 0; i < aExpected.size(); ++i) {
        EXPECT_NEAR(aInfo.Points[i].X, aExpected[i].X, 1e-9) << "point " << i;
        EXPECT_NEAR(aInfo.Points[i].Y, aExpected[i].Y, 1e-9) << "point " << i;
    }
}

// Only exact matches count, so anti-aliased pixels of a blended shade are left out.
int32_t Count(TSurface& aSurface, TColor aColor) {
    int32_t n = 0;
    for (int32_t y = 0; y < aSurface.Bitmap.GetHeight(); ++y)
        for (int32_t x = 0; x < aSurface.Bitmap.GetWidth(); ++x)
            n += aSurface.Pixel(x, y) == TColor2TRGB(aColor);
    return n;
}

} // namespace

// A line arriving at (100, 50) going right, shapes of size 20: the left of the way is up on screen.
TEST(LineEngine, EachEndShapeHasItsPoints) {
    const TDPoint tip{100, 50};
    const auto at = [&](TOVLineEndShape aShape) {
        return OVEndShapePoints(aShape, tip, 1, 0, 20);
    };
    // With direction (1, 0) and size 20, arrow wings sit 20 back and 6 to each side, and arrow2
    // wings sit 8 to each side. The circle, bar and diamond reach 10 each way about the tip, the
    // reverse arrow's base crosses the tip, and the dot's radius is 20 / 6.
    ExpectPoints(at(ovesArrow), {{100, 50}, {80, 44}, {80, 56}});
    ExpectPoints(at(ovesCircle), {{90, 40}, {110, 60}});
    ExpectPoints(at(ovesDiamond), {{110, 50}, {100, 40}, {90, 50}, {100, 60}});
    ExpectPoints(at(ovesArrow2), {{80, 42}, {100, 50}, {80, 58}});
    ExpectPoints(at(ovesReverseArrow), {{100, 44}, {100, 56}, {80, 50}});
    ExpectPoints(at(ovesBar), {{100, 40}, {100, 60}});
    ExpectPoints(at(ovesDot), {{100 - 20 / 6.0, 50 - 20 / 6.0}, {100 + 20 / 6.0, 50 + 20 / 6.0}});
    EXPECT_EQ(at(ovesNone).PointCount, 0);
    // Size 1 returns ovesNone instead of points.
    EXPECT_EQ(OVEndShapePoints(ovesArrow, tip, 1, 0, 1).Shape, ovesNone) << "too small to draw";
    // Turned with the line: going down the screen, the arrow's wings spread left and right.
    ExpectPoints(OVEndShapePoints(ovesArrow, tip, 0, 1, 20), {{100, 50}, {106, 30}, {94, 30}});
}

TEST(LineEngine, ACurvedLinesEndsFollowItsArc) {
    TDPoint atStart, atEnd;
    // A half circle over (0, 0)-(100, 0): it leaves straight up and arrives straight down.
    OVCurvedLineTangents({0, 0}, {100, 0}, 1, atStart, atEnd);
    EXPECT_NEAR(atStart.X, 0, 1e-9);
    EXPECT_NEAR(atStart.Y, -1, 1e-9);
    EXPECT_NEAR(atEnd.Y, 1, 1e-9);
    // The tangents agree with the drawn arc's first and last steps.
    for (const double curve : {0.3, -0.7, 2.5}) {
        SCOPED_TRACE(curve);
        // 3600 segments give points 0..3600, so the first and last steps are short chords that
        // match the tangents to within 1e-3.
        const auto arc = OVCurvedLinePoints({10, 20}, {90, 60}, curve, 3600);
        OVCurvedLineTangents({10, 20}, {90, 60}, curve, atStart, atEnd);
        const double sx = arc[1].X - arc[0].X, sy = arc[1].Y - arc[0].Y, sl = std::hypot(sx, sy);
        EXPECT_NEAR(atStart.X, sx / sl, 1e-3);
        EXPECT_NEAR(atStart.Y, sy / sl, 1e-3);
        const double ex = arc[3600].X - arc[3599].X, ey = arc[3600].Y - arc[3599].Y, el = std::hypot(ex, ey);
        EXPECT_NEAR(atEnd.X, ex / el, 1e-3);
        EXPECT_NEAR(atEnd.Y, ey / el, 1e-3);
    }
}

TEST(LineEngine, ABoxedLabelTakesTheEndShapesPlaceAndOneAboveTheLineDoesNot) {
    TFont font;
    font.SetName("Arial");
    font.SetSize(12);
    TOVLineDrawParams params;
    params.Start = {20, 100};
    params.End = {220, 100};
    params.EndShape = ovesArrow;
    params.Label.Text = "Label";
    params.Label.Font = &font;
    params.Label.Position = ovlpAtEnd;
    TSurface boxed(300, 200);
    TOVDPointsList drawn;
    const TOVLineDrawResult atEnd = OVDrawLine(*boxed.Canvas, params, drawn);
    EXPECT_EQ(atEnd.EndShape.Shape, ovesNone) << "no arrow under the label";
    EXPECT_NEAR(atEnd.LabelRect.Left + atEnd.LabelRect.Width() / 2.0, 220, 1) << "the box centred on the end";
    EXPECT_NEAR(atEnd.LabelRect.Top + atEnd.LabelRect.Height() / 2.0, 100, 1);
    // drawn receives the line's points, which are two for a straight line.
    EXPECT_EQ(drawn.GetPointCount(), 2);

    params.Label.Position = ovlpAbove;
    TSurface above(300, 200);
    const TOVLineDrawResult over = OVDrawLine(*above.Canvas, params, drawn);
    EXPECT_EQ(over.EndShape.Shape, ovesArrow);
    EXPECT_LT(over.LabelRect.Bottom, 100) << "over the line";
    EXPECT_NEAR(over.LabelRect.Left + over.LabelRect.Width() / 2.0, 120, 2) << "over its middle";
    // The extent holds the label and the arrow, grown by 1 + 1.6 x the width for the arrow.
    EXPECT_EQ(over.Extent.Right, 220 + 1 + 2);
    EXPECT_LE(over.Extent.Top, over.LabelRect.Top - 3);
    params.Label.Position = ovlpBelow;
    // This draws on a surface that already holds a drawing, so only the returned rectangles are
    // checked.
    const TOVLineDrawResult under = OVDrawLine(*above.Canvas, params, drawn);
    EXPECT_GE(under.LabelRect.Top, 100);
    // Automatic places keep the text upright and above: a line drawn right to left puts "above" below.
    params.Label.Position = ovlpAutoAbove;
    // Swapping the ends runs the line right to left, so the upright label's "above" lands below y
    // = 100.
    std::swap(params.Start, params.End);
    const TOVLineDrawResult reversed = OVDrawLine(*above.Canvas, params, drawn);
    EXPECT_GE(reversed.LabelRect.Top, 100);
}

TEST(LineEngine, LinesAndShapesDrawOnBothPathsThePlainOneWithoutPartialPixels) {
    for (const bool vector : {true, false}) {
        SCOPED_TRACE(vector ? "vector" : "plain");
        TSurface s(200, 100, vector);
        TOVLineDrawParams params;
        params.Start = {20, 50};
        params.End = {180, 50};
        params.LineWidth = 3;
        params.StartShape = ovesCircle;
        params.EndShape = ovesArrow;
        params.ShapeFillColor = clYellow;
        // Smoothing follows the path flag, so the plain run must produce only whole pixels.
        params.AntiAlias = vector;
        TOVDPointsList drawn;
        const TOVLineDrawResult result = OVDrawLine(*s.Canvas, params, drawn);
        EXPECT_EQ(s.Pixel(100, 50), TColor2TRGB(clBlack)) << "the line";
        // The tip is at 180, so x = 170 lies inside the arrow; (20, 41) is 9 pixels above the
        // circle's centre, on its outline.
        EXPECT_EQ(s.Pixel(170, 50), TColor2TRGB(clYellow)) << "the arrow's fill";
        EXPECT_EQ(s.Pixel(20, 50), TColor2TRGB(clYellow)) << "the circle's fill over the line's start";
        EXPECT_EQ(s.Pixel(20, 41), TColor2TRGB(clBlack)) << "its outline";
        EXPECT_GT(Count(s, clYellow), 50) << "the circle and the arrow are filled";
        const TRect ink = s.TouchedBox();
        // Everything drawn must lie inside the reported extent.
        EXPECT_GE(ink.Left, result.Extent.Left);
        EXPECT_LE(ink.Right, result.Extent.Right);
        EXPECT_GE(ink.Top, result.Extent.Top);
        EXPECT_LE(ink.Bottom, result.Extent.Bottom);
        if (!vector) {
            // Each of the 200 x 100 pixels must be exactly black, yellow or white.
            const int32_t pure = Count(s, clBlack) + Count(s, clYellow) + Count(s, clWhite);
            EXPECT_EQ(pure, 200 * 100) << "no partial coverage";
        }
    }
    // Dashes leave gaps along the line.
    TSurface dashed(200, 100);
    TOVLineDrawParams params;
    params.Start = {20, 50};
    params.End = {180, 50};
    params.LineStyle = TOVGPPenStyle::ovgpDash;
    TOVDPointsList drawn;
    OVDrawLine(*dashed.Canvas, params, drawn);
    int32_t gaps = 0;
    for (int32_t x = 20; x < 180; ++x)
        gaps += dashed.Pixel(x, 50) == TColor2TRGB(clWhite);
    // At least 20 of the 160 pixels along the dashed line stay white.
    EXPECT_GT(gaps, 20);
}

TEST(LineEngine, CoincidentAndHugePointsDrawSoundly) {
    TSurface s(100, 100);
    TOVLineDrawParams params;
    params.Start = params.End = {50, 50};
    params.StartShape = params.EndShape = ovesArrow;
    params.Curve = 1;
    TOVDPointsList drawn;
    // Coincident ends give no direction, yet the arrow's points must come out finite.
    const TOVLineDrawResult same = OVDrawLine(*s.Canvas, params, drawn);
    EXPECT_TRUE(std::isfinite(same.EndShape.Points[1].X));
    // NaN and ±1e300 only have to draw without a crash; no result is checked.
    params.Start = {NAN, 0};
    params.End = {1e300, -1e300};
    OVDrawLine(*s.Canvas, params, drawn);
}
