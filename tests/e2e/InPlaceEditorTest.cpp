// The in-place editor as a person uses it in the test program: the formatted sample opened by a
// double-click, typed into, saved by a click on the view or thrown away with Escape, at 100 % and after
// two wheel steps.

#include "tests/e2e/ProgramFixture.h"

using namespace ov::e2e;

namespace {

struct TInk {
    int Orchid = 0, Blue = 0, Black = 0;
    TBox OrchidBox{1 << 20, 1 << 20, -1, -1};
};

class InPlaceEditorProgram : public Program {
protected:
    // Finds the buttons, adds the text layer and gives it the sample.
    bool Prepare(const std::string& aName) {
        if (!Locate(aName))
            return false;
        Press(kButton1Left);
        Press(kButton2Left);
        return fProgram->Running();
    }
    void Run(const std::string& aCommand, int aWaitMs = 500) {
        RunOnDisplay(fDisplay.Name(), "xdotool " + aCommand);
        std::this_thread::sleep_for(std::chrono::milliseconds(aWaitMs));
    }
    void DoubleClick(int x, int y) { Run("mousemove " + At(x, y) + " click --repeat 2 --delay 80 1", 800); }
    void Wheel(int aButton) { Run("mousemove " + At(400, 130) + " click " + std::to_string(aButton), 800); }
    // The sample's inks in the client rectangle [x0, x1) x [y0, y1).
    TInk InkIn(const TScreenshot& aShot, int x0, int y0, int x1, int y1) const {
        TInk ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const TScreenshot::TPixel p = aShot.At(fClientX + x, fClientY + y);
                if (std::abs(p.R - 218) < 16 && std::abs(p.G - 112) < 16 && std::abs(p.B - 214) < 16) {
                    ++ink.Orchid;
                    ink.OrchidBox = {std::min(ink.OrchidBox.Left, x), std::min(ink.OrchidBox.Top, y),
                                     std::max(ink.OrchidBox.Right, x), std::max(ink.OrchidBox.Bottom, y)};
                }
                ink.Blue += std::abs(p.R - 30) < 16 && std::abs(p.G - 144) < 16 && std::abs(p.B - 255) < 16;
                ink.Black += p.R < 48 && p.G < 48 && p.B < 48;
            }
        return ink;
    }
    bool SamePixels(const TScreenshot& a, const TScreenshot& b, int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const TScreenshot::TPixel p = a.At(fClientX + x, fClientY + y),
                                          q = b.At(fClientX + x, fClientY + y);
                if (p.R != q.R || p.G != q.G || p.B != q.B)
                    return false;
            }
        return true;
    }
};

// The same with the layer mouse modes: boxes and grips show.
class InPlaceEditorModesProgram : public InPlaceEditorProgram {
protected:
    void SetUp() override {
        fCommand = {OV_MODES_PROGRAM_PATH, "mlMoveLayers,mlResizeLayers"};
        InPlaceEditorProgram::SetUp();
    }
    // Whether a grip's fill shows within 2 pixels of client point (x, y).
    bool GripNear(const TScreenshot& aShot, int x, int y) const {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (IsGripFill(aShot.At(fClientX + x + dx, fClientY + y + dy)))
                    return true;
        return false;
    }
};

} // namespace

TEST_F(InPlaceEditorModesProgram, InPlaceEditorBoxAndGripsSurroundTheGrowingEditor) {
    ASSERT_TRUE(Prepare("modes-edit"));
    DoubleClick(90, 50);
    const std::optional<TScreenshot> opened = ShotWithButtons("modes-edit-opened.ppm");
    ASSERT_TRUE(opened);
    EXPECT_TRUE(GripNear(*opened, 40, 40)) << "the top-left grip on the editor's corner";
    // New paragraphs at the end grow the editor down; the bottom grips go with it.
    Run("key ctrl+End");
    for (int i = 0; i < 6; ++i)
        Run("key Return", 150);
    const std::optional<TScreenshot> grown = ShotWithButtons("modes-edit-grown.ppm");
    ASSERT_TRUE(grown);
    ASSERT_TRUE(fProgram->Running());
    int lowest = -1;
    for (int y = 140; y < 260; ++y)
        if (GripNear(*grown, 140, y))
            lowest = y;
    EXPECT_GT(lowest, 200) << "the bottom-right grip follows the editor down";
    EXPECT_TRUE(GripNear(*grown, 40, 40)) << "the top stays";
}

TEST_F(InPlaceEditorProgram, InPlaceEditorTypedLettersGoIntoTheLayerAndGrowWithIt) {
    ASSERT_TRUE(Prepare("edit"));
    const std::optional<TScreenshot> before = ShotWithButtons("edit-before.ppm");
    ASSERT_TRUE(before);
    const TInk shown = InkIn(*before, 40, 40, 140, 140);
    ASSERT_GT(shown.Orchid, 10);

    DoubleClick(90, 50);
    Run("key ctrl+Home");
    Run("type WW");
    Run("mousemove " + At(400, 200) + " click 1");
    const std::optional<TScreenshot> saved = ShotWithButtons("edit-saved.ppm");
    ASSERT_TRUE(saved);
    ASSERT_TRUE(fProgram->Running());
    const TInk after = InkIn(*saved, 40, 40, 140, 140);
    EXPECT_GT(after.Orchid, shown.Orchid + 20) << "the title grew by two letters";
    EXPECT_GT(after.Blue, 10) << "\"Control\" stays blue";
    EXPECT_GT(after.Black, 10) << "the second paragraph stays black";

    // A wheel step toward the user: the letters grow with the layer, no editor stays behind.
    Wheel(5);
    const std::optional<TScreenshot> zoomed = ShotWithButtons("edit-zoomed.ppm");
    ASSERT_TRUE(zoomed);
    const TInk larger = InkIn(*zoomed, 0, 0, 600, 260);
    EXPECT_GT(larger.Orchid, after.Orchid * 11 / 10);
    EXPECT_GT(larger.OrchidBox.Width(), after.OrchidBox.Width());
}

TEST_F(InPlaceEditorProgram, InPlaceEditorEscapeLeavesTheLayerAsItWas) {
    ASSERT_TRUE(Prepare("escape"));
    const std::optional<TScreenshot> before = ShotWithButtons("escape-before.ppm");
    ASSERT_TRUE(before);
    DoubleClick(90, 50);
    Run("key ctrl+Home");
    Run("type WW");
    const std::optional<TScreenshot> editing = ShotWithButtons("escape-editing.ppm");
    ASSERT_TRUE(editing);
    EXPECT_FALSE(SamePixels(*before, *editing, 40, 40, 140, 140)) << "the editor shows the typing";
    Run("key Escape");
    const std::optional<TScreenshot> after = ShotWithButtons("escape-after.ppm");
    ASSERT_TRUE(after);
    ASSERT_TRUE(fProgram->Running());
    EXPECT_TRUE(SamePixels(*before, *after, 0, 0, 600, 260));
}

TEST_F(InPlaceEditorProgram, InPlaceEditorOpensOverTheZoomedLayerAtItsSize) {
    ASSERT_TRUE(Prepare("zoom"));
    Wheel(5);
    Wheel(5);
    const std::optional<TScreenshot> layer = ShotWithButtons("zoom-layer.ppm");
    ASSERT_TRUE(layer);
    const TInk shown = InkIn(*layer, 0, 0, 600, 260);
    ASSERT_GT(shown.Orchid, 10);
    const TBox title = shown.OrchidBox;
    DoubleClick((title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2);
    const std::optional<TScreenshot> editor = ShotWithButtons("zoom-editor.ppm");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(fProgram->Running());
    const TInk edited = InkIn(*editor, 0, 0, 600, 260);
    ASSERT_GT(edited.Orchid, 10);
    // The same title, about as large and where it was.
    EXPECT_NEAR(edited.OrchidBox.Height(), title.Height(), title.Height() / 4 + 2);
    EXPECT_NEAR(edited.OrchidBox.Width(), title.Width(), title.Width() / 4 + 2);
    EXPECT_NEAR(edited.OrchidBox.Top, title.Top, 8);
}
