// The whole-image resampler: target sizes, contributor weights, the filters' invariants and the
// routing of formats and alpha.

#include "graphics/EOVException.h"
#include "graphics/OVKernels.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/resampling/OVResample.h"
#include "tests/support/BitmapHelpers.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <vector>

using namespace ov;
using namespace ov::test;
using enum TOVPixelFormat;
using enum TResampleFilter;

namespace {

std::vector<std::pair<int32_t, int32_t>> Items(const TOVContributors& c, int32_t i) {
    std::vector<std::pair<int32_t, int32_t>> items;
    for (int32_t k = c.Start[i]; k < c.Start[i + 1]; ++k)
        items.emplace_back(c.Items[k].Pixel, c.Items[k].Weight);
    return items;
}

using TItems = std::vector<std::pair<int32_t, int32_t>>;

} // namespace

TEST(Resample, TargetSizeRules) {
    const struct {
        int32_t W, H;
        bool Fit, ShrinkOnly;
        int32_t OutW, OutH;
    } cases[] = {
        {-1, 50, false, false, 100, 50}, {0, 50, false, false, 200, 50},   {-300, -20, false, false, 300, 20},
        {50, -1, false, false, 50, 25},  {100, 100, true, false, 100, 50}, {400, 100, true, false, 200, 100},
        {-1, 0, true, false, 200, 100},  {300, 50, false, true, 200, 100}, {100, 50, false, true, 100, 50},
        {1, 1, true, false, 1, 1},
    };
    for (const auto& c : cases) {
        TOVBitmap b(200, 100, ov24RGB);
        b.Resample(c.W, c.H, rfTriangle, c.Fit, c.ShrinkOnly);
        EXPECT_EQ(b.GetWidth(), c.OutW) << c.W << " x " << c.H;
        EXPECT_EQ(b.GetHeight(), c.OutH) << c.W << " x " << c.H;
    }
    TOVBitmap five(5, 5, ov24RGB);
    five.Resample(0.5, rfTriangle);
    EXPECT_EQ(five.GetWidth(), 2) << "Round(2.5) = 2";
    EXPECT_EQ(five.GetHeight(), 2);
    TOVBitmap empty;
    empty.Resample(10, 10, rfTriangle);
    EXPECT_TRUE(empty.IsEmpty());
}

// A scale whose sides pass Integer, or that is no number, is refused with the image as it was: the sides
// used to wrap (100 x 80 by 214748364.9 gave 10 x 8; infinity 1 x 1).
TEST(Resample, ScalesBeyondIntegerAreRefusedWithTheImageUnchanged) {
    for (const double scale :
         {214748364.9, 1e300, std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(scale);
        TOVBitmap b(100, 80, ov24RGB);
        b.Fill(static_cast<double>(RGB(77, 77, 77)));
        try {
            b.Resample(scale, rfTriangle);
            ADD_FAILURE() << "no error";
        } catch (const EOVException& e) {
            EXPECT_STREQ(e.what(), "Bitmap is unavailable");
        }
        EXPECT_TRUE(b.IsSize(100, 80));
        EXPECT_EQ(b.GetScanLine(40)[150], 77);
    }
}

// Weights worked out by hand from the kernels: Round(k(c − j) × 256) when enlarging, the kernel
// widened by 1 ÷ scale and scaled by it when shrinking.
TEST(Resample, ContributorWeightsByHand) {
    // Triangle 3 → 5: scale 2, destination 1 sits at source 0.5.
    const TOVContributors up = OVBuildContributors(3, 5, *OVFilterKernel(rfTriangle));
    EXPECT_EQ(Items(up, 0), (TItems{{0, 256}}));
    EXPECT_EQ(Items(up, 1), (TItems{{0, 128}, {1, 128}}));
    EXPECT_EQ(Items(up, 4), (TItems{{2, 256}}));
    // Triangle 5 → 3: scale 0.5, radius 2; destination 1 at source 2: weights 0.5·(1 − |d|·0.5)·256.
    const TOVContributors down = OVBuildContributors(5, 3, *OVFilterKernel(rfTriangle));
    EXPECT_EQ(Items(down, 1), (TItems{{1, 64}, {2, 128}, {3, 64}}));
    // At the left edge the pixels before 0 are mirrored: −1 → 1.
    EXPECT_EQ(Items(down, 0), (TItems{{1, 64}, {0, 128}, {1, 64}}));
    EXPECT_EQ(down.WeightSum[0], 256);
    // Mitchell at a centre: k(0) = 16/18, k(±1) = 1/18: Round(227.6) = 228, Round(14.2) = 14.
    const TOVContributors mitchell = OVBuildContributors(4, 7, *OVFilterKernel(rfMitchell));
    EXPECT_EQ(Items(mitchell, 2), (TItems{{0, 14}, {1, 228}, {2, 14}}));
    // Lanczos3 at a half-way point: sinc(0.5)·sinc(1/6) = 0.6079 → 156, sinc(1.5)·sinc(0.5) =
    // −0.1351 → −35, sinc(2.5)·sinc(5/6) = 0.0243 → 6.
    const TOVContributors lanczos = OVBuildContributors(8, 15, *OVFilterKernel(rfLanczos3));
    EXPECT_EQ(Items(lanczos, 7), (TItems{{1, 6}, {2, -35}, {3, 156}, {4, 156}, {5, -35}, {6, 6}}));
    // Its one sine for both factors gives sinc(x)·sinc(x ÷ 3) to rounding, zeros and edges included.
    const auto sinc = [](double v) {
        return v == 0 ? 1.0 : std::sin(M_PI * v) / (M_PI * v);
    };
    for (int32_t i = -350; i <= 350; ++i) {
        const double x = i / 100.0;
        EXPECT_NEAR(OVFilterKernel(rfLanczos3)->Function(x), std::fabs(x) < 3 ? sinc(x) * sinc(x / 3) : 0,
                    1e-12)
            << x;
    }
    // 3 → 4 at scale 1.5: destination 1 sits at source 2/3.
    //   Hermite: 2·(2/3)³ − 3·(2/3)² + 1 = 0.259 → 66, and 0.741 → 190 at distance 1/3.
    //   Bell: 0.5·(2/3 − 1.5)² = 0.347 → 89, 0.75 − (1/3)² = 0.639 → 164, 0.5·(4/3 − 1.5)² → 4.
    //   B-spline: (2 − 5/3)³ ÷ 6 → 2 at −1 (mirrored to 1), 0.370 → 95, 0.574 → 147, (2/3)³ ÷ 6 → 13.
    //   Box: only the pixel within half a pixel, 1; linear as the tent: 1/3 → 85, 2/3 → 171.
    const struct {
        TResampleFilter Filter;
        TItems Expected;
    } thirds[] = {{rfHermite, {{0, 66}, {1, 190}}},
                  {rfBell, {{0, 89}, {1, 164}, {2, 4}}},
                  {rfBSpline, {{1, 2}, {0, 95}, {1, 147}, {2, 13}}},
                  {rfNearest, {{1, 256}}},
                  {rfLinear, {{0, 85}, {1, 171}}}};
    for (const auto& t : thirds)
        EXPECT_EQ(Items(OVBuildContributors(3, 4, *OVFilterKernel(t.Filter)), 1), t.Expected)
            << static_cast<int>(t.Filter);
    // A single source column: the scale is 5 ÷ 1, and every weight lands on column 0.
    const TOVContributors single = OVBuildContributors(1, 5, *OVFilterKernel(rfTriangle));
    for (int32_t i = 0; i < 5; ++i)
        for (auto [pixel, weight] : Items(single, i))
            EXPECT_EQ(pixel, 0);
    EXPECT_EQ(Items(single, 4), (TItems{{0, 51}, {0, 205}})) << "centre 0.8: 1 − 0.8 and 1 − 0.2";
}

TEST(Resample, OnePixelWideTo5WithTriangleKeepsTheColour) {
    TOVBitmap b(1, 3, RGB(10, 200, 77), 255);
    b.Resample(5, 3, rfTriangle);
    ASSERT_EQ(b.GetWidth(), 5);
    for (int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(b.GetPixels(x, 1), CreateRGB(10, 200, 77)) << x;
}

// The projections make black and white only, so they keep constant black and white images.
TEST(Resample, AConstantImageStaysConstantUnderEveryFilter) {
    for (int f = static_cast<int>(rfNone); f <= static_cast<int>(rfWICCubicHQ); ++f)
        for (auto [w, h] : {std::pair{37, 23}, std::pair{5, 61}}) {
            const bool projection = f == static_cast<int>(rfProjectBW) || f == static_cast<int>(rfProjectWB);
            const TRGB colour = !projection ? CreateRGB(201, 3, 99)
                                : w == 37   ? CreateRGB(255, 255, 255)
                                            : CreateRGB(0, 0, 0);
            TOVBitmap b(13, 17, RGB(colour.r, colour.g, colour.b), 255);
            b.Resample(w, h, static_cast<TResampleFilter>(f));
            ASSERT_EQ(b.GetWidth(), w);
            for (int32_t y = 0; y < h; y += 5)
                for (int32_t x = 0; x < w; x += 3)
                    ASSERT_EQ(b.GetPixels(x, y), colour) << "filter " << f << " at " << x << ", " << y;
        }
}

TEST(Resample, NearestMapsColumnsByTruncation) {
    TOVBitmap b(4, 1, ov8g);
    for (int32_t x = 0; x < 4; ++x)
        b.GetScanLine(0)[x] = static_cast<uint8_t>(10 * x);
    b.Resample(8, 1, rfNone);
    EXPECT_EQ(b.GetPixelFormat(), ov8g) << "nearest keeps the format";
    const uint8_t expected[] = {0, 0, 10, 10, 20, 20, 30, 30};
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(b.GetScanLine(0)[x], expected[x]) << x;

    TOVBitmap bits(4, 1, ov1g);
    bits.GetScanLine(0)[0] = 0x50; // columns 1 and 3 white
    bits.Resample(8, 1, rfNone);
    EXPECT_EQ(bits.GetPixelFormat(), ov1g);
    EXPECT_EQ(bits.GetScanLine(0)[0], 0x33) << "bit by bit: 0 0 1 1 0 0 1 1";

    TOVBitmap indexed(2, 1, ov8p);
    indexed.SetPalette(5, CreateRGB(1, 2, 3));
    indexed.GetScanLine(0)[1] = 5;
    indexed.Resample(4, 2, rfNone);
    EXPECT_EQ(indexed.GetPixels(3, 1), CreateRGB(1, 2, 3)) << "the palette comes along";
}

TEST(Resample, TriangleEnlargingInterpolatesExactly) {
    // 0 and 255 three columns apart at scale (4 − 1) ÷ (2 − 1) = 3: weights 171/85 and 85/171.
    TOVBitmap b(2, 1, ov24RGB);
    b.SetPixels(0, 0, CreateRGB(0, 0, 0));
    b.SetPixels(1, 0, CreateRGB(255, 255, 255));
    b.Resample(4, 1, rfTriangle);
    const uint8_t expected[] = {0, 85 * 255 / 256, 171 * 255 / 256, 255};
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(b.GetPixels(x, 0).r, expected[x]) << x;
}

TEST(Resample, FastLinearAveragesWhenShrinkingAndInterpolatesWhenEnlarging) {
    TOVBitmap row(4, 1, ov24RGB);
    const uint8_t values[] = {10, 20, 40, 80};
    for (int32_t x = 0; x < 4; ++x)
        row.SetPixels(x, 0, CreateRGB(values[x], values[x], values[x]));
    TOVBitmap shrunk(&row);
    shrunk.Resample(2, 1, rfFastLinear);
    // a = 0.5: column 0 averages 0..Round(2) = 10, 20, 40; column 1 averages 2..Round(2) = 40.
    EXPECT_EQ(shrunk.GetPixels(0, 0).r, 23);
    EXPECT_EQ(shrunk.GetPixels(1, 0).r, 40);
    TOVBitmap grown(&row);
    grown.Resample(8, 1, rfFastLinear);
    // a = 2: column 3 at 1.5 is Round(20 + 0.5 × 20) = 30; column 7 at 3.5 clamps to the last.
    EXPECT_EQ(grown.GetPixels(3, 0).r, 30);
    EXPECT_EQ(grown.GetPixels(7, 0).r, 80);
    EXPECT_EQ(grown.GetPixels(2, 0).r, 20);
}

TEST(Resample, GrayStaysGrayOtherFormatsBecome24BitAndAlphaFollowsWithItsFullFlag) {
    TOVBitmap gray(6, 4, ov8g);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            gray.GetScanLine(y)[x] = 77;
    gray.Resample(3, 2, rfLanczos3);
    EXPECT_EQ(gray.GetPixelFormat(), ov8g);
    EXPECT_EQ(gray.GetScanLine(1)[1], 77);

    TOVBitmap palette(6, 4, ov8p);
    palette.Resample(3, 2, rfLanczos3);
    EXPECT_EQ(palette.GetPixelFormat(), ov24RGB);
    EXPECT_EQ(palette.GetPixels(1, 1), palette.GetPixels(0, 0));

    TOVBitmap image(8, 8, RGB(1, 2, 3), 255);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            image.SetAlpha(x, y, x < 4 ? 0 : 255);
    image.GetAlphaChannel()->SetFull(false);
    image.Resample(4, 4, rfTriangle);
    TOVBitmap* alpha = image.GetAlphaChannelOpt();
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetWidth(), 4);
    EXPECT_EQ(alpha->GetPixelFormat(), ov8g);
    EXPECT_FALSE(alpha->GetFull());
    EXPECT_EQ(alpha->GetScanLine(2)[0], 0);
    EXPECT_EQ(alpha->GetScanLine(2)[3], 255);
}

TEST(Resample, ListenersStayWithTheResizedBitmap) {
    TOVBitmap b(10, 10, ov24RGB);
    int changes = 0;
    b.SetOnChanged([&](TObject*) { ++changes; });
    b.Resample(5, 5, rfMitchell);
    EXPECT_EQ(changes, 1);
}

// Random images of odd sizes, up and down on each axis independently, every convolution filter, both
// pixel sizes: the vector passes give the reference's bytes.
TEST(Resample, VectorPassesEqualTheReference) {
    const struct {
        int32_t W, H, NewW, NewH;
    } sizes[] = {{37, 23, 61, 11}, {37, 23, 13, 50}, {5, 3, 203, 2},
                 {101, 7, 3, 9},   {1, 9, 7, 1},     {333, 5, 331, 5}};
    for (int f = static_cast<int>(rfTriangle); f <= static_cast<int>(rfLinear); ++f)
        for (TOVPixelFormat format : {ov24RGB, ov8g})
            for (const auto& s : sizes) {
                TOVBitmap source(s.W, s.H, format);
                Randomize(source, static_cast<uint32_t>(f * 100 + s.NewW));
                TOVBitmap fast(s.NewW, s.NewH, format), reference(s.NewW, s.NewH, format);
                OVResampleConvolution(source.Pixmap(), fast.Pixmap(), static_cast<TResampleFilter>(f), 1);
                TOVPlainKernelsScope plain;
                OVResampleConvolution(source.Pixmap(), reference.Pixmap(), static_cast<TResampleFilter>(f),
                                      1);
                ASSERT_TRUE(SameBytes(fast, reference))
                    << "filter " << f << ", format " << static_cast<int>(format) << ", " << s.W << " x "
                    << s.H << " to " << s.NewW << " x " << s.NewH;
            }
}

// The interpolating scalers through the kernel table and through the plain one: bilinear and bicubic
// (negative weights), enlarged, shrunk and mixed, rows long enough for the vector steps and their tails;
// enlarged 2.5 and 3.4 times, the blocks of eight pixels read their taps through byte windows; shrunk
// by 2 and 2.7, through windows of four values; shrunk by 4.4, too far apart for them.
TEST(Resample, InterpolatedScalersGiveThePlainBytes) {
    const struct {
        int32_t W, H, NewW, NewH;
    } sizes[] = {{37, 23, 61, 11}, {37, 23, 13, 50}, {101, 7, 3, 9},  {333, 5, 331, 17}, {40, 9, 100, 20},
                 {50, 6, 170, 7},  {90, 4, 45, 3},   {160, 9, 59, 5}, {200, 12, 45, 3}};
    for (const bool bicubic : {false, true})
        for (TOVPixelFormat format : {ov24RGB, ov8g, ov32RGB})
            for (const auto& s : sizes) {
                TOVBitmap source(s.W, s.H, format);
                Randomize(source, static_cast<uint32_t>(s.NewW + bicubic));
                TOVBitmap fast(s.NewW, s.NewH, format), reference(s.NewW, s.NewH, format);
                OVResampleInterpolated(source.Pixmap(), fast.Pixmap(), bicubic);
                TOVPlainKernelsScope plain;
                OVResampleInterpolated(source.Pixmap(), reference.Pixmap(), bicubic);
                ASSERT_TRUE(SameBytes(fast, reference))
                    << (bicubic ? "bicubic" : "bilinear") << ", format " << static_cast<int>(format) << ", "
                    << s.W << " x " << s.H << " to " << s.NewW << " x " << s.NewH;
            }
}

TEST(Resample, ThreadsGiveTheSameBytesAsOne) {
    TOVBitmap source(301, 97, ov24RGB);
    Randomize(source, 3);
    for (bool vector : {true, false})
        for (auto [w, h] : {std::pair{150, 200}, std::pair{640, 31}}) {
            std::optional<TOVPlainKernelsScope> plain;
            if (!vector)
                plain.emplace();
            TOVBitmap one(w, h, ov24RGB), three(w, h, ov24RGB);
            OVResampleConvolution(source.Pixmap(), one.Pixmap(), rfLanczos3, 1);
            OVResampleConvolution(source.Pixmap(), three.Pixmap(), rfLanczos3, 3);
            EXPECT_TRUE(SameBytes(one, three)) << w << " x " << h << (vector ? " vector" : " plain");
        }
}

TEST(Resample, ThreadCountFollowsTheSettingsAndAFileBackedSourceUsesOne) {
    TOVGlobalSettings& settings = OVGlobalSettings();
    const int64_t minSize = settings.GetImageProcThreadsMinSize();
    const int32_t maxThreads = settings.GetImageProcMaxThreads();
    settings.SetImageProcThreadsMinSize(100);
    settings.SetImageProcMaxThreads(8);
    TOVBitmap small(9, 9, ov24RGB), large(20, 20, ov24RGB);
    EXPECT_EQ(OVResampleThreads(small.Pixmap()), 1) << "81 pixels are below the minimum";
    EXPECT_EQ(OVResampleThreads(large.Pixmap()), std::min(8, settings.GetCoreCount()));
    settings.SetImageProcMaxThreads(1);
    EXPECT_EQ(OVResampleThreads(large.Pixmap()), 1);
    settings.SetImageProcMaxThreads(8);
    settings.SetDefMinFileSize(0);
    TOVBitmap onDisk(20, 20, ov24RGB);
    settings.SetDefMinFileSize(-1);
    ASSERT_EQ(onDisk.GetLocation(), TOVLocation::ovFile);
    EXPECT_EQ(OVResampleThreads(onDisk.Pixmap()), 1);
    // A file-backed source still resamples correctly.
    Randomize(onDisk, 9);
    TOVBitmap copy(&onDisk);
    onDisk.Resample(7, 31, rfMitchell);
    copy.Resample(7, 31, rfMitchell);
    EXPECT_TRUE(SameBytes(onDisk, copy));
    settings.SetImageProcThreadsMinSize(minSize);
    settings.SetImageProcMaxThreads(maxThreads);
}

// The fast linear scaler (box averages through the convolution passes) against the literal rules.
TEST(Resample, FastLinearEqualsItsReference) {
    const struct {
        int32_t W, H, NewW, NewH;
    } sizes[] = {{37, 23, 61, 11}, {37, 23, 13, 50}, {5, 3, 203, 2},
                 {101, 7, 3, 9},   {40, 30, 10, 7},  {9, 9, 9, 4}};
    for (TOVPixelFormat format : {ov24RGB, ov8g})
        for (const auto& s : sizes)
            for (bool vector : {true, false}) {
                std::optional<TOVPlainKernelsScope> plain;
                if (!vector)
                    plain.emplace();
                TOVBitmap source(s.W, s.H, format);
                Randomize(source, static_cast<uint32_t>(s.NewW * 7 + s.NewH));
                TOVBitmap fast(s.NewW, s.NewH, format), reference(s.NewW, s.NewH, format);
                OVResampleFastLinear(source.Pixmap(), fast.Pixmap());
                OVResampleFastLinearReference(source.Pixmap(), reference.Pixmap());
                ASSERT_TRUE(SameBytes(fast, reference))
                    << "format " << static_cast<int>(format) << ", " << s.W << " x " << s.H << " to "
                    << s.NewW << " x " << s.NewH << (vector ? " vector" : " plain");
            }
}

TEST(Resample, ProjectionsKeepALonePixelOfTheWinningColour) {
    // White 1-bit image with one black pixel, shrunk 4:1 with black winning: the pixel survives, 1-bit.
    // Destination column i covers source columns T(i − 1) to T(i), T(i) = 4i, and the last one to the end.
    const struct {
        int32_t X, Y, DestX, DestY, Black;
    } cases[] = {{5, 6, 2, 2, 1}, {15, 15, 3, 3, 1}, {0, 0, 0, 0, 4}, {13, 2, 3, 1, 1}};
    for (const auto& c : cases) {
        const int32_t x = c.X, y = c.Y;
        TOVBitmap line(16, 16, ov1g);
        for (int32_t r = 0; r < 16; ++r)
            std::fill_n(line.GetScanLine(r), 2, 0xFF);
        line.SetPixels_ov1g(x, y, false);
        line.Resample(4, 4, rfProjectBW);
        ASSERT_EQ(line.GetPixelFormat(), ov1g);
        int black = 0;
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t col = 0; col < 4; ++col)
                black += line.GetPixels_ov1g(col, r) ? 0 : 1;
        EXPECT_EQ(black, c.Black) << "the black pixel at " << x << ", " << y;
        EXPECT_FALSE(line.GetPixels_ov1g(c.DestX, c.DestY)) << x << ", " << y;
    }
    // White winning on a 24-bit image: destination (0, 0) covers source (0, 0) only, (1, 1) all of it.
    TOVBitmap rgb(8, 8, RGB(0, 0, 0), 255);
    rgb.SetPixels(2, 3, CreateRGB(200, 129, 255));
    rgb.Resample(2, 2, rfProjectWB);
    EXPECT_EQ(rgb.GetPixelFormat(), ov24RGB);
    EXPECT_EQ(rgb.GetPixels(1, 1), CreateRGB(255, 255, 255));
    EXPECT_EQ(rgb.GetPixels(0, 0), CreateRGB(0, 0, 0));
    EXPECT_EQ(rgb.GetPixels(1, 0), CreateRGB(0, 0, 0)) << "row 0 covers source row 0 only";
    TOVBitmap dim(8, 8, RGB(0, 0, 0), 255);
    dim.SetPixels(2, 3, CreateRGB(255, 128, 255));
    dim.Resample(2, 2, rfProjectWB);
    EXPECT_EQ(dim.GetPixels(1, 1), CreateRGB(0, 0, 0)) << "a channel at 128 is not above 128";
    // A 1-bit image with another filter becomes 24-bit gray.
    TOVBitmap halftone(8, 8, ov1g);
    for (int32_t r = 0; r < 8; ++r)
        halftone.GetScanLine(r)[0] = 0xAA;
    halftone.Resample(4, 4, rfFastLinear);
    EXPECT_EQ(halftone.GetPixelFormat(), ov24RGB);
    const TRGB gray = halftone.GetPixels(1, 1);
    EXPECT_GT(gray.r, 60);
    EXPECT_LT(gray.r, 200);
}

TEST(Resample, GetAtSizeKeepsOneResampledCopy) {
    TOVBitmap b(40, 30, ov24RGB);
    Randomize(b, 21);
    EXPECT_EQ(b.GetAtSize(40, 30), &b);
    EXPECT_EQ(b.GetAtSize(40, 30, ov24RGB), &b);
    TOVBitmap* small = b.GetAtSize(10, 7);
    ASSERT_NE(small, &b);
    EXPECT_TRUE(small->IsSize(10, 7, ov24RGB));
    TOVBitmap expected(&b);
    expected.Resample(10, 7, rfFastLinear);
    EXPECT_TRUE(SameBytes(*small, expected)) << "fast linear for colour";
    EXPECT_EQ(b.GetAtSize(10, 7), small) << "kept";
    TOVBitmap* nearest = b.GetAtSize(10, 7, ovNull, true, false);
    EXPECT_EQ(nearest->GetPixels(3, 2), b.GetPixels(12, 8))
        << "rebuilt by nearest pixel: (3·40 div 10, 2·30 div 7)";
    TOVBitmap* wide = b.GetAtSize(10, 7, ov32RGB);
    EXPECT_TRUE(wide->IsSize(10, 7, ov32RGB)) << "converted, then resampled";
}

// The seams that resample: MergeWithAlpha with its filter, SyncAlphaChannel with or without smoothing.
TEST(Resample, MergeWithAlphaAndSyncAlphaChannelUseTheResampler) {
    TOVBitmap layer(2, 1, ov24RGB);
    layer.SetPixels(0, 0, CreateRGB(0, 0, 0));
    layer.SetPixels(1, 0, CreateRGB(255, 255, 255));
    layer.GetAlphaChannel(); // opaque
    TOVBitmap target(4, 1, clBlack, 255);
    target.MergeWithAlpha(&layer, 0, 0, 4, 1, 255, rfTriangle, TOVRenderOperation::ovlNormal, true, 0, 0,
                          1.0);
    const uint8_t expected[] = {0, 85 * 255 / 256, 171 * 255 / 256, 255}; // the triangle weights at scale 3
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(target.GetPixels(x, 0).r, expected[x]) << x;

    for (bool smooth : {false, true}) {
        TOVBitmap image(4, 1, ov24RGB);
        auto alpha = std::make_unique<TOVBitmap>(2, 1, ov8g);
        alpha->GetScanLine(0)[0] = 0;
        alpha->GetScanLine(0)[1] = 255;
        image.ReplaceAlphaChannel(std::move(alpha));
        image.SyncAlphaChannel(smooth, false);
        TOVBitmap* synced = image.GetAlphaChannelOpt();
        ASSERT_TRUE(synced->IsSize(4, 1, ov8g));
        EXPECT_EQ(synced->GetScanLine(0)[0], 0);
        EXPECT_EQ(synced->GetScanLine(0)[3], 255);
        if (smooth) {
            EXPECT_GT(synced->GetScanLine(0)[1], 0);
            EXPECT_LT(synced->GetScanLine(0)[1], 255);
        } else {
            EXPECT_EQ(synced->GetScanLine(0)[1], 0) << "nearest: column 1 takes column 0";
        }
    }
}

// The bilinear scaler samples at aligned pixel centres: 2 → 4 puts destination 1 at source 0.25.
TEST(Resample, BilinearAndBicubicKeepTheFormat) {
    TOVBitmap rgb(2, 1, ov24RGB);
    rgb.SetPixels(0, 0, CreateRGB(0, 0, 0));
    rgb.SetPixels(1, 0, CreateRGB(255, 255, 255));
    rgb.Resample(4, 1, rfBilinear);
    const uint8_t expected[] = {0, 64, 191, 255}; // 63.75 and 191.25 rounded
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(rgb.GetPixels(x, 0).g, expected[x]) << x;

    TOVBitmap deep(2, 1, ov16g);
    reinterpret_cast<uint16_t*>(deep.GetScanLine(0))[0] = 0;
    reinterpret_cast<uint16_t*>(deep.GetScanLine(0))[1] = 65535;
    deep.Resample(4, 1, rfBilinear);
    ASSERT_EQ(deep.GetPixelFormat(), ov16g);
    const uint16_t* row = reinterpret_cast<const uint16_t*>(deep.GetScanLine(0));
    EXPECT_EQ(row[1], 16384);
    EXPECT_EQ(row[2], 49151);

    TOVBitmap wide(2, 2, ov32RGB);
    for (int32_t y = 0; y < 2; ++y) {
        wide.PixelAt<TRGBA>(0, y) = TRGBA{0, 0, 0, 0};
        wide.PixelAt<TRGBA>(1, y) = TRGBA{255, 255, 255, 255};
    }
    wide.Resample(4, 2, rfBicubic);
    ASSERT_EQ(wide.GetPixelFormat(), ov32RGB) << "the dedicated scaler keeps all four bytes";
    EXPECT_EQ(wide.PixelAt<TRGBA>(0, 0).a, 0);
    EXPECT_EQ(wide.PixelAt<TRGBA>(3, 1).a, 255);
    EXPECT_GT(wide.PixelAt<TRGBA>(2, 0).a, 128);
    // An edge overshoots with a = −1 and is clamped into 0..255.
    TOVBitmap edge(4, 1, ov8g);
    edge.GetScanLine(0)[0] = edge.GetScanLine(0)[1] = 0;
    edge.GetScanLine(0)[2] = edge.GetScanLine(0)[3] = 255;
    edge.Resample(16, 1, rfBicubic);
    EXPECT_EQ(edge.GetScanLine(0)[0], 0);
    EXPECT_EQ(edge.GetScanLine(0)[15], 255);
}

// A shrink by 4 samples at 1.5 and 5.5: each result interpolates the two neighbours, whatever lies
// between the samples (the view zoomed out reads only the neighbourhoods it shows).
TEST(Resample, BilinearShrinkInterpolatesTheNeighboursOfEachSample) {
    const uint8_t values[8] = {200, 10, 20, 200, 200, 50, 60, 200};
    for (const bool across : {true, false}) {
        TOVBitmap gray(across ? 8 : 1, across ? 1 : 8, ov8g);
        for (int32_t i = 0; i < 8; ++i)
            gray.GetScanLine(across ? 0 : i)[across ? i : 0] = values[i];
        gray.Resample(across ? 2 : 1, across ? 1 : 2, rfBilinear);
        EXPECT_EQ(gray.GetScanLine(0)[0], 15) << (across ? "across" : "down");
        EXPECT_EQ(gray.GetScanLine(across ? 0 : 1)[across ? 1 : 0], 55) << (across ? "across" : "down");
    }
}

// 16-bit gray keeps its format and its 16-bit values under every filter.
TEST(Resample, SixteenBitGrayStaysSixteenBitUnderEveryFilter) {
    auto word = [](TOVBitmap& b, int32_t x, int32_t y) {
        return reinterpret_cast<const uint16_t*>(b.GetScanLine(y))[x];
    };
    for (int f = static_cast<int>(rfNone); f <= static_cast<int>(rfWICCubicHQ); ++f) {
        const auto filter = static_cast<TResampleFilter>(f);
        const bool projection = filter == rfProjectBW || filter == rfProjectWB;
        for (auto [w, h] : {std::pair{7, 5}, std::pair{3, 2}}) {
            TOVBitmap b(4, 3, ov16g);
            for (int32_t y = 0; y < 3; ++y)
                for (int32_t x = 0; x < 4; ++x)
                    reinterpret_cast<uint16_t*>(b.GetScanLine(y))[x] = 0x1234;
            b.Resample(w, h, filter);
            ASSERT_EQ(b.GetPixelFormat(), ov16g) << "filter " << f;
            ASSERT_TRUE(b.IsSize(w, h)) << "filter " << f;
            // High byte 0x12 is dark: the projections draw black.
            const uint16_t expected = projection ? 0 : 0x1234;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    ASSERT_EQ(word(b, x, y), expected) << "filter " << f << " at " << x << ", " << y;
        }
        if (projection)
            continue;
        // A ramp far above 8 bits keeps its order, enlarged and shrunk.
        for (int32_t w : {53, 9}) {
            TOVBitmap ramp(20, 2, ov16g);
            for (int32_t y = 0; y < 2; ++y)
                for (int32_t x = 0; x < 20; ++x)
                    reinterpret_cast<uint16_t*>(ramp.GetScanLine(y))[x] =
                        static_cast<uint16_t>(3000 * x + 500);
            ramp.Resample(w, 2, filter);
            ASSERT_EQ(ramp.GetPixelFormat(), ov16g);
            EXPECT_GT(word(ramp, w - 1, 0), 255 * 100) << "filter " << f;
            for (int32_t x = 1; x < w; ++x)
                ASSERT_LE(word(ramp, x - 1, 1), word(ramp, x, 1))
                    << "filter " << f << ", width " << w << ", x " << x;
        }
    }
}

TEST(Resample, ProjectionsOfSixteenBitGrayUseTheHighByte) {
    TOVBitmap b(4, 4, ov16g);
    for (int32_t y = 0; y < 4; ++y)
        std::memset(b.GetScanLine(y), 0, 8);
    reinterpret_cast<uint16_t*>(b.GetScanLine(1))[2] = 0x8100; // high byte 129: white
    TOVBitmap white(&b);
    white.Resample(2, 2, rfProjectWB);
    ASSERT_EQ(white.GetPixelFormat(), ov16g);
    const auto at = [](TOVBitmap& aBitmap, int32_t x, int32_t y) {
        return reinterpret_cast<const uint16_t*>(aBitmap.GetScanLine(y))[x];
    };
    int whitePixels = 0;
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) {
            EXPECT_TRUE(at(white, x, y) == 0 || at(white, x, y) == 65535);
            whitePixels += at(white, x, y) == 65535;
        }
    EXPECT_EQ(whitePixels, 1);
    reinterpret_cast<uint16_t*>(b.GetScanLine(1))[2] = 0x8000; // high byte 128: not white
    b.Resample(2, 2, rfProjectWB);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(at(b, x, y), 0);
}

// A target that cannot be allocated leaves the picture as it was and says so.
TEST(Resample, AFailedResampleKeepsTheImage) {
    TOVGlobalSettings& settings = OVGlobalSettings();
    TOVBitmap b(5, 4, ov24RGB);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            b.SetPixels(x, y, CreateRGB(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 50), 9));
    TOVBitmap before(&b);
    auto unchanged = [&] {
        ASSERT_TRUE(b.IsSize(5, 4, ov24RGB));
        for (int32_t y = 0; y < 4; ++y)
            ASSERT_EQ(std::memcmp(b.GetScanLine(y), before.GetScanLine(y), 15), 0) << y;
    };
    // Neither a file (its folder is missing) nor memory can hold these targets.
    const bool onDisk = settings.GetAutoLocateOnDisk();
    settings.SetAutoLocateOnDisk(false);
    settings.SetTempPath("/nonexistent-ovralux-folder/");
    for (auto [w, h] :
         {std::pair{INT32_MIN, 4}, std::pair{5, INT32_MAX}, std::pair{-2147483647, -2147483647}}) {
        try {
            b.Resample(w, h, rfTriangle);
            ADD_FAILURE() << "no error for " << w << " x " << h;
        } catch (const EOVException& e) {
            EXPECT_STREQ(e.what(), "Bitmap is unavailable");
        }
        unchanged();
    }
    settings.SetTempPath("");
    settings.SetAutoLocateOnDisk(onDisk);
}
