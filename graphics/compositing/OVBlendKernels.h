#pragma once

// The plain versions of the compositing kernels of the kernel table (see OVKernels.h): the reference
// every vector version equals byte for byte.

#include "graphics/compositing/OVRenderOperations.h"

#include <cstddef>
#include <cstdint>

namespace ov {

// aDest[i] := aDest[i] + ⌊aWeight[i] × (aValue[i] − aDest[i]) ÷ 256⌋, which equals
// ((256 − w)·d + w·x) >> 8 and so fits 16-bit arithmetic.
void OVBlendBytesScalar(uint8_t* aDest, const uint8_t* aValue, const uint8_t* aWeight, size_t aCount);
void OVExpandWeightsScalar(const uint8_t* aAlpha, uint8_t aLimit, uint8_t* aOut, size_t aPixels);
void OVWeighAlphasScalar(const uint8_t* aAlpha, uint8_t* aOut, double aOpacity, int32_t aTransparency,
                         size_t aPixels);
void OVBlendRow24Scalar(uint8_t* aDest, const uint8_t* aSource, const uint8_t* aAlpha, uint8_t aLimit,
                        size_t aPixels);
// A separable operation's results blended onto a 24-bit row: aDest[c] := d + ⌊w × (op(s, d) − d) ÷ 256⌋
// with w = min(aLimit, aAlpha[i]) for the channels c of pixel i, op through the result tables.
void OVRenderBlendRow24Scalar(TOVRenderOperation aOp, uint8_t* aDest, const uint8_t* aSource,
                              const uint8_t* aAlpha, uint8_t aLimit, size_t aPixels);
// No vector formulas: always false, so that the result tables apply.
bool OVRenderBytesScalar(TOVRenderOperation aOp, const uint8_t* aSource, const uint8_t* aDest, uint8_t* aOut,
                         size_t aCount);
// Which of the two pixels gives hue, saturation and lightness in an HSL operation.
struct TOVHSLMix {
    bool HueOfS, SaturationOfS, LightnessOfS;
};
TOVHSLMix OVHSLMix(TOVRenderOperation aOp);
// Per channel (b, g, r) of a channel picker, where the result comes from.
enum class TOVChannelFrom : uint8_t { Source, Dest, Zero };
void OVChannelSources(TOVRenderOperation aOp, TOVChannelFrom aFrom[3]);
void OVRenderHSLScalar(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount);
void OVMixChannelsScalar(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount);
void OVRenderLinearScalar(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount);

// The operations that mix channels over a run of pixels in place: aSource[i] := op(aSource[i],
// aDest[i]) on the destination row aDestRow, the results of OVRenderPixel (through the kernel table).
void OVRenderPixels(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount,
                    int32_t aDestRow);

} // namespace ov
