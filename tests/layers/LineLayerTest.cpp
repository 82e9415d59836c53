// The line layer: its points in three bases, rotation and length, curve limits, angle snapping, the
// geometry derived from end shapes and label, drawing at any scale, features and measures.

#include "graphics/EOVException.h"
#include "graphics/canvas/OVLineEngine.h"
#include "layers/TOVLineLayer.h"
#include "platform/graphics/TFont.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/BitmapHelpers.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ov;
using namespace ov::test;
using enum TOVPointBase;
using enum TOVLineEndShape;
using enum TOVLineLabelPos;

// A new line runs 100 pixels along the x axis with its middle at (50, 0). Turning it to 90 swings
// the start down to (50, 50) and the end up to (50, -50), which shows that a positive rotation
// turns upward on screen.
TEST(TOVLineLayerGeometry, ANewLineTurnsAboutItsMiddle) {
    TTestLayerHost host;
    auto* line = host.Add<TOVLineLayer>();
    EXPECT_TRUE(host.Changes.empty()) << "construction raises nothing";
    EXPECT_EQ(line->GetLineLength(), 100);
    EXPECT_EQ(line->GetRotate(), 0);
    line->SetRotate(90);
    line->Update();
    ExpectPoint(line->GetPoints(0, ovpbBitmap), {50, 50});
    ExpectPoint(line->GetPoints(1, ovpbBitmap), {50, -50});
    EXPECT_DOUBLE_EQ(line->GetRotate(), 90);
    // Around either end.
    line->RotateLine(0, 1);
    // With 1 the turn is about the start at (50, 50), so direction 0 puts the end 100 to its
    // right, at (150, 50). With 2 the turn is about that end, and direction 180 puts the start 100
    // to the right of it, at (250, 50).
    ExpectPoint(line->GetPoints(1, ovpbBitmap), {150, 50});
    line->RotateLine(180, 2);
    ExpectPoint(line->GetPoints(0, ovpbBitmap), {250, 50});
    // The length keeps the start and the direction.
    line->SetLineLength(40);
    ExpectPoint(line->GetPoints(1, ovpbBitmap), {210, 50});
    // The start stays at (250, 50) and the direction stays 180, which points left, so a length of
    // 40 puts the end at (210, 50). The description reports that length and angle.
    EXPECT_EQ(line->GetDescription(), "40 pixels 180°");
}

TEST(TOVLineLayerGeometry, CurvesAreLimited) {
    TOVLineLayer line(nullptr);
    // Each pair is (value given, value stored). The cases show that small magnitudes are pushed
    // out to 0.025 with their sign, -10 and 0.5 are kept, and 10.5, 20 and NaN become 0. The same
    // layer is reused, but no expectation depends on the curve it held before.
    const std::pair<double, double> cases[] = {{20, 0},   {0.01, 0.025}, {-0.001, -0.025}, {-10, -10},
                                               {10.5, 0}, {NAN, 0},      {0.5, 0.5}};
    for (const auto& [value, stored] : cases) {
        line.SetCurve(value);
        EXPECT_DOUBLE_EQ(line.GetCurve(), stored) << value;
    }
}

TEST(TOVLineLayerGeometry, SnappedPointsKeepTheirDistanceAndLandOnTheStep) {
    TTestLayerHost host;
    auto* line = host.Add<TOVLineLayer>();
    const double a = DegToRad(40);
    // This end lies 100 away at 40 degrees, with y negated so that it points up on screen. The
    // host's rotate step of 45 snaps it to 45 degrees, and the distance stays 100.
    line->SetPoints(0, 0, 100 * std::cos(a), -100 * std::sin(a), ovpbBitmap, true);
    EXPECT_NEAR(line->GetRotate(), 45, 1e-9);
    EXPECT_NEAR(std::hypot(line->GetPoints(1, ovpbBitmap).X, line->GetPoints(1, ovpbBitmap).Y), 100, 1e-9);
    // The start about the end, and one point about the other.
    line->SetPoints(0, 0, 100, 10, ovpbBitmap, true, false);
    // The end stays at (100, 10) and the start moves onto the horizontal through it. It keeps the
    // distance of about 100.50 to the end, so its x is about -0.50.
    ExpectPoint(line->GetPoints(0, ovpbBitmap), {100 - std::hypot(100.0, 10.0), 10});
    // From the start at about (-0.50, 10), the point (50, -30) lies at about 38.4 degrees, which
    // snaps to 45.
    line->SetPoints(1, 50, -30, ovpbBitmap, true);
    EXPECT_NEAR(line->GetRotate(), 45, 1e-9);
    // Without a view nothing snaps.
    TOVLineLayer free(nullptr);
    // (100, -84) lies at about 40 degrees, which a host with step 45 would snap. With no owner the
    // point is stored as given.
    free.SetPoints(0, 0, 100, -84, ovpbBitmap, true);
    ExpectPoint(free.GetPoints(1, ovpbBitmap), {100, -84});
}

TEST(TOVLineLayerGeometry, PointsGoThroughEveryBaseAndBack) {
    for (const double zoom : {100.0, 200.0}) {
        SCOPED_TRACE(zoom);
        TTestLayerHost host;
        host.SetZoom(zoom);
        host.ScrollX = 30;
        host.ScrollY = 12;
        auto* line = host.Add<TOVLineLayer>();
        line->SetPoints(10, 20, 210, 120, ovpbBitmap);
        for (const TOVPointBase base : {ovpbRange, ovpbClientArea, ovpbBitmap})
            for (int32_t i = 0; i < 2; ++i) {
                const TDPoint there = line->GetPoints(i, base);
                const TDPoint before = line->GetPoints(i, ovpbBitmap);
                // The reading is truncated to whole units, and writing it back must still give the
                // same bitmap point. The test does this for every base and both points, at zoom
                // 100 and at zoom 200.
                line->SetPoints(i, static_cast<int32_t>(there.X), static_cast<int32_t>(there.Y), base);
                ExpectPoint(line->GetPoints(i, ovpbBitmap), before);
            }
        // Range units span the points' box; the client area is scrolled and zoomed.
        ExpectPoint(line->GetPoints(1, ovpbRange), {1000, 1000});
        // Client x is the bitmap x scaled by the zoom, minus the scroll. At zoom 100 the start
        // (10, 20) maps to (-20, 8), and at zoom 200 it maps to (-10, 28).
        ExpectPoint(line->GetPoints(0, ovpbClientArea), {10 * zoom / 100 - 30, 20 * zoom / 100 - 12});
    }
    TOVLineLayer line(nullptr);
    // With no host nothing maps client coordinates, so that base raises. Only indexes 0 and 1 are
    // valid, and arrays must hold exactly two points. None of these failures changes the default
    // end at (100, 0).
    EXPECT_EQ(Raised([&] { line.GetPoints(0, ovpbClientArea); }), "Base Conversion Error");
    EXPECT_EQ(Raised([&] { line.SetPoints(2, 0, 0, ovpbBitmap); }), "Index out of bounds (2)");
    EXPECT_EQ(Raised([&] { line.GetPoints(-1, ovpbBitmap); }), "Index out of bounds (-1)");
    EXPECT_EQ(Raised([&] { line.SetPointsD({TDPoint{1, 1}}, ovpbBitmap); }), "Invalid Points array");
    std::vector<TPoint> three(3);
    EXPECT_EQ(Raised([&] { line.GetPoints(three, ovpbBitmap); }), "Array length invalid");
    ExpectPoint(line.GetPoints(1, ovpbBitmap), {100, 0}); // the layer is unchanged
}

TEST(TOVLineLayerGeometry, EndShapesAndLabelGrowTheBoxAroundThePoints) {
    TOVLineLayer line(nullptr);
    line.SetPoints(100, 100, 300, 100, ovpbBitmap);
    line.Update();
    // A bare line of width 1: a margin of 1 + 1 all round.
    EXPECT_EQ(line.GetOffset(), (TRect{2, 2, 2, 2}));
    // The margin of 2 on each side puts the left edge at 100 - 2 = 98 and makes the width 200 + 2
    // + 2 = 204.
    EXPECT_DOUBLE_EQ(line.GetPosXD(), 98);
    EXPECT_DOUBLE_EQ(line.GetWidthD(), 204);
    line.SetEndShape(ovesArrow);
    line.SetShapeSize(20);
    line.Update();
    // The arrow's wings reach 6 across, and the pen 1 + 2 beyond for an arrow.
    EXPECT_EQ(line.GetOffset().Top, 9);
    // Both points share y = 100, so the points' box has no height, and the 9 above plus 9 below
    // give 18.
    EXPECT_DOUBLE_EQ(line.GetHeightD(), 18);
    // The assertion stops the test before Points[0] is read if no arrow was recorded. The arrow's
    // tip is at the end point, which lies (200, 0) from the points' box at (100, 100).
    ASSERT_EQ(line.GetEndShapePoints().Shape, ovesArrow);
    // Recorded at 100 %, relative to the points' box.
    ExpectPoint(line.GetEndShapePoints().Points[0], {200, 0});

    // A label at the end takes the arrow's place; above the line it leaves it.
    line.SetLabelText("Label");
    line.Update();
    EXPECT_EQ(line.GetEndShapePoints().Shape, ovesNone);
    EXPECT_GT(line.GetLabelRect().Width(), 20);
    line.SetLabelPosition(ovlpAbove);
    line.Update();
    EXPECT_EQ(line.GetEndShapePoints().Shape, ovesArrow);
    EXPECT_GT(line.GetOffset().Top, line.GetOffset().Bottom) << "the label stands over the line";

    // A copy at another size leaves the geometry of the last paint as it was.
    const TRect offset = line.GetOffset(), label = line.GetLabelRect();
    const TOVEndShapeDrawInfo arrow = line.GetEndShapePoints();
    std::unique_ptr<TOVBitmap> copy;
    // The copy is rendered at three times the layer's size. The offset, label box and end shape
    // captured just above, at 100 %, must come through unchanged.
    line.CopyToBitmap(copy, line.GetWidth() * 3, line.GetHeight() * 3, true, false);
    EXPECT_EQ(line.GetOffset(), offset);
    EXPECT_EQ(line.GetLabelRect(), label);
    EXPECT_EQ(line.GetEndShapePoints(), arrow);

    // Moving moves both points; sizing moves the right and the lower one.
    line.SetPosXD(line.GetPosXD() + 10);
    ExpectPoint(line.GetPoints(0, ovpbBitmap), {110, 100});
    ExpectPoint(line.GetPoints(1, ovpbBitmap), {310, 100});
    // Both points lie on y = 100. Widening by 50 moves only the right point, from 310 to 360.
    line.SetWidthD(line.GetWidthD() + 50);
    ExpectPoint(line.GetPoints(1, ovpbBitmap), {360, 100});
    ExpectPoint(line.GetPoints(0, ovpbBitmap), {110, 100});
}

TEST(TOVLineLayerGeometry, AnAutomaticLabelStaysUpright) {
    TFont font;
    for (const double direction : {0.0, 45.0, 91.0, 180.0, 270.0, 300.0}) {
        SCOPED_TRACE(direction);
        TOVBitmap bitmap(300, 300, TOVPixelFormat::ov24RGB);
        TOVLineDrawParams params;
        const double a = DegToRad(direction);
        params.Start = {150 - 100 * std::cos(a), 150 + 100 * std::sin(a)};
        params.End = {150 + 100 * std::cos(a), 150 - 100 * std::sin(a)};
        params.Label.Text = "Up";
        params.Label.Font = &font;
        params.Label.Position = ovlpAutoAbove;
        TOVDPointsList drawn;
        const TOVLineDrawResult result = OVDrawLine(*bitmap.GetOVCanvas(), params, drawn);
        // The two points are symmetric about (150, 150), and the direction is measured upward from
        // the x axis. Directions from 91 to 270 turn the text by 180, so 91 gives -89, 180 gives 0
        // and 270 gives 90. The directions 0, 45 and 300 are kept as they are.
        const int32_t expected = direction >= 91 && direction <= 270 ? static_cast<int32_t>(direction) - 180
                                                                     : static_cast<int32_t>(direction);
        EXPECT_EQ(result.TextAngle, expected);
    }
}

// A line drawn at twice its size is twice as long: its points scale with the drawing.
TEST(TOVLineLayerRendering, TheLineScalesWithTheDrawing) {
    TOVLineLayer line(nullptr);
    line.SetPoints(0, 50, 100, 50, ovpbBitmap);
    line.SetLineWidth(2);
    line.Update();
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        std::unique_ptr<TOVBitmap> dest;
        line.RenderContent(dest, line.GetWidth() * scale, line.GetHeight() * scale, false, true, false, 0);
        const TRect ink = AlphaBox(*dest);
        // At scale 2 the ink must be about 200 long and 4 thick, the pen width 2 doubled, and it
        // must lie within the destination's width.
        EXPECT_NEAR(ink.Width(), 100 * scale, 2);
        EXPECT_NEAR(ink.Height(), 2 * scale, 1);
        EXPECT_GE(ink.Left, 0);
        EXPECT_LE(ink.Right, dest->GetWidth());
    }
}

TEST(TOVLineLayerRendering, DegenerateLinesDrawSoundly) {
    TOVLineLayer line(nullptr);
    line.SetPoints(10, 10, 10, 10, ovpbBitmap);
    line.SetStartShape(ovesArrow);
    line.SetEndShape(ovesDiamond);
    line.SetCurve(1);
    line.Update();
    std::unique_ptr<TOVBitmap> dest;
    // The line has zero length but has end shapes and a curve, and a size of 0 x 0 is asked for. A
    // render must still produce a bitmap.
    line.RenderContent(dest, 0, 0, false, true, false, 0);
    EXPECT_TRUE(dest);
    EXPECT_EQ(line.GetLineLength(), 0);
    line.SetPoints(NAN, 0, 1e300, -1e300, ovpbBitmap);
    line.Update();
    EXPECT_TRUE(std::isfinite(line.GetWidthD()));
    // This render has no expectation of its own: the test fails if it throws on the non-finite
    // geometry.
    line.RenderContent(dest, 50, 50, false, true, false, 0);
}

TEST(TOVLineLayerState, FeaturesEdgeColourAndMeasures) {
    TTestLayerHost host;
    host.Options = {TOVLayerOption::loEdgeSmoothing};
    auto* line = host.Add<TOVLineLayer>();
    using enum TOVLayerFeature;
    EXPECT_TRUE(line->SupportsFeature(ovlfPointEditing));
    EXPECT_FALSE(line->SupportsFeature(ovlfFill));
    line->SetEndShape(ovesCircle);
    EXPECT_TRUE(line->SupportsFeature(ovlfFill)) << "a closed end shape is filled";
    EXPECT_FALSE(line->SupportsFeature(ovlfShape));
    line->SetLabelText("x");
    EXPECT_TRUE(line->SupportsFeature(ovlfShape)) << "the label shows in a box";
    EXPECT_FALSE(line->SupportsFeature(ovlfFont)) << "not drawn yet";
    line->Update();
    EXPECT_TRUE(line->SupportsFeature(ovlfFont));
    EXPECT_TRUE(line->SupportsFeature(ovlfTextEditing));
    line->SetReadOnly(true);
    EXPECT_FALSE(line->SupportsFeature(ovlfTextEditing));

    line->SetLineColor(clBlue);
    EXPECT_EQ(line->EdgeSmoothingColor(), clNone) << "the label's border is another colour";
    line->SetLabelBorderColor(clBlue);
    EXPECT_EQ(line->EdgeSmoothingColor(), clBlue);

    line->SetPoints(0, 0, 30, 40, ovpbBitmap);
    // The points (0, 0) and (30, 40) form a 3-4-5 triangle, so the ruler measures 50 and the hint
    // shows it to two decimals.
    EXPECT_DOUBLE_EQ(line->RulerValue(TOVRulerAspect::ovrDefault), 50);
    EXPECT_EQ(line->RulerHint(), "50.00 Pixels");
}

TEST(TOVLineLayerGeometry, SnapValueLeansByDirection) {
    struct TCase {
        int32_t Direction;
        double Value, Snapped;
    };
    // Step 45: the lean is half a step for 0, a third for a positive direction, two thirds for a negative.
    const TCase cases[] = {{0, 40, 45}, {0, 20, 0}, {0, 22.5, 45}, {0, -40, -45}, {0, 350, 360},
                           {1, 30, 45}, {1, 29, 0}, {-1, 16, 45},  {-1, 15, 0}};
    // The cases pin the switch points: with direction 0, values from 22.5 go up. With direction 1,
    // 29 goes down and 30 goes up. With direction -1, 15 goes down and 16 goes up.
    for (const TCase& c : cases)
        EXPECT_DOUBLE_EQ(SnapValue(c.Direction, 0, 45, c.Value), c.Snapped) << c.Direction << " " << c.Value;
    // With offset 10 and step 20 the grid is 10, 30, 50 and so on. The value 24 is 14 past 10,
    // more than half a step, so it snaps up to 30.
    EXPECT_DOUBLE_EQ(SnapValue(0, 10, 20, 24), 30) << "from an offset";
}

TEST(TOVLineLayerState, TextAdjustmentsReachTheLabel) {
    TTestLayerHost host;
    auto* line = host.Add<TOVLineLayer>();
    line->SetLabelText("Label");
    line->Update();
    const int32_t width = line->GetLabelRect().Width();
    // Clearing the record leaves only the notices raised by the font adjustment that follows.
    host.Changes.clear();
    line->SetTextProperties(TOVTextAdjustment::ovtaSetFontSize, 30);
    EXPECT_EQ(line->GetLabelFont().GetSize(), 30);
    EXPECT_FALSE(host.Changes.empty()) << "the font's change notifies";
    // The label box is compared only after Update, because the label is measured during drawing.
    line->Update();
    EXPECT_GT(line->GetLabelRect().Width(), width) << "and the label is measured anew";
    line->SetTextProperties(TOVTextAdjustment::ovtaSetAlignment, static_cast<int32_t>(TOVAlignment::ovjLeft));
    EXPECT_EQ(line->GetLabelAlignment(), TOVAlignment::ovjLeft);
}
