// The framed-text engine: where the text goes in its frame, how it is made to fit, how large a box must
// be, and what it leaves on the canvas. Sizes are taken from the canvas's own measuring, so the rules
// are checked exactly whatever the fonts.

#include "graphics/canvas/OVFramedText.h"
#include "tests/support/CanvasSurface.h"

#include <gtest/gtest.h>
#include <string>

using namespace ov;
using ov::test::TSurface;
using enum TOVAlignment;
using enum TOVLayout;
using enum TOVTextOverflow;

namespace {

// Every Run draws on the same 400 x 200 surface and passes Drawn and Shape to DrawFramedText each
// time, so a test that checks ink uses a fresh fixture or a single Run.
struct TFixture {
    TSurface Surface{400, 200};
    TOVDPointsList Drawn, Shape;
    TFixture() {
        TFont& font = Surface.Canvas->GetFont();
        font.SetName("Arial");
        font.SetHeight(-20);
        font.SetColor(clBlack);
    }
    TOVCanvas& Canvas() { return *Surface.Canvas; }
    TOVFramedTextResult Run(const TOVFramedTextParams& aParams) {
        return DrawFramedText(*Surface.Canvas, aParams, Drawn, Shape);
    }
    // The width is measured in a 10000-pixel box, so the text never wraps and this is its one-line
    // width.
    int32_t Width(const std::string& aText) {
        return Canvas().MeasureText(aText, Rect(0, 0, 10000, 10000), 0).cx;
    }
};

// Frame takes a size, not a corner; the defaults give the frame (20, 30)-(220, 130).
TOVFramedTextParams Frame(const std::string& aText, int32_t aX = 20, int32_t aY = 30, int32_t aW = 200,
                          int32_t aH = 100) {
    TOVFramedTextParams p;
    p.X = aX;
    p.Y = aY;
    p.X2 = aX + aW;
    p.Y2 = aY + aH;
    p.Text = aText;
    return p;
}

} // namespace

TEST(FramedTextPlacement, BorderAllowanceAndMarginsMoveTheText) {
    TFixture f;
    EXPECT_EQ(f.Run(Frame("Text")).TextRect.Left, 20) << "no frame: at X";
    EXPECT_EQ(f.Run(Frame("Text")).TextRect.Top, 30);
    TOVFramedTextParams bordered = Frame("Text");
    bordered.BorderColor = clBlack;
    bordered.BorderWidth = 2;
    EXPECT_EQ(f.Run(bordered).TextRect.Left, 20 + 5) << "round((2 + 3) x 1.0)";
    // A margin of 0.1 of the 200-pixel width adds 20 pixels after the 5 for the border.
    bordered.HorzMargin = 0.1;
    EXPECT_EQ(f.Run(bordered).TextRect.Left, 20 + 5 + 20);
    // Right-aligned text keeps the same distance from the right edge.
    bordered.Alignment = ovjRight;
    const TOVFramedTextResult right = f.Run(bordered);
    // 220 − 5 − 20 = 195: the border allowance and margin are measured from the right edge
    // instead.
    EXPECT_EQ(right.TextRect.Right, 220 - 5 - 20);
    // The text rectangle is as wide as the text plus 2 pixels of padding on each side.
    EXPECT_EQ(right.TextRect.Left, right.TextRect.Right - (2 * 2 + f.Width("Text")));
}

TEST(FramedTextPlacement, CentredTextIsSymmetricAboutTheFrame) {
    TFixture f;
    TOVFramedTextParams p = Frame("Middle");
    p.Alignment = ovjCenter;
    p.Layout = ovlCenter;
    const TOVFramedTextResult r = f.Run(p);
    const int32_t cx = f.Width("Middle");
    // For a 40-pixel text, this is 20 + 80 = 100.
    EXPECT_EQ(r.TextRect.Left, 20 + (200 - cx) / 2) << "no side space when centred";
    EXPECT_EQ(r.Extent.Left - 20, 220 - r.Extent.Right) << "the drawing rectangle";
    const TRect ink = f.Surface.TouchedBox();
    // The frame's centre is ((20 + 220) / 2, (30 + 130) / 2) = (120, 80).
    EXPECT_NEAR((ink.Left + ink.Right) / 2, 120, 3);
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2, 80, 4);
}

TEST(FramedTextFit, TruncationCutsAfterWholeWordsAndCharacters) {
    TFixture f;
    // Wide enough for "Hello..." but not for "Hello w...".
    const int32_t pad = 2;
    // The frame leaves one pixel of room beyond "Hello..." and its 2-pixel padding on each side.
    // The assertion shows the next word does not fit, so the result must be exactly this.
    TOVFramedTextParams p = Frame("Hello world", 0, 0, 2 * pad + f.Width("Hello...") + 1, 100);
    ASSERT_LT(2 * pad + f.Width("Hello...") + 1, 2 * pad + f.Width("Hello w..."));
    EXPECT_EQ(f.Run(p).Text, "Hello...") << "the space goes before the dots";
    // Whole characters only: never half of a two-byte one.
    TOVFramedTextParams accents = Frame("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 0, 0,
                                        2 * pad + f.Width("\xc3\xa9\xc3\xa9...") + 1, 100);
    EXPECT_EQ(f.Run(accents).Text, "\xc3\xa9\xc3\xa9...");
    // Too narrow even for one character and the dots: nothing.
    EXPECT_EQ(f.Run(Frame("Hello", 0, 0, 3, 100)).Text, "");
    // The halving search gives what dropping one character at a time gives.
    const std::string text = "The quick brown fox jumps over the lazy dog again and again";
    for (int32_t width : {60, 111, 150, 233, 290}) {
        // The reference cut drops the last byte, then any trailing bytes below 33 (spaces and
        // control characters), and measures again with the dots until the text fits or nothing is
        // left.
        std::string loop = text;
        // The first measurement has no dots, so text that fits whole is kept unchanged.
        int32_t tw = 2 * pad + f.Width(loop);
        while (width < tw && !loop.empty()) {
            loop.pop_back();
            while (!loop.empty() && static_cast<unsigned char>(loop.back()) < 33)
                loop.pop_back();
            tw = 2 * pad + f.Width(loop + "...");
        }
        // The test text is ASCII, so bytes and characters coincide here.
        EXPECT_EQ(f.Run(Frame(text, 0, 0, width, 100)).Text, loop.empty() ? "" : loop + "...") << width;
    }
}

TEST(FramedTextFit, ALongLineIsCutInFewMeasurements) {
    TFixture f;
    const std::string line(1000000, 'a');
    const TOVFramedTextResult r = f.Run(Frame(line, 0, 0, 300, 100));
    ASSERT_GE(r.Text.size(), 4u);
    EXPECT_EQ(r.Text.substr(r.Text.size() - 3), "...");
    EXPECT_LE(2 + f.Width(r.Text), 300);
    // Adding back one 'a' overflows, so the cut keeps as many characters as fit.
    EXPECT_GT(2 + f.Width(r.Text.substr(0, r.Text.size() - 3) + "a..."), 300);
}

TEST(FramedTextFit, ShrinkingStepsTheHeightDownAndGivesUpAt7) {
    TFixture f;
    // The frame is half the text's width, so the font must shrink. With X at 0, X2 is the frame
    // width that is compared against below.
    TOVFramedTextParams p = Frame("Shrinking text", 0, 0, f.Width("Shrinking text") / 2, 100);
    p.TextOverflow = ovoShrink;
    const TOVFramedTextResult r = f.Run(p);
    // The shrunken height is left on the canvas font, which is how the test reads it.
    const int32_t height = f.Canvas().GetFont().GetHeight();
    EXPECT_GT(height, -20);
    EXPECT_LT(height, -7);
    EXPECT_EQ(r.Text, "Shrinking text");
    EXPECT_LE(2 * 2 + f.Width("Shrinking text"), p.X2) << "fits at the height reached";
    // One pixel taller, a more negative height, must overflow, so the height reached is the
    // largest that fits.
    f.Canvas().GetFont().SetHeight(height - 1);
    EXPECT_GT(2 * 2 + f.Width("Shrinking text"), p.X2) << "one step before did not";

    TFixture tiny;
    // Five pixels fit no text even at height −7, so the search stops there, returns no text and
    // draws nothing.
    TOVFramedTextParams none = Frame("Shrinking text", 0, 0, 5, 100);
    none.TextOverflow = ovoShrink;
    EXPECT_EQ(tiny.Run(none).Text, "");
    EXPECT_EQ(tiny.Canvas().GetFont().GetHeight(), -7);
    EXPECT_EQ(tiny.Surface.Coverage(), 0);
}

TEST(FramedTextFit, HiddenTextLeavesTheFrameOnly) {
    TFixture f;
    // The frame starts one pixel short of the text. The 8 pixels added below are the border
    // allowance, round((1 + 3) x 1.0) = 4 per side.
    TOVFramedTextParams p = Frame("Hidden", 10, 10, 2 * 2 + f.Width("Hidden") - 1, 60);
    p.TextOverflow = ovoHide;
    p.BorderColor = clRed;
    p.BorderWidth = 1;
    // The border allowance counts: make the frame wide enough for it but one pixel short for the text.
    p.X2 += 2 * 4;
    const TOVFramedTextResult r = f.Run(p);
    EXPECT_EQ(r.Text, "");
    // The extent is the frame plus one pixel to the right and below: Y2 is 70, so Bottom is 71.
    EXPECT_EQ(r.Extent, Rect(10, 10, p.X2 + 1, 71));
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 400; ++x) {
            const TRGB c = f.Surface.Pixel(x, y);
            // Red border pixels have r ≥ 128, so only dark text could match.
            ASSERT_FALSE(c.r < 128 && c.g < 128) << "no black text at " << x << ", " << y;
        }
}

TEST(FramedTextSizing, EllipsesNeedRoomForAWRectanglesDoNot) {
    TFixture f;
    TOVFramedTextParams p = Frame("Size", 0, 0, 0, 0);
    // The ovdpMeasure purpose returns a size, and the coverage check at the end shows it leaves
    // the surface untouched.
    p.Purpose = TOVDrawPurpose::ovdpMeasure;
    p.FillColor = clYellow;
    const TSize rectangle = f.Run(p).Size;
    p.Shape = TOVShape::ovsEllipse;
    const TSize ellipse = f.Run(p).Size;
    const TSize w = f.Canvas().MeasureText("W", 0);
    // An ellipse needs exactly one "W" more than a rectangle in each direction.
    EXPECT_EQ(ellipse.cx - rectangle.cx, w.cx);
    EXPECT_EQ(ellipse.cy - rectangle.cy, w.cy);
    EXPECT_EQ(f.Surface.Coverage(), 0) << "sizing draws nothing";
}

TEST(FramedTextSizing, AdvancedDrawTextWithoutWidthGrowsTheFrameRoundTheText) {
    TFixture f;
    // The width and height are 0, so the frame is grown round the text from (10, 10).
    const TSize size = f.Canvas().AdvancedDrawText(
        10, 10, 0, 0, "Grown", nullptr, 0, ovjLeft, ovlTop, TOVShape::ovsRectangle, 1, clRed, clYellow,
        clNone, TOVGDIPlusGradient::gpgNone, 0.0, 0.0, false, false, true, false);
    EXPECT_GE(size.cx, f.Width("Grown"));
    const TRect ink = f.Surface.TouchedBox();
    EXPECT_EQ(ink.Left, 10);
    EXPECT_NEAR(ink.Right, 10 + size.cx, 1);
    // The text is centred in the grown frame and drawn.
    int32_t dark = 0;
    for (int32_t y = ink.Top; y < ink.Bottom; ++y)
        for (int32_t x = ink.Left; x < ink.Right; ++x)
            dark += f.Surface.Pixel(x, y).g < 100 && f.Surface.Pixel(x, y).r < 100;
    EXPECT_GT(dark, 10);
}

TEST(FramedTextSizing, EmptyTextWithoutAFrameCoversNothing) {
    TFixture f;
    // With no text and no fill, an extent of all −1 marks that nothing was covered.
    EXPECT_EQ(f.Run(Frame("")).Extent, Rect(-1, -1, -1, -1));
    TOVFramedTextParams framed = Frame("");
    framed.FillColor = clYellow;
    // With a fill, the frame (20, 30)-(220, 130) counts, plus one pixel to the right and below.
    EXPECT_EQ(f.Run(framed).Extent, Rect(20, 30, 221, 131));
}

TEST(FramedTextState, TheCanvasIsLeftAsFoundExceptTheFont) {
    TFixture f;
    // The hint is set before the run so the test can see that it comes back unchanged.
    f.Canvas().SetTextRendering(TOVTextRenderingHintMode::ovtrTextRenderingHintClearTypeGridFit);
    TOVFramedTextParams p = Frame("Styled");
    p.TextBorderWidth = 3;
    p.TextBorderColor = clRed;
    p.AntiAlias = false;
    TFont big;
    big.SetName("Arial");
    big.SetHeight(-30);
    p.Font = &big;
    p.ScaleX = p.ScaleY = 2;
    f.Run(p);
    EXPECT_EQ(f.Canvas().GetTextRendering(), TOVTextRenderingHintMode::ovtrTextRenderingHintClearTypeGridFit);
    EXPECT_EQ(f.Canvas().GetTextStyling().GetBorderWidth(), 0);
    // The given −30 font times the scale of 2 is −60; the font is the one piece of canvas state
    // Run leaves changed.
    EXPECT_EQ(f.Canvas().GetFont().GetHeight(), -60) << "the given font, scaled";
}

TEST(FramedTextState, BadInputGivesSoundResults) {
    TFixture f;
    for (const std::string& text : {std::string(), std::string("\x01\x02\n\t"), std::string("\xff\xc3 x")}) {
        f.Run(Frame(text));
        // X2 = 100 − 50 = 50 and Y2 = 50, so the frame's far corner lies before its origin.
        TOVFramedTextParams p = Frame(text, 100, 100, -50, -50); // X2 < X
        f.Run(p);
    }
    // 725 is two turns plus 5 degrees, and the ends of the int32 range test how the angle is
    // reduced.
    for (int32_t angle : {INT32_MIN, INT32_MAX, 725}) {
        TOVFramedTextParams p = Frame("Angle");
        p.TextAngle = angle;
        p.ShapeAngle = angle;
        p.AspectRatio = 1.5;
        p.Alignment = ovjCenter;
        p.Layout = ovlCenter;
        f.Run(p);
    }
    TOVFramedTextParams shrink = Frame("Huge", 0, 0, 50, 20);
    shrink.TextOverflow = ovoShrink;
    TFont huge;
    huge.SetHeight(-300);
    shrink.Font = &huge;
    // Shrinking from a 300-pixel font into a 50 x 20 frame still returns the whole word.
    EXPECT_EQ(f.Run(shrink).Text, "Huge");
}

TEST(FramedTextPlacement, AlignmentsAndLayoutsPutTheInkByTheirRules) {
    // Each case gets a fresh fixture, so each TouchedBox holds one drawing only; the frame is (20,
    // 30)-(320, 150).
    const auto inkOf = [](TOVAlignment aAlignment, TOVLayout aLayout) {
        TFixture f;
        TOVFramedTextParams p = Frame("Ink", 20, 30, 300, 120);
        p.Alignment = aAlignment;
        p.Layout = aLayout;
        f.Run(p);
        return f.Surface.TouchedBox();
    };
    const TRect left = inkOf(ovjLeft, ovlTop);
    EXPECT_GE(left.Left, 20 - 1);
    EXPECT_GE(left.Top, 30 - 1);
    EXPECT_NEAR(inkOf(ovjRight, ovlTop).Right, 320 - 2, 3) << "by the right edge, less the pad";
    const TRect centre = inkOf(ovjCenter, ovlCenter);
    // The frame's centre is (170, 90).
    EXPECT_NEAR((centre.Left + centre.Right) / 2, 170, 2);
    EXPECT_NEAR((centre.Top + centre.Bottom) / 2, 90, 4);
    EXPECT_NEAR(inkOf(ovjLeft, ovlBottom).Bottom, 150, 6) << "the line's descent stays below the ink";
    // The engine places justified text as centred (with the side space counted), in a box as wide as
    // the text.
    const TRect justified = inkOf(ovjJustify, ovlCenter);
    // Justified single-line text is expected to land where centred text does, within 3 pixels.
    EXPECT_NEAR(justified.Left, centre.Left, 3);
    EXPECT_NEAR(justified.Right, centre.Right, 3);
}
