// Measures of a layer: perimeter and area of its box in the layer's ruler units.

#include "layers/TOVLayer.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace ov {

namespace {

// Inches per unit; pixels have none.
double InchesPer(TOVUnits aUnits) {
    using enum TOVUnits;
    // Pixels and any unit not listed fall to 0, which RulerFactors reads as no conversion.
    // Centimetres, for example, give 1/2.54 ≈ 0.394 inch.
    switch (aUnits) {
    case ovuInches:
        return 1;
    case ovuKm:
        return 1000 / 0.0254;
    case ovuMeters:
        return 1 / 0.0254;
    case ovuCentimeters:
        return 1 / 2.54;
    case ovuMillimeters:
        return 1 / 25.4;
    case ovuMicrons:
        return 1 / 25400.0;
    case ovuNanometers:
        return 1 / 25400000.0;
    case ovuFeet:
        return 12;
    case ovuYards:
        return 36;
    case ovuMiles:
        return 63360;
    default:
        return 0;
    }
}

// Indexed by the ordinal of fRulerUnits, so the order of the names follows TOVUnits, pixels first.
constexpr std::array<const char*, 11> kUnitNames = {"Pixels",  "Inches",     "KM",   "M",     "CM",   "MM",
                                                    "Microns", "Nanometers", "Feet", "Yards", "Miles"};

} // namespace

void TOVLayer::RulerFactors(TOVUnits aUnits, double& aFx, double& aFy) const {
    aFx = aFy = 1;
    const double perInch = InchesPer(aUnits);
    // Images carry the default resolution until image input and output set their own.
    const double dpiX = OVGlobalSettings().GetDefaultDpiX(), dpiY = OVGlobalSettings().GetDefaultDpiY();
    if (perInch == 0 || dpiX <= 0 || dpiY <= 0)
        return;
    // Units per pixel: at 96 dpi in centimetres this is 1 / (96 × 0.394) ≈ 0.0265, so 378 pixels
    // read as 10 cm. A zero factor or a non-positive resolution leaves both at 1, the pixel count.
    aFx = 1 / (dpiX * perInch);
    aFy = 1 / (dpiY * perInch);
}

double TOVLayer::RulerValue(TOVRulerAspect aAspect) const {
    double fx, fy;
    RulerFactors(fx, fy);
    const double w = GetWidthD() * fx, h = GetHeightD() * fy;
    const bool ellipse = MeasuresAsEllipse();
    // An ellipse's perimeter uses the approximation 2π·√((a² + b²) / 2) on the half-axes, which is
    // exact for a circle: w = h = 2 gives 2π.
    if (aAspect == TOVRulerAspect::ovrLength)
        return ellipse ? 2 * M_PI * std::sqrt(((w / 2) * (w / 2) + (h / 2) * (h / 2)) / 2) : 2 * (w + h);
    return ellipse ? M_PI * (w / 2) * (h / 2) : w * h;
}

std::string TOVLayer::FormatRulerValue(bool aIsArea, double aValue) const {
    // Decimal places are held to 0–20, whatever the setting holds.
    const int places = std::clamp(OVGlobalSettings().GetMeasureDecimalPlaces(), 0, 20);
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", places, aValue);
    const auto unit = static_cast<size_t>(fRulerUnits);
    return std::string(number) + " " + (unit < kUnitNames.size() ? kUnitNames[unit] : "") +
           (aIsArea ? "²" : "");
}

std::string TOVLayer::RulerHint() const {
    std::string hint = "Area: " + FormatRulerValue(true, RulerValue(TOVRulerAspect::ovrArea));
    // Only text layers with a border add the perimeter line.
    if (fKind == TOVLayerKind::ovlkText && EffectiveBorderWidth() > 0)
        hint += "\r\nPerimeter: " + FormatRulerValue(false, RulerValue(TOVRulerAspect::ovrLength));
    return hint;
}

} // namespace ov
