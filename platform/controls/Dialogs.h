#pragma once

#include "platform/classes/TComponent.h"
#include "platform/classes/TStrings.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/Types.h"

#include <memory>
#include <optional>
#include <string>

namespace ov {

// A modal dialog run by Execute, which returns True when the user accepted it. The dialog's properties
// preset the window and take the user's choice only on acceptance.
class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* aOwner);
    ~TCommonDialog() override;

    bool Execute();

    // The top-left corner of the window on the screen; without one the desktop places it.
    const std::optional<TPoint>& GetPosition() const { return fPosition; }
    void SetPosition(std::optional<TPoint> aValue) { fPosition = aValue; }

    // Fired once the window is on the screen, and after it closed.
    const TNotifyEvent& GetOnShow() const { return fOnShow; }
    void SetOnShow(TNotifyEvent aEvent) { fOnShow = std::move(aEvent); }
    const TNotifyEvent& GetOnClose() const { return fOnClose; }
    void SetOnClose(TNotifyEvent aEvent) { fOnClose = std::move(aEvent); }

    // The dialog whose Execute runs now (the innermost one when dialogs nest), or nullptr.
    static TCommonDialog* ActiveDialog();
    // Ends the running Execute. Accepted, it returns True with the properties as they are now (set them
    // first), which is how scripts and tests answer a dialog; otherwise it returns False.
    void CloseDialog(bool aAccept);

    // Platform-internal: the running window's hooks.
    struct TRunning;

protected:
    // Shows the window modally; True when accepted by the user, who chose the values it read back.
    virtual bool Run() = 0;

private:
    friend struct TRunning;
    std::optional<TPoint> fPosition;
    TNotifyEvent fOnShow;
    TNotifyEvent fOnClose;
    TRunning* fRunning = nullptr;
    TCommonDialog* fOuter = nullptr; // the dialog that was active when this one started
};

// Chooses a face, size and style. The colour of Font is kept.
class TFontDialog : public TCommonDialog {
public:
    explicit TFontDialog(TComponent* aOwner);
    ~TFontDialog() override;

    TFont& GetFont() const { return *fFont; }
    void SetFont(const TFont& aValue) { fFont->Assign(aValue); }

protected:
    bool Run() override;

private:
    std::unique_ptr<TFont> fFont;
};

// Chooses a colour. CustomColors holds the sixteen user colours as "ColorA=BBGGRR" … "ColorP=BBGGRR"
// (hexadecimal colour values); the dialog reads them when it opens and writes them back when it closes,
// whatever the answer.
class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* aOwner);

    TColor GetColor() const { return fColor; }
    void SetColor(TColor aValue) { fColor = aValue; }
    TStringList& GetCustomColors() { return fCustomColors; }
    void SetCustomColors(const TStringList& aValue) { fCustomColors = aValue; }

protected:
    bool Run() override;

private:
    TColor fColor = clBlack;
    TStringList fCustomColors;
};

// One line of text asked for with a caption and a prompt.
class TInputDialog : public TCommonDialog {
public:
    TInputDialog(TComponent* aOwner, std::string aCaption, std::string aPrompt);

    const std::string& GetCaption() const { return fCaption; }
    const std::string& GetPrompt() const { return fPrompt; }
    const std::string& GetValue() const { return fValue; }
    void SetValue(std::string aValue) { fValue = std::move(aValue); }

protected:
    bool Run() override;

private:
    std::string fCaption;
    std::string fPrompt;
    std::string fValue;
};

// Asks for a line of text, aValue preset; on OK aValue takes the answer and the result is True.
bool InputQuery(const std::string& aCaption, const std::string& aPrompt, std::string& aValue);
// The answer, or aDefault when the user cancels.
std::string InputBox(const std::string& aCaption, const std::string& aPrompt, const std::string& aDefault);

} // namespace ov
