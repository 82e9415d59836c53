#pragma once

#include <cstdint>

namespace ov {

// The rounding rules of the system, one helper each. Integer division in C++ already truncates toward
// zero, like the system's `div` and `mod`.

namespace detail {
inline constexpr double kTwo52 = 4503599627370496.0;
inline constexpr double kTwo63 = 9223372036854775808.0;
// NaN gives 0, magnitudes of 2^63 and more saturate.
int64_t SaturateWhole(double aValue);
} // namespace detail

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). NaN gives 0; values outside the
// 64-bit range saturate. Inline: coordinate tables and pixel loops call it per element.
inline int64_t Round(double aValue) {
    // Adding and taking away 2^52 leaves no fraction bits, so the processor's rounding to nearest
    // (halves to even) does the work. Larger magnitudes are whole numbers already.
    if (aValue < detail::kTwo52 && aValue > -detail::kTwo52) {
        const double rounded = aValue >= 0 ? (aValue + detail::kTwo52) - detail::kTwo52
                                           : (aValue - detail::kTwo52) + detail::kTwo52;
        return static_cast<int64_t>(rounded);
    }
    return detail::SaturateWhole(aValue);
}

// Drops the fraction toward zero. NaN gives 0; values outside the 64-bit range saturate.
inline int64_t Trunc(double aValue) {
    if (aValue < detail::kTwo63 && aValue > -detail::kTwo63)
        return static_cast<int64_t>(aValue); // the conversion truncates
    return detail::SaturateWhole(aValue);
}

// aNumber * aNumerator / aDenominator with a 64-bit intermediate, rounded to nearest with halves away
// from zero. Returns -1 when aDenominator is 0 or the result does not fit 32 bits.
int32_t MulDiv(int32_t aNumber, int32_t aNumerator, int32_t aDenominator);

} // namespace ov
