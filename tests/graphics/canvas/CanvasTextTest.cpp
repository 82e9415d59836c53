// The canvas's strings: measured and drawn in layout boxes, plain or as glyph outlines with outline,
// gradient and translucency, turned, and the plain canvas's text. Fonts vary between machines: the
// checks are structural (where the ink lies, which colours appear) and the sizes come from measuring.

#include "tests/support/CanvasSurface.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

using namespace ov;
using ov::test::TSurface;
using enum TOVAlignment;

namespace {

// This sets the name, height and colour on the surface canvas's own font. Most tests take the
// default 20-pixel black Arial.
void UseFont(TSurface& aSurface, int32_t aHeight = -20, TColor aColor = clBlack) {
    TFont& font = aSurface.Canvas->GetFont();
    font.SetName("Arial");
    font.SetHeight(aHeight);
    font.SetColor(aColor);
}

// The comparison is exact, so anti-aliased grey never counts as white.
bool IsWhite(TRGB aPixel) {
    return aPixel == CreateRGB(255, 255, 255);
}

} // namespace

TEST(CanvasTextStrings, ALoneSpaceMeasuresAsAHyphenAndTurnedTextSwapsItsSides) {
    TSurface s(200, 100);
    UseFont(s);
    // A lone space is expected to take the same size as a hyphen rather than an empty size.
    EXPECT_EQ(s.Canvas->MeasureText(" ", 0), s.Canvas->MeasureText("-", 0));
    const TSize flat = s.Canvas->MeasureText("Wide text", 0);
    EXPECT_GT(flat.cx, flat.cy);
    // At 90 degrees the width and height swap exactly; 1890 degrees is five turns past 90 and
    // gives the same size.
    const TSize upright = s.Canvas->MeasureText("Wide text", 90);
    EXPECT_EQ(upright, (TSize{flat.cy, flat.cx}));
    EXPECT_EQ(s.Canvas->MeasureText("Wide text", 90 + 360 * 5), upright) << "angles are taken modulo 360";
    // TextExtent and TextWidth agree with MeasureText at angle 0.
    EXPECT_EQ(s.Canvas->TextExtent("Wide text"), flat);
    EXPECT_EQ(s.Canvas->TextWidth("Wide text"), flat.cx);
    EXPECT_EQ(s.Canvas->MeasureText("", 0), (TSize{0, 0}));
}

TEST(CanvasTextStrings, LayoutBoxesWrapAndHoldOnlyWholeLines) {
    TSurface s(300, 200);
    UseFont(s);
    const TSize line = s.Canvas->MeasureText("alpha beta gamma", 0);
    // Narrower than the line: it wraps onto more lines.
    const TSize wrapped = s.Canvas->MeasureText("alpha beta gamma", Rect(0, 0, line.cx / 2, 1000), 0);
    // Two pixels of slack on each bound absorb rounding in the line measurements.
    EXPECT_LE(wrapped.cx, line.cx / 2 + 2);
    EXPECT_GE(wrapped.cy, 2 * line.cy - 2);
    // A box lower than one line holds nothing.
    EXPECT_EQ(s.Canvas->MeasureText("alpha", Rect(0, 0, 200, line.cy / 2), 0), (TSize{0, 0}));
}

TEST(CanvasTextStrings, InkStaysInTheBoxAndFollowsTheAlignment) {
    for (TOVAlignment alignment : {ovjLeft, ovjCenter, ovjRight, ovjJustify}) {
        // Each alignment is drawn on a fresh surface, so TouchedBox sees only its own ink.
        SCOPED_TRACE(static_cast<int>(alignment));
        TSurface s(300, 60);
        UseFont(s);
        const TRect box = Rect(20, 10, 279, 49);
        s.Canvas->DrawText("Hello", box, alignment);
        const TRect ink = s.TouchedBox();
        EXPECT_GE(ink.Left, box.Left - 1);
        EXPECT_LE(ink.Right, box.Right + 2);
        EXPECT_GE(ink.Top, box.Top - 1);
        // The box spans 20..279, so the middle is (20 + 279 + 1) / 2 = 150.
        const int32_t middle = (box.Left + box.Right + 1) / 2;
        // A single word has no gaps to spread, so justified text is expected to start at the left
        // edge just as left-aligned text does.
        if (alignment == ovjLeft || alignment == ovjJustify)
            EXPECT_LE(ink.Left, box.Left + 3);
        else if (alignment == ovjRight)
            EXPECT_GE(ink.Right, box.Right + 1 - 3);
        else
            EXPECT_NEAR((ink.Left + ink.Right) / 2, middle, 2);
    }
}

TEST(CanvasTextGlyphs, AnOutlineIsDrawnUnderTheFillAndAGradientRunsAcross) {
    TSurface outlined(300, 80);
    UseFont(outlined, -48, clBlue);
    outlined.Canvas->GetTextStyling().SetBorderWidth(3);
    outlined.Canvas->GetTextStyling().BorderColor = clRed;
    outlined.Canvas->DrawText("HI", Rect(10, 10, 289, 79), ovjLeft);
    // This counts strongly red and strongly blue pixels over the whole surface. More than 50 of
    // each shows that both the 3-pixel outline and the blue fill remain visible.
    int red = 0, blue = 0;
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            const TRGB p = outlined.Pixel(x, y);
            red += p.r > 200 && p.b < 60;
            blue += p.b > 200 && p.r < 60;
        }
    EXPECT_GT(red, 50) << "the outline";
    EXPECT_GT(blue, 50) << "the fill inside it";

    TSurface gradient(300, 80);
    UseFont(gradient, -60, clBlack);
    // The horizontal gradient runs from the font's black to FillColor2, red, across the glyphs.
    gradient.Canvas->GetTextStyling().FillGradient = TOVGDIPlusGradient::gpgHorizontal;
    gradient.Canvas->GetTextStyling().FillColor2 = clRed;
    gradient.Canvas->DrawText("MMMM", Rect(0, 0, 299, 79), ovjLeft);
    const TRect ink = gradient.TouchedBox();
    int leftRed = 0, rightRed = 0;
    // One column is sampled 3 pixels inside each side of the ink, so anti-aliased edges don't
    // count as colour.
    for (int32_t y = ink.Top; y < ink.Bottom; ++y) {
        leftRed += gradient.Pixel(ink.Left + 3, y).r > 128 && gradient.Pixel(ink.Left + 3, y).g < 60;
        rightRed += gradient.Pixel(ink.Right - 4, y).r > 128 && gradient.Pixel(ink.Right - 4, y).g < 60;
    }
    EXPECT_EQ(leftRed, 0) << "the font colour on the left";
    EXPECT_GT(rightRed, 0) << "the second colour on the right";
}

TEST(CanvasTextGlyphs, TranslucencyHalvesTheInkAndOneBitDrawingHasTwoColours) {
    TSurface opaque(300, 80), half(300, 80);
    for (TSurface* s : {&opaque, &half}) {
        UseFont(*s, -48);
        // The opaque run uses 254 rather than 255 because the measuring test shows these two
        // values take different paths, so here both runs share one path. With 128 / 254 ≈ 0.504,
        // the expected ratio is 0.5.
        s->Canvas->GetTextStyling().FillTransparency1 = s == &half ? 128 : 254;
        s->Canvas->DrawText("Wall", Rect(0, 0, 299, 79), ovjLeft);
    }
    EXPECT_NEAR(half.Coverage() / opaque.Coverage(), 0.5, 0.05);

    TSurface bits(300, 80);
    UseFont(bits, -30);
    // With one bit per pixel, every pixel must be pure white or pure black. ASSERT stops at the
    // first exception, so a failure prints one position, not thousands.
    bits.Canvas->SetTextRendering(TOVTextRenderingHintMode::ovtrTextRenderingHintSingleBitPerPixel);
    bits.Canvas->DrawText("Sharp", Rect(0, 0, 299, 79), ovjLeft);
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            const TRGB p = bits.Pixel(x, y);
            ASSERT_TRUE(IsWhite(p) || p == CreateRGB(0, 0, 0)) << x << ", " << y;
        }
    EXPECT_GT(bits.Coverage(), 50);
}

TEST(CanvasTextGlyphs, MeasuringGlyphsIncludesTheWidePenThePlainPathTheLayoutBox) {
    TSurface s(300, 100);
    UseFont(s, -30);
    const TSize plain = s.Canvas->MeasureText("Box", 0);
    s.Canvas->GetTextStyling().FillTransparency1 = 254;
    // Transparency 254 switches measuring to the glyphs' bounds, so this size differs from the one
    // above.
    const TSize glyphs = s.Canvas->MeasureText("Box", 0);
    // The glyphs' own bounds widened by 4 pixels on each side.
    s.Canvas->DrawText("Box", Rect(20, 20, 280, 90), ovjLeft);
    const TRect ink = s.TouchedBox();
    // The 8 pixels are 4 per side of the drawn ink, and one pixel is allowed for rounding.
    EXPECT_GE(glyphs.cx, ink.Width() + 8 - 1);
    EXPECT_GE(glyphs.cy, ink.Height() + 8 - 1);
    EXPECT_NE(glyphs, plain);
    EXPECT_GE(plain.cy, 30) << "a line's height";
}

TEST(CanvasTextStrings, TurnedTextIsTallAndLeavesTheCanvasUnturned) {
    TSurface s(200, 200);
    UseFont(s);
    s.Canvas->DrawText("Sideways", Rect(50, 20, 150, 180), 90, ovjLeft);
    const TRect ink = s.TouchedBox();
    // Text turned by 90 degrees in a tall box leaves ink taller than it is wide.
    EXPECT_GT(ink.Height(), ink.Width());
    // Neither turned nor clipped afterwards.
    TSurface after(200, 200);
    UseFont(after);
    // A 45-degree string is drawn first; the plain fill after it must come out axis-aligned and
    // unclipped.
    after.Canvas->DrawText("x", Rect(0, 0, 199, 199), 45, ovjLeft);
    after.Canvas->GetBrush().SetColor(clBlack);
    // A clear pen leaves only the brush to paint, so the rectangle's edges are exact.
    after.Canvas->GetPen().SetStyle(TPenStyle::psClear);
    after.Canvas->FillRect(Rect(150, 150, 190, 160));
    EXPECT_EQ(after.Pixel(185, 155), CreateRGB(0, 0, 0));
    EXPECT_EQ(after.Pixel(170, 165), CreateRGB(255, 255, 255)) << "not turned";
}

TEST(CanvasTextStrings, TextOutDrawsAtItsPointOnBothPaths) {
    for (bool vector : {true, false}) {
        SCOPED_TRACE(vector);
        // The loop's flag is the surface's third argument, and the same checks hold for both
        // values.
        TSurface s(200, 60, vector);
        UseFont(s);
        s.Canvas->TextOut(40, 15, "Text");
        const TRect ink = s.TouchedBox();
        // The ink must start within 3 pixels of x = 40 and between y = 15 and 10 pixels below it,
        // never above.
        EXPECT_NEAR(ink.Left, 40, 3);
        EXPECT_GE(ink.Top, 15);
        EXPECT_LE(ink.Top, 15 + 10);
    }
}

TEST(CanvasTextStrings, BadInputDrawsSoundly) {
    TSurface s(200, 100);
    UseFont(s);
    // The inputs are empty text, control characters, stray high bytes and embedded zeros. The
    // zeros need the count constructor, because a literal would end at its first zero and give an
    // empty string.
    const std::string odd[] = {"", "\x01\x02\t\r\n", "\xff\xfe broken \xc3", std::string(3, '\0')};
    for (const std::string& text : odd) {
        s.Canvas->DrawText(text, Rect(0, 0, 199, 99), ovjLeft);
        s.Canvas->MeasureText(text, 30);
    }
    // INT_MIN cannot be negated in int32_t, so handling an angle by negating it or taking its
    // absolute value would overflow here.
    for (int32_t angle : {INT_MIN, INT_MAX, -90})
        s.Canvas->DrawText("angle", Rect(0, 0, 199, 99), angle, ovjCenter);
    // The left edge at 150 lies past the right edge at 50.
    s.Canvas->DrawText("reversed", Rect(150, 0, 50, 99), ovjLeft);
    // These font heights are far beyond the surface, in both signs. Each is drawn plain and then
    // at transparency 200, and 255 is restored so the next height starts plain again.
    for (int32_t height : {100000, -100000}) {
        UseFont(s, height);
        EXPECT_GE(s.Canvas->MeasureText("H", 0).cy, 0);
        s.Canvas->DrawText("H", Rect(0, 0, 199, 99), ovjLeft);
        s.Canvas->GetTextStyling().FillTransparency1 = 200;
        s.Canvas->DrawText("H", Rect(0, 0, 199, 99), ovjLeft);
        s.Canvas->GetTextStyling().FillTransparency1 = 255;
    }
}

TEST(CanvasTextStyling, DefaultsAssignAndTheSizeNotification) {
    TOVCanvasTextStyling styling;
    EXPECT_EQ(styling.GetBorderWidth(), 0);
    EXPECT_EQ(styling.FillTransparency1, 255);
    EXPECT_EQ(styling.FillColor2, clRed);
    EXPECT_EQ(styling.FillGradient, TOVGDIPlusGradient::gpgNone);
    int changes = 0;
    int32_t widthSeen = -1;
    TOVGDIPlusGradient gradientSeen = TOVGDIPlusGradient::gpgNone;
    // Each notification records what the handler can read at that moment, which shows the order in
    // which Assign sets the fields.
    styling.SetOnSizeChange([&](TObject*) {
        ++changes;
        widthSeen = styling.GetBorderWidth();
        gradientSeen = styling.FillGradient;
    });
    // Setting the width it already has, 0, must not notify.
    styling.SetBorderWidth(0);
    EXPECT_EQ(changes, 0) << "only a change is told";
    TOVCanvasTextStyling source;
    source.SetBorderWidth(4);
    source.FillGradient = TOVGDIPlusGradient::gpgVertical;
    source.BorderColor = clBlue;
    styling.Assign(source);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(widthSeen, 4);
    EXPECT_EQ(gradientSeen, TOVGDIPlusGradient::gpgVertical) << "the width comes last";
    EXPECT_TRUE(styling == source);
    // Reset changes the width from 4 back to 0, so it notifies once more, and it leaves the
    // styling equal to a default one.
    styling.Reset();
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(styling == TOVCanvasTextStyling());
}

TEST(CanvasTextStrings, JustifiedStringsDrawAsLeftAligned) {
    TSurface left(300, 60), justified(300, 60);
    for (TSurface* s : {&left, &justified}) {
        UseFont(*s);
        // Only the alignment differs, and the check is pixel-exact over the whole surface.
        s->Canvas->DrawText("Justified text", Rect(10, 10, 289, 49), s == &left ? ovjLeft : ovjJustify);
    }
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 300; ++x)
            ASSERT_EQ(left.Pixel(x, y), justified.Pixel(x, y)) << x << ", " << y;
}
