/*
 * Holds the state that edit controls share and raises their events; each setter stores its value
 * and then calls a virtual Apply hook that a subclass overrides to pass it to its widget.
 */
#include "platform/controls/TCustomEdit.h"

namespace ov {

TCustomEdit::TCustomEdit(TComponent* aOwner) : TWinControl(aOwner) {
    fColor = clWindow;
    fParentColor = false;
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::SetWordWrap(bool aValue) {
    fWordWrap = aValue;
    ApplyWordWrap();
}

void TCustomEdit::SetAlignment(TAlignment aValue) {
    fAlignment = aValue;
    ApplyAlignment();
}

void TCustomEdit::SetBorder(bool aValue) {
    fBorder = aValue;
    ApplyBorder();
}

void TCustomEdit::KeyDown(uint16_t& aKey, TShiftState aShift) {
    Fire(fOnKeyDown, this, aKey, aShift);
}

void TCustomEdit::KeyUp(uint16_t& aKey, TShiftState aShift) {
    Fire(fOnKeyUp, this, aKey, aShift);
}

void TCustomEdit::KeyPress(char16_t&, TShiftState) {}

void TCustomEdit::Change() {
    Fire(fOnChange, this);
}

void TCustomEdit::Click() {
    Fire(fOnClick, this);
}

void TCustomEdit::ContextPopup(TPoint, bool&) {}

// Tab is taken only when fWantTabs is set; otherwise the control takes the keys whose codes lie
// from vkPrior to vkDown.
bool TCustomEdit::WantSpecialKey(uint16_t aKey, TShiftState) {
    if (aKey == vkTab)
        return fWantTabs;
    return aKey >= vkPrior && aKey <= vkDown;
}

} // namespace ov
