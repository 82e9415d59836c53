/*
 * Keeps a list of menu items and builds a fresh QMenu from it on each Popup. A chosen action calls
 * Click with the item's index, so choosing an item and calling Click run the same code. TShownMenu
 * holds the one open menu through a QPointer: popping up again, CloseMenu and destroying the
 * component all close the previous menu, and a menu that Qt deleted reads as null.
 */
#include "platform/controls/TMenus.h"

#include "platform/controls/TApplication.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

namespace ov {

namespace {

// Zero means no shortcut. The bits the mask keeps are used unchanged as the Qt key, and the
// scShift, scCtrl and scAlt bits become Qt modifiers.
QKeySequence KeySequenceOf(TShortCut aShortCut) {
    if (aShortCut == 0)
        return {};
    QKeyCombination combination(static_cast<Qt::Key>(aShortCut & 0x1FFF));
    Qt::KeyboardModifiers modifiers;
    if (aShortCut & scShift)
        modifiers |= Qt::ShiftModifier;
    if (aShortCut & scCtrl)
        modifiers |= Qt::ControlModifier;
    if (aShortCut & scAlt)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, combination.key()));
}

} // namespace

class TPopupMenu::TShownMenu {
public:
    ~TShownMenu() { Close(); }
    void Close() {
        if (Menu) {
            Menu->hide();
            // deleteLater defers the deletion until control returns to the event loop.
            Menu->deleteLater();
        }
        Menu = nullptr;
    }
    QPointer<QMenu> Menu;
};

TPopupMenu::TPopupMenu(TComponent* aOwner) : TComponent(aOwner), fShown(std::make_unique<TShownMenu>()) {}

TPopupMenu::~TPopupMenu() {
    Destroying();
}

TMenuItem& TPopupMenu::Add(const std::string& aCaption, TNotifyEvent aOnClick, bool aEnabled,
                           TShortCut aShortCut) {
    fItems.push_back(TMenuItem{aCaption, aShortCut, aEnabled, std::move(aOnClick)});
    return fItems.back();
}

void TPopupMenu::AddLine() {
    // A separator is stored as an item with the caption "-", no shortcut and no handler.
    fItems.push_back(TMenuItem{"-", 0, true, nullptr});
}

void TPopupMenu::Click(int aIndex) {
    // at throws std::out_of_range for an index outside the list.
    const TMenuItem& item = fItems.at(aIndex);
    if (item.Enabled && !item.IsLine())
        Fire(item.OnClick, this);
}

void TPopupMenu::Popup(int32_t X, int32_t Y) {
    fShown->Close();
    auto* menu = new QMenu();
    // Qt deletes the menu once it closes, and the QPointer then reads null.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < GetCount(); ++i) {
        const TMenuItem& item = fItems[i];
        if (item.IsLine()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdString(item.Caption));
        action->setEnabled(item.Enabled);
        action->setShortcut(KeySequenceOf(item.ShortCut));
        // The handler captures the index, not the item, and the menu is the connection's context,
        // so the connection ends with the menu.
        QObject::connect(action, &QAction::triggered, menu, [this, i] { SafeCall([&] { Click(i); }); });
    }
    fShown->Menu = menu;
    // popup returns at once; the menu stays open on its own.
    menu->popup(QPoint(X, Y));
}

bool TPopupMenu::GetShowing() const {
    return fShown->Menu && fShown->Menu->isVisible();
}

void TPopupMenu::CloseMenu() {
    fShown->Close();
}

} // namespace ov
