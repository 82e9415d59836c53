#pragma once

#include "graphics/OVTypes.h"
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
};

} // namespace ov
