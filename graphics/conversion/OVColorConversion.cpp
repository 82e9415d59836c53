/*
 * Converts single pixels between 24-bit colour and gray, palette indices, CMYK and CIE L*a*b*.
 * Gray uses integer weights from the global settings, and palette matching uses squared RGB
 * distance. CMYK scales by the largest channel in integer arithmetic, while L*a*b* goes in double
 * precision through linear sRGB, XYZ relative to the D65 white, and the CIE f(t). The functions
 * keep no state: each reads only its argument and, for gray, the current global coefficients.
 */
#include "graphics/conversion/OVColorConversion.h"

#include "graphics/TOVGlobalSettings.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov {

uint8_t OVGrayOf(TRGB aPixel) {
    const TOVGlobalSettings& s = OVGlobalSettings();
    // With coefficients 21, 71 and 8, white gives 25500 ÷ 100 = 255. The clamp only matters when
    // the coefficients sum above 100 or one is negative.
    const int32_t gray = (aPixel.r * s.GetRedToGrayCoef() + aPixel.g * s.GetGreenToGrayCoef() +
                          aPixel.b * s.GetBlueToGrayCoef()) /
                         100;
    return static_cast<uint8_t>(std::clamp(gray, 0, 255));
}

uint8_t OVNearestPaletteIndex(const std::vector<TRGB>& aPalette, TRGB aPixel) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    // An empty palette leaves the loop unrun and returns index 0.
    for (size_t i = 0; i < aPalette.size(); ++i) {
        const int dr = aPalette[i].r - aPixel.r, dg = aPalette[i].g - aPixel.g, db = aPalette[i].b - aPixel.b;
        const int distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the first of equally near entries.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return static_cast<uint8_t>(best);
}

TRGB CMYK2RGB(TCMYK aPixel) {
    return CreateRGB(static_cast<uint8_t>(aPixel.k * aPixel.c / 255),
                     static_cast<uint8_t>(aPixel.k * aPixel.m / 255),
                     static_cast<uint8_t>(aPixel.k * aPixel.y / 255));
}

TCMYK RGB2CMYK(TRGB aPixel) {
    // Example: R 200, G 100, B 0 gives K 200 and components 255, 127 and 0. CMYK2RGB turns these
    // back into 200, 99 and 0, because both divisions truncate.
    const int k = std::max({aPixel.r, aPixel.g, aPixel.b});
    if (k == 0)
        return TCMYK{255, 255, 255, 0};
    return TCMYK{static_cast<uint8_t>(aPixel.r * 255 / k), static_cast<uint8_t>(aPixel.g * 255 / k),
                 static_cast<uint8_t>(aPixel.b * 255 / k), static_cast<uint8_t>(k)};
}

// The standard formulation: sRGB companding, the sRGB/D65 matrices, and the CIE f(t) with its linear
// segment below (6/29)^3.
namespace {

constexpr double kWhiteX = 0.95047, kWhiteY = 1.0, kWhiteZ = 1.088883;
constexpr double kDelta = 6.0 / 29.0;

double Linearize(uint8_t aValue) {
    const double c = aValue / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

uint8_t Compand(double aLinear) {
    const double c = aLinear <= 0.0031308 ? 12.92 * aLinear : 1.055 * std::pow(aLinear, 1.0 / 2.4) - 0.055;
    return RoundToByte(c * 255.0);
}

double LabF(double t) {
    // The branch point (6/29)³ ≈ 0.008856 is where the cube root and the line meet, so f(0) =
    // 4/29.
    return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}
double LabFInverse(double t) {
    return t > kDelta ? t * t * t : 3 * kDelta * kDelta * (t - 4.0 / 29.0);
}

int8_t ToSignedByte(double aValue) {
    return static_cast<int8_t>(std::clamp<int64_t>(Trunc(aValue), -128, 127));
}

} // namespace

TCIELab RGB2CIELab(TRGB aPixel) {
    const double r = Linearize(aPixel.r), g = Linearize(aPixel.g), b = Linearize(aPixel.b);
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / kWhiteX;
    const double y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b) / kWhiteY;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / kWhiteZ;
    const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
    const double l = 116 * fy - 16;
    // Black gives f = 4/29 on every axis, so L = 0 and a = b = 0. White gives L just above 100,
    // stored as Trunc(255.00…) = 255.
    return TCIELab{static_cast<uint8_t>(std::clamp<int64_t>(Trunc(l * 2.55), 0, 255)),
                   ToSignedByte(500 * (fx - fy)), ToSignedByte(200 * (fy - fz))};
}

TRGB CIELab2RGB(TCIELab aPixel) {
    // This undoes the ×2.55 storage: l = 255 gives fy = 1, so Y equals the white point.
    const double fy = (aPixel.l / 2.55 + 16) / 116;
    const double fx = fy + aPixel.a / 500.0;
    const double fz = fy - aPixel.b / 200.0;
    const double x = kWhiteX * LabFInverse(fx), y = kWhiteY * LabFInverse(fy), z = kWhiteZ * LabFInverse(fz);
    const double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    const double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    const double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    return CreateRGB(Compand(r), Compand(g), Compand(b));
}

} // namespace ov
