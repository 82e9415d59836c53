// RenderToTOVBitmap: the geometry (clipping, tables, update rectangle), the shortcuts, the per-format
// source rows and the display adjustments.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/compositing/OVRenderOperations.h"
#include "platform/rtl/Math.h"
#include "tests/support/BitmapHelpers.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace ov;
using enum TOVPixelFormat;
using enum TOVRenderOperation;

namespace {

// A source whose pixel (x, y) is (10·x + 1, 10·y + 1, 7): every mix-up of rows or columns shows.
void FillNumbered(TOVBitmap& b) {
    // The cast wraps once 10·x + 1 passes 255, that is from column or row 26 on, so numbered
    // bitmaps stay smaller than that.
    for (int32_t y = 0; y < b.GetHeight(); ++y)
        for (int32_t x = 0; x < b.GetWidth(); ++x)
            b.SetPixels(x, y,
                        CreateRGB(static_cast<uint8_t>(10 * x + 1), static_cast<uint8_t>(10 * y + 1), 7));
}

// This returns the colour FillNumbered writes at (x, y), for building expected values.
TRGB Numbered(int32_t x, int32_t y) {
    return CreateRGB(static_cast<uint8_t>(10 * x + 1), static_cast<uint8_t>(10 * y + 1), 7);
}

const TRGB kBlack = CreateRGB(0, 0, 0);

// Byte i of row y is (aStep·i + aRowStep·y + aOffset) mod 256: neighbouring channels differ.
void FillBytes(TOVBitmap& aBitmap, int32_t aStep, int32_t aRowStep, int32_t aOffset) {
    // Only the first width × 3 bytes of each row are written, the colour bytes of a 24-bit row.
    // The cast to uint8_t does the mod 256, also for negative steps such as the background's −3
    // and −1.
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y)
        for (int32_t i = 0; i < aBitmap.GetWidth() * 3; ++i)
            aBitmap.GetScanLine(y)[i] = static_cast<uint8_t>(aStep * i + aRowStep * y + aOffset);
}

// Each call starts from empty lookup tables, so RenderToTOVBitmap builds fresh ones. The other
// arguments stay fixed at transparency 255, no filter, ovlNormal and opacity 1.0.
void Render(TOVBitmap& aSource, TOVBitmap& aDest, int32_t xd, int32_t yd, int32_t dxd, int32_t dyd,
            int32_t xs, int32_t ys, int32_t dxs, int32_t dys, const TRect* aUpdate = nullptr) {
    std::vector<int32_t> xlut, ylut;
    aSource.RenderToTOVBitmap(&aDest, xlut, ylut, aUpdate, xd, yd, dxd, dyd, xs, ys, dxs, dys, true, false,
                              255, TResampleFilter::rfNone, true, ovlNormal, 1.0);
}

} // namespace

// RenderToTOVBitmapEx takes the destination position and size, the source position and size, the
// alpha flag, transparency, filter, operation and opacity. A 32-bit or 8-bit gray destination must
// throw.
TEST(RenderToBitmap, TheDestinationMustBe24Bit) {
    TOVBitmap source(2, 2, ov24RGB);
    for (TOVPixelFormat f : {ov32RGB, ov8g}) {
        TOVBitmap dest(2, 2, f);
        try {
            source.RenderToTOVBitmapEx(&dest, 0, 0, 2, 2, 0, 0, 2, 2, true, 255, TResampleFilter::rfNone,
                                       ovlNormal, 1);
            FAIL();
        } catch (const EOVException& e) {
            EXPECT_STREQ(e.what(), "Dest bitmap must be ov24RGB");
        }
    }
}

// The source rectangle's fields are x, y, width and height, cut to the image.
TEST(RenderToBitmap, DrawToTakesTheSourceRectangleAsPositionAndSize) {
    TOVBitmap source(6, 4, ov24RGB);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            source.SetPixels(x, y, CreateRGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90));
    struct TCase {
        TRect Src;
        int32_t X, Y, Width, Height; // the part of the source expected at (1, 1)
    };
    // In the last case the rectangle at (4, 3) asks for 9 × 9 from a 6 × 4 source, so only 6 − 4 =
    // 2 columns and 4 − 3 = 1 row remain.
    for (const TCase& c : {TCase{TRect{2, 1, 3, 2}, 2, 1, 3, 2}, TCase{TRect{1, 0, 5, 4}, 1, 0, 5, 4},
                           TCase{TRect{3, 2, 2, 1}, 3, 2, 2, 1}, TCase{TRect{4, 3, 9, 9}, 4, 3, 2, 1}}) {
        TOVBitmap dest(8, 6, clBlack, 255);
        source.DrawToTOVBitmap(&dest, 1, 1, c.Src);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                // Inside the drawn block, destination (x, y) holds source (c.X + x − 1, c.Y + y −
                // 1). In the first case (1, 1) gets source (2, 1) and (3, 2) gets source (4, 2);
                // everything else stays black.
                const bool inside = x >= 1 && x < 1 + c.Width && y >= 1 && y < 1 + c.Height;
                const TRGB expected = inside ? CreateRGB(static_cast<uint8_t>(c.X + x - 1),
                                                         static_cast<uint8_t>(c.Y + y - 1), 90)
                                             : kBlack;
                // The message prints the rectangle's fields under their TRect names, although here
                // they hold position and size.
                ASSERT_EQ(dest.GetPixels(x, y), expected)
                    << c.Src.Left << ',' << c.Src.Top << ',' << c.Src.Right << ',' << c.Src.Bottom << " at "
                    << x << ", " << y;
            }
    }
}

TEST(RenderToBitmap, OneToOneCopiesAndBlendEdgeCases) {
    TOVBitmap source(4, 3, ov24RGB);
    FillNumbered(source);
    TOVBitmap dest(6, 5, clBlack, 255);
    // The whole 4 × 3 source lands at (1, 1), with its first and last pixels at (1, 1) and (4, 3)
    // and a black border around them.
    source.DrawToTOVBitmap(&dest, 1, 1, Rect(0, 0, 4, 3));
    EXPECT_EQ(dest.GetPixels(1, 1), Numbered(0, 0));
    EXPECT_EQ(dest.GetPixels(4, 3), Numbered(3, 2));
    EXPECT_EQ(dest.GetPixels(0, 0), kBlack);
    EXPECT_EQ(dest.GetPixels(5, 4), kBlack);

    // An opaque alpha channel not marked Full: blended with E = 255, so 255 over 0 gives 254.
    TOVBitmap white(2, 1, clWhite, 255);
    white.GetAlphaChannel()->SetFull(false);
    TOVBitmap black(2, 1, clBlack, 255);
    white.RenderToTOVBitmapEx(&black, 0, 0, 2, 1, 0, 0, 2, 1, true, 255, TResampleFilter::rfNone, ovlNormal,
                              1.0);
    EXPECT_EQ(black.GetPixels(0, 0), CreateRGB(254, 254, 254));

    // Opacity 0.5 without per-pixel alpha: E = 127, so white over black gives 126.
    TOVBitmap opaque(1, 1, clWhite, 255);
    TOVBitmap black2(1, 1, clBlack, 255);
    opaque.RenderToTOVBitmapEx(&black2, 0, 0, 1, 1, 0, 0, 1, 1, true, 255, TResampleFilter::rfNone, ovlNormal,
                               0.5);
    EXPECT_EQ(black2.GetPixels(0, 0), CreateRGB(126, 126, 126));

    // Per-pixel alpha 0 leaves the destination; with alpha disabled it is copied.
    TOVBitmap hidden(1, 1, clWhite, 0);
    TOVBitmap target(1, 1, clBlack, 255);
    hidden.RenderToTOVBitmapEx(&target, 0, 0, 1, 1, 0, 0, 1, 1, true, 255, TResampleFilter::rfNone, ovlNormal,
                               1.0);
    EXPECT_EQ(target.GetPixels(0, 0), kBlack);
    // With the alpha flag false, the same pixel's alpha is ignored and the white source is copied.
    hidden.RenderToTOVBitmapEx(&target, 0, 0, 1, 1, 0, 0, 1, 1, false, 255, TResampleFilter::rfNone,
                               ovlNormal, 1.0);
    EXPECT_EQ(target.GetPixels(0, 0), CreateRGB(255, 255, 255));
}

// The normal blend at 1:1 weighs each channel by E = Trunc(O × min(T, A)): per-pixel alpha, opacity and
// transparency alone and together, on rows long enough for the vector steps and their tails, with
// fully transparent spans.
TEST(RenderToBitmap, TheNormalBlendWeighsByOpacityTransparencyAndAlpha) {
    constexpr int32_t kW = 77, kH = 3;
    TOVBitmap source(kW, kH, ov24RGB), background(kW, kH, ov24RGB);
    FillBytes(source, 7, 31, 0);
    FillBytes(background, -3, -1, 255);
    TOVBitmap* alpha = source.GetAlphaChannel();
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            alpha->GetScanLine(y)[x] = x < 33 ? 0 : static_cast<uint8_t>(x * 11 + y);
    alpha->SetFull(false);
    struct TCase {
        bool PerPixel;
        int32_t Transparency;
        double Opacity;
    };
    // Transparencies 300 and −5 lie outside the byte range. At opacity 1 the expected weight
    // clamps them to 255 and 0; at other opacities OVBlendWeight is given them as they are.
    for (const TCase c :
         {TCase{true, 255, 1.0}, TCase{true, 180, 1.0}, TCase{true, 255, 0.7}, TCase{true, 200, 0.35},
          TCase{false, 180, 1.0}, TCase{false, 255, 0.6}, TCase{false, 300, 1.0}, TCase{true, -5, 0.5}}) {
        TOVBitmap dest(&background);
        source.RenderToTOVBitmapEx(&dest, 0, 0, kW, kH, 0, 0, kW, kH, c.PerPixel, c.Transparency,
                                   TResampleFilter::rfNone, ovlNormal, c.Opacity);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                const int32_t a = c.PerPixel ? alpha->GetScanLine(y)[x] : 255;
                // At opacity 1 the weight is just min(transparency, alpha), so T 180 over alpha
                // 200 weighs 180, and no multiply can truncate it.
                const int32_t e = c.Opacity == 1.0
                                      ? std::min(std::clamp(c.Transparency, 0, 255), a)
                                      : static_cast<uint8_t>(OVBlendWeight(c.Opacity, c.Transparency, a));
                for (int32_t ch = 0; ch < 3; ++ch) {
                    const uint8_t d = background.GetScanLine(y)[3 * x + ch],
                                  s = source.GetScanLine(y)[3 * x + ch];
                    // Nothing to weigh at all: a copy.
                    const bool blend = c.PerPixel || c.Transparency < 255 || c.Opacity < 1;
                    ASSERT_EQ(dest.GetScanLine(y)[3 * x + ch], blend ? OVBlendChannel(d, s, e) : s)
                        << "T " << c.Transparency << ", O " << c.Opacity << ", alpha " << c.PerPixel << ", x "
                        << x;
                }
            }
    }
}

// An opaque source at 1:1 under each operation on single channels: every channel follows the
// operation's rule on its source and destination values, on rows long enough for the vector steps.
TEST(RenderToBitmap, EachSeparableOperationAppliesItsChannelRule) {
    // With no alpha, full transparency and opacity 1, nothing weighs the result, so each byte must
    // equal OVRenderChannel exactly. The fill steps 37 and 59 make every byte differ from its
    // neighbours.
    constexpr int32_t kW = 45, kH = 2;
    TOVBitmap source(kW, kH, ov24RGB), background(kW, kH, ov24RGB);
    FillBytes(source, 37, 101, 0);
    FillBytes(background, 59, 13, 7);
    for (int op = 0; op < kOVRenderOperationCount; ++op) {
        const auto operation = static_cast<TOVRenderOperation>(op);
        if (!IsSeparable(operation))
            continue;
        TOVBitmap dest(&background);
        source.RenderToTOVBitmapEx(&dest, 0, 0, kW, kH, 0, 0, kW, kH, false, 255, TResampleFilter::rfNone,
                                   operation, 1.0);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t i = 0; i < kW * 3; ++i)
                ASSERT_EQ(dest.GetScanLine(y)[i],
                          OVRenderChannel(operation, source.GetScanLine(y)[i], background.GetScanLine(y)[i]))
                    << "operation " << op << ", row " << y << ", byte " << i;
    }
}

// Blended, each separable operation's results are weighed as the normal blend weighs the source:
// d + ⌊w × (op(s, d) − d) ÷ 256⌋ with w = Trunc(opacity × min(transparency, alpha)). Rows long enough for
// the vector steps, a first block of transparent pixels and a tail.
TEST(RenderToBitmap, EachSeparableOperationBlendsItsResultsByTheWeights) {
    constexpr int32_t kW = 77, kH = 2;
    TOVBitmap source(kW, kH, ov24RGB), background(kW, kH, ov24RGB);
    FillBytes(source, 37, 101, 0);
    FillBytes(background, 59, 13, 7);
    TOVBitmap* alpha = source.GetAlphaChannel();
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            alpha->GetScanLine(y)[x] = x < 32 ? 0 : static_cast<uint8_t>(x * 53 + y * 17);
    alpha->SetFull(false);
    for (const auto& [transparency, opacity] :
         {std::pair{255, 1.0}, std::pair{200, 1.0}, std::pair{255, 0.6}})
        for (int op = 0; op < kOVRenderOperationCount; ++op) {
            const auto operation = static_cast<TOVRenderOperation>(op);
            if (!IsSeparable(operation))
                continue;
            TOVBitmap dest(&background);
            source.RenderToTOVBitmapEx(&dest, 0, 0, kW, kH, 0, 0, kW, kH, true, transparency,
                                       TResampleFilter::rfNone, operation, opacity);
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t i = 0; i < kW * 3; ++i) {
                    // The weight comes from the alpha of the pixel that holds byte i, column i /
                    // 3.
                    const int32_t d = background.GetScanLine(y)[i],
                                  w = OVBlendWeight(opacity, transparency, alpha->GetScanLine(y)[i / 3]),
                                  value = OVRenderChannel(operation, source.GetScanLine(y)[i], d);
                    // In C++20, >> on a negative int is an arithmetic shift, which floors like the
                    // formula: w 128 and a step of −3 give −384 >> 8 = −2.
                    ASSERT_EQ(dest.GetScanLine(y)[i], d + ((w * (value - d)) >> 8))
                        << "operation " << op << ", transparency " << transparency << ", opacity " << opacity
                        << ", row " << y << ", byte " << i;
                }
        }
}

// Twenty source columns are stretched to forty, starting ten columns left of the image. The ten
// cut columns are five source columns, so column 0 starts at source 5 and each source column
// covers two destination columns. Source 19 ends at column 29, since the rectangle ends at −10 +
// 40 = 30.
TEST(RenderToBitmap, ANegativeStartAtTwoToOneSkipsHalfAsManySourceColumns) {
    TOVBitmap source(20, 1, ov24RGB);
    FillNumbered(source);
    TOVBitmap dest(40, 1, clBlack, 255);
    Render(source, dest, -10, 0, 40, 1, 0, 0, 20, 1);
    EXPECT_EQ(dest.GetPixels(0, 0), Numbered(5, 0)) << "Round(10 × 0.5) = 5 columns further right";
    EXPECT_EQ(dest.GetPixels(1, 0), Numbered(5, 0));
    EXPECT_EQ(dest.GetPixels(2, 0), Numbered(6, 0));
    EXPECT_EQ(dest.GetPixels(29, 0), Numbered(19, 0));
    EXPECT_EQ(dest.GetPixels(30, 0), kBlack) << "the destination rectangle ended";
}

TEST(RenderToBitmap, ClippingInAllFourDirections) {
    TOVBitmap source(4, 4, ov24RGB);
    FillNumbered(source);
    {
        TOVBitmap dest(5, 5, clBlack, 255); // past the right and bottom edges
        // Drawn at (2, 3) into a 5 × 5 image, only 3 columns and 2 rows fit, and (4, 4) holds
        // source (2, 1).
        Render(source, dest, 2, 3, 4, 4, 0, 0, 4, 4);
        EXPECT_EQ(dest.GetPixels(2, 3), Numbered(0, 0));
        EXPECT_EQ(dest.GetPixels(4, 4), Numbered(2, 1));
        EXPECT_EQ(dest.GetPixels(1, 3), kBlack);
    }
    {
        TOVBitmap dest(5, 5, clBlack, 255); // before the left and top edges
        // At (−1, −2) the first source column and two source rows fall off. Destination column 3
        // and row 2 lie past the source's end and stay black.
        Render(source, dest, -1, -2, 4, 4, 0, 0, 4, 4);
        EXPECT_EQ(dest.GetPixels(0, 0), Numbered(1, 2));
        EXPECT_EQ(dest.GetPixels(2, 1), Numbered(3, 3));
        EXPECT_EQ(dest.GetPixels(3, 0), kBlack);
        EXPECT_EQ(dest.GetPixels(0, 2), kBlack);
    }
    {
        TOVBitmap dest(6, 6, clBlack, 255); // the source rectangle starts before the source
        // A source rectangle at (−1, −2) loses its first column and two rows. The destination
        // rectangle moves by (1, 2) and shrinks to 3 × 2.
        Render(source, dest, 0, 0, 4, 4, -1, -2, 4, 4);
        EXPECT_EQ(dest.GetPixels(0, 0), kBlack);
        EXPECT_EQ(dest.GetPixels(1, 2), Numbered(0, 0)) << "moved down and right by what was cut";
        EXPECT_EQ(dest.GetPixels(3, 3), Numbered(2, 1));
        EXPECT_EQ(dest.GetPixels(3, 4), kBlack) << "and cut as much";
    }
    {
        TOVBitmap dest(6, 6, clBlack, 255); // the source rectangle ends past the source
        // From (2, 1) the 4 × 4 source has only 2 columns and 3 rows left, and at 1:1 the drawn
        // block keeps that size.
        Render(source, dest, 0, 0, 5, 5, 2, 1, 5, 5);
        EXPECT_EQ(dest.GetPixels(0, 0), Numbered(2, 1));
        EXPECT_EQ(dest.GetPixels(1, 2), Numbered(3, 3));
        EXPECT_EQ(dest.GetPixels(2, 0), kBlack);
        EXPECT_EQ(dest.GetPixels(0, 3), kBlack);
    }
}

TEST(RenderToBitmap, TheUpdateRectangleAndKeptTablesLimitAndMap) {
    TOVBitmap source(4, 4, ov24RGB);
    FillNumbered(source);
    TOVBitmap dest(4, 4, clBlack, 255);
    // Rect takes left, top, right and bottom, with right and bottom excluded, so only columns 1
    // and 2 of row 1 are redrawn.
    const TRect update = Rect(1, 1, 3, 2);
    Render(source, dest, 0, 0, 4, 4, 0, 0, 4, 4, &update);
    EXPECT_EQ(dest.GetPixels(1, 1), Numbered(1, 1));
    EXPECT_EQ(dest.GetPixels(2, 1), Numbered(2, 1));
    EXPECT_EQ(dest.GetPixels(0, 1), kBlack);
    EXPECT_EQ(dest.GetPixels(1, 2), kBlack);

    // Tables the caller kept are used as they are (here mirrored), and kept again.
    TOVBitmap mirrored(4, 1, clBlack, 255);
    std::vector<int32_t> xlut = {3, 2, 1, 0}, ylut = {0};
    source.SetContrast(0);
    // Transparency 254 blends, losing up to 1 per channel over black, hence EXPECT_NEAR: source 31
    // gives ⌊254 × 31 ÷ 256⌋ = 30.
    source.RenderToTOVBitmap(&mirrored, xlut, ylut, nullptr, 0, 0, 4, 1, 0, 0, 4, 1, false, false, 254,
                             TResampleFilter::rfNone, false, ovlNormal, 1.0);
    EXPECT_NE(mirrored.GetPixels(0, 0), kBlack);
    EXPECT_NEAR(mirrored.GetPixels(0, 0).r, Numbered(3, 0).r, 1);
    EXPECT_NEAR(mirrored.GetPixels(3, 0).r, Numbered(0, 0).r, 1);
    // The supplied table still holds its four entries afterwards.
    EXPECT_EQ(xlut.size(), 4u);

    std::vector<int32_t> built, builtRows;
    source.RenderToTOVBitmap(&mirrored, built, builtRows, nullptr, 0, 0, 4, 1, 0, 0, 2, 1, false, false, 255,
                             TResampleFilter::rfNone, false, ovlNormal, 1.0);
    EXPECT_EQ(built, (std::vector<int32_t>{0, 0, 1, 1})) << "built at 1:2 and kept";
}

TEST(RenderToBitmap, EmptyOrOffImageRectanglesDrawNothing) {
    TOVBitmap source(3, 3, ov24RGB);
    FillNumbered(source);
    TOVBitmap dest(3, 3, clBlack, 255);
    // The six cases are: zero destination width, negative source height, a destination starting at
    // the right edge, one starting below, one ending left of column 0 (−5 + 3), and a source
    // starting at its right edge.
    for (auto [xd, yd, dxd, dyd, xs, ys, dxs, dys] :
         std::vector<std::array<int32_t, 8>>{{0, 0, 0, 3, 0, 0, 3, 3},
                                             {0, 0, 3, 3, 0, 0, 3, -1},
                                             {3, 0, 3, 3, 0, 0, 3, 3},
                                             {0, 5, 3, 3, 0, 0, 3, 3},
                                             {-5, 0, 3, 3, 0, 0, 3, 3},
                                             {0, 0, 3, 3, 3, 0, 3, 3}}) {
        Render(source, dest, xd, yd, dxd, dyd, xs, ys, dxs, dys);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 3; ++x)
                ASSERT_EQ(dest.GetPixels(x, y), kBlack);
    }
}

TEST(RenderToBitmap, StereoEvenLeavesOddRowsEvenWithRepeatedRows) {
    TOVBitmap source(1, 1, clWhite, 255);
    TOVBitmap dest(2, 4, clBlack, 255);
    std::vector<int32_t> xlut, ylut;
    // The 1 × 1 white source repeats into every destination row. ovlStereoEven still follows the
    // destination row, leaving rows 1 and 3 black.
    source.RenderToTOVBitmap(&dest, xlut, ylut, nullptr, 0, 0, 2, 4, 0, 0, 1, 1, false, true, 255,
                             TResampleFilter::rfNone, true, ovlStereoEven, 1.0);
    EXPECT_EQ(dest.GetPixels(0, 0), CreateRGB(255, 255, 255));
    EXPECT_EQ(dest.GetPixels(1, 1), kBlack);
    EXPECT_EQ(dest.GetPixels(0, 2), CreateRGB(255, 255, 255));
    EXPECT_EQ(dest.GetPixels(1, 3), kBlack);
}

TEST(RenderToBitmap, EveryFormatRendersItsOwnColour) {
    for (TOVPixelFormat f : {ov1g, ov8p, ov8g, ov16g, ov24RGB, ov32f, ovCMYK, ov48RGB, ovCIELab, ov32RGB}) {
        TOVBitmap source(3, 2, f);
        // The palette is filled first, so each index holds a distinct colour before SetPixels is
        // called.
        if (f == ov8p)
            for (int i = 0; i < 256; ++i)
                source.SetPalette(i, CreateRGB(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 9));
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                source.SetPixels(x, y,
                                 CreateRGB(static_cast<uint8_t>(60 * x), static_cast<uint8_t>(100 * y), 200));
        TOVBitmap dest(3, 2, clBlack, 255);
        source.DrawToTOVBitmap(&dest, 0, 0, Rect(0, 0, 3, 2));
        // The expected colour is what the source reads back, not the colour written. Each format's
        // own rounding or quantisation therefore does not count as an error.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                ASSERT_EQ(dest.GetPixels(x, y), source.GetPixels(x, y))
                    << static_cast<int>(f) << " at " << x << "," << y;
    }
}

TEST(RenderToBitmap, DisplayAdjustments) {
    TOVBitmap gray(3, 1, ov8g);
    gray.GetScanLine(0)[0] = 100;
    gray.GetScanLine(0)[1] = 150;
    gray.GetScanLine(0)[2] = 201;
    // Black 100 and white 200 stretch that window over 0–255: 100 gives 0, 150 gives the middle,
    // and 201, past white, gives 255.
    gray.SetBlackValue(100);
    gray.SetWhiteValue(200);
    TOVBitmap dest(3, 1, clBlack, 255);
    gray.DrawToTOVBitmap(&dest, 0, 0, Rect(0, 0, 3, 1));
    EXPECT_EQ(dest.GetPixels(0, 0).r, 0) << "at the bottom of the window";
    EXPECT_EQ(dest.GetPixels(1, 0).r, 128) << "Floor((0 + 0.5) × 255 + 0.5)";
    EXPECT_EQ(dest.GetPixels(2, 0).r, 255);

    TOVBitmap rgb(1, 1, RGB(100, 100, 100), 255);
    rgb.SetEnableChannelOffset(true);
    // Offsets 0 and 2 change red by +20 and blue by −30, and only while offsets are enabled.
    rgb.SetChannelOffset(0, 20);
    rgb.SetChannelOffset(2, -30);
    TOVBitmap out(1, 1, clBlack, 255);
    rgb.DrawToTOVBitmap(&out, 0, 0, Rect(0, 0, 1, 1));
    EXPECT_EQ(out.GetPixels(0, 0), CreateRGB(120, 100, 70));

    rgb.SetEnableChannelOffset(false);
    rgb.SetContrast(10); // k = 2.0: 128 + 2 × (100 − 128)
    rgb.DrawToTOVBitmap(&out, 0, 0, Rect(0, 0, 1, 1));
    EXPECT_EQ(out.GetPixels(0, 0), CreateRGB(72, 72, 72));

    rgb.SetContrast(0);
    std::vector<TRGB> map(256, CreateRGB(1, 2, 3));
    // For this gray pixel the colour map is indexed by its level, 100; every other entry is (1, 2,
    // 3).
    map[100] = CreateRGB(9, 8, 7);
    rgb.SetColorMap(map);
    rgb.DrawToTOVBitmap(&out, 0, 0, Rect(0, 0, 1, 1));
    EXPECT_EQ(out.GetPixels(0, 0), CreateRGB(9, 8, 7)) << "the map at the gray level 100";
}

// The adjustments mask is in source pixels: at 1:2 each selected source column covers two destination
// columns. Outside it the source is drawn plain: no contrast, no operation, no colour map.
TEST(RenderToBitmap, TheAdjustmentsMaskLimitsAdjustmentsAndTheOperation) {
    TOVBitmap source(3, 1, RGB(100, 100, 100), 255);
    source.SetContrast(10); // 100 becomes 72
    source.GetAdjustmentsMask().AllocateBits(3, 1, 1);
    source.GetAdjustmentsMask().SetPixel(1, 0, 255);
    TOVBitmap dest(6, 1, RGB(50, 50, 50), 255);
    // The source's 3 columns fill 6 destination columns under ovlAdd over (50, 50, 50). Mask
    // column 1 covers destination columns 2 and 3, which get contrast and the addition. The others
    // get the plain source, without the addition.
    source.RenderToTOVBitmapEx(&dest, 0, 0, 6, 1, 0, 0, 3, 1, false, 255, TResampleFilter::rfNone, ovlAdd,
                               1.0);
    const TRGB plain = CreateRGB(100, 100, 100), adjusted = CreateRGB(122, 122, 122); // 72 + 50
    const std::array<TRGB, 6> expected{plain, plain, adjusted, adjusted, plain, plain};
    for (int32_t x = 0; x < 6; ++x)
        EXPECT_EQ(dest.GetPixels(x, 0), expected[x]) << "column " << x;

    source.SetContrast(0);
    std::vector<TRGB> map(256, CreateRGB(1, 2, 3));
    source.SetColorMap(map);
    TOVBitmap mapped(3, 1, RGB(50, 50, 50), 255);
    // With contrast off and a colour map set, only mask column 1 is mapped.
    source.DrawToTOVBitmap(&mapped, 0, 0, Rect(0, 0, 3, 1));
    EXPECT_EQ(mapped.GetPixels(0, 0), plain);
    EXPECT_EQ(mapped.GetPixels(1, 0), CreateRGB(1, 2, 3));

    source.GetAdjustmentsMask().Clear(); // empty: the adjustments apply everywhere
    source.DrawToTOVBitmap(&mapped, 0, 0, Rect(0, 0, 3, 1));
    EXPECT_EQ(mapped.GetPixels(0, 0), CreateRGB(1, 2, 3));
    EXPECT_EQ(mapped.GetPixels(2, 0), CreateRGB(1, 2, 3));
}

// ---- The filtered path ------------------------------------------------------------------------------

namespace {

void RenderFilteredTo(TOVBitmap& aSource, TOVBitmap& aDest, TRect aDestRect, TRect aSrcRect,
                      TResampleFilter aFilter, bool aAlpha = true) {
    // Both rectangles become position and size, with transparency 255, ovlNormal and opacity 1.0
    // held fixed.
    aSource.RenderToTOVBitmapEx(&aDest, aDestRect.Left, aDestRect.Top, aDestRect.Width(), aDestRect.Height(),
                                aSrcRect.Left, aSrcRect.Top, aSrcRect.Width(), aSrcRect.Height(), aAlpha, 255,
                                aFilter, ovlNormal, 1.0);
}

} // namespace

// A filtered render is the resampled source rectangle drawn at 1:1: the same bytes as resampling a copy.
TEST(RenderToBitmap, AFilterResamplesTheVisibleSourceRectangle) {
    TOVBitmap source(9, 5, ov24RGB);
    FillNumbered(source);
    // Rect excludes the right and bottom, so (3, 1)–(7, 4) is 4 × 3 pixels. It is resampled to 11
    // × 7, the size of the destination rectangle (2, 1)–(13, 8).
    TOVBitmap part(4, 3, ov24RGB); // the source rectangle (3, 1)–(7, 4)
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            part.SetPixels(x, y, Numbered(x + 3, y + 1));
    part.Resample(11, 7, TResampleFilter::rfLanczos3);
    TOVBitmap dest(15, 10, clBlack, 255);
    RenderFilteredTo(source, dest, Rect(2, 1, 13, 8), Rect(3, 1, 7, 4), TResampleFilter::rfLanczos3);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 11; ++x)
            ASSERT_EQ(dest.GetPixels(x + 2, y + 1), part.GetPixels(x, y)) << x << ", " << y;
    // The pixel just left of the destination rectangle and the one at its excluded far corner stay
    // black.
    EXPECT_EQ(dest.GetPixels(1, 1), kBlack);
    EXPECT_EQ(dest.GetPixels(13, 8), kBlack);

    // Equal sizes take the tables whatever the filter: an exact copy.
    TOVBitmap copy(9, 5, clBlack, 255);
    RenderFilteredTo(source, copy, Rect(0, 0, 9, 5), Rect(0, 0, 9, 5), TResampleFilter::rfLanczos3);
    EXPECT_EQ(copy.GetPixels(8, 4), Numbered(8, 4));
}

// Bilinear and bicubic scale the visible rectangle strip by strip straight from the source: the bytes
// of a scaled copy drawn at 1:1, over several strips, in the rows of the update rectangle only.
TEST(RenderToBitmap, BilinearAndBicubicDrawTheBytesOfAScaledCopy) {
    // The cases cover three formats, with and without a separate alpha channel, and each
    // destination rectangle starts left of column 0.
    const struct {
        TOVPixelFormat Format;
        bool Alpha;
        TRect Src, Dst; // the destination reaches past the left edge
    } cases[] = {{ov24RGB, true, Rect(5, 3, 45, 63), Rect(-7, 2, 93, 182)},
                 {ov24RGB, false, Rect(0, 0, 60, 90), Rect(-1, 4, 37, 131)},
                 {ov8g, true, Rect(2, 2, 30, 80), Rect(-3, 1, 61, 41)},
                 {ov32RGB, false, Rect(4, 1, 50, 70), Rect(-2, 0, 96, 177)}};
    // The update rectangle covers rows 9 to 149 only. The byte-for-byte comparison also requires
    // rows outside it to match in both images.
    const TRect update = Rect(0, 9, 200, 150);
    for (const TResampleFilter filter : {TResampleFilter::rfBilinear, TResampleFilter::rfBicubic})
        for (const auto& c : cases) {
            TOVBitmap source(60, 90, c.Format);
            if (c.Alpha) {
                source.GetAlphaChannel();
                source.GetAlphaChannel()->SetFull(false);
            }
            ov::test::Randomize(source, 3);
            TOVBitmap dest(120, 200, ov24RGB);
            ov::test::Randomize(dest, 4);
            TOVBitmap expected(&dest);
            std::vector<int32_t> xlut, ylut;
            source.RenderToTOVBitmap(&dest, xlut, ylut, &update, c.Dst.Left, c.Dst.Top, c.Dst.Width(),
                                     c.Dst.Height(), c.Src.Left, c.Src.Top, c.Src.Width(), c.Src.Height(),
                                     true, false, 255, filter, true, ovlNormal, 1.0);

            // The visible part: the destination from column 0, the source from the columns that map there.
            const int32_t skipped = -c.Dst.Left,
                          cut = static_cast<int32_t>(Round(skipped * double(c.Src.Width()) / c.Dst.Width()));
            const TRect part = Rect(c.Src.Left + cut, c.Src.Top, c.Src.Right - 1, c.Src.Bottom - 1);
            TOVBitmap scaled(&source, part);
            if (c.Alpha) {
                TOVBitmap alphaPart(source.GetAlphaChannel(), part);
                // The alpha part also goes into the scaled copy and is marked not full, so the
                // expected image blends by the same alpha.
                scaled.GetAlphaChannel()->AssignEx(&alphaPart, true);
                scaled.GetAlphaChannel()->SetFull(false);
            }
            // The copy is scaled to the visible destination width and the full height, then drawn
            // at 1:1 from column 0 with the same update rectangle.
            scaled.Resample(c.Dst.Width() - skipped, c.Dst.Height(), filter);
            std::vector<int32_t> xlut2, ylut2;
            scaled.RenderToTOVBitmap(&expected, xlut2, ylut2, &update, 0, c.Dst.Top, scaled.GetWidth(),
                                     scaled.GetHeight(), 0, 0, scaled.GetWidth(), scaled.GetHeight(), true,
                                     false, 255, TResampleFilter::rfNone, true, ovlNormal, 1.0);
            ASSERT_TRUE(ov::test::SameBytes(dest, expected))
                << "format " << static_cast<int>(c.Format) << ", filter " << static_cast<int>(filter);
        }
}

TEST(RenderToBitmap, TheFilteredPathBlendsByAlphaFromAChannelOrTheFourthByte) {
    // Both sources hold colour (200, 100, 0) at alpha 128: one in a separate alpha channel, the
    // other in the fourth byte of 32-bit pixels. Those TRGBA fields run blue, green, red, alpha,
    // as the unblended result shows.
    TOVBitmap channel(4, 4, RGB(200, 100, 0), 255);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            channel.SetAlpha(x, y, 128);
    channel.GetAlphaChannel()->SetFull(false);
    TOVBitmap rgba(4, 4, ov32RGB);
    rgba.SetAlphaLocation(TOVAlphaLocation::iaRGBA);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            rgba.PixelAt<TRGBA>(x, y) = TRGBA{0, 100, 200, 128};
    for (TOVBitmap* source : {&channel, &rgba}) {
        TOVBitmap dest(8, 8, clBlack, 255);
        // Every source pixel is the same, so pixel (5, 3) has only that colour to blend.
        RenderFilteredTo(*source, dest, Rect(0, 0, 8, 8), Rect(0, 0, 4, 4), TResampleFilter::rfTriangle);
        // d + ⌊128 × (x − d) ÷ 256⌋ over black.
        EXPECT_EQ(dest.GetPixels(5, 3), CreateRGB(100, 50, 0));
        TOVBitmap opaque(8, 8, clBlack, 255);
        RenderFilteredTo(*source, opaque, Rect(0, 0, 8, 8), Rect(0, 0, 4, 4), TResampleFilter::rfTriangle,
                         false);
        EXPECT_EQ(opaque.GetPixels(5, 3), CreateRGB(200, 100, 0)) << "alpha disabled";
    }
}

TEST(RenderToBitmap, AShrunk1BitSourceBecomesGrayAndTheMaskFollowsTheRectangle) {
    TOVBitmap bits(8, 8, ov1g);
    for (int32_t y = 0; y < 8; ++y)
        bits.GetScanLine(y)[0] = 0xAA; // alternate columns white
    TOVBitmap dest(4, 4, clBlack, 255);
    // Halving the alternating columns mixes white and black, so the result is a gray between the
    // bounds, equal in red and green.
    RenderFilteredTo(bits, dest, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), TResampleFilter::rfFastLinear);
    const TRGB gray = dest.GetPixels(1, 1);
    EXPECT_EQ(gray.r, gray.g);
    EXPECT_GT(gray.r, 60);
    EXPECT_LT(gray.r, 200);

    // The mask selects source columns 2 and 3; the rectangle starts at column 2, so all of it is adjusted
    // after scaling, and the columns outside the mask stay plain.
    TOVBitmap source(4, 1, RGB(100, 100, 100), 255);
    source.SetContrast(10);
    source.GetAdjustmentsMask().AllocateBits(4, 1, 8);
    source.GetAdjustmentsMask().SetRectangle(2, 0, 3, 0, 255);
    TOVBitmap out(8, 1, clBlack, 255);
    // Rect(2, 0, 4, 1) is source columns 2 and 3, stretched over 8 destination columns.
    RenderFilteredTo(source, out, Rect(0, 0, 8, 1), Rect(2, 0, 4, 1), TResampleFilter::rfTriangle);
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(out.GetPixels(x, 0), CreateRGB(72, 72, 72)) << x;
    TOVBitmap mixed(8, 1, clBlack, 255);
    // The whole source is doubled here. Destination column 0 comes from plain column 0 at 100, and
    // column 7 from masked column 3 at 72.
    RenderFilteredTo(source, mixed, Rect(0, 0, 8, 1), Rect(0, 0, 4, 1), TResampleFilter::rfTriangle);
    EXPECT_EQ(mixed.GetPixels(0, 0), CreateRGB(100, 100, 100));
    EXPECT_EQ(mixed.GetPixels(7, 0), CreateRGB(72, 72, 72));
}

TEST(RenderToBitmap, AnEnlargedSourceBlendsAsItsPixelsRepeatedAtOneToOne) {
    // Rows repeat when a source is enlarged; each repeated row must blend as its first did, with
    // alpha, transparency and opacity, and with an operation that changes the fetched row.
    TOVBitmap source(5, 4, ov24RGB);
    FillNumbered(source);
    TOVBitmap* alpha = source.GetAlphaChannel();
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            alpha->GetScanLine(y)[x] = static_cast<uint8_t>(40 * x + 20 * y);
    alpha->SetFull(false);
    // enlarged holds each source pixel and its alpha repeated 3 × 3 through integer division, the
    // picture the tables should produce at 1:3.
    TOVBitmap enlarged(15, 12, ov24RGB);
    TOVBitmap* enlargedAlpha = enlarged.GetAlphaChannel();
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 15; ++x) {
            enlarged.SetPixels(x, y, source.GetPixels(x / 3, y / 3));
            enlargedAlpha->GetScanLine(y)[x] = alpha->GetScanLine(y / 3)[x / 3];
        }
    enlargedAlpha->SetFull(false);
    // Under ovlNormal and ovlMul, at opacity 1.0 and 0.6 and transparency 200, the table-driven
    // render and the 1:1 render of the enlarged copy must agree pixel for pixel.
    for (TOVRenderOperation op : {ovlNormal, ovlMul}) {
        for (double opacity : {1.0, 0.6}) {
            TOVBitmap viaTables(15, 12, RGB(90, 160, 30), 255), atOne(15, 12, RGB(90, 160, 30), 255);
            source.RenderToTOVBitmapEx(&viaTables, 0, 0, 15, 12, 0, 0, 5, 4, true, 200,
                                       TResampleFilter::rfNone, op, opacity);
            enlarged.RenderToTOVBitmapEx(&atOne, 0, 0, 15, 12, 0, 0, 15, 12, true, 200,
                                         TResampleFilter::rfNone, op, opacity);
            for (int32_t y = 0; y < 12; ++y)
                for (int32_t x = 0; x < 15; ++x)
                    ASSERT_EQ(viaTables.GetPixels(x, y), atOne.GetPixels(x, y))
                        << x << ", " << y << " op " << static_cast<int>(op) << " opacity " << opacity;
        }
    }
}
