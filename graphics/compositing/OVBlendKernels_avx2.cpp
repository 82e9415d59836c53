// The blending kernels on 32 channels at a time (AVX2).

#include "graphics/OVKernelsAVX2.h"
#include "graphics/compositing/OVBlendSteps_avx2.h"

#include <cmath>
#include <cstring>
#include <immintrin.h>

namespace ov::avx2 {

namespace {

// ((256 − w)·d + w·x) >> 8 on sixteen 16-bit lanes holding values 0..255 (the sum stays ≤ 65280).
inline __m256i BlendLanes(__m256i aD, __m256i aX, __m256i aW) {
    const __m256i k256 = _mm256_set1_epi16(256);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(k256, aW), aD), _mm256_mullo_epi16(aW, aX)), 8);
}

// 32 channels. Unpacking works within 128-bit lanes and packing undoes it in the same lanes, so the
// bytes come back in order.
inline __m256i Blend32(__m256i aD, __m256i aX, __m256i aW) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(BlendLanes(_mm256_unpacklo_epi8(aD, zero), _mm256_unpacklo_epi8(aX, zero),
                                          _mm256_unpacklo_epi8(aW, zero)),
                               BlendLanes(_mm256_unpackhi_epi8(aD, zero), _mm256_unpackhi_epi8(aX, zero),
                                          _mm256_unpackhi_epi8(aW, zero)));
}

// 16 channels, widened to one 256-bit register.
inline __m128i Blend16(__m128i aD, __m128i aX, __m128i aW) {
    const __m256i r =
        BlendLanes(_mm256_cvtepu8_epi16(aD), _mm256_cvtepu8_epi16(aX), _mm256_cvtepu8_epi16(aW));
    return _mm_packus_epi16(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
}

// The byte shuffles that spread 16 per-pixel values over the 48 channels of 16 three-byte pixels.
struct TSpread {
    __m128i Masks[3];
};

inline TSpread Spread() {
    return {{_mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5),
             _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10),
             _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15)}};
}

} // namespace

void BlendBytes(uint8_t* aDest, const uint8_t* aValue, const uint8_t* aWeight, size_t aCount) {
    size_t i = 0;
    for (; i + 32 <= aCount; i += 32) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aDest + i));
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aValue + i));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aWeight + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(aDest + i), Blend32(d, x, w));
    }
    if (i + 16 <= aCount) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aDest + i));
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aValue + i));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aWeight + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aDest + i), Blend16(d, x, w));
        i += 16;
    }
    OVBlendBytesScalar(aDest + i, aValue + i, aWeight + i, aCount - i);
}

// 16 alphas to 48 weights: three byte shuffles spread each value over its pixel's three channels.
void ExpandWeights(const uint8_t* aAlpha, uint8_t aLimit, uint8_t* aOut, size_t aPixels) {
    const __m128i limit = _mm_set1_epi8(static_cast<char>(aLimit));
    const TSpread spread = Spread();
    const __m128i spread0 = spread.Masks[0], spread1 = spread.Masks[1], spread2 = spread.Masks[2];
    size_t i = 0;
    for (; i + 16 <= aPixels; i += 16) {
        const __m128i e = _mm_min_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(aAlpha + i)), limit);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aOut + 3 * i), _mm_shuffle_epi8(e, spread0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aOut + 3 * i + 16), _mm_shuffle_epi8(e, spread1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aOut + 3 * i + 32), _mm_shuffle_epi8(e, spread2));
    }
    OVExpandWeightsScalar(aAlpha + i, aLimit, aOut + 3 * i, aPixels - i);
}

// Thirty-two weights at a time. Trunc(O × m) for the 256 possible m = min(T, alpha) is the high half of
// m × M for one 16-bit multiplier M = ⌈O × 65536⌉ whenever that holds for all 256 (checked here first,
// against the plain weight itself); otherwise, and for opacities outside 0 … 1 or a negative
// transparency, the plain loop.
void WeighAlphas(const uint8_t* aAlpha, uint8_t* aOut, double aOpacity, int32_t aTransparency,
                 size_t aPixels) {
    size_t i = 0;
    if (aOpacity >= 0 && aOpacity <= 1 && aTransparency >= 0) {
        // The check costs as much as a row of weights: the rows of one render share it.
        thread_local double checkedOpacity = -1;
        thread_local uint32_t multiplier = 0;
        thread_local bool exact = false;
        if (aOpacity != checkedOpacity) {
            checkedOpacity = aOpacity;
            multiplier = static_cast<uint32_t>(std::ceil(aOpacity * 65536));
            exact = multiplier <= 0xFFFF;
            uint8_t every[256], plain[256];
            for (int32_t m = 0; m < 256; ++m)
                every[m] = static_cast<uint8_t>(m);
            OVWeighAlphasScalar(every, plain, aOpacity, 255, 256);
            for (int32_t m = 0; exact && m < 256; ++m)
                exact = ((static_cast<uint32_t>(m) * multiplier) >> 16) == plain[m];
        }
        if (exact) {
            const __m256i limit =
                _mm256_set1_epi8(static_cast<char>(aTransparency < 255 ? aTransparency : 255));
            const __m256i factor = _mm256_set1_epi16(static_cast<int16_t>(multiplier));
            for (; i + 32 <= aPixels; i += 32) {
                const __m256i m =
                    _mm256_min_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(aAlpha + i)), limit);
                const __m256i low =
                    _mm256_mulhi_epu16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(m)), factor);
                const __m256i high =
                    _mm256_mulhi_epu16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(m, 1)), factor);
                // Packing interleaves the 128-bit halves; the permutation puts the bytes back in order.
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(aOut + i),
                                    _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8));
            }
        }
    }
    OVWeighAlphasScalar(aAlpha + i, aOut + i, aOpacity, aTransparency, aPixels - i);
}

void BlendRow24(uint8_t* aDest, const uint8_t* aSource, const uint8_t* aAlpha, uint8_t aLimit,
                size_t aPixels) {
    if (BlendBlocks32(aDest, aSource, aAlpha, aLimit, aPixels, [](__m256i aX, __m256i) { return aX; }))
        return;
    size_t i = 0;
    const __m128i limit = _mm_set1_epi8(static_cast<char>(aLimit));
    const TSpread spread = Spread();
    auto blend16 = [&](uint8_t* d, const uint8_t* x, const uint8_t* a) {
        const __m128i e = _mm_min_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)), limit);
        // Bytes 0..31 in one register (weights of pixels 0..10), bytes 32..47 in a half register.
        const __m256i w01 =
            _mm256_set_m128i(_mm_shuffle_epi8(e, spread.Masks[1]), _mm_shuffle_epi8(e, spread.Masks[0]));
        const __m256i d01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        const __m256i x01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), Blend32(d01, x01, w01));
        __m128i* d2 = reinterpret_cast<__m128i*>(d + 32);
        _mm_storeu_si128(d2, Blend16(_mm_loadu_si128(d2),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 32)),
                                     _mm_shuffle_epi8(e, spread.Masks[2])));
    };
    for (; i + 16 <= aPixels; i += 16)
        blend16(aDest + 3 * i, aSource + 3 * i, aAlpha + i);
    // The last pixels through copies of sixteen, weight 0 past the row.
    if (const size_t rest = aPixels - i; rest > 0) {
        uint8_t d[48] = {}, x[48] = {}, a[16] = {};
        std::memcpy(d, aDest + 3 * i, 3 * rest);
        std::memcpy(x, aSource + 3 * i, 3 * rest);
        std::memcpy(a, aAlpha + i, rest);
        blend16(d, x, a);
        std::memcpy(aDest + 3 * i, d, 3 * rest);
    }
}

} // namespace ov::avx2
