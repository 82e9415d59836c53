// The real program on a virtual X display: started, looked at, clicked and closed as a person would.

#include "tests/e2e/ProgramFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace ov::e2e;

TEST_F(Program, ShowsTheChildFormWithBothButtonsInsideTheFrameAndClosesCleanly) {
    const std::optional<TScreenshot> shot = ShotWithButtons("startup.ppm");
    ASSERT_TRUE(shot);

    // The frame occupies exactly its client size at the top-left corner (no window manager here).
    EXPECT_FALSE(IsDark(shot->At(kFrameWidth - 1, kFrameHeight - 2))) << "frame's right edge";
    EXPECT_EQ(shot->At(kFrameWidth + 2, 100).R, 0) << "screen right of the frame";
    EXPECT_EQ(shot->At(100, kFrameHeight + 2).R, 0) << "screen below the frame";

    // Both buttons where the layout puts them, offset by the child form's frame and title bar.
    const std::vector<TBox> buttons = FindButtons(*shot);
    ASSERT_EQ(buttons.size(), 2u);
    const int offsetX = buttons[0].Left - kButton1Left;
    const int offsetY = buttons[0].Top - kButtonTop;
    EXPECT_GE(offsetX, 0);
    EXPECT_LE(offsetX, 12);
    EXPECT_GT(offsetY, 10) << "below the child form's title bar";
    EXPECT_LE(offsetY, 60);
    EXPECT_EQ(buttons[1].Left - offsetX, kButton2Left);
    EXPECT_EQ(buttons[1].Top - offsetY, kButtonTop);

    // The child form's client area below the view is button face; its title bar above is not.
    EXPECT_TRUE(IsFace(shot->At(offsetX + 100, offsetY + 300)));
    EXPECT_TRUE(IsFace(shot->At(offsetX + 700, offsetY + 400)));
    EXPECT_FALSE(IsFace(shot->At(offsetX + 300, offsetY - 8)));

    // The view: its border at the child's client origin, 273 pixels high, as wide as the frame shows,
    // and inside it the white 806 x 273 background image, which covers the whole client area.
    const int viewBottom = offsetY + kViewHeight - 1;
    for (int y : {offsetY, offsetY + 100, viewBottom})
        EXPECT_TRUE(IsBorder(shot->At(offsetX, y))) << "left border at row " << y;
    EXPECT_GE(ViewBottomBorderEnd(*shot, offsetX, viewBottom), kFrameWidth - 2)
        << "806 wide: clipped by the frame";
    for (int y : {offsetY + 1, offsetY + 136, viewBottom - 1})
        for (int x : {offsetX + 1, offsetX + 100, offsetX + 400, kFrameWidth - 2})
            EXPECT_TRUE(IsWhite(shot->At(x, y))) << "white image at " << x << "," << y;
    EXPECT_FALSE(IsBorder(shot->At(offsetX + 100, viewBottom + 1)));

    // Clicking either button keeps the program running and the picture intact.
    Click(offsetX + kButton1Left + kButtonWidth / 2, offsetY + kButtonTop + kButtonHeight / 2);
    ASSERT_TRUE(fProgram->Running()) << "\"Add ovlkText\" ended the program";
    Click(offsetX + kButton2Left + kButtonWidth / 2, offsetY + kButtonTop + kButtonHeight / 2);
    ASSERT_TRUE(fProgram->Running()) << "\"Set richtext\" ended the program";
    const std::optional<TScreenshot> after = ShotWithButtons("after-clicks.ppm");
    ASSERT_TRUE(after);
    EXPECT_EQ(FindButtons(*after).size(), 2u);

    // Maximising the child window (a double click on its title bar) resizes it; the top-aligned view
    // keeps the child's new client width, so its right border comes into sight.
    RunOnDisplay(fDisplay.Name(), "xdotool mousemove " + std::to_string(offsetX + 300) + " " +
                                      std::to_string(offsetY - 10) + " click --repeat 2 --delay 100 1");
    std::optional<TScreenshot> maximised;
    int right = 0, newOffsetX = 0, newOffsetY = 0;
    for (int attempt = 0; attempt < 30; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        maximised = ShotWithButtons("maximised.ppm");
        ASSERT_TRUE(maximised);
        const std::vector<TBox> moved = FindButtons(*maximised);
        ASSERT_EQ(moved.size(), 2u);
        newOffsetX = moved[0].Left - kButton1Left;
        newOffsetY = moved[0].Top - kButtonTop;
        right = ViewBottomBorderEnd(*maximised, newOffsetX, newOffsetY + kViewHeight - 1);
        if (right < kFrameWidth - 2)
            break;
    }
    ASSERT_LT(right, kFrameWidth - 2) << "the view did not follow the child window";
    const int viewWidth = right - newOffsetX + 1;
    EXPECT_GT(viewWidth, kFrameWidth - 40) << "about the frame's width now";
    for (int y : {newOffsetY, newOffsetY + 136})
        EXPECT_TRUE(IsBorder(maximised->At(right, y))) << "right border at row " << y;
    EXPECT_FALSE(IsBorder(maximised->At(right + 1, newOffsetY + 136)));
    ASSERT_TRUE(fProgram->Running());

    // Closing the frame ends the process with status 0.
    ASSERT_TRUE(RequestClose(fDisplay.Name(), fFrame));
    const std::optional<int> status = fProgram->WaitExit(30000);
    ASSERT_TRUE(status) << "still running after the frame was closed";
    EXPECT_EQ(*status, 0);
}

namespace {

// How many pixels of a strip inside the view's border are neither the white image nor the white and
// button-face squares of the chessboard: a scroll bar fills such a strip with its own greys.
int ScrollBarPixels(const TScreenshot& aShot, int aX0, int aY0, int aX1, int aY1) {
    int count = 0;
    for (int y = aY0; y <= aY1; ++y)
        for (int x = aX0; x <= aX1; ++x)
            count += IsFace(aShot.At(x, y)) || IsWhite(aShot.At(x, y)) ? 0 : 1;
    return count;
}

} // namespace

TEST_F(Program, AWheelStepTowardTheUserShowsBothScrollBarsAndOneAwayHidesThem) {
    // A frame large enough for the whole child window.
    RunOnDisplay(fDisplay.Name(), "xdotool windowsize " + std::to_string(fFrame) + " 1100 600");
    std::optional<TScreenshot> shot;
    std::vector<TBox> buttons;
    int right = 0, offsetX = 0, offsetY = 0;
    for (int attempt = 0; attempt < 30; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        shot = TakeScreenshot(fDisplay.Name(), OV_SCREENSHOT_DIR "/wheel-start.ppm");
        ASSERT_TRUE(shot);
        buttons = FindButtons(*shot);
        if (buttons.size() != 2)
            continue;
        offsetX = buttons[0].Left - kButton1Left;
        offsetY = buttons[0].Top - kButtonTop;
        right = offsetX;
        while (right + 1 < shot->Width && IsBorder(shot->At(right + 1, offsetY + kViewHeight - 1)))
            ++right;
        if (right - offsetX + 1 == 806)
            break;
    }
    ASSERT_EQ(right - offsetX + 1, 806) << "the whole 806-pixel view is in sight";
    const int bottom = offsetY + kViewHeight - 1;
    // The strips where the bars go: inside the right and bottom borders.
    const auto vertical = [&](const TScreenshot& s) {
        return ScrollBarPixels(s, right - 12, offsetY + 20, right - 2, bottom - 30);
    };
    const auto horizontal = [&](const TScreenshot& s) {
        return ScrollBarPixels(s, offsetX + 20, bottom - 12, right - 30, bottom - 2);
    };
    EXPECT_EQ(vertical(*shot), 0) << "no bar at zoom 100";
    EXPECT_EQ(horizontal(*shot), 0);

    const auto wheel = [&](int aButton, const std::string& aName) {
        RunOnDisplay(fDisplay.Name(), "xdotool mousemove " + std::to_string(offsetX + 400) + " " +
                                          std::to_string(offsetY + 130) + " click " +
                                          std::to_string(aButton));
        std::optional<TScreenshot> after;
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            after = TakeScreenshot(fDisplay.Name(), std::string(OV_SCREENSHOT_DIR "/") + aName);
            if (after && (aButton == 5) == (vertical(*after) > 0))
                break;
        }
        return after;
    };
    // Button 5 turns the wheel toward the user: zoom 108, and the image no longer fits.
    const std::optional<TScreenshot> zoomedIn = wheel(5, "wheel-in.ppm");
    ASSERT_TRUE(zoomedIn);
    EXPECT_GT(vertical(*zoomedIn), 100) << "a vertical bar inside the right border";
    EXPECT_GT(horizontal(*zoomedIn), 100) << "a horizontal bar inside the bottom border";
    EXPECT_TRUE(IsBorder(zoomedIn->At(right, offsetY + 100))) << "the border stays outside the bars";
    ASSERT_TRUE(fProgram->Running());

    // Button 4, away from the user: 8 % of 108 is 9, so zoom 99, and the image fits again.
    const std::optional<TScreenshot> zoomedOut = wheel(4, "wheel-out.ppm");
    ASSERT_TRUE(zoomedOut);
    EXPECT_EQ(vertical(*zoomedOut), 0) << "the bars are gone";
    EXPECT_EQ(horizontal(*zoomedOut), 0);
    ASSERT_TRUE(fProgram->Running());
}

namespace {

// The view's chessboard at a client position: white where the square column and row add up even.
bool IsChessboard(TScreenshot::TPixel p, int aClientX, int aClientY) {
    return ((aClientX / 16 + aClientY / 16) % 2 == 0) ? IsWhite(p) : IsFace(p);
}

} // namespace

TEST_F(Program, OneWheelStepAwayShowsTheWhiteImageInsideTheChessboard) {
    RunOnDisplay(fDisplay.Name(), "xdotool windowsize " + std::to_string(fFrame) + " 1100 600");
    std::optional<TScreenshot> shot = ShotWithButtons("away-start.ppm");
    ASSERT_TRUE(shot);
    const std::vector<TBox> buttons = FindButtons(*shot);
    ASSERT_EQ(buttons.size(), 2u);
    const int offsetX = buttons[0].Left - kButton1Left, offsetY = buttons[0].Top - kButtonTop;
    // Client coordinates of the view start inside its one-pixel border.
    const int clientX = offsetX + 1, clientY = offsetY + 1;
    RunOnDisplay(fDisplay.Name(), "xdotool mousemove " + std::to_string(clientX + 400) + " " +
                                      std::to_string(clientY + 130) + " click 4");
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        shot = TakeScreenshot(fDisplay.Name(), OV_SCREENSHOT_DIR "/away.ppm");
        if (shot && IsFace(shot->At(clientX + 20, clientY + 5)))
            break;
    }
    ASSERT_TRUE(shot);
    // Zoom 92: the image is 742 x 251 at client (31, 10).
    const auto at = [&](int x, int y) {
        return shot->At(clientX + x, clientY + y);
    };
    for (int y : {10, 135, 260})
        for (int x : {31, 400, 772})
            EXPECT_TRUE(IsWhite(at(x, y))) << "image at " << x << "," << y;
    for (int y = 0; y < 271; y += 9) {
        for (int x : {0, 17, 30})
            EXPECT_TRUE(IsChessboard(at(x, y), x, y)) << "left of the image at " << x << "," << y;
        for (int x : {773, 790, 803})
            EXPECT_TRUE(IsChessboard(at(x, y), x, y)) << "right of the image at " << x << "," << y;
    }
    for (int x = 40; x < 760; x += 37) {
        EXPECT_TRUE(IsChessboard(at(x, 9), x, 9)) << "above at " << x;
        EXPECT_TRUE(IsChessboard(at(x, 261), x, 261)) << "below at " << x;
    }
    ASSERT_TRUE(fProgram->Running());
}

TEST_F(Program, AMaximisedChildShowsTheImageCentredBetweenChessboardSquares) {
    RunOnDisplay(fDisplay.Name(), "xdotool windowsize " + std::to_string(fFrame) + " 1200 600");
    std::optional<TScreenshot> shot = ShotWithButtons("wide-start.ppm");
    ASSERT_TRUE(shot);
    std::vector<TBox> buttons = FindButtons(*shot);
    ASSERT_EQ(buttons.size(), 2u);
    int offsetX = buttons[0].Left - kButton1Left, offsetY = buttons[0].Top - kButtonTop;
    RunOnDisplay(fDisplay.Name(), "xdotool mousemove " + std::to_string(offsetX + 300) + " " +
                                      std::to_string(offsetY - 10) + " click --repeat 2 --delay 100 1");
    int right = 0;
    for (int attempt = 0; attempt < 30; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        shot = ShotWithButtons("wide.ppm");
        ASSERT_TRUE(shot);
        buttons = FindButtons(*shot);
        ASSERT_EQ(buttons.size(), 2u);
        offsetX = buttons[0].Left - kButton1Left;
        offsetY = buttons[0].Top - kButtonTop;
        right = offsetX;
        while (right + 1 < shot->Width && IsBorder(shot->At(right + 1, offsetY + kViewHeight - 1)))
            ++right;
        if (right - offsetX + 1 > 900)
            break;
    }
    const int viewWidth = right - offsetX + 1;
    ASSERT_GT(viewWidth, 900) << "the view widened with the child";
    // The 806-pixel image centred in the client area (two pixels of border less).
    const int clientWidth = viewWidth - 2, left = (clientWidth - 806) / 2;
    const int clientX = offsetX + 1, clientY = offsetY + 1;
    const auto at = [&](int x, int y) {
        return shot->At(clientX + x, clientY + y);
    };
    for (int y : {0, 100, 270}) {
        EXPECT_TRUE(IsWhite(at(left, y))) << "the image's first column, row " << y;
        EXPECT_TRUE(IsWhite(at(left + 805, y))) << "its last column, row " << y;
        for (int x = 0; x < left; x += 5)
            EXPECT_TRUE(IsChessboard(at(x, y), x, y)) << "left of the image at " << x << "," << y;
        for (int x = left + 806; x < clientWidth; x += 5)
            EXPECT_TRUE(IsChessboard(at(x, y), x, y)) << "right of the image at " << x << "," << y;
    }
    ASSERT_TRUE(fProgram->Running());
}

TEST_F(Program, TestActionsShowTheSampleOnlyInsideEachNewBox) {
    const std::optional<TScreenshot> start = ShotWithButtons("actions-start.ppm");
    ASSERT_TRUE(start);
    const std::vector<TBox> buttons = FindButtons(*start);
    ASSERT_EQ(buttons.size(), 2u);
    const int offsetX = buttons[0].Left - kButton1Left, offsetY = buttons[0].Top - kButtonTop;
    // The view's client area starts inside its one-pixel border; at zoom 100 image pixel (x, y) shows there.
    ASSERT_TRUE(IsBorder(start->At(offsetX, offsetY + 100)));
    const int clientX = offsetX + 1, clientY = offsetY + 1;
    const int viewRight = std::min(start->Width, kFrameWidth) - 2, viewBottom = offsetY + kViewHeight - 2;
    const auto clickButton = [&](int aLeft) {
        Click(offsetX + aLeft + kButtonWidth / 2, offsetY + kButtonTop + kButtonHeight / 2);
        ASSERT_TRUE(fProgram->Running());
    };
    // Pixels of the view that differ between two shots, as a box in image coordinates (empty: none).
    const auto changed = [&](const TScreenshot& aBefore, const TScreenshot& aAfter) {
        TBox box{1 << 20, 1 << 20, -1, -1};
        for (int y = clientY; y <= viewBottom; ++y)
            for (int x = clientX; x <= viewRight; ++x) {
                const TScreenshot::TPixel a = aBefore.At(x, y), b = aAfter.At(x, y);
                if (a.R != b.R || a.G != b.G || a.B != b.B)
                    box = {std::min(box.Left, x - clientX), std::min(box.Top, y - clientY),
                           std::max(box.Right, x - clientX), std::max(box.Bottom, y - clientY)};
            }
        return box;
    };

    clickButton(kButton2Left);
    const std::optional<TScreenshot> noLayer = ShotWithButtons("actions-set-first.ppm");
    ASSERT_TRUE(noLayer);
    EXPECT_EQ(changed(*start, *noLayer).Right, -1) << "\"Set richtext\" without a text layer";
    clickButton(kButton1Left);
    const std::optional<TScreenshot> added = ShotWithButtons("actions-add.ppm");
    ASSERT_TRUE(added);
    EXPECT_EQ(changed(*start, *added).Right, -1) << "a new text layer shows nothing";

    std::optional<TScreenshot> previous = added;
    const int expectedLeft[] = {40, 80, 120, 40};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        if (step > 0)
            clickButton(kButton1Left);
        clickButton(kButton2Left);
        const std::optional<TScreenshot> shot =
            ShotWithButtons("actions-set-" + std::to_string(step) + ".ppm");
        ASSERT_TRUE(shot);
        const int left = expectedLeft[step], top = left;
        if (step < 3) {
            // Only the new box changes; it shows the sample's colours and no red.
            const TBox box = changed(*previous, *shot);
            ASSERT_NE(box.Right, -1);
            EXPECT_GE(box.Left, left);
            EXPECT_GE(box.Top, top);
            EXPECT_LE(box.Right, left + 99);
            EXPECT_LE(box.Bottom, top + 99);
        }
        int orchid = 0, blue = 0, black = 0, red = 0, inkLeft = 1 << 20, inkRight = -1;
        for (int y = top; y < top + 100; ++y)
            for (int x = left; x < left + 100; ++x) {
                const TScreenshot::TPixel p = shot->At(clientX + x, clientY + y);
                orchid += std::abs(p.R - 218) < 16 && std::abs(p.G - 112) < 16 && std::abs(p.B - 214) < 16;
                blue += std::abs(p.R - 30) < 16 && std::abs(p.G - 144) < 16 && std::abs(p.B - 255) < 16;
                black += p.R < 48 && p.G < 48 && p.B < 48;
                red += p.R > 200 && p.G < 60 && p.B < 60;
                const bool ink = std::max({255 - p.R, 255 - p.G, 255 - p.B}) > 8;
                if (ink && y < top + 20) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        EXPECT_GT(orchid, 10);
        EXPECT_GT(blue, 10);
        EXPECT_GT(black, 10);
        EXPECT_EQ(red, 0);
        // The title's first line is centred in the box (later boxes overlap earlier ones' text).
        if (step == 0 || step == 3) {
            EXPECT_NEAR(inkLeft - left, left + 99 - inkRight, 2);
        }
        previous = shot;
    }
}

TEST_F(Program, AnIdleProgramSleeps) {
    ASSERT_TRUE(ShotWithButtons("idle.ppm").has_value());
    // Settle: the first paints and the window manager's messages are over.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const int64_t before = ContextSwitches(fProgram->Pid());
    std::this_thread::sleep_for(std::chrono::seconds(20));
    const int64_t wakeUps = ContextSwitches(fProgram->Pid()) - before;
    RecordProperty("WakeUpsIn20IdleSeconds", std::to_string(wakeUps));
    std::printf("wake-ups in 20 idle seconds: %lld\n", static_cast<long long>(wakeUps));
    EXPECT_LE(wakeUps, 20) << "a timer that never stops wakes the program about five times a second";
}

namespace {

// Pixels of aImage that differ from aShot at (aLeft, aTop) onwards.
int Differences(const TScreenshot& aShot, int aLeft, int aTop, const TScreenshot& aImage) {
    int count = 0;
    for (int y = 0; y < aImage.Height; ++y)
        for (int x = 0; x < aImage.Width; ++x) {
            const TScreenshot::TPixel a = aShot.At(aLeft + x, aTop + y), b = aImage.At(x, y);
            count += a.R != b.R || a.G != b.G || a.B != b.B;
        }
    return count;
}

} // namespace

TEST_F(ProgramWatchingComposites, AfterTheTestActionsAndAWheelStepTheWindowIsTheWholeComposite) {
    RunOnDisplay(fDisplay.Name(), "xdotool windowsize " + std::to_string(fFrame) + " 1100 600");
    const std::optional<TScreenshot> start = ShotWithButtons("watch-start.ppm");
    ASSERT_TRUE(start);
    const std::vector<TBox> buttons = FindButtons(*start);
    ASSERT_EQ(buttons.size(), 2u);
    const int offsetX = buttons[0].Left - kButton1Left, offsetY = buttons[0].Top - kButtonTop;
    const int clientX = offsetX + 1, clientY = offsetY + 1;
    // The last paint's composite and the screen agree once the paints are over.
    std::optional<TScreenshot> whole;
    const auto settled = [&](const std::string& aName) {
        int differences = -1;
        for (int attempt = 0; attempt < 25 && differences != 0; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::optional<TScreenshot> shot =
                TakeScreenshot(fDisplay.Name(), std::string(OV_SCREENSHOT_DIR "/") + aName);
            whole = ReadPpm(fCompositeDump);
            if (shot && whole && clientX + whole->Width <= shot->Width &&
                clientY + whole->Height <= shot->Height)
                differences = Differences(*shot, clientX, clientY, *whole);
        }
        return differences;
    };
    Click(offsetX + kButton1Left + kButtonWidth / 2, offsetY + kButtonTop + kButtonHeight / 2);
    Click(offsetX + kButton2Left + kButtonWidth / 2, offsetY + kButtonTop + kButtonHeight / 2);
    // The new text is painted in part: the window shows only the rectangles it touched again.
    EXPECT_EQ(settled("watch-text.ppm"), 0) << "the window after the text against the whole composite";
    ASSERT_TRUE(fProgram->Running()) << "the partial repaint of the new text passed the check";
    RunOnDisplay(fDisplay.Name(), "xdotool mousemove " + std::to_string(clientX + 400) + " " +
                                      std::to_string(clientY + 130) + " click 5");
    const int differences = settled("watch-after.ppm");
    ASSERT_TRUE(fProgram->Running()) << "every partial repaint passed the check";
    ASSERT_TRUE(whole);
    EXPECT_GT(whole->Width, 700);
    EXPECT_EQ(differences, 0) << "the window against the whole composite of " << whole->Width << " x "
                              << whole->Height;
    // The text layer is in it: its sample's orchid title shows at zoom 108 somewhere near the top left.
    int orchid = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x) {
            const TScreenshot::TPixel p = whole->At(x, y);
            orchid += std::abs(p.R - 218) < 16 && std::abs(p.G - 112) < 16 && std::abs(p.B - 214) < 16;
        }
    EXPECT_GT(orchid, 10);
}
