#include "view/TOVCompositor.h"

#include "graphics/TOVGlobalSettings.h"
#include "graphics/TOVPixmap.h"
#include "layers/TOVImageLayer.h"
#include "view/OVBackground.h"
#include "view/TOvraluxView.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace ov {

using enum TOVBackgroundStyle;

bool TOVCompositor::ShowsThrough(const TOVLayer& aLayer) const {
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

bool TOVCompositor::PaintBackground(TOVBitmap& aBitmap, const TRect* aUpdRect, int aSkipTestLayer,
                                    bool aWholeBitmap, TColor aColor) {
    TOvraluxView& v = fView;
    const TOVViewport& port = v.fViewport;
    // Skip test: a first layer that covers the whole bitmap opaquely needs no background under it.
    if (aSkipTestLayer >= 0) {
        const TOVLayer& layer = *v.fLayers[static_cast<size_t>(aSkipTestLayer)];
        const TOVLayer& background = *v.fLayers[0];
        const TRect& canvas = port.GetCanvas();
        if (layer.GetPosXD() == 0 && layer.GetPosYD() == 0 && layer.GetRotate() == 0 && port.fOffX < 1 &&
            port.fOffY < 1 && port.fRW >= aBitmap.GetWidth() && port.fRH >= aBitmap.GetHeight() &&
            !(ShowsThrough(layer) && v.fEnableAlphaChannel) &&
            (layer.GetOperation() == TOVRenderOperation::ovlNormal || aSkipTestLayer != 0) &&
            layer.GetTransparency() > 254 && layer.GetOpacity() >= 1 &&
            background.GetOriginalWidth() == canvas.Width() &&
            background.GetOriginalHeight() == canvas.Height())
            return false;
    }
    bool handled = false;
    if (v.fOnDrawBackground) {
        // Only a platform bitmap has a canvas to hand out.
        TCanvas* canvas = aBitmap.GetLocation() == TOVLocation::ovTBitmap ? aBitmap.GetCanvas() : nullptr;
        v.fOnDrawBackground(&v, canvas, Rect(0, 0, aBitmap.GetWidth(), aBitmap.GetHeight()), handled);
    }
    if (handled)
        return false;
    if (v.fBackgroundStyle == ovbsBlurredImage && v.fNeedUpdateLiveBackground) {
        if (TOVBitmap* image = v.fLayers[0]->GetBitmap())
            OVBuildLiveBackground(*image, aBitmap.GetWidth(), aBitmap.GetHeight(), fLiveBackground);
        v.fNeedUpdateLiveBackground = false;
    }
    TOVBackgroundParams params;
    const bool ownColor = aColor == clNone;
    params.Style = ownColor ? v.fBackgroundStyle : ovbsSolid;
    params.Color1 = ownColor ? v.fBackground : aColor;
    params.Color2 = v.fBackgroundColor2;
    params.GradientEndColor = v.fGradientEndColor;
    params.GradientDir = v.fGradientDir;
    params.ChessboardSize = v.fChessboardSize;
    params.ImageRect = Bounds(port.fOffX, port.fOffY, port.fRW, port.fRH);
    params.Area = aWholeBitmap ? Rect(0, 0, aBitmap.GetWidth(), aBitmap.GetHeight()) : params.ImageRect;
    params.Clip = aUpdRect;
    params.LiveBackground = &fLiveBackground;
    params.Wallpaper = v.fWallpaper.get();
    params.WallpaperStyle = v.fWallpaperStyle;
    return OVPaintBackground(aBitmap, params);
}

// ---- Masks
// ----------------------------------------------------------------------------------------------------

std::unique_ptr<TOVBitmap> TOVCompositor::CombinedMask(TOVLayer& aLayer, TOVLayer* aMask) {
    TOvraluxView& v = fView;
    TOVBitmap& bitmap = *aLayer.GetBitmap();
    const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
    auto combined = TOVBitmap::CreateAsAlphaChannel(w, h, TOVLocation::ovMemory);
    TOVBitmap* ownAlpha = bitmap.GetAlphaChannelOpt();
    if (ownAlpha && !ownAlpha->IsSize(w, h))
        ownAlpha = nullptr;
    TOVBitmap* maskBitmap = aMask ? aMask->GetBitmap() : nullptr;
    const bool grey = maskBitmap && maskBitmap->GetPixelFormat() == TOVPixelFormat::ov8g;
    const TOVLayer& background = *v.fLayers[0];
    const double bgLeft = background.GetPosXD(), bgTop = background.GetPosYD();
    const double bgRight = bgLeft + background.GetWidthD(), bgBottom = bgTop + background.GetHeightD();
    const bool softCrop = v.fSoftCrop == TOVSoftCropMode::ovsfAlphaBlend;
    const double scaleX = aLayer.GetWidthD() / std::max(w, 1), scaleY = aLayer.GetHeightD() / std::max(h, 1);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* out = combined->GetScanLine(y);
        const double cy = aLayer.GetPosYD() + (y + 0.5) * scaleY;
        for (int32_t x = 0; x < w; ++x) {
            const double cx = aLayer.GetPosXD() + (x + 0.5) * scaleX;
            int32_t value = ownAlpha ? ownAlpha->GetScanLine(y)[x] : 255;
            if (aMask && maskBitmap && !maskBitmap->IsEmpty()) {
                const auto mx = static_cast<int32_t>(
                    std::floor((cx - aMask->GetPosXD()) * maskBitmap->GetWidth() / aMask->GetWidthD()));
                const auto my = static_cast<int32_t>(
                    std::floor((cy - aMask->GetPosYD()) * maskBitmap->GetHeight() / aMask->GetHeightD()));
                int32_t maskValue = 0;
                if (mx >= 0 && my >= 0 && mx < maskBitmap->GetWidth() && my < maskBitmap->GetHeight()) {
                    if (grey) {
                        maskValue = maskBitmap->GetScanLine(my)[mx];
                    } else {
                        const TRGB c = maskBitmap->GetPixels(mx, my);
                        maskValue = (c.r * 21 + c.g * 71 + c.b * 8) / 100;
                    }
                }
                value = std::min(value, maskValue);
            }
            if (softCrop && (cx < bgLeft || cy < bgTop || cx >= bgRight || cy >= bgBottom))
                value = std::min(value, v.fSoftCropValue);
            out[x] = static_cast<uint8_t>(value);
        }
    }
    return combined;
}

// ---- The composite
// ----------------------------------------------------------------------------------------------

void TOVCompositor::PaintToEx(TOVBitmap& aBitmap, const TRect* aUpdRect, bool aDrawBackground,
                              bool aDrawGadgets) {
    TOvraluxView& v = fView;
    v.UpdateCanvas();
    v.UpdateRenderTables();
    if (v.fLayers.empty() || aBitmap.IsEmpty())
        return;
    // An image whose alpha channel has another size is being loaded: keep what was there.
    if (TOVBitmap* image = v.GetCurrentImage()) {
        const TOVBitmap* alpha = image->GetAlphaChannelOpt();
        if (alpha && !alpha->IsSize(image->GetWidth(), image->GetHeight()))
            return;
    }
    TOVViewport& port = v.fViewport;
    const bool fast = v.LayersFastDrawingActive();
    const TOVLayerFastDrawingEffects effects = OVGlobalSettings().GetLayerFastDrawingEffects();
    // The tables start at the image's first column; a rectangle cutting into the image gets tables of
    // its own from the renderer.
    const TRect imageRect = Bounds(port.fOffX, port.fOffY, port.fRW, port.fRH);
    const bool tablesFit = !aUpdRect || (aUpdRect->Left <= imageRect.Left && aUpdRect->Top <= imageRect.Top);
    bool first = true;
    bool uniformBackground = false;
    for (size_t i = 0; i < v.fLayers.size(); ++i) {
        TOVLayer& layer = *v.fLayers[i];
        const int index = static_cast<int>(i);
        if (!layer.GetVisible() || index == v.fEditingLayer)
            continue;
        TOVBitmap* layerBitmap = layer.GetKind() == TOVLayerKind::ovlkImage ? layer.GetBitmap() : nullptr;
        if (layerBitmap && layerBitmap->GetWidth() < v.fMinBitmapSize &&
            layerBitmap->GetHeight() < v.fMinBitmapSize)
            continue;

        // A mask layer above, or the soft-crop mask, limits the layer's alpha for this paint.
        const TOVBitmap* alphaOverride = nullptr;
        const TOVLayer* mask = nullptr;
        if (i + 1 < v.fLayers.size() && v.fLayers[i + 1]->GetIsMask() && !layer.GetIsMask() &&
            layer.GetRotate() == 0 && !(fast && effects.Contains(TOVLayerFastDrawingEffect::ovleNoMasks)))
            mask = v.fLayers[i + 1].get();
        if (layerBitmap && (mask || (i > 0 && v.fSoftCrop == TOVSoftCropMode::ovsfAlphaBlend))) {
            if (!layer.GetCachedLayerMask())
                layer.SetCachedLayerMask(CombinedMask(layer, const_cast<TOVLayer*>(mask)));
            alphaOverride = layer.GetCachedLayerMask();
        }

        const bool showsThrough = ShowsThrough(layer);
        if (aDrawBackground && first)
            uniformBackground = PaintBackground(aBitmap, aUpdRect, index, true, v.fBackgroundOuter);

        // The filter: the active zoom filter in editing use; none while the view moves, or at the
        // layer's own size at 100 %; a layer's own filter where it has one switched on.
        TResampleFilter filter = v.fZoomFilter;
        const auto* imageLayer =
            layer.GetKind() == TOVLayerKind::ovlkImage ? static_cast<TOVImageLayer*>(&layer) : nullptr;
        const bool ownFilter = imageLayer && imageLayer->GetUseResampleFilter();
        if (v.IsLayerEditingMode()) {
            if (ownFilter)
                filter = imageLayer->GetResampleFilter();
        } else if (v.fViewStable >= 1) {
            filter = TResampleFilter::rfNone;
        } else if (layer.IsOriginalSize() && port.fZoomX == 100 && port.fZoomY == 100) {
            filter = TResampleFilter::rfNone;
        } else if (ownFilter) {
            filter = imageLayer->GetResampleFilter();
        }
        const TOVAntialiasMode rotation =
            v.fLayersRotationUseFilterOnPreview ? v.fLayersRotationFilter : TOVAntialiasMode::ovrNone;

        if (index == 0 && v.fBackgroundOuter != clNone && showsThrough)
            PaintBackground(aBitmap, aUpdRect, -1, false, clNone);

        TOVLayerPaintParams params;
        params.DstBitmap = &aBitmap;
        params.LyrIdx = index;
        params.XLUT = tablesFit ? &port.XScr2BmpTable() : nullptr;
        params.YLUT = tablesFit ? &port.YScr2BmpTable() : nullptr;
        params.UpdRect = aUpdRect;
        params.xDst = port.fOffX;
        params.yDst = port.fOffY;
        params.dxDst = port.fRW;
        params.dyDst = port.fRH;
        params.xSrc = port.fScX;
        params.ySrc = port.fScY;
        params.dxSrc = port.fScW;
        params.dySrc = port.fScH;
        params.EnableAlpha = v.fEnableAlphaChannel;
        // Rows may be copied only over a background that is the same on every row.
        params.SolidBackground = first && uniformBackground;
        params.Filter = filter;
        params.RotationFilter = rotation;
        params.ResizingLayer = v.fLayerResizing;
        params.AlphaOverride = alphaOverride;
        params.ForceCaching = alphaOverride != nullptr;
        try {
            layer.PaintTo(params);
        } catch (const std::bad_alloc&) {
            // Out of memory for this layer: the others are still painted.
        } catch (const std::exception&) {
            // A failing layer leaves the rest of the composite intact.
        }
        if (v.fOnDrawLayer)
            v.fOnDrawLayer(&v, &aBitmap, index, layer.GetClientAreaBox());
        first = false;
    }
    if (v.fSoftCrop == TOVSoftCropMode::ovsfGrid || v.fSoftCrop == TOVSoftCropMode::ovsfAdd)
        SoftCrop(aBitmap);
    if (first && aDrawBackground)
        PaintBackground(aBitmap, aUpdRect, -1, true, v.fBackgroundOuter);
    if (aDrawGadgets && v.fDisplayGridKind == TOVDisplayGridKind::ovdgPixelGrid)
        PixelGrid(aBitmap);
    aBitmap.Changed();
}

void TOVCompositor::SoftCrop(TOVBitmap& aBitmap) {
    TOvraluxView& v = fView;
    const TOVDrawingInfo& info = v.fLayers[0]->GetDrawingInfo();
    const TRect inside = Bounds(info.XDst, info.YDst, info.WidthDst, info.HeightDst);
    const TOVPixmap pixels = aBitmap.Pixmap();
    const bool grid = v.fSoftCrop == TOVSoftCropMode::ovsfGrid;
    const int32_t add = v.fSoftCropValue;
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y) {
        auto* row = reinterpret_cast<TRGB*>(pixels.Row(y));
        for (int32_t x = 0; x < aBitmap.GetWidth(); ++x) {
            if (inside.Contains(Point(x, y)))
                continue;
            if (grid) {
                if ((x & 1) == (y & 1))
                    row[x] = TRGB{128, 128, 128};
            } else {
                const auto plus = [add](uint8_t c) {
                    return static_cast<uint8_t>(std::clamp(c + add, 0, 255));
                };
                row[x] = TRGB{plus(row[x].b), plus(row[x].g), plus(row[x].r)};
            }
        }
    }
}

void TOVCompositor::PixelGrid(TOVBitmap& aBitmap) {
    TOvraluxView& v = fView;
    const TOVViewport& port = v.fViewport;
    const int32_t minZoom = OVGlobalSettings().GetMinZoomDisplayGrid();
    if (port.fZoomX < minZoom && port.fZoomY < minZoom)
        return;
    // Inverted lines where a new canvas pixel starts, over the visible image.
    const TRect image = IntersectRect(Bounds(port.fOffX, port.fOffY, port.fRW, port.fRH),
                                      Rect(0, 0, aBitmap.GetWidth(), aBitmap.GetHeight()));
    std::vector<bool> column(static_cast<size_t>(std::max(image.Right, 0)), false);
    for (int32_t x = image.Left; x < image.Right; ++x)
        column[static_cast<size_t>(x)] = x > image.Left && v.XScr2Bmp(x) != v.XScr2Bmp(x - 1);
    const TOVPixmap pixels = aBitmap.Pixmap();
    for (int32_t y = image.Top; y < image.Bottom; ++y) {
        const bool rowLine = y > image.Top && v.YScr2Bmp(y) != v.YScr2Bmp(y - 1);
        auto* row = reinterpret_cast<TRGB*>(pixels.Row(y));
        for (int32_t x = image.Left; x < image.Right; ++x)
            if (rowLine || column[static_cast<size_t>(x)])
                row[x] = TRGB{static_cast<uint8_t>(255 - row[x].b), static_cast<uint8_t>(255 - row[x].g),
                              static_cast<uint8_t>(255 - row[x].r)};
    }
}

} // namespace ov
