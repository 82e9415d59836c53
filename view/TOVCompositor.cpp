/*
 * Composites a view's layers into one bitmap. Paint walks the list from bottom to top. It skips
 * hidden, edited or tiny layers, and, when footprints are kept, clean layers that lie outside the
 * update area. For each remaining layer it reuses or builds a combined mask, paints the background
 * under the first layer drawn unless that layer covers everything, picks a resample filter and
 * hands a parameter block to the layer's PaintTo. After the loop come the grid or additive soft
 * crop and the pixel grid. Footprints carry each layer's painted rectangle between calls, and
 * fLiveBackground is built once and reused while fLiveBackgroundValid is set.
 */
#include "view/TOVCompositor.h"

#include "graphics/TOVGlobalSettings.h"
#include "graphics/TOVPixmap.h"
#include "layers/TOVImageLayer.h"
#include "view/OVBackground.h"
#include "view/TOVLayerList.h"
#include "view/TOVViewport.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace ov {

using enum TOVBackgroundStyle;

// Any non-image layer counts as showing through. An image layer does when it is 32-bit with RGBA
// alpha or has a separate alpha channel that is not full.
bool TOVCompositor::ShowsThrough(const TOVLayer& aLayer) {
    if (aLayer.GetKind() != TOVLayerKind::ovlkImage)
        return true;
    auto& bitmap = *const_cast<TOVLayer&>(aLayer).GetBitmap();
    if (bitmap.GetPixelFormat() == TOVPixelFormat::ov32RGB &&
        bitmap.GetAlphaLocation() == TOVAlphaLocation::iaRGBA)
        return true;
    const TOVBitmap* alpha = bitmap.GetAlphaChannelOpt();
    return alpha && !alpha->GetFull();
}

// ---- Background
// -----------------------------------------------------------------------------------------------

bool TOVCompositor::PaintBackground(TOVBitmap& aBitmap, const TOVCompositeInput& aInput,
                                    const TRect* aUpdRect, int aSkipTestLayer, bool aWholeBitmap,
                                    TColor aColor) {
    // Returns false when the skip test passes or a handler draws the background. Otherwise it
    // returns OVPaintBackground's result, which Paint uses as uniformBackground.
    const TOVViewport& port = *aInput.Viewport;
    // Skip test: a first layer that covers the whole bitmap opaquely needs no background under it.
    if (aSkipTestLayer >= 0) {
        const TOVLayer& layer = aInput.Layers->At(aSkipTestLayer);
        const TOVLayer& background = aInput.Layers->At(0);
        const TRect& canvas = port.GetCanvas();
        // The layer must sit at the origin unrotated with the viewport offset under one pixel,
        // cover the bitmap, and be fully opaque and not showing through while alpha is on. It must
        // use normal operation unless it is not layer 0, and layer 0 must be the canvas size.
        if (layer.GetPosXD() == 0 && layer.GetPosYD() == 0 && layer.GetRotate() == 0 && port.GetOffX() < 1 &&
            port.GetOffY() < 1 && port.GetRW() >= aBitmap.GetWidth() && port.GetRH() >= aBitmap.GetHeight() &&
            !(ShowsThrough(layer) && aInput.EnableAlpha) &&
            (layer.GetOperation() == TOVRenderOperation::ovlNormal || aSkipTestLayer != 0) &&
            layer.GetTransparency() > 254 && layer.GetOpacity() >= 1 &&
            background.GetOriginalWidth() == canvas.Width() &&
            background.GetOriginalHeight() == canvas.Height())
            return false;
    }
    bool handled = false;
    // A handler that sets handled takes over the background. It gets a null canvas unless the
    // bitmap is a platform bitmap.
    if (aInput.OnDrawBackground && *aInput.OnDrawBackground) {
        // Only a platform bitmap has a canvas to hand out.
        TCanvas* canvas = aBitmap.GetLocation() == TOVLocation::ovTBitmap ? aBitmap.GetCanvas() : nullptr;
        (*aInput.OnDrawBackground)(aInput.Sender, canvas, Rect(0, 0, aBitmap.GetWidth(), aBitmap.GetHeight()),
                                   handled);
    }
    if (handled)
        return false;
    if (aInput.Background.Style == ovbsBlurredImage && !fLiveBackgroundValid) {
        if (TOVBitmap* image = aInput.Layers->At(0).GetBitmap())
            OVBuildLiveBackground(*image, aBitmap.GetWidth(), aBitmap.GetHeight(), fLiveBackground);
        // The flag is set even when layer 0 has no bitmap, so the build is not retried on every
        // paint.
        fLiveBackgroundValid = true;
    }
    TOVBackgroundParams params = aInput.Background;
    // Any colour other than clNone forces a solid fill. Paint passes BackgroundOuter for the
    // whole-bitmap pass and clNone to keep the configured style.
    if (aColor != clNone) {
        params.Style = ovbsSolid;
        params.Color1 = aColor;
    }
    params.ImageRect = Bounds(port.GetOffX(), port.GetOffY(), port.GetRW(), port.GetRH());
    // Area is either the whole bitmap or only the zoomed image's rectangle on screen.
    params.Area = aWholeBitmap ? Rect(0, 0, aBitmap.GetWidth(), aBitmap.GetHeight()) : params.ImageRect;
    params.Clip = aUpdRect;
    params.LiveBackground = &fLiveBackground;
    return OVPaintBackground(aBitmap, params);
}

// ---- Masks
// ----------------------------------------------------------------------------------------------------

// ---- The composite
// ----------------------------------------------------------------------------------------------

void TOVCompositor::PaintToEx(TOVBitmap& aBitmap, const TOVCompositeInput& aInput, const TRect* aUpdRect,
                              bool aDrawBackground, bool aDrawGadgets, TOVLayerFootprints* aFootprints) {
    // The update rectangle also serves as the background clip.
    Paint(aBitmap, aInput, aUpdRect, aUpdRect, aDrawBackground, aDrawGadgets, aFootprints);
}

void TOVCompositor::PaintPart(TOVBitmap& aBitmap, const TOVCompositeInput& aInput, const TRect& aRect,
                              TOVLayerFootprints& aFootprints) {
    // The background clip is one pixel short on the right and bottom: (10, 10, 50, 40) gives (10,
    // 10, 49, 39).
    const TRect background = Rect(aRect.Left, aRect.Top, aRect.Right - 1, aRect.Bottom - 1);
    Paint(aBitmap, aInput, &aRect, &background, true, true, &aFootprints);
}

void TOVCompositor::Paint(TOVBitmap& aBitmap, const TOVCompositeInput& aInput, const TRect* aUpdRect,
                          const TRect* aBackgroundClip, bool aDrawBackground, bool aDrawGadgets,
                          TOVLayerFootprints* aFootprints) {
    const auto& layers = aInput.Layers->Items();
    // An empty list or an empty bitmap draws nothing and leaves any footprints untouched.
    if (layers.empty() || aBitmap.IsEmpty())
        return;
    const TRect whole = Rect(0, 0, aBitmap.GetWidth(), aBitmap.GetHeight());
    const TRect clip = aUpdRect ? IntersectRect(*aUpdRect, whole) : whole;
    if (aFootprints) {
        aFootprints->Rects.resize(layers.size());
        // Resizing keeps existing entries. New entries start dirty, so a newly added layer is
        // always painted the first time.
        aFootprints->Dirty.resize(layers.size(), 1);
    }
    TOVViewport& port = *aInput.Viewport;
    const bool fast = aInput.FastDrawing;
    const TOVLayerFastDrawingEffects effects = OVGlobalSettings().GetLayerFastDrawingEffects();
    // The tables start at the image's first column; a rectangle cutting into the image gets tables of
    // its own from the renderer.
    const TRect imageRect = Bounds(port.GetOffX(), port.GetOffY(), port.GetRW(), port.GetRH());
    // An update rectangle starting at x 20 when the image starts at x 10 fails this test, and the
    // lookup tables are then not passed.
    const bool tablesFit = !aUpdRect || (aUpdRect->Left <= imageRect.Left && aUpdRect->Top <= imageRect.Top);
    bool first = true;
    bool uniformBackground = false;
    for (size_t i = 0; i < layers.size(); ++i) {
        TOVLayer& layer = *layers[i];
        const int index = static_cast<int>(i);
        TOVBitmap* layerBitmap = layer.GetKind() == TOVLayerKind::ovlkImage ? layer.GetBitmap() : nullptr;
        // A bitmap is too small only when both its sides are under MinBitmapSize. The footprint is
        // cleared so that later skip tests do not rely on a stale rectangle.
        if (!layer.GetVisible() || index == aInput.EditingLayer ||
            (layerBitmap && layerBitmap->GetWidth() < aInput.MinBitmapSize &&
             layerBitmap->GetHeight() < aInput.MinBitmapSize)) {
            if (aFootprints)
                aFootprints->Rects[i] = {};
            continue;
        }
        // The first layer drawn decides the background under everything, so it is never left out.
        if (aFootprints && aUpdRect && !first && !aFootprints->Dirty[i] && !aFootprints->Rects[i].IsEmpty() &&
            IntersectRect(aFootprints->Rects[i], clip).IsEmpty())
            continue;

        // A mask layer above, or the soft-crop mask, limits the layer's alpha for this paint.
        const TOVBitmap* alphaOverride = nullptr;
        const TOVLayer* mask = nullptr;
        // Only the very next layer can mask this one. It applies when that layer is a mask and
        // this one is not, this one is unrotated, and fast drawing is not set to drop masks.
        if (i + 1 < layers.size() && layers[i + 1]->GetIsMask() && !layer.GetIsMask() &&
            layer.GetRotate() == 0 && !(fast && effects.Contains(TOVLayerFastDrawingEffect::ovleNoMasks)))
            mask = layers[i + 1].get();
        TOVLayerMasking masking;
        masking.Mask = const_cast<TOVLayer*>(mask);
        masking.Background = layers[0].get();
        // The alpha-blend soft crop applies to every layer except the first in the list.
        if (i > 0 && aInput.SoftCrop == TOVSoftCropMode::ovsfAlphaBlend)
            masking.SoftCropValue = aInput.SoftCropValue;
        // For an image layer, the mask is combined once, cached on the layer and reported to the
        // list. Masking is then emptied so the renderer does not apply it a second time. Other
        // kinds pass their masking on to be applied as they render.
        if (layerBitmap && masking.Any()) {
            // An image's combined alpha is kept until the next update; other kinds mask their content
            // at the size they render it.
            if (!layer.GetCachedLayerMask()) {
                layer.SetCachedLayerMask(OVCombinedMask(layer, layerBitmap->GetWidth(),
                                                        layerBitmap->GetHeight(),
                                                        layerBitmap->GetAlphaChannelOpt(), masking));
                aInput.Layers->NoteCachedMask(&layer);
            }
            alphaOverride = layer.GetCachedLayerMask();
            masking = {};
        }

        const bool showsThrough = ShowsThrough(layer);
        // Runs once, before the first layer actually drawn, with the skip test on that layer. Its
        // result decides SolidBackground below.
        if (aDrawBackground && first)
            uniformBackground =
                PaintBackground(aBitmap, aInput, aBackgroundClip, index, true, aInput.BackgroundOuter);

        // The filter: the active zoom filter in editing use; none while the view moves, or at the
        // layer's own size at 100 %; a layer's own filter where it has one switched on.
        TResampleFilter filter = aInput.ZoomFilter;
        const auto* imageLayer =
            layer.GetKind() == TOVLayerKind::ovlkImage ? static_cast<TOVImageLayer*>(&layer) : nullptr;
        const bool ownFilter = imageLayer && imageLayer->GetUseResampleFilter();
        // Editing mode ignores ViewStable. Outside editing, ViewStable 1 gives rfNone even when
        // the layer has its own filter switched on.
        if (aInput.EditingMode) {
            if (ownFilter)
                filter = imageLayer->GetResampleFilter();
        } else if (aInput.ViewStable >= 1) {
            filter = TResampleFilter::rfNone;
        } else if (layer.IsOriginalSize() && port.GetZoomX() == 100 && port.GetZoomY() == 100) {
            filter = TResampleFilter::rfNone;
        } else if (ownFilter) {
            filter = imageLayer->GetResampleFilter();
        }
        const TOVAntialiasMode rotation =
            aInput.RotationFilterOnPreview ? aInput.RotationFilter : TOVAntialiasMode::ovrNone;

        // When layer 0 shows through, the image area is repainted in the configured style over the
        // outer colour that filled the whole bitmap.
        if (index == 0 && aInput.BackgroundOuter != clNone && showsThrough)
            PaintBackground(aBitmap, aInput, aBackgroundClip, -1, false, clNone);

        TOVLayerPaintParams params;
        params.DstBitmap = &aBitmap;
        params.LyrIdx = index;
        // Null tables when they do not fit, so the renderer builds its own.
        params.XLUT = tablesFit ? &port.XScr2BmpTable() : nullptr;
        params.YLUT = tablesFit ? &port.YScr2BmpTable() : nullptr;
        params.UpdRect = aUpdRect;
        params.xDst = port.GetOffX();
        params.yDst = port.GetOffY();
        params.dxDst = port.GetRW();
        params.dyDst = port.GetRH();
        params.xSrc = port.GetScX();
        params.ySrc = port.GetScY();
        params.dxSrc = port.GetScW();
        params.dySrc = port.GetScH();
        params.EnableAlpha = aInput.EnableAlpha;
        // Rows may be copied only over a background that is the same on every row.
        params.SolidBackground = first && uniformBackground;
        params.Filter = filter;
        params.RotationFilter = rotation;
        params.ResizingLayer = aInput.LayerResizing;
        params.AlphaOverride = alphaOverride;
        params.Masking = masking;
        // Caching is forced whenever any mask is involved.
        params.ForceCaching = alphaOverride != nullptr || masking.Any();
        TRect painted;
        params.Painted = &painted;
        // On failure, Failed lets the caller know the frame is incomplete, and the loop goes on to
        // the next layer.
        try {
            layer.PaintTo(params);
        } catch (const std::exception&) {
            // A failing layer (out of memory, say) leaves the rest of the composite intact.
            if (aFootprints)
                aFootprints->Failed = true;
        }
        if (aDrawGadgets && index == aInput.CurrentLayer && layer.GetDrawOuter())
            OuterShade(aBitmap, layer, clip);
        // A set OnDrawLayer handler replaces the group marker. When the marker is drawn, its
        // rectangle joins the layer's footprint.
        if (aInput.OnDrawLayer && *aInput.OnDrawLayer) {
            (*aInput.OnDrawLayer)(aInput.Sender, &aBitmap, index, layer.GetClientAreaBox());
        } else if (aDrawGadgets) {
            const TRect marker = GroupMarkerRect(aInput, layer);
            if (!marker.IsEmpty()) {
                GroupMarker(aBitmap, aInput, marker, clip);
                painted = painted.IsEmpty() ? marker : UnionRect(painted, marker);
            }
        }
        if (aFootprints)
            aFootprints->Rects[i] = painted;
        // Cleared even when the layer threw, so the background is not painted again.
        first = false;
    }
    // The grid and additive soft-crop modes act on the finished composite. The alpha-blend mode
    // was applied per layer through masking.
    if (aInput.SoftCrop == TOVSoftCropMode::ovsfGrid || aInput.SoftCrop == TOVSoftCropMode::ovsfAdd)
        SoftCrop(aBitmap, aInput, clip);
    // When no layer was drawn at all, the whole bitmap still gets its background.
    if (first && aDrawBackground)
        PaintBackground(aBitmap, aInput, aBackgroundClip, -1, true, aInput.BackgroundOuter);
    // Drawn last, so it inverts the final pixels.
    if (aDrawGadgets && aInput.DisplayGrid == TOVDisplayGridKind::ovdgPixelGrid)
        PixelGrid(aBitmap, aInput, clip);
    aBitmap.Changed();
}

void TOVCompositor::SoftCrop(TOVBitmap& aBitmap, const TOVCompositeInput& aInput, const TRect& aClip) {
    const TOVDrawingInfo& info = aInput.Layers->At(0).GetDrawingInfo();
    // The inside is layer 0's drawn rectangle; only pixels outside it change.
    const TRect inside = Bounds(info.XDst, info.YDst, info.WidthDst, info.HeightDst);
    const TOVPixmap pixels = aBitmap.Pixmap();
    const bool grid = aInput.SoftCrop == TOVSoftCropMode::ovsfGrid;
    const int32_t add = aInput.SoftCropValue;
    // aClip must lie within the bitmap, since rows are indexed directly. Paint passes a clip
    // already limited to the bitmap.
    for (int32_t y = aClip.Top; y < aClip.Bottom; ++y) {
        auto* row = reinterpret_cast<TRGB*>(pixels.Row(y));
        for (int32_t x = aClip.Left; x < aClip.Right; ++x) {
            if (inside.Contains(Point(x, y)))
                continue;
            if (grid) {
                // Grey wherever x and y have the same parity: (0, 0) and (1, 1) change, (1, 0)
                // does not.
                if ((x & 1) == (y & 1))
                    row[x] = TRGB{128, 128, 128};
            } else {
                // Adds SoftCropValue to each channel and clamps to 0 to 255, so a negative value
                // darkens.
                const auto plus = [add](uint8_t c) {
                    return static_cast<uint8_t>(std::clamp(c + add, 0, 255));
                };
                row[x] = TRGB{plus(row[x].b), plus(row[x].g), plus(row[x].r)};
            }
        }
    }
}

void TOVCompositor::PixelGrid(TOVBitmap& aBitmap, const TOVCompositeInput& aInput, const TRect& aClip) {
    const TOVViewport& port = *aInput.Viewport;
    const int32_t minZoom = OVGlobalSettings().GetMinZoomDisplayGrid();
    // Returns only when both axes are below the minimum zoom; one axis at or above it is enough to
    // draw.
    if ((port.GetZoomX() < minZoom && port.GetZoomY() < minZoom) || !aInput.GridLayer)
        return;
    // Inverted lines where a new pixel of the grid layer starts, over that layer's box.
    const TOVLayer& layer = *aInput.GridLayer;
    const TRect box = IntersectRect(const_cast<TOVLayer&>(layer).GetClientAreaBox(),
                                    Rect(0, 0, aBitmap.GetWidth(), aBitmap.GetHeight()));
    // Lines start after the box's first row and column wherever the clip cuts it.
    const TRect area = IntersectRect(box, aClip);
    if (area.IsEmpty())
        return;
    // Indexed by absolute x, hence sized to area.Right. A column gets a line where the
    // screen-to-bitmap conversion differs from the column before: values 0, 0, 0, 0, 1 at x = 10
    // to 14 put a line at 14.
    std::vector<bool> column(static_cast<size_t>(area.Right), false);
    for (int32_t x = std::max(area.Left, box.Left + 1); x < area.Right; ++x)
        column[static_cast<size_t>(x)] = layer.ConvXScr2Bmp(x) != layer.ConvXScr2Bmp(x - 1);
    const TOVPixmap pixels = aBitmap.Pixmap();
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        const bool rowLine = y > box.Top && layer.ConvYScr2Bmp(y) != layer.ConvYScr2Bmp(y - 1);
        auto* row = reinterpret_cast<TRGB*>(pixels.Row(y));
        // Each channel becomes 255 minus itself, so the lines show against any colour.
        for (int32_t x = area.Left; x < area.Right; ++x)
            if (rowLine || column[static_cast<size_t>(x)])
                row[x] = TRGB{static_cast<uint8_t>(255 - row[x].b), static_cast<uint8_t>(255 - row[x].g),
                              static_cast<uint8_t>(255 - row[x].r)};
    }
}

} // namespace ov
