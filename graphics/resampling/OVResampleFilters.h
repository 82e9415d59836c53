#pragma once

#include "graphics/OVTypes.h"

#include <cstdint>
#include <vector>

namespace ov {

// A convolution filter: its kernel k(x), x in source pixels, and the radius outside which it is 0.
struct TOVFilterKernel {
    double (*Function)(double);
    double Support;
};

// Cubic convolution with a = −1 (the bicubic scaler's and rotation's kernel): |x|³ − 2x² + 1 up to 1,
// −|x|³ + 5x² − 8|x| + 4 up to 2.
double OVCubicKernel(double aX);

// The kernel of rfTriangle … rfLinear; nullptr for the filters that are not separable convolutions.
const TOVFilterKernel* OVFilterKernel(TResampleFilter aFilter);

// Which source pixels make each destination pixel along one axis, with integer weights (scaled by
// 256). Destination i uses Items[Start[i]] up to Items[Start[i + 1]] and divides by WeightSum[i]
// (256 where the weights add up to 0).
struct TOVContributors {
    struct TItem {
        int32_t Pixel;
        int32_t Weight;
    };
    std::vector<int32_t> Start;
    std::vector<TItem> Items;
    std::vector<int32_t> WeightSum;
    // The same weights before zeros are dropped and edges mirrored: destination i weighs source
    // positions First[i], First[i] + 1, … (beyond the edges where the filter reaches past them) with
    // Dense[DenseStart[i]] up to Dense[DenseStart[i + 1]]. The vector passes read this form.
    std::vector<int32_t> First;
    std::vector<int32_t> DenseStart;
    std::vector<int16_t> Dense;

    int32_t Count() const { return static_cast<int32_t>(WeightSum.size()); }
};

// Scale (W − 1) ÷ (w − 1), aligning the first and last pixel centres, or W ÷ w when either side is a
// single pixel. Shrinking widens the kernel by the inverse scale; zero weights are dropped; pixels
// beyond an edge are mirrored back and then clamped into the source.
TOVContributors OVBuildContributors(int32_t aSourceSize, int32_t aDestSize, const TOVFilterKernel& aKernel);

} // namespace ov
