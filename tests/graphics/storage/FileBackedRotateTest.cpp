// Turning an image whose rows lie in a file, or into one, goes a tile of the turned image at a time (or
// through shears of rows and of tiles of columns): every way of turning gives the bytes it gives in
// memory, over tiles the image covers wholly, in part or not at all, whichever image is in the file.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "tests/support/BitmapHelpers.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace ov;
using namespace ov::test;
using enum TOVPixelFormat;
using enum TOVLocation;
using enum TOVAntialiasMode;

namespace {

struct TTurnCase {
    std::string Name;
    TOVPixelFormat Format;
    bool Alpha;
    int32_t Width, Height;
    double Angle;
    TOVAntialiasMode Mode;
    TColor Background;
};

void PrintTo(const TTurnCase& aCase, std::ostream* aOut) {
    *aOut << aCase.Name;
}

// Larger than a tile on both sides once turned, so that rows cross from tile to tile.
std::vector<TTurnCase> TurnCases() {
    return {
        {"NearestWithAlpha", ov24RGB, true, 700, 530, 33, ovrNone, clNone},
        // A thin band along the diagonal: the tiles off it are not covered at all.
        {"NearestThinDiagonal", ov24RGB, false, 2600, 16, 45, ovrNone, clRed},
        {"QuarterTurn", ov24RGB, true, 700, 530, 90, ovrNone, clBlack},
        {"BilinearWithAlpha", ov24RGB, true, 700, 530, -21, ovrBilinear, clBlue},
        {"BilinearTransparentCorners", ov24RGB, false, 640, 600, 200.5, ovrBilinear, clNone},
        {"Bicubic", ov24RGB, true, 560, 530, 100, ovrBicubic, clBlack},
        {"OneBit", ov1g, false, 701, 530, 33, ovrNone, clWhite},
        {"Gray", ov8g, false, 700, 530, 147, ovrNone, clBlack},
        {"Palette", ov8p, false, 700, 530, -75, ovrNone, clBlack},
        {"Rgb48WithAlpha", ov48RGB, true, 600, 530, -60, ovrNone, clNone},
        {"Rgb32", ov32RGB, false, 600, 530, 12, ovrNone, clWhite},
        // Three shears: rows, then columns a tile at a time, then rows again.
        {"FastShearsWithAlpha", ov24RGB, true, 700, 530, 33, ovrFast, clBlue},
        {"FastShearsAfterQuarterTurns", ov24RGB, false, 640, 600, 200.5, ovrFast, clNone},
        {"FastShearsOneBit", ov1g, false, 701, 530, -40, ovrFast, clWhite},
        {"BilinearQuarterTurns", ov24RGB, true, 700, 530, 270, ovrBilinear, clBlack},
    };
}

TOVBitmap& Noise(TOVBitmap& aBitmap, const TTurnCase& aCase) {
    aBitmap.Allocate(aCase.Width, aCase.Height, aCase.Format);
    if (aCase.Alpha)
        aBitmap.GetAlphaChannel();
    Randomize(aBitmap, 5);
    return aBitmap;
}

// A bitmap kept in memory whatever the settings say.
void KeepInMemory(TOVBitmap& aBitmap) {
    aBitmap.SetMinFileSize(std::numeric_limits<int64_t>::max());
}

class FileBackedRotate : public ::testing::TestWithParam<TTurnCase> {};

TEST_P(FileBackedRotate, GivesTheBytesOfTheTurnInMemory) {
    const TTurnCase& c = GetParam();
    TOVBitmap expected;
    Noise(expected, c).Rotate(c.Angle, c.Mode, c.Background);
    ASSERT_EQ(expected.GetLocation(), ovMemory);

    TFileBackedScope files;
    {
        SCOPED_TRACE("in place, in the file");
        TOVBitmap image;
        Noise(image, c);
        ASSERT_EQ(image.GetLocation(), ovFile);
        std::vector<int32_t> progress;
        image.RotateEx(
            c.Angle, c.Mode, c.Background, [&](TObject*, int32_t aPercent) { progress.push_back(aPercent); },
            nullptr);
        EXPECT_EQ(image.GetLocation(), ovFile);
        EXPECT_TRUE(SameBytes(image, expected));
        ASSERT_FALSE(progress.empty());
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(progress.back(), 100);
    }
    {
        SCOPED_TRACE("from the file into memory");
        TOVBitmap image, turned;
        Noise(image, c);
        KeepInMemory(turned);
        image.RotateTo(turned, c.Angle, c.Mode, c.Background);
        EXPECT_EQ(turned.GetLocation(), ovMemory);
        EXPECT_TRUE(SameBytes(turned, expected));
    }
    {
        SCOPED_TRACE("from memory into the file");
        TOVBitmap image, turned;
        KeepInMemory(image);
        Noise(image, c);
        image.RotateTo(turned, c.Angle, c.Mode, c.Background);
        EXPECT_EQ(turned.GetLocation(), ovFile);
        EXPECT_TRUE(SameBytes(turned, expected));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayOfTurning, FileBackedRotate, ::testing::ValuesIn(TurnCases()),
                         [](const auto& aInfo) { return aInfo.param.Name; });

// A file that can no longer be read raises, and the image keeps its size and place.
TEST(FileBackedRotateFailure, AnUnreadableFileRaisesAndLeavesTheImage) {
    TFileBackedScope files;
    TOVBitmap image(700, 530, ov24RGB);
    ASSERT_EQ(image.GetLocation(), ovFile);
    Randomize(image, 3);
    TOVBitmap copy;
    copy.Assign(&image); // writes every paged-in row back first
    TruncateBehind(image);
    EXPECT_THROW(image.Rotate(33, ovrBilinear, clBlack), EOVException);
    EXPECT_TRUE(image.IsSize(700, 530, ov24RGB));
    EXPECT_EQ(image.GetLocation(), ovFile);
}

} // namespace
