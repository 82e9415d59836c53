// Every row kernel on file-backed bitmaps, paged through windows of a few dozen rows, gives the bytes
// it gives in memory: a kernel that keeps one row while it asks for another of the same bitmap would
// write into or read from the wrong window.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "tests/support/BitmapHelpers.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ov;
using namespace ov::test;
using enum TOVPixelFormat;
using enum TOVLocation;
using enum TResampleFilter;
using enum TOVRenderOperation;

namespace {

// One kernel call under test: its name, the source's format, and whether the source gets an alpha
// channel. Run receives both bitmaps of a pair; cases that work on one bitmap ignore the source.
struct TKernelCase {
    std::string Name;
    TOVPixelFormat SourceFormat;
    bool SourceAlpha;
    std::function<void(TOVBitmap& aSource, TOVBitmap& aDest)> Run;
};

// Lets gtest show a parameter by its name in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const TKernelCase& aCase, std::ostream* aOut) {
    *aOut << aCase.Name;
}

struct TPair {
    TOVBitmap Source, Dest;
};

// A noisy source (61 x 47) and a noisy ov24RGB destination (83 x 101), both with alpha channels where
// asked, in whatever place the settings give new bitmaps.
std::unique_ptr<TPair> MakePair(const TKernelCase& aCase) {
    // The pair lives on the heap and goes back to the caller as a unique_ptr.
    auto pair = std::make_unique<TPair>();
    pair->Source.Allocate(61, 47, aCase.SourceFormat);
    // GetAlphaChannel is called for its effect of giving the source an alpha channel; its result
    // is not used.
    if (aCase.SourceAlpha)
        pair->Source.GetAlphaChannel();
    // The fixed seeds 7 and 11 give the in-memory pair and the file-backed pair identical starting
    // bytes. Without that, the final byte comparison would mean nothing.
    Randomize(pair->Source, 7);
    pair->Dest.Allocate(83, 101, ov24RGB);
    pair->Dest.GetAlphaChannel();
    Randomize(pair->Dest, 11);
    return pair;
}

// The rectangles' Right and Bottom fields carry width and height here, as the cases' comment says,
// and are passed through unchanged. Each call starts with empty lookup tables.
void Render(TOVBitmap& aSource, TOVBitmap& aDest, TRect aDest1, TRect aSrc, bool aSolid,
            int32_t aTransparency, TResampleFilter aFilter, TOVRenderOperation aOp, double aOpacity) {
    std::vector<int32_t> xlut, ylut;
    aSource.RenderToTOVBitmap(&aDest, xlut, ylut, nullptr, aDest1.Left, aDest1.Top, aDest1.Right,
                              aDest1.Bottom, aSrc.Left, aSrc.Top, aSrc.Right, aSrc.Bottom, true, aSolid,
                              aTransparency, aFilter, true, aOp, aOpacity);
}

// Case names become gtest test names, so they must be unique and made only of letters, digits and
// underscores.
std::vector<TKernelCase> KernelCases() {
    std::vector<TKernelCase> cases = {
        // Compositing: rectangles as x, y, width, height.
        {"RenderRowMove", ov24RGB, false,
         [](TOVBitmap& s, TOVBitmap& d) {
             Render(s, d, {5, 3, 61, 47}, {0, 0, 61, 47}, false, 255, rfNone, ovlNormal, 1);
         }},
        {"RenderDirectAlphaRows", ov24RGB, true,
         [](TOVBitmap& s, TOVBitmap& d) {
             Render(s, d, {9, 30, 61, 47}, {0, 0, 61, 47}, false, 200, rfNone, ovlNormal, 1);
         }},
        {"RenderRowRepeatSolidBackground", ov24RGB, false,
         [](TOVBitmap& s, TOVBitmap& d) {
             // 94 destination rows from 47 source rows draws each source row twice, taking the
             // row-repeat path over a solid background.
             Render(s, d, {0, 0, 61, 94}, {0, 0, 61, 47}, true, 255, rfNone, ovlNormal, 1);
         }},
        {"RenderRowRepeatWithoutSolidBackground", ov24RGB, true,
         [](TOVBitmap& s, TOVBitmap& d) {
             // 80 × 100 from 61 × 47 is a non-integer stretch in both directions, with the
             // source's alpha.
             Render(s, d, {0, 0, 80, 100}, {0, 0, 61, 47}, false, 255, rfNone, ovlNormal, 1);
         }},
        {"RenderOperationScaledSolid", ov24RGB, true,
         [](TOVBitmap& s, TOVBitmap& d) {
             Render(s, d, {2, 1, 79, 99}, {3, 2, 50, 40}, true, 128, rfNone, ovlMul, 0.5);
         }},
        {"RenderHueOperation", ov24RGB, true,
         [](TOVBitmap& s, TOVBitmap& d) {
             Render(s, d, {0, 0, 83, 101}, {0, 0, 61, 47}, true, 255, rfNone, ovlHue, 1);
         }},
        {"RenderFilteredLanczos", ov24RGB, true,
         [](TOVBitmap& s, TOVBitmap& d) {
             Render(s, d, {1, 2, 80, 97}, {0, 0, 61, 47}, true, 255, rfLanczos3, ovlNormal, 1);
         }},
        {"RenderFrom8g", ov8g, false,
         [](TOVBitmap& s, TOVBitmap& d) {
             Render(s, d, {0, 0, 83, 101}, {0, 0, 61, 47}, true, 255, rfNone, ovlNormal, 1);
         }},
        {"RenderFrom32RGBA", ov32RGB, false,
         [](TOVBitmap& s, TOVBitmap& d) {
             // Both runs set the same alpha location, so the sources still start alike.
             s.SetAlphaLocation(TOVAlphaLocation::iaRGBA);
             Render(s, d, {0, 0, 83, 101}, {0, 0, 61, 47}, true, 255, rfNone, ovlNormal, 1);
         }},
        {"MergeWithAlpha", ov24RGB, true,
         [](TOVBitmap& s, TOVBitmap& d) {
             d.MergeWithAlpha(&s, 4, 40, -1, -1, 230);
         }},
        {"MergeWithAlphaResampled", ov24RGB, true,
         [](TOVBitmap& s, TOVBitmap& d) {
             d.MergeWithAlpha(&s, 0, 0, 83, 101, 255, rfTriangle, ovlNormal, true);
         }},
        {"StretchRectTo", ov24RGB, true,
         [](TOVBitmap& s, TOVBitmap& d) {
             s.StretchRectTo(&d, 3, 4, 70, 90, 0, 0, 61, 47, rfBicubic, 200, 0.75);
         }},
        {"CopyToEx", ov24RGB, true,
         [](TOVBitmap& s, TOVBitmap& d) {
             s.CopyToEx(&d, 2, 3, 10, 40, 50, 44, true, TOVMergeMethod::ovmmMax, false);
         }},
        {"CopyToExElliptical", ov24RGB, true,
         [](TOVBitmap& s, TOVBitmap& d) {
             s.CopyToEx(&d, 0, 0, 0, 50, 61, 47, true, TOVMergeMethod::ovmmReplaceWithSrc, true);
         }},
        // Operations on one bitmap.
        {"FillRect", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.FillRect(3, 20, 70, 90, 0x123456);
         }},
        {"FillColour", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.Fill(TRGBA{1, 2, 3, 4});
         }},
        {"AlphaFillScaled", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.AlphaFill(100, true);
         }},
        {"GradientFill", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.GradientFill(0x0000FF, 0xFF0000, TOVGradientDir::gdVertical);
         }},
        {"AlphaGradient", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.AlphaFill(0, 255, TOVGradientDir::gdVertical);
         }},
        {"FlipVertical", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.Flip(TOVFlipDir::fdVertical);
         }},
        {"FlipHorizontal", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.Flip(TOVFlipDir::fdHorizontal);
         }},
        {"Crop", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             // The rectangle reaches past the bitmap, left of column 0 and below its 101 rows.
             d.Crop(-3, 10, 70, 120, clRed);
         }},
        {"ResizeCanvas", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.Resize(5, 30, 2, 17, 0x00FF00, 128);
         }},
        {"MoveRegionDown", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             // Moving a region within one bitmap reads and writes rows of the same bitmap, the
             // case this file's overview warns about. Down and up are both tested because
             // overlapping rows must be copied in the matching order.
             d.MoveRegion(0, 0, 82, 60, 3, 30, 0, true);
         }},
        {"MoveRegionUp", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.MoveRegion(0, 40, 82, 100, 1, 2, 0, true);
         }},
        {"MergeRectTo", ov8g, false,
         [](TOVBitmap& s, TOVBitmap& d) {
             // The destination is converted to ov8g first, so both sides share the source's
             // format.
             d.SetPixelFormat(ov8g);
             s.MergeRectTo(&d, 0, 0, 5, 30, 61, 47, TOVMergeMethod::ovmmAdd, 50, false);
         }},
        {"FeatherQuick", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.FeatherAlphaEdges(4, true);
         }},
        {"FeatherSmoothed", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.FeatherAlphaEdges(3, false);
         }},
        {"SoftShadow", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.ApplySoftShadow(3, 4, 128, TRGB{0, 0, 0}, true, 80, 3);
         }},
        {"InnerGlow", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.ApplyInnerGlow(2, 2, TRGB{0, 255, 255}, 3);
         }},
        {"TransparentColours", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.SetTransparentColors(TRGB{0, 0, 0}, TRGB{200, 200, 200}, 7);
         }},
        {"RemoveAlphaMerged", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.RemoveAlphaChannel(true, clYellow);
         }},
        {"SyncAlphaSmoothed", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.SyncAlphaChannel(true, true);
         }},
        {"RotateNearest", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.Rotate(33, TOVAntialiasMode::ovrNone, clNone);
         }},
        {"RotateBilinear", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.Rotate(-21, TOVAntialiasMode::ovrBilinear, clBlue);
         }},
        {"RotateBicubic", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.Rotate(100, TOVAntialiasMode::ovrBicubic, clBlack);
         }},
        {"RotateQuarter", ov24RGB, true,
         [](TOVBitmap&, TOVBitmap& d) {
             d.Rotate(90, TOVAntialiasMode::ovrNone, clBlack);
         }},
    };
    // Resampling, up and down, with every filter.
    for (int f = static_cast<int>(rfTriangle); f <= static_cast<int>(rfWICCubicHQ); ++f) {
        const auto filter = static_cast<TResampleFilter>(f);
        cases.push_back({"ResampleUp" + std::to_string(f), ov24RGB, true, [filter](TOVBitmap&, TOVBitmap& d) {
                             d.Resample(97, 143, filter);
                         }});
        cases.push_back(
            {"ResampleDown" + std::to_string(f), ov24RGB, true, [filter](TOVBitmap&, TOVBitmap& d) {
                 d.Resample(40, 31, filter);
             }});
    }
    // Conversions from ov24RGB to every format and back.
    for (int f = static_cast<int>(ov1g); f < kOVPixelFormatCount; ++f) {
        const auto format = static_cast<TOVPixelFormat>(f);
        cases.push_back({"Convert" + std::to_string(f), ov24RGB, false, [format](TOVBitmap&, TOVBitmap& d) {
                             d.SetPixelFormat(format);
                         }});
        cases.push_back(
            {"ConvertBack" + std::to_string(f), ov24RGB, false, [format](TOVBitmap& s, TOVBitmap& d) {
                 // The source is converted too, so the final comparison of the sources also checks
                 // the conversion on a 61 × 47 bitmap.
                 s.SetPixelFormat(format);
                 d.SetPixelFormat(format);
                 d.SetPixelFormat(ov24RGB);
             }});
    }
    return cases;
}

class FileBackedKernels : public ::testing::TestWithParam<TKernelCase> {};

TEST_P(FileBackedKernels, GiveTheBytesTheyGiveInMemory) {
    const TKernelCase& c = GetParam();
    // Built before the file-backed scope opens, so this pair is in memory, as the assert confirms.
    auto inMemory = MakePair(c);
    ASSERT_EQ(inMemory->Dest.GetLocation(), ovMemory);
    c.Run(inMemory->Source, inMemory->Dest);

    // While this scope lives, new bitmaps go to files, as the two asserts check.
    TFileBackedScope files;
    auto inFiles = MakePair(c);
    ASSERT_EQ(inFiles->Source.GetLocation(), ovFile);
    ASSERT_EQ(inFiles->Dest.GetLocation(), ovFile);
    c.Run(inFiles->Source, inFiles->Dest);

    EXPECT_TRUE(SameBytes(inFiles->Dest, inMemory->Dest));
    // Sources are compared too: some cases change the source, and a read through a paged window
    // must leave it intact.
    EXPECT_TRUE(SameBytes(inFiles->Source, inMemory->Source));
}

// Each case's Name becomes its test name.
INSTANTIATE_TEST_SUITE_P(EveryRowKernel, FileBackedKernels, ::testing::ValuesIn(KernelCases()),
                         [](const auto& aInfo) { return aInfo.param.Name; });

// The case as a user meets it, at the real window size (349 rows of 3000 bytes): a 1000 x 500 image
// shown 2:1 vertically over a solid background into a file-backed 1000 x 1000 bitmap. Each destination
// row y shows source row y / 2.
TEST(FileBackedRendering, RowRepeatsAcrossAWindowBoundaryLandOnTheirOwnRows) {
    TOVBitmap source(1000, 500, ov24RGB);
    for (int32_t y = 0; y < 500; ++y)
        std::memset(source.GetScanLine(y), y % 251, 3000);
    TOVBitmap dest;
    // A minimum file size of 0 sends this bitmap to a file whatever its size, which the assert
    // after Allocate confirms.
    dest.SetMinFileSize(0);
    dest.Allocate(1000, 1000, ov24RGB);
    ASSERT_EQ(dest.GetLocation(), ovFile);
    dest.Fill(0.0);
    std::vector<int32_t> xlut, ylut;
    source.RenderToTOVBitmap(&dest, xlut, ylut, nullptr, 0, 0, 1000, 1000, 0, 0, 1000, 500, true, true, 255,
                             rfNone, true, ovlNormal, 1.0);
    // With 349 rows per window, boundaries fall at 349 and 698. Rows 348 and 349 both show source
    // row 174 but lie in different windows, and rows 697 and 698 show 348 and 349.
    for (int32_t y : {0, 1, 347, 348, 349, 350, 697, 698, 699, 999}) {
        const uint8_t* row = dest.GetScanLine(y);
        EXPECT_EQ(row[0], (y / 2) % 251) << "row " << y;
        EXPECT_EQ(row[2999], (y / 2) % 251) << "row " << y;
    }
}

// Pinned rows stay where they are while other rows page through, and the pins release their windows.
TEST(FileBackedRendering, PinnedRowsOutliveOtherRequests) {
    // The argument sets the window to 1024 bytes, so 300-byte rows page three at a time.
    TFileBackedScope files(1024);
    TOVBitmap b(100, 200, ov24RGB); // 300-byte rows: three per window
    for (int32_t y = 0; y < 200; ++y)
        std::memset(b.GetScanLine(y), y, 300);
    {
        // Rows 0 and 199 lie in different windows. The loop below pages every other window through
        // while both stay pinned.
        TOVRowPin first(b, 0), last(b, 199);
        for (int32_t y = 0; y < 200; ++y)
            EXPECT_EQ(b.GetScanLine(y)[5], y);
        // Writes through the pins after all that paging must reach the pinned rows. Byte 1 still
        // holds the fill, 0 and 199.
        first.Data()[0] = 77;
        last.Data()[0] = 78;
        EXPECT_EQ(first.Data()[1], 0);
        EXPECT_EQ(last.Data()[1], 199);
    }
    // Once the pins are out of scope, their writes show through ordinary row access, and an
    // unpinned row keeps its fill.
    EXPECT_EQ(b.GetScanLine(0)[0], 77);
    EXPECT_EQ(b.GetScanLine(199)[0], 78);
    EXPECT_EQ(b.GetScanLine(100)[0], 100);
}

// A kernel that cannot read its source reports it to the caller (the view decides what a failed paint
// shows), and leaves the source's access as it was.
TEST(FileBackedRendering, ARenderThatCannotReadItsSourceRaises) {
    TFileBackedScope files;
    TOVBitmap source(61, 47, ov24RGB), dest(83, 101, ov24RGB);
    ASSERT_EQ(source.GetLocation(), ovFile);
    source.GetAlphaChannel();
    Randomize(source, 3);
    TOVBitmap copy;
    copy.Assign(&source); // writes every paged-in row back first
    // From here on, reading the source's rows from its file fails.
    TruncateBehind(source);
    // Taken before the render, so the check after the throw can show that access was restored.
    const TOVDataAccess access = source.GetAccess();
    // The failure reaches the caller as an EOVException rather than being swallowed by the kernel.
    EXPECT_THROW(Render(source, dest, {0, 0, 83, 101}, {0, 0, 61, 47}, true, 200, rfNone, ovlNormal, 1),
                 EOVException);
    EXPECT_EQ(source.GetAccess(), access);
}

} // namespace
