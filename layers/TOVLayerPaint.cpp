// Painting a layer: content and draw caches, effects, and compositing onto the view's back buffer.

#include "graphics/compositing/TOVRenderParams.h"
#include "layers/OVLayerContent.h"
#include "layers/TOVLayer.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ov {

using enum TOVLayerKind;
using enum TOVScaleLock;
using enum TOVLayerFastDrawingEffect;
using enum TOVLayerCacheMethod;

namespace {

// Decides whether a layer at aIndex may keep a cache of aMethod. The method must be on in the
// global settings unless the caller or the layer forces caching. Without a host the answer is yes.
// With a host, the layers must be in editing mode and aIndex must be below the caching limit (-1:
// no limit). The current layer is refused while the view measures, creates a layer, creates or
// edits a line layer, or resizes.
bool CachingApplies(const TOVLayer& aLayer, const TOVLayerHost* aOwner, int aIndex, bool aForced,
                    TOVLayerCacheMethod aMethod) {
    if (!aForced && !aLayer.GetForceLayerCaching() &&
        !OVGlobalSettings().GetLayerCacheMethods().Contains(aMethod))
        return false;
    if (!aOwner)
        return true;
    if (!aOwner->IsLayerEditingMode())
        return false;
    const int32_t caching = aOwner->GetLayersCaching();
    // Example: with a limit of 3, index 3 is refused, while index 2 goes on to the checks below.
    if (caching != -1 && caching <= aIndex)
        return false;
    if (aIndex != aOwner->GetLayersCurrent())
        return true;
    switch (aOwner->GetInteractionState()) {
    case TOVInteractionState::ovisMeasuring:
    case TOVInteractionState::ovisCreatingLayer:
    case TOVInteractionState::ovisCreatingLineLayer:
    case TOVInteractionState::ovisEditingLineLayer:
    case TOVInteractionState::ovisResizingLayer:
        return false;
    case TOVInteractionState::ovisNone:
        return true;
    }
    // A state not named in the switch keeps caching on.
    return true;
}

} // namespace

// Inverts every byte of each row for 8-bit grey (one byte a pixel) or 24-bit RGB (three). Any
// other format gives 0 bytes and leaves the pixels as they are, yet Changed is still called.
// Example: 24-bit RGB 10 wide inverts 30 bytes a row.
void OVInvertColors(TOVBitmap& aBitmap) {
    const int64_t bytes = aBitmap.GetPixelFormat() == TOVPixelFormat::ov8g ? aBitmap.GetWidth()
                          : aBitmap.GetPixelFormat() == TOVPixelFormat::ov24RGB
                              ? int64_t{3} * aBitmap.GetWidth()
                              : 0;
    for (int32_t y = 0; y < aBitmap.GetHeight() && bytes > 0; ++y) {
        uint8_t* row = aBitmap.GetScanLine(y);
        for (int64_t i = 0; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(255 - row[i]);
    }
    aBitmap.Changed();
}

// ---- Rules ------------------------------------------------------------------------------------------------

bool TOVLayer::ContentCachingApplies(int aIndex, bool aForced) const {
    // Image layers and the other kinds are looked up under separate content-cache methods.
    return CachingApplies(*this, fOwner, aIndex, aForced,
                          fKind == ovlkImage ? ovcmImageLayerContent : ovcmOtherLayerContent);
}

bool TOVLayer::RenderingCachingApplies(int aIndex, bool aForced) const {
    return CachingApplies(*this, fOwner, aIndex, aForced,
                          fKind == ovlkImage ? ovcmImageLayerRendering : ovcmOtherLayerRendering);
}

// The draw cache is usable only when it is valid and present, rendering caching applies, the
// effects match the ones it was made with, and its size within its margins is within one pixel of
// the requested box.
bool TOVLayer::DrawCacheUsable(int aIndex, int32_t aWidth, int32_t aHeight, bool aForced) const {
    if (!fCachedDrawBitmapValid || !fCachedDrawBitmap || !RenderingCachingApplies(aIndex, aForced))
        return false;
    // Shadow and glow are written directly, without a notification: the cache holds the ones it was
    // made with.
    if (fCachedDrawEffects.Shadow != SoftShadow || fCachedDrawEffects.Glow != InnerGlow)
        return false;
    // The cache is compared by the box it was made for, without the margins a shadow adds.
    const int32_t boxW = fCachedDrawBitmap->GetWidth() - fCachedDrawOutset.Left - fCachedDrawOutset.Right;
    // Example: a cache 110 x 100 with 5-pixel margins left and right gives a box of 100 x 100,
    // which matches boxes from 99 to 101 on each side.
    const int32_t boxH = fCachedDrawBitmap->GetHeight() - fCachedDrawOutset.Top - fCachedDrawOutset.Bottom;
    return std::abs(boxW - aWidth) <= 1 && std::abs(boxH - aHeight) <= 1;
}

// Without a host there is never fast drawing.
bool TOVLayer::FastDrawingActive() const {
    return fOwner && fOwner->LayersFastDrawingActive();
}

// Example: a 1920 x 1080 client gives 4 x 2073600 = 8294400 pixels, above the 4194304 floor, so
// that is the budget.
int64_t TOVLayer::PixelBudget() const {
    // Four screens' worth, and never less than a 2048 x 2048 picture.
    int64_t budget = int64_t{2048} * 2048;
    if (fOwner)
        budget = std::max(budget, 4 * int64_t{fOwner->GetClientWidth()} * fOwner->GetClientHeight());
    return budget;
}

// One bitmap shared by every layer: each render that keeps no cache writes into it, so what a
// caller got from it is overwritten by the next such render.
std::unique_ptr<TOVBitmap>& TOVLayer::ScratchBitmap() {
    static std::unique_ptr<TOVBitmap> scratch;
    return scratch;
}

// ---- The content as a bitmap ------------------------------------------------------------------------------

TOVBitmap* TOVLayer::GetBitmap() {
    // Returns the content at the layer's own width and height, not zoomed. Without a host the
    // alpha channel is on.
    const bool fast = FastDrawingActive();
    const bool alpha = fOwner ? fOwner->GetEnableAlphaChannel() : true;
    const int32_t w = GetWidth(), h = GetHeight();
    TOVBitmap* result = nullptr;
    if (ContentCachingApplies(GetLayerIndex())) {
        // The cache is rendered again when it is invalid, missing, the wrong size, or was drawn
        // fast while fast drawing is now off.
        if (!fCachedLayerBitmapValid || !fCachedLayerBitmap || !fCachedLayerBitmap->IsSize(w, h) ||
            (fCachedLayerBitmapFastDrawn && !fast)) {
            RenderContent(fCachedLayerBitmap, w, h, fast, alpha, false, 0);
            fCachedLayerBitmapFastDrawn = fast;
            fCachedLayerBitmapValid = true;
        }
        result = fCachedLayerBitmap.get();
    } else {
        RenderContent(ScratchBitmap(), w, h, fast, alpha, false, 0);
        result = ScratchBitmap().get();
    }
    if (fIsMask && result) {
        // Masks are delivered as 8-bit grey, in the scratch bitmap so that the cache keeps its colours.
        std::unique_ptr<TOVBitmap>& scratch = ScratchBitmap();
        // Content that is already in the scratch bitmap is converted where it is, without a copy.
        if (result != scratch.get()) {
            if (!scratch)
                scratch = std::make_unique<TOVBitmap>();
            scratch->Assign(result);
        }
        // Inversion runs before the conversion to grey; OVInvertColors changes only 8-bit grey and
        // 24-bit RGB pixels.
        if (fMaskInverted)
            OVInvertColors(*scratch);
        scratch->SetPixelFormat(TOVPixelFormat::ov8g);
        result = scratch.get();
    }
    return result;
}

// ---- PaintTo ----------------------------------------------------------------------------------------------

void TOVLayer::PaintTo(const TOVLayerPaintParams& aParams) {
    // Works out the size to render at, tries the visible-part path for oversized layers, then
    // draws from the draw cache, the content cache or the scratch bitmap, through masking and
    // compositing. The client box is updated before any size is compared with it.
    try {
        if (fOriginalAspectRatio == 0)
            GetOriginalAspectRatio();
        // Content is drawn without anti-aliasing only when the global fast-drawing effects ask for
        // it and the view draws fast or caching is forced.
        const bool noAntiAlias = OVGlobalSettings().GetLayerFastDrawingEffects().Contains(ovleNoAntiAlias) &&
                                 (FastDrawingActive() || fForceLayerCaching || aParams.ForceCaching);
        bool useContentCache = ContentCachingApplies(aParams.LyrIdx, aParams.ForceCaching);

        UpdateClientAreaBox(true);
        const TRect box = fClientAreaBox;
        int32_t w = GetWidth(), h = GetHeight();
        // Content is rendered at screen resolution, except for kinds drawn fast without a content
        // cache, which are stretched from their own size.
        if (!fForceLayerCaching && !aParams.ForceCaching && fOwner &&
            (fKind == ovlkLine || fKind == ovlkPolyline || fKind == ovlkAngle || useContentCache ||
             !noAntiAlias)) {
            // Example: 200 pixels wide at 150 % zoom renders 300 wide. A size-locked layer keeps
            // its own size, and every result is at least 1.
            if (!fScaleLocking.Contains(ovslSize)) {
                w = static_cast<int32_t>(
                    std::clamp<int64_t>(Round(w * fOwner->GetZoomX() / 100), 1, INT32_MAX));
                h = static_cast<int32_t>(
                    std::clamp<int64_t>(Round(h * fOwner->GetZoomY() / 100), 1, INT32_MAX));
            }
            // A difference of one pixel from rounding snaps to the box, so the content maps pixel
            // for pixel; larger differences are left for stretching.
            if (std::abs(int64_t{w} - box.Width()) == 1)
                w = box.Width();
            if (std::abs(int64_t{h} - box.Height()) == 1)
                h = box.Height();
        }
        // A layer larger than the budget draws what shows of it, or else is drawn at a lower resolution
        // and stretched, and kept in no cache.
        bool fullQuality = true;
        // Example: 4000 x 4000 against a 4194304 budget gives a scale of sqrt(4194304 / 16000000)
        // = 0.512, so 2048 x 2048 is rendered. A true return from PaintVisiblePart means the paint
        // is done.
        if (const int64_t budget = PixelBudget(); int64_t{w} * h > budget) {
            if (PaintVisiblePart(w, h, aParams, noAntiAlias))
                return;
            const double scale = std::sqrt(static_cast<double>(budget) / (double(w) * h));
            w = static_cast<int32_t>(std::max<int64_t>(1, Trunc(w * scale)));
            h = static_cast<int32_t>(std::max<int64_t>(1, Trunc(h * scale)));
            useContentCache = false;
            fullQuality = false;
        }
        // The drawing info follows the final size, after any reduction for the budget.
        ComputeDrawingInfo(w, h);

        // A usable draw cache needs no content at all.
        if (DrawCacheUsable(aParams.LyrIdx, box.Width(), box.Height(), aParams.ForceCaching)) {
            // The empty bitmap is never read: DrawLayerBitmap checks the draw cache first and
            // blends from it.
            TOVBitmap none;
            DrawLayerBitmap(none, aParams, false, fullQuality);
            return;
        }
        const bool fast = noAntiAlias;
        if (useContentCache) {
            // A cache drawn fast is dropped once fast drawing ends, so full-quality content
            // replaces it.
            if (!fast && fCachedLayerBitmap && fCachedLayerBitmapFastDrawn)
                fCachedLayerBitmapValid = false;
            if (!fCachedLayerBitmapValid || !fCachedLayerBitmap || !fCachedLayerBitmap->IsSize(w, h)) {
                // The flag stays false until a non-empty render, so an empty result is rendered
                // again at the next paint.
                fCachedLayerBitmapValid = false;
                RenderContent(fCachedLayerBitmap, w, h, fast, aParams.EnableAlpha, false, 0);
                fCachedLayerBitmapFastDrawn = fast;
            }
            if (!fCachedLayerBitmap || fCachedLayerBitmap->IsEmpty())
                return;
            fCachedLayerBitmapValid = true;
            // A fast render is passed as not full quality, so DrawLayerBitmap stores no draw cache
            // from it.
            DrawMaskedLayerBitmap(*fCachedLayerBitmap, aParams, false, fullQuality && !fast);
        } else {
            std::unique_ptr<TOVBitmap>& scratch = ScratchBitmap();
            RenderContent(scratch, w, h, fast, aParams.EnableAlpha, false, 0);
            if (!scratch || scratch->IsEmpty())
                return;
            // The scratch bitmap is passed as private, so effects may change it in place without a
            // copy.
            DrawMaskedLayerBitmap(*scratch, aParams, true, fullQuality && !fast);
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: the layer is left out of this paint.
    }
}

// Renders nothing and returns false, so PaintVisiblePart declines and PaintTo goes on to the
// reduced-resolution rendering.
bool TOVLayer::RenderContentWindow(std::unique_ptr<TOVBitmap>&, int32_t, int32_t, const TRect&, bool, bool) {
    return false;
}

// Returns true when it handled the paint, including when nothing of the layer shows. It returns
// false for any content that is not exactly the box size, has effects at zoom up to 500 %, is
// flipped, is masked, or whose caching is forced.
bool TOVLayer::PaintVisiblePart(int32_t aWidth, int32_t aHeight, const TOVLayerPaintParams& aParams,
                                bool aFast) {
    // Only content that lands on the screen pixel for pixel as it is: the effects, the flip and the
    // masks work on the whole picture.
    const TRect box = fClientAreaBox;
    const double zoomX = fOwner ? fOwner->GetZoomX() : 100, zoomY = fOwner ? fOwner->GetZoomY() : 100;
    const bool effects = zoomX <= 500 && zoomY <= 500 &&
                         (fAlphaEdgeFeathering >= 1 || SoftShadow.Enabled || InnerGlow.Enabled ||
                          EdgeSmoothingColor() != clNone);
    if (aWidth != box.Width() || aHeight != box.Height() || effects || fFlip != TOVFlipDir::fdNone ||
        aParams.Masking.Any() || aParams.ForceCaching || fForceLayerCaching)
        return false;
    ComputeDrawingInfo(aWidth, aHeight);
    const TOVDrawingInfo& info = fDrawingInfo;
    // The whole destination box is noted as painted, though only its visible part is rendered.
    aParams.NotePainted(Bounds(info.XDst, info.YDst, info.WidthDst, info.HeightDst));
    TRect visible = IntersectRect(Bounds(info.XDst, info.YDst, info.WidthDst, info.HeightDst),
                                  Rect(0, 0, aParams.DstBitmap->GetWidth(), aParams.DstBitmap->GetHeight()));
    if (aParams.UpdRect)
        visible = IntersectRect(visible, *aParams.UpdRect);
    if (visible.IsEmpty())
        return true;
    // The window is in content pixels. Example: a box whose left edge is at -500 with the visible
    // part starting at 0 gives a window starting at 500.
    const TRect window =
        Bounds(visible.Left - box.Left, visible.Top - box.Top, visible.Width(), visible.Height());
    std::unique_ptr<TOVBitmap> part;
    if (!RenderContentWindow(part, aWidth, aHeight, window, aFast, aParams.EnableAlpha) || !part)
        return false;
    TOVRenderParams blend = BlendParams(aParams);
    blend.XDst = visible.Left;
    blend.YDst = visible.Top;
    // Equal source and destination sizes blend the part one to one, with no stretching.
    blend.DxDst = blend.DxSrc = part->GetWidth();
    blend.DyDst = blend.DySrc = part->GetHeight();
    blend.XSrc = blend.YSrc = 0;
    part->RenderToTOVBitmap(aParams.DstBitmap, blend);
    return true;
}

void TOVLayer::DrawMaskedLayerBitmap(TOVBitmap& aContent, const TOVLayerPaintParams& aParams,
                                     bool aContentIsPrivate, bool aFullQuality) {
    if (!aParams.Masking.Any()) {
        DrawLayerBitmap(aContent, aParams, aContentIsPrivate, aFullQuality);
        return;
    }
    // A copy: the content cache keeps the layer's own alpha.
    TOVBitmap masked(&aContent);
    if (masked.GetPixelFormat() != TOVPixelFormat::ov24RGB)
        masked.SetPixelFormat(TOVPixelFormat::ov24RGB);
    OVApplyMasking(*this, masked, aParams.Masking);
    // The masked copy belongs to this call, so DrawLayerBitmap may change it in place.
    DrawLayerBitmap(masked, aParams, true, aFullQuality);
}

// Carries the paint's update rectangle, alpha, background and filter and the layer's transparency,
// opacity and operation; the callers fill in the positions and sizes.
TOVRenderParams TOVLayer::BlendParams(const TOVLayerPaintParams& aParams) const {
    TOVRenderParams blend;
    blend.UpdRect = aParams.UpdRect;
    blend.EnableAlpha = aParams.EnableAlpha;
    blend.SolidBackground = aParams.SolidBackground;
    blend.Transparency = fTransparency;
    blend.Opacity = fOpacity;
    blend.Filter = aParams.Filter;
    blend.Operation = fOperation;
    return blend;
}

// ---- Compositing ------------------------------------------------------------------------------------------

void TOVLayer::DrawLayerBitmap(TOVBitmap& aContent, const TOVLayerPaintParams& aParams,
                               bool aContentIsPrivate, bool aFullQuality) {
    // Wraps the bitmap so that both kinds of content take the same compositing path.
    TOVLayerContent content(aContent);
    DrawLayerBitmap(content, aParams, aContentIsPrivate, aFullQuality);
}

// Either blends the usable draw cache, or processes the content (flip, feathering, inner glow,
// soft shadow or edge smoothing), may keep the result as the new draw cache, and blends it. The
// shadow's margins move and widen both the destination and the source rectangles.
void TOVLayer::DrawLayerBitmap(TOVLayerContent& aContent, const TOVLayerPaintParams& aParams,
                               bool aContentIsPrivate, bool aFullQuality) {
    const TRect box = fClientAreaBox;
    TOVRenderParams blend = BlendParams(aParams);

    // The draw cache lands on the box grown by its margins, clipped to the background when cropped.
    TRect clip;
    // Stretches the whole cache over the box plus its margins. The area is noted as painted before
    // the background clip, so a paint clipped away entirely is still noted.
    const auto blendDrawCache = [&] {
        blend.XDst = box.Left - fCachedDrawOutset.Left;
        blend.YDst = box.Top - fCachedDrawOutset.Top;
        blend.DxDst = box.Width() + fCachedDrawOutset.Left + fCachedDrawOutset.Right;
        blend.DyDst = box.Height() + fCachedDrawOutset.Top + fCachedDrawOutset.Bottom;
        blend.XSrc = blend.YSrc = 0;
        blend.DxSrc = fCachedDrawBitmap->GetWidth();
        blend.DySrc = fCachedDrawBitmap->GetHeight();
        aParams.NotePainted(Bounds(blend.XDst, blend.YDst, blend.DxDst, blend.DyDst));
        if (ClippedToBackground(aParams.LyrIdx)) {
            clip = BackgroundOnScreen();
            if (aParams.UpdRect)
                clip = IntersectRect(clip, *aParams.UpdRect);
            if (clip.IsEmpty())
                return;
            blend.UpdRect = &clip;
        }
        fCachedDrawBitmap->RenderToTOVBitmap(aParams.DstBitmap, blend);
    };
    if (DrawCacheUsable(aParams.LyrIdx, box.Width(), box.Height(), aParams.ForceCaching)) {
        blendDrawCache();
        return;
    }

    // Which effects to apply: none above 500 %, fewer while the view draws fast.
    const double zoomX = fOwner ? fOwner->GetZoomX() : 100, zoomY = fOwner ? fOwner->GetZoomY() : 100;
    const bool effectsAllowed = zoomX <= 500 && zoomY <= 500;
    bool feather = effectsAllowed && fAlphaEdgeFeathering >= 1;
    // Only layers at index 1 and above get a soft shadow.
    bool shadow = effectsAllowed && SoftShadow.Enabled && aParams.LyrIdx >= 1;
    bool glow = effectsAllowed && InnerGlow.Enabled;
    // Edge smoothing applies only without inner glow; both go through ApplyInnerGlow.
    TColor edge = effectsAllowed && !glow ? EdgeSmoothingColor() : clNone;
    bool reduced = false;
    // A reduced marks effects dropped for fast drawing, and no draw cache is stored from such a
    // result.
    if (FastDrawingActive()) {
        const TOVLayerFastDrawingEffects effects = OVGlobalSettings().GetLayerFastDrawingEffects();
        if (effects.Contains(ovleNoFeathering) && feather) {
            feather = false;
            reduced = true;
        }
        // Removing soft shadows also removes inner glow and edge smoothing, together.
        if (effects.Contains(ovleNoSoftShadows) && (shadow || glow || edge != clNone)) {
            shadow = glow = false;
            edge = clNone;
            reduced = true;
        }
    }
    const bool anyEffect = feather || shadow || glow || edge != clNone;

    // The content's own pixels are reached only when something works on them.
    TOVBitmap* work = nullptr;
    std::unique_ptr<TOVBitmap> copy;
    // Content that others keep, such as the content cache, is copied before it is changed; without
    // effects or a flip, the content is blended as it is.
    if (anyEffect || fFlip != TOVFlipDir::fdNone) {
        if (aContentIsPrivate) {
            work = &aContent.Bitmap();
        } else {
            copy = std::make_unique<TOVBitmap>(&aContent.Bitmap());
            work = copy.get();
        }
    }
    // The effects work on 24-bit RGB pixels.
    if (anyEffect && work->GetPixelFormat() != TOVPixelFormat::ov24RGB)
        work->SetPixelFormat(TOVPixelFormat::ov24RGB);
    if (fFlip != TOVFlipDir::fdNone)
        work->Flip(fFlip);
    if (feather) {
        work->GetAlphaChannel();
        work->FeatherAlphaEdges(fAlphaEdgeFeathering, false);
    }

    TOVDrawingInfo info = fDrawingInfo;
    TRect outset;
    // Effect offsets and radii follow the mean zoom. Example: zoom 200 x 100 gives 1.5; a
    // size-locked layer keeps 1.
    const double scale = fScaleLocking.Contains(ovslSize) ? 1.0 : (zoomX + zoomY) / 200;
    if (glow)
        work->ApplyInnerGlow(static_cast<int32_t>(Trunc(InnerGlow.fOffsetXD * scale)),
                             static_cast<int32_t>(Trunc(InnerGlow.fOffsetYD * scale)), InnerGlow.ShadowColor,
                             static_cast<double>(Trunc(InnerGlow.Radius * scale)));
    if (shadow) {
        const int32_t oldW = work->GetWidth(), oldH = work->GetHeight();
        work->ApplySoftShadow(static_cast<int32_t>(Trunc(SoftShadow.fOffsetXD * scale)),
                              static_cast<int32_t>(Trunc(SoftShadow.fOffsetYD * scale)),
                              OVGlobalSettings().GetLayerShadowAlphaThreshold(), SoftShadow.ShadowColor, true,
                              SoftShadow.Intensity, static_cast<double>(Trunc(SoftShadow.Radius * scale)));
        // How far the shadow grew the bitmap, in content pixels.
        const int32_t dW = work->GetWidth() - oldW, dH = work->GetHeight() - oldH;
        // The margins in screen pixels of the box this paint places the layer in.
        const TOVLayerBox place = aParams.Placement ? *aParams.Placement : GetBox();
        const int32_t boxW = place.IntWidth(), boxH = place.IntHeight();
        // Example: a bitmap 100 wide grown by 20, in a box 200 wide at scale 1, gives a left
        // margin of 20 and a right margin of 40 - 20 = 20. The right margin is the total minus the
        // left, so odd totals add up exactly.
        outset.Left = static_cast<int32_t>(Round(boxW * (dW / 2.0) / oldW * scale));
        outset.Top = static_cast<int32_t>(Round(boxH * (dH / 2.0) / oldH * scale));
        outset.Right = static_cast<int32_t>(Round(boxW * double(dW) / oldW * scale)) - outset.Left;
        outset.Bottom = static_cast<int32_t>(Round(boxH * double(dH) / oldH * scale)) - outset.Top;
        info.XDst -= outset.Left;
        info.YDst -= outset.Top;
        info.WidthDst += outset.Left + outset.Right;
        info.HeightDst += outset.Top + outset.Bottom;
        // The source start moves back by half the growth but not below 0, and the source size
        // widens by the full growth.
        info.XSrc = std::max(0, info.XSrc - dW / 2);
        info.YSrc = std::max(0, info.YSrc - dH / 2);
        info.WidthSrc += dW;
        info.HeightSrc += dH;
    } else if (edge != clNone) {
        // Edge smoothing is an inner glow in the edge colour, with no offset and a radius of the
        // truncated scale.
        work->ApplyInnerGlow(0, 0, TColor2TRGB(edge), static_cast<double>(Trunc(scale * 1.0)));
    }

    // The draw cache keeps the processed content at its size on screen; Opacity, Operation and
    // Transparency are applied when it is blended, so that every paint from it equals this one.
    // Without effects it is kept only while the whole of it shows: a box reaching past the back buffer
    // (a zoomed-in layer) would be resampled whole on every zoom step, where the stretched rendering
    // below computes only the pixels that show. Effects are worth keeping whatever shows of them.
    const int32_t cacheW = box.Width() + outset.Left + outset.Right;
    // The cache covers the box plus the shadow's margins, in screen pixels.
    const int32_t cacheH = box.Height() + outset.Top + outset.Bottom;
    const TRect cacheRect = Bounds(box.Left - outset.Left, box.Top - outset.Top, cacheW, cacheH);
    const TOVBitmap& target = *aParams.DstBitmap;
    // True only when the whole cache rectangle lies inside the back buffer.
    const bool cacheShows = cacheRect.Left >= 0 && cacheRect.Top >= 0 &&
                            cacheRect.Right <= target.GetWidth() && cacheRect.Bottom <= target.GetHeight();
    // Besides the caching rules, a draw cache needs full quality, no reduced effects, a non-empty
    // box, the pixel budget, and a whole box on screen unless there are effects. It also needs
    // something a cache saves: effects, a kind other than image, a turn, or content not already at
    // box size. A plain, unturned image already at box size is blended directly.
    const bool storeCache = RenderingCachingApplies(aParams.LyrIdx, aParams.ForceCaching) && aFullQuality &&
                            !reduced && box.Width() >= 1 && box.Height() >= 1 && (cacheShows || anyEffect) &&
                            int64_t{cacheW} * cacheH <= PixelBudget() &&
                            (anyEffect || fKind != ovlkImage || fRotate != 0 ||
                             (work ? work->GetWidth() : aContent.GetWidth()) != box.Width() ||
                             (work ? work->GetHeight() : aContent.GetHeight()) != box.Height());
    if (storeCache) {
        // A copy already at the cache size is kept as it is, without resampling.
        if (copy && copy->IsSize(cacheW, cacheH)) {
            fCachedDrawBitmap = std::move(copy);
        } else {
            TOVBitmap& pixels = work ? *work : aContent.Bitmap();
            // A new bitmap is made when there is none, or when the old cache is the bitmap being
            // read, so ResampleTo never writes into its own source.
            if (!fCachedDrawBitmap || fCachedDrawBitmap.get() == &pixels)
                fCachedDrawBitmap = std::make_unique<TOVBitmap>();
            pixels.ResampleTo(*fCachedDrawBitmap, cacheW, cacheH, aParams.Filter);
        }
        // The margins and effect settings are recorded so that DrawCacheUsable can compare them at
        // later paints.
        fCachedDrawOutset = outset;
        fCachedDrawEffects = {SoftShadow, InnerGlow};
        fCachedDrawBitmapValid = true;
        blendDrawCache();
        return;
    }
    // When the box does not show whole and there are no effects, an earlier draw cache is released
    // rather than kept.
    if (!cacheShows && !anyEffect)
        fCachedDrawBitmap.reset();
    blend.XDst = info.XDst;
    blend.YDst = info.YDst;
    blend.DxDst = info.WidthDst;
    blend.DyDst = info.HeightDst;
    blend.XSrc = info.XSrc;
    blend.YSrc = info.YSrc;
    blend.DxSrc = info.WidthSrc;
    blend.DySrc = info.HeightSrc;
    aParams.NotePainted(Bounds(blend.XDst, blend.YDst, blend.DxDst, blend.DyDst));
    // Processed pixels are blended from the working bitmap; untouched content renders itself
    // through TOVLayerContent.
    if (work)
        work->RenderToTOVBitmap(aParams.DstBitmap, blend);
    else
        aContent.RenderTo(aParams.DstBitmap, blend);
}

} // namespace ov
