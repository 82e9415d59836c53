#include "platform/rtl/Math.h"

#include <cmath>
#include <limits>

namespace ov {

namespace {

int64_t Saturate(double aValue) {
    constexpr double kMax = 9223372036854775807.0; // rounds to 2^63
    if (std::isnan(aValue))
        return 0;
    if (aValue >= kMax)
        return std::numeric_limits<int64_t>::max();
    if (aValue <= -kMax)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(aValue);
}

} // namespace

int64_t Round(double aValue) {
    // Adding and taking away 2^52 leaves no fraction bits, so the processor's rounding to nearest
    // (halves to even) does the work. Larger magnitudes are whole numbers already.
    constexpr double kTwo52 = 4503599627370496.0;
    if (!(std::fabs(aValue) < kTwo52))
        return Saturate(aValue);
    const double rounded = aValue >= 0 ? (aValue + kTwo52) - kTwo52 : (aValue - kTwo52) + kTwo52;
    return static_cast<int64_t>(rounded);
}

int64_t Trunc(double aValue) {
    return Saturate(std::trunc(aValue));
}

int32_t MulDiv(int32_t aNumber, int32_t aNumerator, int32_t aDenominator) {
    if (aDenominator == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(aNumber) * aNumerator;
    const int64_t absDen = aDenominator < 0 ? -static_cast<int64_t>(aDenominator) : aDenominator;
    const int64_t absProd = product < 0 ? -product : product;
    int64_t q = (absProd + absDen / 2) / absDen;
    if ((product < 0) != (aDenominator < 0))
        q = -q;
    if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min())
        return -1;
    return static_cast<int32_t>(q);
}

} // namespace ov
