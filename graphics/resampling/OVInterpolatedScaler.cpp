// The dedicated rfBilinear and rfBicubic scaler for images that keep their format: ov8g, ov24RGB and
// ov32RGB (all four bytes), and its 16-bit variant for ov16g and ov48RGB.
//
// Sample positions align pixel centres: destination index i samples the source at
// p = (i + 0.5) × w ÷ W − 0.5. An enlarged axis interpolates the 2 (bilinear) or 4 (bicubic, a = −1)
// neighbours of p; a shrunk axis widens the kernel by w ÷ W so that every source pixel counts, with the
// weights normalised. Positions past the edges take the edge pixel. Both axes are combined in single
// precision and each result rounded half to even and clamped to the channel's range.

#include "graphics/OVKernels.h"
#include "graphics/TOVBitmap.h"
#include "graphics/resampling/OVResample.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace ov {

using enum TOVPixelFormat;

namespace {

struct TTaps {
    std::vector<int32_t> Start; // per destination index, into Pixel and Weight
    std::vector<int32_t> Pixel;
    std::vector<float> Weight;
};

TTaps BuildTaps(int32_t aSourceSize, int32_t aDestSize, bool aBicubic) {
    const double scale = static_cast<double>(aSourceSize) / aDestSize; // source pixels per destination pixel
    const double stretch = std::max(1.0, scale);
    const double support = (aBicubic ? 2.0 : 1.0) * stretch;
    const auto tent = OVFilterKernel(TResampleFilter::rfTriangle)->Function;
    TTaps taps;
    for (int32_t i = 0; i < aDestSize; ++i) {
        taps.Start.push_back(static_cast<int32_t>(taps.Pixel.size()));
        const double p = (i + 0.5) * scale - 0.5;
        const auto first = static_cast<int32_t>(std::floor(p - support)) + 1;
        const auto last = static_cast<int32_t>(std::ceil(p + support)) - 1;
        double sum = 0;
        const size_t begin = taps.Weight.size();
        for (int32_t j = first; j <= last; ++j) {
            const double k = aBicubic ? OVCubicKernel((p - j) / stretch) : tent((p - j) / stretch);
            if (k == 0)
                continue;
            taps.Pixel.push_back(std::clamp(j, 0, aSourceSize - 1));
            taps.Weight.push_back(static_cast<float>(k));
            sum += k;
        }
        if (taps.Weight.size() == begin) { // a position exactly between taps of a zero kernel
            taps.Pixel.push_back(std::clamp(static_cast<int32_t>(Round(p)), 0, aSourceSize - 1));
            taps.Weight.push_back(1);
            sum = 1;
        }
        for (size_t k = begin; k < taps.Weight.size(); ++k)
            taps.Weight[k] = static_cast<float>(taps.Weight[k] / sum);
    }
    taps.Start.push_back(static_cast<int32_t>(taps.Pixel.size()));
    return taps;
}

// Round (halves to even) for 0 <= v < 2^23, inline: adding and taking away 2^23 leaves no fraction
// bits in single precision, and the processor rounds that sum to nearest even.
inline float RoundHalfEven(float aValue) {
    constexpr float kTwo23 = 8388608.0f;
    return (aValue + kTwo23) - kTwo23;
}

// The column taps of every channel of a row, tap-major and padded to the most taps of any column with
// zero weights: adding +0 at the end of a sum changes none of its bits that survive the rounding.
struct TChannelTaps {
    int32_t Taps = 0;
    std::vector<int32_t> Index;
    std::vector<float> Weight;
};

TChannelTaps ChannelTaps(const TTaps& aColumns, int32_t aWidth, int32_t aChannels) {
    TChannelTaps result;
    for (int32_t x = 0; x < aWidth; ++x)
        result.Taps = std::max(result.Taps, aColumns.Start[x + 1] - aColumns.Start[x]);
    const size_t count = static_cast<size_t>(aWidth) * aChannels;
    result.Index.assign(count * result.Taps, 0);
    result.Weight.assign(count * result.Taps, 0.0f);
    for (int32_t x = 0; x < aWidth; ++x)
        for (int32_t c = 0; c < aChannels; ++c) {
            const size_t j = static_cast<size_t>(x) * aChannels + c;
            for (int32_t k = 0; k < aColumns.Start[x + 1] - aColumns.Start[x]; ++k) {
                result.Index[k * count + j] = aColumns.Pixel[aColumns.Start[x] + k] * aChannels + c;
                result.Weight[k * count + j] = aColumns.Weight[aColumns.Start[x] + k];
            }
        }
    return result;
}

template <class T>
void Scale(const TOVPixmap& aSource, const TOVPixmap& aDest, int32_t aChannels, bool aBicubic) {
    const int32_t w = aSource.GetWidth(), W = aDest.GetWidth();
    const TTaps columns = BuildTaps(w, W, aBicubic);
    const TTaps rows = BuildTaps(aSource.GetHeight(), aDest.GetHeight(), aBicubic);
    const float top = static_cast<float>(std::numeric_limits<T>::max());
    std::vector<float> line(static_cast<size_t>(w) * aChannels);
    const TOVKernels& kernels = OVKernels();
    TChannelTaps channelTaps;
    if constexpr (std::is_same_v<T, uint8_t>)
        channelTaps = ChannelTaps(columns, W, aChannels);
    for (int32_t y = 0; y < aDest.GetHeight(); ++y) {
        std::fill(line.begin(), line.end(), 0.0f);
        for (int32_t k = rows.Start[y]; k < rows.Start[y + 1]; ++k) {
            const T* row = reinterpret_cast<const T*>(aSource.Row(rows.Pixel[k]));
            const float weight = rows.Weight[k];
            if constexpr (std::is_same_v<T, uint8_t>) {
                kernels.AccumulateRow(line.data(), row, weight, line.size());
            } else {
                for (size_t x = 0; x < line.size(); ++x)
                    line[x] += weight * static_cast<float>(row[x]);
            }
        }
        T* out = reinterpret_cast<T*>(aDest.Row(y));
        if constexpr (std::is_same_v<T, uint8_t>) {
            kernels.HorizontalTaps(line.data(), out, channelTaps.Index.data(), channelTaps.Weight.data(),
                                   channelTaps.Taps, static_cast<size_t>(W) * aChannels);
            continue;
        }
        for (int32_t x = 0; x < W; ++x)
            for (int32_t c = 0; c < aChannels; ++c) {
                float sum = 0;
                for (int32_t k = columns.Start[x]; k < columns.Start[x + 1]; ++k)
                    sum += columns.Weight[k] * line[static_cast<size_t>(columns.Pixel[k]) * aChannels + c];
                out[static_cast<size_t>(x) * aChannels + c] =
                    static_cast<T>(RoundHalfEven(std::clamp(sum, 0.0f, top)));
            }
    }
}

} // namespace

void OVAccumulateRowScalar(float* aLine, const uint8_t* aRow, float aWeight, size_t aCount) {
    for (size_t x = 0; x < aCount; ++x)
        aLine[x] += aWeight * static_cast<float>(aRow[x]);
}

void OVHorizontalTapsScalar(const float* aLine, uint8_t* aOut, const int32_t* aIndex, const float* aWeight,
                            int32_t aTaps, size_t aCount) {
    OVHorizontalTapsFrom(0, aLine, aOut, aIndex, aWeight, aTaps, aCount);
}

void OVHorizontalTapsFrom(size_t aFirst, const float* aLine, uint8_t* aOut, const int32_t* aIndex,
                          const float* aWeight, int32_t aTaps, size_t aCount) {
    for (size_t j = aFirst; j < aCount; ++j) {
        float sum = 0;
        for (int32_t k = 0; k < aTaps; ++k)
            sum += aWeight[static_cast<size_t>(k) * aCount + j] *
                   aLine[aIndex[static_cast<size_t>(k) * aCount + j]];
        aOut[j] = static_cast<uint8_t>(RoundHalfEven(std::clamp(sum, 0.0f, 255.0f)));
    }
}

bool OVHasInterpolatedScaler(TOVPixelFormat aSource, TOVPixelFormat aDest) {
    return aSource == aDest && (aSource == ov8g || aSource == ov24RGB || aSource == ov32RGB ||
                                aSource == ov16g || aSource == ov48RGB);
}

void OVResampleInterpolated(const TOVPixmap& aSource, const TOVPixmap& aDest, bool aBicubic) {
    switch (aSource.GetFormat()) {
    case ov8g:
        Scale<uint8_t>(aSource, aDest, 1, aBicubic);
        break;
    case ov24RGB:
        Scale<uint8_t>(aSource, aDest, 3, aBicubic);
        break;
    case ov32RGB:
        Scale<uint8_t>(aSource, aDest, 4, aBicubic);
        break;
    case ov16g:
        Scale<uint16_t>(aSource, aDest, 1, aBicubic);
        break;
    case ov48RGB:
        Scale<uint16_t>(aSource, aDest, 3, aBicubic);
        break;
    default:
        break;
    }
}

} // namespace ov
