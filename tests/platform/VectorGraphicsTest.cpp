// The vector graphics object: pixel centres on integer coordinates, ARGB colours, gradients and hatches,
// prepended transforms and the clip.

#include "platform/vector/TGraphics.h"
#include "tests/platform/PlatformSurface.h"

#include <gtest/gtest.h>

using namespace ov;

namespace {

using TSurface = test::TPlatformSurface;

// Opaque black, with alpha in the top byte.
constexpr TARGB kBlack = 0xFF000000;

} // namespace

// A width-1 line along y = 5 covers row 5 fully because pixel centres sit on integers. The line's
// end at x = 0 covers only half of pixel 0.
TEST(VectorGraphics, PixelCentresLieOnIntegerCoordinates) {
    TSurface s(12, 10);
    {
        TGraphics g(s.Canvas->GetHandle());
        g.DrawLine(TGPPen(kBlack, 1), 0, 5, 10, 5);
    }
    for (int32_t x = 1; x < 10; ++x) {
        EXPECT_EQ(s.Gray(x, 5), 0) << "row 5 covered exactly at " << x;
        EXPECT_EQ(s.Gray(x, 4), 255);
        EXPECT_EQ(s.Gray(x, 6), 255);
    }
    EXPECT_NEAR(s.Gray(0, 5), 128, 3) << "the line starts at the centre of pixel 0";

    TSurface r(14, 14);
    {
        TGraphics g(r.Canvas->GetHandle());
        // The rectangle's edges at x, y = 2 and 12 pass through pixel centres.
        g.FillRectangle(TGPBrush::Solid(kBlack), {2, 2, 10, 10});
    }
    EXPECT_EQ(r.Gray(6, 6), 0);
    EXPECT_NEAR(r.Gray(2, 6), 128, 3) << "edges through pixel centres cover half";
    EXPECT_NEAR(r.Gray(12, 6), 128, 3);
    EXPECT_EQ(r.Gray(1, 6), 255);
    EXPECT_EQ(r.Gray(13, 6), 255);
    // Summing 255 minus grey over all pixels gives the covered area in pixels: 9 full columns plus
    // two half columns is 10, and the same for rows, giving 100.
    int coverage = 0;
    for (int32_t y = 0; y < 14; ++y)
        for (int32_t x = 0; x < 14; ++x)
            coverage += 255 - r.Gray(x, y);
    EXPECT_NEAR(coverage / 255.0, 100.0, 1.5) << "a 10 x 10 area";
}

TEST(VectorGraphics, ColoursBrushesTransformsAndClip) {
    TSurface s(40, 12);
    {
        TGraphics g(s.Canvas->GetHandle());
        // Half-transparent black over the white surface gives a grey near 127.
        g.FillRectangle(TGPBrush::Solid(0x80000000), {0, 0, 40, 12}); // half-transparent black
    }
    EXPECT_NEAR(s.Gray(20, 6), 127, 1);

    TSurface grad(41, 3);
    {
        TGraphics g(grad.Canvas->GetHandle());
        g.SetAntialias(false);
        // The gradient runs from red at x = 0 to blue at x = 10 and reflects beyond that, so it is
        // red again at 20 and blue at 30.
        g.FillRectangle(TGPBrush::LinearGradient({0, 0}, {10, 0}, 0xFFFF0000, 0xFF0000FF), {0, 0, 40, 2});
    }
    EXPECT_NEAR(GetRValue(grad.Pixel(0, 1)), 255, 16);
    EXPECT_NEAR(GetBValue(grad.Pixel(10, 1)), 255, 16);
    EXPECT_NEAR(GetRValue(grad.Pixel(20, 1)), 255, 16) << "mirrored beyond the second point";
    EXPECT_NEAR(GetBValue(grad.Pixel(30, 1)), 255, 16);

    TSurface hatch(16, 16);
    {
        TGraphics g(hatch.Canvas->GetHandle());
        g.FillRectangle(TGPBrush::Hatch(TGPHatch::Cross, kBlack, 0xFF00FF00), {0, 0, 16, 16});
    }
    int black = 0, green = 0;
    // The outermost ring of pixels is skipped.
    for (int32_t y = 1; y < 15; ++y)
        for (int32_t x = 1; x < 15; ++x) {
            black += hatch.Pixel(x, y) == clBlack ? 1 : 0;
            green += hatch.Pixel(x, y) == RGB(0, 255, 0) ? 1 : 0;
        }
    EXPECT_GT(black, 10);
    EXPECT_GT(green, 100) << "the background colour between the lines";

    // Translate, then rotate: the rotation applies first, so (5, 0) lands at (10, 5).
    TSurface t(20, 20);
    {
        TGraphics g(t.Canvas->GetHandle());
        g.SetAntialias(false);
        g.Translate(10, 0);
        g.Rotate(90);
        float m[6];
        // The translation is stored in m[4]; it stays 10 because the rotation is prepended.
        g.GetTransform(m);
        EXPECT_NEAR(m[4], 10, 1e-5);
        // This 1 x 1 square is centred on (5, 0), so it fills exactly one pixel after the
        // transform.
        g.FillRectangle(TGPBrush::Solid(kBlack), {4.5f, -0.5f, 1, 1});
    }
    EXPECT_EQ(t.Gray(10, 5), 0);
    EXPECT_EQ(t.Gray(15, 0), 255);

    TSurface c(20, 20);
    {
        TGraphics g(c.Canvas->GetHandle());
        g.SetAntialias(false);
        // A clip of this size starting at -0.5 covers pixel centres 0 to 4, so the larger fill
        // reaches only those pixels.
        g.SetClipRect({-0.5f, -0.5f, 5, 5});
        g.FillRectangle(TGPBrush::Solid(kBlack), {0, 0, 19, 19});
    }
    EXPECT_EQ(c.Gray(2, 2), 0);
    EXPECT_EQ(c.Gray(8, 8), 255) << "clipped";
}
