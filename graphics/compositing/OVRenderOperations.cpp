/*
 * Holds the reference formulas of the render operations, which the faster kernels must reproduce.
 * OVRenderChannel computes one channel of a separable operation. OVRenderTable caches all 65,536
 * of its results per operation, each table built once on first request. OVRenderPixel applies the
 * channel formula to b, g and r for separable operations, and otherwise mixes whole pixels through
 * HSL, channel picks, gray levels, parity of the destination row or fixed linear combinations.
 */
#include "graphics/compositing/OVRenderOperations.h"

#include "graphics/TOVGlobalSettings.h"
#include "graphics/conversion/OVHSL.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>

namespace ov {

using enum TOVRenderOperation;

namespace {

// Many formulas below leave 0..255 in either direction; this saturates instead of wrapping.
uint8_t Clamp(int32_t aValue) {
    return static_cast<uint8_t>(std::clamp(aValue, 0, 255));
}
// Q[i] = Round(64 − 64·cos(i·π ÷ 255)), the curve of ovlInterpolation.
const std::array<uint8_t, 256>& InterpolationCurve() {
    // Built once on first call. The entries rise from 0 at i = 0 to 128 at i = 255, so two of them
    // sum to at most 256, which Clamp cuts to 255.
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<uint8_t>(Round(64 - 64 * std::cos(i * M_PI / 255)));
        return t;
    }();
    return table;
}

uint8_t Gray(TRGB aPixel) {
    int32_t cr = 0, cg = 0, cb = 0;
    OVGlobalSettings().GetColorToGrayCoefficients(cr, cg, cb);
    // The global coefficients are read on every call; the weighted sum is divided by 100, then
    // clamped.
    return Clamp((aPixel.r * cr + aPixel.g * cg + aPixel.b * cb) / 100);
}

// Luminosity in YCbCr (ITU-R BT.601, full range): Y of the source, Cb and Cr of the destination.
TRGB Luminosity2(TRGB aS, TRGB aD) {
    // Y is taken from the source and Cb, Cr from the destination, then converted back to RGB.
    const double y = 0.299 * aS.r + 0.587 * aS.g + 0.114 * aS.b;
    const double cb = -0.168736 * aD.r - 0.331264 * aD.g + 0.5 * aD.b; // centred on 0
    const double cr = 0.5 * aD.r - 0.418688 * aD.g - 0.081312 * aD.b;
    return CreateRGB(RoundToByte(y + 1.402 * cr), RoundToByte(y - 0.344136 * cb - 0.714136 * cr),
                     RoundToByte(y + 1.772 * cb));
}

TRGB Dubois(TRGB aS, TRGB aD) {
    // Each output channel is a fixed linear combination of all six channels of both pixels.
    return CreateRGB(RoundToByte(0.4561 * aD.r + 0.500484 * aD.g + 0.176381 * aD.b - 0.0434706 * aS.r -
                                 0.0879388 * aS.g - 0.00155529 * aS.b),
                     RoundToByte(-0.0400822 * aD.r - 0.0378246 * aD.g - 0.0157589 * aD.b + 0.378476 * aS.r +
                                 0.73364 * aS.g - 0.0184503 * aS.b),
                     RoundToByte(-0.0152161 * aD.r - 0.0205971 * aD.g - 0.00546856 * aD.b - 0.0721527 * aS.r -
                                 0.112961 * aS.g + 1.2264 * aS.b));
}

} // namespace

// Integer divisions truncate toward zero throughout, so results can sit one level below the exact
// value.
uint8_t OVRenderChannel(TOVRenderOperation aOp, uint8_t aS, uint8_t aD) {
    const int32_t s = aS, d = aD;
    switch (aOp) {
    case ovlNormal:
        return aS;
    case ovlAdd:
        return Clamp(s + d);
    case ovlSub:
        return static_cast<uint8_t>(std::abs(d - s));
    case ovlDiv:
        // A zero source is treated as 1, leaving d; d = 200, s = 3 gives 66.
        return Clamp(d / std::max(s, 1));
    case ovlMul:
        // Shifting divides by 256, not 255, so 255 × 255 gives 254.
        return static_cast<uint8_t>(s * d >> 8);
    case ovlOR:
        return aS | aD;
    case ovlAND:
        return aS & aD;
    case ovlXOR:
        return aS ^ aD;
    case ovlMAX:
        return std::max(aS, aD);
    case ovlMIN:
        return std::min(aS, aD);
    case ovlAverage:
        return static_cast<uint8_t>((s + d) / 2);
    case ovlScreen:
        // Trunc(255 − p ÷ 255) with p = (255 − D)(255 − S) ≥ 0 is 255 − ⌈p ÷ 255⌉.
        return static_cast<uint8_t>(255 - ((255 - d) * (255 - s) + 254) / 255);
    case ovlNegation:
        return static_cast<uint8_t>(255 - std::abs(255 - s - d));
    case ovlExclusion:
        return Clamp(d + s - s * d / 128);
    case ovlOverlay:
        // For d = 100, s = 200: 20000 ÷ 128 = 156. For s = d = 200: 255 − 3025 ÷ 128 = 232.
        return Clamp(d < 128 ? s * d / 128 : 255 - (255 - s) * (255 - d) / 128);
    case ovlHardLight:
        return Clamp(s < 128 ? s * d / 128 : 255 - (255 - s) * (255 - d) / 128);
    case ovlSoftLight: {
        const double fs = s / 255.0, fd = d / 255.0;
        const double r = fs < 0.5 ? (1 - 2 * fs) * fd * fd + 2 * fs * fd
                                  : std::sqrt(fd) * (2 * fs - 1) + 2 * fd * (1 - fs);
        return Clamp(static_cast<int32_t>(r * 255));
    }
    case ovlXFader: {
        const int32_t m = s * d / 256;
        return Clamp(m + (255 - (255 - d) * (255 - s) / 256 - m) * d / 256);
    }
    case ovlColorEdge:
        // The 255 test avoids dividing by zero; s = 128, d = 100 gives 25600 ÷ 127 = 201.
        return s == 255 ? 255 : Clamp(d * 256 / (255 - s));
    case ovlColorBurn:
        return s == 0 ? 0 : Clamp(255 - 256 * (255 - d) / s);
    case ovlInverseColorDodge:
        return d == 255 ? 255 : Clamp(s * 256 / (255 - d));
    case ovlInverseColorBurn:
        return d == 0 ? 0 : Clamp(255 - 256 * (255 - s) / d);
    case ovlSoftDodge:
        // s + d > 255 forces d ≥ 1, so this division is defined. In the other branch, s = 255
        // implies d = 0, and the check avoids a zero divisor.
        if (s + d > 255)
            return Clamp(255 - 128 * (255 - s) / d);
        return s == 255 ? 255 : Clamp(d * 128 / (255 - s));
    case ovlSoftBurn:
        if (s + d > 255)
            return Clamp(255 - 128 * (255 - d) / s);
        return d == 255 ? 255 : Clamp(s * 128 / (255 - d));
    case ovlReflect:
        // d = 200, s = 100 gives 40000 ÷ 155 = 258, which is clamped to 255.
        return s == 255 ? 255 : Clamp(d * d / (255 - s));
    case ovlGlow:
        return d == 255 ? 255 : Clamp(s * s / (255 - d));
    case ovlFreeze:
        return s == 0 ? 0 : Clamp(255 - (255 - d) * (255 - d) / s);
    case ovlEat:
        return d == 0 ? 0 : Clamp(255 - (255 - s) * (255 - s) / d);
    case ovlSubtractive:
        // Zero unless s + d exceeds 256; 200 + 100 gives 44.
        return Clamp(s + d - 256);
    case ovlInterpolation:
        return Clamp(InterpolationCurve()[aS] + InterpolationCurve()[aD]);
    case ovlStamp:
        return Clamp(d + 2 * s - 256);
    default:
        // Non-separable operations leave the source channel, so their tables hold aS.
        return aS; // not separable: OVRenderPixel handles it
    }
}

const uint8_t* OVRenderTable(TOVRenderOperation aOp) {
    // One once_flag per operation lets different operations build their tables concurrently, while
    // one operation builds only once. aOp must be below kOVRenderOperationCount to index these
    // arrays.
    static std::array<std::once_flag, kOVRenderOperationCount> built;
    static std::array<std::unique_ptr<uint8_t[]>, kOVRenderOperationCount> tables;
    const auto index = static_cast<size_t>(aOp);
    std::call_once(built[index], [&] {
        // The index is (s << 8) | d: s = 1, d = 2 lands at 258.
        tables[index] = std::make_unique<uint8_t[]>(65536);
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d)
                tables[index][(s << 8) | d] =
                    OVRenderChannel(aOp, static_cast<uint8_t>(s), static_cast<uint8_t>(d));
    });
    return tables[index].get();
}

TRGB OVRenderPixel(TOVRenderOperation aOp, TRGB aS, TRGB aD, int32_t aDestRow) {
    if (IsSeparable(aOp))
        return TRGB{OVRenderChannel(aOp, aS.b, aD.b), OVRenderChannel(aOp, aS.g, aD.g),
                    OVRenderChannel(aOp, aS.r, aD.r)};
    switch (aOp) {
    case ovlRed:
        return TRGB{aD.b, aD.g, aS.r};
    case ovlGreen:
        return TRGB{aD.b, aS.g, aD.r};
    case ovlBlue:
        return TRGB{aS.b, aD.g, aD.r};
    case ovlHue: {
        const TOVHSL s = OVToHSL(aS), d = OVToHSL(aD);
        return OVFromHSL({s.H, d.S, d.Sum});
    }
    case ovlSaturation: {
        const TOVHSL s = OVToHSL(aS), d = OVToHSL(aD);
        return OVFromHSL({d.H, s.S, d.Sum});
    }
    case ovlColor: {
        const TOVHSL s = OVToHSL(aS), d = OVToHSL(aD);
        return OVFromHSL({s.H, s.S, d.Sum});
    }
    case ovlLuminosity: {
        const TOVHSL s = OVToHSL(aS), d = OVToHSL(aD);
        return OVFromHSL({d.H, d.S, s.Sum});
    }
    case ovlStereoBW: {
        const uint8_t left = Gray(aD), right = Gray(aS);
        // Red takes the destination gray, and green and blue take the source gray.
        return CreateRGB(left, right, right);
    }
    case ovlStereoColor:
        return TRGB{aS.b, aS.g, aD.r};
    case ovlStereoColorDubois:
        return Dubois(aS, aD);
    case ovlStereoEven:
        // Even rows take the source for ovlStereoEven. A negative odd row gives −1 from %, which
        // still reads as odd.
        return aDestRow % 2 == 0 ? aS : aD;
    case ovlStereoOdd:
        return aDestRow % 2 != 0 ? aS : aD;
    case ovlLuminosity2:
        return Luminosity2(aS, aD);
    case ovlStereoRedGreen:
        // Blue is always zero.
        return CreateRGB(aD.r, aS.g, 0);
    default:
        return aS;
    }
}

} // namespace ov
