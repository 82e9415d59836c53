#include "graphics/resampling/OVConvolution.h"

#include "graphics/TOVBitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>

namespace ov {

namespace {

// One entry of a spread row (std::allocator honours the alignment).
struct alignas(32) TSpreadEntry {
    uint8_t Bytes[32];
};

uint8_t ClampByte(int32_t aValue) {
    return static_cast<uint8_t>(std::clamp(aValue, 0, 255));
}

// The reference's handling of positions beyond an edge: mirrored, then clamped.
int32_t MirrorClamp(int32_t aPixel, int32_t aSize) {
    const int32_t p = aPixel < 0 ? -aPixel : aPixel >= aSize ? 2 * aSize - 1 - aPixel : aPixel;
    return std::clamp(p, 0, aSize - 1);
}

// Single-precision division truncated equals the integer division while |sum| < 2^23: a quotient
// that is not whole lies at least 1 ÷ |divisor| from the next integer, more than the rounding error.
constexpr int64_t kExactLimit = int64_t{1} << 23;

template <int N> void HorizontalRow(const uint8_t* aSource, uint8_t* aOut, const TOVContributors& aColumns) {
    for (int32_t i = 0; i < aColumns.Count(); ++i) {
        int32_t sum[N] = {};
        for (int32_t k = aColumns.Start[i]; k < aColumns.Start[i + 1]; ++k) {
            const auto& item = aColumns.Items[k];
            const uint8_t* p = aSource + static_cast<size_t>(item.Pixel) * N;
            for (int c = 0; c < N; ++c)
                sum[c] += item.Weight * p[c];
        }
        for (int c = 0; c < N; ++c)
            aOut[static_cast<size_t>(i) * N + c] = ClampByte(sum[c] / aColumns.WeightSum[i]);
    }
}

} // namespace

void OVHorizontalPassScalar(TOVBitmap& aSource, TOVWorkImage& aWork, const TOVContributors& aColumns,
                            int32_t aChannels, int32_t aFirstRow, int32_t aEndRow) {
    for (int32_t y = aFirstRow; y < aEndRow; ++y) {
        if (aChannels == 3)
            HorizontalRow<3>(aSource.GetScanLine(y), aWork.Row(y), aColumns);
        else
            HorizontalRow<1>(aSource.GetScanLine(y), aWork.Row(y), aColumns);
    }
}

void OVVerticalPassScalar(const TOVWorkImage& aWork, TOVBitmap& aDest, const TOVContributors& aRows,
                          int32_t aChannels, int32_t aFirstRow, int32_t aEndRow) {
    const size_t bytes = static_cast<size_t>(aDest.GetWidth()) * aChannels;
    std::vector<int32_t> sum(bytes);
    for (int32_t y = aFirstRow; y < aEndRow; ++y) {
        std::fill(sum.begin(), sum.end(), 0);
        for (int32_t k = aRows.Start[y]; k < aRows.Start[y + 1]; ++k) {
            const auto& item = aRows.Items[k];
            const uint8_t* row = aWork.Row(std::clamp(item.Pixel, 0, aWork.Height - 1));
            for (size_t x = 0; x < bytes; ++x)
                sum[x] += item.Weight * row[x];
        }
        uint8_t* out = aDest.GetScanLine(y);
        for (size_t x = 0; x < bytes; ++x)
            out[x] = ClampByte(sum[x] / aRows.WeightSum[y]);
    }
}

// Weights go in groups of 16 values. Three-byte pixels take four taps per group, laid out (w0, w1) four
// times then (w2, w3) four times to meet the spread pixels (see SpreadRow); one-byte pixels take 16 taps
// per group straight.
TOVHorizontalPlan OVPlanHorizontal(const TOVContributors& aColumns, int32_t aSourceWidth, int32_t aChannels) {
    TOVHorizontalPlan plan;
    plan.Columns = &aColumns;
    plan.Channels = aChannels;
    plan.SourceWidth = aSourceWidth;
    const int32_t tapsPerGroup = aChannels == 3 ? 4 : 16;
    const int32_t count = aColumns.Count();
    plan.Inside.resize(static_cast<size_t>(count));
    plan.GroupStart.resize(static_cast<size_t>(count) + 1);
    plan.Divisor.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const int16_t* dense = aColumns.Dense.data() + aColumns.DenseStart[i];
        const int32_t taps = aColumns.DenseStart[i + 1] - aColumns.DenseStart[i];
        const int32_t groups = (taps + tapsPerGroup - 1) / tapsPerGroup;
        // The last group's 16-byte load starts at its first tap.
        const int64_t lastLoadEnd =
            static_cast<int64_t>(aColumns.First[i] + (groups - 1) * tapsPerGroup) * aChannels + 16;
        plan.Inside[i] =
            aColumns.First[i] >= 0 && lastLoadEnd <= static_cast<int64_t>(aSourceWidth) * aChannels;
        plan.GroupStart[i] = static_cast<int32_t>(plan.Weights.size() / 16);
        plan.Divisor[i] = static_cast<float>(aColumns.WeightSum[i]);
        int64_t magnitude = 0;
        for (int32_t t = 0; t < taps; ++t)
            magnitude += std::abs(dense[t]);
        plan.Exact = plan.Exact && magnitude * 255 < kExactLimit;
        auto tap = [&](int32_t t) {
            return t < taps ? dense[t] : int16_t{0};
        };
        for (int32_t g = 0; g < groups; ++g) {
            const int32_t t = g * tapsPerGroup;
            for (int32_t k = 0; k < 16; ++k)
                plan.Weights.push_back(aChannels == 3 ? tap(t + (k < 8 ? 0 : 2) + (k & 1)) : tap(t + k));
            if (aChannels == 3)
                plan.SpreadAt.push_back(aColumns.First[i] + t);
        }
    }
    plan.GroupStart[count] = static_cast<int32_t>(plan.Weights.size() / 16);
    // Each group's start position becomes an index into the sorted distinct positions; neighbouring
    // pixels mostly share them.
    plan.SpreadPositions = plan.SpreadAt;
    std::sort(plan.SpreadPositions.begin(), plan.SpreadPositions.end());
    plan.SpreadPositions.erase(std::unique(plan.SpreadPositions.begin(), plan.SpreadPositions.end()),
                               plan.SpreadPositions.end());
    for (int32_t& at : plan.SpreadAt)
        at = static_cast<int32_t>(
            std::lower_bound(plan.SpreadPositions.begin(), plan.SpreadPositions.end(), at) -
            plan.SpreadPositions.begin());
    return plan;
}

namespace {

// A one-byte destination pixel near an edge: its taps with mirrored positions, as the reference sums
// them.
void EdgePixel(const uint8_t* aRow, const TOVHorizontalPlan& aPlan, int32_t aIndex, uint8_t* aOut) {
    const TOVContributors& c = *aPlan.Columns;
    int32_t sum = 0;
    for (int32_t k = c.DenseStart[aIndex]; k < c.DenseStart[aIndex + 1]; ++k)
        sum +=
            c.Dense[k] * aRow[MirrorClamp(c.First[aIndex] + (k - c.DenseStart[aIndex]), aPlan.SourceWidth)];
    aOut[aIndex] = ClampByte(sum / c.WeightSum[aIndex]);
}

// The spread form of a row of three-byte pixels: entry k, for source position j, holds pixels j and
// j + 1 as (b, b', g, g', r, r', 0, 0) in its low half and pixels j + 2 and j + 3 likewise in its high
// half, so one multiply-add with the weights (w0, w1 | w2, w3) of the four taps starting at j gives
// their sums per channel. Entries are built once per row for the positions tap groups start at;
// positions beyond the edges read mirrored pixels.
__attribute__((target("avx2"))) void SpreadRow(const uint8_t* aRow, const TOVHorizontalPlan& aPlan,
                                               __m256i* aOut) {
    const __m256i spread = _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1, //
                                            6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
    const int32_t width = aPlan.SourceWidth;
    uint8_t gathered[18];
    for (size_t k = 0; k < aPlan.SpreadPositions.size(); ++k) {
        const int32_t j = aPlan.SpreadPositions[k];
        const uint8_t* bytes = aRow + 3 * static_cast<ptrdiff_t>(j);
        // The 16-byte load reaches into pixel j + 5: near the edges the pixels are gathered first.
        if (j < 0 || 3 * static_cast<int64_t>(j) + 16 > 3 * static_cast<int64_t>(width)) {
            for (int32_t p = 0; p < 6; ++p)
                for (int32_t c = 0; c < 3; ++c)
                    gathered[3 * p + c] = aRow[3 * static_cast<size_t>(MirrorClamp(j + p, width)) + c];
            bytes = gathered;
        }
        aOut[k] = _mm256_shuffle_epi8(
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))), spread);
    }
}

// The sums (b, g, r, 0) of two pixels, one per half, divided, clamped and packed: the three bytes of
// each at the start of its half.
__attribute__((target("avx2"))) inline __m256i FinishTwo(__m256i aSums, __m256 aDivisors) {
    const __m256i q = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(aSums), aDivisors));
    const __m256i words = _mm256_packs_epi32(q, q);
    return _mm256_packus_epi16(words, words);
}

// Four bytes where the next pixel follows (it overwrites the fourth), three at the end of the row.
inline void StorePixel(uint8_t* aOut, int32_t aIndex, int32_t aCount, int32_t aBGR) {
    if (aIndex + 1 < aCount)
        std::memcpy(aOut + 3 * static_cast<size_t>(aIndex), &aBGR, 4);
    else
        std::memcpy(aOut + 3 * static_cast<size_t>(aIndex), &aBGR, 3);
}

// Two rows at once from their spread forms: each group's weights serve both, and the two running sums
// are independent.
__attribute__((target("avx2"))) void HorizontalRows3AVX2(const __m256i* aSpreadA, const __m256i* aSpreadB,
                                                         uint8_t* aOutA, uint8_t* aOutB,
                                                         const TOVHorizontalPlan& aPlan) {
    const auto* weights = reinterpret_cast<const __m256i*>(aPlan.Weights.data());
    const int32_t count = static_cast<int32_t>(aPlan.GroupStart.size()) - 1;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t first = aPlan.GroupStart[i], groups = aPlan.GroupStart[i + 1] - first;
        const int32_t* at = aPlan.SpreadAt.data() + first;
        __m256i accA = _mm256_setzero_si256(), accB = _mm256_setzero_si256();
        for (int32_t g = 0; g < groups; ++g) {
            const __m256i w = _mm256_loadu_si256(weights + first + g);
            accA = _mm256_add_epi32(accA, _mm256_madd_epi16(_mm256_load_si256(aSpreadA + at[g]), w));
            accB = _mm256_add_epi32(accB, _mm256_madd_epi16(_mm256_load_si256(aSpreadB + at[g]), w));
        }
        // Fold each row's halves: row A in the low half, row B in the high half.
        const __m256i folded = _mm256_add_epi32(_mm256_permute2x128_si256(accA, accB, 0x20),
                                                _mm256_permute2x128_si256(accA, accB, 0x31));
        const __m256i bytes = FinishTwo(folded, _mm256_set1_ps(aPlan.Divisor[i]));
        StorePixel(aOutA, i, count, _mm256_cvtsi256_si32(bytes));
        StorePixel(aOutB, i, count, _mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)));
    }
}

__attribute__((target("avx2"))) void HorizontalRow1AVX2(const uint8_t* aRow, uint8_t* aOut,
                                                        const TOVHorizontalPlan& aPlan) {
    const auto* weights = reinterpret_cast<const __m256i*>(aPlan.Weights.data());
    const int32_t count = static_cast<int32_t>(aPlan.Inside.size());
    for (int32_t i = 0; i < count; ++i) {
        if (!aPlan.Inside[i]) {
            EdgePixel(aRow, aPlan, i, aOut);
            continue;
        }
        const uint8_t* p = aRow + aPlan.Columns->First[i];
        const int32_t first = aPlan.GroupStart[i], groups = aPlan.GroupStart[i + 1] - first;
        __m256i acc = _mm256_setzero_si256();
        for (int32_t g = 0; g < groups; ++g) {
            const __m256i v =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * g)));
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(v, _mm256_loadu_si256(weights + first + g)));
        }
        __m128i s = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
        s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
        const float q = static_cast<float>(_mm_cvtsi128_si32(s)) / aPlan.Divisor[i];
        aOut[i] = ClampByte(static_cast<int32_t>(q));
    }
}

} // namespace

void OVHorizontalPassAVX2(TOVBitmap& aSource, TOVWorkImage& aWork, const TOVHorizontalPlan& aPlan,
                          int32_t aFirstRow, int32_t aEndRow) {
    if (aPlan.Channels == 1) {
        for (int32_t y = aFirstRow; y < aEndRow; ++y)
            HorizontalRow1AVX2(aSource.GetScanLine(y), aWork.Row(y), aPlan);
        return;
    }
    // Two rows at a time; a last odd row is computed twice, into a scratch row the second time.
    std::vector<uint8_t> scratch(aWork.Stride + 4);
    const size_t entries = aPlan.SpreadPositions.size();
    std::vector<TSpreadEntry> entriesA(entries), entriesB(entries);
    auto* spreadA = reinterpret_cast<__m256i*>(entriesA.data());
    auto* spreadB = reinterpret_cast<__m256i*>(entriesB.data());
    for (int32_t y = aFirstRow; y < aEndRow; y += 2) {
        const bool pair = y + 1 < aEndRow;
        SpreadRow(aSource.GetScanLine(y), aPlan, spreadA);
        if (pair)
            SpreadRow(aSource.GetScanLine(y + 1), aPlan, spreadB);
        HorizontalRows3AVX2(spreadA, pair ? spreadB : spreadA, aWork.Row(y),
                            pair ? aWork.Row(y + 1) : scratch.data(), aPlan);
    }
}

// Rows are taken in pairs: the bytes of two rows interleaved as 16-bit values, one multiply-add with
// (wa, wb) per eight bytes. An odd last row pairs with itself at weight 0.
__attribute__((target("avx2"))) void OVVerticalPassAVX2(const TOVWorkImage& aWork, TOVBitmap& aDest,
                                                        const TOVContributors& aRows, int32_t aChannels,
                                                        int32_t aFirstRow, int32_t aEndRow) {
    const size_t bytes = static_cast<size_t>(aDest.GetWidth()) * aChannels;
    struct TPair {
        const uint8_t* A;
        const uint8_t* B;
        int32_t Weights;
    };
    std::vector<TPair> pairs;
    for (int32_t y = aFirstRow; y < aEndRow; ++y) {
        pairs.clear();
        int64_t magnitude = 0;
        for (int32_t k = aRows.Start[y]; k < aRows.Start[y + 1]; k += 2) {
            const auto& a = aRows.Items[k];
            const bool single = k + 1 == aRows.Start[y + 1];
            const auto& b = single ? a : aRows.Items[k + 1];
            const int32_t wb = single ? 0 : b.Weight;
            pairs.push_back({aWork.Row(std::clamp(a.Pixel, 0, aWork.Height - 1)),
                             aWork.Row(std::clamp(b.Pixel, 0, aWork.Height - 1)),
                             static_cast<int32_t>((static_cast<uint32_t>(wb) << 16) |
                                                  (static_cast<uint32_t>(a.Weight) & 0xFFFF))});
            magnitude += std::abs(a.Weight) + std::abs(wb);
        }
        uint8_t* out = aDest.GetScanLine(y);
        const int32_t divisor = aRows.WeightSum[y];
        size_t x = 0;
        if (magnitude * 255 < kExactLimit) {
            const __m256 d = _mm256_set1_ps(static_cast<float>(divisor));
            for (; x + 16 <= bytes; x += 16) {
                __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
                for (const TPair& p : pairs) {
                    const __m256i a =
                        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p.A + x)));
                    const __m256i b =
                        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p.B + x)));
                    const __m256i w = _mm256_set1_epi32(p.Weights);
                    lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
                    hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
                }
                const __m256i qlo = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(lo), d));
                const __m256i qhi = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(hi), d));
                // The unpacking and packing both work per 128-bit half, so the words come out in order.
                const __m256i words = _mm256_packs_epi32(qlo, qhi);
                const __m256i bytes8 = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(bytes8));
            }
        }
        for (; x < bytes; ++x) {
            int32_t sum = 0;
            for (int32_t k = aRows.Start[y]; k < aRows.Start[y + 1]; ++k)
                sum += aRows.Items[k].Weight *
                       aWork.Row(std::clamp(aRows.Items[k].Pixel, 0, aWork.Height - 1))[x];
            out[x] = ClampByte(sum / divisor);
        }
    }
}

} // namespace ov
