#pragma once

#include "platform/controls/TCustomEdit.h"
#include "platform/richedit/TRichEditEngine.h"

#include <memory>

namespace ov {

// The framework's rich edit control: a rich edit engine that a hidden instance only parses and paints,
// shown as an editing widget once the control is visible inside a parent. Keys reach KeyDown first,
// then KeyPress with the character typed, then the widget; every change of the text fires OnChange.
// The widget draws the text scaled by the engine's display zoom. Text is the plain text, paragraphs
// ending with CR LF.
class TCustomRichEdit : public TCustomEdit {
public:
    explicit TCustomRichEdit(TComponent* aOwner);
    ~TCustomRichEdit() override;

    TRichEditEngine& GetEngine() const { return *fEngine; }

    std::string GetText() const override;
    void SetText(const std::string& aValue) override;
    void SelectAll() override;
    int32_t GetSelStart() const override;
    void SetSelStart(int32_t aValue) override;

    bool GetReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool aValue);
    // Without scroll bars the text scrolls only to follow the caret.
    bool GetScrollBars() const { return fScrollBars; }
    void SetScrollBars(bool aValue);

protected:
    std::unique_ptr<TWidgetHost> CreateHost(TWinControl* aParent) override;
    void ApplyColorAndFont() override;
    void ApplyWordWrap() override;
    void ApplyBorder() override;
    // Shows the engine's new display zoom.
    void ApplyZoom();

    bool fReadOnly = false;
    bool fScrollBars = true;

private:
    std::unique_ptr<TRichEditEngine> fEngine;
};

} // namespace ov
