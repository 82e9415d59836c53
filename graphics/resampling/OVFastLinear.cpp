// rfFastLinear: linear interpolation along an enlarged axis, a box average along a shrunk one.

#include "graphics/OVKernels.h"
#include "graphics/TOVBitmap.h"
#include "graphics/resampling/OVConvolution.h"
#include "graphics/resampling/OVResample.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cstring>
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
template <class TSample, class TSum>
void FastLinearLiteral(const TOVPixmap& aSource, const TOVPixmap& aDest) {
    // The sample type's largest value (255 or 65535), held in TSum so that it can serve as the
    // clamp bound.
    static constexpr TSum kMax = std::numeric_limits<TSample>::max();
    auto clamp = [](TSum aValue) {
        return static_cast<TSample>(std::clamp<TSum>(aValue, 0, kMax));
    };
    const int32_t w = aSource.GetWidth(), h = aSource.GetHeight();
    const int32_t W = aDest.GetWidth(), H = aDest.GetHeight();
    // The destination-to-source ratio on each axis; a value above 1 means that axis is enlarged
    // and takes the linear rule, otherwise the box rule.
    const double a = static_cast<double>(W) / w, b = static_cast<double>(H) / h;
    // Only ov24RGB has three interleaved channels; every other format, ov16g included, is treated
    // as one channel.
    const int32_t n = aSource.GetFormat() == ov24RGB ? 3 : 1;
    // Horizontal, row by row, into integers per channel.
    std::vector<TSum> work(static_cast<size_t>(W) * h * n);
    for (int32_t y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const TSample*>(aSource.Row(y));
        TSum* out = work.data() + static_cast<size_t>(y) * W * n;
        for (int32_t i = 0; i < W; ++i) {
            if (a > 1) {
                // Maps destination i back to a source position, e.g. w = 4 and W = 10 give a =
                // 2.5, so i = 7 gives p = 2.8, left 2, right 3 and fraction 0.8.
                const double p = i / a;
                const int32_t left = std::min(static_cast<int32_t>(Trunc(p)), w - 1);
                // At the last source pixel, right equals left, so the value there is that pixel
                // unchanged.
                const int32_t right = std::min(left + 1, w - 1);
                const double f = p - left;
                for (int c = 0; c < n; ++c) {
                    const TSum l = row[left * n + c], r = row[right * n + c];
                    out[i * n + c] = static_cast<TSum>(Round(l + f * (r - l)));
                }
            } else {
                // The box spans Round(i / a) through Round((i + 1) / a + 1e-10). For example, w =
                // 10 and W = 4 give a = 0.4, and i = 0 covers pixels 0 … 3, because the epsilon
                // pushes 2.5 up to 3.
                const int32_t first = std::min(static_cast<int32_t>(Round(i / a)), w - 1);
                // The last destination uses W − 1 instead of W, so its box narrows to about one
                // pixel. The clamp keeps last ≥ first, so the count is at least 1. With a = 1 each
                // pixel is averaged with its right neighbour.
                const int32_t last =
                    std::clamp(static_cast<int32_t>(Round(std::min(i + 1, W - 1) / a + 1e-10)), first, w - 1);
                for (int c = 0; c < n; ++c) {
                    TSum sum = 0;
                    for (int32_t j = first; j <= last; ++j)
                        sum += row[j * n + c];
                    // The integer division truncates the mean.
                    out[i * n + c] = sum / (last - first + 1);
                }
            }
        }
    }
    // Vertical.
    const size_t bytes = static_cast<size_t>(W) * n;
    for (int32_t y = 0; y < H; ++y) {
        auto* out = reinterpret_cast<TSample*>(aDest.Row(y));
        if (b > 1) {
            const double p = y / b;
            const int32_t top = std::min(static_cast<int32_t>(Trunc(p)), h - 1);
            // The bottom row repeats the top row at the last source row.
            const int32_t bottom = top + 1 < h ? top + 1 : top;
            const double f = p - top;
            const TSum* t = work.data() + static_cast<size_t>(top) * bytes;
            const TSum* u = work.data() + static_cast<size_t>(bottom) * bytes;
            for (size_t x = 0; x < bytes; ++x)
                out[x] = clamp(static_cast<TSum>(Round(t[x] + f * (u[x] - t[x]))));
        } else {
            // The same box rule as the horizontal one, but without the 1e-10 bias before rounding
            // the last row.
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

void OVResampleFastLinearReference(const TOVPixmap& aSource, const TOVPixmap& aDest) {
    // Only ov16g uses 16-bit samples with 64-bit sums; every other format is read as bytes with
    // 32-bit sums.
    if (aSource.GetFormat() == ov16g)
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
        // The same first and last pixels as the literal horizontal or vertical box rule, chosen by
        // aEpsilon, so the convolution matches that rule.
        const int32_t first = std::min(static_cast<int32_t>(Round(i / ratio)), aSourceSize - 1);
        const int32_t last =
            std::clamp(static_cast<int32_t>(Round(std::min(i + 1, aDestSize - 1) / ratio + aEpsilon)), first,
                       aSourceSize - 1);
        // Start and DenseStart record each destination's offset into Items and Dense before its
        // pixels are appended.
        c.Start.push_back(static_cast<int32_t>(c.Items.size()));
        c.DenseStart.push_back(static_cast<int32_t>(c.Dense.size()));
        c.First.push_back(first);
        for (int32_t j = first; j <= last; ++j) {
            c.Items.push_back({j, 1});
            c.Dense.push_back(1);
        }
        // A weight sum equal to the pixel count turns the weighted sum into the box mean.
        c.WeightSum.push_back(last - first + 1);
    }
    // The closing offsets give Start[i + 1] and DenseStart[i + 1] for the last destination, so
    // both vectors hold aDestSize + 1 entries.
    c.Start.push_back(static_cast<int32_t>(c.Items.size()));
    c.DenseStart.push_back(static_cast<int32_t>(c.Dense.size()));
    return c;
}

std::vector<TOVLinearStep> LinearSteps(int32_t aSourceSize, int32_t aDestSize) {
    const double ratio = static_cast<double>(aDestSize) / aSourceSize;
    // Precomputes, once per axis, the low pixel, high pixel and fraction that the literal linear
    // rule derives for each destination.
    std::vector<TOVLinearStep> steps(static_cast<size_t>(aDestSize));
    for (int32_t i = 0; i < aDestSize; ++i) {
        const double p = i / ratio;
        const int32_t low = std::min(static_cast<int32_t>(Trunc(p)), aSourceSize - 1);
        steps[i] = {low, std::min(low + 1, aSourceSize - 1), p - low};
    }
    return steps;
}

uint8_t Interpolate(uint8_t aLow, uint8_t aHigh, double aFraction) {
    // Uses the same arithmetic and rounding as the literal rule, with the result clamped to a
    // byte.
    return ClampByte(static_cast<int32_t>(Round(aLow + aFraction * (aHigh - aLow))));
}

} // namespace

void OVResampleFastLinear(const TOVPixmap& aSource, const TOVPixmap& aDest) {
    const int32_t w = aSource.GetWidth(), h = aSource.GetHeight();
    const int32_t W = aDest.GetWidth(), H = aDest.GetHeight();
    // Any format other than ov8g is handled as three bytes per pixel.
    const int32_t n = aSource.GetFormat() == ov8g ? 1 : 3;
    if (W == w && H == h) { // both ratios 1: a plain copy
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(aDest.Row(y), aSource.Row(y), static_cast<size_t>(w) * n);
        return;
    }
    const TOVKernels& kernels = OVKernels();
    // The intermediate image has the destination width and the source height, with n bytes per
    // pixel in each row.
    TOVWorkImage work(static_cast<size_t>(W) * n, h);
    // Horizontal: linear when enlarging, else the box average through the convolution pass.
    if (W > w) {
        const std::vector<TOVLinearStep> steps = LinearSteps(w, W);
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* row = aSource.Row(y);
            uint8_t* out = work.Row(y);
            int32_t i = 0;
            // The vector kernel, when present, handles three-channel rows and returns how many
            // pixels it finished; the scalar loop completes the rest, or the whole row when the
            // kernel is absent.
            if (n == 3 && kernels.InterpolatePixels)
                i = kernels.InterpolatePixels(row, out, steps.data(), W, w);
            for (; i < W; ++i)
                for (int32_t c = 0; c < n; ++c)
                    out[i * n + c] =
                        Interpolate(row[steps[i].Low * n + c], row[steps[i].High * n + c], steps[i].Fraction);
        }
    } else {
        // The horizontal box uses the 1e-10 bias and the vertical box does not, matching the
        // literal rules.
        const TOVContributors columns = BoxContributors(w, W, 1e-10);
        const bool planned = kernels.HasHorizontalRows(n);
        // A horizontal plan is built only when the kernels support rows with n channels; otherwise
        // a null plan is passed.
        const TOVHorizontalPlan plan = planned ? OVPlanHorizontal(columns, w, n) : TOVHorizontalPlan{};
        OVHorizontalPass(aSource, work, columns, planned ? &plan : nullptr, n, 0, h);
    }
    // Vertical likewise.
    if (H > h) {
        const std::vector<TOVLinearStep> steps = LinearSteps(h, H);
        for (int32_t y = 0; y < H; ++y) {
            const uint8_t* top = work.Row(steps[y].Low);
            const uint8_t* bottom = work.Row(steps[y].High);
            uint8_t* out = aDest.Row(y);
            size_t x = 0;
            // Returns the number of bytes the kernel interpolated, and the scalar loop continues
            // from there.
            if (kernels.InterpolateRow)
                x = kernels.InterpolateRow(top, bottom, out, work.Stride, steps[y].Fraction);
            for (; x < work.Stride; ++x)
                out[x] = Interpolate(top[x], bottom[x], steps[y].Fraction);
        }
    } else {
        const TOVContributors rows = BoxContributors(h, H, 0);
        OVVerticalPass(work, aDest, rows, n, 0, H);
    }
}

} // namespace ov
