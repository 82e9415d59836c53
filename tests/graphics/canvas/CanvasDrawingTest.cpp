// Drawing bitmaps on platform canvases and platform bitmaps.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "platform/graphics/TBitmap.h"

#include <gtest/gtest.h>
#include <vector>

using namespace ov;
using enum TOVPixelFormat;
using enum TResampleFilter;

namespace {

// A 24-bit surface of the given colour with its canvas.
struct TSurface {
    // The fill uses aColor at alpha 255, and the alpha channel is detached before Canvas is
    // fetched, so the canvas belongs to the finished surface.
    explicit TSurface(int32_t aWidth, int32_t aHeight, TColor aColor = clBlack)
        : Bitmap(aWidth, aHeight, aColor, 255) {
        Bitmap.DetachAlphaChannel(false);
        Canvas = Bitmap.GetCanvas();
    }
    TOVBitmap Bitmap;
    TCanvas* Canvas;
};

} // namespace

TEST(CanvasDrawing, RenderToCanvasFlattensScalesAndFits) {
    TOVBitmap image(2, 2, RGB(10, 20, 30), 255);
    image.SetAlpha(1, 1, 0); // shows the background
    TSurface surface(10, 10);
    // The 2 x 2 image goes to (1, 1) as 4 x 4 without resampling, so each source pixel covers 2 x
    // 2: source (0, 0) lands on 1..2 and the transparent (1, 1) on 3..4, where clWhite shows.
    // Gamma 0 leaves the colours as they are.
    image.RenderToCanvas(surface.Canvas, 1, 1, 4, 4, rfNone, 0, clWhite, false);
    TOVBitmap& b = surface.Bitmap;
    EXPECT_EQ(b.GetPixels(0, 0), CreateRGB(0, 0, 0)) << "outside the rectangle";
    EXPECT_EQ(b.GetPixels(1, 1), CreateRGB(10, 20, 30));
    EXPECT_EQ(b.GetPixels(2, 2), CreateRGB(10, 20, 30));
    EXPECT_EQ(b.GetPixels(3, 3), CreateRGB(255, 255, 255)) << "transparent: the background colour";
    EXPECT_EQ(b.GetPixels(4, 4), CreateRGB(255, 255, 255));
    EXPECT_EQ(b.GetPixels(5, 5), CreateRGB(0, 0, 0));

    // A 4 x 2 image fitted into 8 x 8 becomes 8 x 4, centred: rows 2 to 5.
    TOVBitmap wide(4, 2, RGB(200, 0, 0), 255);
    TSurface fit(8, 8);
    wide.RenderToCanvas(fit.Canvas, Rect(0, 0, 8, 8), rfTriangle, 0, clWhite, true);
    // Rows 1 and 6 lie in the two-row bands left above and below the fitted image, so they keep
    // the surface's black.
    EXPECT_EQ(fit.Bitmap.GetPixels(3, 1), CreateRGB(0, 0, 0));
    EXPECT_EQ(fit.Bitmap.GetPixels(3, 2), CreateRGB(200, 0, 0));
    EXPECT_EQ(fit.Bitmap.GetPixels(7, 5), CreateRGB(200, 0, 0));
    EXPECT_EQ(fit.Bitmap.GetPixels(3, 6), CreateRGB(0, 0, 0));

    // Gamma 2: 255 × (128 ÷ 255)² = 64.25.
    TOVBitmap gray(1, 1, RGB(128, 128, 128), 255);
    TSurface dark(1, 1);
    gray.RenderToCanvas(dark.Canvas, 0, 0, 1, 1, rfNone, 2.0, clWhite, false);
    // The exact 64.25 is stored as 64.
    EXPECT_EQ(dark.Bitmap.GetPixels(0, 0), CreateRGB(64, 64, 64));
}

TEST(CanvasDrawing, RenderToCanvasWithAlphaBlendsOverWhatTheCanvasShows) {
    TOVBitmap image(2, 1, RGB(255, 255, 255), 255);
    image.SetAlpha(0, 0, 128);
    image.GetAlphaChannel()->SetFull(false);
    TSurface surface(4, 2, clRed);
    // The image is drawn at (1, 1) over the red surface. Its channel was marked not full first,
    // and the row's two pixels blend with alpha 128 and 255.
    image.DrawToCanvasWithAlpha(surface.Canvas, 1, 1, 255, 1.0);
    EXPECT_EQ(surface.Bitmap.GetPixels(1, 1), CreateRGB(255, 127, 127)) << "0 + ⌊128 × 255 ÷ 256⌋";
    // Green is 0 + ⌊255 × 255 ÷ 256⌋ = 254, because the blend divides by 256.
    EXPECT_EQ(surface.Bitmap.GetPixels(2, 1), CreateRGB(255, 254, 254)) << "255 over 0 gives 254";
    EXPECT_EQ(surface.Bitmap.GetPixels(0, 1), CreateRGB(255, 0, 0));
    EXPECT_EQ(surface.Bitmap.GetPixels(1, 0), CreateRGB(255, 0, 0));
}

TEST(CanvasDrawing, RenderToTBitmapWantsA24BitPlatformBitmap) {
    TOVBitmap image(2, 2, RGB(1, 2, 3), 255);
    TBitmap target;
    target.SetPixelFormat(TPixelFormat::pf24bit);
    target.SetSize(3, 3);
    std::vector<int32_t> xlut, ylut;
    // The 2 x 2 image goes to (1, 1) on the 3 x 3 target, so (2, 2) is its last pixel.
    image.RenderToTBitmap(&target, xlut, ylut, nullptr, 1, 1, 2, 2, 0, 0, 2, 2, true, false, 255, rfNone,
                          true, TOVRenderOperation::ovlNormal, 1.0);
    // A pf24bit scan line holds three bytes per pixel in blue, green, red order, so pixel 2 starts
    // at byte 6.
    const uint8_t* row = target.GetScanLine(2);
    EXPECT_EQ(row[3 * 2], 3) << "blue of (2, 2)";
    EXPECT_EQ(row[3 * 2 + 2], 1) << "red of (2, 2)";
    TBitmap deep;
    deep.SetPixelFormat(TPixelFormat::pf32bit);
    deep.SetSize(3, 3);
    // A pf32bit target throws EOVException.
    EXPECT_THROW(image.RenderToTBitmap(&deep, xlut, ylut, nullptr, 0, 0, 2, 2, 0, 0, 2, 2, true, false, 255,
                                       rfNone, true, TOVRenderOperation::ovlNormal, 1.0),
                 EOVException);
}

TEST(CanvasDrawing, StretchRectToCopiesScaledPixelsAndWeighedAlpha) {
    TOVBitmap source(4, 4, RGB(50, 60, 70), 255);
    source.SetAlpha(2, 2, 100);
    source.SetAlpha(3, 2, 100);
    source.SetAlpha(2, 3, 100);
    source.SetAlpha(3, 3, 100);
    TOVBitmap dest(6, 6, RGB(0, 0, 0), 255);
    // The source's 2 x 2 block at (2, 2), all at alpha 100, is copied to the 4 x 4 block at (1,
    // 1). The call's 200 caps the alpha, so 100 wins.
    source.StretchRectTo(&dest, 1, 1, 4, 4, 2, 2, 2, 2, rfNone, 200, 1.0);
    EXPECT_EQ(dest.GetPixels(1, 1), CreateRGB(50, 60, 70));
    EXPECT_EQ(dest.GetAlpha(4, 4), 100) << "min(T, A)";
    EXPECT_EQ(dest.GetAlpha(0, 0), 255) << "outside: untouched";
    EXPECT_FALSE(dest.GetAlphaChannel()->GetFull());
    // The 4 x 4 block at (4, 4) runs past the 6 x 6 destination, so only rows and columns 4 and 5
    // change.
    source.StretchRectTo(&dest, 4, 4, 4, 4, 0, 0, 2, 2, rfNone, 255, 0.5);
    EXPECT_EQ(dest.GetAlpha(5, 5), 127) << "Trunc(0.5 × 255), clipped at the edge";
}
