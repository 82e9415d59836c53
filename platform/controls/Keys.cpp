/*
 * Translates the toolkit's keys and modifiers into the framework's virtual-key codes and shift
 * states, builds shortcut values, and tracks the press state of each key. NoteKeyTransition is fed
 * by input handlers such as the edit widgets. It updates a table of 256 key records, which
 * IsKeyReallyDown reads and consumes. IsKeyDown and KeyboardShiftState instead ask the toolkit for
 * the modifiers it holds now.
 */
#include "platform/controls/Keys.h"

#include "platform/controls/Keys_p.h"

#include <QGuiApplication>
#include <array>

namespace ov {

// Modifier bits are ORed onto the key code: ShortCut('S', ssCtrl) gives 0x53 | 0x4000 = 0x4053.
TShortCut ShortCut(uint16_t aKey, TShiftState aShift) {
    TShortCut value = aKey;
    if (aShift.Contains(TShiftStateItem::ssShift))
        value |= scShift;
    if (aShift.Contains(TShiftStateItem::ssCtrl))
        value |= scCtrl;
    if (aShift.Contains(TShiftStateItem::ssAlt))
        value |= scAlt;
    return value;
}

bool IsKeyDown(uint16_t aVirtualKey) {
    // The modifiers of the input event being handled, or the last one.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    // Only the three modifier keys are answered from the toolkit; every other key is false.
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

// Down follows the last real press or release; Unclaimed counts presses that IsKeyReallyDown has
// not consumed yet.
struct TKeyState {
    bool Down = false;
    // Presses (not auto-repeats) that nobody has asked about yet.
    int Unclaimed = 0;
};
// Indexed by virtual-key code; codes of 256 or more are ignored by both users.
std::array<TKeyState, 256> gKeys;

} // namespace

void NoteKeyTransition(uint16_t aVirtualKey, bool aDown, bool aAutoRepeat) {
    if (aVirtualKey >= gKeys.size())
        return;
    TKeyState& key = gKeys[aVirtualKey];
    // An auto-repeat keeps the key down but adds no unclaimed press.
    if (aDown) {
        key.Down = true;
        if (!aAutoRepeat)
            ++key.Unclaimed;
    } else if (!aAutoRepeat) {
        key.Down = false;
    }
}

// Each call consumes at most one press. A key pressed and released before the first call has Down
// false and Unclaimed 1: the first call answers true, and the next answers false.
bool IsKeyReallyDown(uint16_t aVirtualKey) {
    if (aVirtualKey >= gKeys.size())
        return false;
    TKeyState& key = gKeys[aVirtualKey];
    const bool claimed = key.Unclaimed > 0;
    if (claimed)
        --key.Unclaimed;
    return key.Down || claimed;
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

// Double click is never set here; callers add it.
TShiftState ShiftStateOf(Qt::KeyboardModifiers aModifiers, Qt::MouseButtons aButtons) {
    using enum TShiftStateItem;
    TShiftState shift;
    if (aModifiers & Qt::ShiftModifier)
        shift.Include(ssShift);
    if (aModifiers & Qt::ControlModifier)
        shift.Include(ssCtrl);
    if (aModifiers & Qt::AltModifier)
        shift.Include(ssAlt);
    if (aButtons & Qt::LeftButton)
        shift.Include(ssLeft);
    if (aButtons & Qt::RightButton)
        shift.Include(ssRight);
    if (aButtons & Qt::MiddleButton)
        shift.Include(ssMiddle);
    return shift;
}

// Letters, digits and F-keys are computed by offset, e.g. Key_F3 gives vkF1 + 2 = 0x72; other keys
// come from the table below.
uint16_t VirtualKeyOf(int aKey) {
    if (aKey >= Qt::Key_A && aKey <= Qt::Key_Z)
        return static_cast<uint16_t>('A' + (aKey - Qt::Key_A));
    if (aKey >= Qt::Key_0 && aKey <= Qt::Key_9)
        return static_cast<uint16_t>('0' + (aKey - Qt::Key_0));
    if (aKey >= Qt::Key_F1 && aKey <= Qt::Key_F24)
        return static_cast<uint16_t>(vkF1 + (aKey - Qt::Key_F1));
    switch (aKey) {
    case Qt::Key_Backspace:
        return vkBack;
    case Qt::Key_Tab:
    // Backtab also gives Tab, so Shift+Tab reaches controls as Tab with Shift.
    case Qt::Key_Backtab:
        return vkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vkReturn;
    case Qt::Key_Shift:
        return vkShift;
    case Qt::Key_Control:
        return vkControl;
    case Qt::Key_Alt:
        return vkMenu;
    case Qt::Key_Escape:
        return vkEscape;
    case Qt::Key_Space:
        return vkSpace;
    case Qt::Key_PageUp:
        return vkPrior;
    case Qt::Key_PageDown:
        return vkNext;
    case Qt::Key_End:
        return vkEnd;
    case Qt::Key_Home:
        return vkHome;
    case Qt::Key_Left:
        return vkLeft;
    case Qt::Key_Up:
        return vkUp;
    case Qt::Key_Right:
        return vkRight;
    case Qt::Key_Down:
        return vkDown;
    case Qt::Key_Insert:
        return vkInsert;
    case Qt::Key_Delete:
        return vkDelete;
    case Qt::Key_Plus:
    // Paired characters share one code: Plus and Equal both give vkOemPlus, Less and Comma both
    // give vkComma.
    case Qt::Key_Equal:
        return vkOemPlus;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return vkOemMinus;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return vkComma;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return vkPeriod;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return vkOem4;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return vkOem6;
    // Zero means the key is unknown; callers skip KeyDown for it.
    default:
        return 0;
    }
}

} // namespace ov
