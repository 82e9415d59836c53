#pragma once

// The kinds of line ends and label places, and an end shape as drawn.

#include "graphics/OVGeometry.h"

#include <array>
#include <cstdint>

namespace ov {

// Ordinals are stored in layer files.
enum class TOVLineEndShape : uint8_t {
    ovesNone,
    ovesArrow,
    ovesCircle,
    ovesDiamond,
    ovesArrow2,
    ovesReverseArrow,
    ovesBar,
    ovesDot
};
enum class TOVLineLabelPos : uint8_t {
    ovlpHide,
    ovlpAtStart,
    ovlpAtEnd,
    ovlpAbove,
    ovlpBelow,
    ovlpAutoAbove,
    ovlpAutoBelow
};

// An end shape as drawn: arrows 3 points (tip first; a reverse arrow its base, then its tip), a
// diamond 4, a circle, dot or bar 2 (the corners of a circle's box, the ends of a bar).
struct TOVEndShapeDrawInfo {
    TOVLineEndShape Shape = TOVLineEndShape::ovesNone;
    std::array<TDPoint, 4> Points{};
    int32_t PointCount = 0;
    bool operator==(const TOVEndShapeDrawInfo&) const = default;
};

} // namespace ov
