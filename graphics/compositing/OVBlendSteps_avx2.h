#pragma once

// The blending steps that the AVX2 row kernels share, for *_avx2.cpp files only. Everything here has
// internal linkage, so that each of those files keeps its own AVX2 copy (see OVKernelsAVX2.h).

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace ov::avx2 {
namespace {

// d + ⌊w(x − d) ÷ 256⌋ on the even and on the odd bytes of 32 channels, each half in 16-bit lanes:
// masks and shifts split and rejoin the bytes, so no byte shuffle is needed. The multiply-high of 2(x − d)
// by 128w is ⌊256·w(x − d) ÷ 65536⌋, the floor the shift gives in the reference.
inline __m256i BlendHalves(__m256i aD, __m256i aX, __m256i aW) {
    const __m256i low = _mm256_set1_epi16(0x00FF);
    auto half = [](__m256i d, __m256i x, __m256i w128) {
        const __m256i difference = _mm256_sub_epi16(x, d);
        return _mm256_add_epi16(d, _mm256_mulhi_epi16(_mm256_add_epi16(difference, difference), w128));
    };
    const __m256i even = half(_mm256_and_si256(aD, low), _mm256_and_si256(aX, low),
                              _mm256_slli_epi16(_mm256_and_si256(aW, low), 7));
    const __m256i odd = half(_mm256_srli_epi16(aD, 8), _mm256_srli_epi16(aX, 8),
                             _mm256_srli_epi16(_mm256_andnot_si256(low, aW), 1));
    return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
}

// The channel weights of 32 pixels (96 bytes) from their 32 alphas: each 16-byte half of a register
// takes its pixels' alphas from one 16-alpha block.
struct TSpread32 {
    __m256i Masks[3];
};

inline TSpread32 Spread32() {
    auto masks = [](int aFirstByte, int aBlockStart) {
        alignas(16) int8_t m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = static_cast<int8_t>((aFirstByte + i) / 3 - aBlockStart);
        return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
    };
    return {{_mm256_set_m128i(masks(16, 0), masks(0, 0)), _mm256_set_m128i(masks(48, 16), masks(32, 0)),
             _mm256_set_m128i(masks(80, 16), masks(64, 16))}};
}

// d + ⌊w(x − d) ÷ 256⌋ where every weight is 0 or 1: d − 1 where the weight is 1 and x < d, else d. Text
// layers are mostly such pixels (their near-white ground has alpha 1).
inline __m256i BlendWeightsUpToOne(__m256i aD, __m256i aX, __m256i aW) {
    const __m256i notBelow = _mm256_cmpeq_epi8(_mm256_min_epu8(aX, aD), aD);
    return _mm256_sub_epi8(aD, _mm256_andnot_si256(notBelow, aW));
}

// What the weights of a block of pixels call for.
enum class TBlockWeights { None, UpToOne, Any };

// The 96 channel weights min(limit, alpha) of the 32 pixels at aAlpha, in three registers (left unset when
// all are 0: nothing to blend), and the blend they call for.
inline TBlockWeights ChannelWeights32(const uint8_t* aAlpha, __m256i aLimit, const TSpread32& aSpread,
                                      __m256i* aWeights) {
    const __m256i alpha =
        _mm256_min_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(aAlpha)), aLimit);
    if (_mm256_testz_si256(alpha, alpha))
        return TBlockWeights::None;
    const __m256i first = _mm256_permute2x128_si256(alpha, alpha, 0x00);  // alphas 0..15 twice
    const __m256i second = _mm256_permute2x128_si256(alpha, alpha, 0x11); // alphas 16..31 twice
    aWeights[0] = _mm256_shuffle_epi8(first, aSpread.Masks[0]);
    aWeights[1] = _mm256_shuffle_epi8(_mm256_blend_epi32(first, second, 0xF0), aSpread.Masks[1]);
    aWeights[2] = _mm256_shuffle_epi8(second, aSpread.Masks[2]);
    return _mm256_testz_si256(alpha, _mm256_set1_epi8(static_cast<char>(0xFE))) ? TBlockWeights::UpToOne
                                                                                : TBlockWeights::Any;
}

// Blends a row's blocks of 32 pixels: each destination channel d moves towards aValue(x, d), x the source
// channel, by its pixel's weight min(limit, alpha); blocks whose weights are all 0 are skipped. A row that
// does not end on a block ends with the block of its last 32 pixels, blended first from the row as it
// stands and stored last: the pixels it shares with the block before get the same values twice. Returns
// the pixels done: all of them, or none for a row shorter than a block.
template <class TValue>
[[gnu::always_inline]] inline size_t BlendBlocks32(uint8_t* aDest, const uint8_t* aSource,
                                                   const uint8_t* aAlpha, uint8_t aLimit, size_t aPixels,
                                                   TValue aValue) {
    if (aPixels < 32)
        return 0;
    const __m256i limit = _mm256_set1_epi8(static_cast<char>(aLimit));
    const TSpread32 spread = Spread32();
    auto blend = [&](size_t aAt, __m256i * aOut) __attribute__((always_inline)) {
        __m256i weights[3];
        const TBlockWeights kind = ChannelWeights32(aAlpha + aAt, limit, spread, weights);
        if (kind == TBlockWeights::None)
            return false;
        const auto* d = reinterpret_cast<const __m256i*>(aDest + 3 * aAt);
        const auto* x = reinterpret_cast<const __m256i*>(aSource + 3 * aAt);
        auto channels = [&](int k, auto aBlend) __attribute__((always_inline)) {
            const __m256i dest = _mm256_loadu_si256(d + k);
            return aBlend(dest, aValue(_mm256_loadu_si256(x + k), dest), weights[k]);
        };
        auto all = [&](auto aBlend) __attribute__((always_inline)) {
            aOut[0] = channels(0, aBlend);
            aOut[1] = channels(1, aBlend);
            aOut[2] = channels(2, aBlend);
        };
        if (kind == TBlockWeights::UpToOne)
            all([](__m256i aD, __m256i aX, __m256i aW) { return BlendWeightsUpToOne(aD, aX, aW); });
        else
            all([](__m256i aD, __m256i aX, __m256i aW) { return BlendHalves(aD, aX, aW); });
        return true;
    };
    auto store = [&](size_t aAt, const __m256i* aBlended) __attribute__((always_inline)) {
        auto* d = reinterpret_cast<__m256i*>(aDest + 3 * aAt);
        _mm256_storeu_si256(d, aBlended[0]);
        _mm256_storeu_si256(d + 1, aBlended[1]);
        _mm256_storeu_si256(d + 2, aBlended[2]);
    };
    const size_t lastAt = aPixels - 32;
    __m256i last[3];
    const bool lastBlends = aPixels % 32 != 0 && blend(lastAt, last);
    for (size_t i = 0; i + 32 <= aPixels; i += 32)
        if (__m256i blended[3]; blend(i, blended))
            store(i, blended);
    if (lastBlends)
        store(lastAt, last);
    return aPixels;
}

} // namespace
} // namespace ov::avx2
