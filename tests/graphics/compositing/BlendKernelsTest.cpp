// The kernel table's compositing entries against the plain table, and whole renders through both.

#include "graphics/OVKernels.h"
#include "graphics/TOVBitmap.h"
#include "graphics/compositing/OVBlendKernels.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace ov;

namespace {

// The best table of this build and processor, compared with the plain one; skipped when they are one.
class KernelTable : public ::testing::Test {
protected:
    void SetUp() override {
        // When the build or the processor has no vector table, both accessors return the same
        // table and there is nothing to compare.
        if (&OVBestKernels() == &OVPlainKernels())
            GTEST_SKIP() << "no vector kernels in this build or on this processor";
    }
    const TOVKernels& fBest = OVBestKernels();
    const TOVKernels& fPlain = OVPlainKernels();
};

using TKernel = void (*)(uint8_t*, const uint8_t*, const uint8_t*, size_t);

// The 65536 entries cover every destination and value pair: the destination is the low byte and
// the value the high byte of the index. The weight is held the same for the whole run.
void ExpectEqualToScalar(TKernel aKernel) {
    // Every destination and value for a spread of weights.
    std::vector<uint8_t> d(65536), x(65536), w(65536);
    for (int weight : {0, 1, 2, 127, 128, 129, 200, 254, 255}) {
        for (int i = 0; i < 65536; ++i) {
            d[i] = static_cast<uint8_t>(i & 0xFF);
            x[i] = static_cast<uint8_t>(i >> 8);
            w[i] = static_cast<uint8_t>(weight);
        }
        std::vector<uint8_t> reference = d;
        OVBlendBytesScalar(reference.data(), x.data(), w.data(), d.size());
        aKernel(d.data(), x.data(), w.data(), d.size());
        ASSERT_EQ(d, reference) << "weight " << weight;
    }
    // Random runs of odd lengths from unaligned starts.
    std::mt19937 random(11);
    for (int trial = 0; trial < 300; ++trial) {
        const size_t length = random() % 203, offset = random() % 7;
        // Each buffer is 8 bytes longer than the run. The whole buffer is compared, so a kernel
        // that writes before the offset or past the length fails.
        std::vector<uint8_t> dd(length + 8), xx(length + 8), ww(length + 8);
        for (size_t i = 0; i < dd.size(); ++i) {
            dd[i] = static_cast<uint8_t>(random());
            xx[i] = static_cast<uint8_t>(random());
            ww[i] = static_cast<uint8_t>(random());
        }
        std::vector<uint8_t> reference = dd;
        OVBlendBytesScalar(reference.data() + offset, xx.data() + offset, ww.data() + offset, length);
        aKernel(dd.data() + offset, xx.data() + offset, ww.data() + offset, length);
        ASSERT_EQ(dd, reference) << "length " << length << ", offset " << offset;
    }
}

} // namespace

TEST(BlendKernels, TheReferenceIsTheFormula) {
    // The five cases are full weight toward 255, full weight toward 0, half weight with 50 and
    // with 51, and equal destination and value.
    const uint8_t d[] = {0, 255, 100, 100, 30};
    const uint8_t x[] = {255, 0, 50, 51, 30};
    const uint8_t w[] = {255, 255, 128, 128, 77};
    uint8_t out[5];
    std::memcpy(out, d, 5);
    OVBlendBytesScalar(out, x, w, 5);
    // Weight 255 toward 255 stops at 254, while toward 0 it reaches 0 exactly. Both 50 and 51 at
    // weight 128 give 75.
    EXPECT_EQ(out[0], 254);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 75);
    EXPECT_EQ(out[3], 75);
    EXPECT_EQ(out[4], 30);
}

TEST_F(KernelTable, BlendBytesEqualsTheReference) {
    ExpectEqualToScalar(fBest.BlendBytes);
}

TEST_F(KernelTable, WeightExpansionEqualsTheReference) {
    std::mt19937 random(13);
    for (int trial = 0; trial < 300; ++trial) {
        const size_t pixels = random() % 150;
        // The first trial uses limit 255, and the other trials a random limit.
        const uint8_t limit = static_cast<uint8_t>(trial == 0 ? 255 : random());
        std::vector<uint8_t> alpha(pixels + 1);
        for (uint8_t& a : alpha)
            a = static_cast<uint8_t>(random());
        // The buffers are prefilled with 7 and have one byte more than 3 × pixels. That last byte
        // must still match after the call, so an overrun shows.
        std::vector<uint8_t> fast(3 * pixels + 1, 7), reference(3 * pixels + 1, 7);
        OVExpandWeightsScalar(alpha.data(), limit, reference.data(), pixels);
        fBest.ExpandWeights(alpha.data(), limit, fast.data(), pixels);
        ASSERT_EQ(fast, reference) << pixels << " pixels, limit " << int(limit);
    }
}

// Every alpha for opacities and transparencies in and out of range (the vector steps take 0 … 1 only).
TEST_F(KernelTable, AlphaWeightsEqualTheReference) {
    // Stepping by 7 modulo 256 spreads the alphas over all values. The 13 extra entries leave a
    // tail that does not fill a whole block.
    std::vector<uint8_t> alpha(256 + 13);
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = static_cast<uint8_t>(i * 7);
    // Opacities 2.5 and −0.5 and transparencies −5 and 300 are outside their ranges. The best
    // table must handle them exactly as the scalar one does.
    for (const double opacity : {0.0, 1e-9, 0.3333333333333333, 0.5, 0.7, 0.999999, 1.0, 2.5, -0.5})
        for (const int32_t transparency : {-5, 0, 1, 128, 255, 300}) {
            std::vector<uint8_t> fast(alpha.size()), reference(alpha.size());
            fBest.WeighAlphas(alpha.data(), fast.data(), opacity, transparency, alpha.size());
            OVWeighAlphasScalar(alpha.data(), reference.data(), opacity, transparency, alpha.size());
            ASSERT_EQ(fast, reference) << "opacity " << opacity << ", transparency " << transparency;
        }
}

TEST_F(KernelTable, FusedRowBlendEqualsTheReference) {
    std::mt19937 random(17);
    for (int trial = 0; trial < 300; ++trial) {
        const size_t pixels = random() % 150;
        const uint8_t limit = static_cast<uint8_t>(trial % 3 == 0 ? 255 : random());
        std::vector<uint8_t> dest(3 * pixels + 1), source(3 * pixels + 1), alpha(pixels + 1);
        for (uint8_t& v : dest)
            v = static_cast<uint8_t>(random());
        for (uint8_t& v : source)
            v = static_cast<uint8_t>(random());
        // Every fourth row has alphas of 0 and 1 only, as the ground of a text layer.
        for (uint8_t& v : alpha)
            v = static_cast<uint8_t>(trial % 4 == 3 ? random() % 2 : random());
        // Transparent runs at the start or at the end: skipped blocks, and a row's last block overlapping
        // a skipped one or skipped itself.
        if (trial % 4 == 1)
            std::fill(alpha.begin(), alpha.begin() + static_cast<ptrdiff_t>(random() % (pixels + 1)), 0);
        else if (trial % 4 == 2)
            std::fill(alpha.begin() + static_cast<ptrdiff_t>(random() % (pixels + 1)), alpha.end(), 0);
        // The reference is built in two steps: alphas are expanded to per-byte weights under the
        // limit, then blended. The fused scalar and the best kernel must both match it.
        std::vector<uint8_t> reference = dest, weights(3 * pixels + 1);
        OVExpandWeightsScalar(alpha.data(), limit, weights.data(), pixels);
        OVBlendBytesScalar(reference.data(), source.data(), weights.data(), 3 * pixels);
        std::vector<uint8_t> scalar = dest;
        OVBlendRow24Scalar(scalar.data(), source.data(), alpha.data(), limit, pixels);
        fBest.BlendRow24(dest.data(), source.data(), alpha.data(), limit, pixels);
        ASSERT_EQ(scalar, reference) << "the fused reference is the two-step one";
        ASSERT_EQ(dest, reference) << pixels << " pixels";
    }
}

// Every destination, source and weight in every channel position, with runs of fully transparent
// pixels (skipped) and a limit below some alphas.
TEST_F(KernelTable, RowBlendEqualsTheReferenceForEveryChannelAndWeight) {
    constexpr size_t kPixels = 65536 + 45;
    std::vector<uint8_t> dest(3 * kPixels), source(3 * kPixels), alpha(kPixels);
    for (size_t p = 0; p < kPixels; ++p)
        for (size_t c = 0; c < 3; ++c) {
            // 21845 is about a third of 65536, so the three channels of one pixel start a third of
            // the pair sequence apart. Over 65536 pixels each channel position sees every
            // destination and source pair. For example, p = 0 and c = 1 give pair 0x5555, so the
            // destination and the source are both 85.
            const size_t pair = (p + 21845 * c) & 0xFFFF;
            dest[3 * p + c] = static_cast<uint8_t>(pair);
            source[3 * p + c] = static_cast<uint8_t>(pair >> 8);
        }
    for (int weight = 0; weight < 256; ++weight)
        for (const uint8_t limit : {uint8_t{255}, uint8_t{100}}) {
            for (size_t p = 0; p < kPixels; ++p)
                alpha[p] = (p / 96) % 5 == 0 ? 0 : static_cast<uint8_t>(weight);
            std::vector<uint8_t> fast = dest, reference = dest;
            OVBlendRow24Scalar(reference.data(), source.data(), alpha.data(), limit, kPixels);
            fBest.BlendRow24(fast.data(), source.data(), alpha.data(), limit, kPixels);
            ASSERT_EQ(fast, reference) << "weight " << weight << ", limit " << int(limit);
        }
}

TEST_F(KernelTable, VectorOperationsEqualTheReferenceForEveryPair) {
    std::vector<uint8_t> s(65536 + 5), d(65536 + 5);
    for (int o = 0; o < kOVRenderOperationCount; ++o) {
        const auto op = static_cast<TOVRenderOperation>(o);
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] = static_cast<uint8_t>(i >> 8);
            d[i] = static_cast<uint8_t>(i);
        }
        // RenderBytes works in place, with s as both source and output. It returns whether the
        // best table has a vector version of the operation.
        const bool vector = fBest.RenderBytes(op, s.data(), d.data(), s.data(), s.size());
        using enum TOVRenderOperation;
        // These three operations are separable but handled only by the table, so RenderBytes must
        // report no vector version for them.
        const bool tableOnly = op == ovlNormal || op == ovlSoftLight || op == ovlInterpolation;
        ASSERT_EQ(vector, IsSeparable(op) && !tableOnly) << "operation " << o;
        if (!vector)
            continue;
        for (size_t i = 0; i < s.size(); ++i)
            ASSERT_EQ(s[i], OVRenderChannel(op, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)))
                << "operation " << o << ", S " << (i >> 8) << ", D " << (i & 0xFF);
    }
}

// Every operation, every source format, per-pixel alpha and whole-source weights: the render through
// the best table equals the render through the plain one.
TEST_F(KernelTable, RendersEqualThePlainReference) {
    using enum TOVPixelFormat;
    std::mt19937 random(5);
    for (TOVPixelFormat format :
         {ov1g, ov8p, ov8g, ov16g, ov24RGB, ov32f, ovCMYK, ov48RGB, ovCIELab, ov32RGB}) {
        TOVBitmap source(37, 9, format);
        // The raw rows are filled with random bytes, whatever the format.
        for (int32_t y = 0; y < 9; ++y)
            for (int64_t i = 0; i < source.GetRowLen(); ++i)
                source.GetScanLine(y)[i] = static_cast<uint8_t>(random());
        // For the float format, the random bytes are replaced by values from 0 to 1 in steps of
        // 1/999.
        if (format == ov32f)
            for (int32_t y = 0; y < 9; ++y)
                for (int32_t x = 0; x < 37; ++x)
                    source.PixelAt<float>(x, y) = static_cast<float>(random() % 1000) / 999.0f;
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 37; ++x)
                source.SetAlpha(x, y, static_cast<uint8_t>(random()));
        TOVBitmap background(53, 17, ov24RGB);
        // 159 bytes is the 53 pixels of a 24-bit row.
        for (int32_t y = 0; y < 17; ++y)
            for (int32_t x = 0; x < 159; ++x)
                background.GetScanLine(y)[x] = static_cast<uint8_t>(random());
        for (int op = 0; op < kOVRenderOperationCount; ++op)
            for (bool perPixel : {true, false}) {
                TOVBitmap fast(&background), scalar(&background);
                // The per-pixel pass uses the source's own alpha at full opacity. The other pass
                // weights the whole source with transparency 180 and opacity 0.7.
                const int32_t transparency = perPixel ? 255 : 180;
                const double opacity = perPixel ? 1.0 : 0.7;
                source.RenderToTOVBitmapEx(&fast, 3, 2, 47, 13, 0, 0, 37, 9, perPixel, transparency,
                                           TResampleFilter::rfNone, static_cast<TOVRenderOperation>(op),
                                           opacity);
                {
                    // The render inside this block is the plain-table reference that the render
                    // above is compared against.
                    TOVPlainKernelsScope plain;
                    source.RenderToTOVBitmapEx(&scalar, 3, 2, 47, 13, 0, 0, 37, 9, perPixel, transparency,
                                               TResampleFilter::rfNone, static_cast<TOVRenderOperation>(op),
                                               opacity);
                }
                // Comparing all 159 bytes of every row also checks the background outside the
                // target area.
                for (int32_t y = 0; y < 17; ++y)
                    ASSERT_EQ(std::memcmp(fast.GetScanLine(y), scalar.GetScanLine(y), 159), 0)
                        << "format " << static_cast<int>(format) << ", operation " << op << ", row " << y;
            }
    }
}

// The vector fetch of three-byte pixels through a column table: the pixels it reports done equal the
// row's pixels at those columns, for growing, repeating, shuffled and edge-reaching tables; it stops
// before a column whose four-byte word would leave the row.
TEST_F(KernelTable, GatheredPixelsEqualTheRowsPixels) {
    ASSERT_NE(fBest.GatherPixels24, nullptr);
    std::mt19937 random(17);
    const int32_t width = 101;
    std::vector<uint8_t> row(3 * width);
    for (uint8_t& byte : row)
        byte = static_cast<uint8_t>(random());
    for (int trial = 0; trial < 200; ++trial) {
        const int32_t count = 1 + static_cast<int32_t>(random() % 150);
        std::vector<int32_t> table(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            table[i] = trial % 3 == 0   ? static_cast<int32_t>(random() % width)          // shuffled
                       : trial % 3 == 1 ? static_cast<int32_t>(i * (width - 1) / count)   // growing, repeats
                                        : width - 1 - static_cast<int32_t>(random() % 4); // at the end
        std::vector<uint8_t> out(3 * static_cast<size_t>(count) + 4, 0);
        // Passing width − 1 as the limit reflects the word size. Column 100 of a 101-pixel row
        // reads bytes 300 … 303 as a four-byte word, and byte 303 is past the 303-byte row. So
        // only columns below 100 may be fetched.
        const int32_t done = fBest.GatherPixels24(row.data(), table.data(), count, width - 1, out.data());
        ASSERT_LE(done, count);
        for (int32_t i = 0; i < done; ++i) {
            ASSERT_LT(table[i], width - 1) << "a word past the row was read";
            ASSERT_EQ(
                std::memcmp(&out[3 * static_cast<size_t>(i)], &row[3 * static_cast<size_t>(table[i])], 3), 0)
                << "trial " << trial << ", pixel " << i;
        }
        if (trial % 3 == 1) {
            // The growing tables give i × 100 / count, which stays below 100. So no column is
            // refused, and only the last partial steps may be left to the caller.
            EXPECT_GE(done, count - 17) << "a table inside the row is fetched up to its last steps";
        }
    }
}

TEST_F(KernelTable, GatheredBytesEqualTheRowsBytes) {
    ASSERT_NE(fBest.GatherBytes, nullptr);
    std::mt19937 random(19);
    const int32_t width = 67;
    std::vector<uint8_t> row(width);
    for (uint8_t& byte : row)
        byte = static_cast<uint8_t>(random());
    for (int trial = 0; trial < 200; ++trial) {
        const int32_t count = 1 + static_cast<int32_t>(random() % 100);
        std::vector<int32_t> table(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            table[i] = trial % 3 == 0   ? static_cast<int32_t>(random() % width)
                       : trial % 3 == 1 ? static_cast<int32_t>(i * (width - 1) / count)
                                        : width - 1 - static_cast<int32_t>(random() % 4);
        std::vector<uint8_t> out(static_cast<size_t>(count), 0);
        // The limit is width − 3 = 64. A four-byte word at column 64 would read bytes 64 … 67, and
        // byte 67 is past the 67-byte row.
        const int32_t done = fBest.GatherBytes(row.data(), table.data(), count, width - 3, out.data());
        ASSERT_LE(done, count);
        for (int32_t i = 0; i < done; ++i) {
            ASSERT_LT(table[i], width - 3) << "a word past the row was read";
            ASSERT_EQ(out[i], row[static_cast<size_t>(table[i])]) << "trial " << trial << ", byte " << i;
        }
        // Steps of sixteen stop only at the first column whose word would leave the row.
        int32_t firstOutside = 0;
        while (firstOutside < count && table[firstOutside] < width - 3)
            ++firstOutside;
        // The kernel works in steps of sixteen, so it may stop up to 15 columns before the first
        // refused one, and no earlier.
        EXPECT_GE(done, firstOutside - 15) << "trial " << trial;
    }
}

using TPixelKernel = void (*TOVKernels::*)(TOVRenderOperation, TRGB*, const TRGB*, size_t);

// aCount random pairs, then one more, so that an odd length leaves a tail for the plain loop.
void AddRandomPairs(std::vector<TRGB>& aSource, std::vector<TRGB>& aDest, int aCount, unsigned aSeed) {
    std::mt19937 random(aSeed);
    // The loop runs aCount + 1 times.
    for (int i = 0; i <= aCount; ++i) {
        aSource.push_back(CreateRGB(random() % 256, random() % 256, random() % 256));
        aDest.push_back(CreateRGB(random() % 256, random() % 256, random() % 256));
    }
}

// The best and the plain table's aKernel over the pairs, each equal to the reference pixel by pixel.
void ExpectVectorEqualsPlain(TPixelKernel aKernel, std::initializer_list<TOVRenderOperation> aOps,
                             const std::vector<TRGB>& aSource, const std::vector<TRGB>& aDest) {
    // aKernel points to a function-pointer field of TOVKernels. Each table's field is read with .*
    // and called with the same operation.
    for (TOVRenderOperation op : aOps) {
        std::vector<TRGB> vector = aSource, plain = aSource;
        (OVBestKernels().*aKernel)(op, vector.data(), aDest.data(), vector.size());
        (OVPlainKernels().*aKernel)(op, plain.data(), aDest.data(), plain.size());
        for (size_t i = 0; i < aSource.size(); ++i) {
            // Checking the plain result against OVRenderPixel first means a mismatch between the
            // tables is blamed on the vector code.
            ASSERT_EQ(plain[i], OVRenderPixel(op, aSource[i], aDest[i], 0)) << i;
            ASSERT_EQ(vector[i], plain[i]) << "operation " << static_cast<int>(op) << ", pair " << i;
        }
    }
}

// The HSL family eight pixels at a time against the plain model: grays, primaries, ties between the
// largest channels, the lightness boundary around sum 255, and random pairs.
TEST_F(KernelTable, VectorHSLEqualsTheReference) {
    std::vector<TRGB> source, dest;
    // 8³ = 512 colours covering grays, primaries, ties between channels, and the lightness
    // boundary around a sum of 255.
    const uint8_t levels[] = {0, 1, 2, 127, 128, 129, 254, 255};
    for (uint8_t r : levels)
        for (uint8_t g : levels)
            for (uint8_t b : levels)
                source.push_back(CreateRGB(r, g, b));
    const size_t special = source.size();
    // Each special colour is paired with every seventh one (74 of them), giving 512 × 74 = 37888
    // pairs.
    for (size_t i = 0; i < special; ++i)
        for (size_t j = 0; j < special; j += 7)
            source.push_back(source[i]), dest.push_back(source[j]);
    // Putting the 512 specials at the front of dest lines it up with source again. The first 512
    // pairs are each colour with itself.
    dest.insert(dest.begin(), source.begin(), source.begin() + special);
    AddRandomPairs(source, dest, 200000, 11);
    using enum TOVRenderOperation;
    ExpectVectorEqualsPlain(&TOVKernels::RenderHSL, {ovlHue, ovlSaturation, ovlColor, ovlLuminosity}, source,
                            dest);
}

// The linear mixes in single precision with the double-precision fallback near a half: a million random
// pairs (some thousands of them land near a half), every gray pair and the corners of the cube.
TEST_F(KernelTable, VectorLinearMixesEqualTheReference) {
    std::vector<TRGB> source, dest;
    // Every gray source meets 52 gray destinations, 0, 5, …, 255, giving 13312 pairs.
    for (int v = 0; v < 256; ++v)
        for (int w = 0; w < 256; w += 5)
            source.push_back(CreateRGB(v, v, v)), dest.push_back(CreateRGB(w, w, w));
    for (int corner = 0; corner < 64; ++corner) {
        // Bits 0–2 of the counter select the source corner and bits 3–5 the destination corner, so
        // all 8 × 8 corner pairs are covered.
        auto level = [&](int aBit) {
            return (corner >> aBit & 1) ? 255 : 0;
        };
        source.push_back(CreateRGB(level(0), level(1), level(2)));
        dest.push_back(CreateRGB(level(3), level(4), level(5)));
    }
    AddRandomPairs(source, dest, 1000000, 17);
    using enum TOVRenderOperation;
    ExpectVectorEqualsPlain(&TOVKernels::RenderLinear, {ovlStereoColorDubois, ovlLuminosity2}, source, dest);
}

TEST(BlendKernels, ChannelPickersOfBothTablesEqualTheReference) {
    std::mt19937 random(13);
    // 101 pixels is an odd length, so any tail after whole blocks is checked too.
    std::vector<TRGB> source(101), dest(101);
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = CreateRGB(random() % 256, random() % 256, random() % 256);
        dest[i] = CreateRGB(random() % 256, random() % 256, random() % 256);
    }
    using enum TOVRenderOperation;
    for (TOVRenderOperation op : {ovlRed, ovlGreen, ovlBlue, ovlStereoColor, ovlStereoRedGreen})
        for (const TOVKernels* table : {&OVPlainKernels(), &OVBestKernels()}) {
            std::vector<TRGB> result = source;
            table->MixChannels(op, result.data(), dest.data(), result.size());
            for (size_t i = 0; i < source.size(); ++i)
                ASSERT_EQ(result[i], OVRenderPixel(op, source[i], dest[i], 0))
                    << "operation " << static_cast<int>(op) << ", " << table->Name << ", pixel " << i;
        }
}
