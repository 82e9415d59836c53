// Fetching a source row through its column table on AVX2: eight three-byte pixels per step, each read
// as a four-byte word by one gather and packed back to three bytes.

#include "graphics/OVKernelsAVX2.h"

#include <immintrin.h>

namespace ov::avx2 {

int32_t GatherPixels24(const uint8_t* aRow, const int32_t* aXLUT, int32_t aCount, int32_t aWordPixels,
                       uint8_t* aOut) {
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4,
                                          5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i last = _mm256_set1_epi32(aWordPixels - 1), zero = _mm256_setzero_si256();
    int32_t i = 0;
    // Each step stores 28 bytes for 24: the four after them belong to the next pixels, written later.
    for (; i + 10 <= aCount; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aXLUT + i));
        // Every word must lie inside the row.
        if (!_mm256_testz_si256(_mm256_or_si256(_mm256_cmpgt_epi32(x, last), _mm256_cmpgt_epi32(zero, x)),
                                _mm256_set1_epi32(-1)))
            break;
        const __m256i offsets = _mm256_add_epi32(x, _mm256_add_epi32(x, x));
        const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(aRow), offsets, 1);
        const __m256i packed = _mm256_shuffle_epi8(words, pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aOut + 3 * i), _mm256_castsi256_si128(packed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aOut + 3 * i + 12), _mm256_extracti128_si256(packed, 1));
    }
    return i;
}

// Sixteen bytes per step: two gathers of eight words, each word's first byte kept.
int32_t GatherBytes(const uint8_t* aRow, const int32_t* aXLUT, int32_t aCount, int32_t aWordBytes,
                    uint8_t* aOut) {
    const __m256i last = _mm256_set1_epi32(aWordBytes - 1), zero = _mm256_setzero_si256();
    const __m256i low = _mm256_set1_epi32(0xFF);
    const auto* row = reinterpret_cast<const int*>(aRow);
    int32_t i = 0;
    for (; i + 16 <= aCount; i += 16) {
        const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aXLUT + i));
        const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aXLUT + i + 8));
        const __m256i outside =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(x0, last), _mm256_cmpgt_epi32(zero, x0)),
                            _mm256_or_si256(_mm256_cmpgt_epi32(x1, last), _mm256_cmpgt_epi32(zero, x1)));
        if (!_mm256_testz_si256(outside, outside))
            break;
        const __m256i w0 = _mm256_and_si256(_mm256_i32gather_epi32(row, x0, 1), low);
        const __m256i w1 = _mm256_and_si256(_mm256_i32gather_epi32(row, x1, 1), low);
        // Packing works within 128-bit lanes: the permute puts the sixteen words in order.
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(w0, w1), 0xD8);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(aOut + i),
            _mm_unpacklo_epi64(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)));
    }
    return i;
}

} // namespace ov::avx2
