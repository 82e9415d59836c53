/*
 * Defines the resampling filter kernels, each a weight function of distance paired with its
 * support radius, looks them up by filter, and turns a kernel into per-destination source weights
 * for the convolution passes. OVBuildContributors gives each destination index a run of source
 * taps with integer weights in 256ths, reflected at the image edges. Items, Start and WeightSum
 * hold only the nonzero taps, while Dense, DenseStart and First keep every tap from First onward.
 */
#include "graphics/resampling/OVResampleFilters.h"

#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>

namespace ov {

using enum TResampleFilter;

namespace {

double Triangle(double x) {
    x = std::fabs(x);
    return x < 1 ? 1 - x : 0;
}

double Hermite(double x) {
    x = std::fabs(x);
    return x < 1 ? 2 * x * x * x - 3 * x * x + 1 : 0;
}

double Bell(double x) { // the quadratic B-spline
    x = std::fabs(x);
    if (x < 0.5)
        return 0.75 - x * x;
    if (x < 1.5)
        return 0.5 * (x - 1.5) * (x - 1.5);
    return 0;
}

double BSpline(double x) {
    x = std::fabs(x);
    if (x < 1)
        return 0.5 * x * x * x - x * x + 2.0 / 3;
    if (x < 2)
        return (2 - x) * (2 - x) * (2 - x) / 6;
    return 0;
}

// sinc(x)·sinc(x ÷ 3) with one sine: sin πx = 3s − 4s³ for s = sin(πx ÷ 3).
double Lanczos3(double x) {
    if (std::fabs(x) >= 3)
        return 0;
    if (x == 0)
        return 1;
    const double t = x * (M_PI / 3), s = std::sin(t);
    return s * (3 - 4 * s * s) / (3 * t) * (s / t);
}

double Mitchell(double x) { // B = C = 1/3
    x = std::fabs(x);
    if (x < 1)
        return (7 * x * x * x - 12 * x * x + 16.0 / 3) / 6;
    if (x < 2)
        return (-(7.0 / 3) * x * x * x + 12 * x * x - 20 * x + 32.0 / 3) / 6;
    return 0;
}

// The interval is open below and closed above, so a point exactly halfway between two samples is
// counted only once.
double Box(double x) {
    return x > -0.5 && x <= 0.5 ? 1 : 0;
}

} // namespace

// Equal to 1 at distance 0 and to 0 at distances 1 and 2, so it passes exactly through the
// samples.
double OVCubicKernel(double aX) {
    const double x = std::fabs(aX);
    if (x <= 1)
        return x * x * x - 2 * x * x + 1;
    if (x <= 2)
        return -x * x * x + 5 * x * x - 8 * x + 4;
    return 0;
}

const TOVFilterKernel* OVFilterKernel(TResampleFilter aFilter) {
    // Indexed by the filter's offset from rfTriangle; any filter outside these eight gets nullptr,
    // and OVResampleConvolution then uses rfTriangle.
    static const TOVFilterKernel kernels[] = {{Triangle, 1}, {Hermite, 1},  {Bell, 1.5}, {BSpline, 2},
                                              {Lanczos3, 3}, {Mitchell, 2}, {Box, 1},    {Triangle, 1}};
    const int index = static_cast<int>(aFilter) - static_cast<int>(rfTriangle);
    return index >= 0 && index < 8 ? &kernels[index] : nullptr;
}

TOVContributors OVBuildContributors(int32_t aSourceSize, int32_t aDestSize, const TOVFilterKernel& aKernel) {
    TOVContributors c;
    if (aSourceSize <= 0 || aDestSize <= 0)
        return c;
    // Maps the end pixels onto each other: source 5 into destination 3 gives scale 2/4 = 0.5, and
    // index 2 centres on source 4.
    const double scale = aSourceSize > 1 && aDestSize > 1
                             ? static_cast<double>(aDestSize - 1) / (aSourceSize - 1)
                             : static_cast<double>(aDestSize) / aSourceSize;
    const bool shrinking = scale < 1;
    // When shrinking, the kernel is stretched by 1 ÷ scale and its height is scaled down. For
    // Triangle at scale 0.5 the taps at −1, 0 and 1 weigh 0.25, 0.5 and 0.25.
    const double radius = shrinking ? aKernel.Support / scale : aKernel.Support;
    c.Start.reserve(static_cast<size_t>(aDestSize) + 1);
    c.WeightSum.reserve(static_cast<size_t>(aDestSize));
    c.First.reserve(static_cast<size_t>(aDestSize));
    c.DenseStart.reserve(static_cast<size_t>(aDestSize) + 1);
    const auto reach = static_cast<size_t>(2 * std::ceil(radius) + 2);
    c.Dense.reserve(static_cast<size_t>(aDestSize) * reach);
    c.Items.reserve(static_cast<size_t>(aDestSize) * reach);
    for (int32_t i = 0; i < aDestSize; ++i) {
        c.Start.push_back(static_cast<int32_t>(c.Items.size()));
        c.DenseStart.push_back(static_cast<int32_t>(c.Dense.size()));
        const double centre = i / scale;
        int32_t sum = 0;
        const auto first = static_cast<int32_t>(std::floor(centre - radius));
        const auto last = static_cast<int32_t>(std::ceil(centre + radius));
        c.First.push_back(first);
        for (int32_t j = first; j <= last; ++j) {
            const double k =
                shrinking ? aKernel.Function((centre - j) * scale) * scale : aKernel.Function(centre - j);
            // Dense keeps even zero weights so that it holds every tap from First; Items skips
            // them.
            const auto weight = static_cast<int32_t>(Round(k * 256));
            c.Dense.push_back(static_cast<int16_t>(weight)); // |k| ≤ 1, so |weight| ≤ 256
            if (weight == 0)
                continue;
            // Reflects about the edge pixel. For size 10, index −1 reads 1 and index 11 reads 8;
            // the clamp catches reaches beyond a single reflection.
            int32_t pixel = j < 0 ? -j : j >= aSourceSize ? 2 * aSourceSize - 1 - j : j;
            pixel = std::clamp(pixel, 0, aSourceSize - 1);
            c.Items.push_back({pixel, weight});
            sum += weight;
        }
        c.WeightSum.push_back(sum == 0 ? 256 : sum);
    }
    // The closing entries let [Start[i], Start[i + 1]) bound the last index too.
    c.Start.push_back(static_cast<int32_t>(c.Items.size()));
    c.DenseStart.push_back(static_cast<int32_t>(c.Dense.size()));
    return c;
}

} // namespace ov
