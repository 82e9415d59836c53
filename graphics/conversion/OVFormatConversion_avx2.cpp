// The most frequent conversion pairs as AVX2 row kernels (the same bytes as the general path, which
// stays the reference): 24 → 32, 32 → 24 and 24- or 32-bit → gray. Each kernel leaves the last pixels
// of a row, whose wide loads or stores would reach past it, to the plain loop.

#include "graphics/OVKernelsAVX2.h"

#include <immintrin.h>

namespace ov::avx2 {

namespace {

template <int kBytes>
void RowTo8g(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth, int32_t aRed, int32_t aGreen,
             int32_t aBlue) {
    static_assert(kBytes == 3 || kBytes == 4);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i weights =
        _mm256_set1_epi32((aBlue & 0xFF) | ((aGreen & 0xFF) << 8) | ((aRed & 0xFF) << 16));
    const __m256i ones = _mm256_set1_epi16(1);
    // 24-bit: four 16-byte loads, the last reaching 4 bytes beyond its 12.
    constexpr int32_t kReach = kBytes == 3 ? 52 : 64;
    int32_t x = 0;
    for (; kBytes * x + kReach <= kBytes * aWidth; x += 16) {
        __m256i sums[2];
        for (int k = 0; k < 2; ++k) {
            const uint8_t* p = aSource + kBytes * (x + 8 * k);
            __m256i v;
            if constexpr (kBytes == 3)
                v = _mm256_shuffle_epi8(
                    _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                    spread);
            else
                v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            // (b·cB + g·cG, r·cR) per pixel as 16-bit pairs, then one 32-bit sum per pixel.
            sums[k] = _mm256_madd_epi16(_mm256_maddubs_epi16(v, weights), ones);
        }
        // Sixteen sums as words (in order after the lane fix), divided by 100.
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(sums[0], sums[1]), 0xD8);
        const __m256i gray = _mm256_srli_epi16(_mm256_mulhi_epu16(words, _mm256_set1_epi16(0x51EC)), 5);
        const __m128i bytes =
            _mm_packus_epi16(_mm256_castsi256_si128(gray), _mm256_extracti128_si256(gray, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aDest + x), bytes);
    }
    for (; x < aWidth; ++x)
        aDest[x] = static_cast<uint8_t>((aSource[kBytes * x + 2] * aRed + aSource[kBytes * x + 1] * aGreen +
                                         aSource[kBytes * x] * aBlue) /
                                        100);
}

} // namespace

void Row24To32(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth) {
    // Four pixels per half: bytes b, g, r of pixel i to 4i..4i + 2, the fourth from the alpha mask.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int32_t x = 0;
    for (; 3 * x + 28 <= 3 * aWidth; x += 8) { // the second half's load reaches 4 bytes further
        const __m256i v =
            _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(aSource + 3 * x + 12)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(aSource + 3 * x)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(aDest + 4 * x),
                            _mm256_or_si256(_mm256_shuffle_epi8(v, spread), opaque));
    }
    for (; x < aWidth; ++x) {
        aDest[4 * x] = aSource[3 * x];
        aDest[4 * x + 1] = aSource[3 * x + 1];
        aDest[4 * x + 2] = aSource[3 * x + 2];
        aDest[4 * x + 3] = 255;
    }
}

void Row32To24(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth) {
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, //
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int32_t x = 0;
    for (; 3 * x + 28 <= 3 * aWidth; x += 8) { // the second store writes 4 bytes beyond its 12
        const __m256i v =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(aSource + 4 * x)), pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aDest + 3 * x), _mm256_castsi256_si128(v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aDest + 3 * x + 12), _mm256_extracti128_si256(v, 1));
    }
    for (; x < aWidth; ++x) {
        aDest[3 * x] = aSource[4 * x];
        aDest[3 * x + 1] = aSource[4 * x + 1];
        aDest[3 * x + 2] = aSource[4 * x + 2];
    }
}

void Row24To8g(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth, int32_t aRed, int32_t aGreen,
               int32_t aBlue) {
    RowTo8g<3>(aSource, aDest, aWidth, aRed, aGreen, aBlue);
}

void Row32To8g(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth, int32_t aRed, int32_t aGreen,
               int32_t aBlue) {
    RowTo8g<4>(aSource, aDest, aWidth, aRed, aGreen, aBlue);
}

} // namespace ov::avx2
