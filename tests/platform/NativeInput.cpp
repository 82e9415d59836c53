/*
 * Turns platform-level test input (virtual-key codes, shift states, mouse kinds and buttons) into
 * toolkit events and sends them straight to a control's client widget, without going through the
 * window system. Each sender first looks up the client widget and does nothing when the control
 * has none. Events are delivered at once with QApplication::sendEvent; only TypeKey and
 * DeliverPosted also flush posted events. After a key-up or mouse release that carried modifiers,
 * LetModifiersGo sends a blank key pair so that later tests do not start with those modifiers
 * held.
 */
#include "tests/platform/NativeInput.h"

#include "platform/controls/WidgetHost_p.h"
#include "tests/support/Pump.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace ov::test {

namespace {

// The toolkit keeps the modifiers of the last input event as the ones held; a synthetic event sent
// with modifiers would otherwise leave them held for every later test.
void LetModifiersGo(QWidget* aClient) {
    // A press and a release, both with an unknown key and no modifier, so the last input event the
    // toolkit saw carries no modifiers.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier);
        QApplication::sendEvent(aClient, &event);
    }
}

// Only Shift, Ctrl and Alt carry over; any other item of the shift state is dropped.
Qt::KeyboardModifiers ModifiersOf(TShiftState aShift) {
    Qt::KeyboardModifiers modifiers;
    if (aShift.Contains(TShiftStateItem::ssShift))
        modifiers |= Qt::ShiftModifier;
    if (aShift.Contains(TShiftStateItem::ssCtrl))
        modifiers |= Qt::ControlModifier;
    if (aShift.Contains(TShiftStateItem::ssAlt))
        modifiers |= Qt::AltModifier;
    return modifiers;
}

// Right and middle map to their own buttons; left and any other button become the left button.
Qt::MouseButton QtButtonOf(TMouseButton aButton) {
    switch (aButton) {
    case TMouseButton::mbRight:
        return Qt::RightButton;
    case TMouseButton::mbMiddle:
        return Qt::MiddleButton;
    default:
        return Qt::LeftButton;
    }
}

// Letters and digits map by their offset from Key_A and Key_0, so 'C' becomes Key_A + 2. Only
// upper-case letter codes take this path; a lower-case code falls through to the switch and comes
// out as Key_unknown.
int QtKeyOf(uint16_t aKey) {
    if (aKey >= 'A' && aKey <= 'Z')
        return Qt::Key_A + (aKey - 'A');
    if (aKey >= '0' && aKey <= '9')
        return Qt::Key_0 + (aKey - '0');
    // vkF1 and the 23 codes after it map onto Key_F1 onward, so vkF1 + 23 gives Key_F24.
    if (aKey >= vkF1 && aKey < vkF1 + 24)
        return Qt::Key_F1 + (aKey - vkF1);
    switch (aKey) {
    case vkBack:
        return Qt::Key_Backspace;
    case vkTab:
        return Qt::Key_Tab;
    case vkReturn:
        return Qt::Key_Return;
    case vkShift:
        return Qt::Key_Shift;
    case vkControl:
        return Qt::Key_Control;
    case vkMenu:
        return Qt::Key_Alt;
    case vkEscape:
        return Qt::Key_Escape;
    case vkSpace:
        return Qt::Key_Space;
    case vkPrior:
        return Qt::Key_PageUp;
    case vkNext:
        return Qt::Key_PageDown;
    case vkEnd:
        return Qt::Key_End;
    case vkHome:
        return Qt::Key_Home;
    case vkLeft:
        return Qt::Key_Left;
    case vkUp:
        return Qt::Key_Up;
    case vkRight:
        return Qt::Key_Right;
    case vkDown:
        return Qt::Key_Down;
    case vkDelete:
        return Qt::Key_Delete;
    case vkComma:
        return Qt::Key_Comma;
    case vkPeriod:
        return Qt::Key_Period;
    case vkOem4:
        return Qt::Key_BracketLeft;
    case vkOem6:
        return Qt::Key_BracketRight;
    // Any code not listed above becomes Key_unknown, and the widget then sees a key it cannot
    // name.
    default:
        return Qt::Key_unknown;
    }
}

} // namespace

// The left-button form, passed on to the overload that takes a button.
void SendNativeMouse(TWinControl& aControl, TNativeMouse aKind, int32_t x, int32_t y, TShiftState aShift) {
    SendNativeMouse(aControl, aKind, TMouseButton::mbLeft, x, y, aShift);
}

void SendNativeMouse(TWinControl& aControl, TNativeMouse aKind, TMouseButton aButton, int32_t x, int32_t y,
                     TShiftState aShift) {
    QWidget* client = ClientWidgetOf(&aControl);
    if (!client)
        return;
    const Qt::KeyboardModifiers modifiers = ModifiersOf(aShift);
    const Qt::MouseButton which = QtButtonOf(aButton);
    // The defaults describe a move: no button changes, so the event's button is NoButton, while
    // the held set below still holds the button.
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    // The buttons down after the event: the chosen one for a press, a double click and a move,
    // none for a hover and a release.
    Qt::MouseButtons held = which;
    switch (aKind) {
    case TNativeMouse::Press:
        type = QEvent::MouseButtonPress;
        button = which;
        break;
    case TNativeMouse::DoubleClick:
        type = QEvent::MouseButtonDblClick;
        button = which;
        break;
    case TNativeMouse::Move:
        break;
    case TNativeMouse::Hover:
        held = Qt::NoButton;
        break;
    case TNativeMouse::Release:
        type = QEvent::MouseButtonRelease;
        button = which;
        held = Qt::NoButton;
        break;
    }
    // The same client point is used as the local position and, mapped through the widget, as the
    // global one.
    const QPointF local(x, y);
    QMouseEvent event(type, local, client->mapToGlobal(local), button, held, modifiers);
    QApplication::sendEvent(client, &event);
    // Modifiers are let go only after a release. A press or a move keeps them held, so a drag that
    // started with Shift stays a Shift drag until the button comes up.
    if (aKind == TNativeMouse::Release && modifiers != Qt::NoModifier)
        LetModifiersGo(client);
}

void SendNativeLeave(TWinControl& aControl) {
    QWidget* client = ClientWidgetOf(&aControl);
    if (!client)
        return;
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(client, &event);
}

void SendNativeKey(TWinControl& aControl, uint16_t aVirtualKey, bool aDown, TShiftState aShift,
                   bool aAutoRepeat) {
    QWidget* client = ClientWidgetOf(&aControl);
    if (!client)
        return;
    // No text is given, so the key event carries no character; characters are typed through
    // TypeText instead.
    QKeyEvent event(aDown ? QEvent::KeyPress : QEvent::KeyRelease, QtKeyOf(aVirtualKey), ModifiersOf(aShift),
                    QString(), aAutoRepeat);
    QApplication::sendEvent(client, &event);
    // The same reset as after a mouse release: only a key-up with modifiers clears them, and a
    // key-down leaves them held for the matching key-up.
    if (!aDown && !aShift.Empty())
        LetModifiersGo(client);
}

// Each QChar is sent as its own press and release, with the character as the event's text. A
// character outside the Basic Multilingual Plane becomes two UTF-16 halves and is sent as two
// separate keys.
void TypeText(TWinControl& aControl, const std::string& aText) {
    QWidget* client = ClientWidgetOf(&aControl);
    if (!client)
        return;
    for (const QChar c : QString::fromStdString(aText)) {
        const QChar upper = c.toUpper();
        // Letters of either case get the key code of the upper-case letter. A non-ASCII letter,
        // whose upper case lies outside A to Z, gets Key_unknown, but it still carries its
        // character.
        int key = upper >= u'A' && upper <= u'Z' ? Qt::Key_A + (upper.unicode() - u'A') : Qt::Key_unknown;
        if (c == u'\t')
            key = Qt::Key_Tab;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(client, &event);
        }
    }
}

// activateWindow only asks for activation; the pump then waits until the window reports that it is
// active, and returns false if that never happens within PumpUntil's limit.
bool ActivateWindow(TWinControl& aForm) {
    QWidget* window = WidgetOf(&aForm);
    if (!window)
        return false;
    window->activateWindow();
    return PumpUntil([&] { return window->isActiveWindow(); });
}

void DeliverPosted() {
    QCoreApplication::sendPostedEvents();
}

// Posted events are delivered after the release, so whatever the view posted in reply to the key
// has been handled before TypeKey returns.
void TypeKey(TWinControl& aControl, uint16_t aVirtualKey, TShiftState aShift) {
    SendNativeKey(aControl, aVirtualKey, true, aShift);
    SendNativeKey(aControl, aVirtualKey, false, aShift);
    DeliverPosted();
}

void SendNativeWheel(TWinControl& aControl, int aDelta, int32_t x, int32_t y) {
    QWidget* client = ClientWidgetOf(&aControl);
    if (!client)
        return;
    const QPointF local(x, y);
    // The delta is a vertical angle delta of (0, aDelta) with no pixel delta, no buttons, no
    // modifiers, no scroll phase and no inverted direction.
    QWheelEvent event(local, client->mapToGlobal(local), QPoint(), QPoint(0, aDelta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(client, &event);
}

} // namespace ov::test
