// rfFastLinear: linear interpolation along an enlarged axis, a box average along a shrunk one.

#include "graphics/TOVBitmap.h"
#include "graphics/compositing/OVBlendKernels.h"
#include "graphics/resampling/OVConvolution.h"
#include "graphics/resampling/OVResample.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <vector>

namespace ov {

using enum TOVPixelFormat;

namespace {

uint8_t ClampByte(int32_t aValue) {
    return static_cast<uint8_t>(std::clamp(aValue, 0, 255));
}

} // namespace

namespace {

// The rules computed literally on samples of TSample (one channel, or three of ov24RGB), with sums in
// TSum.
template <class TSample, class TSum> void FastLinearLiteral(TOVBitmap& aSource, TOVBitmap& aDest) {
    static constexpr TSum kMax = std::numeric_limits<TSample>::max();
    auto clamp = [](TSum aValue) {
        return static_cast<TSample>(std::clamp<TSum>(aValue, 0, kMax));
    };
    const int32_t w = aSource.GetWidth(), h = aSource.GetHeight();
    const int32_t W = aDest.GetWidth(), H = aDest.GetHeight();
    const double a = static_cast<double>(W) / w, b = static_cast<double>(H) / h;
    const int32_t n = aSource.GetPixelFormat() == ov24RGB ? 3 : 1;
    // Horizontal, row by row, into integers per channel.
    std::vector<TSum> work(static_cast<size_t>(W) * h * n);
    for (int32_t y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const TSample*>(aSource.GetScanLine(y));
        TSum* out = work.data() + static_cast<size_t>(y) * W * n;
        for (int32_t i = 0; i < W; ++i) {
            if (a > 1) {
                const double p = i / a;
                const int32_t left = std::min(static_cast<int32_t>(Trunc(p)), w - 1);
                const int32_t right = std::min(left + 1, w - 1);
                const double f = p - left;
                for (int c = 0; c < n; ++c) {
                    const TSum l = row[left * n + c], r = row[right * n + c];
                    out[i * n + c] = static_cast<TSum>(Round(l + f * (r - l)));
                }
            } else {
                const int32_t first = std::min(static_cast<int32_t>(Round(i / a)), w - 1);
                const int32_t last =
                    std::clamp(static_cast<int32_t>(Round(std::min(i + 1, W - 1) / a + 1e-10)), first, w - 1);
                for (int c = 0; c < n; ++c) {
                    TSum sum = 0;
                    for (int32_t j = first; j <= last; ++j)
                        sum += row[j * n + c];
                    out[i * n + c] = sum / (last - first + 1);
                }
            }
        }
    }
    // Vertical.
    const size_t bytes = static_cast<size_t>(W) * n;
    for (int32_t y = 0; y < H; ++y) {
        auto* out = reinterpret_cast<TSample*>(aDest.GetScanLine(y));
        if (b > 1) {
            const double p = y / b;
            const int32_t top = std::min(static_cast<int32_t>(Trunc(p)), h - 1);
            const int32_t bottom = top + 1 < h ? top + 1 : top;
            const double f = p - top;
            const TSum* t = work.data() + static_cast<size_t>(top) * bytes;
            const TSum* u = work.data() + static_cast<size_t>(bottom) * bytes;
            for (size_t x = 0; x < bytes; ++x)
                out[x] = clamp(static_cast<TSum>(Round(t[x] + f * (u[x] - t[x]))));
        } else {
            const int32_t first = std::min(static_cast<int32_t>(Round(y / b)), h - 1);
            const int32_t last =
                std::clamp(static_cast<int32_t>(Round(std::min(y + 1, H - 1) / b)), first, h - 1);
            for (size_t x = 0; x < bytes; ++x) {
                TSum sum = 0;
                for (int32_t r = first; r <= last; ++r)
                    sum += work[static_cast<size_t>(r) * bytes + x];
                out[x] = clamp(sum / (last - first + 1));
            }
        }
    }
}

} // namespace

void OVResampleFastLinearReference(TOVBitmap& aSource, TOVBitmap& aDest) {
    if (aSource.GetPixelFormat() == ov16g)
        FastLinearLiteral<uint16_t, int64_t>(aSource, aDest);
    else
        FastLinearLiteral<uint8_t, int32_t>(aSource, aDest);
}

namespace {

// The box average of a shrunk axis as a convolution: every covered pixel with weight 1, divided by
// their count. aEpsilon is the small bias the horizontal rule adds before rounding the last pixel.
TOVContributors BoxContributors(int32_t aSourceSize, int32_t aDestSize, double aEpsilon) {
    const double ratio = static_cast<double>(aDestSize) / aSourceSize;
    TOVContributors c;
    for (int32_t i = 0; i < aDestSize; ++i) {
        const int32_t first = std::min(static_cast<int32_t>(Round(i / ratio)), aSourceSize - 1);
        const int32_t last =
            std::clamp(static_cast<int32_t>(Round(std::min(i + 1, aDestSize - 1) / ratio + aEpsilon)), first,
                       aSourceSize - 1);
        c.Start.push_back(static_cast<int32_t>(c.Items.size()));
        c.DenseStart.push_back(static_cast<int32_t>(c.Dense.size()));
        c.First.push_back(first);
        for (int32_t j = first; j <= last; ++j) {
            c.Items.push_back({j, 1});
            c.Dense.push_back(1);
        }
        c.WeightSum.push_back(last - first + 1);
    }
    c.Start.push_back(static_cast<int32_t>(c.Items.size()));
    c.DenseStart.push_back(static_cast<int32_t>(c.Dense.size()));
    return c;
}

// Linear interpolation along an enlarged axis, per destination index: the two source indexes and the
// fraction, as the rule computes them.
struct TLinearStep {
    int32_t Low, High;
    double Fraction;
};

std::vector<TLinearStep> LinearSteps(int32_t aSourceSize, int32_t aDestSize) {
    const double ratio = static_cast<double>(aDestSize) / aSourceSize;
    std::vector<TLinearStep> steps(static_cast<size_t>(aDestSize));
    for (int32_t i = 0; i < aDestSize; ++i) {
        const double p = i / ratio;
        const int32_t low = std::min(static_cast<int32_t>(Trunc(p)), aSourceSize - 1);
        steps[i] = {low, std::min(low + 1, aSourceSize - 1), p - low};
    }
    return steps;
}

uint8_t Interpolate(uint8_t aLow, uint8_t aHigh, double aFraction) {
    return ClampByte(static_cast<int32_t>(Round(aLow + aFraction * (aHigh - aLow))));
}

// Interpolate on four values in double precision: the same operations in the same order, and the
// processor's rounding to nearest (halves to even) for Round.
__attribute__((target("avx2"))) inline __m128i Interpolate4(__m128i aLow, __m128i aHigh, __m256d aFraction) {
    const __m256d low = _mm256_cvtepi32_pd(aLow);
    const __m256d value =
        _mm256_add_pd(low, _mm256_mul_pd(aFraction, _mm256_cvtepi32_pd(_mm_sub_epi32(aHigh, aLow))));
    return _mm256_cvttpd_epi32(_mm256_round_pd(value, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

// One row between two rows, 16 bytes at a time.
__attribute__((target("avx2"))) void InterpolateRowAVX2(const uint8_t* aTop, const uint8_t* aBottom,
                                                        uint8_t* aOut, size_t aBytes, double aFraction) {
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
    for (; x < aBytes; ++x)
        aOut[x] = Interpolate(aTop[x], aBottom[x], aFraction);
}

// One row of three-byte pixels widened: each destination pixel from its two source pixels, read as
// four bytes (the last pixels, whose fourth byte would lie past the row, go the plain way).
__attribute__((target("avx2"))) void InterpolatePixelsAVX2(const uint8_t* aRow, uint8_t* aOut,
                                                           const std::vector<TLinearStep>& aSteps,
                                                           int32_t aWidth) {
    const int32_t count = static_cast<int32_t>(aSteps.size());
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
    for (; i < count; ++i)
        for (int32_t c = 0; c < 3; ++c)
            aOut[3 * i + c] =
                Interpolate(aRow[3 * aSteps[i].Low + c], aRow[3 * aSteps[i].High + c], aSteps[i].Fraction);
}

} // namespace

void OVResampleFastLinear(TOVBitmap& aSource, TOVBitmap& aDest, bool aVector) {
    const int32_t w = aSource.GetWidth(), h = aSource.GetHeight();
    const int32_t W = aDest.GetWidth(), H = aDest.GetHeight();
    const int32_t n = aSource.GetPixelFormat() == ov8g ? 1 : 3;
    if (W == w && H == h) { // both ratios 1: a plain copy
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(aDest.GetScanLine(y), aSource.GetScanLine(y), static_cast<size_t>(w) * n);
        return;
    }
    const bool vector = aVector && OVHasAVX2() && !OVScalarKernelsForced();
    TOVWorkImage work(static_cast<size_t>(W) * n, h);
    // Horizontal: linear when enlarging, else the box average through the convolution pass.
    if (W > w) {
        const std::vector<TLinearStep> steps = LinearSteps(w, W);
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* row = aSource.GetScanLine(y);
            uint8_t* out = work.Row(y);
            if (vector && n == 3) {
                InterpolatePixelsAVX2(row, out, steps, w);
                continue;
            }
            for (int32_t i = 0; i < W; ++i)
                for (int32_t c = 0; c < n; ++c)
                    out[i * n + c] =
                        Interpolate(row[steps[i].Low * n + c], row[steps[i].High * n + c], steps[i].Fraction);
        }
    } else {
        const TOVContributors columns = BoxContributors(w, W, 1e-10);
        const TOVHorizontalPlan plan = vector ? OVPlanHorizontal(columns, w, n) : TOVHorizontalPlan{};
        if (vector && plan.Exact)
            OVHorizontalPassAVX2(aSource, work, plan, 0, h);
        else
            OVHorizontalPassScalar(aSource, work, columns, n, 0, h);
    }
    // Vertical likewise.
    if (H > h) {
        const std::vector<TLinearStep> steps = LinearSteps(h, H);
        for (int32_t y = 0; y < H; ++y) {
            const uint8_t* top = work.Row(steps[y].Low);
            const uint8_t* bottom = work.Row(steps[y].High);
            uint8_t* out = aDest.GetScanLine(y);
            if (vector) {
                InterpolateRowAVX2(top, bottom, out, work.Stride, steps[y].Fraction);
                continue;
            }
            for (size_t x = 0; x < work.Stride; ++x)
                out[x] = Interpolate(top[x], bottom[x], steps[y].Fraction);
        }
    } else {
        const TOVContributors rows = BoxContributors(h, H, 0);
        if (vector)
            OVVerticalPassAVX2(work, aDest, rows, n, 0, H);
        else
            OVVerticalPassScalar(work, aDest, rows, n, 0, H);
    }
}

} // namespace ov
