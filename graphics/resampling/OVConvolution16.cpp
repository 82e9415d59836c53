// The separable convolution for ov16g into ov16g: the weights and rounding of the 8-bit passes, on
// 16-bit samples with 64-bit sums (many taps of large values do not fit 32 bits). Plain C++ only.

#include "graphics/TOVBitmap.h"
#include "graphics/resampling/OVResample.h"

#include <algorithm>
#include <vector>

namespace ov {

namespace {

uint16_t ClampWord(int64_t aValue) {
    return static_cast<uint16_t>(std::clamp<int64_t>(aValue, 0, 65535));
}

// Σ weight × sample over the contributors of destination i, divided by their weight sum (truncating).
template <class TSample> uint16_t Convolve(const TOVContributors& aContributors, int32_t i, TSample aSample) {
    int64_t sum = 0;
    for (int32_t k = aContributors.Start[i]; k < aContributors.Start[i + 1]; ++k) {
        const auto& item = aContributors.Items[k];
        sum += static_cast<int64_t>(item.Weight) * aSample(item.Pixel);
    }
    return ClampWord(sum / aContributors.WeightSum[i]);
}

} // namespace

void OVResampleConvolution16(const TOVPixmap& aSource, const TOVPixmap& aDest, TResampleFilter aFilter) {
    const TOVFilterKernel* kernel = OVFilterKernel(aFilter);
    if (!kernel)
        kernel = OVFilterKernel(TResampleFilter::rfTriangle);
    const int32_t w = aSource.GetWidth(), h = aSource.GetHeight();
    const int32_t W = aDest.GetWidth(), H = aDest.GetHeight();
    const TOVContributors columns = OVBuildContributors(w, W, *kernel);
    const TOVContributors rows = OVBuildContributors(h, H, *kernel);
    std::vector<uint16_t> work(static_cast<size_t>(W) * h);
    for (int32_t y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const uint16_t*>(aSource.Row(y));
        uint16_t* out = work.data() + static_cast<size_t>(y) * W;
        for (int32_t x = 0; x < W; ++x)
            out[x] = Convolve(columns, x, [in](int32_t aPixel) { return in[aPixel]; });
    }
    for (int32_t y = 0; y < H; ++y) {
        auto* out = reinterpret_cast<uint16_t*>(aDest.Row(y));
        for (int32_t x = 0; x < W; ++x)
            out[x] = Convolve(rows, y, [&](int32_t aPixel) {
                return work[static_cast<size_t>(std::clamp(aPixel, 0, h - 1)) * W + x];
            });
    }
}

} // namespace ov
