// The view's zoom, origin, scroll bars, fitting and wheel: the orchestration around its viewport.

#include "graphics/OVGeometry.h"
#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVLayer.h"
#include "platform/controls/ScreenMetrics.h"
#include "platform/controls/TTimer.h"
#include "platform/rtl/Math.h"
#include "view/TOvraluxView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov {

using enum TOVScrollCommand;
using enum TScrollBarKind;

namespace {

bool AllowsHorizontal(TScrollStyle aStyle) {
    return aStyle == TScrollStyle::ssHorizontal || aStyle == TScrollStyle::ssBoth;
}

bool AllowsVertical(TScrollStyle aStyle) {
    return aStyle == TScrollStyle::ssVertical || aStyle == TScrollStyle::ssBoth;
}

} // namespace

// ---- The layers' bounds
// ------------------------------------------------------------------------------------

TOVDRect TOvraluxView::LayersRectD(bool aSelOnly, bool aExcludeLayer0) const {
    constexpr double kStart = 2147483647;
    double left = kStart, top = kStart, right = 0, bottom = 0;
    const TOVLayer& background = fLayerList->At(0);
    const TOVDRect backgroundRect{background.GetPosXD(), background.GetPosYD(),
                                  background.GetPosXD() + background.GetWidthD(),
                                  background.GetPosYD() + background.GetHeightD()};
    for (size_t i = 0; i < fLayerList->Items().size(); ++i) {
        const TOVLayer& layer = *fLayerList->Items()[i];
        if ((i == 0 && aExcludeLayer0) || (aSelOnly && !layer.GetSelected()))
            continue;
        TOVDRect r{layer.GetPosXD(), layer.GetPosYD(), layer.GetPosXD() + layer.GetWidthD(),
                   layer.GetPosYD() + layer.GetHeightD()};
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

TOVRectangle TOvraluxView::LayersRect(bool aSelOnly, bool aExcludeLayer0) const {
    const TOVDRect r = LayersRectD(aSelOnly, aExcludeLayer0);
    return {ClampToInt32(std::trunc(r.Left)), ClampToInt32(std::trunc(r.Top)),
            ClampToInt32(static_cast<double>(Round(r.Right - r.Left))),
            ClampToInt32(static_cast<double>(Round(r.Bottom - r.Top)))};
}

// ---- Canvas, geometry, tables
// ------------------------------------------------------------------------------

bool TOvraluxView::UpdateCanvas() {
    TRect canvas;
    if (fLayerOptions.Contains(TOVLayerOption::loDynamicCanvas)) {
        const TOVRectangle r = LayersRect(false, false);
        canvas = Bounds(r.x, r.y, r.width, r.height);
    } else {
        const TOVLayer& background = fLayerList->At(0);
        canvas = Rect(0, 0, background.GetWidth(), background.GetHeight());
    }
    return fViewport.SetCanvas(canvas);
}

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

void TOvraluxView::UpdateRenderTables() {
    UpdateGeometry();
    fViewport.RenderRectangles();
    const TOVBitmap* image = fLayerList->At(0).GetBitmap();
    fViewport.UpdateTables(image ? image->GetWidth() : 0, image ? image->GetHeight() : 0);
}

void TOvraluxView::GetRenderRectangles(int32_t& aXDst, int32_t& aYDst, int32_t& aDxDst, int32_t& aDyDst,
                                       int32_t& aXSrc, int32_t& aYSrc, int32_t& aDxSrc, int32_t& aDySrc) {
    UpdateCanvas();
    UpdateRenderTables();
    aXDst = fViewport.fOffX;
    aYDst = fViewport.fOffY;
    aDxDst = fViewport.fRW;
    aDyDst = fViewport.fRH;
    aXSrc = fViewport.fScX;
    aYSrc = fViewport.fScY;
    aDxSrc = fViewport.fScW;
    aDySrc = fViewport.fScH;
}

// ---- Conversions
// ---------------------------------------------------------------------------------------------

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

// ---- Origin bounds
// -------------------------------------------------------------------------------------------

void TOvraluxView::GetMinViewXY(int32_t& aMx, int32_t& aMy, bool aAllowNegative) const {
    aMx = aMy = 0;
    if (aAllowNegative && GetLayersCount() > 1) {
        aMx = std::min(fViewport.GetCanvas().Left, 0);
        aMy = std::min(fViewport.GetCanvas().Top, 0);
    }
}

void TOvraluxView::GetMaxViewXY(int32_t& aMx, int32_t& aMy) {
    const TRect& canvas = fViewport.GetCanvas();
    const int32_t availW = AvailWidth(), availH = AvailHeight();
    const double zoomX = fViewport.fZoomX, zoomY = fViewport.fZoomY;
    const int64_t a0 = Trunc(canvas.Width() * fViewport.fZoomD100X);
    const int64_t b0 = Trunc(canvas.Height() * fViewport.fZoomD100Y);
    const bool scrolls = fScrollBars != TScrollStyle::ssNone;
    int64_t a = a0, b = b0;
    // One canvas pixel more on an axis that scrolls.
    if (zoomX == zoomY) {
        if (availW + 10 < a0 && availH + 10 < b0 && scrolls) {
            a = Trunc((canvas.Width() + 1) * zoomX / 100);
            b = Trunc((canvas.Height() + 1) * zoomY / 100);
        }
    } else {
        if (availW + 10 < a0 && scrolls)
            a = Trunc((canvas.Width() + 1) * zoomX / 100);
        if (availH + 10 < b0 && scrolls)
            b = Trunc((canvas.Height() + 1) * zoomY / 100);
    }
    aMx = aMy = 0;
    if (a < 1 || b < 1)
        return;
    int64_t mx = a - availW, my = b - availH;
    if (mx < 0 || XScr2Bmp(static_cast<int32_t>(std::min<int64_t>(mx, INT32_MAX))) == 0)
        mx = 0;
    if (my < 0 || YScr2Bmp(static_cast<int32_t>(std::min<int64_t>(my, INT32_MAX))) == 0)
        my = 0;
    // A control large enough for the whole zoomed canvas needs no origin.
    const bool wideEnough = fWidth - 2 * fOuterMargin >= a, highEnough = fHeight - 2 * fOuterMargin >= b;
    if (zoomX == zoomY) {
        if (wideEnough && highEnough)
            mx = my = 0;
    } else {
        if (wideEnough)
            mx = 0;
        if (highEnough)
            my = 0;
    }
    aMx = static_cast<int32_t>(std::min<int64_t>(mx, INT32_MAX));
    aMy = static_cast<int32_t>(std::min<int64_t>(my, INT32_MAX));
}

// ---- Setting the origin
// ----------------------------------------------------------------------------------------

void TOvraluxView::SetViewX(int32_t aValue) {
    SetViewXY(aValue, fViewport.fViewY);
}

void TOvraluxView::SetViewY(int32_t aValue) {
    SetViewXY(fViewport.fViewX, aValue);
}

void TOvraluxView::SetViewXY(int32_t x, int32_t y) {
    Fire(fOnViewChanging, this, 0, double(x));
    Fire(fOnViewChanging, this, 1, double(y));
    if (x == fViewport.fViewX && y == fViewport.fViewY)
        return;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    GetMinViewXY(minX, minY, true);
    GetMaxViewXY(maxX, maxY);
    x = std::clamp(x, minX, std::max(minX, maxX));
    y = std::clamp(y, minY, std::max(minY, maxY));
    if (x == fViewport.fViewX && y == fViewport.fViewY)
        return;
    StartDelayedZoomFilter();
    fViewport.fViewX = x;
    fViewport.fViewY = y;
    fUpdateBackBuffer = true;
    fFullUpdateRequest = true;
    Invalidate();
    if (AllowsHorizontal(fScrollBars))
        SetScrollPos(sbHorizontal, static_cast<int32_t>(Trunc(x / fRXScroll)));
    if (AllowsVertical(fScrollBars))
        SetScrollPos(sbVertical, static_cast<int32_t>(Trunc(y / fRYScroll)));
    // The conversions follow the origin at once (the working tables only move; nothing is rebuilt).
    UpdateRenderTables();
    ViewChange(0);
}

// ---- Zoom
// ------------------------------------------------------------------------------------------------------

void TOvraluxView::SetZoom(double aValue) {
    ZoomStep(aValue, 0);
}

void TOvraluxView::SetZoomX(double aValue) {
    ZoomStep(aValue, 1);
}

void TOvraluxView::SetZoomY(double aValue) {
    ZoomStep(aValue, 2);
}

void TOvraluxView::StartDelayedZoomFilter() {
    if (fDelayZoomFilter && fZoomFilter != TResampleFilter::rfNone &&
        (fViewport.fZoomX != 100 || fViewport.fZoomY != 100))
        fViewStable = fDelayZoomTicks;
    fSelStable = fDelayAniSelTicks;
}

void TOvraluxView::ZoomStep(double aValue, int aAxis) {
    StopSmoothScroll();
    Fire(fOnViewChanging, this, 2, aValue);
    const TRect& canvas = fViewport.GetCanvas();
    if (!TOVViewport::ZoomAcceptable(aValue, canvas.Width(), canvas.Height()))
        return;
    if ((aAxis == 0 && aValue == fViewport.fZoomX && aValue == fViewport.fZoomY) ||
        (aAxis == 1 && aValue == fViewport.fZoomX) || (aAxis == 2 && aValue == fViewport.fZoomY))
        return;
    if (fDisplayOptions.Contains(TOVDisplayOption::ovdoDisableAutoFitWhenZoom))
        fAutoStretch = fAutoShrink = false;
    else
        fTempDisableAutoFit = true;
    StartDelayedZoomFilter();
    LockPaint();
    // Keep the canvas point at the centre of the view area.
    const int32_t hw = AvailWidth() / 2, hh = AvailHeight() / 2;
    const double cx = static_cast<double>(
        Round((hw + fViewport.fViewX + fOuterMargin - fViewport.fOffX) * fViewport.f100DZoomX));
    const double cy = static_cast<double>(
        Round((hh + fViewport.fViewY + fOuterMargin - fViewport.fOffY) * fViewport.f100DZoomY));
    int32_t newX = ClampToInt32(std::trunc(cx * aValue / 100 - hw));
    int32_t newY = ClampToInt32(std::trunc(cy * aValue / 100 - hh));
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (aAxis == 0) {
        fViewport.StoreZoomX(aValue);
        fViewport.StoreZoomY(aValue);
        UpdateGeometry();
        GetMinViewXY(minX, minY, true);
        GetMaxViewXY(maxX, maxY);
        fViewport.fViewX = std::clamp(newX, minX, std::max(minX, maxX));
        fViewport.fViewY = std::clamp(newY, minY, std::max(minY, maxY));
    } else {
        GetMinViewXY(minX, minY, true);
        GetMaxViewXY(maxX, maxY);
        if (aAxis == 1) {
            fViewport.fViewX = std::clamp(newX, minX, std::max(minX, maxX));
            fViewport.StoreZoomX(aValue);
        } else {
            fViewport.fViewY = std::clamp(newY, minY, std::max(minY, maxY));
            fViewport.StoreZoomY(aValue);
        }
    }
    // Twice: the first pass may show or hide scroll bars and so change the view area.
    fUpdateReason = TOVUpdateReason::ovurZoomed;
    Update();
    fUpdateReason = TOVUpdateReason::ovurZoomed;
    Update();
    UpdateRenderTables();
    NPUnlockPaint();
    Invalidate();
    ViewChange(1);
}

void TOvraluxView::ApplyAutoFit() {
    if (!(fAutoStretch || fAutoShrink) || fTempDisableAutoFit || fEditingLayer >= 0)
        return;
    const TOVRectangle layers = LayersRect(false, false);
    if (layers.width == 0 || layers.height == 0)
        return;
    Fire(fOnViewChanging, this, 2, fViewport.fZoomX);
    double zoom = std::max(GetIdealZoom(fAutoStretch, fAutoShrink, fFitMode), 0.01);
    const TRect& canvas = fViewport.GetCanvas();
    if (!TOVViewport::ZoomAcceptable(zoom, canvas.Width(), canvas.Height()))
        return;
    // The zoom step's centre-keeping rule, without its events, locks and updates.
    const int32_t hw = AvailWidth() / 2, hh = AvailHeight() / 2;
    const double cx = static_cast<double>(
        Round((hw + fViewport.fViewX + fOuterMargin - fViewport.fOffX) * fViewport.f100DZoomX));
    const double cy = static_cast<double>(
        Round((hh + fViewport.fViewY + fOuterMargin - fViewport.fOffY) * fViewport.f100DZoomY));
    fViewport.StoreZoomX(zoom);
    fViewport.StoreZoomY(zoom);
    UpdateGeometry();
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    GetMinViewXY(minX, minY, true);
    GetMaxViewXY(maxX, maxY);
    fViewport.fViewX = std::clamp(ClampToInt32(std::trunc(cx * zoom / 100 - hw)), minX, std::max(minX, maxX));
    fViewport.fViewY = std::clamp(ClampToInt32(std::trunc(cy * zoom / 100 - hh)), minY, std::max(minY, maxY));
    UpdateRenderTables();
    ViewChange(0);
    if (fUpdateReason == TOVUpdateReason::ovurIO && fFitCropping != 0 && fCenter)
        CenterImage();
    fViewStable = fSelStable = 0;
}

void TOvraluxView::SetAutoFit(bool aValue) {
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

// ---- Scroll bars
// ------------------------------------------------------------------------------------------------

void TOvraluxView::SetupScrollBars() {
    int32_t mx = 0, my = 0;
    GetMaxViewXY(mx, my);
    const auto setup = [this](TScrollBarKind aKind, bool aAllowed, int32_t aMax, int32_t aAvail,
                              int32_t aView, double& aRatio) {
        if (!aAllowed) {
            ShowScrollBar(aKind, false);
            return;
        }
        if (aMax < 1) {
            if (fScrollBarsAlwaysVisible) {
                SetScrollInfo(aKind, {0, 0, 0, 0});
                EnableScrollBar(aKind, false);
                ShowScrollBar(aKind, true);
            } else {
                ShowScrollBar(aKind, false);
            }
            return;
        }
        aRatio = (static_cast<double>(aAvail) + aMax) / 65535;
        SetScrollInfo(aKind, {0, 65535, static_cast<int32_t>(Trunc(aAvail / aRatio)),
                              static_cast<int32_t>(Trunc(aView / aRatio))});
        EnableScrollBar(aKind, true);
        ShowScrollBar(aKind, true);
    };
    setup(sbHorizontal, AllowsHorizontal(fScrollBars), mx, AvailWidth(), fViewport.fViewX, fRXScroll);
    setup(sbVertical, AllowsVertical(fScrollBars), my, AvailHeight(), fViewport.fViewY, fRYScroll);
}

namespace {

// Where a scroll command takes an origin: aLine and aPage are the axis' steps, aLargest its largest origin.
int32_t ScrollTarget(TOVScrollCommand aCommand, int32_t aPosition, int32_t aOld, int32_t aLine, int32_t aPage,
                     int32_t aLargest) {
    int64_t target = aOld;
    switch (aCommand) {
    case ovscPosition:
        target = aPosition;
        break;
    case ovscBottom:
        target = aLargest;
        break;
    case ovscTop:
        target = 0;
        break;
    case ovscLineDown:
        target = int64_t{aOld} + aLine;
        break;
    case ovscLineUp:
        target = int64_t{aOld} - aLine;
        break;
    case ovscPageDown:
        target = int64_t{aOld} + aPage;
        break;
    case ovscPageUp:
        target = int64_t{aOld} - aPage;
        break;
    case ovscEndScroll:
        break;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX));
}

// A line is one canvas pixel on screen (times LineStep); a page the view area (or PageStep lines).
void ScrollSteps(const TOVScrollBarParams& aParams, double aZoomD100, int32_t aAvail, int32_t& aLine,
                 int32_t& aPage) {
    const int32_t pixel = std::max<int32_t>(static_cast<int32_t>(Trunc(aZoomD100)), 1);
    aLine = aParams.LineStep == -1 ? pixel : pixel * aParams.LineStep;
    aPage = aParams.PageStep == -1 ? aAvail : pixel * aParams.PageStep;
}

} // namespace

bool TOvraluxView::DoHorizScroll(TOVScrollCommand aCommand, int32_t aPosition) {
    int32_t line = 0, page = 0, mx = 0, my = 0;
    ScrollSteps(fHScrollBarParams, fViewport.fZoomD100X, AvailWidth(), line, page);
    GetMaxViewXY(mx, my);
    const int32_t old = fViewport.fViewX;
    SetViewX(ScrollTarget(aCommand, aPosition, old, line, page, mx));
    return fViewport.fViewX != old;
}

bool TOvraluxView::DoVertScroll(TOVScrollCommand aCommand, int32_t aPosition) {
    int32_t line = 0, page = 0, mx = 0, my = 0;
    ScrollSteps(fVScrollBarParams, fViewport.fZoomD100Y, AvailHeight(), line, page);
    GetMaxViewXY(mx, my);
    const int32_t old = fViewport.fViewY;
    SetViewY(ScrollTarget(aCommand, aPosition, old, line, page, my));
    return fViewport.fViewY != old;
}

void TOvraluxView::HandleScrollMessage(TMessage& aMessage, bool aVertical) {
    const int32_t code = LoWord(aMessage.WParam), thumb = HiWord(aMessage.WParam);
    const TOVScrollBarParams& params = aVertical ? fVScrollBarParams : fHScrollBarParams;
    const double ratio = aVertical ? fRYScroll : fRXScroll;
    TOVScrollCommand command = ovscEndScroll;
    int32_t position = aVertical ? fViewport.fViewY : fViewport.fViewX;
    switch (code) {
    case SB_LINEUP:
        command = ovscLineUp;
        break;
    case SB_LINEDOWN:
        command = ovscLineDown;
        break;
    case SB_PAGEUP:
        command = ovscPageUp;
        break;
    case SB_PAGEDOWN:
        command = ovscPageDown;
        break;
    case SB_TOP:
        command = ovscTop;
        break;
    case SB_BOTTOM:
        command = ovscBottom;
        break;
    case SB_THUMBTRACK:
        if (!params.Tracking)
            return;
        [[fallthrough]];
    case SB_THUMBPOSITION:
        command = ovscPosition;
        position = static_cast<int32_t>(Round(thumb * ratio));
        break;
    default:
        command = ovscEndScroll;
    }
    if (aVertical)
        DoVertScroll(command, position);
    else
        DoHorizScroll(command, position);
}

// ---- Smooth scrolling and zooming
// -------------------------------------------------------------------------------

void TOvraluxView::StopSmoothScroll() {
    // The timer stays (it may be the one calling); stopped, it is idle.
    if (!fSmoothScrollTimer || !fSmoothScrollTimer->GetEnabled())
        return;
    fSmoothScrollTimer->SetEnabled(false);
    Fire(fOnFinishSmoothTask, this, TOVSmoothTask::ovstScroll);
}

void TOvraluxView::StopSmoothZoom() {
    if (!fSmoothZoomTimer || !fSmoothZoomTimer->GetEnabled())
        return;
    fSmoothZoomTimer->SetEnabled(false);
    Fire(fOnFinishSmoothTask, this, TOVSmoothTask::ovstZoom);
}

void TOvraluxView::SetViewXYSmooth(int32_t x, int32_t y) {
    if (fSmoothScrollValue == 0) {
        SetViewXY(x, y);
        return;
    }
    fSmoothScrollTargetX = x;
    fSmoothScrollTargetY = y;
    if (fSmoothScrollTimer && fSmoothScrollTimer->GetEnabled())
        return;
    const auto step = [this] {
        const int32_t oldX = fViewport.fViewX, oldY = fViewport.fViewY;
        const auto next = [this](int32_t aValue, int32_t aTarget) {
            return ClampToInt32(static_cast<double>(
                Round(aValue - static_cast<double>(aValue - aTarget) / fSmoothScrollValue)));
        };
        SetViewXY(next(oldX, fSmoothScrollTargetX), next(oldY, fSmoothScrollTargetY));
        if (fViewport.fViewX == oldX && fViewport.fViewY == oldY)
            StopSmoothScroll();
    };
    if (!fSmoothScrollTimer) {
        fSmoothScrollTimer = new TTimer(this);
        fSmoothScrollTimer->SetInterval(30);
    }
    fSmoothScrollTimer->SetOnTimer([step](TObject*) { step(); });
    fSmoothScrollTimer->SetEnabled(true);
    step();
}

void TOvraluxView::SetZoomSmooth(double aZoom, int32_t aZoomX, int32_t aZoomY) {
    const auto apply = [this](double aValue) {
        if (fSmoothZoomX == -1 && fSmoothZoomY == -1)
            SetZoom(aValue);
        else
            ZoomAt(fSmoothZoomX, fSmoothZoomY, aValue, false);
    };
    fSmoothZoomTarget = aZoom;
    fSmoothZoomX = aZoomX;
    fSmoothZoomY = aZoomY;
    if (fSmoothZoomValue == 0) {
        apply(aZoom);
        return;
    }
    if (fSmoothZoomTimer && fSmoothZoomTimer->GetEnabled())
        return;
    const auto step = [this, apply] {
        const double b = (fViewport.fZoomX - fSmoothZoomTarget) / fSmoothZoomValue;
        if (std::fabs(b) <= 1.0 / fSmoothZoomValue) {
            SetZoom(fSmoothZoomTarget);
            StopSmoothZoom();
            return;
        }
        apply(fViewport.fZoomX - b);
    };
    if (!fSmoothZoomTimer) {
        fSmoothZoomTimer = new TTimer(this);
        fSmoothZoomTimer->SetInterval(30);
    }
    fSmoothZoomTimer->SetOnTimer([step](TObject*) { step(); });
    fSmoothZoomTimer->SetEnabled(true);
    step();
}

void TOvraluxView::SelectionTimerTick() {
    if (fSelStable > 0)
        --fSelStable;
    if (fViewStable > 0 && --fViewStable == 0)
        Update();
}

// ---- Edges and ideal zoom
// ---------------------------------------------------------------------------------------

void TOvraluxView::CalcEdges(int32_t& aLeftEdge, int32_t& aTopEdge, int32_t& aRightEdge, int32_t& aBottomEdge,
                             bool aNoVertSB, bool aNoHorizSB) const {
    const TScreenMetrics metrics = GetScreenMetrics();
    int32_t horz = 0, vert = 0;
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
        horz = aNoVertSB ? GetBorderWidth() : (fWidth - GetClientWidth()) / 2;
        vert = aNoHorizSB ? GetBorderWidth() : (fHeight - GetClientHeight()) / 2;
    }
    aLeftEdge = aRightEdge = horz + fOuterMargin;
    aTopEdge = aBottomEdge = vert + fOuterMargin;
}

double TOvraluxView::GetIdealZoom(double aCropping) const {
    const TOVRectangle layers = LayersRect(false, false);
    if (layers.width == 0 || layers.height == 0)
        return 0;
    const bool allowH = AllowsHorizontal(fScrollBars), allowV = AllowsVertical(fScrollBars);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    CalcEdges(left, top, right, bottom, !(fScrollBarsAlwaysVisible && allowH),
              !(fScrollBarsAlwaysVisible && allowV));
    if (aCropping != 0 && !fScrollBarsAlwaysVisible) {
        const TScreenMetrics metrics = GetScreenMetrics();
        if (allowH)
            left += metrics.VScrollWidth;
        if (allowV)
            bottom += metrics.HScrollHeight;
    }
    const double zw = (fWidth - left - right) / (layers.width / 100.0);
    const double zh = (fHeight - top - bottom) / (layers.height / 100.0);
    double result = std::min(zw, zh);
    if (aCropping > 0)
        result = std::max(GetIdealZoom(0), result + (std::max(zw, zh) - std::min(zw, zh)) * aCropping);
    return result;
}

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
    const int32_t cw = GetClientWidth() - left - right, ch = GetClientHeight() - top - bottom;
    const int32_t w = layers.width, h = layers.height;
    if (cw <= 0 || ch <= 0 || w <= 1 || h <= 1)
        return 100;
    double x = 0, y = 0;
    GetIdealZoom(x, y, true);
    const bool widthDecides =
        aFitMode == TOVFitMode::ovfmWidth ||
        (aFitMode == TOVFitMode::ovfmBoth && static_cast<double>(w) / cw > static_cast<double>(h) / ch);
    double result = 100;
    if (widthDecides) {
        const double candidate = aFitMode == TOVFitMode::ovfmWidth ? x : GetIdealZoom(fFitCropping);
        if ((cw < w && aCanShrink) || (cw >= w && aCanStretch))
            result = candidate;
    } else {
        const double candidate = aFitMode == TOVFitMode::ovfmHeight ? y : GetIdealZoom(fFitCropping);
        if ((ch < h && aCanShrink) || (ch >= h && aCanStretch))
            result = candidate;
    }
    return std::isfinite(result) ? result : 100;
}

// ---- Fit operations
// ----------------------------------------------------------------------------------------------

void TOvraluxView::Fit(bool aStretchSmall, double aCropping) {
    const TOVRectangle layers = LayersRect(false, false);
    if (layers.width < 2 || layers.height < 2)
        return;
    ShowScrollBar(sbHorizontal, false);
    ShowScrollBar(sbVertical, false);
    double zoom = GetIdealZoom(aCropping);
    if (!aStretchSmall)
        zoom = std::min(zoom, 100.0);
    SetZoom(zoom);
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
    const TOVBitmap* image = fLayerList->At(0).GetBitmap();
    const int32_t w = image ? image->GetWidth() : 0, h = image ? image->GetHeight() : 0;
    SetViewXY(ClampToInt32(std::trunc((w * fViewport.fZoomD100X - AvailWidth()) / 2)),
              ClampToInt32(std::trunc((h * fViewport.fZoomD100Y - GetClientHeight()) / 2)));
}

// ---- Zoom at a point, zoom levels
// ----------------------------------------------------------------------------

void TOvraluxView::ZoomAt(int32_t x, int32_t y, double aZoomVal, bool aCenter) {
    Fire(fOnViewChanging, this, 0, double(x));
    Fire(fOnViewChanging, this, 1, double(y));
    LockPaint();
    UpdateRenderTables();
    const int32_t bx = XScr2Bmp(x), by = YScr2Bmp(y);
    SetZoom(aZoomVal);
    UpdateRenderTables();
    if (aCenter) {
        const double g = fViewport.fZoomX / 100, gy = fViewport.fZoomY / 100;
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
    const double zoom = fViewport.fZoomX, fit = GetIdealZoom(0);
    double next;
    if (aFitAndFullOnly) {
        if (zoom < fit)
            next = fit;
        else if (zoom < 100)
            next = 100;
        else
            return;
    } else {
        next = TOVViewport::NextZoomUp(zoom);
        if (Trunc(fit) > Trunc(zoom) && Trunc(fit) < Trunc(next))
            next = fit;
    }
    if (fMaxZoom > 0)
        next = std::min(next, static_cast<double>(fMaxZoom));
    Fire(fOnZoomIn, this, next);
    if (x == -1 && y == -1) {
        SetZoom(next);
        return;
    }
    if (next == fViewport.fZoomX && next == fViewport.fZoomY)
        return;
    ZoomAt(x, y, next, false);
}

void TOvraluxView::ZoomOut(bool aFitAndFullOnly, int32_t x, int32_t y) {
    const double zoom = fViewport.fZoomX, fit = GetIdealZoom(0);
    double next;
    if (aFitAndFullOnly) {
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
    if (x == -1 || y == -1) {
        SetZoom(next);
        return;
    }
    if (next == fViewport.fZoomX || next == fViewport.fZoomY)
        return;
    ZoomAt(x, y, next, false);
}

// ---- The wheel
// --------------------------------------------------------------------------------------------------

void TOvraluxView::MouseWheelScroll(int aDirection, int32_t x, int32_t y) {
    const bool ctrl = IsKeyDown(vkControl), alt = IsKeyDown(vkMenu);
    const TOVMouseWheelParams& params =
        ctrl && fMouseWheelParamsAlt.Action != TOVMouseWheelParamsAction::ovmwNone ? fMouseWheelParamsAlt
                                                                                   : fMouseWheelParams;
    using enum TOVMouseWheelParamsAction;
    if (params.Action == ovmwNone)
        return;
    const int d = params.InvertDirection ? -aDirection : aDirection;
    bool vert =
        !(fMouseWheelParams.Action == ovmwVScroll && fMouseWheelParamsAlt.Action == ovmwVScroll && ctrl);
    if (alt)
        vert = !vert;
    const bool absolute = params.Variation == TOVMouseWheelParamsVariation::ovmwAbsolute;
    switch (params.Action) {
    case ovmwVScroll: {
        int32_t mx = 0, my = 0;
        GetMaxViewXY(mx, my);
        if (!vert || (mx > 0 && my == 0)) {
            const int64_t step =
                absolute ? int64_t{params.Value} * d * std::max<int64_t>(Trunc(fViewport.fZoomD100X), 1)
                         : std::max<int64_t>(Round(AvailWidth() * params.Value / 100.0), 1) * d;
            SetViewX(
                static_cast<int32_t>(std::clamp<int64_t>(fViewport.fViewX + step, INT32_MIN, INT32_MAX)));
        } else {
            const int64_t step =
                absolute ? int64_t{params.Value} * d * std::max<int64_t>(Trunc(fViewport.fZoomD100Y), 1)
                         : std::max<int64_t>(Round(AvailHeight() * params.Value / 100.0), 1) * d;
            SetViewY(
                static_cast<int32_t>(std::clamp<int64_t>(fViewport.fViewY + step, INT32_MIN, INT32_MAX)));
        }
        break;
    }
    case ovmwZoom:
    case ovmwZoomView: {
        const double zoom = fViewport.fZoomX;
        double newZoom =
            absolute ? zoom + double(params.Value) * d
                     : zoom + static_cast<double>(std::max<int64_t>(Round(zoom * params.Value / 100), 1)) * d;
        if (fMaxZoom > 0 && newZoom > fMaxZoom)
            newZoom = fMaxZoom;
        if (newZoom > zoom)
            Fire(fOnZoomIn, this, newZoom);
        if (zoom > newZoom)
            Fire(fOnZoomOut, this, newZoom);
        if (params.ZoomPosition == TOVMouseWheelParamsZoomPosition::ovmwMouse)
            ZoomAt(x, y, newZoom, false);
        else
            SetZoom(newZoom);
        break;
    }
    case ovmwNavigate:
    case ovmwNone:
        break;
    }
}

// ---- Derived read-outs
// -------------------------------------------------------------------------------------------

int32_t TOvraluxView::IdealImageWidth() const {
    return ClampToInt32(static_cast<double>(Round(fViewport.GetCanvas().Width() * fViewport.fZoomD100X)));
}

int32_t TOvraluxView::IdealImageHeight() const {
    return ClampToInt32(static_cast<double>(Round(fViewport.GetCanvas().Height() * fViewport.fZoomD100Y)));
}

int32_t TOvraluxView::IdealComponentWidth() const {
    // The image on screen plus what surrounds the view area: border, margins, scroll bars.
    return IdealImageWidth() + (fWidth - GetClientWidth()) + 2 * fOuterMargin;
}

int32_t TOvraluxView::IdealComponentHeight() const {
    return IdealImageHeight() + (fHeight - GetClientHeight()) + 2 * fOuterMargin;
}

TRect TOvraluxView::VisibleBitmapRect() {
    int32_t xDst = 0, yDst = 0, dxDst = 0, dyDst = 0, xSrc = 0, ySrc = 0, dxSrc = 0, dySrc = 0;
    GetRenderRectangles(xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc);
    return Bounds(xSrc, ySrc, dxSrc, dySrc);
}

} // namespace ov
