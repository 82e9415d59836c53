// The dedicated rfBilinear and rfBicubic scaler for images that keep their format: ov8g, ov24RGB and
// ov32RGB (all four bytes), and its 16-bit variant for ov16g and ov48RGB.
//
// Sample positions align pixel centres: destination index i samples the source at
// p = (i + 0.5) × w ÷ W − 0.5, which interpolates its 2 (bilinear) or 4 (bicubic, a = −1) neighbours on
// an enlarged and on a shrunk axis alike: the kernel is never widened, so a strong shrink reads only the
// neighbourhoods it samples (what the view's zoomed-out painting needs; an averaging reduction is the
// convolution filters' work). Positions past the edges take the edge pixel. Bicubic and the 16-bit variant
// combine both axes in single precision and round each result half to even, clamped to the channel's range.
// Bilinear on 8-bit channels works in whole numbers: column weights in 128ths, row weights in 256ths, the
// result (v0·(w0·a + w1·b) + v1·(w0·c + w1·d) + 2^14) >> 15, which never leaves 0 … 255. 8-bit channels are
// filtered columns first, each source row in use once, straight from its bytes.

#include "graphics/OVKernels.h"
#include "graphics/TOVBitmap.h"
#include "graphics/resampling/OVInterpolatedRows.h"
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

using TTaps = TOVInterpolatedRows::TTaps;

TTaps BuildTaps(int32_t aSourceSize, int32_t aDestSize, bool aBicubic) {
    const double scale = static_cast<double>(aSourceSize) / aDestSize; // source pixels per destination pixel
    const double support = aBicubic ? 2.0 : 1.0;
    const auto tent = OVFilterKernel(TResampleFilter::rfTriangle)->Function;
    TTaps taps;
    taps.Start.reserve(static_cast<size_t>(aDestSize) + 1);
    taps.Pixel.reserve(static_cast<size_t>(aDestSize) * (aBicubic ? 4 : 2));
    taps.Weight.reserve(taps.Pixel.capacity());
    for (int32_t i = 0; i < aDestSize; ++i) {
        taps.Start.push_back(static_cast<int32_t>(taps.Pixel.size()));
        const double p = (i + 0.5) * scale - 0.5;
        const auto first = static_cast<int32_t>(std::floor(p - support)) + 1;
        const auto last = static_cast<int32_t>(std::ceil(p + support)) - 1;
        double sum = 0;
        const size_t begin = taps.Weight.size();
        for (int32_t j = first; j <= last; ++j) {
            const double k = aBicubic ? OVCubicKernel(p - j) : tent(p - j);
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

// The 16-bit variant: each destination row sums its source rows at full width, then filters that one
// line horizontally.
void Scale16(const TOVPixmap& aSource, const TOVPixmap& aDest, int32_t aChannels, bool aBicubic) {
    const int32_t W = aDest.GetWidth();
    const TTaps columns = BuildTaps(aSource.GetWidth(), W, aBicubic);
    const TTaps rows = BuildTaps(aSource.GetHeight(), aDest.GetHeight(), aBicubic);
    std::vector<float> line(static_cast<size_t>(aSource.GetWidth()) * aChannels);
    for (int32_t y = 0; y < aDest.GetHeight(); ++y) {
        std::fill(line.begin(), line.end(), 0.0f);
        for (int32_t k = rows.Start[y]; k < rows.Start[y + 1]; ++k) {
            const auto* row = reinterpret_cast<const uint16_t*>(aSource.Row(rows.Pixel[k]));
            const float weight = rows.Weight[k];
            for (size_t x = 0; x < line.size(); ++x)
                line[x] += weight * static_cast<float>(row[x]);
        }
        auto* out = reinterpret_cast<uint16_t*>(aDest.Row(y));
        for (int32_t x = 0; x < W; ++x)
            for (int32_t c = 0; c < aChannels; ++c) {
                float sum = 0;
                for (int32_t k = columns.Start[x]; k < columns.Start[x + 1]; ++k)
                    sum += columns.Weight[k] * line[static_cast<size_t>(columns.Pixel[k]) * aChannels + c];
                out[static_cast<size_t>(x) * aChannels + c] =
                    static_cast<uint16_t>(RoundHalfEven(std::clamp(sum, 0.0f, 65535.0f)));
            }
    }
}

// The whole-number weights of a pair whose second tap has weight aSecond (of 1), in units of 1 ÷ aOne:
// the first in the low 16 bits, the second in the high, adding up to aOne.
int32_t PairWeights(float aSecond, int32_t aOne) {
    const auto second = static_cast<int32_t>(Round(static_cast<double>(aSecond) * aOne));
    return (aOne - second) | (second << 16);
}

} // namespace

TOVInterpolatedRows::TOVInterpolatedRows(const TOVPixmap& aSource, int32_t aWidth, int32_t aHeight,
                                         bool aBicubic)
    : fSource(aSource), fRows(BuildTaps(aSource.GetHeight(), aHeight, aBicubic)) {
    const int32_t channels = BitsPerPixel(aSource.GetFormat()) / 8;
    const TTaps columns = BuildTaps(aSource.GetWidth(), aWidth, aBicubic);
    // Bilinear taps come in pairs, one of them unused where a position falls on a pixel.
    fPairs = !aBicubic;
    fColumnTaps = fPairs ? 2 : 0;
    for (int32_t x = 0; x < aWidth; ++x)
        fColumnTaps = std::max(fColumnTaps, columns.Start[x + 1] - columns.Start[x]);
    fCount = static_cast<size_t>(aWidth) * channels;
    fColumnIndex.assign(static_cast<size_t>(aWidth) * fColumnTaps, 0);
    fColumnWeight.assign(fCount * fColumnTaps, 0.0f);
    for (int32_t x = 0; x < aWidth; ++x)
        for (int32_t k = 0; k < columns.Start[x + 1] - columns.Start[x]; ++k) {
            fColumnIndex[static_cast<size_t>(k) * aWidth + x] =
                columns.Pixel[columns.Start[x] + k] * channels;
            for (int32_t c = 0; c < channels; ++c)
                fColumnWeight[k * fCount + static_cast<size_t>(x) * channels + c] =
                    columns.Weight[columns.Start[x] + k];
        }
    fColumns = {fColumnIndex.data(), fColumnWeight.data(), fColumnTaps, fCount, channels};
    // Enlarged, the rows are read in order and the processor foresees them.
    fPrefetch = aSource.RowsStay() && aHeight < aSource.GetHeight();
    const int32_t rowBytes = static_cast<int32_t>(aSource.GetWidth()) * channels;
    if (!fPairs && aWidth > aSource.GetWidth())
        BuildWindows(aWidth, rowBytes);
    BuildQuarters(aWidth, rowBytes);
    int32_t most = 1;
    for (int32_t y = 0; y < aHeight; ++y)
        most = std::max(most, fRows.Start[y + 1] - fRows.Start[y]);
    if (fPairs) {
        fPairWeight.resize(fCount);
        for (size_t j = 0; j < fCount; ++j)
            fPairWeight[j] = PairWeights(fColumnWeight[fCount + j], 128);
        fColumns.PairWeight = fPairWeight.data();
        fRowPairs.resize(static_cast<size_t>(aHeight));
        for (int32_t y = 0; y < aHeight; ++y)
            fRowPairs[static_cast<size_t>(y)] = fRows.Start[y + 1] - fRows.Start[y] > 1
                                                    ? PairWeights(fRows.Weight[fRows.Start[y] + 1], 256)
                                                    : 256;
        fPairRing.assign(most, std::vector<int16_t>(fCount));
    } else {
        fRing.assign(most, std::vector<float>(fCount));
    }
    fRingRow.assign(most, -1);
    fRowPointers.resize(most);
    fSourceRows.resize(most);
    // All of a destination row's source rows are read at once.
    fFilterInPlace = aSource.RowsStay();
}

// Enlarged, eight neighbouring destination pixels read a few neighbouring source pixels: where a block's
// values of each tap lie within 16 bytes of the row, one load and a byte shuffle fetch them.
void TOVInterpolatedRows::BuildWindows(int32_t aWidth, int32_t aRowBytes) {
    const int32_t channels = fColumns.Channels, blocks = aWidth / 8;
    fWindowBase.assign(static_cast<size_t>(blocks) * fColumnTaps, -1);
    fWindowMask.assign(fWindowBase.size() * 32, 0x80);
    for (int32_t b = 0; b < blocks; ++b) {
        bool fits = true;
        for (int32_t k = 0; k < fColumnTaps && fits; ++k) {
            const size_t window = static_cast<size_t>(k) * blocks + b;
            int32_t low = aRowBytes, high = -1;
            for (int32_t i = 0; i < 8; ++i) {
                const int32_t x = 8 * b + i;
                if (fColumnWeight[k * fCount + static_cast<size_t>(x) * channels] == 0)
                    continue; // padding: its zero weight makes any value do
                const int32_t at = fColumnIndex[static_cast<size_t>(k) * aWidth + x];
                low = std::min(low, at);
                high = std::max(high, at + channels - 1);
            }
            if (high < 0)
                low = high = 0;
            fits = high - low < 16 && low + 16 <= aRowBytes;
            fWindowBase[window] = low;
            for (int32_t v = 0; v < 8 * channels; ++v) {
                const int32_t x = 8 * b + v / channels;
                if (fColumnWeight[k * fCount + static_cast<size_t>(x) * channels] != 0)
                    fWindowMask[32 * window + v] = static_cast<uint8_t>(
                        fColumnIndex[static_cast<size_t>(k) * aWidth + x] + v % channels - low);
            }
        }
        if (!fits)
            for (int32_t k = 0; k < fColumnTaps; ++k)
                fWindowBase[static_cast<size_t>(k) * blocks + b] = -1;
    }
    fColumns.WindowBase = fWindowBase.data();
    fColumns.WindowMask = fWindowMask.data();
}

// Blocks of eight destination pixels without a window per tap (most of a shrink, where they span more than
// 16 source bytes) may still read each run of four values, all taps at once, from 16 bytes.
void TOVInterpolatedRows::BuildQuarters(int32_t aWidth, int32_t aRowBytes) {
    const int32_t channels = fColumns.Channels, blocks = aWidth / 8;
    fQuarterBase.assign(static_cast<size_t>(blocks) * channels * 2, -1);
    fQuarterMask.assign(static_cast<size_t>(blocks) * fColumnTaps * channels * 32, 0x80);
    if (fPairs)
        fPairMask.assign(static_cast<size_t>(blocks) * channels * 32, 0x80);
    for (int32_t b = 0; b < blocks; ++b) {
        if (!fWindowBase.empty() && fWindowBase[b] >= 0)
            continue;
        int32_t* bases = &fQuarterBase[static_cast<size_t>(b) * channels * 2];
        bool fits = true;
        for (int32_t quarter = 0; quarter < 2 * channels && fits; ++quarter) {
            // Values 4·quarter … 4·quarter + 3 of the block.
            const auto offset = [&](int32_t k, int32_t v) {
                const int32_t x = 8 * b + v / channels;
                return fColumnWeight[k * fCount + static_cast<size_t>(8 * b) * channels + v] == 0
                           ? -1 // padding: its zero weight makes any value do
                           : fColumnIndex[static_cast<size_t>(k) * aWidth + x] + v % channels;
            };
            int32_t low = aRowBytes, high = -1;
            for (int32_t k = 0; k < fColumnTaps; ++k)
                for (int32_t v = 4 * quarter; v < 4 * quarter + 4; ++v)
                    if (const int32_t at = offset(k, v); at >= 0) {
                        low = std::min(low, at);
                        high = std::max(high, at);
                    }
            if (high < 0)
                low = high = 0;
            // At the row's end the window starts early rather than reading past it.
            low = std::min(low, aRowBytes - 16);
            fits = low >= 0 && high - low < 16;
            bases[quarter] = low;
            // Quarter q is half q mod 2 of vector q ÷ 2; a shuffle works within its half.
            for (int32_t k = 0; k < fColumnTaps; ++k) {
                uint8_t* mask =
                    &fQuarterMask[((static_cast<size_t>(b) * fColumnTaps + k) * channels + quarter / 2) * 32 +
                                  16 * (quarter % 2)];
                for (int32_t m = 0; m < 4; ++m)
                    if (const int32_t at = offset(k, 4 * quarter + m); at >= 0) {
                        mask[4 * m] = static_cast<uint8_t>(at - low);
                        if (fPairs)
                            fPairMask[(static_cast<size_t>(b) * channels + quarter / 2) * 32 +
                                      16 * (quarter % 2) + 4 * m + 2 * k] = static_cast<uint8_t>(at - low);
                    }
            }
        }
        if (!fits)
            bases[0] = -1;
    }
    fColumns.QuarterBase = fQuarterBase.data();
    fColumns.QuarterMask = fQuarterMask.data();
    fColumns.PairMask = fPairMask.data();
}

// The source rows that destination row aY adds to the ring, asked of memory while the row before is
// made: a shrink reads rows sparsely, which the processor does not foresee.
void TOVInterpolatedRows::PrefetchNewRows(int32_t aY, size_t aRowBytes) const {
    const auto slots = static_cast<int32_t>(fRingRow.size());
    for (int32_t k = fRows.Start[aY]; k < fRows.Start[aY + 1]; ++k) {
        const int32_t r = fRows.Pixel[k];
        if (fRingRow[static_cast<size_t>(r % slots)] == r)
            continue;
        const uint8_t* row = fSource.Row(r);
        for (size_t at = 0; at < aRowBytes; at += 64)
            __builtin_prefetch(row + at);
    }
}

// A bilinear destination row from its one or two source rows, through the ring of filtered rows or, where
// no other destination row uses them, in one pass.
void TOVInterpolatedRows::PairRow(int32_t aY, size_t aRowBytes, uint8_t* aOut) {
    const TOVKernels& kernels = OVKernels();
    const int32_t first = fRows.Start[aY];
    const int32_t top = fRows.Pixel[first],
                  bottom = fRows.Start[aY + 1] - first > 1 ? fRows.Pixel[first + 1] : top;
    const int32_t weights = fRowPairs[static_cast<size_t>(aY)];
    if (fFilterInPlace && RowsUnshared(aY)) {
        kernels.FilterAndCombinePairs(fSource.Row(top), fSource.Row(bottom), aRowBytes, weights, aOut,
                                      fColumns);
        return;
    }
    const auto slots = static_cast<int32_t>(fPairRing.size());
    const auto filtered = [&](int32_t aRow) {
        const auto slot = static_cast<size_t>(aRow % slots);
        if (fRingRow[slot] != aRow) {
            kernels.HorizontalPairs(fSource.Row(aRow), aRowBytes, fPairRing[slot].data(), fColumns);
            fRingRow[slot] = aRow;
        }
        return fPairRing[slot].data();
    };
    const int16_t* topValues = filtered(top);
    kernels.CombinePairRows(topValues, filtered(bottom), weights, aOut, fCount);
}

// Whether no source row of destination row aY is in the ring or needed by the next destination row (as
// when a bilinear axis shrinks more than twice): then it need not be kept.
bool TOVInterpolatedRows::RowsUnshared(int32_t aY) const {
    const auto slots = static_cast<int32_t>(fRingRow.size());
    const bool last = aY + 2 >= static_cast<int32_t>(fRows.Start.size());
    for (int32_t k = fRows.Start[aY]; k < fRows.Start[aY + 1]; ++k) {
        const int32_t r = fRows.Pixel[k];
        if (fRingRow[static_cast<size_t>(r % slots)] == r)
            return false;
        if (!last)
            for (int32_t n = fRows.Start[aY + 1]; n < fRows.Start[aY + 2]; ++n)
                if (fRows.Pixel[n] == r)
                    return false;
    }
    return true;
}

// Every source row in use is filtered once into the ring (the taps of a row are neighbours, so no two
// share a slot; enlarged, several destination rows share them), and a destination row sums its rows of
// the ring; rows that no other destination row uses are filtered and summed in one pass.
void TOVInterpolatedRows::Rows(int32_t aFirst, int32_t aCount, const TOVPixmap& aOut) {
    const TOVKernels& kernels = OVKernels();
    const auto slots = static_cast<int32_t>(fRingRow.size());
    const auto rowBytes = static_cast<size_t>(fSource.GetWidth()) * (BitsPerPixel(fSource.GetFormat()) / 8);
    for (int32_t i = 0; i < aCount; ++i) {
        const int32_t y = aFirst + i, first = fRows.Start[y], taps = fRows.Start[y + 1] - first;
        if (fPrefetch && y + 1 < static_cast<int32_t>(fRows.Start.size()) - 1)
            PrefetchNewRows(y + 1, rowBytes);
        if (fPairs) {
            PairRow(y, rowBytes, aOut.Row(i));
            continue;
        }
        if (fFilterInPlace && RowsUnshared(y)) {
            for (int32_t k = 0; k < taps; ++k)
                fSourceRows[k] = fSource.Row(fRows.Pixel[first + k]);
            kernels.FilterAndCombineRows(fSourceRows.data(), &fRows.Weight[first], taps, rowBytes,
                                         aOut.Row(i), fColumns);
            continue;
        }
        for (int32_t k = 0; k < taps; ++k) {
            const int32_t r = fRows.Pixel[first + k];
            const auto slot = static_cast<size_t>(r % slots);
            if (fRingRow[slot] != r) {
                kernels.HorizontalTapsToFloat(fSource.Row(r), rowBytes, fRing[slot].data(), fColumns);
                fRingRow[slot] = r;
            }
            fRowPointers[k] = fRing[slot].data();
        }
        kernels.CombineRows(fRowPointers.data(), &fRows.Weight[first], taps, aOut.Row(i), fCount);
    }
}

void OVHorizontalTapsToFloatScalar(const uint8_t* aRow, size_t, float* aOut, const TOVPixelTaps& aTaps) {
    OVHorizontalTapsToFloatRange(0, aTaps.Count / aTaps.Channels, aRow, aOut, aTaps);
}

namespace {

// Value j (channel aC of destination pixel aX) of a source row filtered: the weighted taps added in order
// from +0.
inline float FilteredValue(const uint8_t* aRow, size_t aX, int32_t aC, size_t aJ, const TOVPixelTaps& aTaps) {
    const size_t pixels = aTaps.Count / aTaps.Channels;
    float sum = 0;
    for (int32_t k = 0; k < aTaps.Taps; ++k)
        sum +=
            aTaps.Weight[k * aTaps.Count + aJ] * static_cast<float>(aRow[aTaps.Index[k * pixels + aX] + aC]);
    return sum;
}

// aDo(x, c, j) for each channel c of destination pixels aFirst … aEnd − 1, j being the value's index.
template <class TDo> void ForEachValue(size_t aFirst, size_t aEnd, int32_t aChannels, const TDo& aDo) {
    for (size_t x = aFirst; x < aEnd; ++x)
        for (int32_t c = 0; c < aChannels; ++c)
            aDo(x, c, x * aChannels + c);
}

} // namespace

void OVHorizontalTapsToFloatRange(size_t aFirst, size_t aEnd, const uint8_t* aRow, float* aOut,
                                  const TOVPixelTaps& aTaps) {
    ForEachValue(aFirst, aEnd, aTaps.Channels,
                 [&](size_t x, int32_t c, size_t j) { aOut[j] = FilteredValue(aRow, x, c, j, aTaps); });
}

void OVFilterAndCombineRange(size_t aFirst, size_t aEnd, const uint8_t* const* aRows,
                             const float* aRowWeights, int32_t aRowTaps, uint8_t* aOut,
                             const TOVPixelTaps& aTaps) {
    ForEachValue(aFirst, aEnd, aTaps.Channels, [&](size_t x, int32_t c, size_t j) {
        float sum = 0;
        for (int32_t t = 0; t < aRowTaps; ++t)
            sum += aRowWeights[t] * FilteredValue(aRows[t], x, c, j, aTaps);
        aOut[j] = static_cast<uint8_t>(RoundHalfEven(std::clamp(sum, 0.0f, 255.0f)));
    });
}

void OVFilterAndCombineRowsScalar(const uint8_t* const* aRows, const float* aRowWeights, int32_t aRowTaps,
                                  size_t, uint8_t* aOut, const TOVPixelTaps& aTaps) {
    OVFilterAndCombineRange(0, aTaps.Count / aTaps.Channels, aRows, aRowWeights, aRowTaps, aOut, aTaps);
}

namespace {

inline int32_t PairValue(const uint8_t* aRow, size_t aX, int32_t aC, size_t aJ, const TOVPixelTaps& aTaps) {
    const size_t pixels = aTaps.Count / aTaps.Channels;
    const int32_t weights = aTaps.PairWeight[aJ];
    return (weights & 0xFFFF) * aRow[aTaps.Index[aX] + aC] +
           (weights >> 16) * aRow[aTaps.Index[pixels + aX] + aC];
}

inline uint8_t CombinePair(int32_t aTop, int32_t aBottom, int32_t aWeights) {
    return static_cast<uint8_t>(((aWeights & 0xFFFF) * aTop + (aWeights >> 16) * aBottom + (1 << 14)) >> 15);
}

} // namespace

void OVHorizontalPairsRange(size_t aFirst, size_t aEnd, const uint8_t* aRow, int16_t* aOut,
                            const TOVPixelTaps& aTaps) {
    ForEachValue(aFirst, aEnd, aTaps.Channels, [&](size_t x, int32_t c, size_t j) {
        aOut[j] = static_cast<int16_t>(PairValue(aRow, x, c, j, aTaps));
    });
}

void OVHorizontalPairsScalar(const uint8_t* aRow, size_t, int16_t* aOut, const TOVPixelTaps& aTaps) {
    OVHorizontalPairsRange(0, aTaps.Count / aTaps.Channels, aRow, aOut, aTaps);
}

void OVCombinePairRowsFrom(size_t aFirst, const int16_t* aTop, const int16_t* aBottom, int32_t aWeights,
                           uint8_t* aOut, size_t aCount) {
    for (size_t j = aFirst; j < aCount; ++j)
        aOut[j] = CombinePair(aTop[j], aBottom[j], aWeights);
}

void OVCombinePairRowsScalar(const int16_t* aTop, const int16_t* aBottom, int32_t aWeights, uint8_t* aOut,
                             size_t aCount) {
    OVCombinePairRowsFrom(0, aTop, aBottom, aWeights, aOut, aCount);
}

void OVFilterAndCombinePairsRange(size_t aFirst, size_t aEnd, const uint8_t* aTop, const uint8_t* aBottom,
                                  int32_t aWeights, uint8_t* aOut, const TOVPixelTaps& aTaps) {
    ForEachValue(aFirst, aEnd, aTaps.Channels, [&](size_t x, int32_t c, size_t j) {
        aOut[j] = CombinePair(PairValue(aTop, x, c, j, aTaps), PairValue(aBottom, x, c, j, aTaps), aWeights);
    });
}

void OVFilterAndCombinePairsScalar(const uint8_t* aTop, const uint8_t* aBottom, size_t, int32_t aWeights,
                                   uint8_t* aOut, const TOVPixelTaps& aTaps) {
    OVFilterAndCombinePairsRange(0, aTaps.Count / aTaps.Channels, aTop, aBottom, aWeights, aOut, aTaps);
}

void OVCombineRowsScalar(const float* const* aRows, const float* aWeights, int32_t aTaps, uint8_t* aOut,
                         size_t aCount) {
    OVCombineRowsFrom(0, aRows, aWeights, aTaps, aOut, aCount);
}

void OVCombineRowsFrom(size_t aFirst, const float* const* aRows, const float* aWeights, int32_t aTaps,
                       uint8_t* aOut, size_t aCount) {
    for (size_t j = aFirst; j < aCount; ++j) {
        float sum = 0;
        for (int32_t k = 0; k < aTaps; ++k)
            sum += aWeights[k] * aRows[k][j];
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
    case ov24RGB:
    case ov32RGB:
        TOVInterpolatedRows(aSource, aDest.GetWidth(), aDest.GetHeight(), aBicubic)
            .Rows(0, aDest.GetHeight(), aDest);
        break;
    case ov16g:
        Scale16(aSource, aDest, 1, aBicubic);
        break;
    case ov48RGB:
        Scale16(aSource, aDest, 3, aBicubic);
        break;
    default:
        break;
    }
}

} // namespace ov
