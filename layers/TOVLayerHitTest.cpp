// Whether a client point lies over a layer: its turned corners, or its box grown by a tolerance, and
// where transparent pixels must not count, the alpha of what the layer shows there.

#include "graphics/OVGeometry.h"
#include "layers/TOVImageLayer.h"
#include "layers/TOVLayer.h"
#include "layers/TOVLayerHost.h"

#include <algorithm>

namespace ov {

// Gives the four corners only when the layer is turned, visible, has its turned corners worked out
// (an X of -1 in the first one marks them unset) and has a non-empty bitmap. In every other case
// it returns nullptr, and the caller falls back to the axis-aligned box. GetBitmap is not const
// and may render content, hence the const_cast.
const std::array<TPoint, 4>* TOVImageLayer::TurnedCorners() const {
    if (GetRotate() == 0 || !GetVisible() || RotatedClientAreaPts[0].X == -1)
        return nullptr;
    const TOVBitmap* bitmap = const_cast<TOVImageLayer*>(this)->GetBitmap();
    return bitmap && !bitmap->IsEmpty() ? &RotatedClientAreaPts : nullptr;
}

// Returns the pixels a hit test reads, with aScale as bitmap pixels per layer pixel. Image layers
// give their bitmap at scale 1. Other kinds give only a valid, non-empty content cache, and only
// when caching reaches them: forced, -1, or a limit above the layer count. Example: a cache 200
// wide for a layer 100 wide gives aScale 2.
const TOVBitmap* TOVLayer::HitTestPixels(double& aScale) {
    aScale = 1;
    if (GetKind() == TOVLayerKind::ovlkImage)
        return GetBitmap();
    const int32_t caching = fOwner ? fOwner->GetLayersCaching() : 0;
    const bool cached = fForceLayerCaching || caching == -1 || (fOwner && caching > fOwner->GetLayersCount());
    if (!cached || !fCachedLayerBitmapValid || !fCachedLayerBitmap || fCachedLayerBitmap->IsEmpty() ||
        GetWidth() <= 0)
        return nullptr;
    aScale = static_cast<double>(fCachedLayerBitmap->GetWidth()) / GetWidth();
    return fCachedLayerBitmap.get();
}

bool TOVLayer::PointOverLayer(int32_t aScrX, int32_t aScrY, bool aCanSelectAlpha, int32_t aPtTolerance) {
    const TPoint point = Point(aScrX, aScrY);
    // A turned layer is tested against its polygon alone; tolerance and alpha play no part there.
    if (const std::array<TPoint, 4>* corners = TurnedCorners())
        return PointInPolygon(point, corners->data(), corners->size());

    const TRect box = GetClientAreaBox();
    // A negative tolerance counts as 0; int64_t keeps box edges plus the tolerance from
    // overflowing.
    const int64_t grow = std::max(aPtTolerance, 0);
    const bool inside = aScrX >= box.Left - grow && aScrX <= box.Right + grow && aScrY >= box.Top - grow &&
                        aScrY <= box.Bottom + grow;
    // Alpha is read only for a point inside the grown box, on a layer that is not a mask, when
    // transparent pixels may not be selected.
    if (aCanSelectAlpha || !inside || GetIsMask())
        return inside;

    double scale = 1;
    const TOVBitmap* pixels = HitTestPixels(scale);
    // Without pixels to ask, or with pixels that have no alpha (opaque), the box answers.
    TOVBitmap* alpha = pixels ? pixels->GetAlphaChannelOpt() : nullptr;
    if (!alpha || alpha->IsEmpty())
        return true;
    // Maps a client point to a bitmap pixel, multiplies by the cache scale and clamps into the
    // alpha channel, so points past the edge read the edge pixel.
    const auto opaqueAt = [&](int32_t aX, int32_t aY) {
        const int32_t x = std::clamp(RoundToInt32(ConvXScr2Bmp(aX) * scale), 0, alpha->GetWidth() - 1);
        const int32_t y = std::clamp(RoundToInt32(ConvYScr2Bmp(aY) * scale), 0, alpha->GetHeight() - 1);
        return alpha->GetScanLine(y)[x] > 0;
    };
    if (opaqueAt(aScrX, aScrY))
        return true;
    // Probes up to aPtTolerance pixels in the four axis directions only, never diagonally.
    // Example: tolerance 2 makes at most eight probes besides the point itself.
    for (int32_t d = 1; d <= aPtTolerance; ++d)
        if (opaqueAt(ClampToInt32(int64_t{aScrX} + d), aScrY) ||
            opaqueAt(ClampToInt32(int64_t{aScrX} - d), aScrY) ||
            opaqueAt(aScrX, ClampToInt32(int64_t{aScrY} + d)) ||
            opaqueAt(aScrX, ClampToInt32(int64_t{aScrY} - d)))
            return true;
    return false;
}

} // namespace ov
