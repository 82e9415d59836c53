/*
 * Connects TButton to a Qt push button. TButtonWidget forwards the push button's clicked signal to
 * TButton::Click and its focus changes to HostFocusChanged, each through SafeCall, after Qt's own
 * focus handling. TButtonHost shows the caption as the push button's text. CreateHost puts the
 * widget in the parent's client widget, or makes it top-level when there is no parent.
 */
#include "platform/controls/TButton.h"

#include "platform/controls/TApplication.h"
#include "platform/controls/WidgetHost_p.h"
#include "platform/graphics/QtConvert_p.h"

#include <QPushButton>

namespace ov {

namespace {

class TButtonWidget : public QPushButton {
public:
    TButtonWidget(TButton* aButton, QWidget* aParent) : QPushButton(aParent), fButton(aButton) {
        connect(this, &QPushButton::clicked, [this] { SafeCall([this] { fButton->Click(); }); });
    }

protected:
    void focusInEvent(QFocusEvent* aEvent) override {
        QPushButton::focusInEvent(aEvent);
        SafeCall([this] { fButton->HostFocusChanged(true); });
    }
    void focusOutEvent(QFocusEvent* aEvent) override {
        QPushButton::focusOutEvent(aEvent);
        SafeCall([this] { fButton->HostFocusChanged(false); });
    }

private:
    TButton* fButton;
};

class TButtonHost : public TWidgetHost {
public:
    explicit TButtonHost(QPushButton* aButton) : TWidgetHost(aButton, nullptr) {}
    void SetCaption(const std::string& aCaption) override {
        static_cast<QPushButton*>(Outer())->setText(ToQString(aCaption));
    }
};

} // namespace

TButton::TButton(TComponent* aOwner) : TWinControl(aOwner) {
    // The default size lives only in the control's own record until a window exists; ApplyBounds
    // passes it to the widget when HandleNeeded creates one.
    fWidth = 75;
    fHeight = 25;
}

std::unique_ptr<TWidgetHost> TButton::CreateHost(TWinControl* aParent) {
    return std::make_unique<TButtonHost>(
        new TButtonWidget(this, aParent ? aParent->Host()->Client() : nullptr));
}

} // namespace ov
