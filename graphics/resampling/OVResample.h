#pragma once

#include "graphics/OVTypes.h"
#include "graphics/resampling/OVResampleFilters.h"

#include <cstddef>
#include <cstdint>

namespace ov {

class TOVBitmap;
class TOVPixmap;

// aSource (ov24RGB, or ov8g into ov8g) resampled into the allocated aDest with a convolution filter
// (rfTriangle … rfLinear).
// The horizontal pass runs on aThreads threads (0: as OVResampleThreads decides), each taking an equal
// block of source rows.
void OVResampleConvolution(const TOVPixmap& aSource, const TOVPixmap& aDest, TResampleFilter aFilter,
                           int32_t aThreads = 0);

// aSource resampled into the allocated aDest, both ov16g, with a convolution filter: the weights and
// rounding of the 8-bit passes with sums wide enough for 16-bit samples.
void OVResampleConvolution16(const TOVPixmap& aSource, const TOVPixmap& aDest, TResampleFilter aFilter);

// The threads for resampling aSource: one for a file-backed source or one below ImageProcThreadsMinSize
// pixels, else the smaller of ImageProcMaxThreads and the processor cores.
int32_t OVResampleThreads(const TOVPixmap& aSource);

// Linear interpolation along an enlarged axis, per destination index: the two source indexes and the
// fraction, as the rule computes them.
struct TOVLinearStep {
    int32_t Low, High;
    double Fraction;
};

// rfFastLinear on ov24RGB (or ov8g into ov8g): linear interpolation along an enlarged axis, a box
// average along a shrunk one (through the convolution passes). The reference computes the rules
// literally, and is the path of ov16g into ov16g.
void OVResampleFastLinear(const TOVPixmap& aSource, const TOVPixmap& aDest);
void OVResampleFastLinearReference(const TOVPixmap& aSource, const TOVPixmap& aDest);

// rfProjectWB (aWhiteWins) or rfProjectBW from an ov1g, ov8g or ov24RGB source into an ov1g, ov8g or
// ov24RGB destination, or ov16g into ov16g: every destination pixel has the losing colour unless a
// source pixel it covers has the winning one.
void OVProject(const TOVPixmap& aSource, const TOVPixmap& aDest, bool aWhiteWins);

// The dedicated rfBilinear / rfBicubic scaler, for an image keeping one of the formats it serves
// (ov8g, ov24RGB, ov32RGB, and 16-bit ov16g and ov48RGB).
bool OVHasInterpolatedScaler(TOVPixelFormat aSource, TOVPixelFormat aDest);
void OVResampleInterpolated(const TOVPixmap& aSource, const TOVPixmap& aDest, bool aBicubic);
// The column taps of the interpolating scaler for rows of Count values, pixels of Channels bytes (1, 3 or
// 4), tap-major and padded with zero weights: Index[k·pixels + x] is the byte offset of destination pixel
// x's k-th source pixel, Weight[k·Count + Channels·x + c] its weight for channel c. On an enlarged axis
// WindowBase[k·blocks + b] is, for block b of eight destination pixels and tap k, the offset of 16 row
// bytes holding all of their values (−1 for every tap of a block whose values do not all fit so), and
// WindowMask the 32-byte shuffle for each that lays those bytes out in the order of the values.
// Blocks without such windows may have narrower ones, shared by all taps: each run of four values (a
// 128-bit half of one of the block's Channels vectors of eight) read from 16 bytes at
// QuarterBase[(b·Channels + i)·2 + h] (vector i, half h; −1 first for a block without them), and
// QuarterMask[((b·Taps + k)·Channels + i)·32] the shuffle placing tap k's values as 32-bit words.
struct TOVPixelTaps {
    const int32_t* Index = nullptr;
    const float* Weight = nullptr;
    int32_t Taps = 0;
    size_t Count = 0;
    int32_t Channels = 1;
    const int32_t* WindowBase = nullptr;
    const uint8_t* WindowMask = nullptr;
    const int32_t* QuarterBase = nullptr;
    const uint8_t* QuarterMask = nullptr;
    // Bilinear in fixed point (two taps): PairWeight[j] holds value j's weights in 128ths, tap 0 in the low
    // 16 bits and tap 1 in the high (they add up to 128); PairMask[(b·Channels + i)·32] lays the quarter
    // windows of block b, vector i, out as one 16-bit pair (tap 0's byte, tap 1's) per value.
    const int32_t* PairWeight = nullptr;
    const uint8_t* PairMask = nullptr;
};

// The interpolating scalers' passes, the references of the kernel table's entries.
void OVHorizontalTapsToFloatScalar(const uint8_t* aRow, size_t aRowBytes, float* aOut,
                                   const TOVPixelTaps& aTaps);
// Destination pixels aFirst … aEnd − 1 only.
void OVHorizontalTapsToFloatRange(size_t aFirst, size_t aEnd, const uint8_t* aRow, float* aOut,
                                  const TOVPixelTaps& aTaps);
// Both passes for destination pixels aFirst … aEnd − 1 of a row from its aRowTaps source rows, without
// keeping the filtered rows: what HorizontalTapsToFloat on each and CombineRows give.
void OVFilterAndCombineRange(size_t aFirst, size_t aEnd, const uint8_t* const* aRows,
                             const float* aRowWeights, int32_t aRowTaps, uint8_t* aOut,
                             const TOVPixelTaps& aTaps);
void OVFilterAndCombineRowsScalar(const uint8_t* const* aRows, const float* aRowWeights, int32_t aRowTaps,
                                  size_t aRowBytes, uint8_t* aOut, const TOVPixelTaps& aTaps);
// Bilinear in fixed point. The horizontal pass: value j of a source row is
// w0·aRow[Index[x] + c] + w1·aRow[Index[pixels + x] + c] with the weights of PairWeight[j] (at most 32,640).
// The vertical pass: out = (v0·top + v1·bottom + 2^14) >> 15 with the rows' weights in 256ths, v0 in the low
// 16 bits of aWeights and v1 in the high.
void OVHorizontalPairsRange(size_t aFirst, size_t aEnd, const uint8_t* aRow, int16_t* aOut,
                            const TOVPixelTaps& aTaps);
void OVHorizontalPairsScalar(const uint8_t* aRow, size_t aRowBytes, int16_t* aOut, const TOVPixelTaps& aTaps);
void OVCombinePairRowsFrom(size_t aFirst, const int16_t* aTop, const int16_t* aBottom, int32_t aWeights,
                           uint8_t* aOut, size_t aCount);
void OVCombinePairRowsScalar(const int16_t* aTop, const int16_t* aBottom, int32_t aWeights, uint8_t* aOut,
                             size_t aCount);
// Both passes at once for destination pixels aFirst … aEnd − 1.
void OVFilterAndCombinePairsRange(size_t aFirst, size_t aEnd, const uint8_t* aTop, const uint8_t* aBottom,
                                  int32_t aWeights, uint8_t* aOut, const TOVPixelTaps& aTaps);
void OVFilterAndCombinePairsScalar(const uint8_t* aTop, const uint8_t* aBottom, size_t aRowBytes,
                                   int32_t aWeights, uint8_t* aOut, const TOVPixelTaps& aTaps);
void OVCombineRowsScalar(const float* const* aRows, const float* aWeights, int32_t aTaps, uint8_t* aOut,
                         size_t aCount);
void OVCombineRowsFrom(size_t aFirst, const float* const* aRows, const float* aWeights, int32_t aTaps,
                       uint8_t* aOut, size_t aCount);

// Fills the allocated aDest (another size) from aSource with aFilter, choosing the path by filter and
// format; aDest may change format (see TOVBitmap::Resample). The alpha channel is not touched.
void OVResampleEx(TOVBitmap& aSource, TOVBitmap& aDest, TResampleFilter aFilter);

// The whole routing of a resample into aDest: equal sizes copy, rfNone stretches by nearest pixel, a
// 1-bit source goes its own way, the rest through OVResampleEx; then the alpha channel, with its Full
// flag.
void OVResampleInto(TOVBitmap& aSource, TOVBitmap& aDest, TResampleFilter aFilter);

} // namespace ov
