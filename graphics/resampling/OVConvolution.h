#pragma once

// The two passes of the separable convolution resampler, on pixels of 1 (ov8g) or 3 (ov24RGB)
// bytes. Horizontal: source rows [aFirstRow, aEndRow) into the same rows of the work image (the
// destination's width, the source's height). Vertical: the work image into the destination. Each
// channel is clamp(Σ weight × value div Σ weight, 0, 255), the sum in 32 bits and the division
// truncating toward zero. The plain versions are the reference; the AVX2 ones give the same bytes.

#include "graphics/resampling/OVResampleFilters.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ov {

class TOVPixmap;

// The work image between the passes: plain memory, so that threads may fill disjoint rows.
struct TOVWorkImage {
    TOVWorkImage(size_t aStride, int32_t aHeight)
        : Bytes(std::make_unique_for_overwrite<uint8_t[]>(aStride * static_cast<size_t>(aHeight))),
          Stride(aStride), Height(aHeight) {}

    uint8_t* Row(int32_t aRow) { return Bytes.get() + static_cast<size_t>(aRow) * Stride; }
    const uint8_t* Row(int32_t aRow) const { return Bytes.get() + static_cast<size_t>(aRow) * Stride; }

    std::unique_ptr<uint8_t[]> Bytes; // every row is written by the first pass
    size_t Stride;
    int32_t Height;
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
// The plan's arrays as plain pointers, as the vector kernels read them.
struct TOVHorizontalPlanView {
    int32_t Count = 0; // destination pixels
    int32_t SourceWidth = 0;
    const uint8_t* Inside = nullptr;
    const int32_t* First = nullptr; // per destination pixel, its first tap's source position
    const int32_t* GroupStart = nullptr;
    const int16_t* Weights = nullptr;
    const float* Divisor = nullptr;
    const int32_t* SpreadPositions = nullptr;
    int32_t SpreadCount = 0;
    const int32_t* SpreadAt = nullptr;
};
TOVHorizontalPlanView OVViewOf(const TOVHorizontalPlan& aPlan);

TOVHorizontalPlan OVPlanHorizontal(const TOVContributors& aColumns, int32_t aSourceWidth, int32_t aChannels);

// Two work rows of the vertical pass and their weights, packed as (weight B << 16) | weight A.
struct TOVRowTap {
    const uint8_t* A;
    const uint8_t* B;
    int32_t Weights;
};

// The passes through the kernel table (the horizontal one with aPlan, when the caller built one and its
// sums are exact), else the plain versions, which are the reference.
void OVHorizontalPass(const TOVPixmap& aSource, TOVWorkImage& aWork, const TOVContributors& aColumns,
                      const TOVHorizontalPlan* aPlan, int32_t aChannels, int32_t aFirstRow, int32_t aEndRow);
void OVHorizontalPassScalar(const TOVPixmap& aSource, TOVWorkImage& aWork, const TOVContributors& aColumns,
                            int32_t aChannels, int32_t aFirstRow, int32_t aEndRow);
// Destination rows [aFirstRow, aEndRow).
void OVVerticalPass(const TOVWorkImage& aWork, const TOVPixmap& aDest, const TOVContributors& aRows,
                    int32_t aChannels, int32_t aFirstRow, int32_t aEndRow);
void OVVerticalPassScalar(const TOVWorkImage& aWork, const TOVPixmap& aDest, const TOVContributors& aRows,
                          int32_t aChannels, int32_t aFirstRow, int32_t aEndRow);

} // namespace ov
