// What the composite shows for editing when gadgets are drawn: the shade around the current layer and
// the link marker on the layers of its group.

#include "graphics/OVGeometry.h"
#include "graphics/TOVCanvas.h"
#include "graphics/TOVPixmap.h"
#include "layers/TOVLayer.h"
#include "view/TOVCompositor.h"
#include "view/TOVLayerList.h"
#include "view/TOVViewport.h"

#include <algorithm>
#include <cstring>

namespace ov {

namespace {

// The marker shows only on boxes reaching this far into the client.
constexpr int32_t kMarkerMinReach = 170;
constexpr int32_t kMarkerInset = 10, kMarkerSize = 24, kMarkerBorder = 2;

} // namespace

void TOVCompositor::OuterShade(TOVBitmap& aBitmap, TOVLayer& aLayer, const TRect& aClip) {
    const TRect box = aLayer.GetClientAreaBox();
    const TOVPixmap pixels = aBitmap.Pixmap();
    constexpr TRGB kShade{97, 97, 97};
    for (int32_t y = aClip.Top; y < aClip.Bottom; ++y) {
        auto* row = reinterpret_cast<TRGB*>(pixels.Row(y));
        const bool rowOutside = y < box.Top || y > box.Bottom;
        // Pixels whose row and column are both even or both odd.
        for (int32_t x = aClip.Left + ((aClip.Left ^ y) & 1); x < aClip.Right; x += 2)
            if (rowOutside || x < box.Left || x > box.Right)
                row[x] = kShade;
    }
}

TRect TOVCompositor::GroupMarkerRect(const TOVCompositeInput& aInput, TOVLayer& aLayer) {
    const auto& layers = aInput.Layers->Items();
    if (aLayer.GetGroupIndex() == 0 || aInput.CurrentLayer < 0 ||
        aInput.CurrentLayer >= static_cast<int>(layers.size()) ||
        layers[static_cast<size_t>(aInput.CurrentLayer)]->GetGroupIndex() != aLayer.GetGroupIndex())
        return {};
    const TRect box = aLayer.GetClientAreaBox();
    if (box.Right <= kMarkerMinReach || box.Bottom <= kMarkerMinReach)
        return {};
    const int32_t size = RoundToInt32(kMarkerSize * aInput.Viewport->GetZoomX() / 100);
    if (size <= 0)
        return {};
    // The border's width reaches past the frame on every side.
    const int32_t reach = RoundToInt32(kMarkerBorder * aInput.Viewport->GetZoomX() / 100) + 1;
    const int64_t left = int64_t{box.Left} + kMarkerInset, top = int64_t{box.Top} + kMarkerInset;
    return Rect(ClampToInt32(left - reach), ClampToInt32(top - reach), ClampToInt32(left + size + reach),
                ClampToInt32(top + size + reach));
}

void TOVCompositor::GroupMarker(TOVBitmap& aBitmap, const TOVCompositeInput& aInput, const TRect& aMarker,
                                const TRect& aClip) {
    const TRect part = IntersectRect(aMarker, aClip);
    if (part.IsEmpty())
        return;
    // Drawn on a copy of the marker's pixels, so that only the clip's part comes back.
    TOVBitmap marker(aMarker.Width(), aMarker.Height(), TOVPixelFormat::ov24RGB);
    const TOVPixmap dest = aBitmap.Pixmap();
    const auto rows = [&](bool aToMarker) {
        const TOVPixmap copy = marker.Pixmap();
        const size_t bytes = 3 * static_cast<size_t>(part.Width());
        for (int32_t y = part.Top; y < part.Bottom; ++y) {
            uint8_t* there = dest.Row(y) + 3 * int64_t{part.Left};
            uint8_t* here = copy.Row(y - aMarker.Top) + 3 * (int64_t{part.Left} - aMarker.Left);
            std::memcpy(aToMarker ? here : there, aToMarker ? there : here, bytes);
        }
    };
    rows(true);
    const double zoom = aInput.Viewport->GetZoomX() / 100;
    const int32_t size = RoundToInt32(kMarkerSize * zoom);
    const int32_t reach = RoundToInt32(kMarkerBorder * zoom) + 1;
    marker.GetOVCanvas()->AdvancedDrawShape(reach, reach, size, size, TOVShape::ovsLink, 0, 0, clBlack,
                                            RoundToInt32(kMarkerBorder * zoom), 0.5, clBlack, clBlack,
                                            TOVGDIPlusGradient::gpgNone, 0.5, true, true, false);
    rows(false);
}

} // namespace ov
