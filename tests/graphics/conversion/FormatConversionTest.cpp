// Pixel format conversion: the rules of each pair, the dithers, the quantizer, and the two-step
// conversions through 24-bit colour.

#include "graphics/OVKernels.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace ov;
using enum TOVPixelFormat;

namespace {

// Six colours used by every test below: pure red at index 0, a mid orange at 1, black at 2, white
// at 3, a blue at 4 and a mid grey at 5; the exact-value cases pick pixels by these indices.
const std::vector<TRGB> kColours = {CreateRGB(255, 0, 0),    CreateRGB(200, 100, 50),
                                    CreateRGB(0, 0, 0),      CreateRGB(255, 255, 255),
                                    CreateRGB(17, 128, 250), CreateRGB(128, 128, 128)};

// A one-row 24-bit image of the test colours, converted to aFormat.
std::unique_ptr<TOVBitmap> Colours(TOVPixelFormat aFormat) {
    // The colours are always written in 24-bit first and converted once at the end, so every
    // target format starts from the same bytes.
    auto b = std::make_unique<TOVBitmap>(static_cast<int32_t>(kColours.size()), 1, ov24RGB);
    for (size_t i = 0; i < kColours.size(); ++i)
        b->SetPixels(static_cast<int32_t>(i), 0, kColours[i]);
    b->SetPixelFormat(aFormat);
    return b;
}

// Ten formats, so the pair test walks 100 combinations, minus the ten identical pairs and the two
// direct 48-bit rules.
const TOVPixelFormat kFormats[] = {ov1g,  ov8p,   ov8g,    ov16g,    ov24RGB,
                                   ov32f, ovCMYK, ov48RGB, ovCIELab, ov32RGB};

} // namespace

TEST(FormatConversion, TheEdgeCasesOfTheRules) {
    // A round trip through 32-bit must give back exactly the original 24-bit bytes for every
    // colour.
    auto wide = Colours(ov24RGB);
    wide->SetPixelFormat(ov32RGB);
    wide->SetPixelFormat(ov24RGB);
    for (size_t i = 0; i < kColours.size(); ++i)
        EXPECT_EQ(wide->GetPixels(static_cast<int32_t>(i), 0), kColours[i]) << "24 → 32 → 24 keeps the bytes";

    auto gray = Colours(ov8g);
    // Pixel 0 is pure red, so only the red gray coefficient contributes.
    EXPECT_EQ(gray->GetScanLine(0)[0], 53) << "(255 × 21) div 100";
    auto cmyk = Colours(ovCMYK);
    // Black (pixel 2) is expected as full C, M and Y with K at 0, not as full K.
    const TCMYK black = cmyk->PixelAt<TCMYK>(2, 0);
    EXPECT_EQ(black.c, 255);
    EXPECT_EQ(black.m, 255);
    EXPECT_EQ(black.y, 255);
    EXPECT_EQ(black.k, 0);

    auto same = Colours(ov24RGB);
    int changes = 0;
    // The handler counts change notifications; converting to the current format must raise none.
    same->SetOnChanged([&](TObject*) { ++changes; });
    same->SetPixelFormat(ov24RGB);
    EXPECT_EQ(changes, 0) << "the same format changes nothing";

    TOVBitmap empty;
    empty.SetWidth(3);
    empty.SetHeight(2);
    empty.SetPixelFormat(ov16g);
    // Width and height are set without pixel data, and changing the format must still leave the
    // requested size and format in place.
    EXPECT_TRUE(empty.IsSize(3, 2, ov16g)) << "an ovNull bitmap only allocates";
}

// Exact results of chains of rules.
TEST(FormatConversion, ExactValuesThroughEachRule) {
    const struct {
        TOVPixelFormat Via;
        int32_t Pixel;
        TRGB Back;
    } cases[] = {
        {ov8g, 0, CreateRGB(53, 53, 53)},
        {ov16g, 0, CreateRGB(54, 54, 54)},     // 255·257·212 div 1000 = 13893, high byte 54
        {ov32f, 0, CreateRGB(54, 54, 54)},     // Trunc(0.2126 × 255)
        {ov48RGB, 1, CreateRGB(200, 100, 50)}, // × 257, then the high byte
        {ovCMYK, 1, CreateRGB(200, 99, 49)},   // c 255, m 127, y 63, k 200, then k·c div 255 …
        {ov8p, 4, CreateRGB(17, 128, 250)},    // few colours: the image's own palette
        {ov32RGB, 4, CreateRGB(17, 128, 250)},
    };
    // Each case converts the colours to an intermediate format and back to 24-bit, then checks the
    // one pixel named in the table against the exact value that chain of rules gives.
    for (const auto& c : cases) {
        auto b = Colours(c.Via);
        b->SetPixelFormat(ov24RGB);
        EXPECT_EQ(b->GetPixels(c.Pixel, 0), c.Back) << "through " << static_cast<int>(c.Via);
    }
    auto deep = Colours(ov16g);
    // The 16-bit gray value itself is read before any conversion back, as the high byte alone
    // cannot tell it from neighbouring values.
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(deep->GetScanLine(0))[0], 13893);
    auto lab = Colours(ovCIELab);
    lab->SetPixelFormat(ov24RGB);
    // CIELab is only checked to within 4 per channel, since its round trip is not exact.
    for (size_t i = 0; i < kColours.size(); ++i) {
        const TRGB back = lab->GetPixels(static_cast<int32_t>(i), 0);
        EXPECT_NEAR(back.r, kColours[i].r, 4) << i;
        EXPECT_NEAR(back.g, kColours[i].g, 4) << i;
        EXPECT_NEAR(back.b, kColours[i].b, 4) << i;
    }
    // The 48-bit rules that skip 24-bit colour.
    TOVBitmap words(1, 1, ov48RGB);
    words.PixelAt<TRGB48>(0, 0) = TRGB48{65535, 0, 0};
    // Both bitmaps are made from the same 48-bit pixel, so each direct rule starts from full-scale
    // red.
    TOVBitmap asFloat(&words), asGray(&words);
    asFloat.SetPixelFormat(ov32f);
    asGray.SetPixelFormat(ov16g);
    EXPECT_FLOAT_EQ(asFloat.PixelAt<float>(0, 0), static_cast<float>(0.2126 * 65535 / 256 / 255));
    EXPECT_EQ(asGray.PixelAt<uint16_t>(0, 0), 13893);
}

// Every pair outside the direct rules is the conversion to 24-bit colour followed by the one from it.
TEST(FormatConversion, EveryOtherPairGoesThrough24BitColour) {
    for (TOVPixelFormat from : kFormats)
        for (TOVPixelFormat to : kFormats) {
            // 48-bit to 16-bit gray and to float are skipped because they have their own direct
            // rules, checked in the test above.
            if (from == to || (from == ov48RGB && (to == ov16g || to == ov32f)))
                continue; // nothing to do, or direct rules checked above
            auto direct = Colours(from), twoStep = Colours(from);
            direct->SetPixelFormat(to);
            // The direct conversion must produce the target format at the original size before its
            // pixels are compared.
            ASSERT_TRUE(direct->IsSize(static_cast<int32_t>(kColours.size()), 1, to));
            twoStep->SetPixelFormat(ov24RGB);
            twoStep->SetPixelFormat(to);
            for (int32_t x = 0; x < static_cast<int32_t>(kColours.size()); ++x)
                ASSERT_EQ(direct->GetPixels(x, 0), twoStep->GetPixels(x, 0))
                    << static_cast<int>(from) << " → " << static_cast<int>(to) << " at " << x;
        }
}

TEST(FormatConversion, TheDithersToOneBit) {
    // Ordered: a uniform mid-gray leaves exactly the Bayer cells below 32 white.
    TOVBitmap gray(16, 16, RGB(128, 128, 128), 255);
    // Without alpha the mid-gray is dithered on its colour alone.
    gray.DetachAlphaChannel(false);
    gray.SetDefaultDitherMethod(TOVDitherMethod::ovOrdered);
    gray.SetPixelFormat(ov1g);
    constexpr uint8_t bayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                     {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                     {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                     {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    int white = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            // Each pixel is compared with the table entry at its position repeated every 8 pixels;
            // entries below 32 must be white.
            EXPECT_EQ(gray.GetPixels_ov1g(x, y), bayer[x % 8][y % 8] < 32) << x << ", " << y;
            white += gray.GetPixels_ov1g(x, y) ? 1 : 0;
        }
    // 128 white out of 256 pixels is exactly half.
    EXPECT_EQ(white, 128);

    // Threshold: the gray of the mean colour; pixels at or above it are white.
    TOVBitmap two(4, 1, ov24RGB);
    // (10 + 60 + 61 + 200) / 4 = 82.75, truncated to 82, so 61 falls below the threshold and turns
    // black while 200 turns white.
    const uint8_t levels[] = {10, 60, 61, 200}; // mean 82 → gray 82
    for (int32_t x = 0; x < 4; ++x)
        two.SetPixels(x, 0, CreateRGB(levels[x], levels[x], levels[x]));
    two.SetPixelFormat(ov1g);
    EXPECT_FALSE(two.GetPixels_ov1g(2, 0));
    EXPECT_TRUE(two.GetPixels_ov1g(3, 0));

    // Error diffusion keeps the mean: a 25 % gray comes out about a quarter white.
    TOVBitmap quarter(64, 64, RGB(64, 64, 64), 255);
    quarter.DetachAlphaChannel(false);
    quarter.SetDefaultDitherMethod(TOVDitherMethod::ovDithering);
    quarter.SetPixelFormat(ov1g);
    int lit = 0;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            lit += quarter.GetPixels_ov1g(x, y) ? 1 : 0;
    // 4096 is the pixel count of the 64 by 64 image; at 64/255 gray, about a quarter of them
    // should be white.
    EXPECT_NEAR(lit / 4096.0, 0.25, 0.02);
}

TEST(FormatConversion, TheQuantizerKeepsFewColoursAndApproximatesMany) {
    TOVBitmap photo(64, 64, ov24RGB);
    std::mt19937 random(4);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            photo.SetPixels(x, y,
                            CreateRGB(static_cast<uint8_t>(4 * x), static_cast<uint8_t>(4 * y),
                                      static_cast<uint8_t>(random() % 256)));
    // A 24-bit copy kept before quantizing, to measure the error against.
    TOVBitmap original(&photo);
    photo.SetPixelFormat(ov8p);
    EXPECT_LE(photo.GetPaletteUsed(), 256);
    double error = 0;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const TRGB a = photo.GetPixels(x, y), b = original.GetPixels(x, y);
            error += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    // The summed error is divided by all 64 × 64 × 3 channel samples.
    EXPECT_LT(error / (64 * 64 * 3), 16) << "mean error per channel";
}

TEST(FormatConversion, AGrayWindowIsAppliedOnceAndThenReset) {
    TOVBitmap gray(3, 1, ov8g);
    gray.GetScanLine(0)[0] = 100;
    gray.GetScanLine(0)[1] = 150;
    gray.GetScanLine(0)[2] = 201;
    // A window of 100 to 200: values at or below 100 map to 0 and at or above 200 to 255, with
    // linear steps between.
    gray.SetBlackValue(100);
    gray.SetWhiteValue(200);
    gray.SetPixelFormat(ov24RGB);
    EXPECT_EQ(gray.GetPixels(0, 0).r, 0);
    // Pixel 1 is 150, halfway through the window.
    EXPECT_EQ(gray.GetPixels(1, 0).r, 127) << "Trunc(0.5 × 255)";
    // 201 lies past the white value and is clamped to 255.
    EXPECT_EQ(gray.GetPixels(2, 0).r, 255);
    EXPECT_EQ(gray.GetBlackValue(), gray.GetWhiteValue()) << "the window is reset";
    TOVBitmap other(2, 1, ov8g), same(3, 1, clBlack, 255);
    // Source and target differ in width (2 against 3), so the target must keep its black pixels
    // untouched.
    same.CopyAndConvertFormat(&other);
    EXPECT_EQ(same.GetPixels(0, 0), TRGB{}) << "different sizes: nothing happens";
}

// The vector row kernels of 24 ↔ 32 and 24, 32 → gray give the bytes of the general path, on odd widths
// (row ends the vector loops leave over) and with other gray coefficients.
TEST(FormatConversion, TheFastPairsEqualTheGeneralPath) {
    // The gray coefficients are global settings shared by every test, so they are changed here and
    // restored at the end.
    TOVGlobalSettings& settings = OVGlobalSettings();
    std::mt19937 random(8);
    for (int32_t width : {1, 7, 9, 17, 33, 100, 257})
        for (auto [from, to] : {std::pair{ov24RGB, ov32RGB}, std::pair{ov32RGB, ov24RGB},
                                std::pair{ov24RGB, ov8g}, std::pair{ov32RGB, ov8g}})
            for (auto coefficients : {std::array{21, 71, 8}, std::array{30, 59, 11}, std::array{0, 100, 0}}) {
                settings.SetRedToGrayCoef(coefficients[0]);
                settings.SetGreenToGrayCoef(coefficients[1]);
                settings.SetBlueToGrayCoef(coefficients[2]);
                TOVBitmap source(width, 3, from);
                for (int32_t y = 0; y < 3; ++y)
                    for (int64_t i = 0; i < source.GetRowLen(); ++i)
                        source.GetScanLine(y)[i] = static_cast<uint8_t>(i % 7 == 0 ? 255 : random());
                TOVBitmap fast(width, 3, to), plain(width, 3, to);
                fast.CopyAndConvertFormat(&source);
                {
                    // Inside this block the conversion runs on the plain kernels; leaving the
                    // block returns to the vector ones.
                    TOVPlainKernelsScope plainKernels;
                    plain.CopyAndConvertFormat(&source);
                }
                // Only the pixel bytes of each row are compared, so whatever follows them in a row
                // is ignored.
                const int32_t bytes = width * (to == ov32RGB ? 4 : to == ov24RGB ? 3 : 1);
                for (int32_t y = 0; y < 3; ++y)
                    ASSERT_EQ(
                        std::memcmp(fast.GetScanLine(y), plain.GetScanLine(y), static_cast<size_t>(bytes)), 0)
                        << static_cast<int>(from) << " → " << static_cast<int>(to) << ", width " << width;
            }
    // The first coefficient set is restored because the other tests expect results computed with
    // 21, 71, 8, such as the gray 53 of pure red.
    settings.SetRedToGrayCoef(21);
    settings.SetGreenToGrayCoef(71);
    settings.SetBlueToGrayCoef(8);
}

// On the platform bitmap place the conversions its formats allow happen there, with the same rules.
TEST(FormatConversion, ThePlatformBitmapPlaceConvertsInPlace) {
    for (TOVPixelFormat to : {ov8g, ov1g, ov32RGB}) {
        auto b = Colours(ov24RGB);
        // The bitmap is moved to the platform place first, and the test stops at once if that move
        // does not take.
        b->SetLocation(TOVLocation::ovTBitmap);
        ASSERT_EQ(b->GetLocation(), TOVLocation::ovTBitmap);
        auto expected = Colours(to);
        b->SetPixelFormat(to);
        // The conversion must not move the bitmap back out of the platform place, and its pixels
        // must match the ones converted in the default place.
        EXPECT_EQ(b->GetLocation(), TOVLocation::ovTBitmap) << static_cast<int>(to);
        for (int32_t x = 0; x < static_cast<int32_t>(kColours.size()); ++x)
            EXPECT_EQ(b->GetPixels(x, 0), expected->GetPixels(x, 0)) << static_cast<int>(to) << " at " << x;
    }
}
