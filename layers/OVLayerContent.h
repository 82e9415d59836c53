#pragma once

// What a layer paint blends: a bitmap, or a bitmap to be turned. The turn is put off until the turned
// pixels themselves are needed (effects, the draw cache, a flip); a plain blend draws the turn straight
// into the back buffer without a turned copy.

#include "graphics/TOVBitmap.h"
#include "platform/rtl/Types.h"

namespace ov {

class TOVLayerContent {
public:
    explicit TOVLayerContent(TOVBitmap& aBitmap) : fBitmap(&aBitmap) {}
    // aSource turned by aAngle in aMode with transparent corners, into aTarget when it is needed. Turns
    // whose canvas only the turn itself can size (those by shears) are done at once.
    TOVLayerContent(TOVBitmap& aSource, double aAngle, TOVAntialiasMode aMode, TOVBitmap& aTarget);

    int32_t GetWidth() const { return fPending ? fTurnedSize.cx : fBitmap->GetWidth(); }
    int32_t GetHeight() const { return fPending ? fTurnedSize.cy : fBitmap->GetHeight(); }
    bool IsEmpty() const { return fPending ? false : fBitmap->IsEmpty(); }
    // The content's pixels, turned now if they were not yet.
    TOVBitmap& Bitmap();
    // Blends the content into aDest as TOVBitmap::RenderToTOVBitmap does.
    void RenderTo(TOVBitmap* aDest, const TOVRenderParams& aParams);

private:
    // The content, or while the turn is pending its source.
    TOVBitmap* fBitmap;
    TOVBitmap* fTarget = nullptr;
    double fAngle = 0;
    TOVAntialiasMode fMode = TOVAntialiasMode::ovrNone;
    bool fPending = false;
    TSize fTurnedSize{};
};

} // namespace ov
