#pragma once

#include "platform/controls/TControl.h"

namespace ov {

enum class TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

// A form: a top-level window (fsNormal), a multiple-document frame whose client area hosts document
// windows (fsMDIForm), or a document window opening inside the main form's frame (fsMDIChild). Forms
// are invisible until shown; a form whose stored settings make it visible is shown when loading ends.
// Closing the main form ends the application's message loop.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* aOwner);
    ~TForm() override;

    TFormStyle GetFormStyle() const { return fFormStyle; }
    void SetFormStyle(TFormStyle aStyle); // before the window exists

    int32_t GetClientWidth() const override { return fClientWidth; }
    int32_t GetClientHeight() const override { return fClientHeight; }
    void SetClientWidth(int32_t aValue);
    void SetClientHeight(int32_t aValue);
    int GetPixelsPerInch() const { return fPixelsPerInch; }
    void SetPixelsPerInch(int aValue) { fPixelsPerInch = aValue; }

    void SetBounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) override;
    void Show();
    void Close();

    // Platform-internal: the toolkit resized the client area or moved the window.
    void HostClientResized(int32_t aWidth, int32_t aHeight);
    void HostFrameChanged(const TRect& aOuterBounds);

protected:
    void Loaded() override;
    std::unique_ptr<TWidgetHost> CreateHost(TWinControl* aParent) override;
    void ApplyBounds() override;

private:
    void ReadFrameSize();
    TFormStyle fFormStyle = TFormStyle::fsNormal;
    int32_t fClientWidth = 0;
    int32_t fClientHeight = 0;
    int fPixelsPerInch = 96;
    bool fApplyingBounds = false; // our own resizing is not a resize by the user
};

} // namespace ov
