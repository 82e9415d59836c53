#pragma once

#include "graphics/TOVBitmap.h"
#include "layers/OVLayerTypes.h"
#include "platform/rtl/Types.h"
#include "view/OVBackground.h"
#include "view/OVViewTypes.h"
#include "view/TOVDamage.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ov {

class TCanvas;
class TObject;
class TOVLayer;
class TOVLayerList;
class TOVViewport;

// Raised while a composite is made: before the background (a handler that sets aHandled paints it
// instead), and after each layer.
using TOVDrawBackgroundEvent =
    std::function<void(TObject* aSender, TCanvas* aCanvas, TRect aRect, bool& aHandled)>;
using TOVDrawLayerEvent =
    std::function<void(TObject* aSender, TOVBitmap* aDest, int aLayerIndex, TRect aLayerRect)>;

// Everything one composite reads: the layers and the viewport, the view's settings for painting them,
// the background settings and the drawing events. The view fills one for each composite; nothing in it
// is written.
struct TOVCompositeInput {
    const TOVLayerList* Layers = nullptr;
    // Its working tables go to the layers as their screen-to-canvas tables.
    TOVViewport* Viewport = nullptr;

    // ---- Painting the layers
    bool EnableAlpha = true;
    // The layers are in editing use, and draw fast now.
    bool EditingMode = false;
    bool FastDrawing = false;
    // Image layers smaller than this on both sides are left out.
    int32_t MinBitmapSize = 2;
    // The layer in the in-place editor (-1: none) is left out.
    int32_t EditingLayer = -1;
    TResampleFilter ZoomFilter = TResampleFilter::rfNone;
    // Above 0 while the view moves (the zoom filter waits).
    int32_t ViewStable = 0;
    TOVAntialiasMode RotationFilter = TOVAntialiasMode::ovrFast;
    bool RotationFilterOnPreview = true;
    bool LayerResizing = false;
    TOVSoftCropMode SoftCrop = TOVSoftCropMode::ovsfNone;
    int32_t SoftCropValue = 60;

    // ---- Background and gadgets
    // Style, colours and wallpaper; the area, image rectangle, clip and blurred copy are the compositor's.
    TOVBackgroundParams Background;
    // The colour outside the image (clNone: the style everywhere).
    TColor BackgroundOuter = clNone;
    TOVDisplayGridKind DisplayGrid = TOVDisplayGridKind::ovdgNone;
    // The layer whose pixels the pixel grid outlines (the current layer).
    const TOVLayer* GridLayer = nullptr;
    // The current layer (-1: none): its outer shade and its group's markers are drawn with the gadgets.
    int CurrentLayer = -1;

    // ---- Events, raised with Sender first; none: not raised
    TObject* Sender = nullptr;
    const TOVDrawBackgroundEvent* OnDrawBackground = nullptr;
    const TOVDrawLayerEvent* OnDrawLayer = nullptr;
};

// The view's composite: the background style under the layers, each layer at the zoom through the
// viewport's tables, masks and soft cropping, and the pixel grid, from an explicit input. It keeps
// nothing between paints but the blurred background copy. User-interface thread only.
class TOVCompositor {
public:
    // Composites aInput into aBitmap (client size, ov24RGB). aUpdRect limits the layers' blending and the
    // gadgets to a rectangle, and the background to it with its right column and bottom row (none: all
    // of it). With aFootprints, each layer's footprint is recorded there.
    void PaintToEx(TOVBitmap& aBitmap, const TOVCompositeInput& aInput, const TRect* aUpdRect,
                   bool aDrawBackground, bool aDrawGadgets, TOVLayerFootprints* aFootprints = nullptr);
    // Composites aRect of aBitmap again, background and gadgets included, so that every pixel inside it
    // comes out as the whole composite makes it and none outside changes. A layer whose footprint in
    // aFootprints misses aRect is left out unless dirty; the footprints of the layers painted are
    // brought up to date.
    void PaintPart(TOVBitmap& aBitmap, const TOVCompositeInput& aInput, const TRect& aRect,
                   TOVLayerFootprints& aFootprints);
    // The background style over aArea of aBitmap in aColor (clNone: the input's colour and style);
    // aSkipTestLayer >= 0 asks for the skip test against that layer first. True when the painted
    // background is uniform per row (and no handler painted it).
    bool PaintBackground(TOVBitmap& aBitmap, const TOVCompositeInput& aInput, const TRect* aUpdRect,
                         int aSkipTestLayer, bool aWholeBitmap, TColor aColor);
    // The blurred copy of the background image is made again when next shown.
    void InvalidateLiveBackground() { fLiveBackgroundValid = false; }

private:
    // PaintToEx with the background's clip apart (it includes its right column and bottom row).
    void Paint(TOVBitmap& aBitmap, const TOVCompositeInput& aInput, const TRect* aUpdRect,
               const TRect* aBackgroundClip, bool aDrawBackground, bool aDrawGadgets,
               TOVLayerFootprints* aFootprints);
    // Whether the layer may show what lies below it.
    static bool ShowsThrough(const TOVLayer& aLayer);
    static void SoftCrop(TOVBitmap& aBitmap, const TOVCompositeInput& aInput, const TRect& aClip);
    static void PixelGrid(TOVBitmap& aBitmap, const TOVCompositeInput& aInput, const TRect& aClip);
    // Grey on every other pixel outside the layer's client area box, around the current layer.
    static void OuterShade(TOVBitmap& aBitmap, TOVLayer& aLayer, const TRect& aClip);
    // Where the link marker of a layer of the current layer's group goes; empty: it has none.
    static TRect GroupMarkerRect(const TOVCompositeInput& aInput, TOVLayer& aLayer);
    static void GroupMarker(TOVBitmap& aBitmap, const TOVCompositeInput& aInput, const TRect& aMarker,
                            const TRect& aClip);

    TOVBitmap fLiveBackground;
    bool fLiveBackgroundValid = false;
};

} // namespace ov
