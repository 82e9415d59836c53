#pragma once

#include "platform/controls/Keys.h"
#include "platform/controls/TControl.h"
#include "platform/richedit/TRichEditEngine.h"

#include <functional>
#include <memory>

namespace ov {

using TKeyEvent = std::function<void(TObject* aSender, uint16_t& aKey, TShortCut aModifiers)>;

// The framework's rich edit control: a rich edit engine that a hidden instance only parses and paints,
// shown as an editing widget once the control is visible inside a parent. Keys reach KeyDown first
// (a virtual-key code, set to 0 to swallow it), then KeyPress with the character typed, then the
// widget; every change of the text fires OnChange. The widget draws the text scaled by the engine's
// display zoom.
class TCustomRichEdit : public TWinControl {
public:
    explicit TCustomRichEdit(TComponent* aOwner);
    ~TCustomRichEdit() override;

    TRichEditEngine& GetEngine() const { return *fEngine; }

    bool GetWordWrap() const { return fWordWrap; }
    void SetWordWrap(bool aValue);
    bool GetReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool aValue);

    const TKeyEvent& GetOnKeyDown() const { return fOnKeyDown; }
    void SetOnKeyDown(TKeyEvent aEvent) { fOnKeyDown = std::move(aEvent); }
    const TNotifyEvent& GetOnChange() const { return fOnChange; }
    void SetOnChange(TNotifyEvent aEvent) { fOnChange = std::move(aEvent); }

    virtual void KeyDown(uint16_t& aKey, TShortCut aModifiers);
    virtual void KeyPress(char16_t& aKey, TShortCut aModifiers);
    virtual void Change();

protected:
    std::unique_ptr<TWidgetHost> CreateHost(TWinControl* aParent) override;
    void ApplyColorAndFont() override;
    // Shows the engine's new display zoom.
    void ApplyZoom();

    bool fWordWrap = true;
    bool fReadOnly = false;

private:
    std::unique_ptr<TRichEditEngine> fEngine;
    TKeyEvent fOnKeyDown;
    TNotifyEvent fOnChange;
};

} // namespace ov
