// Layer boxes and grips as a person sees them: none in the real program, and with the layer mouse
// modes of the test program the dotted box, eight grips and the rotation grip on its stem around the
// new text layer.

#include "tests/e2e/ProgramFixture.h"

using namespace ov::e2e;

namespace {

bool IsGripFill(TScreenshot::TPixel p) {
    return p.R == 255 && p.G == 245 && p.B == 157;
}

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
