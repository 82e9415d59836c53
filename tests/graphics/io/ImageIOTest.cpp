// PNG and JPEG: what a bitmap saves reads back (exactly for PNG), the PNG kinds other programs write
// (16-bit, palette, grey, interlaced), reduced JPEG decoding, and damaged or oversized images refused
// before their pixels are allocated.

#include "graphics/EOVException.h"
#include "graphics/io/OVImageIO.h"
#include "platform/classes/Streams.h"
#include "tests/support/BitmapHelpers.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <spng.h>
#include <vector>

using namespace ov;
using namespace ov::test;

namespace {

std::vector<uint8_t> Saved(TOVBitmap& aBitmap, int32_t aFormat) {
    TMemoryStream stream;
    aBitmap.SaveToStream(stream, aFormat);
    return {stream.GetMemory(), stream.GetMemory() + stream.GetSize()};
}

// A PNG as another program writes it, through libspng directly; aRows holds the rows as PNG lays them.
std::vector<uint8_t> ForeignPng(uint32_t aWidth, uint32_t aHeight, uint8_t aColourType, uint8_t aBitDepth,
                                const std::vector<uint8_t>& aRows, bool aInterlaced = false,
                                const std::vector<TRGB>& aPalette = {},
                                const std::vector<uint8_t>& aTrns = {}) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{aWidth, aHeight, aBitDepth, aColourType, 0, 0, static_cast<uint8_t>(aInterlaced ? 1 : 0)};
    spng_set_ihdr(ctx, &ihdr);
    if (!aPalette.empty()) {
        spng_plte plte{};
        plte.n_entries = static_cast<uint32_t>(aPalette.size());
        for (size_t i = 0; i < aPalette.size(); ++i)
            plte.entries[i] = {aPalette[i].r, aPalette[i].g, aPalette[i].b, 255};
        spng_set_plte(ctx, &plte);
    }
    if (!aTrns.empty()) {
        spng_trns trns{};
        trns.n_type3_entries = static_cast<uint32_t>(aTrns.size());
        for (size_t i = 0; i < aTrns.size(); ++i)
            trns.type3_alpha[i] = aTrns[i];
        spng_set_trns(ctx, &trns);
    }
    EXPECT_EQ(spng_encode_image(ctx, aRows.data(), aRows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0);
    size_t size = 0;
    int error = 0;
    auto* png = static_cast<uint8_t*>(spng_get_png_buffer(ctx, &size, &error));
    std::vector<uint8_t> bytes(png, png + size);
    std::free(png);
    spng_ctx_free(ctx);
    return bytes;
}

bool Load(TOVBitmap& aBitmap, const std::vector<uint8_t>& aBytes, bool aNative1Bit = false,
          int32_t aMaxSide = 0) {
    return OVLoadImageBuffer(aBitmap, aBytes.data(), aBytes.size(), aNative1Bit, aMaxSide);
}

} // namespace

TEST(ImageIO, PngKeepsEveryPixelAndTheAlphaChannel) {
    struct TCase {
        TOVPixelFormat Format;
        bool Alpha;
    };
    for (const TCase c : {TCase{TOVPixelFormat::ov24RGB, false}, TCase{TOVPixelFormat::ov24RGB, true},
                          TCase{TOVPixelFormat::ov8g, false}, TCase{TOVPixelFormat::ov1g, false}}) {
        SCOPED_TRACE(static_cast<int>(c.Format) * 10 + c.Alpha);
        TOVBitmap bitmap(45, 17, c.Format);
        if (c.Alpha)
            bitmap.GetAlphaChannel();
        Randomize(bitmap, 11);
        const auto png = Saved(bitmap, kOVImageFormatPNG);
        EXPECT_EQ(OVImageFormatOf(png.data(), png.size()), kOVImageFormatPNG);
        TOVBitmap loaded;
        ASSERT_TRUE(Load(loaded, png, true));
        EXPECT_TRUE(SameBytes(loaded, bitmap));
    }
    // Other formats go as 24-bit colour.
    TOVBitmap wide(9, 4, TOVPixelFormat::ov48RGB);
    Randomize(wide, 3);
    TOVBitmap loaded;
    ASSERT_TRUE(Load(loaded, Saved(wide, kOVImageFormatPNG)));
    EXPECT_EQ(loaded.GetPixelFormat(), TOVPixelFormat::ov24RGB);
    EXPECT_TRUE(loaded.IsSize(9, 4));
}

TEST(ImageIO, PngKindsOtherProgramsWrite) {
    // 16-bit colour (libspng takes the samples in host order): the high byte of each sample.
    std::vector<uint8_t> rows16;
    for (int i = 0; i < 2 * 3; ++i) {
        rows16.push_back(0x34);
        rows16.push_back(static_cast<uint8_t>(40 * i));
    }
    TOVBitmap bitmap;
    ASSERT_TRUE(Load(bitmap, ForeignPng(1, 2, SPNG_COLOR_TYPE_TRUECOLOR, 16, rows16)));
    EXPECT_EQ(bitmap.GetPixelFormat(), TOVPixelFormat::ov24RGB);
    EXPECT_EQ(bitmap.GetScanLine(1)[0], 200); // blue of the second row
    EXPECT_EQ(bitmap.GetScanLine(1)[2], 120); // its red

    // A palette with a transparent entry.
    const std::vector<uint8_t> indexed = {0, 1, 1, 0};
    ASSERT_TRUE(Load(bitmap, ForeignPng(2, 2, SPNG_COLOR_TYPE_INDEXED, 8, indexed, false,
                                        {TRGB{0, 0, 255}, TRGB{255, 0, 0}}, {255, 0})));
    ASSERT_NE(bitmap.GetAlphaChannelOpt(), nullptr);
    EXPECT_EQ(bitmap.GetScanLine(0)[2], 255); // red
    EXPECT_EQ(bitmap.GetScanLine(0)[3], 255); // then blue
    EXPECT_EQ(bitmap.GetAlphaChannelOpt()->GetScanLine(0)[0], 255);
    EXPECT_EQ(bitmap.GetAlphaChannelOpt()->GetScanLine(0)[1], 0);

    // Grey with alpha, and 1-bit grey read as bytes unless asked to stay bits.
    ASSERT_TRUE(Load(bitmap, ForeignPng(2, 1, SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8, {10, 20, 30, 40})));
    EXPECT_EQ(bitmap.GetScanLine(0)[3], 30);
    EXPECT_EQ(bitmap.GetAlphaChannelOpt()->GetScanLine(0)[1], 40);
    ASSERT_TRUE(Load(bitmap, ForeignPng(8, 1, SPNG_COLOR_TYPE_GRAYSCALE, 1, {0b10100000})));
    EXPECT_EQ(bitmap.GetPixelFormat(), TOVPixelFormat::ov8g);
    EXPECT_EQ(bitmap.GetScanLine(0)[0], 255);
    EXPECT_EQ(bitmap.GetScanLine(0)[1], 0);

    // Interlaced: the passes land on their rows.
    std::vector<uint8_t> grey(16 * 9);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(Load(bitmap, ForeignPng(16, 9, SPNG_COLOR_TYPE_GRAYSCALE, 8, grey, true)));
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(bitmap.GetScanLine(y)[x], grey[static_cast<size_t>(y * 16 + x)]) << x << "," << y;
}

TEST(ImageIO, JpegIsCloseAndDecodesReducedForAThumbnail) {
    TOVBitmap bitmap(64, 48, TOVPixelFormat::ov24RGB);
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            uint8_t* p = bitmap.GetScanLine(y) + 3 * x;
            p[0] = static_cast<uint8_t>(4 * x);
            p[1] = static_cast<uint8_t>(5 * y);
            p[2] = 128;
        }
    bitmap.GetAlphaChannel()->Fill(0);
    const auto jpeg = Saved(bitmap, kOVImageFormatJPEG);
    EXPECT_EQ(OVImageFormatOf(jpeg.data(), jpeg.size()), kOVImageFormatJPEG);
    TOVBitmap loaded;
    ASSERT_TRUE(Load(loaded, jpeg));
    ASSERT_TRUE(loaded.IsSize(64, 48));
    EXPECT_EQ(loaded.GetAlphaChannelOpt(), nullptr) << "JPEG has no transparency";
    int worst = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int i = 0; i < 64 * 3; ++i)
            worst = std::max(worst, std::abs(loaded.GetScanLine(y)[i] - bitmap.GetScanLine(y)[i]));
    EXPECT_LE(worst, 12);
    // Larger than asked: the smallest DCT scale that still gives 20 pixels on the longer side (3/8).
    ASSERT_TRUE(Load(loaded, jpeg, false, 20));
    EXPECT_TRUE(loaded.IsSize(24, 18));

    TOVBitmap grey(16, 16, TOVPixelFormat::ov8g);
    grey.Fill(90);
    ASSERT_TRUE(Load(loaded, Saved(grey, kOVImageFormatJPEG)));
    EXPECT_EQ(loaded.GetPixelFormat(), TOVPixelFormat::ov8g);
    EXPECT_NEAR(loaded.GetScanLine(8)[8], 90, 2);
}

TEST(ImageIO, DamagedForeignAndOversizedImagesAreRefusedAndChangeNothing) {
    TOVBitmap bitmap(30, 20, TOVPixelFormat::ov24RGB);
    Randomize(bitmap, 2);
    const auto png = Saved(bitmap, kOVImageFormatPNG);
    TOVBitmap target(3, 3, TOVPixelFormat::ov8g);
    const auto unchanged = [&] {
        return target.IsSize(3, 3) && target.GetPixelFormat() == TOVPixelFormat::ov8g;
    };

    // Cut anywhere before the last row's data (a file cut only in its end chunk still has every pixel).
    for (size_t cut : {size_t{0}, size_t{7}, size_t{30}, png.size() / 2, png.size() - 40})
        EXPECT_FALSE(Load(target, std::vector<uint8_t>(png.begin(), png.begin() + cut))) << cut;
    std::vector<uint8_t> damaged = png;
    damaged[damaged.size() / 2] ^= 0xFF;
    EXPECT_FALSE(Load(target, damaged)) << "the chunk's checksum fails";
    EXPECT_FALSE(Load(target, {'G', 'I', 'F', '8', '9', 'a'}));
    EXPECT_TRUE(unchanged());

    // The limit is checked from the header: 30 x 20 is above 500 pixels.
    const int64_t limit = OVImageDecodeLimit();
    OVSetImageDecodeLimit(500);
    EXPECT_FALSE(Load(target, png));
    EXPECT_FALSE(Load(target, Saved(bitmap, kOVImageFormatJPEG)));
    OVSetImageDecodeLimit(limit);
    EXPECT_TRUE(unchanged());

    // A header claiming 2^31 - 1 x 2^31 - 1 pixels: refused without allocating them.
    std::vector<uint8_t> huge = png;
    for (size_t i : {16u, 20u}) {
        huge[i] = 0x7F;
        huge[i + 1] = huge[i + 2] = huge[i + 3] = 0xFF;
    }
    EXPECT_FALSE(Load(target, huge));
    EXPECT_THROW(bitmap.SaveToFile("x.gif"), EOVException);
    EXPECT_THROW(OVSaveImageFormat(bitmap, *std::make_unique<TMemoryStream>(), 5), EOVException);
}
