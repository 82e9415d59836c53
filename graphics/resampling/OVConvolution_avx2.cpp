// The convolution passes' row kernels on AVX2: 16 weights per multiply-add, the sums divided in
// single precision where that is exact.

#include "graphics/OVKernelsAVX2.h"
#include "graphics/resampling/OVConvolution.h"

#include <cstring>
#include <immintrin.h>

namespace ov::avx2 {

namespace {

uint8_t ClampByte(int32_t aValue) {
    return static_cast<uint8_t>(aValue < 0 ? 0 : aValue > 255 ? 255 : aValue);
}

int32_t MirrorClamp(int32_t aPixel, int32_t aSize) {
    const int32_t p = aPixel < 0 ? -aPixel : aPixel >= aSize ? 2 * aSize - 1 - aPixel : aPixel;
    return p < 0 ? 0 : p > aSize - 1 ? aSize - 1 : p;
}

// The spread form of a row of three-byte pixels: entry k, for source position j, holds pixels j and
// j + 1 as (b, b', g, g', r, r', 0, 0) in its low half and pixels j + 2 and j + 3 likewise in its high
// half, so one multiply-add with the weights (w0, w1 | w2, w3) of the four taps starting at j gives
// their sums per channel. Entries are built once per row for the positions tap groups start at;
// positions beyond the edges read mirrored pixels.
void SpreadRow(const uint8_t* aRow, const TOVHorizontalPlanView& aPlan, __m256i* aOut) {
    const __m256i spread = _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1, //
                                            6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
    const int32_t width = aPlan.SourceWidth;
    uint8_t gathered[18];
    for (size_t k = 0; k < static_cast<size_t>(aPlan.SpreadCount); ++k) {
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
inline __m256i FinishTwo(__m256i aSums, __m256 aDivisors) {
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
void Rows3(const __m256i* aSpreadA, const __m256i* aSpreadB, uint8_t* aOutA, uint8_t* aOutB,
           const TOVHorizontalPlanView& aPlan) {
    const auto* weights = reinterpret_cast<const __m256i*>(aPlan.Weights);
    const int32_t count = aPlan.Count;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t first = aPlan.GroupStart[i], groups = aPlan.GroupStart[i + 1] - first;
        const int32_t* at = aPlan.SpreadAt + first;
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

} // namespace

void HorizontalRows3(const uint8_t* aRowA, const uint8_t* aRowB, uint8_t* aOutA, uint8_t* aOutB,
                     const TOVHorizontalPlanView& aPlan, uint8_t* aScratch) {
    auto* spreadA = reinterpret_cast<__m256i*>(aScratch);
    auto* spreadB = spreadA + static_cast<size_t>(aPlan.SpreadCount);
    SpreadRow(aRowA, aPlan, spreadA);
    if (aRowB != aRowA)
        SpreadRow(aRowB, aPlan, spreadB);
    Rows3(spreadA, aRowB != aRowA ? spreadB : spreadA, aOutA, aOutB, aPlan);
}

void HorizontalRow1(const uint8_t* aRow, uint8_t* aOut, const TOVHorizontalPlanView& aPlan) {
    const auto* weights = reinterpret_cast<const __m256i*>(aPlan.Weights);
    const int32_t count = aPlan.Count;
    for (int32_t i = 0; i < count; ++i) {
        if (!aPlan.Inside[i])
            continue; // summed by the caller
        const uint8_t* p = aRow + aPlan.First[i];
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

// Taps are taken in pairs: the bytes of two rows interleaved as 16-bit values, one multiply-add with
// (wa, wb) per eight bytes. The caller checks that every sum stays below 2^23, where single-precision
// division is exact.
size_t VerticalRow(const TOVRowTap* aTaps, size_t aCount, int32_t aDivisor, uint8_t* aOut, size_t aBytes) {
    if (aCount == 0)
        return 0;
    const __m256 d = _mm256_set1_ps(static_cast<float>(aDivisor));
    const TOVRowTap* end = aTaps + aCount;
    size_t x = 0;
    for (; x + 16 <= aBytes; x += 16) {
        auto products = [x](const TOVRowTap& aTap, __m256i& aLow, __m256i& aHigh) {
            const __m256i a =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(aTap.A + x)));
            const __m256i b =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(aTap.B + x)));
            const __m256i w = _mm256_set1_epi32(aTap.Weights);
            aLow = _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w);
            aHigh = _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w);
        };
        __m256i lo, hi;
        products(*aTaps, lo, hi);
        const TOVRowTap* tap = aTaps + 1;
        // Two taps a round: their products summed first, then added to the running sums.
        for (; tap + 1 < end; tap += 2) {
            __m256i l0, h0, l1, h1;
            products(tap[0], l0, h0);
            products(tap[1], l1, h1);
            lo = _mm256_add_epi32(lo, _mm256_add_epi32(l0, l1));
            hi = _mm256_add_epi32(hi, _mm256_add_epi32(h0, h1));
        }
        if (tap != end) {
            __m256i l, h;
            products(*tap, l, h);
            lo = _mm256_add_epi32(lo, l);
            hi = _mm256_add_epi32(hi, h);
        }
        const __m256i qlo = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(lo), d));
        const __m256i qhi = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(hi), d));
        // The unpacking and packing both work per 128-bit half, so the words come out in order.
        const __m256i words = _mm256_packs_epi32(qlo, qhi);
        const __m256i bytes8 = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aOut + x), _mm256_castsi256_si128(bytes8));
    }
    return x;
}

} // namespace ov::avx2
