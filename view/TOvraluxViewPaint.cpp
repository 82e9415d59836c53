// The view's painting: the paint handler, the back buffer and its copy to the window, and the look
// properties of the composite.

#include "graphics/TOVPixmap.h"
#include "layers/TOVLayer.h"
#include "platform/graphics/TCanvas.h"
#include "view/TOvraluxView.h"

#include <algorithm>
#include <new>

namespace ov {

void TOvraluxView::Paint() {
    const bool offScreen = fDisplayOptions.Contains(TOVDisplayOption::ovdoPaintWhenOffScreen);
    // Paints only when a window handle exists. Without a parent window, or with a zero-sized
    // client area, it paints only if ovdoPaintWhenOffScreen is set. Returning here also skips
    // clearing the full-update request and firing fOnPaint.
    if (!HandleAllocated() ||
        ((!HasParentWindow() || GetClientWidth() == 0 || GetClientHeight() == 0) && !offScreen))
        return;
    // While fLockPaint is nonzero nothing is drawn, but the full-update request is still cleared
    // and fOnPaint still fires.
    if (fLockPaint == 0) {
        // A full update request paints the whole client area. Otherwise the canvas clip narrows
        // it, unless the clip has a zero right or bottom edge, which is taken as no clip at all.
        TRect rect = GetClientRect();
        if (!fFullUpdateRequest) {
            const TRect clip = GetCanvas()->GetClipRect();
            if (clip.Right != 0 && clip.Bottom != 0)
                rect = IntersectRect(clip, rect);
        }
        try {
            PaintRect(rect);
        } catch (const std::exception&) {
            // A failed paint leaves the window as it was; the steps below still run. The damage check
            // fails loudly: that is what it is switched on for.
            if (fDamageCheck)
                throw;
        }
        // fOnDrawCanvas always receives the whole client rectangle, not the painted part. It also
        // fires after PaintRect threw while fDamageCheck was off.
        Fire(fOnDrawCanvas, this, GetCanvas(), GetClientRect());
    }
    // Cleared after every paint that got past the first check, locked or not, so that the next
    // paint honours the clip again.
    fFullUpdateRequest = false;
    Fire(fOnPaint, this);
}

// Brings the back buffer up to date and hands the part of aRect inside the client area to the
// canvas. The buffer is recomposited only when its size or format changed or fUpdateBackBuffer is
// set; otherwise the copy is all that happens.
void TOvraluxView::PaintRect(const TRect& aRect) {
    if (!HasParentWindow() && !fDisplayOptions.Contains(TOVDisplayOption::ovdoPaintWhenOffScreen))
        return;
    const int32_t width = GetClientWidth(), height = GetClientHeight();
    if (width <= 0 || height <= 0)
        return;
    // A size change reallocates a 24-bit RGB buffer. Its old content no longer fits, so the whole
    // area is marked damaged and composited again.
    if (!fBackBuffer->IsSize(width, height, TOVPixelFormat::ov24RGB)) {
        bool allocated = false;
        try {
            // Allocation can fail by returning false or by throwing bad_alloc; both cases end in
            // the same branch below.
            allocated = fBackBuffer->Allocate(width, height, TOVPixelFormat::ov24RGB);
        } catch (const std::bad_alloc&) {
        }
        if (!allocated) {
            // No back buffer for this size: nothing is painted, the program goes on.
            fBackBuffer->FreeImage(true);
            // Freeing the image makes the size check fail again on the next paint, so allocation
            // is retried then, and this flag makes that paint composite.
            fUpdateBackBuffer = true;
            return;
        }
        fUpdateBackBuffer = true;
        fDamage.DamageAll();
    }
    if (fUpdateBackBuffer) {
        // Composites into fBackBuffer, then lets fOnDrawBackBuffer draw over the finished buffer
        // before it is shown. The flag is cleared only after both steps.
        CompositeBackBuffer();
        Fire(fOnDrawBackBuffer, this);
        fUpdateBackBuffer = false;
        // What was composited beyond this paint's rectangle (a layer that went further than expected)
        // is shown by another.
        if (fLastRepaint.Partial && HandleAllocated())
            for (const TRect& rect : fLastRepaint.Rects)
                if (!(IntersectRect(rect, aRect) == rect))
                    InvalidateRect(rect);
        // Turned layers know their corners once painted: their grips may have moved with them.
        if (HandleAllocated() && HasParentWindow())
            RefreshLayerBoxes();
    }
    // Outside a paint there is no window canvas: the back buffer is made current, and shown later.
    const TRect copy = IntersectRect(aRect, Rect(0, 0, width, height));
    // The copy is aRect cut to the client area; for example, aRect (-10,0,50,50) with a 40×30
    // client gives (0,0,40,30). A missing canvas or an empty cut skips the presentation.
    if (TCanvas* canvas = GetCanvas(); canvas && !copy.IsEmpty())
        fOverlay.Present(*fBackBuffer, copy, *canvas);
}

// Composites into a caller's bitmap instead of the back buffer. fOverlay draws gadgets only when
// they were asked for and the composite ran, limited to aUpdRect within the bitmap, or the whole
// bitmap when aUpdRect is null.
void TOvraluxView::PaintToEx(TOVBitmap* aBitmap, const TRect* aUpdRect, bool aDrawBackground,
                             bool aDrawGadgets) {
    if (!aBitmap || !Composite(*aBitmap, aUpdRect, aDrawBackground, aDrawGadgets) || !aDrawGadgets)
        return;
    const TRect whole = Rect(0, 0, aBitmap->GetWidth(), aBitmap->GetHeight());
    fOverlay.Draw(*aBitmap, Point(0, 0), aUpdRect ? IntersectRect(*aUpdRect, whole) : whole);
}

// Refreshes the canvas and the render tables before any composite. A false result means the
// composite is skipped and the target is left untouched.
bool TOvraluxView::PrepareComposite() {
    UpdateCanvas();
    UpdateRenderTables();
    // An image whose alpha channel has another size is being loaded: keep what was there.
    if (TOVBitmap* image = GetCurrentImage()) {
        const TOVBitmap* alpha = image->GetAlphaChannelOpt();
        // An image with no alpha channel, or with one of its own size, lets the composite go on.
        if (alpha && !alpha->IsSize(image->GetWidth(), image->GetHeight()))
            return false;
    }
    return true;
}

// Returns false, drawing nothing, when PrepareComposite refuses; otherwise the compositor draws
// into aBitmap with the current view state.
bool TOvraluxView::Composite(TOVBitmap& aBitmap, const TRect* aUpdRect, bool aDrawBackground,
                             bool aDrawGadgets) {
    if (!PrepareComposite())
        return false;
    fCompositor->PaintToEx(aBitmap, CompositeInput(), aUpdRect, aDrawBackground, aDrawGadgets);
    return true;
}

// Gathers the view's current state into one value for the compositor. Its pointers refer to the
// view's own members and layer list, so the input is valid only while the view and those members
// stay alive.
TOVCompositeInput TOvraluxView::CompositeInput() {
    TOVCompositeInput input;
    input.Layers = fLayerList.get();
    input.Viewport = &fViewport;
    input.EnableAlpha = fEnableAlphaChannel;
    input.EditingMode = IsLayerEditingMode();
    input.FastDrawing = LayersFastDrawingActive();
    input.MinBitmapSize = fMinBitmapSize;
    input.EditingLayer = GetEditingLayer();
    input.CurrentLayer = GetLayersCurrent();
    input.ZoomFilter = fZoomFilter;
    input.ViewStable = fViewStable;
    input.RotationFilter = fLayersRotationFilter;
    input.RotationFilterOnPreview = fLayersRotationUseFilterOnPreview;
    input.LayerResizing = fLayerResizing;
    input.SoftCrop = fSoftCrop;
    input.SoftCropValue = fSoftCropValue;
    TOVBackgroundParams& background = input.Background;
    background.Style = GetBackgroundStyle();
    background.Color1 = GetBackground();
    background.Color2 = GetBackgroundColor2();
    background.GradientEndColor = GetGradientEndColor();
    background.GradientDir = GetGradientDir();
    background.ChessboardSize = GetChessboardSize();
    background.Wallpaper = fWallpaper.get();
    background.WallpaperStyle = fWallpaperStyle;
    input.BackgroundOuter = fBackgroundOuter;
    input.DisplayGrid = fDisplayGridKind;
    // The grid follows the current layer only when one is current; a negative current index gives
    // no grid layer.
    input.GridLayer = GetLayersCurrent() >= 0 ? GetCurrentLayer() : nullptr;
    input.Sender = this;
    input.OnDrawBackground = &fOnDrawBackground;
    input.OnDrawLayer = &fOnDrawLayer;
    return input;
}

// Renders only the background into a temporary 24-bit bitmap and draws it at the canvas origin.
// Passing -1 for both sizes uses the view's own size. A single -1 is kept as given and rejected by
// the size check; for example, (-1, 200) draws nothing.
void TOvraluxView::DrawBackgroundToCanvas(TCanvas* aCanvas, int32_t aWidth, int32_t aHeight) {
    if (!aCanvas)
        return;
    if (aWidth == -1 && aHeight == -1) {
        aWidth = fWidth;
        aHeight = fHeight;
    }
    if (aWidth <= 0 || aHeight <= 0)
        return;
    TOVBitmap background(aWidth, aHeight, TOVPixelFormat::ov24RGB);
    fCompositor->PaintBackground(background, CompositeInput(), nullptr, -1, true, clNone);
    const TOVPixmap pixels = background.Pixmap();
    // The row stride is measured as the distance between the first two rows, so any row padding is
    // honoured. A one-row bitmap needs no stride and passes 0.
    aCanvas->DrawPixels(0, 0, aWidth, aHeight, pixels.Row(0),
                        aHeight > 1 ? pixels.Row(1) - pixels.Row(0) : 0);
}

// Copies the viewport's rectangle, at its offset in the back buffer, to the canvas origin. The
// rectangle is first clipped to the buffer so the copy stays inside it.
void TOvraluxView::DrawTo(TCanvas* aCanvas) {
    if (!aCanvas || fBackBuffer->IsEmpty())
        return;
    const TRect part =
        IntersectRect(Bounds(fViewport.GetOffX(), fViewport.GetOffY(), fViewport.GetRW(), fViewport.GetRH()),
                      Rect(0, 0, fBackBuffer->GetWidth(), fBackBuffer->GetHeight()));
    if (part.IsEmpty())
        return;
    const TOVPixmap pixels = fBackBuffer->Pixmap();
    const int64_t stride = fBackBuffer->GetHeight() > 1 ? pixels.Row(1) - pixels.Row(0) : 0;
    // The format has three bytes per pixel, so the start is row part.Top advanced by 3 × part.Left
    // bytes; for example, Left 10 starts 30 bytes into the row.
    aCanvas->DrawPixels(0, 0, part.Width(), part.Height(), pixels.Row(part.Top) + 3 * int64_t{part.Left},
                        stride);
}

// Allocates aDest to the viewport's size in 24-bit RGB and copies the same rectangle of the back
// buffer into it, starting at its top left.
void TOvraluxView::DrawTo(TOVBitmap* aDest) {
    if (!aDest)
        return;
    aDest->Allocate(fViewport.GetRW(), fViewport.GetRH(), TOVPixelFormat::ov24RGB);
    fBackBuffer->CopyRectTo(aDest, fViewport.GetOffX(), fViewport.GetOffY(), 0, 0, fViewport.GetRW(),
                            fViewport.GetRH(), false);
}

// ---- Look properties
// ---------------------------------------------------------------------------------------

void TOvraluxView::SetBackgroundOuter(TColor aValue) {
    // Each look setter here returns early on an unchanged value, which avoids a redundant
    // LookChanged. The outer background is the only one of them that passes true.
    if (aValue == fBackgroundOuter)
        return;
    fBackgroundOuter = aValue;
    LookChanged(true);
}

void TOvraluxView::SetSoftCrop(TOVSoftCropMode aValue) {
    if (aValue == fSoftCrop)
        return;
    fSoftCrop = aValue;
    // Cached masks depend on the soft crop settings, so the mask of every layer is dropped.
    for (auto& layer : fLayerList->Items())
        layer->FreeCachedMask();
    LookChanged(false);
}

void TOvraluxView::SetSoftCropValue(int32_t aValue) {
    // The value is clamped to 0..255 before the comparison, so setting 300 after 255 counts as
    // unchanged.
    aValue = std::clamp(aValue, 0, 255);
    if (aValue == fSoftCropValue)
        return;
    fSoftCropValue = aValue;
    for (auto& layer : fLayerList->Items())
        layer->FreeCachedMask();
    LookChanged(false);
}

void TOvraluxView::SetLayersRotationFilter(TOVAntialiasMode aValue) {
    if (aValue == fLayersRotationFilter)
        return;
    fLayersRotationFilter = aValue;
    LookChanged(false);
}

void TOvraluxView::SetLayersRotationUseFilterOnPreview(bool aValue) {
    if (aValue == fLayersRotationUseFilterOnPreview)
        return;
    fLayersRotationUseFilterOnPreview = aValue;
    LookChanged(false);
}

void TOvraluxView::SetLayersDrawBox(bool aValue) {
    if (aValue == fLayersDrawBox)
        return;
    fLayersDrawBox = aValue;
    LookChanged(false);
}

void TOvraluxView::SetEnableAlphaChannel(bool aValue) {
    if (aValue == fEnableAlphaChannel)
        return;
    fEnableAlphaChannel = aValue;
    LookChanged(false);
}

void TOvraluxView::SetMinBitmapSize(int32_t aValue) {
    if (aValue == fMinBitmapSize)
        return;
    fMinBitmapSize = aValue;
    LookChanged(false);
}

void TOvraluxView::SetChessboardSize(int32_t aValue) {
    // Sizes below 1 are raised to 1; for example, 0 and -4 both become 1.
    aValue = std::max(aValue, 1);
    if (aValue == fChessboardSize)
        return;
    fChessboardSize = aValue;
    LookChanged(false);
}

void TOvraluxView::SetWallpaper(const TOVBitmap* aValue) {
    // There is no equality check here: every call replaces fWallpaper and calls LookChanged. A
    // null or empty bitmap clears the wallpaper.
    if (aValue && !aValue->IsEmpty())
        fWallpaper = std::make_unique<TOVBitmap>(const_cast<TOVBitmap*>(aValue));
    else
        fWallpaper.reset();
    LookChanged(false);
}

void TOvraluxView::SetWallpaperStyle(TOVWallpaperStyle aValue) {
    if (aValue == fWallpaperStyle)
        return;
    fWallpaperStyle = aValue;
    LookChanged(false);
}

void TOvraluxView::SetDisplayGridKind(TOVDisplayGridKind aValue) {
    if (aValue == fDisplayGridKind)
        return;
    fDisplayGridKind = aValue;
    LookChanged(false);
}

void TOvraluxView::SetEditingLayer(int32_t aValue, bool aUpdate) {
    // An index outside 0..GetLayersCount()-1, or one with no layer, becomes -1. The layer pointer
    // is stored beside the index together with the list's structure stamp, so GetEditingLayer can
    // find the index again after layers move.
    const TOVLayer* layer = aValue >= 0 && aValue < GetLayersCount() ? GetLayer(aValue) : nullptr;
    if (!layer)
        aValue = -1;
    // Both the index and the layer are compared, so the same index now holding another layer still
    // counts as a change.
    if (aValue == GetEditingLayer() && layer == fEditedLayer)
        return;
    fEditingLayer = aValue;
    fEditedLayer = layer;
    fEditingStructure = fLayerList->GetStructure();
    // The view is updated only when aUpdate is set.
    if (aUpdate)
        Update();
}

int32_t TOvraluxView::GetEditingLayer() const {
    // Although the method is const, it refreshes the cached index, so those fields must be
    // mutable. When the list structure changed since the index was stored, the index is looked up
    // again from the stored layer.
    if (fEditedLayer && fEditingStructure != fLayerList->GetStructure()) {
        fEditingLayer = IndexOfLayer(fEditedLayer);
        fEditingStructure = fLayerList->GetStructure();
    }
    return fEditingLayer;
}

} // namespace ov
