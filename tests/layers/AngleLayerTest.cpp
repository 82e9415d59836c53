// The angle layer: its angles and the sweep each mode reports, the angle setters keeping arm lengths,
// the real box following the points, the arc and the label, and degenerate arms.

#include "graphics/EOVException.h"
#include "graphics/canvas/OVAngleEngine.h"
#include "layers/TOVAngleLayer.h"
#include "platform/graphics/TFont.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/BitmapHelpers.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ov;
using namespace ov::test;
using enum TOVAngleMode;
using enum TOVPointBase;

TEST(TOVAngleLayerAngles, ANewAngleReportsItsSweepByMode) {
    TTestLayerHost host;
    auto* angle = host.Add<TOVAngleLayer>();
    EXPECT_TRUE(host.Changes.empty());
    EXPECT_TRUE(angle->GetAspectRatioLocked());
    EXPECT_EQ(angle->GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(angle->GetStartAngle(), 90);
    EXPECT_DOUBLE_EQ(angle->GetEndAngle(), 0);
    const std::pair<TOVAngleMode, double> modes[] = {
        {ovaNormal, 270}, {ovaInverted, 90}, {ovaSmallOnly, 90}, {ovaLargeOnly, 270}};
    for (const auto& [mode, sweep] : modes) {
        angle->SetAngleMode(mode);
        EXPECT_DOUBLE_EQ(angle->GetSweepAngle(), sweep) << static_cast<int>(mode);
    }
    angle->SetAngleMode(ovaNormal);
    EXPECT_EQ(angle->GetDescription(), "270.0°");
    EXPECT_EQ(angle->RulerHint(), "Angle: 270.0°");
    // Arms on one line either side of the vertex make 180; an arm without length makes 0.
    EXPECT_DOUBLE_EQ(OVSweepAngle({0, 0}, {50, 0}, {100, 0}), 180);
    EXPECT_DOUBLE_EQ(OVSweepAngle({50, 0}, {50, 0}, {100, 0}), 0);
    EXPECT_DOUBLE_EQ(OVSweepAngle({0, 0}, {0, 0}, {0, 0}), 0);
}

TEST(TOVAngleLayerAngles, AngleSettersKeepTheArmLengths) {
    TOVAngleLayer angle(nullptr);
    angle.SetBounds(0, 0, 200, 200);
    angle.Update();
    const TDPoint vertex = angle.GetPoints(1, ovpbBitmap);
    const auto armLength = [&](int32_t aIndex) {
        const TDPoint p = angle.GetPoints(aIndex, ovpbBitmap), v = angle.GetPoints(1, ovpbBitmap);
        return std::hypot(p.X - v.X, p.Y - v.Y);
    };
    const double start = armLength(0), end = armLength(2);
    // Many small turns never shorten an arm by more than the rounding of one.
    for (int i = 1; i <= 40; ++i) {
        angle.SetStartAngle(90 + i * 7.3);
        angle.SetEndAngle(i * 3.1);
        angle.Update();
    }
    EXPECT_NEAR(armLength(0), start, 2);
    EXPECT_NEAR(armLength(2), end, 2);
    EXPECT_NEAR(angle.GetStartAngle(), std::fmod(90 + 40 * 7.3, 360), 1);
    EXPECT_NEAR(angle.GetEndAngle(), 40 * 3.1, 1);
    (void)vertex;
    // The sweep places the end arm by the mode.
    angle.SetSweepAngle(60);
    EXPECT_NEAR(angle.GetSweepAngle(), 60, 1);
    angle.SetAngleMode(ovaInverted);
    angle.SetSweepAngle(60);
    EXPECT_NEAR(angle.GetSweepAngle(), 60, 1);
    // Inverting swaps the arms: the other side is measured.
    angle.SetAngleMode(ovaNormal);
    const double sweep = angle.GetSweepAngle();
    angle.InvertAngle();
    EXPECT_NEAR(angle.GetSweepAngle(), 360 - sweep, 1e-9);
    // Turning the layer turns both arms.
    const double before = angle.GetStartAngle();
    angle.SetRotate(30);
    EXPECT_NEAR(angle.GetStartAngle(), std::fmod(before + 30, 360), 1);
}

TEST(TOVAngleLayerGeometry, TheRealBoxFollowsThePointsAndTheLabelGrowsTheLayer) {
    TOVAngleLayer angle(nullptr);
    angle.SetPosXD(50);
    angle.SetPosYD(60);
    angle.Update();
    const TOVLayerBox real = angle.GetRealBox();
    EXPECT_GT(angle.GetWidthD(), real.Width) << "the label reaches beyond the arms";
    EXPECT_DOUBLE_EQ(angle.GetPosXD() + angle.GetOffset().Left, real.PosX);
    // Points inside the box: the real box shrinks to them and they span 0 … 1000 again.
    angle.SetPoints({TPoint{0, 0}, TPoint{0, 500}, TPoint{500, 500}}, ovpbRange);
    angle.Update();
    EXPECT_DOUBLE_EQ(angle.GetRealBox().Width, real.Width / 2);
    EXPECT_EQ(angle.GetPointR(2), (TPoint{1000, 1000}));
    // Sizing resizes the real box.
    angle.SetWidthD(angle.GetWidthD() + 40);
    angle.Update();
    EXPECT_NEAR(angle.GetRealBox().Width, real.Width / 2 + 40, 1);
    EXPECT_EQ(Raised([&] { angle.SetPoints({TPoint{0, 0}}, ovpbRange); }), "Invalid Points array size");
    EXPECT_EQ(Raised([&] { angle.SetPoints(3, 0, 0, ovpbRange); }), "Index out of bounds (3)");
    EXPECT_EQ(Raised([&] { angle.GetPoints(-1, ovpbRange); }), "Index out of bounds (-1)");
    angle.Clear();
    EXPECT_EQ(angle.GetPointCount(), 0);
    EXPECT_EQ(angle.GetSweepAngle(), 0);
    EXPECT_EQ(angle.GetStartAngle(), 0);
    angle.SetEndAngle(45);
    EXPECT_EQ(angle.GetPointCount(), 3) << "missing points take the defaults";
}

TEST(TOVAngleLayerRendering, ArmsArcAndLabelDrawAtEveryScale) {
    TOVAngleLayer angle(nullptr);
    angle.Update();
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        std::unique_ptr<TOVBitmap> dest;
        angle.RenderContent(dest, angle.GetWidth() * scale, angle.GetHeight() * scale, false, true, false, 0);
        const TRect ink = AlphaBox(*dest);
        EXPECT_GE(ink.Left, 0);
        EXPECT_LE(ink.Right, dest->GetWidth());
        EXPECT_LE(ink.Bottom, dest->GetHeight());
        EXPECT_GT(ink.Width(), 90 * scale);
    }
    // The arc: a quarter of the shorter arm round the vertex; a long label shrinks into the arms' box.
    TOVBitmap bitmap(300, 300, TOVPixelFormat::ov24RGB);
    TFont font;
    font.SetSize(40);
    TOVAngleDrawParams params;
    params.Points = {{100, 60}, {100, 100}, {140, 100}};
    params.Font = &font;
    params.LabelText = "A very long label: %s°";
    TOVDPointsList drawn;
    const TOVAngleDrawResult result = OVDrawAngle(*bitmap.GetOVCanvas(), params, drawn);
    EXPECT_EQ(result.Radius, 10);
    EXPECT_LT(std::abs(result.FontHeight), std::abs(font.GetHeight())) << "the label shrank";
    // Wider and taller than the 40 x 40 box of the arms, it shrinks until it fits one way.
    EXPECT_LE(result.Extent.Width(), 200);
    EXPECT_EQ(result.Text, "A very long label: 270.0°");
    EXPECT_EQ(drawn.GetPointCount(), 3);
}
