#pragma once

#include "platform/classes/TComponent.h"
#include "platform/controls/Keys.h"
#include "platform/controls/Messages.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ov {

enum class TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

class TWinControl;

// A control: bounds in its parent's client coordinates, alignment, visibility, caption, colour and
// font. Bounds are the control's own record; the window follows them.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* aOwner);
    ~TControl() override;

    int32_t GetLeft() const { return fLeft; }
    int32_t GetTop() const { return fTop; }
    int32_t GetWidth() const { return fWidth; }
    int32_t GetHeight() const { return fHeight; }
    void SetLeft(int32_t aValue) { SetBounds(aValue, fTop, fWidth, fHeight); }
    void SetTop(int32_t aValue) { SetBounds(fLeft, aValue, fWidth, fHeight); }
    void SetWidth(int32_t aValue) { SetBounds(fLeft, fTop, aValue, fHeight); }
    void SetHeight(int32_t aValue) { SetBounds(fLeft, fTop, fWidth, aValue); }
    virtual void SetBounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight);
    TRect GetBoundsRect() const { return Bounds(fLeft, fTop, fWidth, fHeight); }

    virtual int32_t GetClientWidth() const { return fWidth; }
    virtual int32_t GetClientHeight() const { return fHeight; }
    TRect GetClientRect() const { return Rect(0, 0, GetClientWidth(), GetClientHeight()); }

    TAlign GetAlign() const { return fAlign; }
    void SetAlign(TAlign aAlign);
    TWinControl* GetParent() const { return fParent; }
    virtual void SetParent(TWinControl* aParent);

    bool GetVisible() const { return fVisible; }
    void SetVisible(bool aVisible);
    bool GetEnabled() const { return fEnabled; }
    void SetEnabled(bool aEnabled);
    const std::string& GetCaption() const { return fCaption; }
    void SetCaption(const std::string& aCaption);
    TColor GetColor() const { return fColor; }
    void SetColor(TColor aColor);
    TFont& GetFont() { return fFont; }
    bool GetParentFont() const { return fParentFont; }
    // A cursor id registered with RegisterCursor (0: the platform's arrow).
    int GetCursor() const { return fCursor; }
    void SetCursor(int aCursor);

    // Sends a message to WndProc at once and returns its result.
    intptr_t Perform(uint32_t aMsg, intptr_t aWParam = 0, intptr_t aLParam = 0);
    // The message handler; overrides handle what they need and call the inherited one for the rest.
    virtual void WndProc(TMessage& aMessage);
    virtual void Invalidate() {}

protected:
    friend class TWinControl; // lays out, reparents and restyles its children
    // Hooks for the windowed descendants.
    virtual void ApplyBounds() {}
    virtual void ApplyVisible() {}
    virtual void ApplyEnabled() {}
    virtual void ApplyCaption() {}
    virtual void ApplyColorAndFont() {}
    void RequestParentRealign();

    int32_t fLeft = 0, fTop = 0, fWidth = 0, fHeight = 0;
    TAlign fAlign = TAlign::alNone;
    TWinControl* fParent = nullptr;
    bool fVisible = true;
    bool fEnabled = true;
    std::string fCaption;
    TColor fColor = clBtnFace;
    TFont fFont;
    bool fParentFont = true;
    bool fParentColor = true;
    int fCursor = 0;
};

// A cursor drawn as rows of characters: '#' black, '.' white, anything else transparent. All rows
// have the same length (at most 64); the hot spot is in pixels from the top-left corner.
struct TCursorImage {
    std::vector<std::string> Rows;
    TPoint HotSpot;
};
// What a windowed control shows on screen, pixel by pixel (0x00BBGGRR), as the framework's form image
// gives it; painted on demand. Empty before the window exists.
struct TControlImage {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<TColor> Pixels;
    TColor At(int32_t x, int32_t y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};
TControlImage GetControlImage(const TWinControl& aControl);

// Registers (or replaces) the cursor of a numeric id, as the framework's cursor table does.
void RegisterCursor(int aId, const TCursorImage& aImage);
bool IsCursorRegistered(int aId);

class TWidgetHost;      // platform-internal: the toolkit side of a window
class TMessageReceiver; // platform-internal: target of posted messages

// A control with a window: child controls, tab order, focus and the message dispatch. The window is
// created on demand (HandleNeeded), when the control or an ancestor is shown.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* aOwner);
    ~TWinControl() override;

    int GetControlCount() const { return static_cast<int>(fControls.size()); }
    TControl* GetControl(int aIndex) const { return fControls.at(aIndex); }

    int GetTabOrder() const;
    void SetTabOrder(int aTabOrder);
    bool GetTabStop() const { return fTabStop; }
    void SetTabStop(bool aTabStop);

    bool HandleAllocated() const { return fHost != nullptr; }
    void HandleNeeded();
    // True while the control's window is on screen: it and all its parents are visible.
    bool GetShowing() const;
    bool Focused() const;
    bool CanFocus() const;
    void SetFocus();
    TPoint ClientToScreen(TPoint aPoint) const;
    TPoint ScreenToClient(TPoint aPoint) const;
    void Invalidate() override;
    // Lays out the aligned children inside the client area.
    void AlignControls();

    void SetBounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) override;
    void WndProc(TMessage& aMessage) override;

    TWidgetHost* Host() const { return fHost.get(); }
    TMessageReceiver* Receiver() const { return fReceiver.get(); }
    // Platform-internal: the window was created, lost or changed size from the toolkit's side.
    void HostShowingChanged();
    void HostFocusChanged(bool aFocused);

protected:
    friend class TControl; // a child joins, leaves and asks for a new layout
    // Hook run once after the window has been created.
    virtual void CreateWnd() {}
    // Creates the toolkit side of the window inside aParent's client area (null for top-level windows).
    virtual std::unique_ptr<TWidgetHost> CreateHost(TWinControl* aParent);
    void DestroyHandle();

    void ApplyBounds() override;
    void ApplyVisible() override;
    void ApplyEnabled() override;
    void ApplyCaption() override;
    void ApplyColorAndFont() override;
    void ApplyTabOrder();

    bool fTabStop = true;
    bool fAligning = false;

public:
    bool GetDoubleBuffered() const { return fDoubleBuffered; }
    // The platform buffers every paint already; the value is kept for the controls that ask.
    void SetDoubleBuffered(bool aValue) { fDoubleBuffered = aValue; }

protected:
    bool fDoubleBuffered = false;

private:
    void InsertControl(TControl* aControl);
    void RemoveControl(TControl* aControl);
    void BroadcastFocusChanged(TWinControl* aFocused);

    std::vector<TControl*> fControls;   // children, in creation order
    std::vector<TWinControl*> fTabList; // windowed children, in tab order
    std::unique_ptr<TWidgetHost> fHost;
    std::unique_ptr<TMessageReceiver> fReceiver;
};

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
};

} // namespace ov
