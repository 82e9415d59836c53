// Rectangles between bitmaps, canvas sizes, moved regions and the alpha channel's edges.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"

#include <gtest/gtest.h>

using namespace ov;
using enum TOVPixelFormat;

namespace {

// A gray image whose pixel (x, y) is 10·y + x.
void Number(TOVBitmap& b) {
    for (int32_t y = 0; y < b.GetHeight(); ++y)
        for (int32_t x = 0; x < b.GetWidth(); ++x)
            b.GetScanLine(y)[x] = static_cast<uint8_t>(10 * y + x);
}

} // namespace

TEST(BitmapRects, CopyToExClipsAgainstBothBitmaps) {
    TOVBitmap source(5, 4, ov8g), dest(4, 4, ov8g);
    Number(source);
    dest.Fill(255);
    // A negative destination start moves the source start right: (1, 1) lands at (0, 0).
    source.CopyRectTo(&dest, 0, 0, -1, -1, 3, 3, false);
    // Source (1,1) holds 10 × 1 + 1 = 11, and (2,2) holds 22.
    EXPECT_EQ(dest.GetScanLine(0)[0], 11);
    EXPECT_EQ(dest.GetScanLine(1)[1], 22);
    EXPECT_EQ(dest.GetScanLine(2)[2], 255) << "2 x 2 left after the cut";
    // Cut at the destination's right and bottom edges.
    source.CopyRectTo(&dest, 0, 0, 2, 2, 5, 5, false);
    EXPECT_EQ(dest.GetScanLine(3)[3], 11);
    // Other format pairs copy no pixels; 1-bit into 24-bit gives black and white.
    TOVBitmap bits(3, 1, ov1g), colour(3, 1, RGB(9, 9, 9), 255);
    bits.Fill(0);
    bits.SetPixels_ov1g(1, 0, true);
    // Set bits come out white and clear bits black, over the old grey 9.
    bits.CopyRectTo(&colour, 0, 0, 0, 0, 3, 1, false);
    EXPECT_EQ(colour.GetPixels(1, 0), CreateRGB(255, 255, 255));
    EXPECT_EQ(colour.GetPixels(0, 0), CreateRGB(0, 0, 0));
}

TEST(BitmapRects, AlphaComesAlongOrIsMergedAndEllipsesCutCorners) {
    TOVBitmap source(4, 4, RGB(1, 1, 1), 255), dest(4, 4, RGB(2, 2, 2), 255);
    source.AlphaFill(100);
    dest.AlphaFill(150);
    source.CopyToEx(&dest, 0, 0, 0, 0, 4, 4, true, TOVMergeMethod::ovmmMax, false);
    EXPECT_EQ(dest.GetAlpha(1, 1), 150) << "max of 100 and 150";
    source.CopyRectTo(&dest, 0, 0, 0, 0, 4, 4, true);
    EXPECT_EQ(dest.GetAlpha(1, 1), 100) << "replaced";
    // Copying alpha 100 in leaves the destination channel not full.
    EXPECT_FALSE(dest.GetAlphaChannel()->GetFull());

    TOVBitmap disc(7, 7, ov8g), target(7, 7, ov8g);
    disc.Fill(200);
    target.Fill(0);
    // The last argument clips the copy to the ellipse inside the 7 x 7 rectangle: the middle row
    // spans all columns, corner (0,0) lies outside and top centre (3,0) inside.
    disc.CopyToEx(&target, 0, 0, 0, 0, 7, 7, false, TOVMergeMethod::ovmmReplaceWithSrc, true);
    EXPECT_EQ(target.GetScanLine(3)[0], 200) << "the middle row runs the full width";
    EXPECT_EQ(target.GetScanLine(0)[0], 0) << "corners stay";
    EXPECT_EQ(target.GetScanLine(0)[3], 200);
}

TEST(BitmapRects, MergeRectToCombinesGrayBytes) {
    const struct {
        TOVMergeMethod Method;
        double Percent;
        uint8_t Expected;
    } cases[] = {{TOVMergeMethod::ovmmMax, 1, 100},        {TOVMergeMethod::ovmmMin, 1, 60},
                 {TOVMergeMethod::ovmmAdd, 0.5, 130},      {TOVMergeMethod::ovmmAdd, 3, 255},
                 {TOVMergeMethod::ovmmSubtract, 0.25, 85}, {TOVMergeMethod::ovmmReplaceWithSrc, 0.5, 30}};
    // With source 60 over destination 100: Max 100, Min 60, Add 100 + 60 × 0.5 = 130, Add at 3
    // capped at 255, Subtract 100 − 60 × 0.25 = 85, and ReplaceWithSrc writes 60 × 0.5 = 30
    // regardless of the 100.
    for (const auto& c : cases) {
        TOVBitmap s(1, 1, ov8g), d(1, 1, ov8g);
        s.Fill(60);
        d.Fill(100);
        s.MergeRectTo(&d, 0, 0, 0, 0, 1, 1, c.Method, c.Percent, false);
        EXPECT_EQ(d.GetScanLine(0)[0], c.Expected) << static_cast<int>(c.Method) << " at " << c.Percent;
    }
    TOVBitmap zero(1, 1, ov8g), kept(1, 1, ov8g);
    zero.Fill(0);
    kept.Fill(77);
    zero.MergeRectTo(&kept, 0, 0, 0, 0, 1, 1, TOVMergeMethod::ovmmReplaceWithSrc, 1, false);
    EXPECT_EQ(kept.GetScanLine(0)[0], 77) << "a zero source leaves the byte";
}

TEST(BitmapRects, ResizePlacesTheImageByItsAlignment) {
    TOVBitmap b(2, 1, ov8g);
    Number(b); // 0, 1
    b.Resize(5, 1, 9, 255, TOVHAlign::ovhCenter, TOVVAlign::ovvTop);
    ASSERT_TRUE(b.IsSize(5, 1));
    const uint8_t centred[] = {9, 0, 1, 9, 9}; // (5 − 2) div 2 = 1
    for (int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(b.GetScanLine(0)[x], centred[x]) << x;
    // Right alignment keeps the last two of 9, 0, 1, 9, 9, which are 9 and 9.
    b.Resize(2, 1, 0, 255, TOVHAlign::ovhRight, TOVVAlign::ovvTop);
    EXPECT_EQ(b.GetScanLine(0)[0], 9) << "the right edge kept";
    EXPECT_THROW(b.Resize(-1, 1, 0, 255, TOVHAlign::ovhLeft, TOVVAlign::ovvTop), EOVException);

    TOVBitmap colour(2, 2, RGB(5, 5, 5), 255);
    // The flag is set by hand so the test shows Resize clearing it once it adds transparent
    // margins.
    colour.GetAlphaChannel()->SetFull(true);
    // The old pixels land at (1,2) in a 6 x 4 canvas: 4 new columns and 2 new rows, all
    // transparent.
    colour.Resize(1, 2, 3, 0, static_cast<double>(clNone), 255); // "none" forces transparency
    ASSERT_TRUE(colour.IsSize(6, 4));
    EXPECT_EQ(colour.GetPixels(1, 2), CreateRGB(5, 5, 5));
    EXPECT_EQ(colour.GetAlpha(1, 2), 255);
    EXPECT_EQ(colour.GetAlpha(0, 0), 0);
    EXPECT_EQ(colour.GetAlpha(5, 3), 0);
    EXPECT_FALSE(colour.GetAlphaChannel()->GetFull());
}

TEST(BitmapRects, MoveRegionAndCropAlpha) {
    TOVBitmap b(4, 1, ov8g);
    Number(b); // 0 1 2 3
    // Columns 0..1 (values 0 and 1) move to start at column 2, over 2 and 3, and the cells they
    // leave take 50.
    b.MoveRegion(0, 0, 1, 0, 2, 0, 50, true);
    const uint8_t moved[] = {50, 50, 0, 1};
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(b.GetScanLine(0)[x], moved[x]) << x;

    TOVBitmap layer(6, 5, RGB(1, 2, 3), 255);
    layer.AlphaFill(0);
    layer.SetAlpha(2, 1, 255);
    layer.SetAlpha(4, 3, 10);
    // CropAlpha(0) bounds the pixels whose alpha is above 0, so the faint 10 at (4,3) sets the
    // bottom right corner; true reports a crop.
    EXPECT_TRUE(layer.CropAlpha(0));
    EXPECT_TRUE(layer.IsSize(3, 3)) << "columns 2..4, rows 1..3";
    EXPECT_EQ(layer.GetAlpha(0, 0), 255);
    TOVBitmap clear(3, 3, RGB(1, 2, 3), 255);
    clear.AlphaFill(0);
    // No pixel is above 0, so it returns false and keeps the size.
    EXPECT_FALSE(clear.CropAlpha(0));
    EXPECT_TRUE(clear.IsSize(3, 3));
}

TEST(BitmapRects, FeatheringRampsAlphaUpFromTransparentPixels) {
    TOVBitmap b(9, 1, RGB(0, 0, 0), 255);
    b.AlphaFill(255);
    b.SetAlpha(0, 0, 0);
    b.FeatherAlphaEdges(4, true); // step 64 a pixel
    // Alpha grows by 64 for each pixel of distance from the transparent one; 4 × 64 = 256 is
    // capped at 255, and the pixels beyond keep their 255.
    const uint8_t ramp[] = {0, 64, 128, 192, 255, 255, 255, 255, 255};
    for (int32_t x = 0; x < 9; ++x)
        EXPECT_EQ(b.GetAlpha(x, 0), ramp[x]) << x;
    EXPECT_FALSE(b.GetAlphaChannel()->GetFull());
}
