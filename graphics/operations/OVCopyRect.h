#pragma once

#include <cstdint>

namespace ov {

class TOVBitmap;

// The rectangle (aX, aY, aWidth, aHeight), inside aSource, as a bitmap of its own: same format and
// palette, and the alpha when aWithAlpha (an alpha channel, or the fourth bytes of an RGBA image, which
// then becomes ov24RGB with an alpha channel).
void OVCopySubRect(TOVBitmap& aSource, int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight,
                   bool aWithAlpha, TOVBitmap& aOut);

} // namespace ov
