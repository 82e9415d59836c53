// The plain multi-line editor and pop-up menus.

#include "platform/controls/TButton.h"
#include "platform/controls/TCustomMemo.h"
#include "platform/controls/TForm.h"
#include "platform/controls/TMenus.h"
#include "platform/controls/WidgetHost_p.h"
#include "tests/platform/NativeInput.h"
#include "tests/support/Pump.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace ov {
namespace {

using test::PumpUntil;

// Before each test: a 400 by 300 form with a 200 by 100 memo at (10, 10), shown, its window active
// and the memo focused. Keys and clicks sent to Widget() therefore reach a focused editor.
class Memo : public ::testing::Test {
protected:
    void SetUp() override {
        fForm = new TForm(nullptr);
        fForm->SetClientWidth(400);
        fForm->SetClientHeight(300);
        fMemo = new TCustomMemo(fForm);
        fMemo->SetBounds(10, 10, 200, 100);
        fMemo->SetParent(fForm);
        fForm->Show();
        // The window is made active before SetFocus is called, and the test then waits until the
        // memo reports focus, because that report arrives through events that the pump delivers.
        ASSERT_TRUE(test::ActivateWindow(*fForm));
        fMemo->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return fMemo->Focused(); }));
    }
    // Only the form is deleted. The memo, and the button made in the Tab test, have the form as
    // their owner and are not deleted on their own.
    void TearDown() override { delete fForm; }
    // The cast is unchecked: it relies on the memo being shown by a QPlainTextEdit.
    QPlainTextEdit* Widget() const { return static_cast<QPlainTextEdit*>(WidgetOf(fMemo)); }

    TForm* fForm = nullptr;
    TCustomMemo* fMemo = nullptr;
};

TEST_F(Memo, TextJoinsLinesWithCrLfAndPositionsCountThem) {
    fMemo->SetText("one\ntwo\r\nthree\rfour");
    EXPECT_EQ(fMemo->GetText(), "one\r\ntwo\r\nthree\r\nfour");
    EXPECT_EQ(fMemo->GetLines(), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(fMemo->GetLineCount(), 4);
    fMemo->SetSelStart(5); // the "t" of "two", after "one" CR LF
    EXPECT_EQ(fMemo->GetSelStart(), 5);
    EXPECT_EQ(fMemo->LineFromChar(fMemo->GetSelStart()), 1);
    fMemo->SetSelText("2");
    EXPECT_EQ(fMemo->GetLines()[1], "2two");
    fMemo->SelectAll();
    EXPECT_EQ(fMemo->GetSelLength(), static_cast<int32_t>(fMemo->GetText().size()));
    EXPECT_EQ(fMemo->GetSelText(), fMemo->GetText());
}

// With word wrap on, the line count and GetLines follow the lines as shown in the 200-pixel-wide
// memo, so the single long line counts as several. The position after the last character lies on
// the last shown line, and turning wrap off makes it one line again.
TEST_F(Memo, WrappedLinesCountAsTheyShow) {
    fMemo->SetWordWrap(true);
    fMemo->SetText("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
    EXPECT_GT(fMemo->GetLineCount(), 1);
    EXPECT_EQ(static_cast<int32_t>(fMemo->GetLines().size()), fMemo->GetLineCount());
    fMemo->SetSelStart(static_cast<int32_t>(fMemo->GetText().size()));
    EXPECT_EQ(fMemo->LineFromChar(fMemo->GetSelStart()), fMemo->GetLineCount() - 1);
    fMemo->SetWordWrap(false);
    EXPECT_EQ(fMemo->GetLineCount(), 1);
}

// The key handler sees the upper-case virtual-key code before the editor does. Setting 'Q' to 0
// keeps the q out of the text, so only two edits happen and OnChange fires twice.
TEST_F(Memo, EveryEditRaisesChangeAndKeysArriveFirst) {
    int changes = 0;
    fMemo->SetOnChange([&](TObject*) { ++changes; });
    std::vector<uint16_t> downs;
    fMemo->SetOnKeyDown([&](TObject*, uint16_t& aKey, TShiftState) {
        downs.push_back(aKey);
        if (aKey == 'Q')
            aKey = 0; // swallowed
    });
    QTest::keyClicks(Widget(), "abq");
    EXPECT_EQ(fMemo->GetText(), "ab");
    EXPECT_EQ(downs, (std::vector<uint16_t>{'A', 'B', 'Q'}));
    EXPECT_EQ(changes, 2);
    fMemo->SetText("set");
    EXPECT_EQ(changes, 3) << "a change made by the program counts too";
}

// A left press and release inside the viewport raises OnClick once; a right-button click at the
// same point raises nothing.
TEST_F(Memo, AReleaseInsideIsAClick) {
    int clicks = 0;
    fMemo->SetOnClick([&](TObject*) { ++clicks; });
    QTest::mouseClick(Widget()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(Widget()->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(clicks, 1);
}

// Without WantTabs, Tab moves the focus to the next control, the button, and inserts nothing. With
// WantTabs, the focus is first brought back and waited for, and then Tab inserts a tab character
// and the focus stays in the memo.
TEST_F(Memo, TabMovesTheFocusUnlessTheMemoWantsIt) {
    auto* button = new TButton(fForm);
    button->SetBounds(250, 10, 60, 24);
    button->SetParent(fForm);
    QTest::keyClick(Widget(), Qt::Key_Tab);
    EXPECT_TRUE(PumpUntil([&] { return button->Focused(); }));
    EXPECT_EQ(fMemo->GetText(), "");

    fMemo->SetWantTabs(true);
    fMemo->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return fMemo->Focused(); }));
    QTest::keyClick(Widget(), Qt::Key_Tab);
    EXPECT_TRUE(fMemo->Focused());
    EXPECT_EQ(fMemo->GetText(), "\t");
}

// Shift+Enter gives the same CR LF break as a plain paragraph break, so the text counts as two
// lines.
TEST_F(Memo, ShiftEnterBreaksTheLineAsAParagraph) {
    QTest::keyClicks(Widget(), "a");
    QTest::keyClick(Widget(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(Widget(), "b");
    EXPECT_EQ(fMemo->GetText(), "a\r\nb");
    EXPECT_EQ(fMemo->GetLineCount(), 2);
}

// With the border off, even the corner pixel of the control's image shows the background colour.
TEST_F(Memo, AlignmentColourAndBorderReachTheScreen) {
    fMemo->SetBorder(false);
    fMemo->SetColor(RGB(10, 200, 30));
    fMemo->SetText("x");
    const TControlImage image = GetControlImage(*fMemo);
    ASSERT_EQ(image.Width, 200);
    EXPECT_EQ(image.At(0, 0), RGB(10, 200, 30)) << "no border";
    // Finds the first and last columns holding any pixel that differs from the background,
    // scanning every row. It returns (Width, -1) when there is none.
    const auto inkColumns = [&] {
        const TControlImage shown = GetControlImage(*fMemo);
        int32_t first = shown.Width, last = -1;
        for (int32_t y = 0; y < shown.Height; ++y)
            for (int32_t x = 0; x < shown.Width; ++x)
                if (shown.At(x, y) != RGB(10, 200, 30)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair{first, last};
    };
    const auto left = inkColumns();
    // Left-aligned, the "x" starts within the first 20 columns. Right-aligned it starts past
    // column 170, and centred, the middle of its ink must lie within 8 pixels of column 100, half
    // the 200-pixel width.
    ASSERT_LT(left.first, 20);
    fMemo->SetAlignment(TAlignment::taRightJustify);
    EXPECT_GT(inkColumns().first, 170);
    fMemo->SetAlignment(TAlignment::taCenter);
    const auto centred = inkColumns();
    EXPECT_NEAR((centred.first + centred.second) / 2, 100, 8);
}

TEST_F(Memo, AContextRequestNotTakenShowsTheStandardMenu) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), Widget()->mapToGlobal(QPoint(20, 20)));
    // A zero-delay timer closes the active popup once events are processed, so a menu shown in
    // reply to the context event does not stay open.
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QApplication::sendEvent(Widget()->viewport(), &event);
    // No context-popup handler is set, so the event is accepted only through the standard menu
    // being shown.
    EXPECT_TRUE(event.isAccepted());
}

// A third argument of false to Add makes a disabled item, and AddLine adds a separator that counts
// as an item. Click on the separator or on the disabled item runs nothing; the sender passed to a
// command is the menu itself.
TEST(PopupMenu, ItemsRunTheirCommandsAndTheMenuShowsAndCloses) {
    TPopupMenu menu(nullptr);
    int runs = 0;
    menu.Add("Run", [&](TObject* aSender) {
        EXPECT_EQ(aSender, &menu);
        ++runs;
    });
    menu.AddLine();
    menu.Add(
        "Off", [&](TObject*) { ++runs; }, false);
    ASSERT_EQ(menu.GetCount(), 3);
    EXPECT_TRUE(menu.GetItem(1).IsLine());
    menu.Click(0);
    menu.Click(1);
    menu.Click(2);
    EXPECT_EQ(runs, 1) << "lines and disabled items do nothing";

    // Popup shows the menu as the active QMenu, and its three actions mirror the items in order:
    // the separator at 1 and the disabled item at 2. Triggering action 0 runs the command a second
    // time. After CloseMenu, GetShowing is false with no pumping.
    menu.Popup(100, 100);
    ASSERT_TRUE(PumpUntil([&] { return menu.GetShowing(); }));
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->actions().size(), 3);
    EXPECT_TRUE(shown->actions()[1]->isSeparator());
    EXPECT_FALSE(shown->actions()[2]->isEnabled());
    shown->actions()[0]->trigger();
    EXPECT_EQ(runs, 2);
    menu.CloseMenu();
    EXPECT_FALSE(menu.GetShowing());
}

} // namespace
} // namespace ov
