// Rotation: canvas sizes, the direction, interpolation and the uncovered corners.

#include "graphics/EOVException.h"
#include "graphics/OVKernels.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/storage/OVMemoryBlock.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace ov;
using enum TOVPixelFormat;
using enum TOVAntialiasMode;

TEST(Rotate, AQuarterTurnCounterClockwiseMovesEveryPixelExactly) {
    TOVBitmap b(3, 2, ov24RGB);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            b.SetPixels(x, y, CreateRGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0));
    // Afterwards pixel (x, y) holds old (2 − y, x): new (0,0) is old (2,0), new (1,2) is old
    // (0,1).
    b.Rotate(90, ovrNone, clBlack);
    ASSERT_TRUE(b.IsSize(2, 3, ov24RGB));
    // Counter-clockwise: the top row becomes the left column, read bottom to top.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(b.GetPixels(x, y), CreateRGB(static_cast<uint8_t>(2 - y), static_cast<uint8_t>(x), 0))
                << x << ", " << y;
}

TEST(Rotate, ThePixelsOfAConstantImageStayAndTheCornersTakeTheBackground) {
    for (TOVAntialiasMode mode : {ovrNone, ovrBilinear, ovrBicubic}) {
        TOVBitmap b(40, 20, RGB(100, 150, 200), 255);
        // With the channel dropped, the test shows that a coloured background adds none.
        b.DetachAlphaChannel(false);
        b.Rotate(30, mode, clRed);
        const double a = 30 * M_PI / 180;
        // cos 30° × 40 + sin 30° × 20 = 34.64 + 10 = 44.64, rounded to 45; sin 30° × 40 + cos 30°
        // × 20 = 20 + 17.32 = 37.32, rounded to 37.
        EXPECT_EQ(b.GetWidth(), static_cast<int32_t>(std::lround(std::cos(a) * 40 + std::sin(a) * 20)));
        EXPECT_EQ(b.GetHeight(), static_cast<int32_t>(std::lround(std::sin(a) * 40 + std::cos(a) * 20)));
        // The centre lies far from every edge, so each mode samples only the constant colour
        // there.
        EXPECT_EQ(b.GetPixels(b.GetWidth() / 2, b.GetHeight() / 2), CreateRGB(100, 150, 200))
            << static_cast<int>(mode);
        EXPECT_EQ(b.GetPixels(0, 0), CreateRGB(255, 0, 0)) << "an uncovered corner";
        EXPECT_EQ(b.GetAlphaChannelOpt(), nullptr)
            << "no alpha when there was none and the corners are coloured";
    }
    TOVBitmap none(10, 10, RGB(1, 2, 3), 255);
    none.DetachAlphaChannel(false);
    // clNone makes the uncovered corners transparent, so a channel is created though the source
    // had none.
    none.Rotate(45, ovrBilinear, clNone);
    ASSERT_NE(none.GetAlphaChannelOpt(), nullptr);
    EXPECT_EQ(none.GetAlpha(0, 0), 0) << "transparent corners";
    EXPECT_EQ(none.GetAlpha(none.GetWidth() / 2, none.GetHeight() / 2), 255);
    EXPECT_FALSE(none.GetAlphaChannel()->GetFull());
}

TEST(Rotate, TheAlphaTurnsWithTheImageAndProgressIsReported) {
    TOVBitmap b(4, 2, RGB(9, 9, 9), 255);
    b.SetAlpha(0, 0, 17);
    int last = -1, calls = 0;
    // The callback keeps the last percent and counts its calls; at least two reports, the last at
    // 100, are wanted.
    b.RotateEx(
        180, ovrNone, clBlack, [&](TObject*, int32_t aPercent) { last = aPercent, ++calls; }, nullptr);
    EXPECT_EQ(b.GetAlpha(3, 1), 17) << "a half turn puts the top left at the bottom right";
    EXPECT_EQ(last, 100);
    EXPECT_GE(calls, 2);
    TOVBitmap same(3, 3, ov8g);
    same.Rotate(0);
    EXPECT_TRUE(same.IsSize(3, 3));
}

// Two threads fill and turn their own rows: the same bytes and flags as one, for transparent, coloured and
// grey corners, with and without an alpha channel.
TEST(Rotate, ThreadsGiveTheSameBytes) {
    // The thread limit is a global setting, so it is read first and put back at the end for the
    // tests that follow.
    TOVGlobalSettings& settings = OVGlobalSettings();
    const int32_t maxThreads = settings.GetImageProcMaxThreads();
    TOVBitmap source(301, 257, ov24RGB);
    for (int32_t y = 0; y < 257; ++y)
        for (int32_t x = 0; x < 301; ++x)
            source.SetPixels(x, y,
                             CreateRGB(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 3),
                                       static_cast<uint8_t>(x ^ y)));
    // The copy is made before the source gets its one non-opaque pixel and then loses its channel,
    // covering the case without alpha.
    TOVBitmap opaque(&source);
    opaque.DetachAlphaChannel(false);
    source.SetAlpha(10, 10, 5);
    for (TOVBitmap* from : {&source, &opaque})
        for (TColor background : {clNone, clRed, RGB(7, 7, 7)})
            for (TOVAntialiasMode mode : {ovrNone, ovrBilinear, ovrBicubic}) {
                // Each case turns two copies, one with one thread and one with two, then compares
                // size, full flags, presence of alpha and every byte.
                TOVBitmap one(from), two(from);
                settings.SetImageProcMaxThreads(1);
                one.Rotate(33, mode, background);
                settings.SetImageProcMaxThreads(2);
                two.Rotate(33, mode, background);
                const std::string what = std::to_string(static_cast<int>(mode)) + ", background " +
                                         std::to_string(background) + (from == &opaque ? ", opaque" : "");
                ASSERT_TRUE(one.IsSize(two.GetWidth(), two.GetHeight())) << what;
                EXPECT_EQ(one.GetFull(), two.GetFull()) << what;
                ASSERT_EQ(one.GetAlphaChannelOpt() == nullptr, two.GetAlphaChannelOpt() == nullptr) << what;
                for (int32_t y = 0; y < one.GetHeight(); ++y) {
                    // Exactly width × 3 colour bytes are compared on each row, then width alpha
                    // bytes.
                    ASSERT_EQ(std::memcmp(one.GetScanLine(y), two.GetScanLine(y),
                                          static_cast<size_t>(one.GetWidth()) * 3),
                              0)
                        << what << ", row " << y;
                    if (one.GetAlphaChannelOpt()) {
                        ASSERT_EQ(std::memcmp(one.GetAlphaChannel()->GetScanLine(y),
                                              two.GetAlphaChannel()->GetScanLine(y),
                                              static_cast<size_t>(one.GetWidth())),
                                  0)
                            << what << ", alpha row " << y;
                    }
                }
                if (one.GetAlphaChannelOpt()) {
                    EXPECT_EQ(one.GetAlphaChannel()->GetFull(), two.GetAlphaChannel()->GetFull()) << what;
                }
            }
    // Puts back the limit read at the start.
    settings.SetImageProcMaxThreads(maxThreads);
}

// The bilinear inside of each row through the vector step gives the plain loop's bytes, with and without
// alpha, at angles whose rows enter and leave the image on every side.
TEST(Rotate, TheVectorBilinearInsideGivesThePlainBytes) {
    TOVBitmap source(203, 97, ov24RGB);
    // A fixed seed makes a failing row repeat.
    std::mt19937 random(5);
    for (int32_t y = 0; y < source.GetHeight(); ++y)
        for (int32_t i = 0; i < 3 * source.GetWidth(); ++i)
            source.GetScanLine(y)[i] = static_cast<uint8_t>(random());
    for (const bool withAlpha : {false, true}) {
        if (withAlpha) {
            for (int32_t y = 0; y < source.GetHeight(); ++y)
                for (int32_t x = 0; x < source.GetWidth(); ++x)
                    source.GetAlphaChannel()->GetScanLine(y)[x] = static_cast<uint8_t>(random());
            // Alpha written through scan lines leaves the flag as it was, so it is cleared by hand
            // to match the random values.
            source.GetAlphaChannel()->SetFull(false);
        }
        for (const double angle : {30.0, -17.3, 123.0, 200.5, 271.0}) {
            TOVBitmap fast(&source), plain(&source);
            fast.Rotate(angle, ovrBilinear, clNone);
            {
                // Inside this scope the plain loops run instead of the vector step; it closes
                // before the comparison.
                TOVPlainKernelsScope scope;
                plain.Rotate(angle, ovrBilinear, clNone);
            }
            ASSERT_TRUE(fast.IsSize(plain.GetWidth(), plain.GetHeight()));
            for (int32_t y = 0; y < fast.GetHeight(); ++y) {
                ASSERT_EQ(std::memcmp(fast.GetScanLine(y), plain.GetScanLine(y),
                                      static_cast<size_t>(fast.GetWidth()) * 3),
                          0)
                    << "angle " << angle << ", row " << y;
                if (withAlpha) {
                    ASSERT_EQ(std::memcmp(fast.GetAlphaChannel()->GetScanLine(y),
                                          plain.GetAlphaChannel()->GetScanLine(y),
                                          static_cast<size_t>(fast.GetWidth())),
                              0)
                        << "alpha, angle " << angle << ", row " << y;
                }
            }
        }
    }
}

// ovrFast: quarter turns, then three shears; at 30° a 40 x 20 image gives W1 = Round(20·tan 15° + 41) = 46,
// dy = 3, H2 = 44, dx = Round(21·tan 15°) = 6, H3 = 38 and W3 = Round(38·tan 15° + 35) = 45.
TEST(Rotate, FastShearsGiveTheSpecifiedCanvasAndTurnTheSameWay) {
    TOVBitmap b(40, 20, RGB(50, 60, 70), 255);
    b.DetachAlphaChannel(false);
    // The canvas follows the numbers in the comment above: W3 45 by H3 38.
    b.Rotate(30, ovrFast, clWhite);
    ASSERT_TRUE(b.IsSize(45, 38, ov24RGB));
    EXPECT_EQ(b.GetPixels(22, 19), CreateRGB(50, 60, 70)) << "equal neighbours blend to themselves";
    EXPECT_EQ(b.GetPixels(0, 0), CreateRGB(255, 255, 255));

    // A mark right of the centre moves up when turned counter-clockwise.
    TOVBitmap marked(41, 41, RGB(255, 255, 255), 255);
    marked.DetachAlphaChannel(false);
    // A 3 x 3 black mark at columns 33..35, rows 19..21, 14 pixels right of the centre (20,20) on
    // its row.
    for (int32_t y = 19; y <= 21; ++y)
        for (int32_t x = 33; x <= 35; ++x)
            marked.SetPixels(x, y, CreateRGB(0, 0, 0));
    marked.Rotate(30, ovrFast, clWhite);
    // darkest starts above the largest sum 765, so the first pixel always sets it.
    int32_t darkX = 0, darkY = 0, darkest = 256 * 3;
    for (int32_t y = 0; y < marked.GetHeight(); ++y)
        for (int32_t x = 0; x < marked.GetWidth(); ++x) {
            const TRGB p = marked.GetPixels(x, y);
            if (p.r + p.g + p.b < darkest) {
                darkest = p.r + p.g + p.b;
                darkX = x;
                darkY = y;
            }
        }
    // Turned 30° counter-clockwise, the offset of 14 becomes 14 × cos 30° ≈ 12 right and 14 × sin
    // 30° = 7 up, well past the 3 rows the check allows.
    EXPECT_GT(darkX, marked.GetWidth() / 2);
    EXPECT_LT(darkY, marked.GetHeight() / 2 - 3) << "up: counter-clockwise";

    // Whole quarter turns are exact with the interpolating modes too.
    TOVBitmap quarter(3, 2, ov24RGB), plain(3, 2, ov24RGB);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            quarter.SetPixels(x, y, CreateRGB(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 90), 3));
            plain.SetPixels(x, y, quarter.GetPixels(x, y));
        }
    // −270 is the same quarter turn as 90, and a whole quarter turn must match ovrNone exactly
    // even with bicubic.
    quarter.Rotate(-270, ovrBicubic, clBlack);
    plain.Rotate(90, ovrNone, clBlack);
    ASSERT_TRUE(quarter.IsSize(2, 3));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(quarter.GetPixels(x, y), plain.GetPixels(x, y)) << x << ", " << y;
}

TEST(Rotate, OneBitImagesShearToo) {
    TOVBitmap bits(40, 20, ov1g);
    bits.Fill(1);
    // The 1-bit shears give the same 45 x 38 canvas as the 24-bit case.
    bits.Rotate(30, ovrFast, clBlack);
    ASSERT_TRUE(bits.IsSize(45, 38, ov1g));
    EXPECT_TRUE(bits.GetPixels_ov1g(22, 19)) << "white inside";
    EXPECT_FALSE(bits.GetPixels_ov1g(0, 0)) << "black corners";
}

TEST(Rotate, RotateToTurnsIntoAnotherBitmapAsRotateTurnsInPlace) {
    for (TOVAntialiasMode mode : {ovrNone, ovrFast, ovrBilinear, ovrBicubic}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TOVBitmap source(37, 23, ov24RGB);
        for (int32_t y = 0; y < 23; ++y)
            for (int32_t x = 0; x < 37; ++x) {
                source.SetPixels(x, y,
                                 CreateRGB(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11), 5));
                // Alpha x·y changes from pixel to pixel, wrapping past 255, so a misplaced alpha
                // byte shows.
                source.SetAlpha(x, y, static_cast<uint8_t>(x * y));
            }
        TOVBitmap inPlace(&source);
        inPlace.Rotate(33, mode, clNone);
        // A destination of the turned size keeps its storage; its old pixels and alpha do not show.
        TOVBitmap dest(inPlace.GetWidth(), inPlace.GetHeight(), ov24RGB);
        // Old colour and alpha 200 fill the destination first, so any byte RotateTo left behind
        // would differ from inPlace.
        dest.Fill(TRGBA{9, 9, 9, 200});
        const uint8_t* storage = dest.GetScanLine(0);
        source.RotateTo(dest, 33, mode, clNone);
        ASSERT_TRUE(dest.IsSize(inPlace.GetWidth(), inPlace.GetHeight(), ov24RGB));
        if (mode != ovrFast) {
            EXPECT_EQ(dest.GetScanLine(0), storage);
        }
        for (int32_t y = 0; y < dest.GetHeight(); ++y)
            for (int32_t x = 0; x < dest.GetWidth(); ++x) {
                ASSERT_EQ(dest.GetPixels(x, y), inPlace.GetPixels(x, y)) << x << ", " << y;
                ASSERT_EQ(dest.GetAlpha(x, y), inPlace.GetAlpha(x, y)) << x << ", " << y;
            }
        EXPECT_EQ(source.GetWidth(), 37) << "the source stays";
    }
}

// A turned image that cannot be had, in memory or in a file, raises the library's error and leaves the
// image as it was: every way of turning, the quarter turns before the shears included.
TEST(Rotate, ATurnedImageThatCannotBeHadRaisesAndLeavesTheImage) {
    struct TCase {
        double Angle;
        TOVAntialiasMode Mode;
    };
    // The cases cover every mode, the shears after a quarter turn (120) and pure quarter turns (90
    // and 270).
    const TCase cases[] = {{30, ovrNone},  {30, ovrBilinear}, {-17, ovrBicubic}, {30, ovrFast},
                           {120, ovrFast}, {90, ovrBilinear}, {270, ovrNone}};
    TOVGlobalSettings& settings = OVGlobalSettings();
    // The disk setting is kept to put back after each case.
    const bool onDisk = settings.GetAutoLocateOnDisk();
    for (const TCase& c : cases) {
        TOVBitmap b(40, 20, RGB(10, 20, 30), 255);
        b.SetAlpha(3, 4, 77);
        TOVBitmap before(&b);
        // With the disk off, a temp folder that does not exist and the block limit of 100, no
        // storage for the turned image can be had.
        settings.SetAutoLocateOnDisk(false);
        settings.SetTempPath("/nonexistent-ovralux-folder/");
        OVSetBlockLimitForTesting(100); // neither a block nor fragments of a turned image
        try {
            b.Rotate(c.Angle, c.Mode, clNone);
            ADD_FAILURE() << "no error at " << c.Angle << ", mode " << static_cast<int>(c.Mode);
        } catch (const EOVException& e) {
            EXPECT_STREQ(e.what(), "Bitmap is unavailable");
        }
        // The limits are put back before the checks, so a failing ASSERT cannot leave them set for
        // later tests.
        OVSetBlockLimitForTesting(0);
        settings.SetTempPath("");
        settings.SetAutoLocateOnDisk(onDisk);
        ASSERT_TRUE(b.IsSize(40, 20, ov24RGB)) << c.Angle;
        for (int32_t y = 0; y < 20; ++y) {
            // 120 bytes are 40 pixels × 3; each alpha row is 40 bytes.
            ASSERT_EQ(std::memcmp(b.GetScanLine(y), before.GetScanLine(y), 120), 0)
                << c.Angle << ", row " << y;
            ASSERT_EQ(std::memcmp(b.GetAlphaChannel()->GetScanLine(y),
                                  before.GetAlphaChannel()->GetScanLine(y), 40),
                      0)
                << c.Angle << ", alpha row " << y;
        }
    }
}
