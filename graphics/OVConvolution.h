#pragma once

// The two passes of the separable convolution resampler, on pixels of 1 (ov8g) or 3 (ov24RGB)
// bytes. Horizontal: source rows [aFirstRow, aEndRow) into the same rows of the work image (the
// destination's width, the source's height). Vertical: the work image into the destination. Each
// channel is clamp(Σ weight × value div Σ weight, 0, 255), the sum in 32 bits and the division
// truncating toward zero. The plain versions are the reference; the AVX2 ones give the same bytes.

#include "graphics/OVResampleFilters.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ov {

class TOVBitmap;

// The work image between the passes: plain memory, so that threads may fill disjoint rows.
struct TOVWorkImage {
    std::vector<uint8_t> Bytes;
    size_t Stride = 0;
    int32_t Height = 0;

    uint8_t* Row(int32_t aRow) { return Bytes.data() + static_cast<size_t>(aRow) * Stride; }
    const uint8_t* Row(int32_t aRow) const { return Bytes.data() + static_cast<size_t>(aRow) * Stride; }
};

// The horizontal weights laid out for the vector pass, built once and shared by its threads. Destination
// pixels of one byte whose taps all lie inside the row read it directly, the few near the edges sum
// their mirrored taps plainly; pixels of three bytes read a spread form of the row (see SpreadRow).
struct TOVHorizontalPlan {
    const TOVContributors* Columns = nullptr;
    int32_t Channels = 3;
    int32_t SourceWidth = 0;
    std::vector<uint8_t> Inside;     // per destination pixel: every load stays within the row
    std::vector<int32_t> GroupStart; // per destination pixel: first group of 16 weights
    std::vector<int16_t> Weights;    // 16 per group, in the order the kernel multiplies them
    std::vector<float> Divisor;      // the weight sums
    // Three-byte pixels: the distinct source positions tap groups start at, and per group its index
    // among them.
    std::vector<int32_t> SpreadPositions;
    std::vector<int32_t> SpreadAt;
    bool Exact = true; // every sum stays below 2^23: single-precision division is exact
};
TOVHorizontalPlan OVPlanHorizontal(const TOVContributors& aColumns, int32_t aSourceWidth, int32_t aChannels);

void OVHorizontalPassScalar(TOVBitmap& aSource, TOVWorkImage& aWork, const TOVContributors& aColumns,
                            int32_t aChannels, int32_t aFirstRow, int32_t aEndRow);
void OVHorizontalPassAVX2(TOVBitmap& aSource, TOVWorkImage& aWork, const TOVHorizontalPlan& aPlan,
                          int32_t aFirstRow, int32_t aEndRow);

void OVVerticalPassScalar(const TOVWorkImage& aWork, TOVBitmap& aDest, const TOVContributors& aRows,
                          int32_t aChannels);
void OVVerticalPassAVX2(const TOVWorkImage& aWork, TOVBitmap& aDest, const TOVContributors& aRows,
                        int32_t aChannels);

} // namespace ov
