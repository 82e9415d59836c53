// The view's zoom: zoom steps and auto-fit, the ideal zoom of each fit, and zooming at a point.

#include "graphics/OVGeometry.h"
#include "graphics/TOVGlobalSettings.h"
#include "platform/controls/ScreenMetrics.h"
#include "platform/rtl/Math.h"
#include "view/TOvraluxView.h"

#include <algorithm>
#include <cmath>

namespace ov {

using enum TScrollBarKind;

// ---- Zoom -----------------------------------------------------------------------------------------------

void TOvraluxView::SetZoom(double aValue) {
    // Axis 0 sets both zooms, 1 only the horizontal one and 2 only the vertical one.
    ZoomStep(aValue, 0);
}

void TOvraluxView::SetZoomX(double aValue) {
    ZoomStep(aValue, 1);
}

void TOvraluxView::SetZoomY(double aValue) {
    ZoomStep(aValue, 2);
}

void TOvraluxView::StartDelayedZoomFilter() {
    // The filter is delayed only when delaying is enabled, a resampling filter is chosen, and at
    // least one axis is not at 100. Otherwise the view countdown starts at 0 ticks.
    const bool delayFilter = fDelayZoomFilter && fZoomFilter != TResampleFilter::rfNone &&
                             (fViewport.GetZoomX() != 100 || fViewport.GetZoomY() != 100);
    StartStableCountdown(delayFilter ? fDelayZoomTicks : 0, fDelayAniSelTicks);
}

void TOvraluxView::ZoomStep(double aValue, int aAxis) {
    StopSmoothScroll();
    // The changing event fires with the requested value before any checks, so it fires even when
    // the zoom is then rejected or unchanged.
    Fire(fOnViewChanging, this, 2, aValue);
    const TRect& canvas = fViewport.GetCanvas();
    if (!TOVViewport::ZoomAcceptable(aValue, canvas.Width(), canvas.Height()))
        return;
    // For axis 0 both axes must already equal the value; for example, a 200/100 view set to 200
    // still proceeds.
    if ((aAxis == 0 && aValue == fViewport.GetZoomX() && aValue == fViewport.GetZoomY()) ||
        (aAxis == 1 && aValue == fViewport.GetZoomX()) || (aAxis == 2 && aValue == fViewport.GetZoomY()))
        return;
    // A manual zoom either turns auto-fit off for good, or suspends it through
    // fTempDisableAutoFit, which ApplyAutoFit checks. SetAutoFit, SetAutoShrink, SetAutoStretch
    // and Fit clear that flag.
    if (fDisplayOptions.Contains(TOVDisplayOption::ovdoDisableAutoFitWhenZoom))
        fAutoStretch = fAutoShrink = false;
    else
        fTempDisableAutoFit = true;
    StartDelayedZoomFilter();
    LockPaint();
    // Keep the canvas point at the centre of the view area.
    const TPoint centred =
        fViewport.OriginKeepingCentre(aValue, AvailWidth() / 2, AvailHeight() / 2, fOuterMargin);
    // When both axes change, geometry is rebuilt from the new zoom before the origin is clamped.
    // When one axis changes, the origin is clamped and set first, and only then is that axis's
    // zoom stored.
    if (aAxis == 0) {
        fViewport.StoreZoomX(aValue);
        fViewport.StoreZoomY(aValue);
        UpdateGeometry();
        fViewport.SetOrigin(ClampedOrigin(centred));
    } else {
        const TPoint origin = ClampedOrigin(centred);
        if (aAxis == 1) {
            fViewport.SetOrigin(origin.X, fViewport.GetViewY());
            fViewport.StoreZoomX(aValue);
        } else {
            fViewport.SetOrigin(fViewport.GetViewX(), origin.Y);
            fViewport.StoreZoomY(aValue);
        }
    }
    // Twice: the first pass may show or hide scroll bars and so change the view area.
    fUpdateReason = TOVUpdateReason::ovurZoomed;
    Update();
    fUpdateReason = TOVUpdateReason::ovurZoomed;
    Update();
    // After the two updates, render tables are rebuilt, painting is unlocked, a repaint is
    // requested with Invalidate, and ViewChange reports the zoom.
    UpdateRenderTables();
    NPUnlockPaint();
    Invalidate();
    ViewChange(1);
}

void TOvraluxView::ApplyAutoFit() {
    // Auto-fit does nothing when neither stretching nor shrinking is on, while it is suspended by
    // a manual zoom, or while a layer is being edited.
    if (!(fAutoStretch || fAutoShrink) || fTempDisableAutoFit || GetEditingLayer() >= 0)
        return;
    const TOVRectangle layers = LayersRect(false, false);
    if (layers.width == 0 || layers.height == 0)
        return;
    Fire(fOnViewChanging, this, 2, fViewport.GetZoomX());
    // The fitted zoom is floored at 0.01 before the acceptability check.
    double zoom = std::max(GetIdealZoom(fAutoStretch, fAutoShrink, fFitMode), 0.01);
    const TRect& canvas = fViewport.GetCanvas();
    if (!TOVViewport::ZoomAcceptable(zoom, canvas.Width(), canvas.Height()))
        return;
    // The zoom step's centre-keeping rule, without its events, locks and updates.
    const TPoint centred =
        fViewport.OriginKeepingCentre(zoom, AvailWidth() / 2, AvailHeight() / 2, fOuterMargin);
    fViewport.StoreZoomX(zoom);
    fViewport.StoreZoomY(zoom);
    UpdateGeometry();
    fViewport.SetOrigin(ClampedOrigin(centred));
    UpdateRenderTables();
    ViewChange(0);
    // Centring follows only after a load (ovurIO), and only when cropping is non-zero and centring
    // is enabled.
    if (fUpdateReason == TOVUpdateReason::ovurIO && fFitCropping != 0 && fCenter)
        CenterImage();
    // Resets both stability counters so the view and selection count down afresh after the zoom
    // change.
    fViewStable = fSelStable = 0;
}

void TOvraluxView::SetAutoFit(bool aValue) {
    // Unlike the other setters, this one has no equality check and always clears the suspension
    // and updates.
    fAutoStretch = fAutoShrink = aValue;
    fTempDisableAutoFit = false;
    Update();
}

void TOvraluxView::SetAutoShrink(bool aValue) {
    if (aValue == fAutoShrink)
        return;
    fAutoShrink = aValue;
    fTempDisableAutoFit = false;
    Update();
}

void TOvraluxView::SetAutoStretch(bool aValue) {
    if (aValue == fAutoStretch)
        return;
    fAutoStretch = aValue;
    fTempDisableAutoFit = false;
    Update();
}

void TOvraluxView::SetFitMode(TOVFitMode aValue) {
    if (aValue == fFitMode)
        return;
    fFitMode = aValue;
    Update();
}

void TOvraluxView::SetFitCropping(double aValue) {
    // NaN and infinities are ignored. Other values are clamped, so 1.5 becomes 1 and -0.3 becomes
    // 0, and Update always follows.
    if (!std::isfinite(aValue))
        return;
    fFitCropping = std::clamp(aValue, 0.0, 1.0);
    Update();
}

void TOvraluxView::SetImageHorizAlignment(TOVHAlign aValue) {
    if (aValue == fImageHorizAlignment)
        return;
    fImageHorizAlignment = aValue;
    Update();
}

void TOvraluxView::SetImageVertAlignment(TOVVAlign aValue) {
    if (aValue == fImageVertAlignment)
        return;
    fImageVertAlignment = aValue;
    Update();
}

void TOvraluxView::SetScrollBarsAlwaysVisible(bool aValue) {
    if (aValue == fScrollBarsAlwaysVisible)
        return;
    fScrollBarsAlwaysVisible = aValue;
    Update();
}

void TOvraluxView::SetZoomFilter(TResampleFilter aValue) {
    if (aValue == fZoomFilter)
        return;
    fZoomFilter = aValue;
    Update();
}

// ---- Edges and ideal zoom -------------------------------------------------------------------------------

void TOvraluxView::CalcEdges(int32_t& aLeftEdge, int32_t& aTopEdge, int32_t& aRightEdge, int32_t& aBottomEdge,
                             bool aNoVertSB, bool aNoHorizSB) const {
    const TScreenMetrics metrics = GetScreenMetrics();
    int32_t horz = 0, vert = 0;
    // Each axis gets one edge value used for both sides, plus fOuterMargin. For example, a soft
    // shadow with a margin of 10 gives 19 on every side.
    switch (fBackgroundStyle) {
    case TOVBackgroundStyle::ovbsCropped:
        horz = metrics.EdgeX;
        vert = metrics.EdgeY;
        break;
    case TOVBackgroundStyle::ovbsCropShadow:
        horz = vert = 5;
        break;
    case TOVBackgroundStyle::ovbsSoftShadow:
        horz = vert = 9;
        break;
    default:
        // For other styles, a side without its scroll bar uses the border width. Otherwise it uses
        // half the gap between the control size and its client size.
        horz = aNoVertSB ? GetBorderWidth() : (fWidth - GetClientWidth()) / 2;
        vert = aNoHorizSB ? GetBorderWidth() : (fHeight - GetClientHeight()) / 2;
    }
    aLeftEdge = aRightEdge = horz + fOuterMargin;
    aTopEdge = aBottomEdge = vert + fOuterMargin;
}

// Returns a percentage. For example, 780 usable pixels over a 1560-pixel-wide layer box gives 780
// / 15.6 = 50.
double TOvraluxView::GetIdealZoom(double aCropping) const {
    const TOVRectangle layers = LayersRect(false, false);
    if (layers.width == 0 || layers.height == 0)
        return 0;
    const bool allowH = AllowsHorizontal(fScrollBars), allowV = AllowsVertical(fScrollBars);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    // Scroll bars count in the edges only when they are always visible and allowed.
    CalcEdges(left, top, right, bottom, !(fScrollBarsAlwaysVisible && allowH),
              !(fScrollBarsAlwaysVisible && allowV));
    // When cropping is requested and scroll bars are not always visible, room for the allowed
    // scroll bars is added to the edges.
    if (aCropping != 0 && !fScrollBarsAlwaysVisible) {
        const TScreenMetrics metrics = GetScreenMetrics();
        if (allowH)
            left += metrics.VScrollWidth;
        if (allowV)
            bottom += metrics.HScrollHeight;
    }
    const double zw = (fWidth - left - right) / (layers.width / 100.0);
    const double zh = (fHeight - top - bottom) / (layers.height / 100.0);
    // The smaller of the two zooms fits the whole box.
    double result = std::min(zw, zh);
    // Cropping moves the result from the smaller zoom toward the larger by that fraction. For
    // example, zw 50, zh 80 and cropping 0.5 give 65, never below the uncropped fit. The recursive
    // call passes 0, so it does not recurse again.
    if (aCropping > 0)
        result = std::max(GetIdealZoom(0), result + (std::max(zw, zh) - std::min(zw, zh)) * aCropping);
    return result;
}

// Gives independent per-axis zooms with no aspect kept. Both are 0 for an empty layer box, and
// aIgnoreScrollBars measures against the available area instead of the full control.
void TOvraluxView::GetIdealZoom(double& x, double& y, bool aIgnoreScrollBars) const {
    x = y = 0;
    const TOVRectangle layers = LayersRect(false, false);
    if (layers.width == 0 || layers.height == 0)
        return;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    CalcEdges(left, top, right, bottom, true, true);
    const int32_t width = aIgnoreScrollBars ? AvailWidth() : fWidth;
    const int32_t height = aIgnoreScrollBars ? AvailHeight() : fHeight;
    x = (width - left - right) / (layers.width / 100.0);
    y = (height - top - bottom) / (layers.height / 100.0);
}

double TOvraluxView::GetIdealZoom(bool aCanStretch, bool aCanShrink, TOVFitMode aFitMode) const {
    const TOVRectangle layers = LayersRect(false, false);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    CalcEdges(left, top, right, bottom, false, false);
    TOVFitSizes sizes;
    sizes.AreaWidth = GetClientWidth() - left - right;
    sizes.AreaHeight = GetClientHeight() - top - bottom;
    sizes.ImageWidth = layers.width;
    sizes.ImageHeight = layers.height;
    // The per-axis and whole zooms are filled in only when the area is positive and the layer box
    // is at least 2 pixels each way. Otherwise FitZoom gets the struct's defaults.
    if (sizes.AreaWidth > 0 && sizes.AreaHeight > 0 && layers.width > 1 && layers.height > 1) {
        GetIdealZoom(sizes.WidthZoom, sizes.HeightZoom, true);
        sizes.WholeZoom = GetIdealZoom(fFitCropping);
    }
    return TOVViewport::FitZoom(sizes, aCanStretch, aCanShrink, aFitMode);
}

// ---- Fit operations -------------------------------------------------------------------------------------

void TOvraluxView::Fit(bool aStretchSmall, double aCropping) {
    const TOVRectangle layers = LayersRect(false, false);
    // Fit, Stretch, FitToWidth and FitToHeight all do nothing for layer boxes under 2 pixels on
    // either side.
    if (layers.width < 2 || layers.height < 2)
        return;
    ShowScrollBar(sbHorizontal, false);
    ShowScrollBar(sbVertical, false);
    double zoom = GetIdealZoom(aCropping);
    // Without stretching, small images stop at 100 instead of being enlarged.
    if (!aStretchSmall)
        zoom = std::min(zoom, 100.0);
    SetZoom(zoom);
    // Cleared after SetZoom, which had suspended auto-fit, so auto-fit resumes.
    fTempDisableAutoFit = false;
}

void TOvraluxView::Stretch() {
    const TOVRectangle layers = LayersRect(false, false);
    if (layers.width < 2 || layers.height < 2)
        return;
    ShowScrollBar(sbHorizontal, false);
    ShowScrollBar(sbVertical, false);
    double x = 0, y = 0;
    GetIdealZoom(x, y, false);
    LockPaint();
    SetZoomX(x);
    SetZoomY(y);
    UnlockPaint();
    // Hidden again because the zoom steps' updates may have shown scroll bars.
    ShowScrollBar(sbHorizontal, false);
    ShowScrollBar(sbVertical, false);
}

void TOvraluxView::FitToWidth() {
    const TOVRectangle layers = LayersRect(false, false);
    if (layers.width < 2 || layers.height < 2)
        return;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    CalcEdges(left, top, right, bottom, true, false);
    LockPaint();
    // The first pass estimates from the edges, counting the vertical scroll bar as absent.
    SetZoom((fWidth - left - right) / (layers.width / 100.0));
    // Again, now that the scroll bars settled.
    SetZoom(AvailWidth() / (layers.width / 100.0));
    UnlockPaint();
}

void TOvraluxView::FitToHeight() {
    const TOVRectangle layers = LayersRect(false, false);
    if (layers.width < 2 || layers.height < 2)
        return;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    CalcEdges(left, top, right, bottom, false, true);
    LockPaint();
    SetZoom((fHeight - top - bottom) / (layers.height / 100.0));
    SetZoom(AvailHeight() / (layers.height / 100.0));
    UnlockPaint();
}

void TOvraluxView::CenterImage() {
    const TOVBitmap* image = GetCurrentImage();
    const int32_t w = image ? image->GetWidth() : 0, h = image ? image->GetHeight() : 0;
    // Each origin is half of the scaled image size minus the view size. For example, 1000 pixels
    // at 200% in an 800-pixel area gives (2000 - 800) / 2 = 600. The vertical term uses the client
    // height.
    SetViewXY(ClampToInt32(std::trunc((w * fViewport.GetZoomD100X() - AvailWidth()) / 2)),
              ClampToInt32(std::trunc((h * fViewport.GetZoomD100Y() - GetClientHeight()) / 2)));
}

// ---- Zoom at a point, zoom levels -----------------------------------------------------------------------

void TOvraluxView::ZoomAt(int32_t x, int32_t y, double aZoomVal, bool aCenter) {
    // Codes 0 and 1 report the screen point before zooming.
    Fire(fOnViewChanging, this, 0, double(x));
    Fire(fOnViewChanging, this, 1, double(y));
    LockPaint();
    UpdateRenderTables();
    // The bitmap point under (x, y) is taken before the zoom changes, after refreshing the render
    // tables so the conversion uses the current mapping.
    const int32_t bx = XScr2Bmp(x), by = YScr2Bmp(y);
    SetZoom(aZoomVal);
    UpdateRenderTables();
    if (aCenter) {
        const double g = fViewport.GetZoomX() / 100, gy = fViewport.GetZoomY() / 100;
        // Puts that bitmap point at the view centre. For example, 200% with by 300 and an
        // available height of 800 gives 600 - 400 = 200.
        SetViewXY(ClampToInt32(std::trunc(g * bx - AvailWidth() / 2)),
                  ClampToInt32(std::trunc(gy * by - AvailHeight() / 2)));
    } else {
        // The canvas pixel under (x, y) stays under it.
        SetViewXY(fViewport.OriginForX(bx, x), fViewport.OriginForY(by, y));
    }
    NPUnlockPaint();
    UpdateRenderTables();
    Update();
}

void TOvraluxView::ZoomIn(bool aFitAndFullOnly, int32_t x, int32_t y) {
    const double zoom = fViewport.GetZoomX(), fit = GetIdealZoom(0);
    double next;
    if (aFitAndFullOnly) {
        // Fit-and-full mode steps to the fit zoom, then to 100, then stops. For example, 30 goes
        // to fit 60, 60 goes to 100, and 150 does nothing.
        if (zoom < fit)
            next = fit;
        else if (zoom < 100)
            next = 100;
        else
            return;
    } else {
        next = TOVViewport::NextZoomUp(zoom);
        // A fit zoom strictly between the current and next step, compared by integer part, becomes
        // the next stop. For example, if NextZoomUp gives 75 from 50, a fit of 62.4 is chosen
        // instead.
        if (Trunc(fit) > Trunc(zoom) && Trunc(fit) < Trunc(next))
            next = fit;
    }
    // fMaxZoom caps the result only when positive, and the event receives the capped value.
    if (fMaxZoom > 0)
        next = std::min(next, static_cast<double>(fMaxZoom));
    Fire(fOnZoomIn, this, next);
    // Both coordinates must be -1 for a plain centred zoom. A point zoom is skipped when both axes
    // already equal the target.
    if (x == -1 && y == -1) {
        SetZoom(next);
        return;
    }
    if (next == fViewport.GetZoomX() && next == fViewport.GetZoomY())
        return;
    ZoomAt(x, y, next, false);
}

void TOvraluxView::ZoomOut(bool aFitAndFullOnly, int32_t x, int32_t y) {
    const double zoom = fViewport.GetZoomX(), fit = GetIdealZoom(0);
    double next;
    if (aFitAndFullOnly) {
        // This mirrors ZoomIn downward: fit first, then 100. There is no maximum cap here.
        if (zoom > fit)
            next = fit;
        else if (zoom > 100)
            next = 100;
        else
            return;
    } else {
        next = TOVViewport::NextZoomDown(zoom);
        if (Trunc(fit) < Trunc(zoom) && Trunc(fit) > Trunc(next))
            next = fit;
    }
    Fire(fOnZoomOut, this, next);
    // Either coordinate being -1 gives a plain centred zoom. A point zoom is skipped when either
    // axis already equals the target.
    if (x == -1 || y == -1) {
        SetZoom(next);
        return;
    }
    if (next == fViewport.GetZoomX() || next == fViewport.GetZoomY())
        return;
    ZoomAt(x, y, next, false);
}

} // namespace ov
