#pragma once

#include "platform/classes/TComponent.h"
#include "platform/controls/Keys.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace ov {

// One command of a menu; the caption "-" makes a separator line.
struct TMenuItem {
    std::string Caption;
    TShortCut ShortCut = 0;
    bool Enabled = true;
    TNotifyEvent OnClick;
    bool IsLine() const { return Caption == "-"; }
};

// A menu shown at a screen point; choosing an item runs its OnClick with the menu as sender. Popup
// returns at once: the menu stays open until an item is chosen or it is dismissed, and closes when the
// menu component goes.
class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* aOwner);
    ~TPopupMenu() override;

    TMenuItem& Add(const std::string& aCaption, TNotifyEvent aOnClick, bool aEnabled = true,
                   TShortCut aShortCut = 0);
    void AddLine();
    int GetCount() const { return static_cast<int>(fItems.size()); }
    const TMenuItem& GetItem(int aIndex) const { return fItems.at(aIndex); }
    // Runs the item's command, as choosing it does; disabled items and lines do nothing.
    void Click(int aIndex);

    void Popup(int32_t X, int32_t Y);
    bool GetShowing() const;
    void CloseMenu();

private:
    class TShownMenu; // platform-internal
    std::vector<TMenuItem> fItems;
    std::unique_ptr<TShownMenu> fShown;
};

} // namespace ov
