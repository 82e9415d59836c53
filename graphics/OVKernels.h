#pragma once

// The kernels that have a vector version, as one table of function pointers filled once from the
// processor's features: the AVX2 versions where the processor runs them and the build has them
// (OV_SIMD), the plain C++ ones everywhere else. The plain versions are the reference, and the vector
// ones give their bytes exactly. An entry that exists only as a vector version is null in the plain
// table; its caller then takes its general path.

#include "graphics/OVTypes.h"
#include "graphics/compositing/OVRenderOperations.h"

#include <cstddef>
#include <cstdint>

namespace ov {

struct TOVHorizontalPlanView;
struct TOVRowTap;
struct TOVLinearStep;
struct TOVPixelTaps;

// The image a nearest-pixel turn reads: three-byte pixels in rows aStride bytes apart from Pixels, an
// alpha channel (null: opaque) in rows AlphaStride apart, and the step of the source position per turned
// pixel.
struct TOVTurnSource {
    const uint8_t* Pixels = nullptr;
    int64_t Stride = 0;
    const uint8_t* Alpha = nullptr;
    int64_t AlphaStride = 0;
    int32_t Width = 0, Height = 0;
    double StepX = 0, StepY = 0;
};

struct TOVKernels {
    const char* Name;

    // ---- Compositing
    // aDest[i] := aDest[i] + ⌊aWeight[i] × (aValue[i] − aDest[i]) ÷ 256⌋ over a run of channels.
    void (*BlendBytes)(uint8_t* aDest, const uint8_t* aValue, const uint8_t* aWeight, size_t aCount);
    // min(aLimit, aAlpha[i]) written three times per pixel (aOut holds 3 × aPixels bytes).
    void (*ExpandWeights)(const uint8_t* aAlpha, uint8_t aLimit, uint8_t* aOut, size_t aPixels);
    // The blending weights of an alpha row, Trunc(aOpacity × min(aTransparency, aAlpha[i])) kept to a byte.
    void (*WeighAlphas)(const uint8_t* aAlpha, uint8_t* aOut, double aOpacity, int32_t aTransparency,
                        size_t aPixels);
    // Normal blending of a 24-bit row by its alpha row: channel weights min(aLimit, aAlpha[i]).
    void (*BlendRow24)(uint8_t* aDest, const uint8_t* aSource, const uint8_t* aAlpha, uint8_t aLimit,
                       size_t aPixels);
    // A separable operation, aOut[i] := op(aSource[i], aDest[i]), aOut being either input or apart from
    // both; false when this table has no formula for it (the result tables then apply).
    bool (*RenderBytes)(TOVRenderOperation aOp, const uint8_t* aSource, const uint8_t* aDest, uint8_t* aOut,
                        size_t aCount);
    // A separable operation blended onto a 24-bit row by its alpha row in one pass
    // (OVRenderBlendRow24Scalar): what RenderBytes, then BlendRow24 of the results, give.
    void (*RenderBlendRow24)(TOVRenderOperation aOp, uint8_t* aDest, const uint8_t* aSource,
                             const uint8_t* aAlpha, uint8_t aLimit, size_t aPixels);
    // The HSL family (ovlHue, ovlSaturation, ovlColor, ovlLuminosity) and the channel pickers (ovlRed,
    // ovlGreen, ovlBlue, ovlStereoColor, ovlStereoRedGreen) over a run of pixels in place.
    void (*RenderHSL)(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount);
    void (*MixChannels)(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount);
    // The linear mixes in double precision (ovlStereoColorDubois, ovlLuminosity2) over a run of pixels in
    // place.
    void (*RenderLinear)(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount);
    // Three-byte pixels aRow[aXLUT[i]] into aOut from i = 0 on, read as whole four-byte words while the
    // columns lie in 0 … aWordPixels − 1: the pixels done (null: none).
    int32_t (*GatherPixels24)(const uint8_t* aRow, const int32_t* aXLUT, int32_t aCount, int32_t aWordPixels,
                              uint8_t* aOut);
    // The same for bytes (an alpha row): aRow[aXLUT[i]] read as words while the columns lie in
    // 0 … aWordBytes − 1.
    int32_t (*GatherBytes)(const uint8_t* aRow, const int32_t* aXLUT, int32_t aCount, int32_t aWordBytes,
                           uint8_t* aOut);

    // ---- Operations (null: the plain loop)
    // Bilinear turning of aCount three-byte pixels whose four neighbours all lie inside the image, the
    // right pair's fourth byte too: pixel i samples (aX + i·aStepX, aY + i·aStepY) in 16.16 fixed point of
    // the rows at aRowZero + y·aStride (byte offsets inside ±2³¹), each channel the mix of the neighbours
    // in rounded 65536ths as the plain loop makes it. Eight at a time: the pixels done.
    int32_t (*TurnBilinear24)(const uint8_t* aRowZero, int64_t aStride, int32_t aX, int32_t aY,
                              int32_t aStepX, int32_t aStepY, int32_t aCount, uint8_t* aOut);
    // The same with an alpha channel whose rows are aAlphaStride bytes apart from aAlphaZero: each alpha
    // mixed like a channel into aOutAlpha, the right pair's two bytes after it inside the row too.
    int32_t (*TurnBilinear24A)(const uint8_t* aRowZero, int64_t aStride, const uint8_t* aAlphaZero,
                               int64_t aAlphaStride, int32_t aX, int32_t aY, int32_t aStepX, int32_t aStepY,
                               int32_t aCount, uint8_t* aOut, uint8_t* aOutAlpha);
    // Nearest-pixel turning of four rows side by side over aCount pixels: row k starts at source position
    // (aX[k], aY[k]) and steps by the source's step, each position the sum of the one before as the plain
    // loop adds them. A pixel whose position lies within half a pixel of the image copies the nearest
    // source pixel (halves to even) to aOut[k] + 3i and its alpha (255 without one) to aOutAlpha[k][i]
    // when aOutAlpha is not null; the others stay as they are. aX and aY receive the positions after
    // the last pixel.
    void (*TurnNearest24Rows4)(const TOVTurnSource& aSource, double* aX, double* aY, int32_t aCount,
                               uint8_t* const* aOut, uint8_t* const* aOutAlpha);

    // ---- Conversion (null: the general conversion)
    void (*Row24To32)(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth);
    void (*Row32To24)(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth);
    // Gray = (R·cR + G·cG + B·cB) div 100 for coefficients 0..127 that sum to at most 100.
    void (*Row24To8g)(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth, int32_t aRed, int32_t aGreen,
                      int32_t aBlue);
    void (*Row32To8g)(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth, int32_t aRed, int32_t aGreen,
                      int32_t aBlue);

    // ---- Resampling (null: the plain passes)
    // The horizontal convolution of one row of one-byte pixels: the pixels whose taps lie inside the
    // row (the caller sums the others).
    void (*HorizontalRow1)(const uint8_t* aRow, uint8_t* aOut, const TOVHorizontalPlanView& aPlan);
    // Two rows of three-byte pixels at once (aRowB may be aRowA); aScratch holds 2 × 32 bytes per spread
    // position, 32-byte aligned.
    void (*HorizontalRows3)(const uint8_t* aRowA, const uint8_t* aRowB, uint8_t* aOutA, uint8_t* aOutB,
                            const TOVHorizontalPlanView& aPlan, uint8_t* aScratch);
    // One destination row of the vertical pass from taps taken two rows at a time: the bytes done, a
    // multiple of 16 (the caller sums the rest).
    size_t (*VerticalRow)(const TOVRowTap* aTaps, size_t aCount, int32_t aDivisor, uint8_t* aOut,
                          size_t aBytes);
    // Linear interpolation between two rows: the bytes done (the caller interpolates the rest).
    size_t (*InterpolateRow)(const uint8_t* aTop, const uint8_t* aBottom, uint8_t* aOut, size_t aBytes,
                             double aFraction);
    // A row of three-byte pixels widened linearly: the destination pixels done from the first.
    int32_t (*InterpolatePixels)(const uint8_t* aRow, uint8_t* aOut, const TOVLinearStep* aSteps,
                                 int32_t aCount, int32_t aWidth);

    // The interpolating scalers' horizontal pass on one source row of aRowBytes bytes (TOVPixelTaps):
    // value c of destination pixel x is the sum over the taps k of Weight[k·Count + Channels·x + c] ×
    // aRow[Index[k·pixels + x] + c], each byte widened to single precision, multiplied, and added in order
    // of k from +0; neither clamped nor rounded.
    void (*HorizontalTapsToFloat)(const uint8_t* aRow, size_t aRowBytes, float* aOut,
                                  const TOVPixelTaps& aTaps);
    // aOut[j] := the sum over k < aTaps of aWeights[k] × aRows[k][j], added in order of k from 0 in single
    // precision, clamped to 0 … 255 and rounded half to even.
    void (*CombineRows)(const float* const* aRows, const float* aWeights, int32_t aTaps, uint8_t* aOut,
                        size_t aCount);
    // A destination row from source rows no other destination row uses: each of the aRowTaps rows (of
    // aRowBytes bytes) filtered as HorizontalTapsToFloat does and the results combined with aRowWeights as
    // CombineRows does, without storing the filtered rows.
    void (*FilterAndCombineRows)(const uint8_t* const* aRows, const float* aRowWeights, int32_t aRowTaps,
                                 size_t aRowBytes, uint8_t* aOut, const TOVPixelTaps& aTaps);
    // The bilinear scaler's fixed-point passes (OVHorizontalPairsRange and the functions beside it): one
    // source row filtered, two filtered rows combined, and two source rows filtered and combined at once.
    void (*HorizontalPairs)(const uint8_t* aRow, size_t aRowBytes, int16_t* aOut, const TOVPixelTaps& aTaps);
    void (*CombinePairRows)(const int16_t* aTop, const int16_t* aBottom, int32_t aWeights, uint8_t* aOut,
                            size_t aCount);
    void (*FilterAndCombinePairs)(const uint8_t* aTop, const uint8_t* aBottom, size_t aRowBytes,
                                  int32_t aWeights, uint8_t* aOut, const TOVPixelTaps& aTaps);

    // A vector horizontal convolution for pixels of aChannels bytes (1 or 3).
    bool HasHorizontalRows(int32_t aChannels) const {
        return aChannels == 1 ? HorizontalRow1 != nullptr : HorizontalRows3 != nullptr;
    }
};

// The coefficients the vector gray rows take.
inline bool OVFastGrayCoefficients(int32_t aRed, int32_t aGreen, int32_t aBlue) {
    return aRed >= 0 && aGreen >= 0 && aBlue >= 0 && aRed <= 127 && aGreen <= 127 && aBlue <= 127 &&
           aRed + aGreen + aBlue <= 100;
}

// The table in force: the best one, chosen once at the first call, unless a test scope chose the plain one.
const TOVKernels& OVKernels();
// The plain table, the reference.
const TOVKernels& OVPlainKernels();
// The best table this build and processor offer (the plain one without vector support).
const TOVKernels& OVBestKernels();

// Makes OVKernels the plain table while it lives (tests comparing whole results with the reference).
class TOVPlainKernelsScope {
public:
    TOVPlainKernelsScope();
    ~TOVPlainKernelsScope();
    TOVPlainKernelsScope(const TOVPlainKernelsScope&) = delete;
    TOVPlainKernelsScope& operator=(const TOVPlainKernelsScope&) = delete;

private:
    const TOVKernels* fSaved;
};

} // namespace ov
