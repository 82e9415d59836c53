// Layer boxes and grips as a person sees them: none in the real program, and with the layer mouse
// modes of the test program the dotted box, eight grips and the rotation grip on its stem around the
// new text layer.

#include "tests/e2e/ProgramFixture.h"

using namespace ov::e2e;

namespace {

// "Add ovlkText" then "Set richtext" on the program of the fixture; answers the screenshot and the
// screen position of the view's client (0, 0), where image pixel (0, 0) shows at zoom 100.
class LayerBoxes : public Program {
protected:
    std::optional<TScreenshot> AddTextLayer(const std::string& aName, int& aClientX, int& aClientY) {
        const std::optional<TScreenshot> start = ShotWithButtons(aName + "-start.ppm");
        if (!start)
            return std::nullopt;
        const std::vector<TBox> buttons = FindButtons(*start);
        if (buttons.size() != 2)
            return std::nullopt;
        const int offsetX = buttons[0].Left - kButton1Left, offsetY = buttons[0].Top - kButtonTop;
        aClientX = offsetX + 1;
        aClientY = offsetY + 1;
        for (int left : {kButton1Left, kButton2Left})
            Click(offsetX + left + kButtonWidth / 2, offsetY + kButtonTop + kButtonHeight / 2);
        return ShotWithButtons(aName + ".ppm");
    }
    // Grip-coloured pixels within the view.
    static int GripPixels(const TScreenshot& aShot, int aClientX, int aClientY) {
        int count = 0;
        for (int y = aClientY; y < aClientY + kViewHeight - 2; ++y)
            for (int x = aClientX; x < std::min(aShot.Width, kFrameWidth) - 2; ++x)
                count += IsGripFill(aShot.At(x, y));
        return count;
    }
};

class LayerBoxesWithModes : public LayerBoxes {
protected:
    void SetUp() override {
        fCommand = {OV_MODES_PROGRAM_PATH, "mlMoveLayers,mlResizeLayers,mlRotateLayers"};
        LayerBoxes::SetUp();
    }
};

} // namespace

TEST_F(LayerBoxes, TheRealProgramShowsNoBoxAndNoGrip) {
    int clientX = 0, clientY = 0;
    const std::optional<TScreenshot> shot = AddTextLayer("boxes-real", clientX, clientY);
    ASSERT_TRUE(shot);
    ASSERT_TRUE(fProgram->Running());
    EXPECT_EQ(GripPixels(*shot, clientX, clientY), 0);
}

TEST_F(LayerBoxesWithModes, TheNewTextLayerShowsItsBoxGripsAndRotationGrip) {
    int clientX = 0, clientY = 0;
    const std::optional<TScreenshot> shot = AddTextLayer("boxes-modes", clientX, clientY);
    ASSERT_TRUE(shot);
    ASSERT_TRUE(fProgram->Running());
    const auto at = [&](int x, int y) {
        return shot->At(clientX + x, clientY + y);
    };
    // The layer's box is (40, 40) to (140, 140): grips on its corners and midpoints, filled light yellow
    // inside a black outline.
    const int corners[][2] = {{40, 40}, {140, 40}, {140, 140}, {40, 140},
                              {40, 90}, {140, 90}, {90, 40},   {90, 140}};
    for (const auto& corner : corners) {
        SCOPED_TRACE(std::to_string(corner[0]) + ", " + std::to_string(corner[1]));
        EXPECT_TRUE(IsGripFill(at(corner[0], corner[1])));
        const TScreenshot::TPixel outline = at(corner[0] - 5, corner[1]);
        EXPECT_TRUE(outline.R < 40 && outline.G < 40 && outline.B < 40);
        EXPECT_FALSE(IsGripFill(at(corner[0] - 7, corner[1]))) << "a grip is 11 pixels across";
    }
    // The rotation grip hangs centred 30 pixels below the box, on a stem up to the box.
    EXPECT_TRUE(IsGripFill(at(90, 170)));
    EXPECT_TRUE(IsGripFill(at(90, 162)));
    EXPECT_FALSE(IsGripFill(at(90, 181)));
    int stem = 0;
    for (int y = 146; y < 160; ++y)
        stem += at(90, y).R < 40;
    EXPECT_GE(stem, 4) << "the dotted stem, inverted over the white image";
    // The dotted box: inverted (dark over white) and untouched pixels alternate along its edges.
    int dark = 0, light = 0;
    for (int y = 50; y < 80; ++y) {
        const TScreenshot::TPixel p = at(40, y);
        dark += p.R < 40 && p.G < 40 && p.B < 40;
        light += p.R > 215 && p.G > 215 && p.B > 215;
    }
    EXPECT_GE(dark, 5);
    EXPECT_GE(light, 5);
    // Nothing of the decorations far from the layer.
    EXPECT_FALSE(IsGripFill(at(300, 200)));
}

namespace {

// The box of pixels inside the view that are not the white image (image coordinates); Right -1: none.
// The strips of the scroll bars a zoomed view shows are left out.
TBox InkBox(const TScreenshot& aShot, int aClientX, int aClientY) {
    TBox box{1 << 20, 1 << 20, -1, -1};
    for (int y = aClientY; y < aClientY + kViewHeight - 24; ++y)
        for (int x = aClientX; x < std::min(aShot.Width, kFrameWidth) - 24; ++x) {
            const TScreenshot::TPixel p = aShot.At(x, y);
            if (std::max({255 - p.R, 255 - p.G, 255 - p.B}) > 8)
                box = {std::min(box.Left, x - aClientX), std::min(box.Top, y - aClientY),
                       std::max(box.Right, x - aClientX), std::max(box.Bottom, y - aClientY)};
        }
    return box;
}

} // namespace

TEST_F(LayerBoxes, LayerInteractionArrowsMoveTheTextExactlyAndADragMovesNothing) {
    int clientX = 0, clientY = 0;
    const std::optional<TScreenshot> added = AddTextLayer("keys-added", clientX, clientY);
    ASSERT_TRUE(added);
    const TBox ink = InkBox(*added, clientX, clientY);
    ASSERT_NE(ink.Right, -1);
    // A click on the image focuses the view and changes no layer.
    Click(clientX + 400, clientY + 150);
    for (const char* key : {"Right", "Right", "Right", "shift+Down"}) {
        RunOnDisplay(fDisplay.Name(), std::string("xdotool key ") + key);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::optional<TScreenshot> moved = ShotWithButtons("keys-moved.ppm");
    ASSERT_TRUE(moved);
    const TBox after = InkBox(*moved, clientX, clientY);
    EXPECT_EQ(after.Left - ink.Left, 3);
    EXPECT_EQ(after.Top - ink.Top, 10);
    EXPECT_EQ(after.Width(), ink.Width());

    // Without layer modes a drag over the text moves nothing.
    const int x = clientX + (after.Left + after.Right) / 2, y = clientY + (after.Top + after.Bottom) / 2;
    RunOnDisplay(fDisplay.Name(), "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                      " mousedown 1 mousemove " + std::to_string(x + 60) + " " +
                                      std::to_string(y + 40) + " mouseup 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::optional<TScreenshot> dragged = ShotWithButtons("keys-dragged.ppm");
    ASSERT_TRUE(dragged);
    const TBox still = InkBox(*dragged, clientX, clientY);
    EXPECT_EQ(still.Left, after.Left);
    EXPECT_EQ(still.Top, after.Top);

    // Quick presses each move once. On a busy machine the second may be handled late: the screen is read
    // until it shows both moves, for a few seconds at most.
    RunOnDisplay(fDisplay.Name(), "xdotool key --delay 1 Left Left");
    int quickLeft = -1;
    for (int attempt = 0; attempt < 15 && quickLeft != after.Left - 2; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::optional<TScreenshot> quick = ShotWithButtons("keys-quick.ppm");
        ASSERT_TRUE(quick);
        quickLeft = InkBox(*quick, clientX, clientY).Left;
    }
    EXPECT_EQ(quickLeft, after.Left - 2);

    // A wheel step toward the user zooms by 8 %; the arrows still move the text, by image pixels.
    RunOnDisplay(fDisplay.Name(), "xdotool mousemove " + std::to_string(clientX + 400) + " " +
                                      std::to_string(clientY + 150) + " click 5");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::optional<TScreenshot> zoomed = ShotWithButtons("keys-zoomed.ppm");
    ASSERT_TRUE(zoomed);
    const TBox big = InkBox(*zoomed, clientX, clientY);
    EXPECT_NEAR(double(big.Width()) / after.Width(), 1.08, 0.03);
    for (int i = 0; i < 10; ++i)
        RunOnDisplay(fDisplay.Name(), "xdotool key Right");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::optional<TScreenshot> zoomedMoved = ShotWithButtons("keys-zoomed-moved.ppm");
    ASSERT_TRUE(zoomedMoved);
    EXPECT_NEAR(InkBox(*zoomedMoved, clientX, clientY).Left - big.Left, 11, 1) << "10 image pixels at 108 %";

    RunOnDisplay(fDisplay.Name(), "xdotool key Delete");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::optional<TScreenshot> removed = ShotWithButtons("keys-removed.ppm");
    ASSERT_TRUE(removed);
    EXPECT_EQ(InkBox(*removed, clientX, clientY).Right, -1) << "white again";
    EXPECT_TRUE(fProgram->Running());
}

TEST_F(LayerBoxesWithModes, LayerInteractionADragMovesTheTextWithItsBox) {
    int clientX = 0, clientY = 0;
    const std::optional<TScreenshot> added = AddTextLayer("drag-added", clientX, clientY);
    ASSERT_TRUE(added);
    // Inside the box, away from the grips and the box's edge bands: the text layer has no fill, so the
    // press is on the title's orchid ink.
    TBox ink{1 << 20, 1 << 20, -1, -1};
    for (int y = 55; y < 125; ++y)
        for (int x = 55; x < 125; ++x) {
            const TScreenshot::TPixel p = added->At(clientX + x, clientY + y);
            if (std::abs(p.R - 218) < 16 && std::abs(p.G - 112) < 16 && std::abs(p.B - 214) < 16 &&
                ink.Right == -1)
                ink = {x, y, x, y};
        }
    ASSERT_NE(ink.Right, -1);
    const int x = clientX + ink.Left, y = clientY + ink.Top;
    RunOnDisplay(fDisplay.Name(), "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                      " mousedown 1 mousemove " + std::to_string(x + 20) + " " +
                                      std::to_string(y + 10) + " mousemove " + std::to_string(x + 100) + " " +
                                      std::to_string(y + 60) + " mouseup 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::optional<TScreenshot> dragged = ShotWithButtons("drag-moved.ppm");
    ASSERT_TRUE(dragged);
    ASSERT_TRUE(fProgram->Running());
    // The box's corners now sit 100, 60 further: grips at (140, 100) and (240, 200).
    EXPECT_TRUE(IsGripFill(dragged->At(clientX + 140, clientY + 100)));
    EXPECT_TRUE(IsGripFill(dragged->At(clientX + 240, clientY + 200)));
    EXPECT_FALSE(IsGripFill(dragged->At(clientX + 40, clientY + 40)));
}
