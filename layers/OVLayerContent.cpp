// Layer content whose turn waits for its first use.

#include "layers/OVLayerContent.h"

#include "graphics/OVGeometry.h"

namespace ov {

TOVLayerContent::TOVLayerContent(TOVBitmap& aSource, double aAngle, TOVAntialiasMode aMode,
                                 TOVBitmap& aTarget)
    : fBitmap(&aSource), fTarget(&aTarget), fAngle(aAngle), fMode(aMode), fPending(true),
      fTurnedSize(OVTurnedSize(aSource.GetWidth(), aSource.GetHeight(), aAngle)) {
    // A turn with nothing to defer (empty source, zero angle, a turned size without area) or one
    // by shears is done now, so a pending content reports a positive size.
    if (aSource.IsEmpty() || aAngle == 0 || fTurnedSize.cx <= 0 || fTurnedSize.cy <= 0 ||
        TOVBitmap::TurnsByShears(aSource.GetPixelFormat(), aAngle, aMode))
        Bitmap();
}

TOVBitmap& TOVLayerContent::Bitmap() {
    if (fPending) {
        fBitmap->RotateTo(*fTarget, fAngle, fMode, clNone);
        fBitmap = fTarget;
        fPending = false;
    }
    return *fBitmap;
}

void TOVLayerContent::RenderTo(TOVBitmap* aDest, const TOVRenderParams& aParams) {
    // A pending turn is first drawn straight into aDest; only when the source declines is the
    // turned copy made and blended.
    if (fPending && fBitmap->RenderTurnedToTOVBitmap(aDest, fAngle, fMode, aParams))
        return;
    Bitmap().RenderToTOVBitmap(aDest, aParams);
}

} // namespace ov
