/*
 * Combines rectangles with exclusive right and bottom edges, reducing every empty result to the
 * all-zero rectangle.
 */
#include "platform/rtl/Types.h"

#include <algorithm>

namespace ov {

TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    // (0,0,10,10) and (20,0,30,10) give Left 20 past Right 10, so all zero.
    return r.IsEmpty() ? TRect{} : r;
}

TRect UnionRect(const TRect& a, const TRect& b) {
    if (a.IsEmpty())
        return b.IsEmpty() ? TRect{} : b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

} // namespace ov
