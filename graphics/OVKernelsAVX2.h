/*
 * Declares, in ov::avx2, the AVX2 kernels grouped by task: byte and alpha blending with the render
 * operations, conversions among 24-bit, 32-bit and 8-bit gray rows, sampling of source rows, and
 * the separable resampling passes. Only declarations stand here. The record types they take
 * (TOVRenderOperation, TRGB, the plan, tap and step records) reach this header through its two
 * includes.
 */
#pragma once

// The AVX2 versions of the kernel table's entries (see OVKernels.h), defined in the *_avx2.cpp files,
// which alone are built with AVX2 instructions. Those files call no inline function of a shared header
// (the linker could keep their AVX2 copy for every caller): only intrinsics, their own helpers and the
// plain functions declared beside each kernel.

#include "graphics/OVKernels.h"
#include "graphics/compositing/OVBlendKernels.h"

namespace ov::avx2 {

// Compositing kernels: each takes raw pointers and a length. BlendBytes and RenderBytes count it
// in bytes, the ones with aPixels in pixels, and the last three in TRGB records.
void BlendBytes(uint8_t* aDest, const uint8_t* aValue, const uint8_t* aWeight, size_t aCount);
void ExpandWeights(const uint8_t* aAlpha, uint8_t aLimit, uint8_t* aOut, size_t aPixels);
void WeighAlphas(const uint8_t* aAlpha, uint8_t* aOut, double aOpacity, int32_t aTransparency,
                 size_t aPixels);
void BlendRow24(uint8_t* aDest, const uint8_t* aSource, const uint8_t* aAlpha, uint8_t aLimit,
                size_t aPixels);
// From here to RenderLinear the kernels choose their operation by aOp. RenderBytes writes into
// aOut and returns a bool. For RenderHSL, MixChannels and RenderLinear, aSource is the one
// non-const array.
void RenderBlendRow24(TOVRenderOperation aOp, uint8_t* aDest, const uint8_t* aSource, const uint8_t* aAlpha,
                      uint8_t aLimit, size_t aPixels);
bool RenderBytes(TOVRenderOperation aOp, const uint8_t* aSource, const uint8_t* aDest, uint8_t* aOut,
                 size_t aCount);
void RenderHSL(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount);
void MixChannels(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount);
void RenderLinear(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount);

// Row format conversions over aWidth pixels of a single row; the two gray variants also take one
// int32_t per colour channel.
void Row24To32(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth);
void Row32To24(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth);
void Row24To8g(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth, int32_t aRed, int32_t aGreen,
               int32_t aBlue);
void Row32To8g(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth, int32_t aRed, int32_t aGreen,
               int32_t aBlue);

// Sampling kernels for byte and 24-bit rows, four of them returning an int32_t. The bilinear pair
// take 64-bit strides, and the A variant adds a second plane with its own stride and output.
int32_t GatherBytes(const uint8_t* aRow, const int32_t* aXLUT, int32_t aCount, int32_t aWordBytes,
                    uint8_t* aOut);
int32_t TurnBilinear24(const uint8_t* aRowZero, int64_t aStride, int32_t aX, int32_t aY, int32_t aStepX,
                       int32_t aStepY, int32_t aCount, uint8_t* aOut);
int32_t TurnBilinear24A(const uint8_t* aRowZero, int64_t aStride, const uint8_t* aAlphaZero, int64_t aAlphaStride,
                        int32_t aX, int32_t aY, int32_t aStepX, int32_t aStepY, int32_t aCount, uint8_t* aOut,
                        uint8_t* aOutAlpha);
void TurnNearest24Rows4(const TOVTurnSource& aSource, double* aX, double* aY, int32_t aCount,
                        uint8_t* const* aOut, uint8_t* const* aOutAlpha);
int32_t GatherPixels24(const uint8_t* aRow, const int32_t* aXLUT, int32_t aCount, int32_t aWordPixels,
                       uint8_t* aOut);

// Resampling kernels: a horizontal pass on one row or on two rows at once with a caller's scratch
// buffer, and vertical sums and interpolation over aBytes bytes returning a size_t. It also has a
// float path, where FilterAndCombineRows takes byte rows while CombineRows takes float rows, and
// an int16_t pair path.
void HorizontalRow1(const uint8_t* aRow, uint8_t* aOut, const TOVHorizontalPlanView& aPlan);
void HorizontalRows3(const uint8_t* aRowA, const uint8_t* aRowB, uint8_t* aOutA, uint8_t* aOutB,
                     const TOVHorizontalPlanView& aPlan, uint8_t* aScratch);
size_t VerticalRow(const TOVRowTap* aTaps, size_t aCount, int32_t aDivisor, uint8_t* aOut, size_t aBytes);
size_t InterpolateRow(const uint8_t* aTop, const uint8_t* aBottom, uint8_t* aOut, size_t aBytes,
                      double aFraction);
void HorizontalTapsToFloat(const uint8_t* aRow, size_t aRowBytes, float* aOut, const TOVPixelTaps& aTaps);
void CombineRows(const float* const* aRows, const float* aWeights, int32_t aTaps, uint8_t* aOut,
                 size_t aCount);
void FilterAndCombineRows(const uint8_t* const* aRows, const float* aRowWeights, int32_t aRowTaps,
                          size_t aRowBytes, uint8_t* aOut, const TOVPixelTaps& aTaps);
void HorizontalPairs(const uint8_t* aRow, size_t aRowBytes, int16_t* aOut, const TOVPixelTaps& aTaps);
void CombinePairRows(const int16_t* aTop, const int16_t* aBottom, int32_t aWeights, uint8_t* aOut,
                     size_t aCount);
void FilterAndCombinePairs(const uint8_t* aTop, const uint8_t* aBottom, size_t aRowBytes, int32_t aWeights,
                           uint8_t* aOut, const TOVPixelTaps& aTaps);
int32_t InterpolatePixels(const uint8_t* aRow, uint8_t* aOut, const TOVLinearStep* aSteps, int32_t aCount,
                          int32_t aWidth);

} // namespace ov::avx2
