// Turning three-byte pixels with bilinear interpolation on AVX2: eight destination pixels per step,
// each channel in 32-bit lanes, with the plain loop's fixed-point weights and rounding.

#include "graphics/OVKernelsAVX2.h"

#include <immintrin.h>

namespace ov::avx2 {

int32_t TurnBilinear24(const uint8_t* aRowZero, int64_t aStride, int32_t aX, int32_t aY, int32_t aStepX,
                       int32_t aStepY, int32_t aCount, uint8_t* aOut) {
    const auto* base = reinterpret_cast<const int*>(aRowZero);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i stepX8 = _mm256_set1_epi32(8 * aStepX), stepY8 = _mm256_set1_epi32(8 * aStepY);
    __m256i px =
        _mm256_add_epi32(_mm256_set1_epi32(aX), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(aStepX)));
    __m256i py =
        _mm256_add_epi32(_mm256_set1_epi32(aY), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(aStepY)));
    const __m256i stride = _mm256_set1_epi32(static_cast<int32_t>(aStride));
    const __m256i byte = _mm256_set1_epi32(0xFF), k256 = _mm256_set1_epi32(256),
                  half = _mm256_set1_epi32(32768);
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4,
                                          5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int32_t i = 0;
    for (; i + 8 <= aCount; i += 8, px = _mm256_add_epi32(px, stepX8), py = _mm256_add_epi32(py, stepY8)) {
        const __m256i x0 = _mm256_srai_epi32(px, 16), y0 = _mm256_srai_epi32(py, 16);
        const __m256i fx = _mm256_and_si256(_mm256_srai_epi32(px, 8), byte);
        const __m256i fy = _mm256_and_si256(_mm256_srai_epi32(py, 8), byte);
        const __m256i gx = _mm256_sub_epi32(k256, fx), gy = _mm256_sub_epi32(k256, fy);
        const __m256i w00 = _mm256_mullo_epi32(gx, gy), w10 = _mm256_mullo_epi32(fx, gy);
        const __m256i w01 = _mm256_mullo_epi32(gx, fy), w11 = _mm256_mullo_epi32(fx, fy);
        const __m256i top =
            _mm256_add_epi32(_mm256_mullo_epi32(y0, stride), _mm256_add_epi32(x0, _mm256_add_epi32(x0, x0)));
        const __m256i bottom = _mm256_add_epi32(top, stride), three = _mm256_set1_epi32(3);
        const __m256i p00 = _mm256_i32gather_epi32(base, top, 1);
        const __m256i p10 = _mm256_i32gather_epi32(base, _mm256_add_epi32(top, three), 1);
        const __m256i p01 = _mm256_i32gather_epi32(base, bottom, 1);
        const __m256i p11 = _mm256_i32gather_epi32(base, _mm256_add_epi32(bottom, three), 1);
        __m256i pixels = _mm256_setzero_si256();
        for (int shift = 0; shift < 24; shift += 8) {
            auto channel = [&](__m256i p) {
                return _mm256_and_si256(_mm256_srli_epi32(p, shift), byte);
            };
            __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(channel(p00), w00), half);
            sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(channel(p10), w10));
            sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(channel(p01), w01));
            sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(channel(p11), w11));
            pixels = _mm256_or_si256(pixels, _mm256_slli_epi32(_mm256_srli_epi32(sum, 16), shift));
        }
        // Three bytes of each pixel, joined across the two 128-bit lanes.
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, pack),
                                                           _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
        uint8_t* out = aOut + 3 * static_cast<size_t>(i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(packed, 1));
    }
    return i;
}

} // namespace ov::avx2
