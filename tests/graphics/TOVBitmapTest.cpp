/*
 * Unit tests for TOVBitmap and its free helpers: format tables, row-length arithmetic, where
 * storage lands, origin, alpha channel, copying, pixel access, change notification, messages and
 * colour conversion. Most checks write a byte pattern derived from row and byte index with
 * WritePattern, then read it back through PixelBits and ExpectedPixelBits, so a row swap, column
 * shift or lost byte after resizing, flipping or copying shows as a mismatch. The parameterised
 * EveryFormat suite runs each format against each storage place that can hold it, using Prepare to
 * steer the next Allocate, and its TearDown clears the block limit that the fragments place sets.
 * Tests that change process-wide settings, such as the temporary path or the default minimum file
 * size, set them back before they end.
 */
#include "graphics/TOVBitmap.h"

#include "graphics/EOVException.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/storage/OVMemoryBlock.h"
#include "platform/system/SystemInfo.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using namespace ov;
using enum TOVPixelFormat;
using enum TOVBitmapOrigin;
using enum TOVAlphaLocation;

namespace {

// The ten formats the parameterised suite runs through: every row of the ConstantTables table
// except ovNull, which has no bits to allocate.
constexpr TOVPixelFormat kAllFormats[] = {ov1g,  ov8p,   ov8g,    ov16g,    ov24RGB,
                                          ov32f, ovCMYK, ov48RGB, ovCIELab, ov32RGB};

// A byte that identifies (row, byte index): any row or column mix-up shows.
uint8_t Pattern(int32_t aRow, int64_t aByte) {
    // Row weighs 31 and byte weighs 7, plus 1 so byte (0, 0) is not zero; the cast keeps the low 8
    // bits, e.g. Pattern(1, 2) = 31 + 14 + 1 = 46.
    return static_cast<uint8_t>(aRow * 31 + aByte * 7 + 1);
}

// The bytes of a row that hold pixels, without alignment padding: width times bits, rounded up to
// whole bytes. For example, 13 px at 24 bits gives (312 + 7) / 8 = 39, and 13 px at 1 bit gives 2.
int64_t UsedBytes(const TOVBitmap& b) {
    return (static_cast<int64_t>(b.GetWidth()) * b.GetBitCount() + 7) / 8;
}

// Only the used bytes of each row are written, so padding stays untouched and no check depends on
// it.
void WritePattern(TOVBitmap& b) {
    for (int32_t y = 0; y < b.GetHeight(); ++y)
        for (int64_t i = 0; i < UsedBytes(b); ++i)
            b.GetScanLine(y)[i] = Pattern(y, i);
}

// The pixel (x, y) as its bits, whatever the format.
uint64_t PixelBits(TOVBitmap& b, int32_t x, int32_t y) {
    const int32_t bits = b.GetBitCount();
    // A 1-bit pixel is not byte-addressable, so the bitmap's own accessor extracts the bit.
    if (bits == 1)
        return b.GetPixels_ov1g(x, y);
    uint64_t v = 0;
    // Byte formats start at byte x * bits / 8, and bits / 8 bytes go into the low end of v; for 24
    // bits and x = 2, that is bytes 6 to 8.
    std::memcpy(&v, b.GetScanLine(y) + static_cast<int64_t>(x) * bits / 8, bits / 8);
    return v;
}

uint64_t ExpectedPixelBits(int32_t aBits, int32_t x, int32_t y) {
    // For 1 bit, pixel x is bit 7 - x % 8 of byte x / 8, most significant first; x = 9 gives bit 6
    // of byte 1.
    if (aBits == 1)
        return (Pattern(y, x / 8) >> (7 - x % 8)) & 1;
    uint64_t v = 0;
    // Other formats assemble bits / 8 pattern bytes, first byte lowest, which is the order memcpy
    // leaves them in v on a little-endian machine.
    for (int i = 0; i < aBits / 8; ++i)
        v |= uint64_t{Pattern(y, static_cast<int64_t>(x) * aBits / 8 + i)} << (8 * i);
    return v;
}

// The alpha channel is 8-bit, so x indexes the row directly. ASSERT ends the scan at the first
// wrong pixel instead of reporting every one.
void ExpectAlphaEverywhere(TOVBitmap& aAlpha, uint8_t aValue) {
    for (int32_t y = 0; y < aAlpha.GetHeight(); ++y)
        for (int32_t x = 0; x < aAlpha.GetWidth(); ++x)
            ASSERT_EQ(aAlpha.GetScanLine(y)[x], aValue) << x << "," << y;
}

} // namespace

// ---- Formats and row length -------------------------------------------------------------------------

TEST(BitmapFormats, ConstantTables) {
    const struct {
        TOVPixelFormat Format;
        int32_t Bits, Channels;
    } table[] = {{ovNull, 0, 0},   {ov1g, 1, 1},      {ov8p, 8, 1},    {ov8g, 8, 1},
                 {ov16g, 16, 1},   {ov24RGB, 24, 3},  {ov32f, 32, 1},  {ovCMYK, 32, 4},
                 {ov48RGB, 48, 3}, {ovCIELab, 24, 3}, {ov32RGB, 32, 4}};
    // The free functions and a bitmap allocated in that format must agree on bits and channels,
    // and only ov8p gets a 256-entry palette.
    for (const auto& row : table) {
        EXPECT_EQ(BitsPerPixel(row.Format), row.Bits);
        EXPECT_EQ(ChannelCount(row.Format), row.Channels);
        // ovNull is checked only through the free functions, since no bitmap is allocated in it.
        if (row.Format == ovNull)
            continue;
        TOVBitmap b(3, 2, row.Format);
        EXPECT_EQ(b.GetBitCount(), row.Bits);
        EXPECT_EQ(b.GetChannelCount(), row.Channels);
        EXPECT_EQ(b.GetPaletteLength(), row.Format == ov8p ? 256 : 0);
    }
}

// For the widest case, 2147483647 x 48 bits = 103079215056 bits = 12884901882 bytes; rounded up to
// a multiple of 4 that is 12884901884, well past the 32-bit range.
TEST(BitmapFormats, RowLengthForAnyAlignment) {
    const struct {
        int32_t Width, Bits, Alignment;
        int64_t RowLen;
    } table[] = {
        {1, 24, 32, 4}, {33, 1, 32, 8},  {3, 24, 8, 9},   {32, 1, 32, 4},
        {1, 1, 32, 4},  {1, 1, 8, 1},    {5, 8, 32, 8},   {4, 8, 32, 4},
        {3, 16, 32, 8}, {3, 48, 32, 20}, {7, 32, 32, 28}, {3, 24, 16, 10},
        {1, 48, 64, 8}, {9, 1, 16, 2},   {0, 24, 32, 0},  {3, 24, 12, 0} /* not whole bytes */,
    };
    // RowLength rounds width times bits up to a multiple of the alignment and converts the result
    // to bytes. For example, 1 px x 24 bits at 32 gives 4 bytes, 33 px x 1 bit at 32 gives 8, and
    // 3 px x 24 at 16 gives 80 bits, which is 10 bytes. Width 0 yields 0, and so does an alignment
    // of 12, which is not a whole number of bytes.
    for (const auto& row : table)
        EXPECT_EQ(RowLength(row.Width, row.Bits, row.Alignment), row.RowLen)
            << row.Width << " px x " << row.Bits << " bits, alignment " << row.Alignment;
    // The 64-bit arithmetic does not wrap for the widest images.
    EXPECT_EQ(RowLength(std::numeric_limits<int32_t>::max(), 48, 32), 12884901884);
}

// The storage places every bitmap operation must work in.
enum class TPlace { Memory, File, Fragments, PlatformBitmap };

// Parameterised by format and storage place. Each case builds its bitmaps through Prepare, so the
// following Allocate lands in the place under test, then checks ExpectedLocation.
class EveryFormat : public ::testing::TestWithParam<std::tuple<TOVPixelFormat, TPlace>> {
protected:
    // Runs after every case, passed or failed, so the limit set for the Fragments place cannot
    // refuse allocations in later tests.
    void TearDown() override { OVSetBlockLimitForTesting(0); }
    // Prepares an empty bitmap so that an aWidth x aHeight allocation lands in the place under test.
    // Platform bitmap rows are always padded to 32 bits.
    int32_t Alignment(int32_t aAlignment) const {
        // Expected row lengths go through this instead of the requested alignment, because a
        // platform bitmap uses 32 whatever is asked.
        return std::get<1>(GetParam()) == TPlace::PlatformBitmap ? 32 : aAlignment;
    }
    // Only sets properties that the next allocation reads, so it must run before Allocate or
    // Assign.
    void Prepare(TOVBitmap& b, int32_t aWidth, int32_t aHeight, TOVPixelFormat aFormat, int32_t aAlignment) {
        b.SetBitAlignment(aAlignment);
        switch (std::get<1>(GetParam())) {
        case TPlace::PlatformBitmap:
            b.SetLocation(TOVLocation::ovTBitmap);
            break;
        case TPlace::Memory:
            // The largest minimum file size keeps any image in memory, while 0 sends every image
            // to a temporary file.
            b.SetMinFileSize(std::numeric_limits<int64_t>::max());
            break;
        case TPlace::File:
            b.SetMinFileSize(0);
            break;
        // The limit is the size of a single block minus 1. For 13 x 5 at 24 bits aligned to 32, a
        // row is 320 bits = 40 bytes, so the image is 200 bytes and the limit 199.
        case TPlace::Fragments:
            // One block of the image is refused; four fragments are not.
            OVSetBlockLimitForTesting(RowLength(aWidth, BitsPerPixel(aFormat), aAlignment) * aHeight - 1);
            break;
        }
    }
    // Fragments are still reported as memory; only the fragment count tells them apart.
    TOVLocation ExpectedLocation() const {
        switch (std::get<1>(GetParam())) {
        case TPlace::File:
            return TOVLocation::ovFile;
        case TPlace::PlatformBitmap:
            return TOVLocation::ovTBitmap;
        default:
            return TOVLocation::ovMemory;
        }
    }
};

TEST_P(EveryFormat, RowsReadBackAndSurviveResizing) {
    const TOVPixelFormat format = std::get<0>(GetParam());
    // Alignment 8 gives packed rows and 32 padded ones, except in a platform bitmap, where both
    // are 32.
    for (int32_t alignment : {32, 8}) {
        SCOPED_TRACE(alignment);
        TOVBitmap b;
        Prepare(b, 13, 5, format, alignment);
        ASSERT_TRUE(b.Allocate(13, 5, format));
        EXPECT_EQ(b.GetRowLen(), RowLength(13, BitsPerPixel(format), Alignment(alignment)));
        EXPECT_EQ(b.GetLocation(), ExpectedLocation());
        // Only the Fragments place splits the image, and for this size into exactly four pieces.
        EXPECT_EQ(b.GetFragmentsCount(), std::get<1>(GetParam()) == TPlace::Fragments ? 4 : 0);
        WritePattern(b);
        for (int32_t y = 0; y < 5; ++y)
            for (int64_t i = 0; i < UsedBytes(b); ++i)
                ASSERT_EQ(b.GetScanLine(y)[i], Pattern(y, i));
        if (std::get<1>(GetParam()) == TPlace::Memory) { // rows of one block lie bottom-up
            EXPECT_EQ(b.GetScanLine(1) - b.GetScanLine(0), -b.GetRowLen());
        }

        // Creating the channel now makes the later checks verify that SetWidth and SetHeight
        // resize it along with the image.
        b.GetAlphaChannel(); // the alpha channel follows every size change
        b.SetWidth(21);
        b.SetHeight(8);
        // Growing from 13 x 5 to 21 x 8 must keep the old pixels at their coordinates. The
        // alignment asked for is reported back even where the row length uses 32.
        ASSERT_TRUE(b.IsSize(21, 8, format));
        EXPECT_EQ(b.GetRowLen(), RowLength(21, BitsPerPixel(format), Alignment(alignment)));
        EXPECT_EQ(b.GetBitAlignment(), alignment);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 13; ++x)
                ASSERT_EQ(PixelBits(b, x, y), ExpectedPixelBits(b.GetBitCount(), x, y))
                    << "grown, " << x << "," << y;
        ASSERT_TRUE(b.GetAlphaChannelOpt()->IsSize(21, 8, ov8g));

        // Shrinking to 4 x 3 must keep the remaining pixels at their coordinates.
        b.SetWidth(4);
        b.SetHeight(3);
        ASSERT_TRUE(b.IsSize(4, 3, format));
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x)
                ASSERT_EQ(PixelBits(b, x, y), ExpectedPixelBits(b.GetBitCount(), x, y))
                    << "shrunk, " << x << "," << y;
        ASSERT_TRUE(b.GetAlphaChannelOpt()->IsSize(4, 3, ov8g));
        // The channel was created opaque and has been grown and shrunk since, so every value left
        // must still be 255.
        ExpectAlphaEverywhere(*b.GetAlphaChannelOpt(), 255);
    }
}

TEST_P(EveryFormat, BitAlignmentChangeKeepsTheImage) {
    TOVBitmap b;
    Prepare(b, 9, 4, std::get<0>(GetParam()), 32);
    ASSERT_TRUE(b.Allocate(9, 4, std::get<0>(GetParam())));
    WritePattern(b);
    // Saved before the change because a file or platform bitmap must keep this length.
    const int64_t rowLen = b.GetRowLen();
    b.SetBitAlignment(8);
    EXPECT_EQ(b.GetBitAlignment(), 8);
    // Memory is re-laid at once; a file or platform bitmap keeps its rows until the next allocation.
    EXPECT_EQ(b.GetRowLen(),
              b.GetLocation() == TOVLocation::ovMemory ? RowLength(9, b.GetBitCount(), 8) : rowLen);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 9; ++x)
            ASSERT_EQ(PixelBits(b, x, y), ExpectedPixelBits(b.GetBitCount(), x, y));
}

TEST_P(EveryFormat, OriginFlipAndCopiesKeepTheImage) {
    const TOVPixelFormat format = std::get<0>(GetParam());
    TOVBitmap b;
    Prepare(b, 11, 6, format, 32);
    ASSERT_TRUE(b.Allocate(11, 6, format));
    WritePattern(b);
    // Switching to top-down rows changes the memory order only; each (x, y) must read the same.
    b.SetOrigin(ovboTOPLEFT);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 11; ++x)
            ASSERT_EQ(PixelBits(b, x, y), ExpectedPixelBits(b.GetBitCount(), x, y)) << x << "," << y;

    TOVBitmap copy;
    // The copy is prepared for the same place, so Assign allocates there, which ExpectedLocation
    // then checks.
    Prepare(copy, 11, 6, format, 32);
    copy.Assign(&b);
    ASSERT_TRUE(copy.IsSize(11, 6, format));
    EXPECT_EQ(copy.GetLocation(), ExpectedLocation());
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 11; ++x)
            ASSERT_EQ(PixelBits(copy, x, y), ExpectedPixelBits(b.GetBitCount(), x, y)) << x << "," << y;

    // The rectangle is inclusive: columns 2 to 9 and rows 1 to 4 give 8 x 4, and part (x, y) is
    // source (x + 2, y + 1).
    TOVBitmap part(&b, Rect(2, 1, 9, 4));
    ASSERT_TRUE(part.IsSize(8, 4, format));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(PixelBits(part, x, y), ExpectedPixelBits(b.GetBitCount(), x + 2, y + 1));
}

// Every format in every place that can hold it: a platform bitmap holds neither the float, CMYK,
// RGB48 and L*a*b* formats nor 16-bit gray (which becomes ov8g there).
std::vector<std::tuple<TOVPixelFormat, TPlace>> PlaceCases() {
    // Ten formats in four places, less the five formats a platform bitmap cannot hold, gives 35
    // cases.
    std::vector<std::tuple<TOVPixelFormat, TPlace>> cases;
    for (TOVPixelFormat f : kAllFormats)
        for (TPlace p : {TPlace::Memory, TPlace::File, TPlace::Fragments, TPlace::PlatformBitmap})
            if (p != TPlace::PlatformBitmap ||
                (f != ov32f && f != ovCMYK && f != ov48RGB && f != ovCIELab && f != ov16g))
                cases.emplace_back(f, p);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Places, EveryFormat, ::testing::ValuesIn(PlaceCases()));

// ---- Origin and blocks ------------------------------------------------------------------------------

TEST(BitmapOrigin, DefaultIsBottomUpAndTopLeftKeepsTheVisibleImage) {
    // Rows default to bottom-up: with 4 rows, row 0 starts 3 row lengths into the block and row 3
    // at its start, and the block start is on a 64-byte boundary.
    TOVBitmap b(5, 4, ov24RGB);
    EXPECT_EQ(b.GetOrigin(), ovboBOTTOMLEFT);
    EXPECT_EQ(b.GetScanLine(0), b.GetMemory() + 3 * b.GetRowLen()) << "row 0 is the block's last row";
    EXPECT_EQ(b.GetScanLine(3), b.GetMemory());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.GetMemory()) % 64, 0u);
    // A marker in the alpha channel shows that the flip below also turns the channel and keeps its
    // value at (0, 0).
    b.GetAlphaChannel()->GetScanLine(0)[0] = 7;
    WritePattern(b);

    // SetOrigin reorders the rows in memory, so row 0 now starts the block, while each row keeps
    // its content.
    b.SetOrigin(ovboTOPLEFT);
    EXPECT_EQ(b.GetScanLine(0), b.GetMemory());
    for (int32_t y = 0; y < 4; ++y)
        for (int64_t i = 0; i < UsedBytes(b); ++i)
            ASSERT_EQ(b.GetScanLine(y)[i], Pattern(y, i));
    EXPECT_EQ(b.GetAlphaChannelOpt()->GetOrigin(), ovboTOPLEFT);
    EXPECT_EQ(b.GetAlphaChannelOpt()->GetScanLine(0)[0], 7);
}

TEST(BitmapMemory, BlocksAreAlignedAndTaggedWithTheirHeap) {
    const struct {
        TOVMemoryAllocator Allocator;
        uint64_t Size;
        bool System;
    } table[] = {{TOVMemoryAllocator::ovmaVCL, 100, false},
                 {TOVMemoryAllocator::ovmaVCL, 4 << 20, false},
                 {TOVMemoryAllocator::ovmaSystem, 100, true},
                 {TOVMemoryAllocator::ovmaAuto, 100, false},
                 {TOVMemoryAllocator::ovmaAuto, 1048576 - 129,
                  false} /* with its 128 spare bytes, 1 byte short of 1 MiB */,
                 {TOVMemoryAllocator::ovmaAuto, 1048576 - 128, true},
                 {TOVMemoryAllocator::ovmaAuto, 2 << 20, true}};
    // ovmaAuto sends a request to the system heap when it plus 128 spare bytes reaches 1 MiB:
    // 1048576 - 129 + 128 = 1048575 stays off it, and 1048576 - 128 + 128 = 1048576 goes to it.
    // ovmaVCL stays off even at 4 MiB, and ovmaSystem always uses it.
    for (const auto& row : table) {
        uint8_t* block = OVAllocateBlock(row.Size, row.Allocator);
        ASSERT_NE(block, nullptr);
        // The usable start lies on a 64-byte boundary, and start plus size must stay within the
        // block plus 144 bytes.
        uint8_t* start = OVAlignedStart(block);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(start) % 64, 0u);
        EXPECT_LE(start + row.Size, block + row.Size + 128 + 16);
        EXPECT_EQ(OVBlockFromSystemHeap(block), row.System) << row.Size;
        if (row.System) { // the operating system's blocks come zero-filled
            EXPECT_EQ(std::count(start, start + row.Size, 0), static_cast<long>(row.Size));
        }
        std::memset(start, 0xAB, row.Size); // the whole usable area is ours (the sanitizer checks)
        OVFreeBlock(block);
    }
    // A size that the 128 spare bytes would carry past the 64-bit range must return nullptr.
    EXPECT_EQ(OVAllocateBlock(std::numeric_limits<uint64_t>::max() - 10, TOVMemoryAllocator::ovmaAuto),
              nullptr);
}

TEST(BitmapMemory, EveryAllocatorServesABitmap) {
    for (TOVMemoryAllocator a :
         {TOVMemoryAllocator::ovmaVCL, TOVMemoryAllocator::ovmaSystem, TOVMemoryAllocator::ovmaAuto}) {
        TOVBitmap b(4, 4, ov8g);
        b.SetMemoryAllocator(a);
        // Setting ovmaAuto leaves the 4 x 4 image in place, while the other two allocators empty
        // it.
        EXPECT_EQ(b.IsEmpty(), a != TOVMemoryAllocator::ovmaAuto) << "changing the allocator frees the image";
        // At 700 x 700 and 24 bits, a row is 2100 bytes (already a multiple of 4), 1470000 bytes
        // in all. Byte 2099 of row 699 is the very last one, so the whole extent must be writable.
        ASSERT_TRUE(b.Allocate(700, 700, ov24RGB));
        EXPECT_EQ(b.GetMemoryAllocator(), a);
        WritePattern(b);
        EXPECT_EQ(b.GetScanLine(699)[2099], Pattern(699, 2099));
    }
}

// ---- Allocation -------------------------------------------------------------------------------------

TEST(BitmapAllocate, FillColorOverloadSetsTheAlphaChannelAsAsked) {
    // clNone with opacity 255 gives a channel of zeros that is not marked full.
    TOVBitmap none(3, 2, clNone, 255);
    ASSERT_TRUE(none.HasAlphaChannel());
    ExpectAlphaEverywhere(*none.GetAlphaChannelOpt(), 0);
    EXPECT_FALSE(none.GetAlphaChannelOpt()->GetFull());

    // An opaque solid colour needs no alpha channel. Any opacity below 255, 254 included, creates
    // one filled with that value.
    TOVBitmap red(3, 2, clRed, 255);
    EXPECT_EQ(red.GetPixelFormat(), ov24RGB);
    EXPECT_FALSE(red.HasAlphaChannel());
    EXPECT_EQ(red.GetPixels(2, 1), CreateRGB(255, 0, 0));

    TOVBitmap half(3, 2, clBtnFace, 128);
    ASSERT_TRUE(half.HasAlphaChannel());
    ExpectAlphaEverywhere(*half.GetAlphaChannelOpt(), 128);
    EXPECT_EQ(half.GetPixels(0, 0), CreateRGB(240, 240, 240)) << "system colours are resolved";

    TOVBitmap opaqueByNumber(2, 2, clWhite, 254);
    ExpectAlphaEverywhere(*opaqueByNumber.GetAlphaChannel(), 254);
}

TEST(BitmapAllocate, SizesThatDoNotFitFailAndLeaveTheBitmapEmpty) {
    const struct {
        int32_t Width, Height;
        TOVPixelFormat Format;
    } table[] = {
        {0, 10, ov24RGB},
        {10, 0, ov24RGB},
        {-5, 10, ov24RGB},
        {10, -1, ov8g},
        {10, 10, ovNull},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), ov48RGB}, // 2^66 bytes
        {100000, 100000, ov48RGB}, // 60 GB, with no temporary file to go to: more than the machine gives
    };
    // A missing directory makes the 60 GB case fail instead of spilling to a file. The path is set
    // back after the loop, which always runs to the end because EXPECT does not return.
    OVGlobalSettings().SetTempPath("/nonexistent-ovralux-dir/");
    for (const auto& row : table) {
        // Each case starts from a live 2 x 2 image, showing that a failed Allocate frees it
        // instead of keeping it, and that the bitmap can allocate again.
        TOVBitmap b(2, 2, ov24RGB);
        EXPECT_FALSE(b.Allocate(row.Width, row.Height, row.Format)) << row.Width << " x " << row.Height;
        EXPECT_EQ(b.GetWidth(), 0);
        EXPECT_EQ(b.GetHeight(), 0);
        EXPECT_TRUE(b.IsEmpty());
        EXPECT_FALSE(b.HasAlphaChannel());
        EXPECT_TRUE(b.Allocate(2, 3, ov8g)) << "usable again";
    }
    OVGlobalSettings().SetTempPath("");
}

// A format value outside the enumeration (a number cast by a caller or read from a file) raises
// before anything is freed or allocated: the bitmap keeps its image.
TEST(BitmapAllocate, AFormatOutsideTheEnumerationRaisesAndChangesNothing) {
    // Each value is refused as outside the enumeration. The fill with 77 lets the test see that
    // the pixels survive the refusal.
    for (int value : {kOVPixelFormatCount, 200, 255}) {
        TOVBitmap b(5, 5, ov8g);
        b.Fill(77.0);
        try {
            b.Allocate(5, 5, static_cast<TOVPixelFormat>(value));
            ADD_FAILURE() << value << ": no error";
        } catch (const EOVException& e) {
            EXPECT_STREQ(e.what(), "Unsupported pixel format") << value;
        }
        EXPECT_TRUE(b.IsSize(5, 5, ov8g)) << value;
        EXPECT_EQ(b.PixelAt<uint8_t>(4, 4), 77) << value;
    }
}

TEST(BitmapAllocate, SameGeometryKeepsThePixelsButStillSignalsAChange) {
    TOVBitmap b(4, 4, ov8g);
    b.GetScanLine(2)[3] = 99;
    int changes = 0;
    b.SetOnChanged([&](TObject* aSender) {
        EXPECT_EQ(aSender, &b);
        ++changes;
    });
    // Reallocating the same size and format keeps the byte written at row 2, index 3, yet
    // OnChanged fires once. IsSize without a format compares only width and height.
    EXPECT_TRUE(b.Allocate(4, 4, ov8g));
    EXPECT_EQ(b.GetScanLine(2)[3], 99);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(b.IsSize(4, 4));
    EXPECT_FALSE(b.IsSize(4, 4, ov24RGB));
}

TEST(BitmapAllocate, ThresholdComesFromTheSettingsOrThePhysicalMemory) {
    TOVGlobalSettings& s = OVGlobalSettings();
    // With no default set, the threshold is total physical memory divided by 1.1, truncated; 16
    // GiB (17179869184 bytes) gives 15618062894.
    EXPECT_EQ(TOVBitmap().GetMinFileSize(), static_cast<int64_t>(GetTotalPhysicalMemory() / 1.1));
    s.SetDefMinFileSize(12345);
    EXPECT_EQ(TOVBitmap().GetMinFileSize(), 12345);
    // Setting -1 returns new bitmaps to the derived threshold.
    s.SetDefMinFileSize(-1);
    EXPECT_NE(TOVBitmap().GetMinFileSize(), 12345);
}

// ---- Alpha channel ----------------------------------------------------------------------------------

TEST(BitmapAlpha, ReadingTheChannelCreatesAnOpaqueOneAndValidationDropsIt) {
    TOVBitmap b(6, 3, ov24RGB);
    EXPECT_EQ(b.GetAlphaChannelOpt(), nullptr);
    // GetAlphaChannelOpt only looks, while GetAlphaChannel creates a 6 x 3 ov8g channel, marked as
    // alpha and full, with every value 255.
    TOVBitmap* alpha = b.GetAlphaChannel();
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->IsSize(6, 3, ov8g));
    EXPECT_TRUE(alpha->GetIsAlpha());
    EXPECT_TRUE(alpha->GetFull());
    ExpectAlphaEverywhere(*alpha, 255);
    EXPECT_EQ(alpha->GetAlphaChannel(), nullptr) << "an alpha channel never gets its own";
    EXPECT_EQ(alpha->GetAlphaChannelOpt(), nullptr);

    EXPECT_TRUE(b.HasAlphaChannel(false));
    EXPECT_TRUE(b.HasAlphaChannel(false)) << "without validation it stays";
    // Validation deletes a channel whose values are all 255 and reports no alpha; without
    // validation the channel remains.
    EXPECT_FALSE(b.HasAlphaChannel(true)) << "all 255: dropped";
    EXPECT_EQ(b.GetAlphaChannelOpt(), nullptr);

    // SetAlpha creates the channel again, and one value below 255 clears Full, so validation keeps
    // it.
    b.SetAlpha(5, 2, 10);
    EXPECT_EQ(b.GetAlpha(5, 2), 10);
    EXPECT_FALSE(b.GetAlphaChannelOpt()->GetFull());
    EXPECT_TRUE(b.HasAlphaChannel(true)) << "not opaque: kept";
}

TEST(BitmapAlpha, ReplaceAndDetachHandOverOwnership) {
    TOVBitmap b(2, 2, ov24RGB);
    auto mine = std::make_unique<TOVBitmap>(2, 2, ov8g);
    TOVBitmap* raw = mine.get();
    // ReplaceAlphaChannel takes ownership of the given bitmap and flags it as alpha.
    // DetachAlphaChannel hands it back and leaves none, creating one first only when passed true.
    b.ReplaceAlphaChannel(std::move(mine));
    EXPECT_EQ(b.GetAlphaChannelOpt(), raw);
    EXPECT_TRUE(raw->GetIsAlpha());
    std::unique_ptr<TOVBitmap> back = b.DetachAlphaChannel(false);
    EXPECT_EQ(back.get(), raw);
    EXPECT_FALSE(b.HasAlphaChannel());
    EXPECT_NE(b.DetachAlphaChannel(true), nullptr) << "created when asked";
    EXPECT_EQ(b.DetachAlphaChannel(false), nullptr);
}

TEST(BitmapAlpha, SyncMakesTheChannelFitAndClearsHiddenPixels) {
    TOVBitmap b(4, 2, clBlue, 255);
    auto small = std::make_unique<TOVBitmap>(2, 1, ov8g);
    small->GetScanLine(0)[0] = 0;
    small->GetScanLine(0)[1] = 200;
    b.ReplaceAlphaChannel(std::move(small));
    // The 2 x 1 channel is stretched to the image's 4 x 2, so each source value covers two columns
    // and both rows, and columns 1 and 2 fall on different source values. Colour under alpha 0 is
    // cleared to black, while pixel (3, 1) under 200 stays blue.
    b.SyncAlphaChannel(false, true);
    TOVBitmap* alpha = b.GetAlphaChannelOpt();
    ASSERT_TRUE(alpha->IsSize(4, 2, ov8g));
    EXPECT_EQ(alpha->GetScanLine(1)[1], 0);
    EXPECT_EQ(alpha->GetScanLine(1)[2], 200);
    EXPECT_EQ(b.GetPixels(0, 0), CreateRGB(0, 0, 0)) << "alpha 0: cleared to black";
    EXPECT_EQ(b.GetPixels(3, 1), CreateRGB(0, 0, 255));
    EXPECT_FALSE(alpha->GetFull());

    TOVBitmap plain(3, 3, ov8g);
    // With the second argument true, no channel is created on a bitmap without alpha; with it
    // false, one is.
    plain.SyncAlphaChannel(false, true);
    EXPECT_FALSE(plain.HasAlphaChannel()) << "clearing hidden content creates nothing";
    plain.SyncAlphaChannel(false, false);
    EXPECT_TRUE(plain.HasAlphaChannel());
}

TEST(BitmapAlpha, RgbaLocationCarriesTheAlphaInTheFourthBytes) {
    TOVBitmap b(3, 2, clRed, 255);
    b.SetAlpha(1, 1, 77);
    // Moving the alpha into the pixels turns ov24RGB into ov32RGB and removes the separate
    // channel. Pixels whose alpha was never set carry 255.
    b.SetAlphaLocation(iaRGBA);
    EXPECT_EQ(b.GetPixelFormat(), ov32RGB);
    EXPECT_EQ(b.GetAlphaChannelOpt(), nullptr);
    EXPECT_EQ(b.PPixels_ov32RGB(1, 1)->a, 77);
    EXPECT_EQ(b.PPixels_ov32RGB(0, 0)->a, 255);
    EXPECT_EQ(b.GetAlpha(1, 1), 77);
    EXPECT_EQ(b.GetPixels(2, 0), CreateRGB(255, 0, 0));

    TOVBitmap* alpha = b.GetAlphaChannel(); // moves it back out
    EXPECT_EQ(b.GetAlphaLocation(), iaAlphaChannel);
    EXPECT_EQ(alpha->GetScanLine(1)[1], 77);
    // Dropping back to ov24RGB keeps both the channel and the colours.
    b.SetPixelFormat(ov24RGB);
    EXPECT_EQ(b.GetPixels(2, 1), CreateRGB(255, 0, 0));
    EXPECT_EQ(b.GetAlpha(1, 1), 77) << "a format change keeps the alpha channel";
}

// ---- Copying and adopting ---------------------------------------------------------------------------

TEST(BitmapCopy, CreateFromARectangleIsInclusive) {
    TOVBitmap source(20, 15, ov24RGB);
    WritePattern(source);
    source.SetAlpha(3, 4, 9);
    TOVBitmap part(&source, Rect(0, 0, 9, 9));
    EXPECT_TRUE(part.IsSize(10, 10, ov24RGB));
    // Rect(2, 3, 5, 4) spans columns 2 to 5 and rows 3 to 4, giving 4 x 2. Source alpha at (3, 4)
    // lands at (1, 1), and the new bitmap starts unmodified.
    TOVBitmap inner(&source, Rect(2, 3, 5, 4));
    ASSERT_TRUE(inner.IsSize(4, 2, ov24RGB));
    EXPECT_EQ(inner.GetPixels(0, 0), source.GetPixels(2, 3));
    EXPECT_EQ(inner.GetPixels(3, 1), source.GetPixels(5, 4));
    EXPECT_EQ(inner.GetAlpha(1, 1), 9);
    EXPECT_FALSE(inner.GetModified());
}

TEST(BitmapCopy, AssignCopiesGeometryPaletteAlphaAndAdjustments) {
    TOVBitmap source(7, 5, ov8p);
    WritePattern(source);
    source.SetPalette(3, CreateRGB(1, 2, 3));
    source.SetAlpha(6, 4, 42);
    source.SetBlackValue(10);
    source.SetWhiteValue(200);
    source.SetContrast(-5);
    source.SetChannelOffset(2, 7);
    source.SetEnableChannelOffset(true);
    source.SetDefaultDitherMethod(TOVDitherMethod::ovOrdered);

    TOVBitmap copy(2, 2, clWhite, 100);
    // With true, AssignEx also copies the tone adjustments, channel offsets and dither method,
    // besides pixels, palette and alpha. The 7 bytes compared per row are the used part of each
    // 8-bit row.
    copy.AssignEx(&source, true);
    ASSERT_TRUE(copy.IsSize(7, 5, ov8p));
    for (int32_t y = 0; y < 5; ++y)
        EXPECT_EQ(std::memcmp(copy.GetScanLine(y), source.GetScanLine(y), 7), 0);
    EXPECT_EQ(copy.GetPalette(3), CreateRGB(1, 2, 3));
    EXPECT_EQ(copy.GetAlpha(6, 4), 42);
    EXPECT_EQ(copy.GetAlpha(0, 0), 255);
    EXPECT_EQ(copy.GetBlackValue(), 10);
    EXPECT_EQ(copy.GetWhiteValue(), 200);
    EXPECT_EQ(copy.GetContrast(), -5);
    EXPECT_EQ(copy.GetChannelOffset()[2], 7);
    EXPECT_TRUE(copy.GetEnableChannelOffset());
    EXPECT_EQ(copy.GetDefaultDitherMethod(), TOVDitherMethod::ovOrdered);
    copy.SetAlpha(0, 0, 1);
    EXPECT_EQ(source.GetAlpha(0, 0), 255) << "a copy, not a shared channel";

    TOVBitmap opaque(3, 3, ov24RGB);
    // Assign from a source without alpha removes the destination's channel. AssignImage copies the
    // image only, so the 2 x 2 transparent channel stays although the image is now 7 x 5.
    copy.Assign(&opaque);
    EXPECT_FALSE(copy.HasAlphaChannel()) << "a source without alpha removes the destination's";

    TOVBitmap keeps(2, 2, clNone, 255);
    keeps.AssignImage(&source);
    EXPECT_TRUE(keeps.IsSize(7, 5, ov8p));
    EXPECT_EQ(keeps.GetAlphaChannelOpt()->GetWidth(), 2) << "AssignImage keeps the destination's alpha";

    // Null and non-bitmap sources raise EOVException, and assigning a bitmap to itself does
    // nothing.
    EXPECT_THROW(copy.Assign(nullptr), EOVException);
    TObject notABitmap;
    EXPECT_THROW(copy.Assign(&notABitmap), EOVException);
    EXPECT_NO_THROW(copy.Assign(&copy)) << "itself: nothing happens";
}

TEST(BitmapCopy, SwitchToMovesTheImageAndSwapExchangesIt) {
    TOVBitmap a(4, 3, ov24RGB);
    WritePattern(a);
    a.SetAlpha(1, 1, 5);
    a.SetOrigin(ovboTOPLEFT);
    TOVBitmap target(9, 9, ov8g);
    // SwitchTo moves pixels, origin and alpha into the target, replacing its 9 x 9 image, and
    // leaves the source empty with format ovNull.
    a.SwitchTo(&target);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetPixelFormat(), ovNull);
    EXPECT_FALSE(a.HasAlphaChannel());
    ASSERT_TRUE(target.IsSize(4, 3, ov24RGB));
    EXPECT_EQ(target.GetOrigin(), ovboTOPLEFT);
    EXPECT_EQ(target.GetAlpha(1, 1), 5);
    EXPECT_EQ(target.GetScanLine(2)[5], Pattern(2, 5));

    TOVBitmap other(2, 2, ov8g);
    other.GetScanLine(0)[0] = 3;
    // Swap exchanges the two images along with their alpha channels.
    target.Swap(&other);
    EXPECT_TRUE(target.IsSize(2, 2, ov8g));
    EXPECT_EQ(target.GetScanLine(0)[0], 3);
    EXPECT_TRUE(other.IsSize(4, 3, ov24RGB));
    EXPECT_EQ(other.GetAlpha(1, 1), 5);
}

TEST(BitmapCopy, EncapsulatedMemoryIsUsedInPlaceAndNeverFreed) {
    std::vector<uint8_t> block(4 * 3, 0);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i);
    TOVBitmap b(5, 5, ov24RGB);
    // The 12-byte block is read as three top-down rows of four 8-bit pixels. Row 2, byte 3 is
    // block[2 * 4 + 3] = 11, and a write to row 1, byte 0 lands in block[4].
    b.EncapsulateMemory(block.data(), 4, 3, ov8g, true, ovboTOPLEFT);
    EXPECT_TRUE(b.GetEncapsulatedFromMemory());
    EXPECT_EQ(b.GetScanLine(0), block.data());
    EXPECT_EQ(b.GetScanLine(2)[3], 11);
    b.GetScanLine(1)[0] = 200;
    EXPECT_EQ(block[4], 200) << "no copy";
    // Allocate replaces the borrowed block with owned storage and leaves the vector's bytes as
    // they were; the vector keeps owning its memory.
    ASSERT_TRUE(b.Allocate(2, 2, ov8g)) << "a later allocation takes owned storage";
    EXPECT_FALSE(b.GetEncapsulatedFromMemory());
    EXPECT_EQ(block[4], 200);

    TOVBitmap palette;
    // Encapsulated ov8p gets a 256-entry palette with nothing set. Bottom-up, row 0 is the third
    // 4-byte row, at offset 8.
    palette.EncapsulateMemory(block.data(), 4, 3, ov8p, true, ovboBOTTOMLEFT);
    EXPECT_EQ(palette.GetPaletteLength(), 256);
    EXPECT_TRUE(palette.IsPaletteNull());
    EXPECT_EQ(palette.GetScanLine(0), block.data() + 8) << "bottom-up block";
}

TEST(BitmapCopy, CopyFromMemoryReadsEitherRowOrder) {
    // Three rows of 2 bytes, stored with a 5-byte stride.
    const uint8_t data[] = {1, 2, 0, 0, 0, 3, 4, 0, 0, 0, 5, 6, 0, 0, 0};
    // A stride of 5 skips 3 padding bytes per row. Top-down, row 0 is the first stored row {1, 2};
    // bottom-up it is the last {5, 6}; the middle row {3, 4} is row 1 either way, and the pixels
    // are copied, not referenced.
    for (TOVBitmapOrigin origin : {ovboTOPLEFT, ovboBOTTOMLEFT}) {
        TOVBitmap b;
        b.CopyFromMemory(data, 2, 3, ov8g, origin, 5);
        ASSERT_TRUE(b.IsSize(2, 3, ov8g));
        const uint8_t top = origin == ovboTOPLEFT ? 1 : 5;
        EXPECT_EQ(b.GetScanLine(0)[0], top);
        EXPECT_EQ(b.GetScanLine(1)[1], 4);
        EXPECT_NE(b.GetScanLine(0), data);
    }
}

// ---- Pixels -----------------------------------------------------------------------------------------

TEST(BitmapPixels, ReadAsRgbInEveryFormat) {
    const TRGB orange = CreateRGB(255, 128, 0);
    const struct {
        TOVPixelFormat Format;
        TRGB Read;
    } table[] = {
        {ov1g, CreateRGB(255, 255, 255)},  // gray 144 >= 128: white
        {ov8g, CreateRGB(144, 144, 144)},  // (255·21 + 128·71 + 0·8) div 100
        {ov16g, CreateRGB(145, 145, 145)}, // (255·257·212 + 128·257·713) div 1000 = 37345, high byte 145
        {ov24RGB, orange},
        {ov32RGB, orange},
        {ov48RGB, orange},
        {ovCMYK, orange},                  // (255, 128, 0, 255) and back
        {ov32f, CreateRGB(145, 145, 145)}, // Trunc(((0.2126·255 + 0.7152·128) / 255) · 255) = Trunc(145.76)
    };
    // Each format stores orange at (1, 1) and reads it back as RGB. Gray formats fold it to
    // luminance with the weights shown, so the result depends on the format.
    for (const auto& row : table) {
        TOVBitmap b(2, 2, row.Format);
        b.SetPixels(1, 1, orange);
        EXPECT_EQ(b.GetPixels(1, 1), row.Read) << static_cast<int>(row.Format);
    }
    TOVBitmap cmyk(1, 1, ovCMYK);
    cmyk.SetPixels(0, 0, CreateRGB(0, 0, 0));
    EXPECT_EQ(cmyk.PixelAt<TCMYK>(0, 0), (TCMYK{255, 255, 255, 0}));
    TOVBitmap lab(1, 1, ovCIELab);
    lab.SetPixels(0, 0, CreateRGB(255, 255, 255));
    EXPECT_EQ(lab.PixelAt<TCIELab>(0, 0).l, 255);
    EXPECT_EQ(lab.GetPixels(0, 0), CreateRGB(255, 255, 255));
    // The L*a*b* round trip is not exact, so a coloured pixel may move by 3 levels per channel.
    lab.SetPixels(0, 0, CreateRGB(200, 30, 90));
    const TRGB back = lab.GetPixels(0, 0);
    EXPECT_NEAR(back.r, 200, 3);
    EXPECT_NEAR(back.g, 30, 3);
    EXPECT_NEAR(back.b, 90, 3);
    // On ov8p, SetPixels stores the index of the nearest palette colour, and entry 9 is set close
    // to orange.
    TOVBitmap indexed(1, 1, ov8p);
    indexed.SetPalette(9, CreateRGB(250, 130, 5));
    indexed.SetPixels(0, 0, orange);
    EXPECT_EQ(indexed.PixelAt<uint8_t>(0, 0), 9) << "nearest palette entry";
    EXPECT_EQ(TOVBitmap().GetPixels(0, 0), CreateRGB(0, 0, 0)) << "ovNull reads black";
}

TEST(BitmapPixels, OneBitPixelsAreMostSignificantBitFirst) {
    TOVBitmap b(10, 1, ov1g);
    // Ten 1-bit pixels round up to 32 bits, a 4-byte row, which is cleared so the set bits are the
    // only ones. Pixel 0 is bit 7 of byte 0 (0x80), and pixel 9 is bit 6 of byte 1 (0x40).
    std::memset(b.GetScanLine(0), 0, 4);
    b.SetPixels_ov1g(0, 0, true);
    b.SetPixels_ov1g(9, 0, true);
    EXPECT_EQ(b.GetScanLine(0)[0], 0x80);
    EXPECT_EQ(b.GetScanLine(0)[1], 0x40);
    EXPECT_EQ(b.GetSegment(0, 9, 1), b.GetScanLine(0)) << "ov1g segments start at the row";
    // In byte formats, GetSegment points x * 3 bytes into the row: x = 3 gives 9.
    TOVBitmap rgb(4, 1, ov24RGB);
    EXPECT_EQ(rgb.GetSegment(0, 3, 1), rgb.GetScanLine(0) + 9);
}

TEST(BitmapPixels, PaletteIndexesOutsideAreIgnored) {
    TOVBitmap b(1, 1, ov8p);
    // Indexes outside 0 to 255 are skipped on write and read as black. Copying from a bitmap
    // without a palette gives length 0 and reports 256 used.
    b.SetPalette(300, CreateRGB(1, 1, 1));
    b.SetPalette(-1, CreateRGB(1, 1, 1));
    EXPECT_TRUE(b.IsPaletteNull());
    EXPECT_EQ(b.GetPalette(256), CreateRGB(0, 0, 0));
    TOVBitmap copy;
    TOVBitmap(2, 2, ov24RGB).CopyPaletteTo(&copy);
    EXPECT_EQ(copy.GetPaletteLength(), 0);
    EXPECT_EQ(copy.GetPaletteUsed(), 256);
}

// ---- Change tracking, messages, colours -------------------------------------------------------------

TEST(BitmapChanges, ConstructorsResetModifiedAndChangesFireOnChanged) {
    TOVBitmap b(3, 3, ov24RGB);
    EXPECT_FALSE(b.GetModified());
    std::vector<TObject*> senders;
    b.SetOnChanged([&](TObject* aSender) { senders.push_back(aSender); });
    // SetAlpha and SetWidth each fire OnChanged once, with the bitmap as sender, and set both
    // Modified flags. SetModified(false) is silent, SetModified(true) fires, and an unchanged
    // width fires nothing.
    b.SetAlpha(0, 0, 1);
    b.SetWidth(4);
    EXPECT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[0], &b);
    EXPECT_TRUE(b.GetModified());
    EXPECT_TRUE(b.GetModified_UpdateLayer());
    b.SetModified(false);
    EXPECT_FALSE(b.GetModified());
    EXPECT_EQ(senders.size(), 2u) << "clearing Modified is silent";
    b.SetModified(true);
    EXPECT_EQ(senders.size(), 3u);
    b.SetWidth(4);
    EXPECT_EQ(senders.size(), 3u) << "an unchanged width changes nothing";
}

TEST(BitmapMessages, CatalogueTexts) {
    EXPECT_EQ(OVMessage(TOVMessage::ovmReadError), "Read Error");
    EXPECT_EQ(OVMessage(TOVMessage::ovmInvalidSource), "Invalid Source");
    EXPECT_EQ(OVMessage(TOVMessage::ovmIndexOutOfBounds, 12), "Index out of bounds (12)");
    EXPECT_EQ(OVMessage(TOVMessage::ovmGdiPlusObject, 3), "Error creating GDI+ object (#3)");
    EXPECT_EQ(OVMessage(TOVMessage::ovmUnableToReposition, 2), "Unable to reposition table (2)");
    EXPECT_EQ(OVMessage(TOVMessage::ovmUnsupportedPixelFormat), "Unsupported pixel format");
    // Numbers outside the catalogue fall back to a generic text carrying the number, negatives
    // included. RaiseOV throws the catalogue text as EOVException.
    EXPECT_EQ(OVMessage(42), "Unexpected Error (#42)");
    EXPECT_EQ(OVMessage(-1), "Unexpected Error (#-1)");
    try {
        RaiseOV(TOVMessage::ovmBitmapUnavailable);
        FAIL();
    } catch (const EOVException& e) {
        EXPECT_STREQ(e.what(), "Bitmap is unavailable");
    }
}

TEST(BitmapColors, PlatformColorsBecomePixels) {
    // System colours resolve to the fixed values expected here, and RGB() values pass through
    // unchanged in both directions.
    EXPECT_EQ(TColor2TRGB(clRed), CreateRGB(255, 0, 0));
    EXPECT_EQ(TColor2TRGB(RGB(1, 2, 3)), CreateRGB(1, 2, 3));
    EXPECT_EQ(TColor2TRGB(clBtnFace), CreateRGB(240, 240, 240));
    EXPECT_EQ(TColor2TRGB(clHighlight), CreateRGB(0, 120, 215));
    EXPECT_EQ(TRGB2TColor(CreateRGB(1, 2, 3)), RGB(1, 2, 3));
}

// A number cast to a pixel format may be anything: every entry that takes a format refuses one outside
// the enumeration with the catalogue's message before changing a field, and the tables answer nothing
// for it.
TEST(TOVBitmap, APixelFormatOutsideTheEnumerationIsRefusedBeforeAnythingChanges) {
    const auto unknown = static_cast<TOVPixelFormat>(255);
    // The tables answer 0 bits and 0 channels for the unknown format.
    EXPECT_EQ(BitsPerPixel(unknown), 0);
    EXPECT_EQ(ChannelCount(unknown), 0);
    std::vector<uint8_t> memory(64, 9);
    const std::vector<std::pair<const char*, std::function<void(TOVBitmap&)>>> entries = {
        {"SetPixelFormat",
         [&](TOVBitmap& b) {
             b.SetPixelFormat(unknown);
         }},
        {"Allocate",
         [&](TOVBitmap& b) {
             b.Allocate(4, 4, unknown);
         }},
        {"EncapsulateMemory",
         [&](TOVBitmap& b) {
             b.EncapsulateMemory(memory.data(), 4, 4, unknown, false, TOVBitmapOrigin::ovboTOPLEFT);
         }},
    };
    // Each entry runs on an empty bitmap and on an allocated 3 x 2 ov8g one. Format, row length
    // and width must be as they were before the call.
    for (const bool empty : {true, false}) {
        for (const auto& [name, call] : entries) {
            SCOPED_TRACE(std::string(name) + (empty ? " on an empty bitmap" : ""));
            TOVBitmap b;
            if (!empty)
                b.Allocate(3, 2, TOVPixelFormat::ov8g);
            const TOVPixelFormat format = b.GetPixelFormat();
            const int64_t rowLen = b.GetRowLen();
            try {
                call(b);
                ADD_FAILURE() << "no error";
            } catch (const EOVException& e) {
                EXPECT_STREQ(e.what(), "Unsupported pixel format");
            }
            EXPECT_EQ(b.GetPixelFormat(), format);
            EXPECT_EQ(b.GetRowLen(), rowLen);
            EXPECT_EQ(b.GetWidth(), empty ? 0 : 3);
        }
    }
}
