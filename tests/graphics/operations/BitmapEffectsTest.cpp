// Gradient fills, mask copies and the layer effects with their blur.

#include "graphics/TOVBitmap.h"

#include <gtest/gtest.h>

using namespace ov;
using enum TOVPixelFormat;

TEST(BitmapEffects, GradientsRampByPosition) {
    TOVBitmap gray(5, 2, ov8g);
    // A horizontal ramp from 0 to 100 over 5 columns gives every row the same values, so checking
    // row 1 is enough.
    gray.GradientFill(0, 100, TOVGradientDir::gdHorizontal);
    const uint8_t ramp[] = {0, 25, 50, 75, 100}; // 0 + k × 100 ÷ 4
    for (int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(gray.GetScanLine(1)[x], ramp[x]) << x;
    TOVBitmap colour(1, 3, ov24RGB);
    // Colours pass as TColor values cast to double; over 3 rows the vertical ramp puts row 1
    // halfway: 255 ÷ 2 = 127.5, 100 ÷ 2 = 50 exactly, 51 ÷ 2 = 25.5.
    colour.GradientFill(static_cast<double>(RGB(0, 0, 0)), static_cast<double>(RGB(255, 100, 51)),
                        TOVGradientDir::gdVertical);
    EXPECT_EQ(colour.GetPixels(0, 1), CreateRGB(128, 50, 26)) << "127.5 and 25.5 round to even";
    TOVBitmap alpha(3, 1, ov24RGB);
    // Alpha ramps from 255 to 0 over 3 columns, so the middle column gets 127.5, read back as 128;
    // a ramp below 255 must leave the channel not full.
    alpha.AlphaFill(255, 0, TOVGradientDir::gdHorizontal);
    EXPECT_EQ(alpha.GetAlpha(1, 0), 128);
    EXPECT_FALSE(alpha.GetAlphaChannel()->GetFull());
}

TEST(BitmapEffects, MaskCopies) {
    TOVBitmap source(4, 4, ov24RGB);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            source.SetPixels(x, y, CreateRGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9));
    TOVMask mask(4, 4, 1);
    // Mask pixels at (1,1) and (2,2) give a 2 x 2 bounding box starting at source (1,1).
    mask.SetPixel(1, 1, 255);
    mask.SetPixel(2, 2, 255);
    TOVBitmap cut;
    // With a colour given, box pixels outside the mask take it: cut (1,0) is source (2,1), which
    // the mask leaves out.
    source.CopyWithMask1(&cut, mask, clRed);
    ASSERT_TRUE(cut.IsSize(2, 2, ov24RGB)) << "the mask's bounding box";
    EXPECT_EQ(cut.GetPixels(0, 0), CreateRGB(1, 1, 9));
    EXPECT_EQ(cut.GetPixels(1, 0), CreateRGB(255, 0, 0)) << "not selected: the background";
    TOVBitmap box;
    // Without a colour, the same unselected pixel keeps the source's (2,1,9).
    source.CopyWithMask1(&box, mask);
    EXPECT_EQ(box.GetPixels(1, 0), CreateRGB(2, 1, 9)) << "the box's own pixels";
    TOVBitmap target(4, 4, RGB(7, 7, 7), 255);
    source.SetAlpha(2, 2, 33);
    // CopyWithMask2 writes the selected pixels at their own positions in the target, alpha 33 with
    // them; (0,0) lies outside the mask and keeps grey 7.
    source.CopyWithMask2(&target, mask);
    EXPECT_EQ(target.GetPixels(2, 2), CreateRGB(2, 2, 9));
    EXPECT_EQ(target.GetAlpha(2, 2), 33);
    EXPECT_EQ(target.GetPixels(0, 0), CreateRGB(7, 7, 7));
    EXPECT_FALSE(target.GetAlphaChannel()->GetFull());
}

// One opaque pixel: the blur of radius 1 spreads it with the 65536ths kernel (26145, 15858, 3538, …):
// the row pass gives its neighbour (255 × 15858 + 32768) shr 16 = 62, the column pass
// (62 × 26145 + 32768) shr 16 = 25.
TEST(BitmapEffects, SoftShadowBlursTheObjectAndKeepsItOnTop) {
    TOVBitmap b(9, 9, RGB(200, 200, 200), 255);
    // All alpha is cleared except the centre pixel, the only object the shadow is made from.
    b.AlphaFill(0);
    b.SetAlpha(4, 4, 255);
    b.ApplySoftShadow(0, 0, 0, CreateRGB(0, 0, 255), false, 100, 1.0);
    EXPECT_EQ(b.GetAlpha(4, 4), 255) << "the object stays";
    EXPECT_EQ(b.GetPixels(4, 4), CreateRGB(200, 200, 200));
    // (5,4) gets the 25 traced above and, being outside the object, the shadow colour.
    EXPECT_EQ(b.GetAlpha(5, 4), 25);
    EXPECT_EQ(b.GetPixels(5, 4), CreateRGB(0, 0, 255));
    EXPECT_EQ(b.GetAlpha(0, 0), 0);

    TOVBitmap faint(9, 9, RGB(200, 200, 200), 255);
    faint.AlphaFill(0);
    faint.SetAlpha(4, 4, 255);
    faint.ApplySoftShadow(0, 0, 0, CreateRGB(0, 0, 255), false, 0, 1.0);
    // The traced 25 divided by 3 is 8.33, kept as 8.
    EXPECT_EQ(faint.GetAlpha(5, 4), 8) << "intensity 0 divides by 3";

    TOVBitmap grown(5, 5, RGB(1, 1, 1), 255);
    grown.ApplySoftShadow(2, 1, 0, CreateRGB(0, 0, 0), true, 100, 1.0);
    EXPECT_TRUE(grown.IsSize(5 + 9, 5 + 9)) << "e = 2 × 2 + Trunc(5 × 1)";
}

TEST(BitmapEffects, InnerGlowTintsTheInsideOfTheEdge) {
    TOVBitmap b(21, 21, RGB(0, 0, 0), 255);
    b.AlphaFill(0);
    // The rectangle ends are inclusive, so 5..15 gives an 11 x 11 opaque square; column 5 is its
    // left edge and (10,10) its centre, 5 pixels from every edge.
    b.AlphaFillRect(5, 5, 15, 15, 255);
    b.ApplyInnerGlow(0, 0, CreateRGB(255, 255, 255), 2.0);
    EXPECT_GT(b.GetPixels(5, 10).r, 40) << "the edge is tinted";
    EXPECT_LT(b.GetPixels(10, 10).r, 5) << "the middle is not";
    EXPECT_EQ(b.GetAlpha(5, 10), 255) << "alpha untouched";
}
