/*
 * Gives a self-painting windowed control a Qt host made of a frame widget, a client widget set
 * inside the border, and two scroll bars whose range and thumb the control sets, not Qt. The
 * control holds the bar state itself (shown, enabled, range, page, position); each setter stores
 * or clamps that state and then calls Layout to copy it onto the widgets. User actions on a bar go
 * the other way: Qt slider actions become WM_HSCROLL or WM_VSCROLL sent through Perform, and then
 * the thumb goes back to the position the control reports. WndProc fills the background and lends
 * a canvas to Paint for the length of the call.
 */
#include "platform/controls/TCustomControl.h"

#include "platform/controls/Keys.h"
#include "platform/controls/ScreenMetrics.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/WidgetHost_p.h"
#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/QtConvert_p.h"
#include "platform/graphics/TCanvas.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace ov {

namespace {

// The host's outer widget is the frame; the client widget and both scroll bars are its children,
// placed by Layout.
class TCustomControlHost : public TWidgetHost {
public:
    TCustomControlHost(TCustomControl* aControl, QWidget* aParent)
        : TWidgetHost(new TControlWidget(aControl, TControlWidget::TRole::Frame, aParent), nullptr),
          fControl(aControl) {
        // fOuter exists only once the base is built, so the client widget is made here in the body
        // and not in the initializer list.
        fClient = new TControlWidget(aControl, TControlWidget::TRole::Client, fOuter);
        for (int i = 0; i < 2; ++i) {
            const auto kind = static_cast<TScrollBarKind>(i);
            fBars[i] = new QScrollBar(i == 0 ? Qt::Horizontal : Qt::Vertical, fOuter);
            fBars[i]->hide();
            fBars[i]->setFocusPolicy(Qt::NoFocus);
            // The bar is the connection's context object, so Qt drops these lambdas when the bar
            // is destroyed.
            QObject::connect(fBars[i], &QAbstractSlider::actionTriggered, fBars[i],
                             [this, kind](int aAction) { Action(kind, aAction); });
            // A drag ends with the final thumb position and then an end-scroll, in that order.
            QObject::connect(fBars[i], &QAbstractSlider::sliderReleased, fBars[i], [this, kind] {
                Send(kind, SB_THUMBPOSITION, Bar(kind)->sliderPosition());
                Send(kind, SB_ENDSCROLL, 0);
            });
        }
        // The first Layout copies whatever bar state the control already holds, so bars set up
        // before the host existed appear right away.
        Layout();
    }
    void SetBounds(const TRect& aBounds) override {
        TWidgetHost::SetBounds(aBounds);
        Layout();
    }
    void Layout() {
        const int b = fControl->GetBorderWidth();
        const bool horz = fControl->GetScrollBarVisible(TScrollBarKind::sbHorizontal);
        const bool vert = fControl->GetScrollBarVisible(TScrollBarKind::sbVertical);
        const TScreenMetrics metrics = GetScreenMetrics();
        // Example: width 200, bsSingle (border 1), vertical bar shown at 16 pixels wide gives a
        // client width of 200 - 2 - 16 = 182; std::max keeps it at 0 when the control is smaller
        // than its border plus bar.
        const int clientW = std::max(0, fOuter->width() - 2 * b - (vert ? metrics.VScrollWidth : 0));
        const int clientH = std::max(0, fOuter->height() - 2 * b - (horz ? metrics.HScrollHeight : 0));
        fClient->setGeometry(b, b, clientW, clientH);
        // A hidden bar still gets a geometry, so showing it later needs only the visibility change
        // at the end of the loop.
        fBars[0]->setGeometry(b, b + clientH, clientW, metrics.HScrollHeight);
        fBars[1]->setGeometry(b + clientW, b, metrics.VScrollWidth, clientH);
        for (int i = 0; i < 2; ++i) {
            const auto kind = static_cast<TScrollBarKind>(i);
            const TScrollInfo info = fControl->GetScrollInfo(kind);
            // Blocks the bar's signals so these programmatic updates send nothing back through the
            // handlers connected in the constructor.
            const QSignalBlocker quiet(fBars[i]);
            // The classic range Min .. Max with a page is Qt's Min .. Max - Page + 1 with a page step.
            fBars[i]->setRange(info.Min, std::max(info.Min, info.Max - std::max(info.Page, 1) + 1));
            // Example: Min 0, Max 99, Page 10 gives a Qt range of 0 to 90 with a page step of 10;
            // a Page of 0 counts as 1, giving 0 to 99.
            fBars[i]->setPageStep(std::max(info.Page, 1));
            fBars[i]->setValue(info.Pos);
            fBars[i]->setEnabled(fControl->GetScrollBarEnabled(kind));
            fBars[i]->setVisible(fControl->GetScrollBarVisible(kind));
        }
        fOuter->update();
    }
    QScrollBar* Bar(TScrollBarKind aKind) const { return fBars[static_cast<int>(aKind)]; }

private:
    // Chooses the message by bar kind and packs the scroll code and position into one parameter
    // with MakeLParam.
    void Send(TScrollBarKind aKind, int32_t aCode, int32_t aPos) {
        const uint32_t msg = aKind == TScrollBarKind::sbHorizontal ? WM_HSCROLL : WM_VSCROLL;
        SafeCall([&] { fControl->Perform(msg, MakeLParam(aCode, aPos)); });
    }
    // Maps each Qt slider action to the matching classic scroll code; any other action sends
    // nothing.
    void Action(TScrollBarKind aKind, int aAction) {
        QScrollBar* bar = Bar(aKind);
        switch (aAction) {
        case QAbstractSlider::SliderSingleStepAdd:
            Send(aKind, SB_LINEDOWN, 0);
            break;
        case QAbstractSlider::SliderSingleStepSub:
            Send(aKind, SB_LINEUP, 0);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            Send(aKind, SB_PAGEDOWN, 0);
            break;
        case QAbstractSlider::SliderPageStepSub:
            Send(aKind, SB_PAGEUP, 0);
            break;
        case QAbstractSlider::SliderToMinimum:
            Send(aKind, SB_TOP, 0);
            break;
        case QAbstractSlider::SliderToMaximum:
            Send(aKind, SB_BOTTOM, 0);
            break;
        case QAbstractSlider::SliderMove:
            Send(aKind, SB_THUMBTRACK, bar->sliderPosition());
            return; // the thumb follows the mouse until it is released
        default:
            return;
        }
        // During a drag the end-scroll waits for sliderReleased; clicks on the arrows or track end
        // at once.
        if (!bar->isSliderDown())
            Send(aKind, SB_ENDSCROLL, 0);
        // The control decides where the thumb goes.
        bar->setSliderPosition(fControl->GetScrollInfo(aKind).Pos);
    }

    TCustomControl* fControl;
    // Index 0 is the horizontal bar and 1 the vertical, the order of TScrollBarKind; both are
    // parented to fOuter.
    QScrollBar* fBars[2] = {};
};

} // namespace

TCustomControl::TCustomControl(TComponent* aOwner) : TWinControl(aOwner) {}
TCustomControl::~TCustomControl() = default;

std::unique_ptr<TWidgetHost> TCustomControl::CreateHost(TWinControl* aParent) {
    // The new widget goes under the parent's client widget; with no parent it has no parent
    // widget.
    return std::make_unique<TCustomControlHost>(this, aParent ? aParent->Host()->Client() : nullptr);
}

void TCustomControl::ApplyScrollBars() {
    // With no host yet the state is only stored; the host's constructor applies it through Layout.
    if (auto* host = static_cast<TCustomControlHost*>(Host()))
        host->Layout();
}

void TCustomControl::ShowScrollBar(TScrollBarKind aKind, bool aShow) {
    TBarState& bar = fBars[static_cast<int>(aKind)];
    // Returning on no change avoids a WM_SIZE when the client size stays the same.
    if (bar.Visible == aShow)
        return;
    bar.Visible = aShow;
    ApplyScrollBars();
    // Showing or hiding a bar changes the client size, so the control hears of it as a resize.
    Perform(WM_SIZE, 0, MakeLParam(GetClientWidth(), GetClientHeight()));
}

void TCustomControl::EnableScrollBar(TScrollBarKind aKind, bool aEnable) {
    fBars[static_cast<int>(aKind)].Enabled = aEnable;
    ApplyScrollBars();
}

// Normalizes before storing. Example: Min 0, Max 99, Page 10, Pos 95 keeps Page 10 and clamps Pos
// to 90; Min 0, Max -5, Page 50 becomes Max 0, Page 1, Pos 0.
void TCustomControl::SetScrollInfo(TScrollBarKind aKind, const TScrollInfo& aInfo) {
    TScrollInfo info = aInfo;
    info.Max = std::max(info.Max, info.Min);
    info.Page = std::clamp(info.Page, 0, info.Max - info.Min + 1);
    info.Pos = std::clamp(info.Pos, info.Min, std::max(info.Min, info.Max - std::max(info.Page, 1) + 1));
    fBars[static_cast<int>(aKind)].Info = info;
    ApplyScrollBars();
}

// Goes through SetScrollInfo so the new position is clamped like any other.
void TCustomControl::SetScrollPos(TScrollBarKind aKind, int32_t aPos) {
    TScrollInfo info = GetScrollInfo(aKind);
    info.Pos = aPos;
    SetScrollInfo(aKind, info);
}

void TCustomControl::MouseDown(TMouseButton aButton, TShiftState aShift, int32_t X, int32_t Y) {
    Fire(fOnMouseDown, this, aButton, aShift, X, Y);
}

void TCustomControl::MouseMove(TShiftState aShift, int32_t X, int32_t Y) {
    Fire(fOnMouseMove, this, aShift, X, Y);
}

void TCustomControl::MouseUp(TMouseButton aButton, TShiftState aShift, int32_t X, int32_t Y) {
    Fire(fOnMouseUp, this, aButton, aShift, X, Y);
}

void TCustomControl::DblClick() {
    Fire(fOnDblClick, this);
}

void TCustomControl::MouseLeave() {
    Fire(fOnMouseLeave, this);
}

void TCustomControl::SetMouseCapture(bool aValue) {
    if (aValue == fMouseCapture)
        return;
    fMouseCapture = aValue;
    // MouseCaptureLost is called only when the capture is given up through this setter, not when
    // it is taken.
    if (!aValue)
        MouseCaptureLost();
}

void TCustomControl::MouseCaptureLost() {}

void TCustomControl::KeyDown(uint16_t& aKey, TShiftState aShift) {
    Fire(fOnKeyDown, this, aKey, aShift);
}

void TCustomControl::KeyUp(uint16_t& aKey, TShiftState aShift) {
    Fire(fOnKeyUp, this, aKey, aShift);
}

bool TCustomControl::MouseWheel(TShiftState aShift, int aWheelDelta, TPoint aMousePos) {
    // Alt is added when IsKeyDown reports the menu key as held.
    if (IsKeyDown(vkMenu))
        aShift.Include(TShiftStateItem::ssAlt);
    return DoMouseWheel(aShift, aWheelDelta, aMousePos);
}

// The general wheel event comes first; only if it leaves handled false does the directional event
// fire, down for a negative delta and up for zero or positive.
bool TCustomControl::DoMouseWheel(TShiftState aShift, int aWheelDelta, TPoint aMousePos) {
    bool handled = false;
    Fire(fOnMouseWheel, this, aShift, aWheelDelta, aMousePos, handled);
    if (!handled)
        Fire(aWheelDelta < 0 ? fOnMouseWheelDown : fOnMouseWheelUp, this, aShift, aMousePos, handled);
    return handled;
}

void TCustomControl::SetBorderStyle(TBorderStyle aStyle) {
    if (aStyle == fBorderStyle)
        return;
    fBorderStyle = aStyle;
    if (auto* host = static_cast<TCustomControlHost*>(Host()))
        host->Layout();
    Perform(WM_SIZE, 0, MakeLParam(GetClientWidth(), GetClientHeight()));
}

// Uses the same arithmetic as Layout so the reported client size matches the client widget's
// geometry.
int32_t TCustomControl::GetClientWidth() const {
    const int32_t bar = GetScrollBarVisible(TScrollBarKind::sbVertical) ? GetScreenMetrics().VScrollWidth : 0;
    return std::max(0, fWidth - 2 * GetBorderWidth() - bar);
}
int32_t TCustomControl::GetClientHeight() const {
    const int32_t bar =
        GetScrollBarVisible(TScrollBarKind::sbHorizontal) ? GetScreenMetrics().HScrollHeight : 0;
    return std::max(0, fHeight - 2 * GetBorderWidth() - bar);
}

void TCustomControl::WndProc(TMessage& aMessage) {
    switch (aMessage.Msg) {
    case WM_ERASEBKGND: {
        // For both paint messages WParam carries a pointer to the paint structure with the device
        // context and the rectangle to draw.
        auto* ps = reinterpret_cast<TPaintStruct*>(aMessage.WParam);
        PainterOf(*ps->DC).fillRect(ToQRect(ps->rcPaint), ToQColor(fColor));
        // A result of 1 reports the background as erased.
        aMessage.Result = 1;
        break;
    }
    case WM_PAINT: {
        auto* ps = reinterpret_cast<TPaintStruct*>(aMessage.WParam);
        TCanvas canvas(ps->DC);
        canvas.GetFont().Assign(fFont);
        // fCanvas points at a canvas on the stack, so it is cleared on both the normal and the
        // exception path and never outlives Paint.
        fCanvas = &canvas;
        try {
            Paint();
        } catch (...) {
            fCanvas = nullptr;
            throw;
        }
        fCanvas = nullptr;
        break;
    }
    default:
        TWinControl::WndProc(aMessage);
    }
}

} // namespace ov
