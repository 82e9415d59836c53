// The layer mouse modes as a person uses them in the test program: grips that resize and turn the text
// layer, a rubber band across two layers, a drag after a wheel step, and a shape drawn by a drag.

#include "tests/e2e/ProgramFixture.h"

using namespace ov::e2e;

namespace {

class LayerInteractionProgram : public Program {
protected:
    void SetUp() override {
        fCommand = {OV_MODES_PROGRAM_PATH, Modes()};
        Program::SetUp();
    }
    virtual std::string Modes() const { return "mlMoveLayers,mlResizeLayers,mlRotateLayers"; }

    // A drag of the left button between client points, through a middle point.
    void Drag(int x1, int y1, int x2, int y2) {
        RunOnDisplay(fDisplay.Name(), "xdotool mousemove " + At(x1, y1) + " mousedown 1 mousemove " +
                                          At((x1 + x2) / 2, (y1 + y2) / 2) + " mousemove " + At(x2, y2) +
                                          " mouseup 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    bool GripAt(const TScreenshot& aShot, int x, int y) const {
        return IsGripFill(aShot.At(fClientX + x, fClientY + y));
    }
};

class ShapeCreationProgram : public LayerInteractionProgram {
protected:
    std::string Modes() const override { return "mlCreateShapeLayers"; }
};

} // namespace

TEST_F(LayerInteractionProgram, LayerInteractionGripsResizeAndTurnTheTextLayer) {
    ASSERT_TRUE(Locate("grips"));
    Press(kButton1Left);
    Press(kButton2Left);
    // The bottom-right grip from (140, 140) to (200, 180): the box grows, its top-left corner stays.
    Drag(140, 140, 200, 180);
    const std::optional<TScreenshot> grown = ShotWithButtons("grips-grown.ppm");
    ASSERT_TRUE(grown);
    EXPECT_TRUE(GripAt(*grown, 40, 40));
    EXPECT_TRUE(GripAt(*grown, 200, 180));
    EXPECT_TRUE(GripAt(*grown, 120, 180)) << "the bottom side's grip at the new middle";
    EXPECT_FALSE(GripAt(*grown, 140, 140));
    // The rotation grip hangs 30 pixels below the middle of the bottom edge; a drag to the right of the
    // centre turns the text a quarter counter-clockwise, and the grip follows to the right of the box.
    Drag(120, 210, 260, 110);
    const std::optional<TScreenshot> turned = ShotWithButtons("grips-turned.ppm");
    ASSERT_TRUE(turned);
    ASSERT_TRUE(fProgram->Running());
    EXPECT_FALSE(GripAt(*turned, 120, 210));
    EXPECT_TRUE(GripAt(*turned, 230, 110));
    // The title now reads upwards: its orchid ink is taller than wide.
    TBox ink{1 << 20, 1 << 20, -1, -1};
    for (int y = 45; y < 175; ++y)
        for (int x = 45; x < 195; ++x) {
            const TScreenshot::TPixel p = turned->At(fClientX + x, fClientY + y);
            if (std::abs(p.R - 218) < 16 && std::abs(p.G - 112) < 16 && std::abs(p.B - 214) < 16)
                ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x),
                       std::max(ink.Bottom, y)};
        }
    ASSERT_NE(ink.Right, -1);
    EXPECT_GT(ink.Height(), 2 * ink.Width());
}

TEST_F(LayerInteractionProgram, LayerInteractionARubberBandSelectsTwoLayersAndAWheelStepKeepsDragsOnTarget) {
    ASSERT_TRUE(Locate("band"));
    for (int i = 0; i < 2; ++i) {
        Press(kButton1Left);
        Press(kButton2Left);
    }
    // Layers at (40, 40) and (80, 80), each 100 x 100; a band from the empty top right to (60, 220).
    RunOnDisplay(fDisplay.Name(), "xdotool mousemove " + At(400, 10) + " mousedown 1 mousemove " +
                                      At(300, 100) + " mousemove " + At(60, 220));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::optional<TScreenshot> band = ShotWithButtons("band-mid.ppm");
    RunOnDisplay(fDisplay.Name(), "xdotool mouseup 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(band);
    // The band over the white image: (125, 162, 206) at half transparency.
    const TScreenshot::TPixel inside = band->At(fClientX + 300, fClientY + 150);
    EXPECT_NEAR(inside.R, (255 * 127 + 125 * 128 + 127) / 255, 2);
    EXPECT_NEAR(inside.B, (255 * 127 + 206 * 128 + 127) / 255, 2);
    const std::optional<TScreenshot> both = ShotWithButtons("band-selected.ppm");
    ASSERT_TRUE(both);
    EXPECT_TRUE(GripAt(*both, 40, 40));
    EXPECT_TRUE(GripAt(*both, 180, 180));
    const TScreenshot::TPixel after = both->At(fClientX + 300, fClientY + 150);
    EXPECT_GT(after.R, 240) << "the band is gone";

    // A wheel step toward the user zooms by 8 % about the pointer; a drag still takes the layer under it.
    RunOnDisplay(fDisplay.Name(), "xdotool mousemove " + At(300, 200) + " click 5");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::optional<TScreenshot> zoomed = ShotWithButtons("band-zoomed.ppm");
    ASSERT_TRUE(zoomed);
    // Find the second layer's top-left grip on screen now.
    int gx = -1, gy = -1;
    for (int y = 0; y < kViewHeight - 4 && gx < 0; ++y)
        for (int x = 0; x < 600 && gx < 0; ++x)
            if (GripAt(*zoomed, x, y) && x > 60)
                gx = x, gy = y;
    ASSERT_GE(gx, 0);
    // Press inside both layers' overlap, away from grips, and drag: every selected layer follows.
    Drag(gx + 30, gy + 30, gx + 130, gy + 30);
    const std::optional<TScreenshot> moved = ShotWithButtons("band-moved.ppm");
    ASSERT_TRUE(moved);
    ASSERT_TRUE(fProgram->Running());
    // Everything drawn (ink, boxes and grips) moved right by the drag's 100 screen pixels: both layers.
    // (The zoomed view shows scroll bars: the image is looked at above them.)
    const auto leftmost = [&](const TScreenshot& aShot) {
        int left = 1 << 20;
        for (int y = 0; y < kViewHeight - 40; ++y)
            for (int x = 0; x < 600; ++x) {
                const TScreenshot::TPixel p = aShot.At(fClientX + x, fClientY + y);
                if (std::max({255 - p.R, 255 - p.G, 255 - p.B}) > 40)
                    left = std::min(left, x);
            }
        return left;
    };
    EXPECT_NEAR(leftmost(*moved) - leftmost(*zoomed), 100, 3);
}

TEST_F(ShapeCreationProgram, LayerInteractionADragDrawsANewShape) {
    ASSERT_TRUE(Locate("create"));
    const std::optional<TScreenshot> before = ShotWithButtons("create-before.ppm");
    ASSERT_TRUE(before);
    Drag(300, 60, 420, 160);
    const std::optional<TScreenshot> after = ShotWithButtons("create-after.ppm");
    ASSERT_TRUE(after);
    ASSERT_TRUE(fProgram->Running());
    int changed = 0, outside = 0;
    for (int y = 0; y < kViewHeight - 4; ++y)
        for (int x = 0; x < 600; ++x) {
            const TScreenshot::TPixel a = before->At(fClientX + x, fClientY + y),
                                      b = after->At(fClientX + x, fClientY + y);
            if (a.R == b.R && a.G == b.G && a.B == b.B)
                continue;
            const bool in = x >= 290 && x <= 430 && y >= 50 && y <= 170;
            (in ? changed : outside)++;
        }
    EXPECT_GT(changed, 3000) << "an ellipse of 120 x 100 with its box and grips";
    EXPECT_EQ(outside, 0);
}
