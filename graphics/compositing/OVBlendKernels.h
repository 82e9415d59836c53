#pragma once

#include "graphics/compositing/OVRenderOperations.h"

#include <cstddef>
#include <cstdint>

namespace ov {

// The blending step over a run of channels: aDest[i] := aDest[i] + ⌊aWeight[i] × (aValue[i] − aDest[i]) ÷
// 256⌋, which equals ((256 − w)·d + w·x) >> 8 and so fits 16-bit arithmetic. The plain version is the
// reference; the vector versions must equal it byte for byte.
void OVBlendBytesScalar(uint8_t* aDest, const uint8_t* aValue, const uint8_t* aWeight, size_t aCount);
void OVBlendBytesSSE2(uint8_t* aDest, const uint8_t* aValue, const uint8_t* aWeight, size_t aCount);
void OVBlendBytesAVX2(uint8_t* aDest, const uint8_t* aValue, const uint8_t* aWeight, size_t aCount);

// The per-channel weights of full-opacity blending: min(aLimit, aAlpha[i]) written three times per
// pixel (aOut has 3 × aPixels bytes).
void OVExpandWeightsScalar(const uint8_t* aAlpha, uint8_t aLimit, uint8_t* aOut, size_t aPixels);
void OVExpandWeightsAVX2(const uint8_t* aAlpha, uint8_t aLimit, uint8_t* aOut, size_t aPixels);
using TOVExpandWeights = void (*)(const uint8_t*, uint8_t, uint8_t*, size_t);
TOVExpandWeights OVExpandWeights();

// Normal blending of a 24-bit row by its alpha row in one pass: each channel of pixel i takes weight
// min(aLimit, aAlpha[i]). The same result as expanding the weights and blending the bytes.
void OVBlendRow24Scalar(uint8_t* aDest, const uint8_t* aSource, const uint8_t* aAlpha, uint8_t aLimit,
                        size_t aPixels);
void OVBlendRow24AVX2(uint8_t* aDest, const uint8_t* aSource, const uint8_t* aAlpha, uint8_t aLimit,
                      size_t aPixels);
using TOVBlendRow24 = void (*)(uint8_t*, const uint8_t*, const uint8_t*, uint8_t, size_t);
TOVBlendRow24 OVBlendRow24();

// A separable operation over a run of channels in place: aSource[i] := op(aSource[i], aDest[i]). The
// AVX2 version covers the operations with a short vector formula and answers false for the others,
// which then take the result tables.
bool OVRenderBytesAVX2(TOVRenderOperation aOp, uint8_t* aSource, const uint8_t* aDest, size_t aCount);
bool OVRenderBytes(TOVRenderOperation aOp, uint8_t* aSource, const uint8_t* aDest, size_t aCount);

// The operations that mix channels over a run of pixels in place: aSource[i] := op(aSource[i],
// aDest[i]) on the destination row aDestRow, the results of OVRenderPixel.
void OVRenderPixels(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount,
                    int32_t aDestRow);
// The HSL family alone, through the plain model or (aVector, where the processor has AVX2) eight pixels
// at a time; both give the same bytes.
void OVRenderHSL(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount, bool aVector);
// The operations that take each channel whole from one side (ovlRed, ovlGreen, ovlBlue, ovlStereoColor,
// ovlStereoRedGreen), plainly or with byte masks.
void OVMixChannels(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount, bool aVector);

// The fastest version this processor runs, chosen once.
using TOVBlendBytes = void (*)(uint8_t*, const uint8_t*, const uint8_t*, size_t);
TOVBlendBytes OVBlendBytes();
bool OVHasAVX2();
// Makes OVBlendBytes hand out the scalar reference (for tests that compare whole results).
void OVForceScalarKernelsForTesting(bool aForce);
bool OVScalarKernelsForced();

} // namespace ov
