#pragma once

#include "graphics/OVTypes.h"
#include "layers/OVLayerMask.h"
#include "layers/OVLayerTypes.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <vector>

namespace ov {

class TOVBitmap;

// What the view hands a layer to paint itself onto the back buffer: the destination, the layer's
// index, the view's tables (screen offsets to canvas pixels) and update rectangle, and the visible
// image's rectangles (destination on the back buffer, source in canvas pixels). Only image layers use
// the tables and rectangles; other kinds derive everything from their own box.
struct TOVLayerPaintParams {
    TOVBitmap* DstBitmap = nullptr;
    int LyrIdx = 0;
    std::vector<int32_t>* XLUT = nullptr;
    std::vector<int32_t>* YLUT = nullptr;
    const TRect* UpdRect = nullptr;
    int32_t xDst = 0, yDst = 0, dxDst = 0, dyDst = 0;
    int32_t xSrc = 0, ySrc = 0, dxSrc = 0, dySrc = 0;
    bool EnableAlpha = true;
    bool SolidBackground = false;
    TResampleFilter Filter = TResampleFilter::rfNone;
    TOVAntialiasMode RotationFilter = TOVAntialiasMode::ovrNone;
    // A layer is being resized with the mouse.
    bool ResizingLayer = false;
    // An alpha channel that stands in for the image's own in this paint, the size of the layer's bitmap
    // (the image's alpha limited by a mask layer above or the soft crop). The layer's bitmap is never
    // changed for it.
    const TOVBitmap* AlphaOverride = nullptr;
    // What limits the alpha of a layer of another kind in this paint; it is applied to a copy of the
    // content at the size it is rendered.
    TOVLayerMasking Masking;
    // Keep this paint's caches whatever the global cache methods say (a masked layer is costly to redo).
    bool ForceCaching = false;
    // Where this paint places the layer, when not in its own box (set by a layer for its own helpers).
    const TOVLayerBox* Placement = nullptr;
    // Grown by each rectangle the layer is blended onto, unclipped by UpdRect: where the layer shows,
    // for a painter that repaints parts of the destination.
    TRect* Painted = nullptr;

    void NotePainted(const TRect& aRect) const {
        if (Painted)
            *Painted = UnionRect(*Painted, aRect);
    }
};

} // namespace ov
