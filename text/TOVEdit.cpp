/*
 * A multi-line text control that keeps Tab and navigation keys from moving focus and builds its
 * own context menu of editing commands when no menu is assigned. KeyPress drops Tab characters
 * while WantSpecialKey still claims the key, so Tab reaches the control but inserts nothing.
 * ContextPopup rebuilds the menu on each request, so the enabled states follow the current undo
 * state, selection and text.
 */
#include "text/TOVEdit.h"

namespace ov {

TOVEdit::TOVEdit(TComponent* aOwner) : TCustomMemo(aOwner) {}

// Destroying runs before the menu is released.
TOVEdit::~TOVEdit() {
    Destroying();
    fPopup.reset();
}

void TOVEdit::KeyPress(char16_t& aKey, TShiftState aShift) {
    if (aKey == u'\t')
        aKey = 0;
    TCustomMemo::KeyPress(aKey, aShift);
}

bool TOVEdit::WantSpecialKey(uint16_t aKey, TShiftState aShift) {
    // vkPrior through vkDown covers the page, end, home and arrow keys.
    return aKey == vkTab || (aKey >= vkPrior && aKey <= vkDown) || TCustomMemo::WantSpecialKey(aKey, aShift);
}

void TOVEdit::ContextPopup(TPoint aMousePos, bool& aHandled) {
    TCustomMemo::ContextPopup(aMousePos, aHandled);
    // Cleared after the base call, so the platform's default handling proceeds whenever the menu
    // below is not shown.
    aHandled = false;
    if (GetPopupMenu() || !fPopupMenuAuto)
        return;
    BuildPopup();
    if (fPopup->GetCount() == 0)
        return;
    const TPoint at = ClientToScreen(aMousePos);
    fPopup->Popup(at.X, at.Y);
    aHandled = true;
}

// The text-editing commands, in groups: undoing, the clipboard, removing, selecting.
void TOVEdit::BuildPopup() {
    // The old menu is released first; each item's enabled state is taken now, so a menu kept from
    // an earlier popup would be out of date.
    fPopup.reset();
    fPopup = std::make_unique<TPopupMenu>(nullptr);
    const bool selected = GetSelLength() > 0;
    TPopupMenu& menu = *fPopup;
    menu.Add(
        "Undo", [this](TObject*) { Undo(); }, CanUndo(), static_cast<TShortCut>('Z' | scCtrl));
    menu.AddLine();
    menu.Add(
        "Cut", [this](TObject*) { CutToClipboard(); }, selected, static_cast<TShortCut>('X' | scCtrl));
    menu.Add(
        "Copy", [this](TObject*) { CopyToClipboard(); }, selected, static_cast<TShortCut>('C' | scCtrl));
    menu.Add(
        "Paste", [this](TObject*) { PasteFromClipboard(); }, true, static_cast<TShortCut>('V' | scCtrl));
    menu.AddLine();
    menu.Add(
        "Delete", [this](TObject*) { ClearSelection(); }, selected, vkDelete);
    // Plain text has no formatting to remove.
    menu.Add("Remove formatting", nullptr, false);
    menu.AddLine();
    menu.Add(
        "Select all", [this](TObject*) { SelectAll(); }, !GetText().empty(),
        static_cast<TShortCut>('A' | scCtrl));
}

} // namespace ov
