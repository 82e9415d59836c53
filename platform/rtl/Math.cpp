/*
 * Holds the out-of-line rounding helpers: saturation for values too large to round in place, and
 * MulDiv's scaled division through a 64-bit product.
 */
#include "platform/rtl/Math.h"

#include <cmath>
#include <limits>

namespace ov {

namespace detail {

int64_t SaturateWhole(double aValue) {
    if (std::isnan(aValue))
        return 0;
    if (aValue >= kTwo63)
        return std::numeric_limits<int64_t>::max();
    if (aValue <= -kTwo63)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(aValue); // a whole number already
}

} // namespace detail

int32_t MulDiv(int32_t aNumber, int32_t aNumerator, int32_t aDenominator) {
    if (aDenominator == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(aNumber) * aNumerator;
    const int64_t absDen = aDenominator < 0 ? -static_cast<int64_t>(aDenominator) : aDenominator;
    const int64_t absProd = product < 0 ? -product : product;
    // Rounding the magnitudes sends halves away from zero: 7*1/2 gives (7+1)/2 = 4, and -7*1/2
    // gives -4. The product is at most 2^62 in magnitude, so negating it cannot overflow.
    int64_t q = (absProd + absDen / 2) / absDen;
    if ((product < 0) != (aDenominator < 0))
        q = -q;
    if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min())
        return -1;
    return static_cast<int32_t>(q);
}

} // namespace ov
