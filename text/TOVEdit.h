#pragma once

#include "platform/controls/TCustomMemo.h"
#include "platform/controls/TMenus.h"

#include <memory>

namespace ov {

// The plain in-place text editor: a memo that keeps Tab (it neither moves the focus nor types a tab)
// and the navigation keys, and offers its own context menu of editing commands, built anew at every
// request, unless the application gave it a pop-up menu or PopupMenuAuto is off.
class TOVEdit : public TCustomMemo {
public:
    explicit TOVEdit(TComponent* aOwner);
    ~TOVEdit() override;

    bool GetPopupMenuAuto() const { return fPopupMenuAuto; }
    void SetPopupMenuAuto(bool aValue) { fPopupMenuAuto = aValue; }
    // The automatic menu last shown, while it lives.
    TPopupMenu* GetAutoPopup() const { return fPopup.get(); }

    void KeyPress(char16_t& aKey, TShiftState aShift) override;
    bool WantSpecialKey(uint16_t aKey, TShiftState aShift) override;
    void ContextPopup(TPoint aMousePos, bool& aHandled) override;

private:
    void BuildPopup();

    std::unique_ptr<TPopupMenu> fPopup;
    bool fPopupMenuAuto = true;
};

} // namespace ov
