// The view's origin: its bounds, scrolling by the scroll bars, smooth scrolling and zooming, and the
// mouse wheel.

#include "graphics/OVGeometry.h"
#include "platform/controls/TTimer.h"
#include "platform/rtl/Math.h"
#include "view/TOvraluxView.h"

#include <algorithm>
#include <cmath>

namespace ov {

using enum TOVScrollCommand;
using enum TScrollBarKind;

// ---- Origin bounds --------------------------------------------------------------------------------------

void TOvraluxView::GetMinViewXY(int32_t& aMx, int32_t& aMy, bool aAllowNegative) const {
    // A negative minimum is allowed only when the caller asks for it and more than one layer
    // exists.
    const TPoint least = fViewport.MinOrigin(aAllowNegative && GetLayersCount() > 1);
    aMx = least.X;
    aMy = least.Y;
}

void TOvraluxView::GetMaxViewXY(int32_t& aMx, int32_t& aMy) {
    TOVViewArea area;
    area.AvailWidth = AvailWidth();
    area.AvailHeight = AvailHeight();
    // The control size excludes the outer margin on both sides. The viewport derives the largest
    // origin from these sizes and from whether scroll bars can show.
    area.ControlWidth = fWidth - 2 * fOuterMargin;
    area.ControlHeight = fHeight - 2 * fOuterMargin;
    area.Scrolls = fScrollBars != TScrollStyle::ssNone;
    const TPoint greatest = fViewport.MaxOrigin(area);
    aMx = greatest.X;
    aMy = greatest.Y;
}

// SetViewXY clamps through this between the minimum (negatives allowed) and the maximum, so an
// out-of-range origin is never stored.
TPoint TOvraluxView::ClampedOrigin(TPoint aOrigin) {
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    GetMinViewXY(minX, minY, true);
    GetMaxViewXY(maxX, maxY);
    return TOVViewport::ClampOrigin(aOrigin, Point(minX, minY), Point(maxX, maxY));
}

// ---- Setting the origin ---------------------------------------------------------------------------------

void TOvraluxView::SetViewX(int32_t aValue) {
    SetViewXY(aValue, fViewport.GetViewY());
}

void TOvraluxView::SetViewY(int32_t aValue) {
    SetViewXY(fViewport.GetViewX(), aValue);
}

void TOvraluxView::SetViewXY(int32_t x, int32_t y) {
    // fOnViewChanging fires for each axis (0 for x, 1 for y) before any check, even when nothing
    // changes.
    Fire(fOnViewChanging, this, 0, double(x));
    Fire(fOnViewChanging, this, 1, double(y));
    if (x == fViewport.GetViewX() && y == fViewport.GetViewY())
        return;
    const TPoint origin = ClampedOrigin(Point(x, y));
    x = origin.X;
    y = origin.Y;
    // Compared a second time because an out-of-range request may clamp back to the current origin.
    if (x == fViewport.GetViewX() && y == fViewport.GetViewY())
        return;
    StartDelayedZoomFilter();
    fViewport.SetOrigin(x, y);
    fUpdateBackBuffer = true;
    // The whole back buffer is recomposited and the next paint covers the whole client area
    // instead of only the clip.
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

// ---- Scroll bars ----------------------------------------------------------------------------------------

void TOvraluxView::SetupScrollBars() {
    // Each axis is mapped onto a fixed range of 0..65535. The ratio, kept in fRXScroll or
    // fRYScroll, is origin units per thumb unit and is used by SetViewXY and by thumb messages. It
    // is left as it was when an axis cannot scroll.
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
        // The total length is the visible size plus the largest origin. For example, available
        // size 800 and maximum 1200 give a ratio of 2000/65535, a page of 26214 and, for view 600,
        // a position of 19660.
        aRatio = (static_cast<double>(aAvail) + aMax) / 65535;
        SetScrollInfo(aKind, {0, 65535, static_cast<int32_t>(Trunc(aAvail / aRatio)),
                              static_cast<int32_t>(Trunc(aView / aRatio))});
        EnableScrollBar(aKind, true);
        ShowScrollBar(aKind, true);
    };
    setup(sbHorizontal, AllowsHorizontal(fScrollBars), mx, AvailWidth(), fViewport.GetViewX(), fRXScroll);
    setup(sbVertical, AllowsVertical(fScrollBars), my, AvailHeight(), fViewport.GetViewY(), fRYScroll);
}

namespace {

// Where a scroll command takes an origin: aLine and aPage are the axis' steps, aLargest its largest origin.
int32_t ScrollTarget(TOVScrollCommand aCommand, int32_t aPosition, int32_t aOld, int32_t aLine, int32_t aPage,
                     int32_t aLargest) {
    // The arithmetic is done in 64 bits and clamped back to int32, so a line or page step near the
    // limits cannot overflow; SetViewXY then applies the real range. ovscEndScroll keeps the old
    // origin, and ovscTop targets 0, which the clamp may still move.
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
    // The truncated aZoomD100, at least 1, is one canvas pixel on screen. For example, 3.5 gives a
    // pixel of 3, and with LineStep 4 a line of 12. PageStep -1 makes a page the whole available
    // size.
    const int32_t pixel = std::max<int32_t>(static_cast<int32_t>(Trunc(aZoomD100)), 1);
    aLine = aParams.LineStep == -1 ? pixel : pixel * aParams.LineStep;
    aPage = aParams.PageStep == -1 ? aAvail : pixel * aParams.PageStep;
}

} // namespace

bool TOvraluxView::DoHorizScroll(TOVScrollCommand aCommand, int32_t aPosition) {
    int32_t line = 0, page = 0, mx = 0, my = 0;
    ScrollSteps(fHScrollBarParams, fViewport.GetZoomD100X(), AvailWidth(), line, page);
    GetMaxViewXY(mx, my);
    const int32_t old = fViewport.GetViewX();
    SetViewX(ScrollTarget(aCommand, aPosition, old, line, page, mx));
    // True only when the origin actually moved; a target that clamps to the old origin reports
    // false.
    return fViewport.GetViewX() != old;
}

bool TOvraluxView::DoVertScroll(TOVScrollCommand aCommand, int32_t aPosition) {
    int32_t line = 0, page = 0, mx = 0, my = 0;
    ScrollSteps(fVScrollBarParams, fViewport.GetZoomD100Y(), AvailHeight(), line, page);
    GetMaxViewXY(mx, my);
    const int32_t old = fViewport.GetViewY();
    SetViewY(ScrollTarget(aCommand, aPosition, old, line, page, my));
    // True only when the origin actually moved; a target that clamps to the old origin reports
    // false.
    return fViewport.GetViewY() != old;
}

void TOvraluxView::HandleScrollMessage(TMessage& aMessage, bool aVertical) {
    // The low word of WParam is the scroll code and the high word the thumb position, in the
    // 0..65535 range set by SetupScrollBars.
    const int32_t code = LoWord(aMessage.WParam), thumb = HiWord(aMessage.WParam);
    const TOVScrollBarParams& params = aVertical ? fVScrollBarParams : fHScrollBarParams;
    const double ratio = aVertical ? fRYScroll : fRXScroll;
    TOVScrollCommand command = ovscEndScroll;
    int32_t position = aVertical ? fViewport.GetViewY() : fViewport.GetViewX();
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
        // Without Tracking, dragging the thumb moves nothing until it is released with
        // SB_THUMBPOSITION.
        if (!params.Tracking)
            return;
        [[fallthrough]];
    case SB_THUMBPOSITION:
        command = ovscPosition;
        // Converts thumb units back to origin units; for example, 19660 × 2000/65535 rounds to
        // 600.
        position = static_cast<int32_t>(Round(thumb * ratio));
        break;
    default:
        // Any other code becomes ovscEndScroll: the origin stays, but SetViewXY's change events
        // still fire.
        command = ovscEndScroll;
    }
    if (aVertical)
        DoVertScroll(command, position);
    else
        DoHorizScroll(command, position);
}

// ---- Smooth scrolling and zooming -----------------------------------------------------------------------

void TOvraluxView::StopSmoothScroll() {
    // The timer stays (it may be the one calling); stopped, it is idle.
    if (!fSmoothScrollTimer || !fSmoothScrollTimer->GetEnabled())
        return;
    fSmoothScrollTimer->SetEnabled(false);
    // Fires only when a running timer is stopped, never for an idle or absent one.
    Fire(fOnFinishSmoothTask, this, TOVSmoothTask::ovstScroll);
}

void TOvraluxView::StopSmoothZoom() {
    if (!fSmoothZoomTimer || !fSmoothZoomTimer->GetEnabled())
        return;
    fSmoothZoomTimer->SetEnabled(false);
    Fire(fOnFinishSmoothTask, this, TOVSmoothTask::ovstZoom);
}

void TOvraluxView::SetViewXYSmooth(int32_t x, int32_t y) {
    // With fSmoothScrollValue 0 the origin jumps at once. Otherwise the target is stored, and a
    // running timer simply picks up the new target.
    if (fSmoothScrollValue == 0) {
        SetViewXY(x, y);
        return;
    }
    fSmoothScrollTargetX = x;
    fSmoothScrollTargetY = y;
    if (fSmoothScrollTimer && fSmoothScrollTimer->GetEnabled())
        return;
    const auto step = [this] {
        const int32_t oldX = fViewport.GetViewX(), oldY = fViewport.GetViewY();
        // Each step moves 1/fSmoothScrollValue of the remaining distance; for example, from 0
        // toward 100 with value 4 the origin goes 25, 44, 58 and so on. The scroll stops when a
        // step no longer moves the origin, through rounding near the target or through the clamp.
        const auto next = [this](int32_t aValue, int32_t aTarget) {
            return ClampToInt32(static_cast<double>(
                Round(aValue - static_cast<double>(aValue - aTarget) / fSmoothScrollValue)));
        };
        SetViewXY(next(oldX, fSmoothScrollTargetX), next(oldY, fSmoothScrollTargetY));
        if (fViewport.GetViewX() == oldX && fViewport.GetViewY() == oldY)
            StopSmoothScroll();
    };
    // The timer is created only once, with a 30 ms interval. It then gets the step, is started,
    // and the first step runs at once.
    if (!fSmoothScrollTimer) {
        fSmoothScrollTimer = new TTimer(this);
        fSmoothScrollTimer->SetInterval(30);
    }
    fSmoothScrollTimer->SetOnTimer([step](TObject*) { step(); });
    fSmoothScrollTimer->SetEnabled(true);
    step();
}

void TOvraluxView::SetZoomSmooth(double aZoom, int32_t aZoomX, int32_t aZoomY) {
    // With aZoomX and aZoomY both -1 the zoom goes through SetZoom; otherwise ZoomAt is given the
    // stored point.
    const auto apply = [this](double aValue) {
        if (fSmoothZoomX == -1 && fSmoothZoomY == -1)
            SetZoom(aValue);
        else
            ZoomAt(fSmoothZoomX, fSmoothZoomY, aValue, false);
    };
    // Target and point are stored before the timer check, so a running zoom picks them up.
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
        // b is the remaining zoom distance over fSmoothZoomValue. For example, 200 toward 100 with
        // value 4 gives 175, then 156.25. Once the distance is at most 1, the target is set
        // exactly through SetZoom and the timer stops.
        const double b = (fViewport.GetZoomX() - fSmoothZoomTarget) / fSmoothZoomValue;
        if (std::fabs(b) <= 1.0 / fSmoothZoomValue) {
            SetZoom(fSmoothZoomTarget);
            StopSmoothZoom();
            return;
        }
        apply(fViewport.GetZoomX() - b);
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
    // Counts both countdowns down by one per tick. The view countdown reaching zero triggers one
    // Update, and the shared timer stops once both are zero.
    if (fSelStable > 0)
        --fSelStable;
    if (fViewStable > 0 && --fViewStable == 0)
        Update();
    if (fSelStable == 0 && fViewStable == 0 && fDrawSelTimer)
        fDrawSelTimer->SetEnabled(false);
}

void TOvraluxView::StartStableCountdown(int32_t aViewTicks, int32_t aSelectionTicks) {
    // Only positive counts replace the running ones; 0 or less leaves that countdown as it is. The
    // timer starts only when something is counting.
    if (aViewTicks > 0)
        fViewStable = aViewTicks;
    if (aSelectionTicks > 0)
        fSelStable = aSelectionTicks;
    if (fDrawSelTimer && !fDrawSelTimer->GetEnabled() && (fViewStable > 0 || fSelStable > 0))
        fDrawSelTimer->SetEnabled(true);
}

// ---- The wheel ------------------------------------------------------------------------------------------

void TOvraluxView::MouseWheelScroll(int aDirection, int32_t x, int32_t y) {
    const bool ctrl = IsKeyDown(vkControl), alt = IsKeyDown(vkMenu);
    // Ctrl switches to fMouseWheelParamsAlt only when that set has an action; otherwise the plain
    // parameters apply.
    const TOVMouseWheelParams& params =
        ctrl && fMouseWheelParamsAlt.Action != TOVMouseWheelParamsAction::ovmwNone ? fMouseWheelParamsAlt
                                                                                   : fMouseWheelParams;
    using enum TOVMouseWheelParamsAction;
    if (params.Action == ovmwNone)
        return;
    const int d = params.InvertDirection ? -aDirection : aDirection;
    // The scroll is vertical unless Ctrl is down while both parameter sets scroll vertically,
    // which turns it horizontal. Alt flips the result once more.
    bool vert =
        !(fMouseWheelParams.Action == ovmwVScroll && fMouseWheelParamsAlt.Action == ovmwVScroll && ctrl);
    if (alt)
        vert = !vert;
    const bool absolute = params.Variation == TOVMouseWheelParamsVariation::ovmwAbsolute;
    switch (params.Action) {
    case ovmwVScroll: {
        int32_t mx = 0, my = 0;
        GetMaxViewXY(mx, my);
        // A horizontal scroll is also used when only the horizontal axis can move.
        if (!vert || (mx > 0 && my == 0)) {
            const int64_t step =
                absolute ? int64_t{params.Value} * d * std::max<int64_t>(Trunc(fViewport.GetZoomD100X()), 1)
                         : std::max<int64_t>(Round(AvailWidth() * params.Value / 100.0), 1) * d;
            SetViewX(
                static_cast<int32_t>(std::clamp<int64_t>(fViewport.GetViewX() + step, INT32_MIN, INT32_MAX)));
        } else {
            const int64_t step =
                absolute ? int64_t{params.Value} * d * std::max<int64_t>(Trunc(fViewport.GetZoomD100Y()), 1)
                         : std::max<int64_t>(Round(AvailHeight() * params.Value / 100.0), 1) * d;
            SetViewY(
                static_cast<int32_t>(std::clamp<int64_t>(fViewport.GetViewY() + step, INT32_MIN, INT32_MAX)));
        }
        break;
    }
    case ovmwZoom:
    case ovmwZoomView: {
        const double zoom = fViewport.GetZoomX();
        double newZoom =
            absolute ? zoom + double(params.Value) * d
                     : zoom + static_cast<double>(std::max<int64_t>(Round(zoom * params.Value / 100), 1)) * d;
        if (fMaxZoom > 0 && newZoom > fMaxZoom)
            newZoom = fMaxZoom;
        // The zoom events fire with the new value before the zoom is applied.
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

} // namespace ov
