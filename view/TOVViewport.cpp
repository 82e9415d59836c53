/*
 * Maps between canvas pixels and zoomed positions for one view, one axis at a time. Zooms are
 * stored with their ratios zoom/100 and 100/zoom. Geometry computes the zoomed canvas size, the
 * visible extent and the offsets; RenderRectangles turns the snapped origin and extent into the
 * canvas rectangle to render and its zoomed size; UpdateTables rebuilds the lookup tables for that
 * size and slices working tables at the origin. That order matters, as each step reads fields the
 * one before sets. Snapping and origin finding use the tables only when they were built for the
 * current zoom and fall back to formulas otherwise.
 */
#include "view/TOVViewport.h"

#include "graphics/OVGeometry.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov {

namespace {

// The zoomed canvas, and with it each whole-canvas table, stays below this many pixels per side.
constexpr double kMaxZoomedSide = 1 << 24;

} // namespace

// ---- Zoom -----------------------------------------------------------------------------------------------

void TOVViewport::StoreZoomX(double aZoom) {
    fZoomX = aZoom;
    // Every conversion multiplies by one of these two ratios; zoom 250 stores 2.5 and 0.4.
    fZoomD100X = aZoom / 100;
    f100DZoomX = 100 / aZoom;
}

void TOVViewport::StoreZoomY(double aZoom) {
    fZoomY = aZoom;
    fZoomD100Y = aZoom / 100;
    f100DZoomY = 100 / aZoom;
}

bool TOVViewport::ZoomAcceptable(double aZoom, int32_t aCanvasW, int32_t aCanvasH) {
    // NaN, infinite, zero and negative zooms are rejected before anything divides by them.
    if (!std::isfinite(aZoom) || aZoom <= 0)
        return false;
    const double scale = aZoom / 100;
    // An empty canvas counts as 1 pixel, and the inverse ratio is bounded too: zoom 0.000001 gives
    // 100000000 canvas pixels per zoomed pixel, above 16777216, so it is rejected.
    return std::max(aCanvasW, 1) * scale < kMaxZoomedSide && std::max(aCanvasH, 1) * scale < kMaxZoomedSide &&
           100 / aZoom < kMaxZoomedSide;
}

double TOVViewport::NextZoomUp(double aZoom) {
    if (aZoom < 150) {
        // Below 150 the fixed ladder is used: 40 goes to 50 and 149 to 150.
        for (double level : {1.0, 5.0, 10.0, 25.0, 33.0, 50.0, 75.0, 100.0, 150.0})
            if (level > aZoom)
                return level;
    }
    const int64_t step = aZoom < 500 ? 100 : 250;
    // From 150 the steps are 100 below 500 and 250 from 500: 150 gives 200, 480 gives 500, 500
    // gives 750 and 620 gives 750.
    return static_cast<double>((Trunc(aZoom) / step + 1) * step);
}

double TOVViewport::NextZoomDown(double aZoom) {
    if (aZoom <= 200) {
        // At or below 200 the ladder is used: 200 gives 150 and 60 gives 50; a zoom at or below 1
        // finds no lower level and gives 1.
        for (double level : {150.0, 100.0, 75.0, 50.0, 33.0, 25.0, 10.0, 5.0, 1.0})
            if (level < aZoom)
                return level;
        return 1;
    }
    const int64_t step = aZoom <= 500 ? 100 : 250;
    // The -1 makes an exact multiple drop a whole step: 500 gives 400, 300 gives 200, 750 gives
    // 500.
    return static_cast<double>(((Trunc(aZoom) - 1) / step) * step);
}

// ---- Canvas and geometry
// -----------------------------------------------------------------------------------

bool TOVViewport::SetCanvas(const TRect& aCanvas) {
    // Returns whether the canvas changed, so the caller knows whether geometry must be redone.
    if (aCanvas == fCanvas)
        return false;
    fCanvas = aCanvas;
    return true;
}

void TOVViewport::Geometry(int32_t aAvailW, int32_t aAvailH, TOVHAlign aHorz, TOVVAlign aVert, int32_t aLeft,
                           int32_t aTop, int32_t aRightInset, int32_t aBottomInset) {
    // Zoomed canvas size, rounded: width 1000 at zoom 33 gives 330.
    fZZWW = RoundToInt32(fCanvas.Width() * fZoomD100X);
    fZZHH = RoundToInt32(fCanvas.Height() * fZoomD100Y);
    fOffX = fOffY = 0;
    // The extent is the part of the zoomed canvas that fits the available area.
    fExtX = std::min(fZZWW, aAvailW);
    fExtY = std::min(fZZHH, aAvailH);
    if (aHorz == TOVHAlign::ovhCenter)
        fOffX = (fExtX < aAvailW ? (aAvailW - fExtX) / 2 : 0) - fCanvas.Left;
    else if (aHorz == TOVHAlign::ovhRight && fExtX < aAvailW)
        fOffX = std::min(aAvailW - fZZWW, aAvailW - aRightInset);
    if (aVert == TOVVAlign::ovvCenter)
        fOffY = (fExtY < aAvailH ? (aAvailH - fExtY) / 2 : 0) - fCanvas.Top;
    else if (aVert == TOVVAlign::ovvBottom && fExtY < aAvailH)
        fOffY = std::min(aAvailH - fZZHH, aAvailH - aBottomInset);
    // The area's own position is added under every alignment.
    fOffX += aLeft;
    fOffY += aTop;
}

// Moves a zoomed position back to where the canvas pixel it shows begins; negative positions give
// 0, and positions past the zoomed size or outside the tables stay unchanged.
int32_t TOVViewport::Snap(const TAxisTables* aTables, int32_t aView, int32_t aZZ) {
    if (aView < 0)
        return 0;
    if (aTables && aView < aZZ && aTables->Exist() && aView < static_cast<int32_t>(aTables->Scr2Bmp.size())) {
        const int32_t pixel = aTables->Scr2Bmp[static_cast<size_t>(aView)];
        if (pixel < static_cast<int32_t>(aTables->Bmp2Scr.size()))
            return aTables->Bmp2Scr[static_cast<size_t>(pixel)];
    }
    return aView;
}

int32_t TOVViewport::SnapX(int32_t aViewX) const {
    // Tables of another zoom say nothing about this one.
    return Snap(fLutLastZoomX == fZoomX ? &fX : nullptr, aViewX, fZZWW);
}

int32_t TOVViewport::SnapY(int32_t aViewY) const {
    return Snap(fLutLastZoomY == fZoomY ? &fY : nullptr, aViewY, fZZHH);
}

int32_t TOVViewport::OriginFor(const TAxisTables* aTables, double aZoom, int32_t aBmp, int32_t aClient,
                               int32_t aOff) {
    // Finds the origin that puts canvas pixel aBmp at client aClient. Without tables at zoom 300,
    // pixel 20 starts at 60; with client 25 and offset 0 the wanted origin is 35, pixel 11 starts
    // at 33, which is before it, so pixel 12's start 36 is used and pixel 20 shows at 24.
    const double scale = aZoom / 100;
    // Where a canvas pixel starts on the zoomed canvas, and which pixel a zoomed position shows.
    const auto start = [&](int64_t aPixel) -> int64_t {
        if (aTables && aPixel >= 0 && aPixel < static_cast<int64_t>(aTables->Bmp2Scr.size()))
            return aTables->Bmp2Scr[static_cast<size_t>(aPixel)];
        // Above 100 a pixel starts at the next whole position: at zoom 250 pixel 1 starts at
        // ceil(2.5) = 3.
        return aZoom > 100 ? static_cast<int64_t>(std::ceil(aPixel * scale)) : Trunc(aPixel * scale);
    };
    const auto pixelAt = [&](int64_t aZoomed) -> int64_t {
        if (aTables && aZoomed >= 0 && aZoomed < static_cast<int64_t>(aTables->Scr2Bmp.size()))
            return aTables->Scr2Bmp[static_cast<size_t>(aZoomed)];
        return Trunc(aZoomed / scale);
    };
    const int64_t wanted = start(aBmp) - (int64_t{aClient} - aOff);
    // An origin at or before 0 is returned as is, with no snapping.
    if (wanted <= 0)
        return ClampToInt32(wanted);
    // The first pixel boundary at or after the wanted origin keeps the pixel's first column at or
    // left of aClient.
    const int64_t pixel = pixelAt(wanted);
    const int64_t boundary = start(pixel) >= wanted ? start(pixel) : start(pixel + 1);
    return ClampToInt32(boundary);
}

int32_t TOVViewport::OriginForX(int32_t aBmp, int32_t aClient) const {
    // The tables are used only when they exist and were built for this zoom.
    return OriginFor(fLutLastZoomX == fZoomX && fX.Exist() ? &fX : nullptr, fZoomX, aBmp, aClient, fOffX);
}

int32_t TOVViewport::OriginForY(int32_t aBmp, int32_t aClient) const {
    return OriginFor(fLutLastZoomY == fZoomY && fY.Exist() ? &fY : nullptr, fZoomY, aBmp, aClient, fOffY);
}

void TOVViewport::RenderRectangles() {
    // A zero zoomed size leaves the rectangle at 0 on that axis.
    fScX = fScW = fScY = fScH = 0;
    const int32_t canvasW = fCanvas.Width(), canvasH = fCanvas.Height();
    if (fZZWW != 0) {
        // Canvas pixels per zoomed pixel: a 1000-pixel canvas zoomed to 2500 gives 0.4, so origin
        // 100 starts at canvas pixel 40.
        const double ratio = static_cast<double>(canvasW) / fZZWW;
        fScX = RoundToInt32(SnapX(fViewX) * ratio);
        fScW = RoundToInt32(fExtX * ratio);
        // Rounding both values can reach one past the canvas edge; the width is trimmed back
        // inside.
        if (int64_t{fScX} + fScW > canvasW)
            --fScW;
    }
    if (fZZHH != 0) {
        const double ratio = static_cast<double>(canvasH) / fZZHH;
        fScY = RoundToInt32(SnapY(fViewY) * ratio);
        fScH = RoundToInt32(fExtY * ratio);
        if (int64_t{fScY} + fScH > canvasH)
            --fScH;
    }
    if (fZoomX > 100) {
        // Above 100 the rendered width is the zoomed size of the whole canvas pixels: 320 pixels
        // at 250 give 800; if the extent is 801, pixel 321 is added when it exists, giving 802.
        fRW = TruncToInt32(fScW * fZoomD100X);
        // One more, partly visible canvas pixel.
        if (fRW < fExtX && int64_t{fScX} + fScW + 1 <= canvasW) {
            ++fScW;
            fRW = TruncToInt32(fScW * fZoomD100X);
        }
    } else {
        // At or below 100 the rendered width is the extent itself.
        fRW = std::max(0, fExtX);
    }
    if (fZoomY > 100) {
        fRH = TruncToInt32(fScH * fZoomD100Y);
        if (fRH < fExtY && int64_t{fScY} + fScH + 1 <= canvasH) {
            ++fScH;
            fRH = TruncToInt32(fScH * fZoomD100Y);
        }
    } else {
        fRH = std::max(0, fExtY);
    }
}

// ---- Tables -----------------------------------------------------------------------------------------------

void TOVViewport::BuildAxis(TAxisTables& aTables, double aZoom, double aZoomD100, double a100DZoom,
                            int32_t aZZ, int32_t aR, int32_t aCanvasSize) {
    // A working table covers the rendered width in zoomed positions and its width in canvas
    // pixels.
    aTables.Scr2BmpSize = aR;
    aTables.Bmp2ScrSize = TruncToInt32(aR * a100DZoom);
    // n covers every zoomed position up to the zoomed size plus one rendered width, so a working
    // slice fits wherever the origin lies; m is the number of canvas pixels that cover n.
    const int64_t n = int64_t{aZZ} + aR + 1;
    const int64_t m = Trunc(static_cast<double>(n) * a100DZoom) + 1;
    aTables.Scr2Bmp.assign(static_cast<size_t>(n + 1), 0);
    aTables.Bmp2Scr.assign(static_cast<size_t>(m + 1), 0);
    // Scr2Bmp entries never name a pixel past the canvas; an empty canvas maps everything to 0.
    const int32_t last = std::max(aCanvasSize - 1, 0);
    if (aZoom > 100) {
        // Downwards, so that each canvas pixel keeps its first zoomed position.
        for (int64_t i = n - 1; i >= 0; --i) {
            // At zoom 250, positions 3 and 4 both give pixel 1; going down leaves Bmp2Scr[1] = 3,
            // the same start as ceil(2.5).
            const int64_t k = Trunc(static_cast<double>(i) * a100DZoom);
            aTables.Bmp2Scr[static_cast<size_t>(k)] = static_cast<int32_t>(i);
            aTables.Scr2Bmp[static_cast<size_t>(i)] = static_cast<int32_t>(std::min<int64_t>(k, last));
        }
    } else {
        // Downwards, so that each zoomed position keeps the lowest canvas pixel landing on it.
        for (int64_t j = m - 1; j >= 0; --j) {
            // At zoom 50, pixels 2 and 3 both land on position 1; going down leaves Scr2Bmp[1] =
            // 2.
            const int64_t s = Trunc(static_cast<double>(j) * aZoomD100);
            aTables.Bmp2Scr[static_cast<size_t>(j)] = static_cast<int32_t>(s);
            // Positions past the last Scr2Bmp entry are not written.
            if (s < static_cast<int64_t>(aTables.Scr2Bmp.size()))
                aTables.Scr2Bmp[static_cast<size_t>(s)] = static_cast<int32_t>(std::min<int64_t>(j, last));
        }
    }
}

void TOVViewport::UpdateTables(int32_t aImageW, int32_t aImageH) {
    const int32_t canvasW = fCanvas.Width(), canvasH = fCanvas.Height();
    // The tables are rebuilt only when zoom, rendered size or canvas size changed since the last
    // build; scrolling alone reuses them.
    if (fZoomX != fLutLastZoomX || fZoomY != fLutLastZoomY || fRW != fLutLastRW || fRH != fLutLastRH ||
        canvasW != fLutLastMaxLayerWidth || canvasH != fLutLastMaxLayerHeight) {
        // Cleared first, so when the sizes below are not positive no tables remain, and Snap and
        // OriginFor use the formulas.
        fX = {};
        fY = {};
        fLutLastZoomX = fZoomX;
        fLutLastZoomY = fZoomY;
        fLutLastRW = fRW;
        fLutLastRH = fRH;
        fLutLastMaxLayerWidth = canvasW;
        fLutLastMaxLayerHeight = canvasH;
        if (fRW > 0 && fRH > 0 && aImageW > 0 && aImageH > 0) {
            BuildAxis(fX, fZoomX, fZoomD100X, f100DZoomX, fZZWW, fRW, canvasW);
            BuildAxis(fY, fZoomY, fZoomD100Y, f100DZoomY, fZZHH, fRH, canvasH);
            // Counts actual rebuilds only.
            ++fTableBuilds;
        }
    }
    // The working tables follow the origin.
    fXScr2BmpWork.clear();
    // The working tables are emptied on every call and refilled only when both axes have tables.
    fYScr2BmpWork.clear();
    fSnappedViewX = SnapX(fViewX);
    fSnappedViewY = SnapY(fViewY);
    if (!fX.Exist() || !fY.Exist())
        return;
    // The slice starts at the snapped origin but is pulled back to fit: 1101 entries, slice size
    // 600 and origin 800 give a start of 501.
    fX.Scr2BmpStart = std::min(SnapX(fViewX), static_cast<int32_t>(fX.Scr2Bmp.size()) - fX.Scr2BmpSize);
    fY.Scr2BmpStart = std::min(SnapY(fViewY), static_cast<int32_t>(fY.Scr2Bmp.size()) - fY.Scr2BmpSize);
    fXScr2BmpWork.assign(fX.Scr2Bmp.begin() + fX.Scr2BmpStart,
                         fX.Scr2Bmp.begin() + fX.Scr2BmpStart + fX.Scr2BmpSize);
    fYScr2BmpWork.assign(fY.Scr2Bmp.begin() + fY.Scr2BmpStart,
                         fY.Scr2Bmp.begin() + fY.Scr2BmpStart + fY.Scr2BmpSize);
}

// ---- Origin and fit ---------------------------------------------------------------------------------------

TPoint TOVViewport::MinOrigin(bool aAllowNegative) const {
    if (!aAllowNegative)
        return Point(0, 0);
    // Negative origins reach only as far as a canvas that itself starts below 0.
    return Point(std::min(fCanvas.Left, 0), std::min(fCanvas.Top, 0));
}

TPoint TOVViewport::MaxOrigin(const TOVViewArea& aArea) const {
    // Truncated zoomed canvas sizes.
    const int64_t a0 = Trunc(fCanvas.Width() * fZoomD100X);
    const int64_t b0 = Trunc(fCanvas.Height() * fZoomD100Y);
    int64_t a = a0, b = b0;
    // One canvas pixel more on an axis that scrolls.
    if (fZoomX == fZoomY) {
        // With equal zooms, both axes get the extra pixel only when both exceed the available area
        // by more than 10 and the area scrolls; with unequal zooms each axis decides alone.
        if (aArea.AvailWidth + 10 < a0 && aArea.AvailHeight + 10 < b0 && aArea.Scrolls) {
            a = Trunc((fCanvas.Width() + 1) * fZoomX / 100);
            b = Trunc((fCanvas.Height() + 1) * fZoomY / 100);
        }
    } else {
        if (aArea.AvailWidth + 10 < a0 && aArea.Scrolls)
            a = Trunc((fCanvas.Width() + 1) * fZoomX / 100);
        if (aArea.AvailHeight + 10 < b0 && aArea.Scrolls)
            b = Trunc((fCanvas.Height() + 1) * fZoomY / 100);
    }
    if (a < 1 || b < 1)
        return Point(0, 0);
    int64_t mx = a - aArea.AvailWidth, my = b - aArea.AvailHeight;
    // A maximum below 0, or one that still maps to canvas pixel 0, gives no scrolling on that
    // axis.
    if (mx < 0 || XScr2Bmp(static_cast<int32_t>(std::min<int64_t>(mx, INT32_MAX))) == 0)
        mx = 0;
    if (my < 0 || YScr2Bmp(static_cast<int32_t>(std::min<int64_t>(my, INT32_MAX))) == 0)
        my = 0;
    // A control large enough for the whole zoomed canvas needs no origin.
    const bool wideEnough = aArea.ControlWidth >= a, highEnough = aArea.ControlHeight >= b;
    if (fZoomX == fZoomY) {
        if (wideEnough && highEnough)
            mx = my = 0;
    } else {
        if (wideEnough)
            mx = 0;
        if (highEnough)
            my = 0;
    }
    return Point(static_cast<int32_t>(std::min<int64_t>(mx, INT32_MAX)),
                 static_cast<int32_t>(std::min<int64_t>(my, INT32_MAX)));
}

TPoint TOVViewport::ClampOrigin(TPoint aOrigin, TPoint aMin, TPoint aMax) {
    // When the maximum is below the minimum, the minimum wins: min 0 and max -5 give 0.
    return Point(std::clamp(aOrigin.X, aMin.X, std::max(aMin.X, aMax.X)),
                 std::clamp(aOrigin.Y, aMin.Y, std::max(aMin.Y, aMax.Y)));
}

TPoint TOVViewport::OriginKeepingCentre(double aNewZoom, int32_t aHalfW, int32_t aHalfH,
                                        int32_t aMargin) const {
    // The canvas point under the centre now, in whole canvas pixels.
    const double cx = static_cast<double>(Round((aHalfW + fViewX + aMargin - fOffX) * f100DZoomX));
    const double cy = static_cast<double>(Round((aHalfH + fViewY + aMargin - fOffY) * f100DZoomY));
    return Point(ClampToInt32(std::trunc(cx * aNewZoom / 100 - aHalfW)),
                 ClampToInt32(std::trunc(cy * aNewZoom / 100 - aHalfH)));
}

double TOVViewport::FitZoom(const TOVFitSizes& aSizes, bool aCanStretch, bool aCanShrink, TOVFitMode aMode) {
    const int32_t cw = aSizes.AreaWidth, ch = aSizes.AreaHeight, w = aSizes.ImageWidth,
                  h = aSizes.ImageHeight;
    // An empty area or an image of at most one pixel on a side gives 100.
    if (cw <= 0 || ch <= 0 || w <= 1 || h <= 1)
        return 100;
    const bool widthDecides =
        aMode == TOVFitMode::ovfmWidth ||
        (aMode == TOVFitMode::ovfmBoth && static_cast<double>(w) / cw > static_cast<double>(h) / ch);
    double result = 100;
    if (widthDecides) {
        // Shrinking needs aCanShrink and enlarging needs aCanStretch; otherwise 100 is kept.
        if ((cw < w && aCanShrink) || (cw >= w && aCanStretch))
            result = aMode == TOVFitMode::ovfmWidth ? aSizes.WidthZoom : aSizes.WholeZoom;
    } else {
        if ((ch < h && aCanShrink) || (ch >= h && aCanStretch))
            result = aMode == TOVFitMode::ovfmHeight ? aSizes.HeightZoom : aSizes.WholeZoom;
    }
    // A non-finite zoom from the sizes falls back to 100.
    return std::isfinite(result) ? result : 100;
}

// ---- Conversions ------------------------------------------------------------------------------------------

int32_t TOVViewport::Bmp2ScrFormula(int32_t aValue, int32_t aSnappedView, double a100DZoom, double aZoomD100,
                                    int32_t aOff) {
    // The snapped origin is converted to whole canvas pixels and subtracted before scaling: at
    // zoom 200, origin 100 gives -50, so pixel 70 lands at 40 plus the offset.
    const int64_t shifted = int64_t{aValue} + Round(-aSnappedView * a100DZoom);
    return RoundToInt32(static_cast<double>(shifted) * aZoomD100 + aOff);
}

int32_t TOVViewport::Scr2BmpFormula(int64_t aOffset, double a100DZoom, int32_t aSc) {
    // A zoomed offset within the rendered rectangle, converted to canvas pixels and added to the
    // rectangle's first pixel aSc, then truncated.
    return TruncToInt32(static_cast<double>(aOffset) * a100DZoom + aSc);
}

} // namespace ov
