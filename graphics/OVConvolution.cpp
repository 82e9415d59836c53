/*
 * Resamples a bitmap in two separable passes: a horizontal pass turns each source row into a
 * work-image row through the column contributors, then a vertical pass mixes work rows into each
 * destination row through the row contributors. Each output byte is an integer weighted sum,
 * divided by the weight sum with truncation and clamped to 0..255. The scalar passes read the
 * sparse (pixel, weight) items. The AVX2 horizontal pass needs a plan from OVPlanHorizontal, built
 * from the dense weights, and must run after it.
 */
#include "graphics/OVConvolution.h"

#include "graphics/TOVBitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>

namespace ov {

namespace {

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

// Output pixel i sums Weight × byte over items Start[i] to Start[i+1] − 1, then divides by
// WeightSum[i], truncating toward zero like the AVX2 conversions. Example: weights 3 and 1 on 100
// and 200, sum 4, give 500 / 4 = 125. The output row must hold Count() × N bytes.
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

// Fills only work rows aFirstRow up to aEndRow exclusive, so rows can be done in ranges. Any
// channel count other than 3 is handled as one byte per pixel.
void OVHorizontalPassScalar(TOVBitmap& aSource, TOVWorkImage& aWork, const TOVContributors& aColumns,
                            int32_t aChannels, int32_t aFirstRow, int32_t aEndRow) {
    for (int32_t y = aFirstRow; y < aEndRow; ++y) {
        if (aChannels == 3)
            HorizontalRow<3>(aSource.GetScanLine(y), aWork.Row(y), aColumns);
        else
            HorizontalRow<1>(aSource.GetScanLine(y), aWork.Row(y), aColumns);
    }
}

// Writes Count() destination rows of aDest's width × channels bytes. Item positions outside the
// work image take its first or last row.
void OVVerticalPassScalar(const TOVWorkImage& aWork, TOVBitmap& aDest, const TOVContributors& aRows,
                          int32_t aChannels) {
    const size_t bytes = static_cast<size_t>(aDest.GetWidth()) * aChannels;
    std::vector<int32_t> sum(bytes);
    for (int32_t y = 0; y < aRows.Count(); ++y) {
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

// Three-byte pixels take their taps four at a time: both halves of a register hold the same 16 source
// bytes, the low half spreads pixels 0 and 1 into (b0, b1, g0, g1, r0, r1, 0, 0) and the high half
// pixels 2 and 3 likewise, so one multiply-add with the weights (w0, w1 | w2, w3) gives four sums per
// half. One-byte pixels take 16 taps at a time straight.
TOVHorizontalPlan OVPlanHorizontal(const TOVContributors& aColumns, int32_t aSourceWidth, int32_t aChannels) {
    TOVHorizontalPlan plan;
    plan.Channels = aChannels;
    const int32_t tapsPerGroup = aChannels == 3 ? 4 : 16;
    const int32_t count = aColumns.Count();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t taps = aColumns.DenseStart[i + 1] - aColumns.DenseStart[i];
        // Taps round up to whole groups: 5 taps of three-byte pixels make 2 groups covering 8
        // pixels. PadLeft is the furthest any first tap lies before pixel 0, and PadRight the
        // furthest any group's last slot lies past the row end; for example, First = width − 3
        // with 8 slots needs 5.
        const int32_t groups = (taps + tapsPerGroup - 1) / tapsPerGroup;
        plan.PadLeft = std::max(plan.PadLeft, -aColumns.First[i]);
        plan.PadRight = std::max(plan.PadRight, aColumns.First[i] + groups * tapsPerGroup - aSourceWidth);
        int64_t magnitude = 0;
        for (int32_t k = aColumns.DenseStart[i]; k < aColumns.DenseStart[i + 1]; ++k)
            magnitude += std::abs(aColumns.Dense[k]);
        // Exact can only be cleared here: once a column's absolute weights times the largest byte,
        // 255, reach 2^23, its float quotient may no longer truncate to the integer one.
        plan.Exact = plan.Exact && magnitude * 255 < kExactLimit;
    }
    plan.Offset.resize(static_cast<size_t>(count));
    plan.GroupStart.resize(static_cast<size_t>(count) + 1);
    plan.Divisor.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Offset is in bytes of the padded row. GroupStart counts groups of 16 weights, one
        // 32-byte register each, so its last entry is the total.
        plan.Offset[i] = (aColumns.First[i] + plan.PadLeft) * aChannels;
        plan.GroupStart[i] = static_cast<int32_t>(plan.Weights.size() / 16);
        plan.Divisor[i] = static_cast<float>(aColumns.WeightSum[i]);
        const int16_t* dense = aColumns.Dense.data() + aColumns.DenseStart[i];
        const int32_t taps = aColumns.DenseStart[i + 1] - aColumns.DenseStart[i];
        // Slots past the last tap weigh 0, so the bytes a short final group loads add nothing.
        auto tap = [&](int32_t t) {
            return t < taps ? dense[t] : int16_t{0};
        };
        for (int32_t g = 0; g * tapsPerGroup < taps; ++g) {
            const int32_t t = g * tapsPerGroup;
            // For three-byte pixels, slot k takes tap t + (k & 1) in the low eight and t + 2 + (k
            // & 1) in the high eight, giving (w0, w1, w0, w1, …) and (w2, w3, …) to pair with the
            // spread bytes. One-byte pixels take taps t to t + 15 in order.
            for (int32_t k = 0; k < 16; ++k)
                plan.Weights.push_back(aChannels == 3 ? tap(t + (k < 8 ? 0 : 2) + (k & 1)) : tap(t + k));
        }
    }
    plan.GroupStart[count] = static_cast<int32_t>(plan.Weights.size() / 16);
    return plan;
}

namespace {

// The source row with its mirrored extensions, so that every destination pixel's taps are consecutive.
void FillPaddedRow(const uint8_t* aRow, int32_t aWidth, const TOVHorizontalPlan& aPlan, uint8_t* aOut) {
    // With PadLeft 2 and width 10, padded pixels 0 and 1 take source pixels 2 and 1, and the right
    // pads for k = 10 and 11 take pixels 9 and 8.
    const int32_t n = aPlan.Channels;
    std::memcpy(aOut + static_cast<size_t>(aPlan.PadLeft) * n, aRow, static_cast<size_t>(aWidth) * n);
    for (int32_t k = -aPlan.PadLeft; k < 0; ++k)
        std::memcpy(aOut + static_cast<size_t>(k + aPlan.PadLeft) * n,
                    aRow + static_cast<size_t>(MirrorClamp(k, aWidth)) * n, static_cast<size_t>(n));
    for (int32_t k = aWidth; k < aWidth + aPlan.PadRight; ++k)
        std::memcpy(aOut + static_cast<size_t>(k + aPlan.PadLeft) * n,
                    aRow + static_cast<size_t>(MirrorClamp(k, aWidth)) * n, static_cast<size_t>(n));
}

__attribute__((target("avx2"))) void HorizontalRow3AVX2(const uint8_t* aPadded, uint8_t* aOut,
                                                        const TOVHorizontalPlan& aPlan) {
    const __m256i spread = _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1, //
                                            6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
    const auto* weights = reinterpret_cast<const __m256i*>(aPlan.Weights.data());
    const int32_t count = static_cast<int32_t>(aPlan.Offset.size());
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = aPadded + aPlan.Offset[i];
        const int32_t first = aPlan.GroupStart[i], groups = aPlan.GroupStart[i + 1] - first;
        __m256i acc0 = _mm256_setzero_si256(), acc1 = _mm256_setzero_si256();
        int32_t g = 0;
        // A group covers four pixels, 12 bytes, hence p + 12 × g. Two groups per step feed
        // separate accumulators, and an odd last group goes to acc0 alone.
        for (; g + 2 <= groups; g += 2) {
            const __m256i v0 =
                _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12 * g)));
            const __m256i v1 = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12 * g + 12)));
            acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_shuffle_epi8(v0, spread),
                                                            _mm256_loadu_si256(weights + first + g)));
            acc1 = _mm256_add_epi32(acc1, _mm256_madd_epi16(_mm256_shuffle_epi8(v1, spread),
                                                            _mm256_loadu_si256(weights + first + g + 1)));
        }
        if (g < groups) {
            const __m256i v =
                _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12 * g)));
            acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_shuffle_epi8(v, spread),
                                                            _mm256_loadu_si256(weights + first + g)));
        }
        // After the halves are added, elements 0–2 hold the blue, green and red totals, and
        // element 3 is zero.
        const __m256i acc = _mm256_add_epi32(acc0, acc1);
        const __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        const __m128i q = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(sum), _mm_set1_ps(aPlan.Divisor[i])));
        // Signed saturation to 16 bits, then unsigned saturation to bytes, clamps each quotient to
        // 0..255 as ClampByte does. Only three bytes are copied, so the next output pixel is left
        // alone.
        const __m128i words = _mm_packs_epi32(q, q);
        const uint32_t bgr = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
        std::memcpy(aOut + 3 * static_cast<size_t>(i), &bgr, 3);
    }
}

__attribute__((target("avx2"))) void HorizontalRow1AVX2(const uint8_t* aPadded, uint8_t* aOut,
                                                        const TOVHorizontalPlan& aPlan) {
    const auto* weights = reinterpret_cast<const __m256i*>(aPlan.Weights.data());
    const int32_t count = static_cast<int32_t>(aPlan.Offset.size());
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = aPadded + aPlan.Offset[i];
        const int32_t first = aPlan.GroupStart[i], groups = aPlan.GroupStart[i + 1] - first;
        __m256i acc = _mm256_setzero_si256();
        for (int32_t g = 0; g < groups; ++g) {
            const __m256i v =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * g)));
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(v, _mm256_loadu_si256(weights + first + g)));
        }
        __m128i s = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        // Swapping the 64-bit halves (0x4E) and then adjacent 32-bit elements (0xB1) folds the
        // remaining four partial sums, so element 0 holds the total.
        s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
        s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
        const float q = static_cast<float>(_mm_cvtsi128_si32(s)) / aPlan.Divisor[i];
        aOut[i] = ClampByte(static_cast<int32_t>(q));
    }
}

} // namespace

void OVHorizontalPassAVX2(TOVBitmap& aSource, TOVWorkImage& aWork, const TOVHorizontalPlan& aPlan,
                          int32_t aFirstRow, int32_t aEndRow) {
    const int32_t width = aSource.GetWidth();
    // 32 spare bytes: a group's 16-byte load may reach past its last tap.
    std::vector<uint8_t> padded(static_cast<size_t>(aPlan.PadLeft + width + aPlan.PadRight) * aPlan.Channels +
                                32);
    // One padded buffer is refilled for every row of the range; work row y receives the results of
    // source row y.
    for (int32_t y = aFirstRow; y < aEndRow; ++y) {
        FillPaddedRow(aSource.GetScanLine(y), width, aPlan, padded.data());
        if (aPlan.Channels == 3)
            HorizontalRow3AVX2(padded.data(), aWork.Row(y), aPlan);
        else
            HorizontalRow1AVX2(padded.data(), aWork.Row(y), aPlan);
    }
}

// Rows are taken in pairs: the bytes of two rows interleaved as 16-bit values, one multiply-add with
// (wa, wb) per eight bytes. An odd last row pairs with itself at weight 0.
__attribute__((target("avx2"))) void OVVerticalPassAVX2(const TOVWorkImage& aWork, TOVBitmap& aDest,
                                                        const TOVContributors& aRows, int32_t aChannels) {
    const size_t bytes = static_cast<size_t>(aDest.GetWidth()) * aChannels;
    struct TPair {
        const uint8_t* A;
        const uint8_t* B;
        int32_t Weights;
    };
    std::vector<TPair> pairs;
    for (int32_t y = 0; y < aRows.Count(); ++y) {
        pairs.clear();
        int64_t magnitude = 0;
        // Items go two at a time. With three items, the third pairs with itself at weight 0 for
        // its partner, so it counts once.
        for (int32_t k = aRows.Start[y]; k < aRows.Start[y + 1]; k += 2) {
            const auto& a = aRows.Items[k];
            const bool single = k + 1 == aRows.Start[y + 1];
            const auto& b = single ? a : aRows.Items[k + 1];
            const int32_t wb = single ? 0 : b.Weight;
            // Weights pack as a.Weight in the low 16 bits and wb in the high 16 bits, matching the
            // (a, b) word order after unpacking. For example, −3 and 20 pack to 0x0014FFFD.
            pairs.push_back({aWork.Row(std::clamp(a.Pixel, 0, aWork.Height - 1)),
                             aWork.Row(std::clamp(b.Pixel, 0, aWork.Height - 1)),
                             static_cast<int32_t>((static_cast<uint32_t>(wb) << 16) |
                                                  (static_cast<uint32_t>(a.Weight) & 0xFFFF))});
            magnitude += std::abs(a.Weight) + std::abs(wb);
        }
        uint8_t* out = aDest.GetScanLine(y);
        const int32_t divisor = aRows.WeightSum[y];
        size_t x = 0;
        // A row whose weight magnitude times 255 reaches 2^23 skips the vector loop, leaving x at
        // 0 so the scalar loop below does every byte.
        if (magnitude * 255 < kExactLimit) {
            const __m256 d = _mm256_set1_ps(static_cast<float>(divisor));
            // With width 100 and 3 channels, 288 of the 300 bytes are done here, 16 per step, and
            // the last 12 in the scalar loop.
            for (; x + 16 <= bytes; x += 16) {
                __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
                for (const TPair& p : pairs) {
                    const __m256i a =
                        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p.A + x)));
                    const __m256i b =
                        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p.B + x)));
                    const __m256i w = _mm256_set1_epi32(p.Weights);
                    // lo collects bytes 0–3 and 8–11 of the sixteen, and hi collects bytes 4–7 and
                    // 12–15, since unpacking works inside each 128-bit half.
                    lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
                    hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
                }
                const __m256i qlo = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(lo), d));
                const __m256i qhi = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(hi), d));
                // The unpacking and packing both work per 128-bit half, so the words come out in order.
                const __m256i words = _mm256_packs_epi32(qlo, qhi);
                // After packing, each half holds its eight bytes twice. 0x08 picks 64-bit pieces 0
                // and 2, putting bytes 0–15 in order in the low 16 bytes.
                const __m256i bytes8 = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(bytes8));
            }
        }
        // Tail bytes, or the whole row when the exactness check failed, use the same clamped
        // integer sum as the scalar pass.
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
