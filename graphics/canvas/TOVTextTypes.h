#pragma once

// Alignment, vertical layout and overflow of text. Ordinals are stored in layer streams.

#include <cstdint>

namespace ov {

enum class TOVAlignment : uint8_t { ovjLeft, ovjRight, ovjCenter, ovjJustify };
enum class TOVLayout : uint8_t { ovlTop, ovlBottom, ovlCenter };
enum class TOVTextOverflow : uint8_t { ovoTruncate, ovoShrink, ovoHide };

} // namespace ov
