#pragma once

#include "platform/controls/TCustomEdit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ov {

// The framework's plain multi-line editor. Text joins the lines with CR LF (LF, CR LF and CR all break
// a line when set); the lines are those on screen, so with WordWrap a long paragraph counts as several.
// Positions count CR LF as two units, as the text does. The standard context menu offers the editing
// commands; a control that answers ContextPopup shows its own instead.
class TCustomMemo : public TCustomEdit {
public:
    explicit TCustomMemo(TComponent* aOwner);
    ~TCustomMemo() override;

    std::string GetText() const override;
    void SetText(const std::string& aValue) override;
    void SelectAll() override;
    int32_t GetSelStart() const override;
    void SetSelStart(int32_t aValue) override;
    int32_t GetSelLength() const;
    std::string GetSelText() const;
    // Replaces the selection, as typing does.
    void SetSelText(const std::string& aValue);

    int32_t GetLineCount() const;
    std::vector<std::string> GetLines() const;
    // The line that holds the position.
    int32_t LineFromChar(int32_t aCharIndex) const;

    bool GetWantTabs() const { return fWantTabs; }
    void SetWantTabs(bool aValue) { fWantTabs = aValue; }

    bool CanUndo() const;
    void Undo();
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void ClearSelection();

protected:
    std::unique_ptr<TWidgetHost> CreateHost(TWinControl* aParent) override;
    void ApplyColorAndFont() override;
    void ApplyWordWrap() override;
    void ApplyAlignment() override;
    void ApplyBorder() override;

public:
    struct TImpl; // platform-internal: the document and the selection, kept without a window too

private:
    std::unique_ptr<TImpl> fImpl;
};

} // namespace ov
