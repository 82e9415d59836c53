/*
 * Plain compositing kernels that move each destination byte toward a value by weight ÷ 256. On
 * 24-bit rows, each pixel's weight is its alpha clipped to a limit and serves all three of its
 * channels. The AVX2 kernels call these for the tails their blocks leave.
 */
#include "graphics/compositing/OVBlendKernels.h"

namespace ov {

void OVBlendBytesScalar(uint8_t* aDest, const uint8_t* aValue, const uint8_t* aWeight, size_t aCount) {
    for (size_t i = 0; i < aCount; ++i) {
        const int32_t d = aDest[i], w = aWeight[i];
        // The shift floors the result: d=100, x=200, w=128 gives 150, and w=1 with x below d gives
        // d − 1.
        aDest[i] = static_cast<uint8_t>(d + ((w * (aValue[i] - d)) >> 8));
    }
}

void OVExpandWeightsScalar(const uint8_t* aAlpha, uint8_t aLimit, uint8_t* aOut, size_t aPixels) {
    for (size_t i = 0; i < aPixels; ++i) {
        // Clipping at aLimit caps the weight, so aLimit 0 leaves the destination unchanged.
        const uint8_t e = aAlpha[i] < aLimit ? aAlpha[i] : aLimit;
        aOut[3 * i] = aOut[3 * i + 1] = aOut[3 * i + 2] = e;
    }
}

void OVWeighAlphasScalar(const uint8_t* aAlpha, uint8_t* aOut, double aOpacity, int32_t aTransparency,
                         size_t aPixels) {
    for (size_t i = 0; i < aPixels; ++i)
        aOut[i] = static_cast<uint8_t>(OVBlendWeight(aOpacity, aTransparency, aAlpha[i]));
}

void OVBlendRow24Scalar(uint8_t* aDest, const uint8_t* aSource, const uint8_t* aAlpha, uint8_t aLimit,
                        size_t aPixels) {
    for (size_t i = 0; i < aPixels; ++i) {
        const int32_t w = aAlpha[i] < aLimit ? aAlpha[i] : aLimit;
        for (size_t c = 3 * i; c < 3 * i + 3; ++c)
            aDest[c] = static_cast<uint8_t>(aDest[c] + ((w * (aSource[c] - aDest[c])) >> 8));
    }
}

void OVRenderBlendRow24Scalar(TOVRenderOperation aOp, uint8_t* aDest, const uint8_t* aSource,
                              const uint8_t* aAlpha, uint8_t aLimit, size_t aPixels) {
    const uint8_t* table = OVRenderTable(aOp);
    for (size_t i = 0; i < aPixels; ++i) {
        const int32_t w = aAlpha[i] < aLimit ? aAlpha[i] : aLimit;
        for (size_t c = 3 * i; c < 3 * i + 3; ++c) {
            // The table is indexed by source × 256 + destination; for example, source 2 and dest 5
            // read entry 517.
            const int32_t d = aDest[c], value = table[(aSource[c] << 8) | d];
            aDest[c] = static_cast<uint8_t>(d + ((w * (value - d)) >> 8));
        }
    }
}

bool OVRenderBytesScalar(TOVRenderOperation, const uint8_t*, const uint8_t*, uint8_t*, size_t) {
    // Returns false, so callers use the result tables.
    return false;
}

} // namespace ov
