#include "platform/controls/Keys.h"

#include <QGuiApplication>
#include <array>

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

namespace {

struct TKeyState {
    bool Down = false;
    bool PressedSinceAsked = false;
};
std::array<TKeyState, 256> gKeys;

} // namespace

void NoteKeyTransition(uint16_t aVirtualKey, bool aDown, bool aAutoRepeat) {
    if (aVirtualKey >= gKeys.size())
        return;
    TKeyState& key = gKeys[aVirtualKey];
    if (aDown) {
        key.Down = true;
        key.PressedSinceAsked = true;
    } else if (!aAutoRepeat) {
        key.Down = false;
    }
}

bool IsKeyReallyDown(uint16_t aVirtualKey) {
    if (aVirtualKey >= gKeys.size())
        return false;
    TKeyState& key = gKeys[aVirtualKey];
    const bool result = key.Down || key.PressedSinceAsked;
    key.PressedSinceAsked = false;
    return result;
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
