#pragma once

#include "graphics/OVTypes.h"
#include "platform/rtl/Math.h"

#include <cstdint>

namespace ov {

// Ordinals are stored in layer streams: never reorder.
enum class TOVRenderOperation : uint8_t {
    ovlNormal,
    ovlAdd,
    ovlSub,
    ovlDiv,
    ovlMul,
    ovlOR,
    ovlAND,
    ovlXOR,
    ovlMAX,
    ovlMIN,
    ovlAverage,
    ovlScreen,
    ovlNegation,
    ovlExclusion,
    ovlOverlay,
    ovlHardLight,
    ovlSoftLight,
    ovlXFader,
    ovlColorEdge,
    ovlColorBurn,
    ovlInverseColorDodge,
    ovlInverseColorBurn,
    ovlSoftDodge,
    ovlSoftBurn,
    ovlReflect,
    ovlGlow,
    ovlFreeze,
    ovlEat,
    ovlSubtractive,
    ovlInterpolation,
    ovlStamp,
    ovlRed,
    ovlGreen,
    ovlBlue,
    ovlHue,
    ovlSaturation,
    ovlColor,
    ovlLuminosity,
    ovlStereoBW,
    ovlStereoColor,
    ovlStereoColorDubois,
    ovlStereoEven,
    ovlStereoOdd,
    ovlLuminosity2,
    ovlStereoRedGreen
};
inline constexpr int kOVRenderOperationCount = 45;

// The operations that work on each channel alone (all but the channel pickers, the HSL family, the
// stereo mixes and the YCbCr luminosity).
constexpr bool IsSeparable(TOVRenderOperation aOp) {
    return static_cast<int>(aOp) <= static_cast<int>(TOVRenderOperation::ovlStamp);
}

// One channel of a separable operation: S over D, both 0..255. This is the reference every faster
// kernel must equal.
uint8_t OVRenderChannel(TOVRenderOperation aOp, uint8_t aS, uint8_t aD);

// The 65536 results of a separable operation, indexed (S << 8) | D; built from OVRenderChannel on
// first use.
const uint8_t* OVRenderTable(TOVRenderOperation aOp);

// The operation on a whole pixel; aDestRow is the destination row (the interlaced stereo operations
// pick by its parity). The gray levels of ovlStereoBW use the global gray coefficients.
TRGB OVRenderPixel(TOVRenderOperation aOp, TRGB aS, TRGB aD, int32_t aDestRow);

// The blending weight E = Trunc(O × min(T, A)), 0..255.
inline int32_t OVBlendWeight(double aOpacity, int32_t aTransparency, int32_t aAlpha) {
    const int32_t limit = aTransparency < aAlpha ? aTransparency : aAlpha;
    return static_cast<int32_t>(Trunc(aOpacity * limit));
}

// d + ⌊E × (x − d) ÷ 256⌋: the shift floors negative differences too, so E = 255 leaves d one level
// short of x at most, and E = 0 leaves d.
constexpr uint8_t OVBlendChannel(uint8_t aD, uint8_t aX, int32_t aE) {
    return static_cast<uint8_t>(aD + ((aE * (aX - aD)) >> 8));
}

} // namespace ov
