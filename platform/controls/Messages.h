#pragma once

#include "platform/rtl/Types.h"

#include <cstdint>

namespace ov {

class TWinControl;
class TDeviceContext;

// A window message as the controls' WndProc sees it.
struct TMessage {
    uint32_t Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

// The message numbers of the desktop platform that the system uses.
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_HSCROLL = 0x0114;
inline constexpr uint32_t WM_VSCROLL = 0x0115;
inline constexpr uint32_t WM_USER = 0x0400;

// Scroll messages: the command in the low word of WParam, a thumb position in the high word.
inline constexpr int32_t SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
                         SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8;

// A notch of the mouse wheel (positive turned away from the user).
inline constexpr int32_t WHEEL_DELTA = 120;

// Framework notifications.
inline constexpr uint32_t CM_BASE = 0xB000;
inline constexpr uint32_t CM_FOCUSCHANGED = CM_BASE + 7;    // 45063; LParam: the focused control
inline constexpr uint32_t CM_VISIBLECHANGED = CM_BASE + 11; // 45067; WParam: new visibility
inline constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 12; // 45068
inline constexpr uint32_t CM_SHOWINGCHANGED = CM_BASE + 25; // 45081

constexpr intptr_t MakeLParam(int32_t aLow, int32_t aHigh) {
    return static_cast<intptr_t>((static_cast<uint32_t>(aHigh & 0xFFFF) << 16) | (aLow & 0xFFFF));
}

constexpr int32_t LoWord(intptr_t aValue) {
    return static_cast<int32_t>(aValue & 0xFFFF);
}
constexpr int32_t HiWord(intptr_t aValue) {
    return static_cast<int32_t>((aValue >> 16) & 0xFFFF);
}
// The high or low word as the signed 16-bit value it carries.
constexpr int32_t SignedWord(int32_t aWord) {
    return static_cast<int16_t>(static_cast<uint16_t>(aWord));
}

// WM_PAINT and WM_ERASEBKGND carry a pointer to this in WParam.
struct TPaintStruct {
    TDeviceContext* DC = nullptr;
    TRect rcPaint; // client coordinates
};

// Queues a message for aControl's WndProc; it is delivered by the message loop after the current call
// returns, in posting order. A message for a control freed in between is dropped. Returns false when
// there is no control.
bool PostMessage(TWinControl* aControl, uint32_t aMsg, intptr_t aWParam = 0, intptr_t aLParam = 0);

} // namespace ov
