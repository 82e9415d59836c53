#include "graphics/resampling/OVConvolution.h"

#include "graphics/OVKernels.h"
#include "graphics/TOVBitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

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

void OVHorizontalPassScalar(const TOVPixmap& aSource, TOVWorkImage& aWork, const TOVContributors& aColumns,
                            int32_t aChannels, int32_t aFirstRow, int32_t aEndRow) {
    for (int32_t y = aFirstRow; y < aEndRow; ++y) {
        if (aChannels == 3)
            HorizontalRow<3>(aSource.Row(y), aWork.Row(y), aColumns);
        else
            HorizontalRow<1>(aSource.Row(y), aWork.Row(y), aColumns);
    }
}

void OVVerticalPassScalar(const TOVWorkImage& aWork, const TOVPixmap& aDest, const TOVContributors& aRows,
                          int32_t aChannels, int32_t aFirstRow, int32_t aEndRow) {
    const size_t bytes = static_cast<size_t>(aDest.GetWidth()) * aChannels;
    std::vector<int32_t> sum(bytes);
    for (int32_t y = aFirstRow; y < aEndRow; ++y) {
        std::fill(sum.begin(), sum.end(), 0);
        for (int32_t k = aRows.Start[y]; k < aRows.Start[y + 1]; ++k) {
            const auto& item = aRows.Items[k];
            const uint8_t* row = aWork.Row(std::clamp(item.Pixel, 0, aWork.Height - 1));
            for (size_t x = 0; x < bytes; ++x)
                sum[x] += item.Weight * row[x];
        }
        uint8_t* out = aDest.Row(y);
        for (size_t x = 0; x < bytes; ++x)
            out[x] = ClampByte(sum[x] / aRows.WeightSum[y]);
    }
}

// Weights go in groups of 16 values. Three-byte pixels take four taps per group, laid out (w0, w1) four
// times then (w2, w3) four times to meet the spread pixels (see SpreadRow); one-byte pixels take 16 taps
// per group straight.
TOVHorizontalPlan OVPlanHorizontal(const TOVContributors& aColumns, int32_t aSourceWidth, int32_t aChannels) {
    TOVHorizontalPlan plan;
    plan.Columns = &aColumns;
    plan.Channels = aChannels;
    plan.SourceWidth = aSourceWidth;
    const int32_t tapsPerGroup = aChannels == 3 ? 4 : 16;
    const int32_t count = aColumns.Count();
    plan.Inside.resize(static_cast<size_t>(count));
    plan.GroupStart.resize(static_cast<size_t>(count) + 1);
    plan.Divisor.resize(static_cast<size_t>(count));
    size_t allGroups = 0;
    for (int32_t i = 0; i < count; ++i)
        allGroups += static_cast<size_t>(
            (aColumns.DenseStart[i + 1] - aColumns.DenseStart[i] + tapsPerGroup - 1) / tapsPerGroup);
    plan.Weights.reserve(16 * allGroups);
    if (aChannels == 3)
        plan.SpreadAt.reserve(allGroups);
    for (int32_t i = 0; i < count; ++i) {
        const int16_t* dense = aColumns.Dense.data() + aColumns.DenseStart[i];
        const int32_t taps = aColumns.DenseStart[i + 1] - aColumns.DenseStart[i];
        const int32_t groups = (taps + tapsPerGroup - 1) / tapsPerGroup;
        // The last group's 16-byte load starts at its first tap.
        const int64_t lastLoadEnd =
            static_cast<int64_t>(aColumns.First[i] + (groups - 1) * tapsPerGroup) * aChannels + 16;
        plan.Inside[i] =
            aColumns.First[i] >= 0 && lastLoadEnd <= static_cast<int64_t>(aSourceWidth) * aChannels;
        plan.GroupStart[i] = static_cast<int32_t>(plan.Weights.size() / 16);
        plan.Divisor[i] = static_cast<float>(aColumns.WeightSum[i]);
        int64_t magnitude = 0;
        for (int32_t t = 0; t < taps; ++t)
            magnitude += std::abs(dense[t]);
        plan.Exact = plan.Exact && magnitude * 255 < kExactLimit;
        auto tap = [&](int32_t t) {
            return t < taps ? dense[t] : int16_t{0};
        };
        for (int32_t g = 0; g < groups; ++g) {
            const int32_t t = g * tapsPerGroup;
            for (int32_t k = 0; k < 16; ++k)
                plan.Weights.push_back(aChannels == 3 ? tap(t + (k < 8 ? 0 : 2) + (k & 1)) : tap(t + k));
            if (aChannels == 3)
                plan.SpreadAt.push_back(aColumns.First[i] + t);
        }
    }
    plan.GroupStart[count] = static_cast<int32_t>(plan.Weights.size() / 16);
    // Each group's start position becomes an index into the sorted distinct positions; neighbouring
    // pixels mostly share them. The positions lie within a filter's reach of the row, so a table over
    // that span numbers them in order.
    if (plan.SpreadAt.empty())
        return plan;
    const auto [low, high] = std::minmax_element(plan.SpreadAt.begin(), plan.SpreadAt.end());
    const int32_t first = *low;
    std::vector<int32_t> number(static_cast<size_t>(*high - first) + 1, -1);
    for (const int32_t at : plan.SpreadAt)
        number[static_cast<size_t>(at - first)] = 0;
    for (size_t k = 0; k < number.size(); ++k)
        if (number[k] == 0) {
            number[k] = static_cast<int32_t>(plan.SpreadPositions.size());
            plan.SpreadPositions.push_back(first + static_cast<int32_t>(k));
        }
    for (int32_t& at : plan.SpreadAt)
        at = number[static_cast<size_t>(at - first)];
    return plan;
}

namespace {

// A one-byte destination pixel near an edge: its taps with mirrored positions, as the reference sums
// them.
void EdgePixel(const uint8_t* aRow, const TOVHorizontalPlan& aPlan, int32_t aIndex, uint8_t* aOut) {
    const TOVContributors& c = *aPlan.Columns;
    int32_t sum = 0;
    for (int32_t k = c.DenseStart[aIndex]; k < c.DenseStart[aIndex + 1]; ++k)
        sum +=
            c.Dense[k] * aRow[MirrorClamp(c.First[aIndex] + (k - c.DenseStart[aIndex]), aPlan.SourceWidth)];
    aOut[aIndex] = ClampByte(sum / c.WeightSum[aIndex]);
}

// One entry of a spread row.
struct alignas(32) TSpreadEntry {
    uint8_t Bytes[32];
};

} // namespace

TOVHorizontalPlanView OVViewOf(const TOVHorizontalPlan& aPlan) {
    return {static_cast<int32_t>(aPlan.Inside.size()),
            aPlan.SourceWidth,
            aPlan.Inside.data(),
            aPlan.Columns->First.data(),
            aPlan.GroupStart.data(),
            aPlan.Weights.data(),
            aPlan.Divisor.data(),
            aPlan.SpreadPositions.data(),
            static_cast<int32_t>(aPlan.SpreadPositions.size()),
            aPlan.SpreadAt.data()};
}

void OVHorizontalPass(const TOVPixmap& aSource, TOVWorkImage& aWork, const TOVContributors& aColumns,
                      const TOVHorizontalPlan* aPlan, int32_t aChannels, int32_t aFirstRow, int32_t aEndRow) {
    const TOVKernels& kernels = OVKernels();
    const bool vector = aPlan && aPlan->Exact && kernels.HasHorizontalRows(aChannels);
    if (!vector) {
        OVHorizontalPassScalar(aSource, aWork, aColumns, aChannels, aFirstRow, aEndRow);
        return;
    }
    const TOVHorizontalPlanView view = OVViewOf(*aPlan);
    if (aChannels == 1) {
        for (int32_t y = aFirstRow; y < aEndRow; ++y) {
            const uint8_t* row = aSource.Row(y);
            uint8_t* out = aWork.Row(y);
            kernels.HorizontalRow1(row, out, view);
            for (size_t i = 0; i < aPlan->Inside.size(); ++i)
                if (!aPlan->Inside[i])
                    EdgePixel(row, *aPlan, static_cast<int32_t>(i), out);
        }
        return;
    }
    // Two rows at a time (both pinned: a file-backed source pages its rows); a last odd row is computed
    // twice, into a scratch row the second time.
    std::vector<uint8_t> scratch(aWork.Stride + 4);
    // Every entry is written before it is read.
    const auto spread = std::make_unique_for_overwrite<TSpreadEntry[]>(2 * aPlan->SpreadPositions.size());
    for (int32_t y = aFirstRow; y < aEndRow; y += 2) {
        const bool pair = y + 1 < aEndRow;
        TOVRowPin a(aSource, y);
        std::optional<TOVRowPin> b;
        if (pair)
            b.emplace(aSource, y + 1);
        kernels.HorizontalRows3(a.Data(), pair ? b->Data() : a.Data(), aWork.Row(y),
                                pair ? aWork.Row(y + 1) : scratch.data(), view,
                                reinterpret_cast<uint8_t*>(spread.get()));
    }
}

void OVVerticalPass(const TOVWorkImage& aWork, const TOVPixmap& aDest, const TOVContributors& aRows,
                    int32_t aChannels, int32_t aFirstRow, int32_t aEndRow) {
    const auto vectorRow = OVKernels().VerticalRow;
    if (!vectorRow) {
        OVVerticalPassScalar(aWork, aDest, aRows, aChannels, aFirstRow, aEndRow);
        return;
    }
    const size_t bytes = static_cast<size_t>(aDest.GetWidth()) * aChannels;
    std::vector<TOVRowTap> taps;
    for (int32_t y = aFirstRow; y < aEndRow; ++y) {
        // Taps in pairs; an odd last one pairs with itself at weight 0.
        taps.clear();
        int64_t magnitude = 0;
        for (int32_t k = aRows.Start[y]; k < aRows.Start[y + 1]; k += 2) {
            const auto& a = aRows.Items[k];
            const bool single = k + 1 == aRows.Start[y + 1];
            const auto& b = single ? a : aRows.Items[k + 1];
            const int32_t wb = single ? 0 : b.Weight;
            taps.push_back({aWork.Row(std::clamp(a.Pixel, 0, aWork.Height - 1)),
                            aWork.Row(std::clamp(b.Pixel, 0, aWork.Height - 1)),
                            static_cast<int32_t>((static_cast<uint32_t>(wb) << 16) |
                                                 (static_cast<uint32_t>(a.Weight) & 0xFFFF))});
            magnitude += std::abs(a.Weight) + std::abs(wb);
        }
        uint8_t* out = aDest.Row(y);
        const int32_t divisor = aRows.WeightSum[y];
        size_t x =
            magnitude * 255 < kExactLimit ? vectorRow(taps.data(), taps.size(), divisor, out, bytes) : 0;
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
