// Painting an image layer: the plain path for a lone background image, and the layered path with
// resampling, border, rotation and magnifier.

#include "graphics/OVGeometry.h"
#include "graphics/compositing/TOVRenderParams.h"
#include "layers/OVLayerContent.h"
#include "layers/TOVImageLayer.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

namespace ov {

using enum TOVLayerFastDrawingEffect;
using enum TOVScaleLock;

// Works on a copy of the parameters, so filters dropped for this paint never reach the caller's
// own. It tries the plain path first and otherwise paints through the layered path. Running out of
// memory anywhere in here skips the layer instead of failing the whole view.
void TOVImageLayer::PaintTo(const TOVLayerPaintParams& aParams) {
    try {
        TOVLayerPaintParams params = aParams;
        // While the view draws fast, image and rotation filters may be dropped.
        bool fastMode = false;
        // Filters are dropped only when the draw cache cannot serve this box. UpdateClientAreaBox
        // runs first so that the cache check sees the box's current size.
        if (FastDrawingActive()) {
            UpdateClientAreaBox(true);
            if (!DrawCacheUsable(params.LyrIdx, fClientAreaBox.Width(), fClientAreaBox.Height(),
                                 params.ForceCaching)) {
                const TOVLayerFastDrawingEffects effects = OVGlobalSettings().GetLayerFastDrawingEffects();
                // Image filters are dropped only in layer editing mode, and only when resampling
                // would change pixels: the layer is resized, the zoom is not 100 on either axis,
                // the layer is rotated, or soft shadow is on.
                if (fOwner->IsLayerEditingMode() && effects.Contains(ovleNoImageFilters) &&
                    (!IsOriginalSize() || fOwner->GetZoomX() != 100 || fOwner->GetZoomY() != 100 ||
                     fRotate != 0 || SoftShadow.Enabled)) {
                    fastMode = true;
                    params.Filter = TResampleFilter::rfNone;
                }
                if (effects.Contains(ovleNoRotationFilter) && fRotate != 0) {
                    fastMode = true;
                    params.RotationFilter = TOVAntialiasMode::ovrNone;
                }
            }
        }
        if (PaintPlain(params))
            return;
        // Quality is lost when fast mode dropped a filter, or when the caller asks for no filter
        // while the layer has one. For example, params.Filter rfNone with fResampleFilter
        // rfFastLinear gives false.
        const bool quality =
            !((params.Filter == TResampleFilter::rfNone && fResampleFilter != TResampleFilter::rfNone) ||
              fastMode);
        PaintLayered(params, quality, fastMode);
    } catch (const std::bad_alloc&) {
        // Out of memory: the layer is left out of this paint.
    }
}

bool TOVImageLayer::PaintPlain(const TOVLayerPaintParams& aParams) {
    // Any of these conditions needs the layered path: another index or layer, editing mode, an
    // alpha override, a resize, an offset, rotation, flip, shadow, glow, or a before-draw hook.
    if (aParams.LyrIdx != 0 || aParams.AlphaOverride || !fOwner || fOwner->GetLayersCount() != 1 ||
        fOwner->IsLayerEditingMode() || !IsOriginalSize() || fPosX != 0 || fPosY != 0 || fRotate != 0 ||
        SoftShadow.Enabled || InnerGlow.Enabled || fFlip != TOVFlipDir::fdNone ||
        fOwner->HasOnBeforeDrawLayer())
        return false;
    // Keeps the layer's blend settings but takes the rectangles and lookup tables from the
    // caller's parameters. FreeTables is cleared because those tables belong to the caller.
    TOVRenderParams render = BlendParams(aParams);
    render.XDst = aParams.xDst;
    render.YDst = aParams.yDst;
    render.DxDst = aParams.dxDst;
    render.DyDst = aParams.dyDst;
    render.XSrc = aParams.xSrc;
    render.YSrc = aParams.ySrc;
    render.DxSrc = aParams.dxSrc;
    render.DySrc = aParams.dySrc;
    render.XLUT = aParams.XLUT;
    render.YLUT = aParams.YLUT;
    render.FreeTables = false;
    fBitmap->RenderToTOVBitmap(aParams.DstBitmap, render);
    // The layered path sets the client box and drawing info through its own helpers; here they are
    // taken straight from the destination and source rectangles.
    aParams.NotePainted(Bounds(aParams.xDst, aParams.yDst, aParams.dxDst, aParams.dyDst));
    fClientAreaBox = Bounds(aParams.xDst, aParams.yDst, aParams.dxDst, aParams.dyDst);
    fDrawingInfo = {aParams.xDst, aParams.yDst, aParams.dxDst, aParams.dyDst,
                    aParams.xSrc, aParams.ySrc, aParams.dxSrc, aParams.dySrc};
    // The border width scales with the view zoom: width 2 at zoom 150 gives Round(3.0) = 3. With
    // no border colour the pen is 0, and DrawBorderRect then draws nothing.
    const int32_t pen =
        fBorderColor == clNone ? 0 : static_cast<int32_t>(Round(fBorderWidth * fOwner->GetZoom() / 100));
    DrawBorderRect(*aParams.DstBitmap, aParams.xDst, aParams.yDst, fBorderColor, pen, aParams.dxDst,
                   aParams.dyDst, aParams.UpdRect);
    return true;
}

// Builds the bitmap to blend. It may be the layer's own, a copy with another alpha channel, a
// resized copy with the border drawn in, a turned bitmap, or a magnified view. The flags below
// track who owns the result and whether the border is already in it.
void TOVImageLayer::PaintLayered(const TOVLayerPaintParams& aParams, bool aQuality, bool aFastMode) {
    const int idx = aParams.LyrIdx;
    // With no owner, both zooms and the border zoom count as 100.
    const double zoomX = fOwner ? fOwner->GetZoomX() : 100, zoomY = fOwner ? fOwner->GetZoomY() : 100;
    const int32_t pen =
        fBorderColor == clNone
            ? 0
            : static_cast<int32_t>(Round(fBorderWidth * (fOwner ? fOwner->GetZoom() : 100) / 100));
    // Uses the unzoomed width, so a width of 0.4 rounds to 0 and no bordered copy is derived, even
    // when a colour is set.
    const bool hasBorder = fBorderColor != clNone && Round(fBorderWidth * 1.0) >= 1;
    int32_t w = GetWidth(), h = GetHeight();
    // Derived bitmaps stay within the budget: a larger layer is derived at a lower resolution, and
    // kept in no cache.
    bool scaledDown = false;
    // Example: with a budget of 4,000,000, a 4000 x 2000 layer has 8,000,000 pixels. The scale is
    // sqrt(0.5) ≈ 0.7071, giving 2828 x 1414.
    if (const int64_t budget = PixelBudget(); int64_t{w} * h > budget) {
        const double scale = std::sqrt(static_cast<double>(budget) / (double(w) * h));
        w = static_cast<int32_t>(std::max<int64_t>(1, Trunc(w * scale)));
        h = static_cast<int32_t>(std::max<int64_t>(1, Trunc(h * scale)));
        aQuality = false;
        scaledDown = true;
    }
    const bool cachingApplies = ContentCachingApplies(idx, aParams.ForceCaching) && !scaledDown;

    TOVBitmap* b = fBitmap.get();
    // A stand-in alpha channel is painted from a copy: the layer's own bitmap stays as it is.
    std::unique_ptr<TOVBitmap> masked;
    // The mask is copied at its own size into a new alpha channel. That channel then replaces the
    // alpha of a copy of b.
    if (aParams.AlphaOverride) {
        const TOVBitmap& mask = *aParams.AlphaOverride;
        auto alpha =
            TOVBitmap::CreateAsAlphaChannel(mask.GetWidth(), mask.GetHeight(), TOVLocation::ovMemory);
        alpha->Assign(const_cast<TOVBitmap*>(&mask));
        alpha->SetFull(false);
        masked = std::make_unique<TOVBitmap>(b);
        masked->ReplaceAlphaChannel(std::move(alpha));
        b = masked.get();
    }
    std::unique_ptr<TOVBitmap> derived, sized;
    // A turn not kept in the content cache waits in here for the blend, which can draw it straight from
    // the layer's pixels.
    std::optional<TOVLayerContent> turn;
    // The rest of the paint places the layer in this box when it is turned.
    std::optional<TOVLayerBox> turnedBox;
    // Placement is set on this copy only, and turnedBox lives until the function returns.
    TOVLayerPaintParams placed = aParams;
    // borderDrawn means the border is already inside the bitmap. derivedIsCache means b is the
    // layer's content cache. scratchIsPrivate means the turn goes to the shared scratch bitmap.
    bool borderDrawn = false;
    bool derivedIsCache = false;
    bool scratchIsPrivate = false;
    // B resampled to the layer's size, with the border drawn in, when either is needed.
    const auto deriveSized = [&]() -> std::unique_ptr<TOVBitmap> {
        auto sized = std::make_unique<TOVBitmap>(b);
        if (!sized->IsSize(w, h))
            sized->Resample(w, h, aParams.Filter);
        DrawBorderRect(*sized, 0, 0, fBorderColor, pen, w, h);
        return sized;
    };

    // An unturned layer with soft shadow needs the bitmap at layer size with the border inside. A
    // valid cache of that size is reused. Without shadow and without a turn, nothing is derived
    // and the border goes onto the destination at the end.
    if (fRotate == 0 && SoftShadow.Enabled) {
        if (!b->IsSize(w, h) || hasBorder) {
            if (fCachedLayerBitmapValid && fCachedLayerBitmap && fCachedLayerBitmap->IsSize(w, h)) {
                b = fCachedLayerBitmap.get();
                derivedIsCache = true;
            } else {
                derived = deriveSized();
            }
            borderDrawn = true;
        }
    } else if (fRotate != 0) {
        // turned uses the possibly budget-reduced w and h, while layerTurned below uses the full
        // layer size.
        const TSize turned = OVTurnedSize(w, h, fRotate);
        // The turned box this paint places the layer in: the turned bitmap's size, moved by the
        // smallest turned corner. The layer's own position and size stay.
        const double cx = Trunc(GetWidth() * fRotateCenterX), cy = Trunc(GetHeight() * fRotateCenterY);
        // Example: a 100 x 50 layer turned 180 degrees about (50, 25) moves its corners to
        // (100,50), (0,50), (0,0) and (100,0). The minimum is (0,0), so the box starts at the
        // layer's position.
        const double corners[4][2] = {{0, 0},
                                      {double(GetWidth()), 0},
                                      {double(GetWidth()), double(GetHeight())},
                                      {0, double(GetHeight())}};
        double turnedX[4], turnedY[4];
        for (int i = 0; i < 4; ++i) {
            const TDPoint turned = OVRotatePoint(corners[i][0], corners[i][1], cx, cy, GetRotate());
            turnedX[i] = turned.X;
            turnedY[i] = turned.Y;
        }
        const double minX = *std::min_element(turnedX, turnedX + 4),
                     minY = *std::min_element(turnedY, turnedY + 4);
        const TSize layerTurned = OVTurnedSize(GetWidth(), GetHeight(), fRotate);
        const double posX = GetPosXD(), posY = GetPosYD();
        turnedBox = TOVLayerBox{posX + minX, posY + minY, double(layerTurned.cx), double(layerTurned.cy)};
        placed.Placement = &*turnedBox;
        if (fOwner) {
            // The screen origin is the view offset less any positive scroll. Each corner is scaled
            // by the zoom unless the size is locked; for example, x = 10 at zoom 200 becomes 20
            // plus the origin.
            const int32_t originX = fOwner->GetOffsetX() - std::max(fOwner->GetViewX(), 0);
            const int32_t originY = fOwner->GetOffsetY() - std::max(fOwner->GetViewY(), 0);
            const bool locked = fScaleLocking.Contains(ovslSize);
            for (int i = 0; i < 4; ++i)
                RotatedClientAreaPts[i] = Point(
                    static_cast<int32_t>(Trunc((turnedX[i] + posX) * (locked ? 1 : zoomX / 100)) + originX),
                    static_cast<int32_t>(Trunc((turnedY[i] + posY) * (locked ? 1 : zoomY / 100)) + originY));
        }
        borderDrawn = true;
        PlaceClientAreaBox(*turnedBox);
        // Once the draw cache fits this box, nothing is derived: DrawLayerBitmap gets an empty
        // bitmap and the drawing info for the turned size.
        if (DrawCacheUsable(idx, fClientAreaBox.Width(), fClientAreaBox.Height(), aParams.ForceCaching)) {
            ComputeDrawingInfo(turned.cx, turned.cy, placed.Placement);
            TOVBitmap none;
            DrawLayerBitmap(none, placed, false, aQuality);
            return;
        }
        // A valid cache at the turned size already holds the turned and bordered content.
        if (fCachedLayerBitmapValid && fCachedLayerBitmap &&
            fCachedLayerBitmap->IsSize(turned.cx, turned.cy)) {
            b = fCachedLayerBitmap.get();
            derivedIsCache = true;
        } else {
            if (!b->IsSize(w, h) || hasBorder)
                sized = deriveSized();
            // Only bilinear and bicubic are passed on; any other mode turns without interpolation.
            const bool interpolate = aParams.RotationFilter == TOVAntialiasMode::ovrBilinear ||
                                     aParams.RotationFilter == TOVAntialiasMode::ovrBicubic;
            // Turned straight into the content cache, or into the shared scratch bitmap, whose storage
            // is reused from paint to paint.
            const bool keep = cachingApplies && !aFastMode;
            // Kept turns go into the content cache right away. Others are recorded in turn with
            // the scratch bitmap as target, and sized stays alive until the function returns.
            std::unique_ptr<TOVBitmap>& target = keep ? fCachedLayerBitmap : ScratchBitmap();
            if (!target)
                target = std::make_unique<TOVBitmap>();
            const TOVAntialiasMode mode = interpolate ? aParams.RotationFilter : TOVAntialiasMode::ovrNone;
            TOVBitmap& source = sized ? *sized : *b;
            if (keep) {
                source.RotateTo(*target, fRotate, mode, clNone);
                b = target.get();
                fCachedLayerBitmapValid = true;
                fCachedLayerBitmapFastDrawn = false;
                derivedIsCache = true;
            } else {
                turn.emplace(source, fRotate, mode, *target);
                scratchIsPrivate = true;
            }
        }
    }
    // Only a derived bitmap goes into the content cache, never the layer's own.
    if (derived && cachingApplies && !aFastMode) {
        fCachedLayerBitmap = std::move(derived);
        fCachedLayerBitmapValid = true;
        fCachedLayerBitmapFastDrawn = false;
        b = fCachedLayerBitmap.get();
        derivedIsCache = true;
    } else if (derived) {
        b = derived.get();
    }

    // Only layers above the background with an owner get a magnifier, since DrawMagnifier uses
    // fOwner without checking it.
    const bool magnify = idx >= 1 && Magnify.Enabled && Magnify.Rate >= 1 && fOwner;
    // The magnifier and the before-draw hook need real pixels, so a pending turn is carried out
    // into the scratch bitmap here.
    if (turn && (magnify || (fOwner && fOwner->HasOnBeforeDrawLayer()))) {
        b = &turn->Bitmap();
        turn.reset();
    }
    if (magnify) {
        // The magnifier overwrites b. So b is copied unless it is already a derived bitmap private
        // to this paint or the scratch target; otherwise the cache or the layer's own pixels would
        // be changed.
        if ((!derived || derivedIsCache) && !scratchIsPrivate) {
            derived = std::make_unique<TOVBitmap>(b);
            b = derived.get();
            derivedIsCache = false;
        }
        DrawMagnifier(*b, placed);
    }
    // A turn still pending here means there is no hook and no magnifier.
    if (fOwner && !turn)
        fOwner->DoBeforeDrawLayer(b, idx);
    TOVLayerContent content = turn ? *turn : TOVLayerContent(*b);
    // Empty content draws nothing and leaves the drawing info as it was.
    if (content.IsEmpty())
        return;
    ComputeDrawingInfo(content.GetWidth(), content.GetHeight(), placed.Placement);
    // The flag is true when the content belongs to this paint alone: the scratch turn, or a
    // derived copy that did not go into the cache.
    DrawLayerBitmap(content, placed, scratchIsPrivate || (derived && !derivedIsCache), aQuality);
    // The border is drawn on the destination at the computed destination rectangle, clipped to
    // UpdRect.
    if (!borderDrawn)
        DrawBorderRect(*aParams.DstBitmap, fDrawingInfo.XDst, fDrawingInfo.YDst, fBorderColor, pen,
                       fDrawingInfo.WidthDst, fDrawingInfo.HeightDst, aParams.UpdRect);
}

// Resizes B to the placement, finds the screen rectangle the magnifier reads from, fills B from
// that source, then shapes its alpha as a rectangle or an ellipse.
void TOVImageLayer::DrawMagnifier(TOVBitmap& aB, const TOVLayerPaintParams& aParams) {
    // The stored size (0: the bitmap's) and position, or those of the box this paint places the layer in.
    const TOVLayerBox place = aParams.Placement
                                  ? *aParams.Placement
                                  : TOVLayerBox{GetPosXD(), GetPosYD(), fResizedWidth, fResizedHeight};
    // A zero side keeps the bitmap's own size: with width 0 and height 80, a 120 x 60 bitmap
    // becomes 120 x 80.
    if (place.Width > 0 || place.Height > 0) {
        const auto sizedW = static_cast<int32_t>(place.Width > 0 ? Round(place.Width) : aB.GetWidth());
        const auto sizedH = static_cast<int32_t>(place.Height > 0 ? Round(place.Height) : aB.GetHeight());
        if (!aB.IsSize(sizedW, sizedH))
            aB.Resample(std::max(sizedW, 1), std::max(sizedH, 1), aParams.Filter);
    }
    const double zoomX = fOwner->GetZoomX(), zoomY = fOwner->GetZoomY();
    const int32_t bw = aB.GetWidth(), bh = aB.GetHeight();
    // The source covers the bitmap's size divided by the rate over the zoom. With bw = 200 and
    // rate 2, zoom 100 reads 100 screen pixels and zoom 200 reads 200.
    const auto srcW = static_cast<int32_t>(Trunc(bw / (Magnify.Rate / (zoomX / 100))));
    const auto srcH = static_cast<int32_t>(Trunc(bh / (Magnify.Rate / (zoomY / 100))));
    // The centre is the screen position of the layer's top-left corner plus half the bitmap's size
    // at the zoom.
    const int32_t centerX =
        fOwner->XBmp2Scr(place.Left()) + static_cast<int32_t>(Trunc(bw / 2.0 * zoomX / 100));
    const int32_t centerY =
        fOwner->YBmp2Scr(place.Top()) + static_cast<int32_t>(Trunc(bh / 2.0 * zoomY / 100));
    const TRect source = Bounds(centerX - srcW / 2, centerY - srcH / 2, srcW, srcH);
    // If the source is under one pixel, B keeps its pixels, possibly resized.
    if (srcW < 1 || srcH < 1)
        return;
    if (Magnify.Source == TOVMagnifySource::ovmBackgroundLayer) {
        TOVBitmap* background = fOwner->GetLayer(0)->GetBitmap();
        // The screen rectangle is mapped back to background pixels. A rectangle outside the
        // background or empty there leaves B unchanged.
        const int32_t x1 = fOwner->XScr2Bmp(source.Left), y1 = fOwner->YScr2Bmp(source.Top);
        const int32_t x2 = fOwner->XScr2Bmp(source.Right), y2 = fOwner->YScr2Bmp(source.Bottom);
        if (!background || x1 < 0 || y1 < 0 || x2 > background->GetWidth() || y2 > background->GetHeight() ||
            x2 <= x1 || y2 <= y1)
            return;
        // B is cleared to black at 24 bits before the background part is rendered across all of
        // it.
        aB.SetPixelFormat(TOVPixelFormat::ov24RGB);
        aB.Fill(0.0);
        background->RenderToTOVBitmapEx(&aB, 0, 0, bw, bh, x1, y1, x2 - x1, y2 - y1, false, 255,
                                        aParams.Filter, TOVRenderOperation::ovlNormal, 1.0);
    } else {
        // What has been painted so far, stretched into B.
        aParams.DstBitmap->StretchRectTo(&aB, 0, 0, bw, bh, source.Left, source.Top, srcW, srcH,
                                         aParams.Filter, 255, 1.0);
    }
    TOVBitmap* alpha = aB.GetAlphaChannel();
    // Rectangle style is fully opaque. The ellipse tests pixel centres: with bw = 4, rx = 2 and x
    // = 0 gives dx = -0.75.
    if (Magnify.Style == TOVMagnifyStyle::ovmRectangle) {
        alpha->Fill(255.0);
    } else {
        // An opaque ellipse inscribed in B.
        alpha->Fill(0.0);
        const double rx = bw / 2.0, ry = bh / 2.0;
        for (int32_t y = 0; y < bh; ++y) {
            uint8_t* row = alpha->GetScanLine(y);
            const double dy = (y + 0.5 - ry) / ry;
            for (int32_t x = 0; x < bw; ++x) {
                const double dx = (x + 0.5 - rx) / rx;
                if (dx * dx + dy * dy <= 1)
                    row[x] = 255;
            }
        }
    }
    // SetFull is set only for the rectangle style, and Changed is called after both the pixels and
    // the alpha were rewritten.
    alpha->SetFull(Magnify.Style == TOVMagnifyStyle::ovmRectangle);
    aB.Changed();
}

} // namespace ov
