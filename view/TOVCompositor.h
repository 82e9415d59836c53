#pragma once

#include "graphics/TOVBitmap.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <memory>

namespace ov {

class TOvraluxView;
class TOVLayer;

// The view's composite: the background style under the layers, each layer at the zoom through the
// view's tables, masks and soft cropping, and the pixel grid. Owned by the view, which it reads through
// friendship; it keeps nothing between paints but the blurred background copy. User-interface thread
// only.
class TOVCompositor {
public:
    explicit TOVCompositor(TOvraluxView& aView) : fView(aView) {}

    // Composites the view into aBitmap (client size, ov24RGB). aUpdRect limits the background painting
    // and the layers' blending to a rectangle (none: all of it).
    void PaintToEx(TOVBitmap& aBitmap, const TRect* aUpdRect, bool aDrawBackground, bool aDrawGadgets);
    // The background style over aArea of aBitmap in aColor (clNone: the view's colour and style);
    // aSkipTestLayer >= 0 asks for the skip test against that layer first. True when the painted
    // background is uniform per row (and no handler painted it).
    bool PaintBackground(TOVBitmap& aBitmap, const TRect* aUpdRect, int aSkipTestLayer, bool aWholeBitmap,
                         TColor aColor);

private:
    // Whether the layer at aIndex may show what lies below it.
    bool ShowsThrough(const TOVLayer& aLayer) const;
    // The alpha a masked image layer is drawn with: its own alpha limited by the mask layer's grey at
    // the same canvas position (0 outside the mask), and with the alpha-blend soft crop by SoftCropValue
    // outside the background layer.
    std::unique_ptr<TOVBitmap> CombinedMask(TOVLayer& aLayer, TOVLayer* aMask);
    void SoftCrop(TOVBitmap& aBitmap);
    void PixelGrid(TOVBitmap& aBitmap);

    TOvraluxView& fView;
    TOVBitmap fLiveBackground;
};

} // namespace ov
