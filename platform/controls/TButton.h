#pragma once

#include "platform/controls/TControl.h"

namespace ov {

// A push button. OnClick fires on a click by the user or through Click.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* aOwner);

    const TNotifyEvent& GetOnClick() const { return fOnClick; }
    void SetOnClick(TNotifyEvent aEvent) { fOnClick = std::move(aEvent); }
    void Click() { Fire(fOnClick, this); }

protected:
    std::unique_ptr<TWidgetHost> CreateHost(TWinControl* aParent) override;

private:
    TNotifyEvent fOnClick;
};

} // namespace ov
