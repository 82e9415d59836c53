#pragma once

#include <cstdint>

namespace ov {

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;
    constexpr bool operator==(const TSize&) const = default;
};

// Right and bottom are exclusive, as on the classic desktop platform.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    constexpr int32_t Width() const { return Right - Left; }
    constexpr int32_t Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(TPoint p) const {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    constexpr bool operator==(const TRect&) const = default;
};

constexpr TPoint Point(int32_t x, int32_t y) {
    return {x, y};
}
constexpr TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) {
    return {l, t, r, b};
}
constexpr TRect Bounds(int32_t l, int32_t t, int32_t w, int32_t h) {
    return {l, t, l + w, t + h};
}

// Intersection of two rectangles; empty (all zero) when they do not overlap.
TRect IntersectRect(const TRect& a, const TRect& b);
// The smallest rectangle holding both; an empty one counts as absent (both empty: all zero).
TRect UnionRect(const TRect& a, const TRect& b);

} // namespace ov
