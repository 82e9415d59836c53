#include "tests/platform/NativeInput.h"

#include "platform/controls/WidgetHost_p.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace ov::test {

void SendNativeMouse(TWinControl& aControl, TNativeMouse aKind, int32_t x, int32_t y, TShiftState aShift) {
    QWidget* client = ClientWidgetOf(&aControl);
    if (!client)
        return;
    Qt::KeyboardModifiers modifiers;
    if (aShift.Contains(TShiftStateItem::ssShift))
        modifiers |= Qt::ShiftModifier;
    if (aShift.Contains(TShiftStateItem::ssCtrl))
        modifiers |= Qt::ControlModifier;
    if (aShift.Contains(TShiftStateItem::ssAlt))
        modifiers |= Qt::AltModifier;
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons held = Qt::LeftButton;
    switch (aKind) {
    case TNativeMouse::Press:
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        break;
    case TNativeMouse::DoubleClick:
        type = QEvent::MouseButtonDblClick;
        button = Qt::LeftButton;
        break;
    case TNativeMouse::Move:
        break;
    case TNativeMouse::Release:
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        held = Qt::NoButton;
        break;
    }
    const QPointF local(x, y);
    QMouseEvent event(type, local, client->mapToGlobal(local), button, held, modifiers);
    QApplication::sendEvent(client, &event);
}

void SendNativeWheel(TWinControl& aControl, int aDelta, int32_t x, int32_t y) {
    QWidget* client = ClientWidgetOf(&aControl);
    if (!client)
        return;
    const QPointF local(x, y);
    QWheelEvent event(local, client->mapToGlobal(local), QPoint(), QPoint(0, aDelta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(client, &event);
}

} // namespace ov::test
