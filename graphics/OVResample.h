#pragma once

#include "graphics/OVResampleFilters.h"
#include "graphics/OVTypes.h"

#include <cstdint>

namespace ov {

class TOVBitmap;

// The separable convolution passes on rows of aChannels bytes per pixel (1 or 3). The plain versions
// are the reference.
//   Horizontal: source rows [aFirstRow, aEndRow) into the work image's rows, each channel
//   clamp(Σ weight × value div Σ weight, 0, 255), the division truncating toward zero.
//   Vertical: the work image into aDest with the row contributors, the same sums.
void OVHorizontalPass(TOVBitmap& aSource, TOVBitmap& aWork, const TOVContributors& aColumns,
                      int32_t aChannels, int32_t aFirstRow, int32_t aEndRow);
void OVVerticalPass(TOVBitmap& aWork, TOVBitmap& aDest, const TOVContributors& aRows, int32_t aChannels);

// aSource (ov24RGB, or ov8g into ov8g) resampled into the allocated aDest with a convolution filter
// (rfTriangle … rfLinear).
void OVResampleConvolution(TOVBitmap& aSource, TOVBitmap& aDest, TResampleFilter aFilter);

// rfFastLinear on ov24RGB (or ov8g into ov8g): linear interpolation along an enlarged axis, a box average along a
// shrunk one.
void OVResampleFastLinear(TOVBitmap& aSource, TOVBitmap& aDest);

// Fills the allocated aDest (another size) from aSource with aFilter, choosing the path by filter and
// format; aDest may change format (see TOVBitmap::Resample). The alpha channel is not touched.
void OVResampleEx(TOVBitmap& aSource, TOVBitmap& aDest, TResampleFilter aFilter);

// The whole routing of a resample into aDest: equal sizes copy, rfNone stretches by nearest pixel, a
// 1-bit source goes its own way, the rest through OVResampleEx; then the alpha channel, with its Full
// flag.
void OVResampleInto(TOVBitmap& aSource, TOVBitmap& aDest, TResampleFilter aFilter);

} // namespace ov
