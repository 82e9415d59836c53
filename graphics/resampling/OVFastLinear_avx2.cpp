// The fast linear resampler's interpolation on AVX2: four values at a time in double precision, the
// same operations in the same order as the plain rule; and the interpolating scalers' passes.

#include "graphics/OVKernelsAVX2.h"
#include "graphics/resampling/OVResample.h"

#include <cstring>
#include <immintrin.h>

namespace ov::avx2 {

namespace {

// Interpolate on four values in double precision: the same operations in the same order, and the
// processor's rounding to nearest (halves to even) for Round.
inline __m128i Interpolate4(__m128i aLow, __m128i aHigh, __m256d aFraction) {
    const __m256d low = _mm256_cvtepi32_pd(aLow);
    const __m256d value =
        _mm256_add_pd(low, _mm256_mul_pd(aFraction, _mm256_cvtepi32_pd(_mm_sub_epi32(aHigh, aLow))));
    return _mm256_cvttpd_epi32(_mm256_round_pd(value, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

} // namespace

// One row between two rows, 16 bytes at a time: the bytes done.
size_t InterpolateRow(const uint8_t* aTop, const uint8_t* aBottom, uint8_t* aOut, size_t aBytes,
                      double aFraction) {
    const __m256d f = _mm256_set1_pd(aFraction);
    size_t x = 0;
    for (; x + 16 <= aBytes; x += 16) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aTop + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aBottom + x));
        __m128i parts[4];
        parts[0] = Interpolate4(_mm_cvtepu8_epi32(t), _mm_cvtepu8_epi32(b), f);
        parts[1] =
            Interpolate4(_mm_cvtepu8_epi32(_mm_srli_si128(t, 4)), _mm_cvtepu8_epi32(_mm_srli_si128(b, 4)), f);
        parts[2] =
            Interpolate4(_mm_cvtepu8_epi32(_mm_srli_si128(t, 8)), _mm_cvtepu8_epi32(_mm_srli_si128(b, 8)), f);
        parts[3] = Interpolate4(_mm_cvtepu8_epi32(_mm_srli_si128(t, 12)),
                                _mm_cvtepu8_epi32(_mm_srli_si128(b, 12)), f);
        const __m128i words = _mm_packs_epi32(parts[0], parts[1]),
                      words2 = _mm_packs_epi32(parts[2], parts[3]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aOut + x), _mm_packus_epi16(words, words2));
    }
    return x;
}

// One row of three-byte pixels widened: each destination pixel from its two source pixels, read as
// four bytes: the pixels done (the last ones, whose fourth byte would lie past the row, are left to
// the caller).
int32_t InterpolatePixels(const uint8_t* aRow, uint8_t* aOut, const TOVLinearStep* aSteps, int32_t aCount,
                          int32_t aWidth) {
    const int32_t count = aCount;
    int32_t i = 0;
    for (; i < count && aSteps[i].High < aWidth - 1; ++i) {
        int32_t low = 0, high = 0;
        std::memcpy(&low, aRow + 3 * static_cast<size_t>(aSteps[i].Low), 4);
        std::memcpy(&high, aRow + 3 * static_cast<size_t>(aSteps[i].High), 4);
        const __m128i q =
            Interpolate4(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(low)),
                         _mm_cvtepu8_epi32(_mm_cvtsi32_si128(high)), _mm256_set1_pd(aSteps[i].Fraction));
        const __m128i words = _mm_packs_epi32(q, q);
        const int32_t bgr = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        if (i + 1 < count)
            std::memcpy(aOut + 3 * static_cast<size_t>(i), &bgr, 4); // the next pixel overwrites the fourth
        else
            std::memcpy(aOut + 3 * static_cast<size_t>(i), &bgr, 3);
    }
    return i;
}

namespace {

// The eight 32-bit words at the byte offsets, their bytes from aEnd on read as 0.
__m256i WordsBefore(const uint8_t* aBase, const int32_t* aOffsets, const uint8_t* aEnd) {
    alignas(32) int32_t words[8] = {};
    for (int i = 0; i < 8; ++i) {
        const uint8_t* at = aBase + aOffsets[i];
        std::memcpy(&words[i], at, aEnd - at < 4 ? static_cast<size_t>(aEnd - at) : 4);
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(words));
}

// Up to 32 value bytes in the order of the values (8 per 128-bit half) as aChannels vectors of eight
// values in single precision.
template <int32_t aChannels> inline void WidenValues(__m256i aBytes, __m256* aValues) {
    const __m128i low = _mm256_castsi256_si128(aBytes), high = _mm256_extracti128_si256(aBytes, 1);
    const __m128i chunks[4] = {low, _mm_srli_si128(low, 8), high, _mm_srli_si128(high, 8)};
#pragma GCC unroll 4
    for (int32_t i = 0; i < aChannels; ++i)
        aValues[i] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(chunks[i]));
}

// The channels of eight pixels whose first bytes a gather of four bytes each brought in (pixel i in
// 32-bit lane i), as aChannels vectors of eight values in single precision, in the pixels' byte order.
template <int32_t aChannels> inline void WidenPixels(__m256i aPixels, __m256* aValues) {
    if constexpr (aChannels == 1) {
        aValues[0] = _mm256_cvtepi32_ps(_mm256_and_si256(aPixels, _mm256_set1_epi32(0xFF)));
    } else {
        if constexpr (aChannels == 3) {
            // Each 128-bit lane drops the fourth bytes of its four pixels; the permute joins the two
            // 12-byte runs.
            const __m256i packed = _mm256_shuffle_epi8(
                aPixels, _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4,
                                          5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
            aPixels = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
        }
        WidenValues<aChannels>(aPixels, aValues);
    }
}

// The filtered values of destination pixels x … x + 7 (block x ÷ 8) of one source row, as aChannels
// vectors of eight. A block with byte windows reads each tap's values as one 16-byte load laid out by its
// shuffle, one with quarter windows each run of four values of all taps as one 16-byte load shuffled into
// words for each tap; the others gather the four bytes at each pixel's offset (the last pixels of the row,
// whose words would end past it, read one by one). Products and sums as the plain loop makes them.
template <int32_t aChannels, int32_t aFixedTaps = 0>
[[gnu::always_inline]] inline void FilterBlock(const uint8_t* aRow, size_t aRowBytes,
                                               const TOVPixelTaps& aTaps, size_t aX, __m256* aSums) {
    const size_t pixels = aTaps.Count / static_cast<size_t>(aChannels), blocks = pixels / 8;
    const size_t j = aX * static_cast<size_t>(aChannels), block = aX / 8;
    const int32_t taps = aFixedTaps ? aFixedTaps : aTaps.Taps;
#pragma GCC unroll 4
    for (int32_t i = 0; i < aChannels; ++i)
        aSums[i] = _mm256_setzero_ps();
    auto add = [&](int32_t k, const __m256* values) {
        const float* weights = aTaps.Weight + k * aTaps.Count + j;
#pragma GCC unroll 4
        for (int32_t i = 0; i < aChannels; ++i)
            aSums[i] = _mm256_add_ps(aSums[i], _mm256_mul_ps(_mm256_loadu_ps(weights + 8 * i), values[i]));
    };
    if (aTaps.WindowBase && aTaps.WindowBase[block] >= 0) {
        for (int32_t k = 0; k < taps; ++k) {
            const size_t window = k * blocks + block;
            const __m256i bytes = _mm256_shuffle_epi8(
                _mm256_broadcastsi128_si256(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(aRow + aTaps.WindowBase[window]))),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aTaps.WindowMask + 32 * window)));
            __m256 values[4];
            WidenValues<aChannels>(bytes, values);
            add(k, values);
        }
    } else if (aTaps.QuarterBase && aTaps.QuarterBase[2 * aChannels * block] >= 0) {
        const int32_t* bases = aTaps.QuarterBase + 2 * aChannels * block;
        __m256i windows[aChannels];
#pragma GCC unroll 4
        for (int32_t i = 0; i < aChannels; ++i)
            windows[i] = _mm256_inserti128_si256(
                _mm256_castsi128_si256(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(aRow + bases[2 * i]))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(aRow + bases[2 * i + 1])), 1);
        const uint8_t* masks = aTaps.QuarterMask + block * static_cast<size_t>(taps) * aChannels * 32;
        for (int32_t k = 0; k < taps; ++k) {
            __m256 values[4];
#pragma GCC unroll 4
            for (int32_t i = 0; i < aChannels; ++i)
                values[i] = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(
                    windows[i], _mm256_loadu_si256(reinterpret_cast<const __m256i*>(
                                    masks + (static_cast<size_t>(k) * aChannels + i) * 32))));
            add(k, values);
        }
    } else {
        const __m256i lastInside = _mm256_set1_epi32(static_cast<int32_t>(aRowBytes) - 4);
        __m256i beyond = _mm256_setzero_si256();
        for (int32_t k = 0; k < taps; ++k)
            beyond = _mm256_or_si256(beyond,
                                     _mm256_cmpgt_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(
                                                            aTaps.Index + k * pixels + aX)),
                                                        lastInside));
        const bool inside = _mm256_testz_si256(beyond, beyond);
        for (int32_t k = 0; k < taps; ++k) {
            const int32_t* offsets = aTaps.Index + k * pixels + aX;
            __m256 values[4];
            WidenPixels<aChannels>(
                inside
                    ? _mm256_i32gather_epi32(reinterpret_cast<const int*>(aRow),
                                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets)), 1)
                    : WordsBefore(aRow, offsets, aRow + aRowBytes),
                values);
            add(k, values);
        }
    }
}

template <int32_t aChannels>
void HorizontalPixelTaps(const uint8_t* aRow, size_t aRowBytes, float* aOut, const TOVPixelTaps& aTaps) {
    const size_t pixels = aTaps.Count / static_cast<size_t>(aChannels);
    size_t x = 0;
    for (; x + 8 <= pixels; x += 8) {
        __m256 sums[4];
        FilterBlock<aChannels>(aRow, aRowBytes, aTaps, x, sums);
#pragma GCC unroll 4
        for (int32_t i = 0; i < aChannels; ++i)
            _mm256_storeu_ps(aOut + x * aChannels + 8 * i, sums[i]);
    }
    OVHorizontalTapsToFloatRange(x, pixels, aRow, aOut, aTaps);
}

// Up to four vectors of eight sums as 32 bytes in order, rounded half to even (the processor's mode) and
// clamped by saturation.
// Up to four vectors of eight 32-bit whole numbers as 32 bytes in order, clamped to 0 … 255 by saturation.
inline __m256i PackWhole(const __m256i* aWhole, int32_t aCount) {
    const __m256i zero = _mm256_setzero_si256();
    const auto at = [&](int32_t i) {
        return i < aCount ? aWhole[i] : zero;
    };
    // Packing works within 128-bit lanes: the permute puts the 32 bytes back in order.
    const __m256i bytes =
        _mm256_packus_epi16(_mm256_packus_epi32(at(0), at(1)), _mm256_packus_epi32(at(2), at(3)));
    return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

inline __m256i PackSums(const __m256* aSums, int32_t aCount) {
    __m256i whole[4];
    for (int32_t i = 0; i < aCount; ++i)
        whole[i] = _mm256_cvtps_epi32(aSums[i]);
    return PackWhole(whole, aCount);
}

// The first aChannels × 8 bytes of aBytes to aOut.
template <int32_t aChannels> inline void StoreValues(uint8_t* aOut, __m256i aBytes) {
    if constexpr (aChannels == 4) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(aOut), aBytes);
    } else if constexpr (aChannels == 3) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aOut), _mm256_castsi256_si128(aBytes));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(aOut + 16), _mm256_extracti128_si256(aBytes, 1));
    } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(aOut), _mm256_castsi256_si128(aBytes));
    }
}

// Each source row's block filtered and added into the block's sums at once, in the order of the plain
// passes.
template <int32_t aChannels, int32_t aFixedTaps = 0>
void FilterAndCombine(const uint8_t* const* aRows, const float* aRowWeights, int32_t aRowTaps,
                      size_t aRowBytes, uint8_t* aOut, const TOVPixelTaps& aTaps) {
    const int32_t rowTaps = aFixedTaps ? aFixedTaps : aRowTaps;
    const size_t pixels = aTaps.Count / static_cast<size_t>(aChannels);
    size_t x = 0;
    for (; x + 8 <= pixels; x += 8) {
        __m256 sums[4] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
        __m256 filtered[4];
#pragma GCC unroll 4
        for (int32_t t = 0; t < rowTaps; ++t) {
            FilterBlock<aChannels, aFixedTaps>(aRows[t], aRowBytes, aTaps, x, filtered);
            const __m256 weight = _mm256_set1_ps(aRowWeights[t]);
#pragma GCC unroll 4
            for (int32_t i = 0; i < aChannels; ++i)
                sums[i] = t == 0 ? _mm256_mul_ps(weight, filtered[i])
                                 : _mm256_add_ps(sums[i], _mm256_mul_ps(weight, filtered[i]));
        }
        StoreValues<aChannels>(aOut + x * aChannels, PackSums(sums, aChannels));
    }
    OVFilterAndCombineRange(x, pixels, aRows, aRowWeights, aRowTaps, aOut, aTaps);
}

// Bilinear in fixed point: the filtered values of destination pixels x … x + 7 of one source row as
// aChannels vectors of eight 32-bit numbers. With quarter windows each run of four values comes as pairs
// of 16-bit words (tap 0's byte, tap 1's) from one shuffle and is weighted by one multiply-add; a block
// without them is computed one value at a time.
template <int32_t aChannels>
[[gnu::always_inline]] inline void PairBlock(const uint8_t* aRow, const TOVPixelTaps& aTaps, size_t aX,
                                             __m256i* aValues) {
    const size_t j = aX * static_cast<size_t>(aChannels), block = aX / 8;
    const int32_t* bases = aTaps.QuarterBase + 2 * aChannels * block;
    if (bases[0] >= 0) {
        const uint8_t* masks = aTaps.PairMask + block * aChannels * 32;
#pragma GCC unroll 4
        for (int32_t i = 0; i < aChannels; ++i) {
            const __m256i window = _mm256_inserti128_si256(
                _mm256_castsi128_si256(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(aRow + bases[2 * i]))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(aRow + bases[2 * i + 1])), 1);
            aValues[i] = _mm256_madd_epi16(
                _mm256_shuffle_epi8(window,
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks + 32 * i))),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aTaps.PairWeight + j + 8 * i)));
        }
        return;
    }
    const size_t pixels = aTaps.Count / static_cast<size_t>(aChannels);
    alignas(32) int32_t values[8 * aChannels];
    for (int32_t v = 0; v < 8 * aChannels; ++v) {
        const size_t x = aX + static_cast<size_t>(v / aChannels);
        const int32_t c = v % aChannels, weights = aTaps.PairWeight[j + static_cast<size_t>(v)];
        values[v] = (weights & 0xFFFF) * aRow[aTaps.Index[x] + c] +
                    (weights >> 16) * aRow[aTaps.Index[pixels + x] + c];
    }
#pragma GCC unroll 4
    for (int32_t i = 0; i < aChannels; ++i)
        aValues[i] = _mm256_load_si256(reinterpret_cast<const __m256i*>(values + 8 * i));
}

// (v0·top + v1·bottom + 2^14) >> 15 on eight values: both fit 16 bits, so one multiply-add of the two
// joined into pairs.
inline __m256i CombinePair(__m256i aTop, __m256i aBottom, __m256i aWeights) {
    const __m256i sum = _mm256_madd_epi16(_mm256_or_si256(aTop, _mm256_slli_epi32(aBottom, 16)), aWeights);
    return _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(1 << 14)), 15);
}

template <int32_t aChannels>
void PairsToWords(const uint8_t* aRow, int16_t* aOut, const TOVPixelTaps& aTaps) {
    const size_t pixels = aTaps.Count / static_cast<size_t>(aChannels);
    size_t x = 0;
    for (; x + 8 <= pixels; x += 8) {
        __m256i values[4];
        PairBlock<aChannels>(aRow, aTaps, x, values);
        int16_t* out = aOut + x * aChannels;
        // Packing works within 128-bit lanes: the permute puts the words back in order.
        for (int32_t i = 0; i + 1 < aChannels; i += 2)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * i),
                                _mm256_permute4x64_epi64(_mm256_packs_epi32(values[i], values[i + 1]), 0xD8));
        if constexpr (aChannels % 2 == 1)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * (aChannels - 1)),
                             _mm256_castsi256_si128(_mm256_permute4x64_epi64(
                                 _mm256_packs_epi32(values[aChannels - 1], values[aChannels - 1]), 0xD8)));
    }
    OVHorizontalPairsRange(x, pixels, aRow, aOut, aTaps);
}

template <int32_t aChannels>
void PairsCombined(const uint8_t* aTop, const uint8_t* aBottom, int32_t aWeights, uint8_t* aOut,
                   const TOVPixelTaps& aTaps) {
    const size_t pixels = aTaps.Count / static_cast<size_t>(aChannels);
    const __m256i weights = _mm256_set1_epi32(aWeights);
    size_t x = 0;
    for (; x + 8 <= pixels; x += 8) {
        __m256i top[4], bottom[4];
        PairBlock<aChannels>(aTop, aTaps, x, top);
        PairBlock<aChannels>(aBottom, aTaps, x, bottom);
#pragma GCC unroll 4
        for (int32_t i = 0; i < aChannels; ++i)
            top[i] = CombinePair(top[i], bottom[i], weights);
        StoreValues<aChannels>(aOut + x * aChannels, PackWhole(top, aChannels));
    }
    OVFilterAndCombinePairsRange(x, pixels, aTop, aBottom, aWeights, aOut, aTaps);
}

} // namespace

void HorizontalPairs(const uint8_t* aRow, size_t aRowBytes, int16_t* aOut, const TOVPixelTaps& aTaps) {
    switch (aTaps.Channels) {
    case 1:
        PairsToWords<1>(aRow, aOut, aTaps);
        break;
    case 3:
        PairsToWords<3>(aRow, aOut, aTaps);
        break;
    case 4:
        PairsToWords<4>(aRow, aOut, aTaps);
        break;
    default:
        OVHorizontalPairsScalar(aRow, aRowBytes, aOut, aTaps);
    }
}

// Sixteen values per step: the two rows' words joined into pairs, multiplied and added at once.
void CombinePairRows(const int16_t* aTop, const int16_t* aBottom, int32_t aWeights, uint8_t* aOut,
                     size_t aCount) {
    const __m256i weights = _mm256_set1_epi32(aWeights), half = _mm256_set1_epi32(1 << 14);
    size_t j = 0;
    for (; j + 16 <= aCount; j += 16) {
        const __m256i top = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aTop + j));
        const __m256i bottom = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aBottom + j));
        const auto combine = [&](__m256i aPairs) {
            return _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(aPairs, weights), half), 15);
        };
        // Values 0-3 and 8-11, then 4-7 and 12-15: the pack puts them back in order.
        const __m256i words = _mm256_packs_epi32(combine(_mm256_unpacklo_epi16(top, bottom)),
                                                 combine(_mm256_unpackhi_epi16(top, bottom)));
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aOut + j), _mm256_castsi256_si128(bytes));
    }
    OVCombinePairRowsFrom(j, aTop, aBottom, aWeights, aOut, aCount);
}

void FilterAndCombinePairs(const uint8_t* aTop, const uint8_t* aBottom, size_t aRowBytes, int32_t aWeights,
                           uint8_t* aOut, const TOVPixelTaps& aTaps) {
    switch (aTaps.Channels) {
    case 1:
        PairsCombined<1>(aTop, aBottom, aWeights, aOut, aTaps);
        break;
    case 3:
        PairsCombined<3>(aTop, aBottom, aWeights, aOut, aTaps);
        break;
    case 4:
        PairsCombined<4>(aTop, aBottom, aWeights, aOut, aTaps);
        break;
    default:
        OVFilterAndCombinePairsScalar(aTop, aBottom, aRowBytes, aWeights, aOut, aTaps);
    }
}

void HorizontalTapsToFloat(const uint8_t* aRow, size_t aRowBytes, float* aOut, const TOVPixelTaps& aTaps) {
    switch (aTaps.Channels) {
    case 1:
        HorizontalPixelTaps<1>(aRow, aRowBytes, aOut, aTaps);
        break;
    case 3:
        HorizontalPixelTaps<3>(aRow, aRowBytes, aOut, aTaps);
        break;
    case 4:
        HorizontalPixelTaps<4>(aRow, aRowBytes, aOut, aTaps);
        break;
    default:
        OVHorizontalTapsToFloatScalar(aRow, aRowBytes, aOut, aTaps);
    }
}

void FilterAndCombineRows(const uint8_t* const* aRows, const float* aRowWeights, int32_t aRowTaps,
                          size_t aRowBytes, uint8_t* aOut, const TOVPixelTaps& aTaps) {
    // Bilinear on both axes, the common case, with its loops unrolled.
    const bool bilinear = aTaps.Taps == 2 && aRowTaps == 2;
    switch (aTaps.Channels * (bilinear ? -1 : 1)) {
    case -1:
        FilterAndCombine<1, 2>(aRows, aRowWeights, aRowTaps, aRowBytes, aOut, aTaps);
        break;
    case -3:
        FilterAndCombine<3, 2>(aRows, aRowWeights, aRowTaps, aRowBytes, aOut, aTaps);
        break;
    case -4:
        FilterAndCombine<4, 2>(aRows, aRowWeights, aRowTaps, aRowBytes, aOut, aTaps);
        break;
    case 1:
        FilterAndCombine<1>(aRows, aRowWeights, aRowTaps, aRowBytes, aOut, aTaps);
        break;
    case 3:
        FilterAndCombine<3>(aRows, aRowWeights, aRowTaps, aRowBytes, aOut, aTaps);
        break;
    case 4:
        FilterAndCombine<4>(aRows, aRowWeights, aRowTaps, aRowBytes, aOut, aTaps);
        break;
    default:
        OVFilterAndCombineRowsScalar(aRows, aRowWeights, aRowTaps, aRowBytes, aOut, aTaps);
    }
}

// 32 outputs per step: eight-lane sums over the rows, converted to whole numbers rounding half to even
// (the processor's mode) and packed with saturation, which clamps to 0 … 255 as the plain loop does
// before it rounds (the sums of 8-bit values stay far inside the 32-bit range).
void CombineRows(const float* const* aRows, const float* aWeights, int32_t aTaps, uint8_t* aOut,
                 size_t aCount) {
    size_t j = 0;
    for (; j + 32 <= aCount; j += 32) {
        __m256 sums[4];
#pragma GCC unroll 4
        for (int part = 0; part < 4; ++part) {
            const size_t at = j + 8 * static_cast<size_t>(part);
            // The plain sum starts at +0, which can only turn a first product of −0 into +0: the same
            // byte.
            sums[part] = _mm256_mul_ps(_mm256_set1_ps(aWeights[0]), _mm256_loadu_ps(aRows[0] + at));
            for (int32_t k = 1; k < aTaps; ++k)
                sums[part] = _mm256_add_ps(
                    sums[part], _mm256_mul_ps(_mm256_set1_ps(aWeights[k]), _mm256_loadu_ps(aRows[k] + at)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(aOut + j), PackSums(sums, 4));
    }
    // Eight at a time for the rest of the row.
    for (; j + 8 <= aCount; j += 8) {
        __m256 sum = _mm256_mul_ps(_mm256_set1_ps(aWeights[0]), _mm256_loadu_ps(aRows[0] + j));
        for (int32_t k = 1; k < aTaps; ++k)
            sum =
                _mm256_add_ps(sum, _mm256_mul_ps(_mm256_set1_ps(aWeights[k]), _mm256_loadu_ps(aRows[k] + j)));
        const __m256i whole = _mm256_cvtps_epi32(sum);
        const __m128i words =
            _mm_packus_epi32(_mm256_castsi256_si128(whole), _mm256_extracti128_si256(whole, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(aOut + j), _mm_packus_epi16(words, words));
    }
    OVCombineRowsFrom(j, aRows, aWeights, aTaps, aOut, aCount);
}

} // namespace ov::avx2
