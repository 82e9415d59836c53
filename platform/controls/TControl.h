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

// The platform's own cursors, next to the registered ones.
inline constexpr int crDefault = 0, crHandPoint = -21;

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
    // Asks for a paint of part of the client area; the paint's clip rectangle holds at least aRect.
    void InvalidateRect(const TRect& aRect);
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

} // namespace ov
