// Turning three-byte pixels on AVX2: bilinear, eight destination pixels per step, each channel in 32-bit
// lanes, with the plain loop's fixed-point weights and rounding; and nearest, four rows side by side.

#include "graphics/OVKernelsAVX2.h"

#include <cstring>
#include <immintrin.h>

namespace ov::avx2 {

namespace {

// Four pixels' bilinear mix in 16-bit lanes, four channels each (blue, green, red and alpha). The plain
// loop's sum of the four neighbours weighted in 65536ths, (Σ p·w + 32768) >> 16, is (T·(256 − fy) +
// B·fy + 32768) >> 16 with T and B the top and bottom pairs weighted in 256ths: every product stays
// exact, the high and low halves of the second ones summed apart, and the carry out of the low halves
// taken without leaving 16 bits.
inline __m256i Mix4(__m256i aP00, __m256i aP10, __m256i aP01, __m256i aP11, __m256i aFx, __m256i aFy) {
    const __m256i k256 = _mm256_set1_epi16(256);
    const __m256i gx = _mm256_sub_epi16(k256, aFx), gy = _mm256_sub_epi16(k256, aFy);
    const __m256i top = _mm256_add_epi16(_mm256_mullo_epi16(aP00, gx), _mm256_mullo_epi16(aP10, aFx));
    const __m256i bottom = _mm256_add_epi16(_mm256_mullo_epi16(aP01, gx), _mm256_mullo_epi16(aP11, aFx));
    const __m256i lowA = _mm256_mullo_epi16(top, gy), highA = _mm256_mulhi_epu16(top, gy);
    const __m256i lowB = _mm256_mullo_epi16(bottom, aFy), highB = _mm256_mulhi_epu16(bottom, aFy);
    // ⌊(lowA + lowB) ÷ 2⌋, then ⌊(that + 16384) ÷ 32768⌋ = ⌊(lowA + lowB + 32768) ÷ 65536⌋.
    const __m256i half = _mm256_sub_epi16(
        _mm256_avg_epu16(lowA, lowB), _mm256_and_si256(_mm256_xor_si256(lowA, lowB), _mm256_set1_epi16(1)));
    const __m256i carry =
        _mm256_add_epi16(_mm256_srli_epi16(half, 15),
                         _mm256_srli_epi16(_mm256_add_epi16(_mm256_and_si256(half, _mm256_set1_epi16(0x7FFF)),
                                                            _mm256_set1_epi16(16384)),
                                           15));
    return _mm256_add_epi16(_mm256_add_epi16(highA, highB), carry);
}

// Four 32-bit lanes, each a pixel's fraction, as 16-bit lanes repeated over the pixel's four channels.
inline __m256i Spread4(__m128i aValues) {
    const __m256i repeat = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1, 0, 1,
                                            0, 1, 8, 9, 8, 9, 8, 9, 8, 9);
    return _mm256_shuffle_epi8(_mm256_cvtepu32_epi64(aValues), repeat);
}

// Pixels of a row mixed from two neighbours across and two down, eight at a time; with kAlpha the alpha
// channel is mixed in the fourth lane of each pixel and written apart.
template <bool kAlpha>
int32_t TurnBilinear(const uint8_t* aRowZero, int64_t aStride, const uint8_t* aAlphaZero,
                     int64_t aAlphaStride, int32_t aX, int32_t aY, int32_t aStepX, int32_t aStepY,
                     int32_t aCount, uint8_t* aOut, uint8_t* aOutAlpha) {
    const auto* base = reinterpret_cast<const long long*>(aRowZero);
    const auto* alphaBase = reinterpret_cast<const int*>(aAlphaZero);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i stepX8 = _mm256_set1_epi32(8 * aStepX), stepY8 = _mm256_set1_epi32(8 * aStepY);
    __m256i px =
        _mm256_add_epi32(_mm256_set1_epi32(aX), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(aStepX)));
    __m256i py =
        _mm256_add_epi32(_mm256_set1_epi32(aY), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(aStepY)));
    const __m256i stride = _mm256_set1_epi32(static_cast<int32_t>(aStride));
    const __m256i alphaStride = _mm256_set1_epi32(static_cast<int32_t>(aAlphaStride));
    const __m256i byte = _mm256_set1_epi32(0xFF);
    // A pixel's eight bytes from its left neighbour on (the two alpha bytes in the last two when there
    // is alpha): the left one's channels, or the right one's, as 16-bit lanes.
    const __m256i left = _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 6, -1, 8, -1, 9, -1, 10, -1, 14, -1, 0, -1, 1,
                                          -1, 2, -1, 6, -1, 8, -1, 9, -1, 10, -1, 14, -1);
    const __m256i right = _mm256_setr_epi8(3, -1, 4, -1, 5, -1, 7, -1, 11, -1, 12, -1, 13, -1, 15, -1, 3, -1,
                                           4, -1, 5, -1, 7, -1, 11, -1, 12, -1, 13, -1, 15, -1);
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4,
                                          5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i alphas = _mm256_setr_epi8(3, 7, 11, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3,
                                            7, 11, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    int32_t i = 0;
    for (; i + 8 <= aCount; i += 8, px = _mm256_add_epi32(px, stepX8), py = _mm256_add_epi32(py, stepY8)) {
        const __m256i x0 = _mm256_srai_epi32(px, 16), y0 = _mm256_srai_epi32(py, 16);
        const __m256i fx = _mm256_and_si256(_mm256_srai_epi32(px, 8), byte);
        const __m256i fy = _mm256_and_si256(_mm256_srai_epi32(py, 8), byte);
        const __m256i top =
            _mm256_add_epi32(_mm256_mullo_epi32(y0, stride), _mm256_add_epi32(x0, _mm256_add_epi32(x0, x0)));
        const __m256i bottom = _mm256_add_epi32(top, stride);
        __m256i alphaTop = _mm256_setzero_si256(), alphaBottom = _mm256_setzero_si256();
        if constexpr (kAlpha) {
            alphaTop = _mm256_add_epi32(_mm256_mullo_epi32(y0, alphaStride), x0);
            alphaBottom = _mm256_add_epi32(alphaTop, alphaStride);
        }
        __m256i mixed[2];
        for (int half = 0; half < 2; ++half) {
            auto part = [half](__m256i aLanes) {
                return half == 0 ? _mm256_castsi256_si128(aLanes) : _mm256_extracti128_si256(aLanes, 1);
            };
            __m256i upper = _mm256_i32gather_epi64(base, part(top), 1);
            __m256i lower = _mm256_i32gather_epi64(base, part(bottom), 1);
            if constexpr (kAlpha) {
                // The alpha pair over the two bytes after the right pixel.
                upper = _mm256_blend_epi16(
                    upper,
                    _mm256_slli_epi64(
                        _mm256_cvtepu32_epi64(_mm_i32gather_epi32(alphaBase, part(alphaTop), 1)), 48),
                    0x88);
                lower = _mm256_blend_epi16(
                    lower,
                    _mm256_slli_epi64(
                        _mm256_cvtepu32_epi64(_mm_i32gather_epi32(alphaBase, part(alphaBottom), 1)), 48),
                    0x88);
            }
            const __m256i p00 = _mm256_shuffle_epi8(upper, left), p10 = _mm256_shuffle_epi8(upper, right);
            const __m256i p01 = _mm256_shuffle_epi8(lower, left), p11 = _mm256_shuffle_epi8(lower, right);
            mixed[half] = Mix4(p00, p10, p01, p11, Spread4(part(fx)), Spread4(part(fy)));
        }
        // Bytes in pixel order: the pack interleaves the halves' 128-bit lanes.
        const __m256i pixels =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(mixed[0], mixed[1]), _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, pack),
                                                           _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
        uint8_t* out = aOut + 3 * static_cast<size_t>(i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(packed, 1));
        if constexpr (kAlpha) {
            const __m256i alpha = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, alphas),
                                                              _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(aOutAlpha + i), _mm256_castsi256_si128(alpha));
        }
    }
    return i;
}

} // namespace

int32_t TurnBilinear24(const uint8_t* aRowZero, int64_t aStride, int32_t aX, int32_t aY, int32_t aStepX,
                       int32_t aStepY, int32_t aCount, uint8_t* aOut) {
    return TurnBilinear<false>(aRowZero, aStride, nullptr, 0, aX, aY, aStepX, aStepY, aCount, aOut, nullptr);
}

int32_t TurnBilinear24A(const uint8_t* aRowZero, int64_t aStride, const uint8_t* aAlphaZero,
                        int64_t aAlphaStride, int32_t aX, int32_t aY, int32_t aStepX, int32_t aStepY,
                        int32_t aCount, uint8_t* aOut, uint8_t* aOutAlpha) {
    return TurnBilinear<true>(aRowZero, aStride, aAlphaZero, aAlphaStride, aX, aY, aStepX, aStepY, aCount,
                              aOut, aOutAlpha);
}

// Lane k is row k: its running positions are stepped by one addition per pixel, exactly the plain loop's
// sums; the conversion rounds halves to even as the plain rounding does. Pixels are gathered as four
// bytes, the fourth dropped, except where that byte would lie past the image's last row.
void TurnNearest24Rows4(const TOVTurnSource& aSource, double* aX, double* aY, int32_t aCount,
                        uint8_t* const* aOut, uint8_t* const* aOutAlpha) {
    const int32_t w = aSource.Width, h = aSource.Height;
    const __m256d stepX = _mm256_set1_pd(aSource.StepX), stepY = _mm256_set1_pd(aSource.StepY);
    const __m256d low = _mm256_set1_pd(-0.5), highX = _mm256_set1_pd(w - 0.5),
                  highY = _mm256_set1_pd(h - 0.5);
    const __m128i lastX = _mm_set1_epi32(w - 1), lastY = _mm_set1_epi32(h - 1);
    const __m256i stride = _mm256_set1_epi64x(aSource.Stride);
    const __m256i alphaStride = _mm256_set1_epi64x(aSource.AlphaStride);
    // The largest offsets a four-byte read may start at.
    const int64_t lastRow = aSource.Stride > 0 ? (h - 1) * aSource.Stride : 0;
    const int64_t lastAlphaRow = aSource.AlphaStride > 0 ? (h - 1) * aSource.AlphaStride : 0;
    const __m256i wordLimit = _mm256_set1_epi64x(lastRow + 3 * int64_t{w} - 4);
    const __m256i alphaWordLimit = _mm256_set1_epi64x(lastAlphaRow + w - 4);
    const bool alpha = aSource.Alpha != nullptr, writeAlpha = aOutAlpha != nullptr;
    __m256d x = _mm256_loadu_pd(aX), y = _mm256_loadu_pd(aY);
    for (int32_t i = 0; i < aCount; ++i, x = _mm256_add_pd(x, stepX), y = _mm256_add_pd(y, stepY)) {
        const __m256d inside = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(x, low, _CMP_GE_OQ), _mm256_cmp_pd(y, low, _CMP_GE_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(x, highX, _CMP_LE_OQ), _mm256_cmp_pd(y, highY, _CMP_LE_OQ)));
        const int covered = _mm256_movemask_pd(inside);
        if (covered == 0)
            continue;
        // Uncovered lanes read nothing (the view may hold only the part of the image that is read).
        const __m128i keep = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
            _mm256_castpd_si256(inside), _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
        const __m128i px = _mm_and_si128(_mm_min_epi32(_mm256_cvtpd_epi32(x), lastX), keep);
        const __m128i py = _mm_and_si128(_mm_min_epi32(_mm256_cvtpd_epi32(y), lastY), keep);
        const __m256i px64 = _mm256_cvtepi32_epi64(px), py64 = _mm256_cvtepi32_epi64(py);
        // py × stride in 64 bits: the low and high halves of the stride multiplied apart.
        auto times = [](__m256i aRow, __m256i aStride) {
            const __m256i lowPart = _mm256_mul_epu32(aRow, aStride);
            const __m256i highPart = _mm256_mul_epu32(aRow, _mm256_srli_epi64(aStride, 32));
            return _mm256_add_epi64(lowPart, _mm256_slli_epi64(highPart, 32));
        };
        const __m256i offset =
            _mm256_add_epi64(times(py64, stride), _mm256_add_epi64(px64, _mm256_add_epi64(px64, px64)));
        alignas(32) int64_t offsets[4];
        alignas(16) uint32_t pixels[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), offset);
        if (_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(offset, wordLimit))) == 0) {
            _mm_store_si128(reinterpret_cast<__m128i*>(pixels),
                            _mm256_mask_i64gather_epi32(_mm_setzero_si128(),
                                                        reinterpret_cast<const int*>(aSource.Pixels), offset,
                                                        keep, 1));
        } else {
            for (int k = 0; k < 4; ++k) {
                if (!(covered & (1 << k)))
                    continue;
                const uint8_t* in = aSource.Pixels + offsets[k];
                pixels[k] = in[0] | (uint32_t{in[1]} << 8) | (uint32_t{in[2]} << 16);
            }
        }
        alignas(16) uint32_t alphas[4] = {255, 255, 255, 255};
        if (alpha && writeAlpha) {
            const __m256i alphaOffset = _mm256_add_epi64(times(py64, alphaStride), px64);
            if (_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(alphaOffset, alphaWordLimit))) ==
                0) {
                _mm_store_si128(reinterpret_cast<__m128i*>(alphas),
                                _mm256_mask_i64gather_epi32(_mm_setzero_si128(),
                                                            reinterpret_cast<const int*>(aSource.Alpha),
                                                            alphaOffset, keep, 1));
            } else {
                alignas(32) int64_t at[4];
                _mm256_store_si256(reinterpret_cast<__m256i*>(at), alphaOffset);
                for (int k = 0; k < 4; ++k)
                    if (covered & (1 << k))
                        alphas[k] = aSource.Alpha[at[k]];
            }
        }
        for (int k = 0; k < 4; ++k) {
            if (!(covered & (1 << k)))
                continue;
            uint8_t* out = aOut[k] + 3 * static_cast<int64_t>(i);
            const uint16_t low16 = static_cast<uint16_t>(pixels[k]);
            std::memcpy(out, &low16, 2);
            out[2] = static_cast<uint8_t>(pixels[k] >> 16);
            if (writeAlpha)
                aOutAlpha[k][i] = static_cast<uint8_t>(alphas[k]);
        }
    }
    _mm256_storeu_pd(aX, x);
    _mm256_storeu_pd(aY, y);
}

} // namespace ov::avx2
