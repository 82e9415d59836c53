#pragma once

// The real program (or the test program beside it) started on a virtual display, and what the tests
// know of its forms' layout.

#include "tests/e2e/XSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ov::e2e {

// The forms' stored layout (client coordinates of the child form).
constexpr int kFrameWidth = 712, kFrameHeight = 427;
constexpr int kButton1Left = 239, kButton2Left = 320, kButtonTop = 328, kButtonWidth = 75, kButtonHeight = 25;

struct TBox {
    int Left, Top, Right, Bottom; // inclusive
    int Width() const { return Right - Left + 1; }
    int Height() const { return Bottom - Top + 1; }
};

inline bool IsFace(TScreenshot::TPixel p) {
    return p.R == 240 && p.G == 240 && p.B == 240;
}
inline bool IsWhite(TScreenshot::TPixel p) {
    return p.R == 255 && p.G == 255 && p.B == 255;
}
// The view's single border (the window-frame colour).
inline bool IsBorder(TScreenshot::TPixel p) {
    return p.R == 100 && p.G == 100 && p.B == 100;
}
constexpr int kViewHeight = 273;
// The light yellow inside a layer's grips.
inline bool IsGripFill(TScreenshot::TPixel p) {
    return p.R == 255 && p.G == 245 && p.B == 157;
}

inline bool IsDark(TScreenshot::TPixel p) {
    return std::max({std::abs(p.R - 240), std::abs(p.G - 240), std::abs(p.B - 240)}) > 40;
}

// Button frames: a horizontal edge on top and one below it, about a button's height apart, closed by a
// vertical edge on either side (the corners may be rounded, so the edges need not touch).
// The rightmost column of the view's bottom border line, scanning right from its left end.
inline int ViewBottomBorderEnd(const TScreenshot& aShot, int aLeft, int aBottom) {
    int x = aLeft;
    while (x + 1 < std::min(aShot.Width, kFrameWidth) && IsBorder(aShot.At(x + 1, aBottom)))
        ++x;
    return x;
}

inline std::vector<TBox> FindButtons(const TScreenshot& aShot) {
    const int width = std::min(aShot.Width, kFrameWidth), height = std::min(aShot.Height, kFrameHeight);
    struct TEdge {
        int X0, X1, Y;
    };
    std::vector<TEdge> edges;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width;) {
            int end = x;
            while (end < width && IsDark(aShot.At(end, y)))
                ++end;
            if (end - x >= kButtonWidth - 10 && end - x <= kButtonWidth)
                edges.push_back({x, end - 1, y});
            x = end + 1;
        }
    std::vector<TBox> buttons;
    for (const TEdge& top : edges)
        for (const TEdge& bottom : edges) {
            const int gap = bottom.Y - top.Y;
            if (gap < kButtonHeight - 3 || gap > kButtonHeight + 1 || std::abs(bottom.X0 - top.X0) > 1 ||
                std::abs(bottom.X1 - top.X1) > 1)
                continue;
            const int middle = (top.Y + bottom.Y) / 2;
            int left = top.X0, right = top.X1;
            while (left > top.X0 - 4 && !IsDark(aShot.At(left, middle)))
                --left;
            while (right < top.X1 + 4 && !IsDark(aShot.At(right, middle)))
                ++right;
            const TBox box{left, top.Y, right, bottom.Y};
            if (std::abs(box.Width() - kButtonWidth) <= 2 && std::abs(box.Height() - kButtonHeight) <= 2)
                buttons.push_back(box);
        }
    std::sort(buttons.begin(), buttons.end(), [](const TBox& a, const TBox& b) { return a.Left < b.Left; });
    return buttons;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fDisplay.Ok()) << "no virtual display could be started";
        std::vector<std::string> environment{"DISPLAY=" + fDisplay.Name(), "QT_QPA_PLATFORM=xcb",
                                             "XDG_RUNTIME_DIR=" OV_RUNTIME_DIR};
        if (!fCompositeDump.empty())
            environment.push_back("OVRALUX_COMPOSITE_DUMP=" + fCompositeDump);
        if (fCommand.empty())
            fCommand = {OV_PROGRAM_PATH};
        fProgram = std::make_unique<TChildProcess>(fCommand, environment, OV_SCREENSHOT_DIR "/ovralux.log");
        for (int waited = 0; waited < 60000 && fProgram->Running(); waited += 100) {
            const std::string id = RunOnDisplay(fDisplay.Name(), "xdotool search --name '^Main form$'");
            if (!id.empty()) {
                fFrame = static_cast<uint32_t>(std::stoul(id));
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_NE(fFrame, 0u) << "the frame window \"Main form\" never appeared";
    }

    // Screenshots (kept in the build folder) until both buttons are drawn; the first paint may still be
    // on its way.
    std::optional<TScreenshot> ShotWithButtons(const std::string& aName) {
        std::optional<TScreenshot> shot;
        for (int attempt = 0; attempt < 50; ++attempt) {
            shot = TakeScreenshot(fDisplay.Name(), std::string(OV_SCREENSHOT_DIR "/") + aName);
            if (shot && FindButtons(*shot).size() == 2)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return shot;
    }

    void Click(int x, int y) {
        RunOnDisplay(fDisplay.Name(),
                     "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    // Finds the buttons in a first screenshot; sets where the view's client (0, 0) is on screen.
    bool Locate(const std::string& aName) {
        const std::optional<TScreenshot> start = ShotWithButtons(aName + "-start.ppm");
        if (!start)
            return false;
        const std::vector<TBox> buttons = FindButtons(*start);
        if (buttons.size() != 2)
            return false;
        fOffsetX = buttons[0].Left - kButton1Left;
        fOffsetY = buttons[0].Top - kButtonTop;
        fClientX = fOffsetX + 1;
        fClientY = fOffsetY + 1;
        return true;
    }
    // Clicks the button whose left edge is aButtonLeft in the child form.
    void Press(int aButtonLeft) {
        Click(fOffsetX + aButtonLeft + kButtonWidth / 2, fOffsetY + kButtonTop + kButtonHeight / 2);
    }
    // A client point as xdotool's screen coordinates.
    std::string At(int x, int y) const {
        return std::to_string(fClientX + x) + " " + std::to_string(fClientY + y);
    }

    TVirtualDisplay fDisplay;
    std::unique_ptr<TChildProcess> fProgram;
    uint32_t fFrame = 0;
    // Set before SetUp: the program writes its whole composite there after each paint.
    std::string fCompositeDump;
    // Set before SetUp: the program and its arguments (none: the real program).
    std::vector<std::string> fCommand;
    // Set by Locate: the child form's origin and the view's client origin on screen.
    int fOffsetX = 0, fOffsetY = 0, fClientX = 0, fClientY = 0;
};

// The program asked to check its partial repaints and to write its whole composite after each paint.
class ProgramWatchingComposites : public Program {
protected:
    void SetUp() override {
        fCompositeDump = OV_SCREENSHOT_DIR "/whole-composite.ppm";
        std::remove(fCompositeDump.c_str());
        Program::SetUp();
    }
};

} // namespace ov::e2e
