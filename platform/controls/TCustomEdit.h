#pragma once

#include "platform/controls/Keys.h"
#include "platform/controls/TControl.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ov {

class TPopupMenu;

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// A key going down or up as a virtual-key code with the modifiers held; a handler that sets aKey to 0
// keeps the control from acting on it.
using TKeyEvent = std::function<void(TObject* aSender, uint16_t& aKey, TShiftState aShift)>;

// What the framework's edit controls share: their text, selection, alignment and wrapping, the keys as
// they arrive (KeyDown with the virtual-key code, then KeyPress with the character typed, both before
// the control acts on them), a change event on every edit, made by the user or by the program, a click
// event, and the context-menu request. Positions count UTF-16 code units.
class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* aOwner);
    ~TCustomEdit() override;

    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& aValue) = 0;
    virtual void SelectAll() = 0;
    virtual int32_t GetSelStart() const = 0;
    virtual void SetSelStart(int32_t aValue) = 0;

    bool GetWordWrap() const { return fWordWrap; }
    void SetWordWrap(bool aValue);
    TAlignment GetAlignment() const { return fAlignment; }
    void SetAlignment(TAlignment aValue);
    // Without a border the text starts at the control's edge plus the margin; no 3-D look either way.
    bool GetBorder() const { return fBorder; }
    void SetBorder(bool aValue);
    // A menu of the application's shown on a right click, in place of the control's own.
    TPopupMenu* GetPopupMenu() const { return fPopupMenu; }
    void SetPopupMenu(TPopupMenu* aValue) { fPopupMenu = aValue; }

    const TKeyEvent& GetOnKeyDown() const { return fOnKeyDown; }
    void SetOnKeyDown(TKeyEvent aEvent) { fOnKeyDown = std::move(aEvent); }
    void SetOnKeyUp(TKeyEvent aEvent) { fOnKeyUp = std::move(aEvent); }
    const TNotifyEvent& GetOnChange() const { return fOnChange; }
    void SetOnChange(TNotifyEvent aEvent) { fOnChange = std::move(aEvent); }
    const TNotifyEvent& GetOnClick() const { return fOnClick; }
    void SetOnClick(TNotifyEvent aEvent) { fOnClick = std::move(aEvent); }

    // The typed input; the defaults raise the events.
    virtual void KeyDown(uint16_t& aKey, TShiftState aShift);
    virtual void KeyUp(uint16_t& aKey, TShiftState aShift);
    virtual void KeyPress(char16_t& aKey, TShiftState aShift);
    virtual void Change();
    virtual void Click();
    // A right click (or the menu key) at aMousePos, client coordinates: a handler that shows a menu of
    // its own sets aHandled; otherwise the control's standard menu appears.
    virtual void ContextPopup(TPoint aMousePos, bool& aHandled);
    // The special-key query: whether the control takes aKey itself (Tab, the arrows and the paging
    // keys) rather than leaving it to the form, which moves the focus on Tab.
    virtual bool WantSpecialKey(uint16_t aKey, TShiftState aShift);

protected:
    virtual void ApplyWordWrap() {}
    virtual void ApplyAlignment() {}
    virtual void ApplyBorder() {}

    bool fWordWrap = true;
    TAlignment fAlignment = TAlignment::taLeftJustify;
    bool fWantTabs = false;
    bool fBorder = true;

private:
    TPopupMenu* fPopupMenu = nullptr;
    TKeyEvent fOnKeyDown, fOnKeyUp;
    TNotifyEvent fOnChange, fOnClick;
};

} // namespace ov
