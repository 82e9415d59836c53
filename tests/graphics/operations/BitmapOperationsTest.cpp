// Filling, the alpha channel's upkeep, cropping, flipping and the format check, on small fixtures.

#include "graphics/TOVBitmap.h"

#include <gtest/gtest.h>

using namespace ov;
using enum TOVPixelFormat;

TEST(BitmapOperations, FillWritesEachFormatAndTellsWhetherItIsFull) {
    TOVBitmap gray(3, 2, ov8g);
    // GetFull on grey follows the values: true after a fill at 255, false after 7.
    gray.Fill(255.9);
    EXPECT_EQ(gray.GetScanLine(1)[2], 255) << "truncated";
    EXPECT_TRUE(gray.GetFull());
    gray.Fill(7);
    EXPECT_FALSE(gray.GetFull());
    TOVBitmap bits(10, 1, ov1g);
    // Fill(1) sets every bit, column 9 included, which lies in the second byte of a 10-pixel row.
    bits.Fill(1);
    EXPECT_TRUE(bits.GetPixels_ov1g(9, 0));
    TOVBitmap deep(2, 1, ov16g);
    // For 16-bit grey, full means 65535 rather than 255.
    deep.Fill(65535);
    EXPECT_EQ(deep.PixelAt<uint16_t>(1, 0), 65535);
    EXPECT_TRUE(deep.GetFull());
    TOVBitmap real(2, 1, ov32f);
    real.Fill(0.25);
    EXPECT_FLOAT_EQ(real.PixelAt<float>(1, 0), 0.25f) << "floats take the value untruncated";
    TOVBitmap colour(2, 2, ov24RGB);
    // A colour fill takes a TColor packed into the double; GetPixels returns it as red, green,
    // blue.
    colour.Fill(static_cast<double>(RGB(10, 20, 30)));
    EXPECT_EQ(colour.GetPixels(1, 1), CreateRGB(10, 20, 30));
    TOVBitmap wide(2, 1, ov32RGB);
    // White leaves the fourth byte of ov32RGB at 0, yet the bitmap still reports full.
    wide.Fill(static_cast<double>(clWhite));
    EXPECT_EQ(wide.PixelAt<TRGBA>(0, 0).a, 0) << "the fourth byte is 0";
    EXPECT_TRUE(wide.GetFull());
    TOVBitmap cmyk(1, 1, ovCMYK);
    cmyk.Fill(static_cast<double>(clBlack));
    EXPECT_EQ(cmyk.PixelAt<TCMYK>(0, 0).k, 0);

    TOVBitmap rgba(2, 1, ov24RGB);
    // TRGBA lists blue first, so {1, 2, 3, 128} reads back as red 3, green 2, blue 1; its fourth
    // field fills the alpha channel, whose full flag is cleared at 128.
    rgba.Fill(TRGBA{1, 2, 3, 128});
    EXPECT_EQ(rgba.GetPixels(0, 0), CreateRGB(3, 2, 1));
    EXPECT_EQ(rgba.GetAlpha(1, 0), 128);
    EXPECT_FALSE(rgba.GetAlphaChannel()->GetFull());
}

TEST(BitmapOperations, FillRectIsInclusiveAndClamped) {
    TOVBitmap b(5, 4, ov8g);
    b.Fill(0);
    // x from -3 is clamped to 0, so columns 0..1 of rows 1..2 take 9.
    b.FillRect(-3, 1, 1, 2, 9);
    EXPECT_EQ(b.GetScanLine(1)[0], 9);
    EXPECT_EQ(b.GetScanLine(2)[1], 9) << "both ends included";
    EXPECT_EQ(b.GetScanLine(2)[2], 0);
    EXPECT_EQ(b.GetScanLine(3)[0], 0);
    b.FillRect(3, 3, 2, 3, 50); // empty
    EXPECT_EQ(b.GetScanLine(3)[2], 0);
    TOVBitmap bits(9, 1, ov1g);
    bits.Fill(0);
    // With the first pixel in the top bit, columns 3 and 4 are bits 0x10 and 0x08, together 0x18.
    bits.FillRect(3, 0, 4, 0, 1);
    EXPECT_EQ(bits.GetScanLine(0)[0], 0x18);
}

TEST(BitmapOperations, AlphaFillScalesWithRoundingAndKeepsFullRight) {
    TOVBitmap b(3, 1, ov24RGB);
    // A plain AlphaFill below 255 creates the channel and leaves it not full.
    b.AlphaFill(200);
    EXPECT_EQ(b.GetAlpha(2, 0), 200);
    EXPECT_FALSE(b.GetAlphaChannel()->GetFull());
    b.AlphaFill(128, true); // 200 × 128 ÷ 255 = 100.39
    EXPECT_EQ(b.GetAlpha(0, 0), 100);
    // Bringing all three pixels back to 255 through two rectangles must set the flag again, so it
    // is worked out from the values, not kept from before.
    b.AlphaFillRect(0, 0, 0, 0, 255);
    b.AlphaFillRect(1, 0, 2, 0, 255);
    EXPECT_TRUE(b.GetAlphaChannel()->GetFull());
    b.AlphaFill(51, true); // 255 × 51 ÷ 255 = 51 exactly
    EXPECT_EQ(b.GetAlpha(1, 0), 51);
}

TEST(BitmapOperations, RemoveAlphaChannelBlendsOntoTheBackground) {
    TOVBitmap b(3, 1, ov24RGB);
    b.SetPixels(0, 0, CreateRGB(255, 255, 255));
    b.SetPixels(1, 0, CreateRGB(255, 255, 255));
    b.SetPixels(2, 0, CreateRGB(0, 100, 200));
    b.SetAlpha(0, 0, 0);
    b.SetAlpha(1, 0, 255);
    b.SetAlpha(2, 0, 128);
    // Against black the expected bytes are colour × alpha ÷ 256 truncated: 255 × 255 ÷ 256 = 254,
    // 100 × 128 ÷ 256 = 50, 200 × 128 ÷ 256 = 100.
    b.RemoveAlphaChannel(true, clBlack);
    EXPECT_EQ(b.GetAlphaChannelOpt(), nullptr);
    EXPECT_EQ(b.GetPixels(0, 0), CreateRGB(0, 0, 0)) << "alpha 0: the background";
    EXPECT_EQ(b.GetPixels(1, 0), CreateRGB(254, 254, 254)) << "alpha 255: one level short";
    EXPECT_EQ(b.GetPixels(2, 0), CreateRGB(0, 50, 100));
}

TEST(BitmapOperations, SynchronizeRGBAMovesAlphaBothWays) {
    TOVBitmap b(2, 1, ov32RGB);
    b.PixelAt<TRGBA>(0, 0) = TRGBA{1, 2, 3, 40};
    b.PixelAt<TRGBA>(1, 0) = TRGBA{4, 5, 6, 255};
    // (true, true) moves the fourth bytes into a separate alpha channel and leaves ov24RGB;
    // (false, true) writes the alpha back into the fourth byte as ov32RGB.
    b.SynchronizeRGBA(true, true);
    EXPECT_EQ(b.GetPixelFormat(), ov24RGB);
    EXPECT_EQ(b.GetAlpha(0, 0), 40);
    EXPECT_FALSE(b.GetAlphaChannel()->GetFull());
    b.SetAlpha(1, 0, 99);
    b.SynchronizeRGBA(false, true);
    EXPECT_EQ(b.GetPixelFormat(), ov32RGB);
    EXPECT_EQ(b.PixelAt<TRGBA>(1, 0).a, 99);
    // Blue comes first in TRGBA, so the r field of {4, 5, 6, 255} is 6 and stays 6 through the
    // round trip.
    EXPECT_EQ(b.PixelAt<TRGBA>(1, 0).r, 6);
}

TEST(BitmapOperations, CropKeepsTheRectangleAndFillsWhatLiesOutside) {
    TOVBitmap b(4, 3, ov24RGB);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            b.SetPixels(x, y, CreateRGB(static_cast<uint8_t>(10 * x), static_cast<uint8_t>(10 * y), 1));
    b.SetAlpha(3, 2, 7);
    int changes = 0;
    // Counts OnChanged calls to show that Crop reports its change.
    b.SetOnChanged([&](TObject*) { ++changes; });
    b.Crop(2, 1, 4, 3, clRed); // one column and one row beyond the image
    ASSERT_TRUE(b.IsSize(3, 3, ov24RGB));
    // Result (0,0) is old (2,1), since the crop rectangle is inclusive and starts there.
    EXPECT_EQ(b.GetPixels(0, 0), CreateRGB(20, 10, 1));
    EXPECT_EQ(b.GetPixels(1, 1), CreateRGB(30, 20, 1));
    EXPECT_EQ(b.GetPixels(2, 0), CreateRGB(255, 0, 0)) << "outside: the fill colour";
    EXPECT_EQ(b.GetAlpha(1, 1), 7);
    EXPECT_EQ(b.GetAlpha(2, 2), 255) << "outside: opaque";
    EXPECT_GE(changes, 1);
    TOVBitmap same(2, 2, ov8g);
    // (0,0)-(1,1) inclusive is the whole 2 x 2 image, so nothing changes.
    same.Crop(0, 0, 1, 1);
    same.Crop(1, 1, 0, 0); // empty
    EXPECT_TRUE(same.IsSize(2, 2));
}

TEST(BitmapOperations, FlipMirrorsPixelsAndAlpha) {
    TOVBitmap b(3, 2, ov24RGB);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            b.SetPixels(x, y, CreateRGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0));
    b.SetAlpha(0, 0, 5);
    // A horizontal flip sends column x to 2 − x, so (0,0) reads old (2,0), and its alpha 5 moves
    // to (2,0).
    b.Flip(TOVFlipDir::fdHorizontal);
    EXPECT_EQ(b.GetPixels(0, 0), CreateRGB(2, 0, 0));
    EXPECT_EQ(b.GetAlpha(2, 0), 5);
    b.Flip(TOVFlipDir::fdVertical);
    EXPECT_EQ(b.GetPixels(0, 0), CreateRGB(2, 1, 0));
    EXPECT_EQ(b.GetAlpha(2, 1), 5);
    TOVBitmap bits(10, 1, ov1g);
    bits.Fill(0);
    // In a 10-pixel 1-bit row the flip crosses bytes: the bit at column 0 of byte 0 ends at column
    // 9 in byte 1.
    bits.SetPixels_ov1g(0, 0, true);
    bits.Flip(TOVFlipDir::fdHorizontal);
    EXPECT_TRUE(bits.GetPixels_ov1g(9, 0));
    EXPECT_FALSE(bits.GetPixels_ov1g(0, 0));
}

TEST(BitmapOperations, CheckFormatConvertsToThePreferredAllowedFormat) {
    TOVBitmap b(2, 2, ov24RGB);
    // An empty set is accepted as it stands.
    EXPECT_TRUE(b.CheckFormat({}, false));
    // With conversion off, a format outside the set returns false and keeps ov24RGB.
    EXPECT_FALSE(b.CheckFormat(TOVPixelFormatSet{ov8g}, false));
    EXPECT_EQ(b.GetPixelFormat(), ov24RGB);
    EXPECT_TRUE(b.CheckFormat(TOVPixelFormatSet{ov8g, ov16g}, true));
    EXPECT_EQ(b.GetPixelFormat(), ov16g) << "ov24RGB prefers ov16g to ov8g";
    EXPECT_TRUE(b.CheckFormat(TOVPixelFormatSet{ov1g}, true));
    EXPECT_EQ(b.GetPixelFormat(), ov1g) << "not in ov16g's list: the first allowed from ov32RGB down";
}

TEST(BitmapOperations, TransparentColoursAndColourFromAlpha) {
    TOVBitmap b(3, 1, ov24RGB);
    b.SetPixels(0, 0, CreateRGB(250, 250, 250));
    b.SetPixels(1, 0, CreateRGB(240, 255, 255));
    b.SetPixels(2, 0, CreateRGB(0, 0, 0));
    // With white and tolerance 10, (250,250,250) is within it on every channel and turns
    // transparent.
    b.SetTransparentColors(CreateRGB(255, 255, 255), 10, 0);
    EXPECT_EQ(b.GetAlpha(0, 0), 0);
    EXPECT_EQ(b.GetAlpha(1, 0), 255) << "red 240 is beyond the tolerance";
    // The pixel made transparent takes the new colour; the opaque black one keeps its own.
    b.SetColorFromAlpha(0, 0, CreateRGB(1, 2, 3));
    EXPECT_EQ(b.GetPixels(0, 0), CreateRGB(1, 2, 3));
    EXPECT_EQ(b.GetPixels(2, 0), CreateRGB(0, 0, 0));
}
