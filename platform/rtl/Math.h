#pragma once

#include <cstdint>

namespace ov {

// The rounding rules of the system, one helper each. Integer division in C++ already truncates toward
// zero, like the system's `div` and `mod`.

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). NaN gives 0; values outside the
// 64-bit range saturate.
int64_t Round(double aValue);

// Drops the fraction toward zero. NaN gives 0; values outside the 64-bit range saturate.
int64_t Trunc(double aValue);

// aNumber * aNumerator / aDenominator with a 64-bit intermediate, rounded to nearest with halves away
// from zero. Returns -1 when aDenominator is 0 or the result does not fit 32 bits.
int32_t MulDiv(int32_t aNumber, int32_t aNumerator, int32_t aDenominator);

} // namespace ov
