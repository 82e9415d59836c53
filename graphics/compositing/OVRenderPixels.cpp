// The render operations that mix channels, over a row at a time: the HSL family and the channel
// pickers through the kernel table, the others as plain loops.

#include "graphics/OVKernels.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/compositing/OVBlendKernels.h"
#include "graphics/conversion/OVHSL.h"

#include <algorithm>
#include <cstring>

namespace ov {

using enum TOVRenderOperation;

namespace {

bool IsHSL(TOVRenderOperation aOp) {
    return aOp == ovlHue || aOp == ovlSaturation || aOp == ovlColor || aOp == ovlLuminosity;
}

} // namespace

// Reports which of hue, saturation and lightness come from the source; any operation outside the
// first three cases gets the luminosity mix.
TOVHSLMix OVHSLMix(TOVRenderOperation aOp) {
    switch (aOp) {
    case ovlHue:
        return {true, false, false};
    case ovlSaturation:
        return {false, true, false};
    case ovlColor:
        return {true, true, false};
    default: // ovlLuminosity
        return {false, false, true};
    }
}

// Entries are b, g, r. The default case also catches every operation not listed, giving zero blue,
// source green and destination red.
void OVChannelSources(TOVRenderOperation aOp, TOVChannelFrom aFrom[3]) {
    using enum TOVChannelFrom;
    aFrom[0] = aFrom[1] = aFrom[2] = Dest; // b, g, r
    switch (aOp) {
    case ovlRed:
        aFrom[2] = Source;
        break;
    case ovlGreen:
        aFrom[1] = Source;
        break;
    case ovlBlue:
        aFrom[0] = Source;
        break;
    case ovlStereoColor:
        aFrom[0] = aFrom[1] = Source;
        break;
    default: // ovlStereoRedGreen
        aFrom[0] = Zero;
        aFrom[1] = Source;
        break;
    }
}

// Results overwrite aSource in place, pixel by pixel.
void OVRenderHSLScalar(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount) {
    const TOVHSLMix mix = OVHSLMix(aOp);
    for (size_t i = 0; i < aCount; ++i) {
        const TOVHSL s = OVToHSL(aSource[i]), d = OVToHSL(aDest[i]);
        aSource[i] = OVFromHSL(
            {mix.HueOfS ? s.H : d.H, mix.SaturationOfS ? s.S : d.S, mix.LightnessOfS ? s.Sum : d.Sum});
    }
}

void OVMixChannelsScalar(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount) {
    TOVChannelFrom from[3];
    OVChannelSources(aOp, from);
    for (size_t i = 0; i < aCount; ++i) {
        // Walks each pixel as three consecutive bytes starting at b.
        uint8_t* s = &aSource[i].b;
        const uint8_t* d = &aDest[i].b;
        for (int c = 0; c < 3; ++c)
            s[c] = from[c] == TOVChannelFrom::Source ? s[c] : from[c] == TOVChannelFrom::Dest ? d[c] : 0;
    }
}

void OVRenderLinearScalar(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount) {
    for (size_t i = 0; i < aCount; ++i)
        aSource[i] = OVRenderPixel(aOp, aSource[i], aDest[i], 0);
}

// Results replace aSource in place; aDest is only read. HSL operations go to the kernel table
// first, then the rest dispatch by operation.
void OVRenderPixels(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount,
                    int32_t aDestRow) {
    if (IsHSL(aOp)) {
        OVKernels().RenderHSL(aOp, aSource, aDest, aCount);
        return;
    }
    switch (aOp) {
    case ovlRed:
    case ovlGreen:
    case ovlBlue:
    case ovlStereoColor:
    case ovlStereoRedGreen:
        OVKernels().MixChannels(aOp, aSource, aDest, aCount);
        return;
    case ovlStereoColorDubois:
    case ovlLuminosity2:
        OVKernels().RenderLinear(aOp, aSource, aDest, aCount);
        return;
    case ovlStereoEven:
    case ovlStereoOdd:
        // Rows of the other parity keep the destination.
        if ((aDestRow % 2 == 0) != (aOp == ovlStereoEven))
            std::memcpy(aSource, aDest, aCount * sizeof(TRGB));
        return;
    case ovlStereoBW: {
        int32_t cr = 0, cg = 0, cb = 0;
        OVGlobalSettings().GetColorToGrayCoefficients(cr, cg, cb);
        // The row kernel is used only when it exists and OVFastGrayCoefficients accepts the
        // coefficients; otherwise the scalar loop below applies the same divide-by-100 formula.
        if (const auto grayRow = OVKernels().Row24To8g; grayRow && OVFastGrayCoefficients(cr, cg, cb)) {
            // Both rows' gray levels in pieces, then red from the destination, green and blue from the
            // source.
            constexpr size_t kPiece = 512;
            // Fixed stack buffers bound memory. 1300 pixels run as pieces of 512, 512 and 276.
            uint8_t left[kPiece], right[kPiece];
            for (size_t at = 0; at < aCount; at += kPiece) {
                const size_t n = std::min(kPiece, aCount - at);
                // Both gray rows of a piece are computed before that piece of aSource is
                // overwritten.
                grayRow(reinterpret_cast<const uint8_t*>(aDest + at), left, static_cast<int32_t>(n), cr, cg,
                        cb);
                grayRow(reinterpret_cast<const uint8_t*>(aSource + at), right, static_cast<int32_t>(n), cr,
                        cg, cb);
                for (size_t i = 0; i < n; ++i)
                    aSource[at + i] = CreateRGB(left[i], right[i], right[i]);
            }
            return;
        }
        auto gray = [&](TRGB p) {
            return static_cast<uint8_t>(std::clamp((p.r * cr + p.g * cg + p.b * cb) / 100, 0, 255));
        };
        for (size_t i = 0; i < aCount; ++i) {
            const uint8_t left = gray(aDest[i]), right = gray(aSource[i]);
            aSource[i] = CreateRGB(left, right, right);
        }
        return;
    }
    default:
        // Every other operation goes pixel by pixel with the real destination row.
        for (size_t i = 0; i < aCount; ++i)
            aSource[i] = OVRenderPixel(aOp, aSource[i], aDest[i], aDestRow);
        return;
    }
}

} // namespace ov
