// The view's geometry: the layers' bounds, the canvas, extents and tables, and the coordinate
// conversions built on them.

#include "graphics/OVGeometry.h"
#include "layers/TOVLayer.h"
#include "platform/rtl/Math.h"
#include "view/TOvraluxView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov {

// ---- The layers' bounds ---------------------------------------------------------------------------------

TOVDRect TOvraluxView::LayersRectD(bool aSelOnly, bool aExcludeLayer0) const {
    // The sentinel start means a left or top still at kStart after the loop shows that no layer
    // passed the filters, and an empty rectangle is returned. Right and bottom start at 0, so the
    // union's right and bottom edges are never below 0.
    constexpr double kStart = 2147483647;
    double left = kStart, top = kStart, right = 0, bottom = 0;
    // The background's extent is computed once, because cropped layers are clipped to it. For
    // example, with a background of 0,0,800,600, a cropped layer at (-50,100) of size 200×100
    // becomes 0,100,150,200.
    const TOVLayer& background = fLayerList->At(0);
    const TOVDRect backgroundRect{background.GetPosXD(), background.GetPosYD(),
                                  background.GetPosXD() + background.GetWidthD(),
                                  background.GetPosYD() + background.GetHeightD()};
    for (size_t i = 0; i < fLayerList->Items().size(); ++i) {
        const TOVLayer& layer = *fLayerList->Items()[i];
        // Layer 0 is skipped only when aExcludeLayer0 is set, and an unselected layer is skipped
        // only when aSelOnly is set.
        if ((i == 0 && aExcludeLayer0) || (aSelOnly && !layer.GetSelected()))
            continue;
        TOVDRect r{layer.GetPosXD(), layer.GetPosYD(), layer.GetPosXD() + layer.GetWidthD(),
                   layer.GetPosYD() + layer.GetHeightD()};
        // Cropping never applies to layer 0 itself. It applies to every other layer when the view
        // crops all layers, or to a layer that crops itself.
        if (i > 0 && (fLayersCropped || layer.GetCropped())) {
            r.Left = std::max(r.Left, backgroundRect.Left);
            r.Top = std::max(r.Top, backgroundRect.Top);
            r.Right = std::min(r.Right, backgroundRect.Right);
            r.Bottom = std::min(r.Bottom, backgroundRect.Bottom);
        }
        left = std::min(left, r.Left);
        top = std::min(top, r.Top);
        right = std::max(right, r.Right);
        bottom = std::max(bottom, r.Bottom);
    }
    if (left == kStart || top == kStart)
        return {};
    return {left, top, right, bottom};
}

// Left and top are truncated toward zero, and width and height are rounded from the double extent,
// each clamped to int32. For example, 10.7,5.2 to 110.1,55.9 gives x 10, y 5, width Round(99.4)=99
// and height Round(50.7)=51.
TOVRectangle TOvraluxView::LayersRect(bool aSelOnly, bool aExcludeLayer0) const {
    const TOVDRect r = LayersRectD(aSelOnly, aExcludeLayer0);
    return {ClampToInt32(std::trunc(r.Left)), ClampToInt32(std::trunc(r.Top)),
            ClampToInt32(static_cast<double>(Round(r.Right - r.Left))),
            ClampToInt32(static_cast<double>(Round(r.Bottom - r.Top)))};
}

// ---- Canvas, geometry, tables ---------------------------------------------------------------------------

bool TOvraluxView::UpdateCanvas() {
    TRect canvas;
    // A dynamic canvas follows the union of all layers, background included, and may start away
    // from the origin. Otherwise the canvas is the background's size placed at 0,0. The result is
    // whatever fViewport.SetCanvas reports.
    if (fLayerOptions.Contains(TOVLayerOption::loDynamicCanvas)) {
        const TOVRectangle r = LayersRect(false, false);
        canvas = Bounds(r.x, r.y, r.width, r.height);
    } else {
        const TOVLayer& background = fLayerList->At(0);
        canvas = Rect(0, 0, background.GetWidth(), background.GetHeight());
    }
    return fViewport.SetCanvas(canvas);
}

// Without a window handle there is no client area, so the width is fWidth when off-screen painting
// is on and a fixed 50 otherwise. With a handle, the outer margin is taken from both sides and the
// result floored at 0, so a client of 300 with a margin of 10 gives 280.
int32_t TOvraluxView::AvailWidth() const {
    if (!HandleAllocated())
        return fDisplayOptions.Contains(TOVDisplayOption::ovdoPaintWhenOffScreen) ? fWidth : 50;
    return std::max(0, GetClientWidth() - 2 * fOuterMargin);
}

int32_t TOvraluxView::AvailHeight() const {
    if (!HandleAllocated())
        return fDisplayOptions.Contains(TOVDisplayOption::ovdoPaintWhenOffScreen) ? fHeight : 50;
    return std::max(0, GetClientHeight() - 2 * fOuterMargin);
}

void TOvraluxView::UpdateGeometry() {
    fViewport.Geometry(AvailWidth(), AvailHeight(), fImageHorizAlignment, fImageVertAlignment, fOuterMargin,
                       fOuterMargin, fOuterMargin, fOuterMargin);
}

// The order matters: the geometry is set first, then the render rectangles, then the tables. The
// tables are sized by the background bitmap, and a background with no bitmap gives 0×0.
void TOvraluxView::UpdateRenderTables() {
    UpdateGeometry();
    fViewport.RenderRectangles();
    const TOVBitmap* image = fLayerList->At(0).GetBitmap();
    fViewport.UpdateTables(image ? image->GetWidth() : 0, image ? image->GetHeight() : 0);
}

// The canvas and tables are refreshed before they are read, so the destination offset and size and
// the source rectangle match the layers as they are now.
void TOvraluxView::GetRenderRectangles(int32_t& aXDst, int32_t& aYDst, int32_t& aDxDst, int32_t& aDyDst,
                                       int32_t& aXSrc, int32_t& aYSrc, int32_t& aDxSrc, int32_t& aDySrc) {
    UpdateCanvas();
    UpdateRenderTables();
    aXDst = fViewport.GetOffX();
    aYDst = fViewport.GetOffY();
    aDxDst = fViewport.GetRW();
    aDyDst = fViewport.GetRH();
    aXSrc = fViewport.GetScX();
    aYSrc = fViewport.GetScY();
    aDxSrc = fViewport.GetScW();
    aDySrc = fViewport.GetScH();
}

// ---- Conversions ----------------------------------------------------------------------------------------

int32_t TOvraluxView::LayerConversion(int aWhich, int32_t aValue) const {
    const TOVLayer* layer = GetCurrentLayer();
    switch (aWhich) {
    case 0:
        return layer->ConvXBmp2Scr(aValue);
    case 1:
        return layer->ConvYBmp2Scr(aValue);
    case 2:
        return layer->ConvXScr2Bmp(aValue);
    default:
        return layer->ConvYScr2Bmp(aValue);
    }
}

TRect TOvraluxView::RectBmp2Scr(const TRect& aRect) const {
    return Rect(XBmp2Scr(aRect.Left), YBmp2Scr(aRect.Top), XBmp2Scr(aRect.Right), YBmp2Scr(aRect.Bottom));
}

TRect TOvraluxView::RectScr2Bmp(const TRect& aRect) const {
    return Rect(XScr2Bmp(aRect.Left), YScr2Bmp(aRect.Top), XScr2Bmp(aRect.Right), YScr2Bmp(aRect.Bottom));
}

// ---- Derived read-outs ----------------------------------------------------------------------------------

int32_t TOvraluxView::IdealImageWidth() const {
    // The canvas width is multiplied by the viewport's horizontal zoom factor, then rounded and
    // clamped. For example, a canvas of 400 with a factor of 1.5 gives 600.
    return ClampToInt32(static_cast<double>(Round(fViewport.GetCanvas().Width() * fViewport.GetZoomD100X())));
}

int32_t TOvraluxView::IdealImageHeight() const {
    return ClampToInt32(
        static_cast<double>(Round(fViewport.GetCanvas().Height() * fViewport.GetZoomD100Y())));
}

int32_t TOvraluxView::IdealComponentWidth() const {
    // The image on screen plus what surrounds the view area: border, margins, scroll bars.
    return IdealImageWidth() + (fWidth - GetClientWidth()) + 2 * fOuterMargin;
}

int32_t TOvraluxView::IdealComponentHeight() const {
    return IdealImageHeight() + (fHeight - GetClientHeight()) + 2 * fOuterMargin;
}

// The source rectangle of the render rectangles is the part of the bitmap on screen. Because it
// goes through GetRenderRectangles, calling this also updates the canvas and tables.
TRect TOvraluxView::VisibleBitmapRect() {
    int32_t xDst = 0, yDst = 0, dxDst = 0, dyDst = 0, xSrc = 0, ySrc = 0, dxSrc = 0, dySrc = 0;
    GetRenderRectangles(xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc);
    return Bounds(xSrc, ySrc, dxSrc, dySrc);
}

} // namespace ov
