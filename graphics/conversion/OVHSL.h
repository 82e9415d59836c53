#pragma once

// The HSL model of the hue, saturation, colour and luminosity operations, in single precision with
// every step spelled out, so that the vector version repeats it operation for operation.
//
// Components: hue H in sixths of the circle (0 ≤ H < 6), saturation S in 0..1, and lightness kept as
// the sum of the largest and smallest channel (0..510, twice the lightness in channel units).
//   To HSL: S = Δ ÷ sum below sum 255, else Δ ÷ (510 − sum); H from the largest channel:
//   (G − B) ÷ Δ, (B − R) ÷ Δ + 2 or (R − G) ÷ Δ + 4, plus 6 when negative; grays have H = S = 0.
//   Back: the standard hue-to-channel formula with L = sum ÷ 2: q = L(1 + S) below sum 255, else
//   L + S(255 − L); p = sum − q; each channel at t = H + 2, H, H − 2 (wrapped into 0..6) is
//   p + (q − p)t below 1, q below 3, p + (q − p)(4 − t) below 4, else p; rounded half to even.

#include "graphics/OVTypes.h"

#include <algorithm>

namespace ov {

struct TOVHSL {
    float H, S, Sum;
};

inline TOVHSL OVToHSL(TRGB aPixel) {
    const float r = aPixel.r, g = aPixel.g, b = aPixel.b;
    const float mx = std::max(std::max(r, g), b), mn = std::min(std::min(r, g), b);
    const float sum = mx + mn, delta = mx - mn;
    if (delta == 0)
        return {0, 0, sum};
    const float s = delta / (sum < 255 ? sum : 510 - sum);
    float h = mx == r ? (g - b) / delta : mx == g ? (b - r) / delta + 2 : (r - g) / delta + 4;
    if (h < 0)
        h += 6;
    return {h, s, sum};
}

inline float OVHueToChannel(float aP, float aQ, float aT) {
    if (aT < 0)
        aT += 6;
    if (aT > 6)
        aT -= 6;
    if (aT < 1)
        return aP + (aQ - aP) * aT;
    if (aT < 3)
        return aQ;
    if (aT < 4)
        return aP + (aQ - aP) * (4 - aT);
    return aP;
}

inline TRGB OVFromHSL(TOVHSL aHSL) {
    const float l = aHSL.Sum * 0.5f;
    const float q = aHSL.Sum < 255 ? l * (1 + aHSL.S) : l + aHSL.S * (255 - l);
    const float p = aHSL.Sum - q;
    return CreateRGB(RoundToByte(OVHueToChannel(p, q, aHSL.H + 2)), RoundToByte(OVHueToChannel(p, q, aHSL.H)),
                     RoundToByte(OVHueToChannel(p, q, aHSL.H - 2)));
}

} // namespace ov
