#include "platform/controls/Keys.h"

#include <QGuiApplication>

namespace ov {

bool IsKeyDown(uint16_t aVirtualKey) {
    // The modifiers of the input event being handled, or the last one.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    switch (aVirtualKey) {
    case vkShift:
        return modifiers & Qt::ShiftModifier;
    case vkControl:
        return modifiers & Qt::ControlModifier;
    case vkMenu:
        return modifiers & Qt::AltModifier;
    default:
        return false;
    }
}

TShiftState KeyboardShiftState() {
    TShiftState state;
    if (IsKeyDown(vkShift))
        state.Include(TShiftStateItem::ssShift);
    if (IsKeyDown(vkControl))
        state.Include(TShiftStateItem::ssCtrl);
    if (IsKeyDown(vkMenu))
        state.Include(TShiftStateItem::ssAlt);
    return state;
}

} // namespace ov
