/*
 * Binds the control classes to Qt widgets. TControlWidget turns Qt paint, mouse, wheel, key,
 * focus, show, hide and resize events into calls on its control, each inside SafeCall; its role
 * (Frame, Client or Container) decides which of them it handles. TControl keeps its bounds,
 * visibility, caption, colour and font as its own record and pushes changes out through the Apply
 * hooks. TWinControl implements those hooks on a TWidgetHost that HandleNeeded creates lazily,
 * parent before child. Messages reach WndProc at once through Perform, or later through
 * PostMessage and the TMessageReceiver, and AlignControls lays out aligned children under the
 * fAligning guard.
 */
#include "platform/controls/TControl.h"

#include "platform/controls/Keys_p.h"
#include "platform/controls/ScreenMetrics.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/TCustomControl.h"
#include "platform/controls/TForm.h"
#include "platform/controls/WidgetHost_p.h"
#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/QtConvert_p.h"
#include "platform/graphics/TCanvas.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

namespace ov {

using enum TAlign;
using enum TComponentStateItem;

namespace {

// One custom Qt event type, registered at static initialisation, lets the receiver tell posted
// messages from every other event it gets.
const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Buttons other than left, right and middle give nullopt, so MouseEvent drops their press, release
// and double-click but still reports moves.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton aButton) {
    switch (aButton) {
    case Qt::LeftButton:
        return TMouseButton::mbLeft;
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return std::nullopt;
    }
}

// Qt takes ownership of a posted event and deletes it after delivery, so the message travels as a
// copy inside it.
class TPostedMessageEvent : public QEvent {
public:
    explicit TPostedMessageEvent(const TMessage& aMessage)
        : QEvent(kPostedMessageEvent), fMessage(aMessage) {}
    TMessage fMessage;
};

} // namespace

// Returns false when there is no control or no Qt application yet. Otherwise it queues the
// message, and WndProc runs later from the event loop. The message's Result starts at 0 and is
// never read back.
bool PostMessage(TWinControl* aControl, uint32_t aMsg, intptr_t aWParam, intptr_t aLParam) {
    if (!aControl || !QCoreApplication::instance())
        return false;
    QCoreApplication::postEvent(aControl->Receiver(), new TPostedMessageEvent({aMsg, aWParam, aLParam, 0}));
    return true;
}

bool TMessageReceiver::event(QEvent* aEvent) {
    if (aEvent->type() != kPostedMessageEvent)
        return QObject::event(aEvent);
    // The message is copied out of the event before dispatch. Returning true marks the event as
    // handled.
    TMessage message = static_cast<TPostedMessageEvent*>(aEvent)->fMessage;
    SafeCall([&] { fControl->WndProc(message); });
    return true;
}

// ---- TWidgetHost, TControlWidget --------------------------------------------------------------------

TWidgetHost::~TWidgetHost() {
    // Deleting the outer widget also deletes, through Qt's parent ownership, every child widget
    // inside it.
    delete fOuter.data();
}

void TWidgetHost::SetBounds(const TRect& aBounds) {
    fOuter->setGeometry(ToQRect(aBounds));
}

// The base host shows no caption. Hosts with text, such as the button's, override this.
void TWidgetHost::SetCaption(const std::string&) {}

TControlWidget::TControlWidget(TWinControl* aControl, TRole aRole, QWidget* aParent)
    : QWidget(aParent), fControl(aControl), fRole(aRole) {
    if (aRole == TRole::Client) {
        // The client paint always erases itself, either through a WM_ERASEBKGND handler or through
        // the colour fill, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Moves without a button held reach the control too: hover cursors and tools follow them.
        setMouseTracking(true);
    }
}

// Only TCustomControl paints here. The frame draws just its border, and the client sends
// WM_ERASEBKGND and then WM_PAINT on a device context clipped to the dirty rectangle.
void TControlWidget::paintEvent(QPaintEvent* aEvent) {
    auto* custom = dynamic_cast<TCustomControl*>(fControl);
    if (!custom)
        return QWidget::paintEvent(aEvent);
    if (fRole == TRole::Frame) {
        if (custom->GetBorderWidth() > 0) {
            QPainter p(this);
            p.setPen(ToQColor(clWindowFrame));
            // A one-pixel outline covers width+1 pixels, so the rectangle is shrunk by one. For a
            // 100x50 frame, the lines fall on x 0 and 99 and on y 0 and 49.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        return;
    }
    SafeCall([&] {
        TDeviceContext dc(std::make_unique<TDeviceContext::TImpl>(this));
        PainterOf(dc).setClipRect(aEvent->rect());
        TPaintStruct ps{&dc, FromQRect(aEvent->rect())};
        // A zero result means no handler erased the background, so it is filled with the control's
        // colour. The TPaintStruct travels by address in WParam.
        if (custom->Perform(WM_ERASEBKGND, reinterpret_cast<intptr_t>(&ps)) == 0)
            PainterOf(dc).fillRect(aEvent->rect(), ToQColor(custom->GetColor()));
        custom->Perform(WM_PAINT, reinterpret_cast<intptr_t>(&ps));
    });
}

void TControlWidget::wheelEvent(QWheelEvent* aEvent) {
    if (fRole != TRole::Client)
        return QWidget::wheelEvent(aEvent);
    // The event is accepted even when no message follows, so Qt does not pass it on to the parent.
    aEvent->accept();
    // A notch (120) or more is one message whatever its size; smaller deltas (touchpads) add up.
    const int delta = aEvent->angleDelta().y();
    int send = 0;
    // Touchpad deltas of 40, 40 and 40 add up to 120 and send one 120, leaving 0. A single 240
    // sends 240 and clears the rest. Deltas of 50 and -20 leave 30 and send nothing.
    if (std::abs(delta) >= WHEEL_DELTA) {
        // The delta is held to the signed 16-bit range.
        send = std::clamp(delta, -32768, 32767);
        fWheelRest = 0;
    } else {
        fWheelRest += delta;
        if (std::abs(fWheelRest) >= WHEEL_DELTA) {
            send = fWheelRest > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
            fWheelRest -= send;
        }
    }
    if (send == 0)
        return;
    auto* custom = dynamic_cast<TCustomControl*>(fControl);
    if (!custom)
        return;
    // The wheel position goes out in screen coordinates, unlike the other mouse calls, which use
    // client coordinates.
    const QPoint screen = aEvent->globalPosition().toPoint();
    const TShiftState shift = ShiftStateOf(aEvent->modifiers(), aEvent->buttons());
    SafeCall([&] { custom->MouseWheel(shift, send, TPoint{screen.x(), screen.y()}); });
}

// Press, double-click, move and release all go through MouseEvent, which sorts them by event type.
void TControlWidget::mousePressEvent(QMouseEvent* aEvent) {
    MouseEvent(aEvent);
}

void TControlWidget::mouseDoubleClickEvent(QMouseEvent* aEvent) {
    MouseEvent(aEvent);
}

void TControlWidget::mouseMoveEvent(QMouseEvent* aEvent) {
    MouseEvent(aEvent);
}

void TControlWidget::mouseReleaseEvent(QMouseEvent* aEvent) {
    MouseEvent(aEvent);
}

void TControlWidget::leaveEvent(QEvent* aEvent) {
    QWidget::leaveEvent(aEvent);
    auto* custom = dynamic_cast<TCustomControl*>(fControl);
    // Only the client widget reports the mouse leaving, matching where the mouse events are
    // delivered.
    if (custom && fRole == TRole::Client)
        SafeCall([&] { custom->MouseLeave(); });
}

void TControlWidget::keyPressEvent(QKeyEvent* aEvent) {
    // Keys the control does not take fall back to QWidget's default handling.
    if (!KeyEvent(aEvent, true))
        QWidget::keyPressEvent(aEvent);
}

void TControlWidget::keyReleaseEvent(QKeyEvent* aEvent) {
    if (!KeyEvent(aEvent, false))
        QWidget::keyReleaseEvent(aEvent);
}

// VirtualKeyOf gives 0 for keys without a code, and such keys are not consumed. Before the handler
// runs, the transition, including auto-repeat, is recorded through NoteKeyTransition. Returns true
// when the key was handled.
bool TControlWidget::KeyEvent(QKeyEvent* aEvent, bool aDown) {
    auto* custom = dynamic_cast<TCustomControl*>(fControl);
    uint16_t key = VirtualKeyOf(aEvent->key());
    if (!custom || key == 0)
        return false;
    NoteKeyTransition(key, aDown, aEvent->isAutoRepeat());
    aEvent->accept();
    const TShiftState shift = ShiftStateOf(aEvent->modifiers(), Qt::NoButton);
    SafeCall([&] {
        if (aDown)
            custom->KeyDown(key, shift);
        else
            custom->KeyUp(key, shift);
    });
    return true;
}

void TControlWidget::LoseCapture() {
    auto* custom = dynamic_cast<TCustomControl*>(fControl);
    // Nothing happens unless the control holds the capture. SetMouseCapture(false) then releases
    // it through the control's own path.
    if (custom && custom->GetMouseCapture())
        SafeCall([&] { custom->SetMouseCapture(false); });
}

void TControlWidget::MouseEvent(QMouseEvent* aEvent) {
    auto* custom = dynamic_cast<TCustomControl*>(fControl);
    // Events outside the client widget, or for controls that do not paint, are ignored, so Qt
    // passes them to the parent.
    if (!custom || fRole != TRole::Client) {
        aEvent->ignore();
        return;
    }
    aEvent->accept();
    // The client widget is the control's client area: its coordinates are the control's.
    const QPoint at = aEvent->position().toPoint();
    TShiftState shift = ShiftStateOf(aEvent->modifiers(), aEvent->buttons());
    const std::optional<TMouseButton> button = ButtonOf(aEvent->button());
    SafeCall([&] {
        switch (aEvent->type()) {
        // A double-click arrives as its own event after the first press and release. It becomes a
        // second MouseDown carrying ssDouble, preceded by DblClick for the left button only.
        case QEvent::MouseButtonDblClick:
            if (!button)
                break;
            custom->HostSetCapture(true);
            if (*button == TMouseButton::mbLeft)
                custom->DblClick();
            shift.Include(TShiftStateItem::ssDouble);
            custom->MouseDown(*button, shift, at.x(), at.y());
            break;
        case QEvent::MouseButtonPress:
            if (!button)
                break;
            custom->HostSetCapture(true);
            custom->MouseDown(*button, shift, at.x(), at.y());
            break;
        case QEvent::MouseButtonRelease:
            if (!button)
                break;
            // Capture ends only when no button is still held. After left down, right down and
            // right up, the capture stays; the final left up releases it.
            if (aEvent->buttons() == Qt::NoButton)
                custom->HostSetCapture(false);
            custom->MouseUp(*button, shift, at.x(), at.y());
            break;
        // Moves, and any other event routed here, are reported with whatever buttons are held.
        default:
            custom->MouseMove(shift, at.x(), at.y());
            break;
        }
    });
}

void TControlWidget::resizeEvent(QResizeEvent* aEvent) {
    QWidget::resizeEvent(aEvent);
    // Only a form's container widget reports its size, as the form's new client size.
    if (fRole != TRole::Container)
        return;
    if (auto* form = dynamic_cast<TForm*>(fControl))
        SafeCall([&] { form->HostClientResized(width(), height()); });
}

void TControlWidget::focusInEvent(QFocusEvent* aEvent) {
    QWidget::focusInEvent(aEvent);
    SafeCall([&] { fControl->HostFocusChanged(true); });
}

void TControlWidget::focusOutEvent(QFocusEvent* aEvent) {
    QWidget::focusOutEvent(aEvent);
    // Losing focus ends any mouse capture before WM_KILLFOCUS is sent.
    if (fRole == TRole::Client)
        LoseCapture();
    SafeCall([&] { fControl->HostFocusChanged(false); });
}

void TControlWidget::showEvent(QShowEvent* aEvent) {
    QWidget::showEvent(aEvent);
    // Only non-spontaneous show and hide events count, that is, those the program caused with
    // setVisible, not those from the window system such as minimising.
    if (fRole == TRole::Frame && !aEvent->spontaneous())
        SafeCall([&] { fControl->HostShowingChanged(); });
}

void TControlWidget::hideEvent(QHideEvent* aEvent) {
    QWidget::hideEvent(aEvent);
    if (fRole == TRole::Client)
        LoseCapture();
    if (fRole == TRole::Frame && !aEvent->spontaneous())
        SafeCall([&] { fControl->HostShowingChanged(); });
}

// ---- TControl ---------------------------------------------------------------------------------------

TControl::TControl(TComponent* aOwner) : TComponent(aOwner) {
    // Any change the font reports marks it as the control's own and reapplies it. That is why code
    // that copies a parent's font sets fParentFont back to true afterwards.
    fFont.SetOnChange([this](TObject*) {
        fParentFont = false;
        ApplyColorAndFont();
    });
}

TControl::~TControl() {
    // Leaving the parent removes this control from the parent's child and tab lists, so they hold
    // no dangling pointer.
    if (fParent)
        fParent->RemoveControl(this);
}

void TControl::SetBounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) {
    if (aLeft == fLeft && aTop == fTop && aWidth == fWidth && aHeight == fHeight)
        return;
    fLeft = aLeft;
    fTop = aTop;
    // A negative width or height is stored as 0. SetBounds(10, 10, -5, 20) gives a width of 0.
    fWidth = std::max(aWidth, 0);
    fHeight = std::max(aHeight, 0);
    ApplyBounds();
    RequestParentRealign();
}

void TControl::RequestParentRealign() {
    // Only aligned controls ask for a layout. The call is skipped while the parent is aligning,
    // since AlignControls itself calls SetBounds on its children.
    if (fParent && fAlign != alNone && !fParent->fAligning)
        fParent->AlignControls();
}

void TControl::SetAlign(TAlign aAlign) {
    if (aAlign == fAlign)
        return;
    fAlign = aAlign;
    RequestParentRealign();
}

void TControl::SetParent(TWinControl* aParent) {
    if (aParent == fParent)
        return;
    if (fParent)
        fParent->RemoveControl(this);
    if (aParent) {
        aParent->InsertControl(this);
        // Inherited font and colour are copied when the control joins a parent. fParentFont is
        // restored because Assign reports a change, which clears it.
        if (fParentFont) {
            fFont.Assign(aParent->fFont);
            fParentFont = true;
        }
        if (fParentColor)
            fColor = aParent->fColor;
    }
}

void TControl::SetVisible(bool aVisible) {
    if (aVisible == fVisible)
        return;
    fVisible = aVisible;
    ApplyVisible();
    // The new visibility goes in WParam. The parent realigns because hidden aligned controls take
    // no space.
    Perform(CM_VISIBLECHANGED, aVisible);
    RequestParentRealign();
}

void TControl::SetEnabled(bool aEnabled) {
    if (aEnabled == fEnabled)
        return;
    fEnabled = aEnabled;
    ApplyEnabled();
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetCaption(const std::string& aCaption) {
    if (aCaption == fCaption)
        return;
    fCaption = aCaption;
    ApplyCaption();
}

void TControl::SetColor(TColor aColor) {
    // Setting a colour stops inheriting the parent's, even when the value is unchanged.
    fParentColor = false;
    if (aColor == fColor)
        return;
    fColor = aColor;
    ApplyColorAndFont();
}

intptr_t TControl::Perform(uint32_t aMsg, intptr_t aWParam, intptr_t aLParam) {
    // Result starts at 0, so a message nobody handles returns 0.
    TMessage message{aMsg, aWParam, aLParam, 0};
    WndProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage&) {}

// ---- TWinControl ------------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* aOwner)
    : TControl(aOwner), fReceiver(std::make_unique<TMessageReceiver>(this)) {}

TWinControl::~TWinControl() {
    // The order matters. Owned components are destroyed while this window exists; the remaining
    // children leave and lose their windows; this control leaves its parent before the base
    // destructor runs; then the window goes.
    Destroying();
    // Owned components go first, while this window still exists; then children owned elsewhere leave.
    DestroyComponents();
    while (!fControls.empty())
        fControls.back()->SetParent(nullptr);
    SetParent(nullptr);
    DestroyHandle();
}

void TWinControl::InsertControl(TControl* aControl) {
    fControls.push_back(aControl);
    aControl->fParent = this;
    if (auto* win = dynamic_cast<TWinControl*>(aControl)) {
        // Windowed children join the end of the tab order. If this control already has a window,
        // the child's window is created at once.
        fTabList.push_back(win);
        if (HandleAllocated())
            win->HandleNeeded();
    }
    aControl->RequestParentRealign();
}

void TWinControl::RemoveControl(TControl* aControl) {
    if (auto* win = dynamic_cast<TWinControl*>(aControl)) {
        std::erase(fTabList, win);
        // The child's window lives inside this control's client widget, so it is destroyed when
        // the child leaves.
        win->DestroyHandle();
    }
    std::erase(fControls, aControl);
    aControl->fParent = nullptr;
    if (aControl->fAlign != alNone)
        AlignControls();
}

int TWinControl::GetTabOrder() const {
    if (!fParent)
        return -1;
    const auto& list = fParent->fTabList;
    // Returns the position in the parent's tab list, or -1 without a parent.
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int aTabOrder) {
    if (!fParent)
        return;
    auto& list = fParent->fTabList;
    std::erase(list, this);
    // With the list [A, B, C], B.SetTabOrder(5) erases B to give [A, C], clamps 5 to 2 and gives
    // [A, C, B].
    const int at = std::clamp(aTabOrder, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + at, this);
    fParent->ApplyTabOrder();
}

void TWinControl::SetTabStop(bool aTabStop) {
    fTabStop = aTabStop;
    if (fHost)
        fHost->FocusWidget()->setFocusPolicy(fTabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

// Chains the focus widgets in fTabList order. Children without a window are skipped, and the chain
// closes over the gap.
void TWinControl::ApplyTabOrder() {
    QWidget* previous = nullptr;
    for (TWinControl* child : fTabList) {
        if (!child->fHost)
            continue;
        QWidget* current = child->fHost->FocusWidget();
        if (previous)
            QWidget::setTabOrder(previous, current);
        previous = current;
    }
}

std::unique_ptr<TWidgetHost> TWinControl::CreateHost(TWinControl* aParent) {
    // The parent's host must exist already; HandleNeeded creates the parent first.
    auto* w =
        new TControlWidget(this, TControlWidget::TRole::Frame, aParent ? aParent->fHost->Client() : nullptr);
    return std::make_unique<TWidgetHost>(w, nullptr);
}

void TWinControl::HandleNeeded() {
    if (fHost)
        return;
    if (fParent)
        fParent->HandleNeeded();
    // Creating the parent's window runs HandleNeeded on each of its tab-list children, this one
    // included.
    if (fHost) // the parent's window creation made ours already
        return;
    fHost = CreateHost(fParent);
    QWidget* focus = fHost->FocusWidget();
    focus->setFocusPolicy(fTabStop ? Qt::StrongFocus : Qt::ClickFocus);
    if (fHost->Outer() != focus)
        fHost->Outer()->setFocusProxy(focus);
    // Stored state goes to the new widget first. WM_CREATE and CreateWnd then run, the children's
    // windows are created and chained in tab order, and visibility is applied last.
    ApplyColorAndFont();
    ApplyCaption();
    ApplyBounds();
    ApplyEnabled();
    SetCursor(fCursor);
    Perform(WM_CREATE);
    CreateWnd();
    for (TWinControl* child : fTabList)
        child->HandleNeeded();
    ApplyTabOrder();
    ApplyVisible();
}

// Children's windows are released first, then this one, whose deletion also deletes any Qt widgets
// still inside it.
void TWinControl::DestroyHandle() {
    if (!fHost)
        return;
    for (TControl* child : fControls)
        if (auto* win = dynamic_cast<TWinControl*>(child))
            win->DestroyHandle();
    fHost.reset();
}

void TWinControl::ApplyBounds() {
    if (fHost)
        fHost->SetBounds(GetBoundsRect());
}

void TWinControl::ApplyVisible() {
    if (fHost)
        fHost->Outer()->setVisible(fVisible);
}

void TWinControl::ApplyEnabled() {
    if (fHost)
        fHost->Outer()->setEnabled(fEnabled);
}

void TWinControl::ApplyCaption() {
    if (fHost)
        fHost->SetCaption(fCaption);
}

void TWinControl::ApplyColorAndFont() {
    // Children still inheriting the font receive it even before this control has a window.
    for (TControl* child : fControls)
        if (child->fParentFont) {
            child->fFont.Assign(fFont);
            child->fParentFont = true;
        }
    if (!fHost)
        return;
    QWidget* outer = fHost->Outer();
    outer->setFont(ToQFont(fFont));
    QPalette palette = outer->palette();
    palette.setColor(QPalette::Window, ToQColor(fColor));
    palette.setColor(QPalette::WindowText, ToQColor(fFont.GetColor()));
    outer->setPalette(palette);
}

bool TWinControl::GetShowing() const {
    // Qt's isVisible is true only when the widget and all its ancestors are visible.
    return fHost && fHost->Outer()->isVisible();
}

bool TWinControl::Focused() const {
    return fHost && fHost->FocusWidget()->hasFocus();
}

bool TWinControl::CanFocus() const {
    return GetShowing() && fEnabled;
}

void TWinControl::SetFocus() {
    if (CanFocus())
        fHost->FocusWidget()->setFocus(Qt::OtherFocusReason);
}

TPoint TWinControl::ClientToScreen(TPoint aPoint) const {
    // Without a window, the point comes back unchanged.
    if (!fHost)
        return aPoint;
    const QPoint p = fHost->Client()->mapToGlobal(QPoint(aPoint.X, aPoint.Y));
    return {p.x(), p.y()};
}

TPoint TWinControl::ScreenToClient(TPoint aPoint) const {
    if (!fHost)
        return aPoint;
    const QPoint p = fHost->Client()->mapFromGlobal(QPoint(aPoint.X, aPoint.Y));
    return {p.x(), p.y()};
}

void TWinControl::Invalidate() {
    if (fHost)
        fHost->Client()->update();
}

void TWinControl::InvalidateRect(const TRect& aRect) {
    // Empty rectangles ask for no paint.
    if (fHost && !aRect.IsEmpty())
        fHost->Client()->update(ToQRect(aRect));
}

void TWinControl::SetBounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) {
    // The size change is measured before the base class stores the new values, using the same
    // clamp. A move alone sends no WM_SIZE and causes no realign.
    const bool resized = std::max(aWidth, 0) != fWidth || std::max(aHeight, 0) != fHeight;
    TControl::SetBounds(aLeft, aTop, aWidth, aHeight);
    if (!resized)
        return;
    if (fHost)
        Perform(WM_SIZE, 0, MakeLParam(GetClientWidth(), GetClientHeight()));
    AlignControls();
}

void TWinControl::AlignControls() {
    // Skipped during an alignment already running and while the component is loading. Each aligned
    // child takes its strip from the rectangle left over.
    if (fAligning || GetComponentState().Contains(csLoading))
        return;
    fAligning = true;
    TRect r = GetClientRect();
    auto place = [&](TAlign aAlign) {
        for (TControl* c : fControls) {
            if (c->fAlign != aAlign || !c->fVisible)
                continue;
            switch (aAlign) {
            case alTop:
                c->SetBounds(r.Left, r.Top, r.Width(), c->fHeight);
                r.Top += c->fHeight;
                break;
            case alBottom:
                c->SetBounds(r.Left, r.Bottom - c->fHeight, r.Width(), c->fHeight);
                r.Bottom -= c->fHeight;
                break;
            case alLeft:
                c->SetBounds(r.Left, r.Top, c->fWidth, r.Height());
                r.Left += c->fWidth;
                break;
            case alRight:
                c->SetBounds(r.Right - c->fWidth, r.Top, c->fWidth, r.Height());
                r.Right -= c->fWidth;
                break;
            case alClient:
                c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
                break;
            case alNone:
            case alCustom:
                break;
            }
        }
    };
    // With a 200x100 client, a top child 20 high, a left child 50 wide and a client child, they
    // get (0,0,200,20), (0,20,50,80) and (50,20,150,80). Within one alignment the order is
    // creation order, and every client child gets the same remainder.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient})
        place(a);
    fAligning = false;
}

void TWinControl::WndProc(TMessage& aMessage) {
    if (aMessage.Msg == CM_FOCUSCHANGED) {
        // Broadcast to every windowed child, as the framework does.
        for (TWinControl* child : fTabList)
            child->WndProc(aMessage);
    }
}

void TWinControl::HostShowingChanged() {
    Perform(CM_SHOWINGCHANGED);
}

void TWinControl::HostFocusChanged(bool aFocused) {
    // Gaining focus also sends CM_FOCUSCHANGED from the topmost ancestor, with the focused control
    // in LParam.
    Perform(aFocused ? WM_SETFOCUS : WM_KILLFOCUS);
    if (aFocused)
        BroadcastFocusChanged(this);
}

void TWinControl::BroadcastFocusChanged(TWinControl* aFocused) {
    TWinControl* top = this;
    // The top is found by walking up the parents.
    while (top->fParent)
        top = top->fParent;
    top->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(aFocused));
}

} // namespace ov
