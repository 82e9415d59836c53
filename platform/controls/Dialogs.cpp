/*
 * Runs the common dialogs modally on the toolkit's dialog windows and copies the user's choice
 * back into their properties. Execute refuses when the dialog is already running or no widget
 * application exists; otherwise it calls the subclass's Run, which builds a window and hands it to
 * TRunning::Modal. Modal pushes the dialog onto a chain of active dialogs through gActiveDialog
 * and fOuter. Through fRunning it also records whether CloseDialog ended the loop. Run reads the
 * window back only when the user answered, so a dialog closed by code keeps the properties set
 * beforehand.
 */
#include "platform/controls/Dialogs.h"

#include "platform/controls/TApplication.h"
#include "platform/graphics/QtConvert_p.h"
#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QPointer>
#include <cmath>

namespace ov {

namespace {

// The innermost running dialog; each Modal sets it and restores the outer one on return.
TCommonDialog* gActiveDialog = nullptr;

// A core application without widgets cannot show windows, so Execute then returns False.
bool HaveWindows() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// How a modal run ended. Answered by code, the properties already hold the answer.
struct TAnswer {
    bool Accepted;
    // False when CloseDialog ended the loop rather than the user.
    bool ByUser;
};

} // namespace

struct TCommonDialog::TRunning {
    QDialog* Window;
    bool ClosedByCode = false;

    // Runs aWindow modally for aDialog: it is the active dialog meanwhile, OnShow fires from inside the
    // loop and OnClose after it.
    static TAnswer Modal(TCommonDialog& aDialog, QDialog& aWindow) {
        // Lives on this stack frame; fRunning points at it only while the window runs.
        TRunning running{&aWindow};
        aDialog.fRunning = &running;
        aDialog.fOuter = gActiveDialog;
        gActiveDialog = &aDialog;
        // Pops the dialog on every way out of Modal, including an exception from exec or OnClose.
        struct TRestore {
            TCommonDialog& Dialog;
            ~TRestore() {
                gActiveDialog = Dialog.fOuter;
                Dialog.fOuter = nullptr;
                Dialog.fRunning = nullptr;
            }
        } restore{aDialog};

        if (aDialog.fPosition)
            aWindow.move(aDialog.fPosition->X, aDialog.fPosition->Y);
        QPointer<QDialog> window(&aWindow);
        // Queued so OnShow runs once exec's loop is running; the QPointer and visibility check
        // skip it when the window is gone or hidden by then.
        QMetaObject::invokeMethod(
            &aWindow,
            [&aDialog, window] {
                if (window && window->isVisible())
                    SafeCall([&aDialog] { Fire(aDialog.fOnShow, &aDialog); });
            },
            Qt::QueuedConnection);
        const int result = aWindow.exec();
        const bool byCode = running.ClosedByCode;
        // Fires on every ending, accepted or not, after the loop has finished.
        Fire(aDialog.fOnClose, &aDialog);
        return {result == QDialog::Accepted, !byCode};
    }
};

TCommonDialog::TCommonDialog(TComponent* aOwner) : TComponent(aOwner) {}

TCommonDialog::~TCommonDialog() {
    // Destroyed from inside its own OnShow: end the loop, which still refers to the window.
    if (fRunning)
        fRunning->Window->reject();
}

bool TCommonDialog::Execute() {
    // A second Execute of a dialog that is still running returns False instead of nesting it.
    if (fRunning || !HaveWindows())
        return false;
    return Run();
}

TCommonDialog* TCommonDialog::ActiveDialog() {
    return gActiveDialog;
}

void TCommonDialog::CloseDialog(bool aAccept) {
    if (!fRunning)
        return;
    // Set before accept or reject so that Modal reports the answer as not given by the user.
    fRunning->ClosedByCode = true;
    if (aAccept)
        fRunning->Window->accept();
    else
        fRunning->Window->reject();
}

// Font dialog ------------------------------------------------------------------------------------

TFontDialog::TFontDialog(TComponent* aOwner) : TCommonDialog(aOwner), fFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Run() {
    QFont preset = ToQFont(*fFont);
    // Uses the size's absolute value and at least 1: -12 becomes 12 points and 0 becomes 1.
    preset.setPointSize(std::max(1, std::abs(fFont->GetSize())));
    QFontDialog window(preset);
    window.setOption(QFontDialog::DontUseNativeDialog);
    const TAnswer answer = TRunning::Modal(*this, window);
    // Accepted by CloseDialog, the font keeps what was set before.
    if (answer.Accepted && answer.ByUser) {
        const QFont chosen = window.selectedFont();
        TFont font(*fFont); // colour, character set and pitch stay
        // The installed stand-in of a desktop face is not a change of face.
        if (chosen.family() != SubstituteFontFamily(fFont->GetName()))
            font.SetName(FromQString(chosen.family()));
        // A point size is preferred; a font known only in pixels is stored as a negative height,
        // e.g. 16 px gives height -16.
        if (chosen.pointSize() > 0)
            font.SetSize(chosen.pointSize());
        else if (chosen.pixelSize() > 0)
            font.SetHeight(-chosen.pixelSize());
        // Built from nothing, so the chosen style replaces the old one entirely.
        TFontStyles style;
        using enum TFontStyle;
        if (chosen.bold())
            style.Include(fsBold);
        if (chosen.italic())
            style.Include(fsItalic);
        if (chosen.underline())
            style.Include(fsUnderline);
        if (chosen.strikeOut())
            style.Include(fsStrikeOut);
        font.SetStyle(style);
        fFont->Assign(font);
    }
    return answer.Accepted;
}

// Colour dialog ----------------------------------------------------------------------------------

namespace {

// Slot 0 gives "ColorA", slot 15 gives "ColorP".
std::string CustomColorName(int aIndex) {
    return std::string("Color") + static_cast<char>('A' + aIndex);
}

} // namespace

TColorDialog::TColorDialog(TComponent* aOwner) : TCommonDialog(aOwner) {}

bool TColorDialog::Run() {
    // At most sixteen slots, fewer when the toolkit has fewer.
    const int count = std::min(QColorDialog::customCount(), 16);
    // Every slot from the list (white when unset), so that what the toolkit remembers between runs of
    // the process never shows.
    for (int i = 0; i < count; ++i) {
        const std::string value = fCustomColors.GetValue(CustomColorName(i));
        // Read as hexadecimal through the "$" prefix; a missing or unparsable value gives -1 and a
        // white slot, e.g. "ColorB=zz".
        const int32_t color = value.empty() ? -1 : StrToIntDef("$" + value, -1);
        QColorDialog::setCustomColor(i, ToQColor(color >= 0 ? static_cast<TColor>(color) : clWhite));
    }
    QColorDialog window(ToQColor(fColor));
    window.setOption(QColorDialog::DontUseNativeDialog);
    const TAnswer answer = TRunning::Modal(*this, window);
    // Closed by code: neither the custom colours nor Color are read back.
    if (!answer.ByUser)
        return answer.Accepted;
    // Written back as six hex digits even when the user cancelled.
    for (int i = 0; i < count; ++i) {
        const QColor c = QColorDialog::customColor(i);
        fCustomColors.SetValue(CustomColorName(i), IntToHex(RGB(c.red(), c.green(), c.blue()), 6));
    }
    if (answer.Accepted) {
        const QColor c = window.selectedColor();
        fColor = RGB(c.red(), c.green(), c.blue());
    }
    return answer.Accepted;
}

// Input box --------------------------------------------------------------------------------------

TInputDialog::TInputDialog(TComponent* aOwner, std::string aCaption, std::string aPrompt)
    : TCommonDialog(aOwner), fCaption(std::move(aCaption)), fPrompt(std::move(aPrompt)) {}

bool TInputDialog::Run() {
    QInputDialog window;
    window.setInputMode(QInputDialog::TextInput);
    window.setWindowTitle(ToQString(fCaption));
    window.setLabelText(ToQString(fPrompt));
    window.setTextValue(ToQString(fValue));
    const TAnswer answer = TRunning::Modal(*this, window);
    if (answer.Accepted && answer.ByUser)
        fValue = FromQString(window.textValue());
    return answer.Accepted;
}

// The dialog has no owner and dies on return; on False, aValue is left as it was.
bool InputQuery(const std::string& aCaption, const std::string& aPrompt, std::string& aValue) {
    TInputDialog dialog(nullptr, aCaption, aPrompt);
    dialog.SetValue(aValue);
    if (!dialog.Execute())
        return false;
    aValue = dialog.GetValue();
    return true;
}

// Cancel, or no windows at all, returns aDefault unchanged.
std::string InputBox(const std::string& aCaption, const std::string& aPrompt, const std::string& aDefault) {
    std::string value = aDefault;
    InputQuery(aCaption, aPrompt, value);
    return value;
}

} // namespace ov
