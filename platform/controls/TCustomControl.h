#pragma once

#include "platform/controls/TControl.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ov {

class TCanvas;

enum class TBorderStyle : uint8_t { bsNone, bsSingle };

enum class TScrollBarKind : uint8_t { sbHorizontal, sbVertical };

// A window scroll bar's state in the classic page semantics: positions run from Min to Max - Page + 1.
struct TScrollInfo {
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t Page = 0;
    int32_t Pos = 0;
    bool operator==(const TScrollInfo&) const = default;
};

// A windowed control that paints itself: Paint draws on Canvas, which is valid only during painting.
// A single border (one pixel) surrounds the client area when BorderStyle is bsSingle.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* aOwner);
    ~TCustomControl() override;

    TBorderStyle GetBorderStyle() const { return fBorderStyle; }
    void SetBorderStyle(TBorderStyle aStyle);
    int32_t GetBorderWidth() const { return fBorderStyle == TBorderStyle::bsSingle ? 1 : 0; }
    int32_t GetClientWidth() const override;
    int32_t GetClientHeight() const override;

    TCanvas* GetCanvas() const { return fCanvas; }
    void WndProc(TMessage& aMessage) override;

    // Window scroll bars inside the border, at the bottom and the right; a shown bar takes its height
    // (width) from the client area. User actions on a bar arrive as WM_HSCROLL and WM_VSCROLL.
    void ShowScrollBar(TScrollBarKind aKind, bool aShow);
    bool GetScrollBarVisible(TScrollBarKind aKind) const { return Bar(aKind).Visible; }
    void EnableScrollBar(TScrollBarKind aKind, bool aEnable);
    bool GetScrollBarEnabled(TScrollBarKind aKind) const { return Bar(aKind).Enabled; }
    // The page is kept within the range and the position within Min .. Max - Page + 1.
    void SetScrollInfo(TScrollBarKind aKind, const TScrollInfo& aInfo);
    TScrollInfo GetScrollInfo(TScrollBarKind aKind) const { return Bar(aKind).Info; }
    void SetScrollPos(TScrollBarKind aKind, int32_t aPos);

    // Wheel events, raised before the control's own wheel handling; a handler sets aHandled to stop it.
    using TMouseWheelEvent = std::function<void(TObject* aSender, TShiftState aShift, int aWheelDelta,
                                                TPoint aMousePos, bool& aHandled)>;
    using TMouseWheelUpDownEvent =
        std::function<void(TObject* aSender, TShiftState aShift, TPoint aMousePos, bool& aHandled)>;
    void SetOnMouseWheel(TMouseWheelEvent aEvent) { fOnMouseWheel = std::move(aEvent); }
    void SetOnMouseWheelUp(TMouseWheelUpDownEvent aEvent) { fOnMouseWheelUp = std::move(aEvent); }
    void SetOnMouseWheelDown(TMouseWheelUpDownEvent aEvent) { fOnMouseWheelDown = std::move(aEvent); }

    // ---- Typed input ----------------------------------------------------------------------------------
    // The platform calls these with the mouse in client coordinates (full Integers, negative outside
    // the left or top edge), the button and the shift state; the defaults raise the mouse events.
    virtual void MouseDown(TMouseButton aButton, TShiftState aShift, int32_t X, int32_t Y);
    virtual void MouseMove(TShiftState aShift, int32_t X, int32_t Y);
    virtual void MouseUp(TMouseButton aButton, TShiftState aShift, int32_t X, int32_t Y);
    // A wheel turn of aWheelDelta (120 a notch, positive away from the user) with the mouse at screen
    // point aMousePos: the wheel events, then what the control does with it. True when it was used.
    virtual bool MouseWheel(TShiftState aShift, int aWheelDelta, TPoint aMousePos);
    using TMouseEvent =
        std::function<void(TObject* aSender, TMouseButton aButton, TShiftState aShift, int32_t X, int32_t Y)>;
    using TMouseMoveEvent = std::function<void(TObject* aSender, TShiftState aShift, int32_t X, int32_t Y)>;
    void SetOnMouseDown(TMouseEvent aEvent) { fOnMouseDown = std::move(aEvent); }
    void SetOnMouseMove(TMouseMoveEvent aEvent) { fOnMouseMove = std::move(aEvent); }
    void SetOnMouseUp(TMouseEvent aEvent) { fOnMouseUp = std::move(aEvent); }
    // A double click of the left button: DblClick, then MouseDown with ssDouble.
    virtual void DblClick();
    void SetOnDblClick(TNotifyEvent aEvent) { fOnDblClick = std::move(aEvent); }
    // The pointer left the client area (with no button held, or when the held button is released there).
    virtual void MouseLeave();
    void SetOnMouseLeave(TNotifyEvent aEvent) { fOnMouseLeave = std::move(aEvent); }
    // While a button is held the mouse stays with the control that took the press, wherever it goes.
    // The capture ends at the release, or early (MouseCaptureLost) when the control loses the focus,
    // hides or gives it up.
    bool GetMouseCapture() const { return fMouseCapture; }
    void SetMouseCapture(bool aValue);
    virtual void MouseCaptureLost();
    // Platform-internal: a press took the capture, a release ended it.
    void HostSetCapture(bool aValue) { fMouseCapture = aValue; }
    // Keys as virtual-key codes with the modifiers held; the key events come first, and a handler that
    // sets aKey to 0 keeps the control from acting on it.
    virtual void KeyDown(uint16_t& aKey, TShiftState aShift);
    virtual void KeyUp(uint16_t& aKey, TShiftState aShift);
    using TKeyEvent = std::function<void(TObject* aSender, uint16_t& aKey, TShiftState aShift)>;
    void SetOnKeyDown(TKeyEvent aEvent) { fOnKeyDown = std::move(aEvent); }
    void SetOnKeyUp(TKeyEvent aEvent) { fOnKeyUp = std::move(aEvent); }

protected:
    virtual void Paint() {}
    std::unique_ptr<TWidgetHost> CreateHost(TWinControl* aParent) override;
    // The wheel events; true when a handler took the step.
    virtual bool DoMouseWheel(TShiftState aShift, int aWheelDelta, TPoint aMousePos);

private:
    struct TBarState {
        bool Visible = false;
        bool Enabled = true;
        TScrollInfo Info;
    };
    const TBarState& Bar(TScrollBarKind aKind) const { return fBars[static_cast<int>(aKind)]; }
    void ApplyScrollBars();

    TBorderStyle fBorderStyle = TBorderStyle::bsNone;
    TCanvas* fCanvas = nullptr; // set while painting
    TBarState fBars[2];
    TMouseWheelEvent fOnMouseWheel;
    TMouseWheelUpDownEvent fOnMouseWheelUp, fOnMouseWheelDown;
    TMouseEvent fOnMouseDown, fOnMouseUp;
    TMouseMoveEvent fOnMouseMove;
    TNotifyEvent fOnDblClick, fOnMouseLeave;
    TKeyEvent fOnKeyDown, fOnKeyUp;
    bool fMouseCapture = false;
};

} // namespace ov
