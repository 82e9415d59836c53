// The 45 render operations, the blending weight and formula, and MergeWithAlpha.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/compositing/OVRenderOperations.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace ov;
using enum TOVRenderOperation;
using enum TOVPixelFormat;

namespace {

constexpr int kValues[] = {0, 1, 2, 10, 30, 64, 127, 128, 129, 200, 253, 254, 255};

} // namespace

// Every operation that IsSeparable reports gets a precomputed 256 × 256 result table, and each
// entry must equal the per-channel reference OVRenderChannel. The table is indexed with the source
// value in the high byte and the destination in the low byte, so source 1 over destination 2 is
// entry 258.
TEST(RenderOperations, ResultTablesHoldTheReference) {
    for (int o = 0; o < kOVRenderOperationCount; ++o) {
        const auto op = static_cast<TOVRenderOperation>(o);
        // Operations that mix channels have no per-channel table; the whole-pixel test covers
        // them.
        if (!IsSeparable(op))
            continue;
        const uint8_t* table = OVRenderTable(op);
        // ASSERT_EQ stops at the first wrong entry, so a bad table reports one pair instead of up
        // to 65536.
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d)
                ASSERT_EQ(table[(s << 8) | d],
                          OVRenderChannel(op, static_cast<uint8_t>(s), static_cast<uint8_t>(d)))
                    << o << ": " << s << " over " << d;
    }
}

TEST(RenderOperations, HandComputedValues) {
    // Each row gives the operation, the source and destination channel values and the byte
    // expected. The rows pin rounding and clamping: ovlSub gives the distance either way (10 and
    // 30, 10 and 5), ovlAdd stops at 255, and ovlMul divides by 256, so 255 × 255 = 65025 gives
    // 254 and 100 × 200 = 20000 gives 78.
    const struct {
        TOVRenderOperation Op;
        uint8_t S, D, Result;
    } table[] = {
        {ovlSub, 10, 30, 20},
        {ovlSub, 10, 5, 5},
        {ovlAdd, 200, 100, 255},
        {ovlMul, 255, 255, 254},
        {ovlDiv, 0, 200, 200},
        {ovlDiv, 3, 200, 66},
        {ovlAverage, 255, 0, 127},
        {ovlScreen, 128, 128, 191},
        {ovlScreen, 0, 0, 0},
        {ovlScreen, 255, 0, 255},
        {ovlExclusion, 255, 255, 2},
        {ovlNegation, 200, 100, 210},
        {ovlOverlay, 100, 50, 39},
        {ovlHardLight, 200, 100, 189},
        {ovlColorBurn, 0, 77, 0},
        {ovlColorEdge, 255, 3, 255},
        {ovlReflect, 128, 128, 129},
        {ovlGlow, 0, 255, 255},
        {ovlFreeze, 0, 9, 0},
        {ovlEat, 9, 0, 0},
        {ovlSubtractive, 100, 100, 0},
        {ovlStamp, 200, 100, 244},
        {ovlInterpolation, 255, 255, 255},
        {ovlInterpolation, 0, 0, 0},
        {ovlSoftLight, 255, 255, 255},
        {ovlSoftLight, 0, 0, 0},
        {ovlSoftLight, 64, 128, 96},
        {ovlSoftLight, 200, 100, 133},
        {ovlNormal, 77, 5, 77},
        {ovlOR, 15, 240, 255},
        {ovlAND, 15, 255, 15},
        {ovlXOR, 255, 15, 240},
        {ovlMAX, 3, 200, 200},
        {ovlMIN, 3, 200, 3},
        {ovlMul, 100, 200, 78},
        {ovlExclusion, 100, 50, 111},
        {ovlOverlay, 100, 200, 189},
        {ovlHardLight, 100, 50, 39},
        {ovlXFader, 128, 128, 128},
        {ovlColorEdge, 100, 50, 82},
        {ovlColorBurn, 100, 200, 115},
        {ovlInverseColorDodge, 50, 100, 82},
        {ovlInverseColorDodge, 9, 255, 255},
        {ovlInverseColorBurn, 100, 200, 57},
        {ovlSoftDodge, 200, 100, 185},
        {ovlSoftDodge, 50, 100, 62},
        {ovlSoftBurn, 200, 100, 156},
        {ovlSoftBurn, 50, 100, 41},
        {ovlGlow, 100, 200, 181},
        {ovlFreeze, 100, 200, 225},
        {ovlEat, 200, 100, 225},
        {ovlInterpolation, 128, 0, 64},
    };
    // EXPECT_EQ lets every row run, and the operation is printed as its number so a failing row
    // can be found.
    for (const auto& row : table)
        EXPECT_EQ(OVRenderChannel(row.Op, row.S, row.D), row.Result)
            << static_cast<int>(row.Op) << ": " << int(row.S) << " over " << int(row.D);
}

// OVBlendWeight(opacity, transparency, alpha) is Trunc(opacity × min(transparency, alpha)), as the
// first five checks show: min(255, 30) gives 30, and 0.5 × 255 truncates to 127.
TEST(RenderOperations, BlendWeightAndFormula) {
    EXPECT_EQ(OVBlendWeight(1.0, 255, 255), 255);
    EXPECT_EQ(OVBlendWeight(0.5, 255, 255), 127) << "Trunc(127.5)";
    EXPECT_EQ(OVBlendWeight(1.0, 100, 200), 100);
    EXPECT_EQ(OVBlendWeight(1.0, 255, 30), 30);
    EXPECT_EQ(OVBlendWeight(0.0, 255, 255), 0);
    // OVBlendChannel(destination, source, weight) is destination + ⌊weight × (source −
    // destination) ÷ 256⌋. Dividing by 256 keeps a full weight of 255 one short of the source: 0 +
    // ⌊255 × 255 ÷ 256⌋ = 254.
    EXPECT_EQ(OVBlendChannel(0, 255, 255), 254) << "255 over 0 gives 254";
    EXPECT_EQ(OVBlendChannel(0, 255, 127), 126) << "⌊127 × 255 ÷ 256⌋";
    EXPECT_EQ(OVBlendChannel(0, 0, 255), 0);
    // 255 + ⌊255 × (−255) ÷ 256⌋ = 255 + ⌊−254.004⌋ = 255 − 255.
    EXPECT_EQ(OVBlendChannel(255, 0, 255), 0) << "the floor of a negative step reaches 0";
    EXPECT_EQ(OVBlendChannel(100, 50, 128), 75);
    EXPECT_EQ(OVBlendChannel(100, 51, 128), 75) << "⌊128 × −49 ÷ 256⌋ = −25";
    // Over every pair of kValues, weight 0 must give the destination back untouched. Weight 200
    // must match the formula in floating point, where std::floor rounds a negative step down, not
    // toward zero.
    for (int d : kValues)
        for (int x : kValues) {
            EXPECT_EQ(OVBlendChannel(static_cast<uint8_t>(d), static_cast<uint8_t>(x), 0), d);
            const int expected = d + static_cast<int>(std::floor(200.0 * (x - d) / 256.0));
            EXPECT_EQ(OVBlendChannel(static_cast<uint8_t>(d), static_cast<uint8_t>(x), 200), expected);
        }
}

// These operations read a whole pixel. ovlRed, ovlGreen and ovlBlue take one channel from the
// source and keep the other two. ovlStereoColor keeps the destination's red and takes the source's
// green and blue, and ovlStereoRedGreen also zeroes blue.
TEST(RenderOperations, WholePixelOperations) {
    const TRGB s = CreateRGB(10, 20, 30), d = CreateRGB(200, 150, 100);
    EXPECT_EQ(OVRenderPixel(ovlRed, s, d, 0), CreateRGB(10, 150, 100));
    EXPECT_EQ(OVRenderPixel(ovlGreen, s, d, 0), CreateRGB(200, 20, 100));
    EXPECT_EQ(OVRenderPixel(ovlBlue, s, d, 0), CreateRGB(200, 150, 30));
    EXPECT_EQ(OVRenderPixel(ovlStereoColor, s, d, 0), CreateRGB(200, 20, 30));
    EXPECT_EQ(OVRenderPixel(ovlStereoRedGreen, s, d, 0), CreateRGB(200, 20, 0));
    // gray = (r·21 + g·71 + b·8) div 100: D 156, S 18.
    EXPECT_EQ(OVRenderPixel(ovlStereoBW, s, d, 0), CreateRGB(156, 18, 18));
    // The last argument is the destination row. ovlStereoEven takes the source on even rows and
    // ovlStereoOdd on odd rows; the other rows keep the destination.
    EXPECT_EQ(OVRenderPixel(ovlStereoEven, s, d, 4), s);
    EXPECT_EQ(OVRenderPixel(ovlStereoEven, s, d, 5), d) << "odd rows stay";
    EXPECT_EQ(OVRenderPixel(ovlStereoOdd, s, d, 5), s);
    EXPECT_EQ(OVRenderPixel(ovlStereoOdd, s, d, 4), d);
    const TRGB white = CreateRGB(255, 255, 255);
    EXPECT_EQ(OVRenderPixel(ovlStereoColorDubois, white, white, 0), white);
    EXPECT_EQ(OVRenderPixel(ovlStereoColorDubois, CreateRGB(0, 0, 0), CreateRGB(0, 0, 0), 0),
              CreateRGB(0, 0, 0));
    EXPECT_EQ(OVRenderPixel(ovlStereoColorDubois, CreateRGB(0, 0, 0), CreateRGB(100, 0, 0), 0),
              CreateRGB(46, 0, 0))
        << "Round(0.4561 × 100); the negative parts clamp to 0";

    // HSL: gray has no hue or saturation, so hue and saturation of gray give gray.
    const TRGB gray = CreateRGB(128, 128, 128), red = CreateRGB(255, 0, 0);
    // These HSL cases show which part comes from where. ovlLuminosity gives the source's lightness
    // with the destination's hue and saturation, and ovlColor gives the source's hue and
    // saturation with the destination's lightness.
    EXPECT_EQ(OVRenderPixel(ovlLuminosity, CreateRGB(200, 200, 200), CreateRGB(10, 10, 10), 0),
              CreateRGB(200, 200, 200));
    EXPECT_EQ(OVRenderPixel(ovlHue, red, gray, 0), gray);
    EXPECT_EQ(OVRenderPixel(ovlSaturation, gray, red, 0), gray) << "red at saturation 0 and L 0.5";
    EXPECT_EQ(OVRenderPixel(ovlColor, red, gray, 0), CreateRGB(255, 1, 1)) << "pure red at L 128/255";
    // Red at lightness 128/255 = 0.50196 and saturation 1 has its lowest channel at 2 × 0.50196 −
    // 1 = 0.0039, which is 1 of 255. The result is therefore (255, 1, 1) and not pure red.
    EXPECT_EQ(OVRenderPixel(ovlLuminosity, gray, red, 0), CreateRGB(255, 1, 1));
    // The fixed seed keeps the 500 colours the same on every run. Each HSL operation of a colour
    // over itself must give the colour back within 1 per channel, the room left for rounding
    // through HSL.
    std::mt19937 random(7);
    for (int i = 0; i < 500; ++i) {
        const TRGB c = CreateRGB(random() % 256, random() % 256, random() % 256);
        for (TOVRenderOperation op : {ovlHue, ovlSaturation, ovlColor, ovlLuminosity, ovlLuminosity2}) {
            const TRGB r = OVRenderPixel(op, c, c, 0);
            EXPECT_NEAR(r.r, c.r, 1) << static_cast<int>(op);
            EXPECT_NEAR(r.g, c.g, 1) << static_cast<int>(op);
            EXPECT_NEAR(r.b, c.b, 1) << static_cast<int>(op);
        }
    }
}

// ---- MergeWithAlpha ---------------------------------------------------------------------------------

TEST(MergeWithAlpha, OpaqueOverTransparentAndTransparentOverAnything) {
    // Pixel 0 is an opaque red source over a fully transparent blue destination. Pixel 1 is a
    // fully transparent source over destination alpha 77.
    TOVBitmap dest(2, 1, clBlue, 0); // alpha 0
    dest.SetAlpha(1, 0, 77);
    TOVBitmap source(2, 1, clRed, 255);
    source.SetAlpha(1, 0, 0);
    dest.MergeWithAlpha(&source, 0, 0);
    EXPECT_EQ(dest.GetPixels(0, 0), CreateRGB(255, 0, 0)) << "exactly the source colour";
    EXPECT_EQ(dest.GetAlpha(0, 0), 255);
    EXPECT_EQ(dest.GetPixels(1, 0), CreateRGB(0, 0, 255)) << "alpha 0 leaves the destination";
    EXPECT_EQ(dest.GetAlpha(1, 0), 77);
}

TEST(MergeWithAlpha, HalfOverHalf) {
    TOVBitmap dest(1, 1, clBlack, 128);
    TOVBitmap source(1, 1, clWhite, 128);
    dest.MergeWithAlpha(&source, 0, 0);
    // The result fits αs + αd(1 − αs) with both alphas at 128/255: 0.50196 + 0.50196 × 0.49804 =
    // 0.75195, and 0.75195 × 255 = 191.75, which gives 192.
    EXPECT_EQ(dest.GetAlpha(0, 0), 192);
    // (255 × 0.50196 + 0 × 0.24999) ÷ 0.75195 = 170.2
    EXPECT_EQ(dest.GetPixels(0, 0), CreateRGB(170, 170, 170));
    // An output alpha below 255 leaves the alpha channel no longer marked full.
    EXPECT_FALSE(dest.GetAlphaChannelOpt()->GetFull());
}

TEST(MergeWithAlpha, TransparencyOpacityAndOperation) {
    TOVBitmap dest(1, 1, RGB(30, 30, 30), 255);
    TOVBitmap source(1, 1, RGB(10, 10, 10), 255);
    // After the position come the size, the transparency, the resampling filter and the operation.
    // Here ovlSub gives the distance between 10 and 30.
    dest.MergeWithAlpha(&source, 0, 0, -1, -1, 255, TResampleFilter::rfNone, ovlSub);
    EXPECT_EQ(dest.GetPixels(0, 0), CreateRGB(20, 20, 20)) << "ovlSub 10 over 30";
    TOVBitmap dest2(1, 1, clBlack, 255);
    TOVBitmap white(1, 1, clWhite, 255);
    // The two zeros after false are the source position, and 0.5 is the opacity. The white source
    // is half-weighted over opaque black, and the destination stays opaque.
    dest2.MergeWithAlpha(&white, 0, 0, -1, -1, 255, TResampleFilter::rfNone, ovlNormal, false, 0, 0, 0.5);
    EXPECT_EQ(dest2.GetPixels(0, 0), CreateRGB(128, 128, 128)) << "Round(255 × 0.5)";
    EXPECT_EQ(dest2.GetAlpha(0, 0), 255);
    TOVBitmap dest3(1, 1, clBlack, 0);
    // Transparency 51 caps an opaque source's alpha at 51. Over a fully transparent destination
    // the source's colour is taken whole, while the alpha becomes 51.
    dest3.MergeWithAlpha(&white, 0, 0, -1, -1, 51);
    EXPECT_EQ(dest3.GetAlpha(0, 0), 51) << "transparency limits the source alpha";
    EXPECT_EQ(dest3.GetPixels(0, 0), CreateRGB(255, 255, 255));
}

TEST(MergeWithAlpha, ThirtyTwoBitDestinationsKeepTheirColourUnderNothing) {
    TOVBitmap dest(1, 1, clBlue, 0);
    // This moves the alpha into the fourth byte of each pixel, making a 32-bit destination;
    // PPixels_ov32RGB reads that byte back below.
    dest.SetAlphaLocation(TOVAlphaLocation::iaRGBA);
    TOVBitmap source(1, 1, clRed, 0);
    // Source and destination alphas are both 0 here, so the output alpha αo is 0.
    dest.MergeWithAlpha(&source, 0, 0);
    EXPECT_EQ(dest.GetPixels(0, 0), CreateRGB(0, 0, 255)) << "αo = 0: a 32-bit destination keeps its colour";
    TOVBitmap dest24(1, 1, clBlue, 0);
    dest24.MergeWithAlpha(&source, 0, 0);
    EXPECT_EQ(dest24.GetPixels(0, 0), CreateRGB(255, 0, 0)) << "a 24-bit one takes the operation's colour";
    TOVBitmap rgbaSource(1, 1, clLime, 255);
    rgbaSource.SetAlphaLocation(TOVAlphaLocation::iaRGBA);
    // An opaque source stored the same way replaces both the colour and the fourth byte.
    dest.MergeWithAlpha(&rgbaSource, 0, 0);
    EXPECT_EQ(dest.GetPixels(0, 0), CreateRGB(0, 255, 0));
    EXPECT_EQ(dest.PPixels_ov32RGB(0, 0)->a, 255);
}

// Source pixel (x, y) is (10x + 1, 10y + 1, 0), so each expected colour names the source pixel it
// came from.
TEST(MergeWithAlpha, GeometryClipsAndSkips) {
    TOVBitmap dest(4, 3, clBlack, 255);
    TOVBitmap source(3, 3, ov24RGB);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            source.SetPixels(
                x, y, CreateRGB(static_cast<uint8_t>(10 * x + 1), static_cast<uint8_t>(10 * y + 1), 0));
    // At x = −1, source column 0 falls off the left edge, so destination columns 0 and 1 take
    // source columns 1 and 2. At y = 2 only the destination's last row is left.
    dest.MergeWithAlpha(&source, -1, 2); // skips one source column; only one row fits
    EXPECT_EQ(dest.GetPixels(0, 2), CreateRGB(11, 1, 0));
    EXPECT_EQ(dest.GetPixels(1, 2), CreateRGB(21, 1, 0));
    EXPECT_EQ(dest.GetPixels(2, 2), CreateRGB(0, 0, 0)) << "the source ends";
    EXPECT_EQ(dest.GetPixels(0, 1), CreateRGB(0, 0, 0));
    TOVBitmap dest2(4, 3, clBlack, 255);
    // A 1 × 2 block is read from source position (1, 1) and drawn at (2, 0).
    dest2.MergeWithAlpha(&source, 2, 0, 1, 2, 255, TResampleFilter::rfNone, ovlNormal, false, 1, 1);
    EXPECT_EQ(dest2.GetPixels(2, 0), CreateRGB(11, 11, 0)) << "from source (1, 1)";
    EXPECT_EQ(dest2.GetPixels(2, 1), CreateRGB(11, 21, 0));
    EXPECT_EQ(dest2.GetPixels(3, 0), CreateRGB(0, 0, 0)) << "one column wide";
    EXPECT_EQ(dest2.GetPixels(2, 2), CreateRGB(0, 0, 0)) << "two rows high";
    // Neither position overlaps the destination: x = −10 ends at −10 + 3 = −7. Both calls must
    // therefore change nothing.
    dest2.MergeWithAlpha(&source, 10, 10); // off the image: nothing
    dest2.MergeWithAlpha(&source, -10, 0);
    EXPECT_EQ(dest2.GetPixels(0, 0), CreateRGB(0, 0, 0));
}

// 8-bit gray, 1-bit, palette and 48-bit sources all throw EOVException with the same message. The
// FAIL after the call catches a format that is merged without throwing.
TEST(MergeWithAlpha, RefusesOtherSourceFormats) {
    TOVBitmap dest(2, 2, ov24RGB);
    for (TOVPixelFormat f : {ov8g, ov1g, ov8p, ov48RGB}) {
        TOVBitmap source(2, 2, f);
        try {
            dest.MergeWithAlpha(&source, 0, 0);
            FAIL() << static_cast<int>(f);
        } catch (const EOVException& e) {
            EXPECT_STREQ(e.what(), "Unsupported pixel format");
        }
    }
}

// A fully transparent 1 × 1 source in RGBA layout is drawn at size 2 × 2 with the flag after the
// operation set. Its alpha must travel with the enlarged pixels, leaving the destination black and
// opaque.
TEST(MergeWithAlpha, AResampledSourceKeepsTheAlphaInItsFourthBytes) {
    TOVBitmap source(1, 1, clWhite, 255);
    source.SetAlpha(0, 0, 0); // fully transparent
    source.SetAlphaLocation(TOVAlphaLocation::iaRGBA);
    TOVBitmap dest(2, 2, clBlack, 255);
    dest.MergeWithAlpha(&source, 0, 0, 2, 2, 255, TResampleFilter::rfNone, ovlNormal, true);
    EXPECT_EQ(dest.GetPixels(1, 1), CreateRGB(0, 0, 0)) << "a transparent source leaves the destination";
    EXPECT_EQ(dest.GetAlpha(1, 1), 255);
}
