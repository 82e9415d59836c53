#pragma once

// Drawing decorations over a frame of the composite: on a canvas limited to a clip, a translucent
// rectangle, and the floating hint.

#include "platform/graphics/TCanvas.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Types.h"

#include <functional>
#include <string>

namespace ov {

class TBitmap;
class TOVBitmap;

// Runs aDraw on a canvas in client coordinates whose marks reach aDest (ov24RGB, its pixel (0, 0) client
// pixel aOrigin) only inside aClip; the bitmap under the canvas is passed too.
void OVDrawOnCanvas(TOVBitmap& aDest, TPoint aOrigin, const TRect& aClip,
                    const std::function<void(TCanvas& aCanvas, TBitmap* aBitmap)>& aDraw);
// aColor over client rectangle aRect of aDest at opacity aAlpha (0 … 255).
void OVBlendRect(TOVBitmap& aDest, TPoint aOrigin, const TRect& aRect, TColor aColor, int aAlpha);
// Where the floating hint with aText shows with its top-left corner at aAt.
TRect OVHintBounds(const std::string& aText, TPoint aAt);
// The hint: dark text on a pale yellow box with a thin border.
void OVDrawHint(TCanvas& aCanvas, const std::string& aText, const TRect& aBounds);

} // namespace ov
