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

} // namespace ov::avx2
