// The font, colour and input dialogs, answered through their windows as a user would: the window
// shows the preset, OK takes what the window holds, Cancel changes nothing.

#include "platform/controls/Dialogs.h"

#include "platform/controls/TApplication.h"
#include "platform/graphics/QtConvert_p.h"
#include "tests/support/DialogAnswer.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace ov;

namespace {

// Clicks OK or Cancel of the modal window on the screen.
void Press(QDialogButtonBox::StandardButton aButton) {
    QWidget* window = QApplication::activeModalWidget();
    // ASSERT in a void helper only returns from the helper, leaving the calling test to carry on.
    ASSERT_NE(window, nullptr);
    auto* buttons = window->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(aButton), nullptr);
    buttons->button(aButton)->click();
}

// While aDialog runs, aUser gets its window once it is on the screen.
template <class W> void WhenShown(TCommonDialog& aDialog, std::function<void(W&)> aUser) {
    // The lambda keeps its own copy of aUser. The callbacks capture test locals by reference,
    // which stay alive until Execute returns.
    aDialog.SetOnShow([aUser](TObject*) {
        // qobject_cast yields null when the modal window is not a W, which fails the assertion.
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        aUser(*window);
    });
}

} // namespace

TEST(Dialogs, TheFontDialogShowsTheFontAndOkTakesTheChosenOneKeepingItsColour) {
    TFontDialog dialog(nullptr);
    TFont preset;
    preset.SetName("Arial");
    preset.SetSize(14);
    preset.SetColor(clRed);
    dialog.SetFont(preset);
    QFont shown;
    WhenShown<QFontDialog>(dialog, [&](QFontDialog& aWindow) {
        shown = aWindow.currentFont();
        QFont pick("Liberation Mono");
        pick.setPointSize(20);
        pick.setBold(true);
        pick.setItalic(true);
        aWindow.setCurrentFont(pick);
        Press(QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(dialog.Execute());
    // The window shows SubstituteFontFamily's result for "Arial", not necessarily that name.
    EXPECT_EQ(shown.family(), SubstituteFontFamily("Arial"));
    EXPECT_EQ(shown.pointSize(), 14);
    const TFont& font = dialog.GetFont();
    // On OK, name, size, bold and italic are taken from the font chosen in the window.
    EXPECT_EQ(font.GetName(), "Liberation Mono");
    EXPECT_EQ(font.GetSize(), 20);
    EXPECT_EQ(font.GetStyle(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
    EXPECT_EQ(font.GetColor(), clRed) << "the font dialog has no colour";
}

TEST(Dialogs, TheInstalledStandInOfAFaceKeepsTheFacesName) {
    TFontDialog dialog(nullptr);
    TFont preset;
    preset.SetName("Arial");
    preset.SetSize(10);
    dialog.SetFont(preset);
    WhenShown<QFontDialog>(dialog, [](QFontDialog&) { Press(QDialogButtonBox::Ok); });
    ASSERT_TRUE(dialog.Execute());
    // Accepting unchanged keeps the preset's name, not the family the window showed in its place.
    EXPECT_EQ(dialog.GetFont().GetName(), "Arial");
    EXPECT_EQ(dialog.GetFont().GetSize(), 10);
}

TEST(Dialogs, CancelReturnsFalseAndKeepsTheProperties) {
    TFontDialog fonts(nullptr);
    // GetFont here gives access to the dialog's own font, so the size set is its preset.
    fonts.GetFont().SetSize(12);
    WhenShown<QFontDialog>(fonts, [](QFontDialog& aWindow) {
        QFont pick("Liberation Mono");
        pick.setPointSize(30);
        aWindow.setCurrentFont(pick);
        Press(QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(fonts.Execute());
    // Cancel leaves the font as preset despite the 30-point pick.
    EXPECT_EQ(fonts.GetFont().GetSize(), 12);

    TColorDialog colors(nullptr);
    colors.SetColor(clBlue);
    WhenShown<QColorDialog>(colors, [](QColorDialog& aWindow) {
        aWindow.setCurrentColor(Qt::green);
        Press(QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(colors.Execute());
    EXPECT_EQ(colors.GetColor(), clBlue);
}

TEST(Dialogs, TheColorDialogShowsTheColourAndCustomColoursAndWritesThemBackWhateverTheAnswer) {
    TColorDialog dialog(nullptr);
    dialog.SetColor(RGB(10, 20, 30));
    dialog.GetCustomColors().SetValue("ColorA", "0000FF"); // red, as a colour value
    dialog.GetCustomColors().SetValue("ColorC", "FF8000");
    QColor shown, customA, customC;
    WhenShown<QColorDialog>(dialog, [&](QColorDialog& aWindow) {
        shown = aWindow.currentColor();
        customA = QColorDialog::customColor(0);
        customC = QColorDialog::customColor(2);
        QColorDialog::setCustomColor(1, QColor(1, 2, 3)); // the user adds a colour …
        aWindow.setCurrentColor(QColor(200, 100, 50));
        Press(QDialogButtonBox::Cancel); // … and cancels
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(shown, QColor(10, 20, 30));
    EXPECT_EQ(customA, QColor(255, 0, 0));
    // Trace: the value is read as blue, green, red bytes. "FF8000" is blue FF, green 80, red 00,
    // which is QColor(0, 0x80, 0xFF).
    EXPECT_EQ(customC, QColor(0, 0x80, 0xFF));
    EXPECT_EQ(dialog.GetColor(), RGB(10, 20, 30));
    // Custom colours are written back even on Cancel. Slot 1 is ColorB, and (1, 2, 3) is stored
    // blue first as "030201".
    EXPECT_EQ(dialog.GetCustomColors().GetValue("ColorB"), "030201");
    EXPECT_EQ(dialog.GetCustomColors().GetValue("ColorA"), "0000FF");
    EXPECT_EQ(dialog.GetCustomColors().IndexOfName("ColorP"), 15) << "all sixteen, in order";

    WhenShown<QColorDialog>(dialog, [](QColorDialog& aWindow) {
        aWindow.setCurrentColor(QColor(200, 100, 50));
        Press(QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.GetColor(), RGB(200, 100, 50));
}

TEST(Dialogs, InputQueryShowsCaptionPromptAndValueAndOkTakesTheTypedText) {
    std::string title, label, preset;
    std::string typed = "42";
    bool cancel = false;
    // Shared by both Execute calls; cancel chooses the button, and typed always replaces the text
    // first.
    auto answer = [&](TObject*) {
        auto* window = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        title = window->windowTitle().toStdString();
        label = window->labelText().toStdString();
        preset = window->textValue().toStdString();
        window->setTextValue(QString::fromStdString(typed));
        Press(cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
    };
    TInputDialog probe(nullptr, "Font Size", "Font Size:");
    std::string value = "14";
    probe.SetValue(value);
    probe.SetOnShow(answer);
    ASSERT_TRUE(probe.Execute());
    EXPECT_EQ(title, "Font Size");
    EXPECT_EQ(label, "Font Size:");
    EXPECT_EQ(preset, "14");
    EXPECT_EQ(probe.GetValue(), "42");

    cancel = true;
    probe.SetValue("14");
    EXPECT_FALSE(probe.Execute());
    // On Cancel, the typed text is dropped and the value set before is kept.
    EXPECT_EQ(probe.GetValue(), "14");
}

TEST(Dialogs, TheActiveDialogCanBeAnsweredByCodeAndOpensWhereItIsPlaced) {
    // No dialog is active outside Execute.
    EXPECT_EQ(TCommonDialog::ActiveDialog(), nullptr);
    TColorDialog dialog(nullptr);
    dialog.SetPosition(TPoint{120, 90});
    QPoint placed;
    TCommonDialog* active = nullptr;
    dialog.SetOnShow([&](TObject*) {
        placed = QApplication::activeModalWidget()->pos();
        active = TCommonDialog::ActiveDialog();
        // A second Execute while the dialog is running returns false at once.
        EXPECT_FALSE(dialog.Execute()) << "already running";
        dialog.SetColor(clLime);
        // Closing with true counts as OK, so the colour set by code is the answer.
        dialog.CloseDialog(true);
    });
    bool closed = false;
    dialog.SetOnClose([&](TObject*) { closed = true; });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(active, &dialog);
    EXPECT_EQ(placed, QPoint(120, 90));
    EXPECT_EQ(dialog.GetColor(), clLime) << "the answer set by code";
    EXPECT_TRUE(closed);
    EXPECT_EQ(TCommonDialog::ActiveDialog(), nullptr);
}

TEST(Dialogs, InputQueryAndInputBoxAnswerThroughTheActiveDialog) {
    std::string asked;
    // TDialogAnswer answers each dialog that becomes active through this callback; its return
    // value picks OK (true) or Cancel (false).
    test::TDialogAnswer user([&](TCommonDialog& aDialog) {
        auto& input = dynamic_cast<TInputDialog&>(aDialog);
        asked = input.GetCaption() + "|" + input.GetPrompt() + "|" + input.GetValue();
        input.SetValue("typed");
        return asked.back() != 'x'; // cancels when the preset ends in x
    });
    std::string value = "preset";
    EXPECT_TRUE(InputQuery("Caption", "Prompt:", value));
    EXPECT_EQ(asked, "Caption|Prompt:|preset");
    EXPECT_EQ(value, "typed");
    value = "x";
    EXPECT_FALSE(InputQuery("Caption", "Prompt:", value));
    EXPECT_EQ(value, "x");
    // The default "x" ends in x, so the dialog is cancelled and InputBox returns the default.
    EXPECT_EQ(InputBox("C", "P", "x"), "x") << "the default on Cancel";
    EXPECT_EQ(InputBox("C", "P", "y"), "typed");
    // One answer for each of the four dialogs opened.
    EXPECT_EQ(user.Count(), 4);
}
