// The plain in-place editor control: the keys it keeps and its own context menu.

#include "text/TOVEdit.h"

#include "platform/controls/TButton.h"
#include "platform/controls/TForm.h"
#include "tests/platform/NativeInput.h"
#include "tests/support/Pump.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ov::test {
namespace {

// Fixture for the editor tests. It sets up a form holding the editor and a button beside it, so
// that a Tab which moved the focus would have a control to move it to.
class OVEdit : public ::testing::Test {
protected:
    // Each test starts with the form shown and active and the editor focused. A failed ASSERT here
    // stops the test before its body runs.
    void SetUp() override {
        fForm = new TForm(nullptr);
        fForm->SetClientWidth(400);
        fForm->SetClientHeight(300);
        fEdit = new TOVEdit(fForm);
        fEdit->SetBounds(10, 10, 200, 100);
        fEdit->SetParent(fForm);
        fButton = new TButton(fForm);
        fButton->SetBounds(250, 10, 60, 24);
        fButton->SetParent(fForm);
        fForm->Show();
        // The window is activated before the editor is focused. The pump then waits until
        // Focused() reports the change, because focus can arrive through the message loop rather
        // than at once.
        ASSERT_TRUE(ActivateWindow(*fForm));
        fEdit->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return fEdit->Focused(); }));
    }
    void TearDown() override { delete fForm; }
    // Lists the captions of the editor's own popup menu in order. The popup is fetched again on
    // each pass. The loop ends when the index reaches the item count, or when there is no auto
    // popup, which gives an empty list.
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (int i = 0; TPopupMenu* menu = fEdit->GetAutoPopup(); ++i) {
            if (i == menu->GetCount())
                break;
            captions.push_back(menu->GetItem(i).Caption);
        }
        return captions;
    }
    // Asks the editor for its context menu at the local point (5, 5), then closes any menu it
    // built so the next request starts fresh. The result is the handled flag, which is true when
    // the editor showed its own menu.
    bool RequestMenu() {
        bool handled = false;
        fEdit->ContextPopup(Point(5, 5), handled);
        if (TPopupMenu* menu = fEdit->GetAutoPopup())
            menu->CloseMenu();
        return handled;
    }

    TForm* fForm = nullptr;
    TOVEdit* fEdit = nullptr;
    TButton* fButton = nullptr;
};

// Sends Tab both as a key and as a typed character. Neither may take the focus to the button or
// change the text. The arrows and End still move the caret: Right goes from 0 to 1, and End goes
// to 2, the length of "ab".
TEST_F(OVEdit, TabNeitherMovesTheFocusNorTypesAndTheArrowsMoveTheCaret) {
    fEdit->SetText("ab");
    fEdit->SetSelStart(0);
    TypeKey(*fEdit, vkTab);
    // A condition that is never true makes PumpUntil just run messages up to its limit, which
    // gives a queued focus change time to happen before the check.
    PumpUntil([] { return false; }, 30);
    EXPECT_TRUE(fEdit->Focused());
    TypeText(*fEdit, "\t");
    PumpUntil([] { return false; }, 30);
    EXPECT_TRUE(fEdit->Focused());
    EXPECT_EQ(fEdit->GetText(), "ab");
    TypeKey(*fEdit, vkRight);
    EXPECT_EQ(fEdit->GetSelStart(), 1);
    TypeKey(*fEdit, vkEnd);
    EXPECT_EQ(fEdit->GetSelStart(), 2);
}

// Items are addressed by index in the caption list: 0 is Undo, 2 is Cut, 6 is Delete and 9 is
// Select all. Select all on "some text" selects all 9 characters. Delete then empties the text,
// and Undo from a fresh menu brings it back.
TEST_F(OVEdit, TheOwnMenuHoldsTheEditingCommandsInGroupsAndActsOnTheText) {
    fEdit->SetText("some text");
    EXPECT_TRUE(RequestMenu());
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Undo", "-", "Cut", "Copy", "Paste", "-", "Delete",
                                                    "Remove formatting", "-", "Select all"}));
    TPopupMenu& menu = *fEdit->GetAutoPopup();
    // Right after SetText nothing is selected, so Cut is greyed out.
    EXPECT_FALSE(menu.GetItem(2).Enabled) << "nothing selected to cut";
    menu.Click(9); // Select all
    EXPECT_EQ(fEdit->GetSelLength(), 9);

    // Built anew at every request: with the selection, Delete is offered and removes it.
    EXPECT_TRUE(RequestMenu());
    TPopupMenu& again = *fEdit->GetAutoPopup();
    ASSERT_TRUE(again.GetItem(6).Enabled);
    again.Click(6);
    EXPECT_EQ(fEdit->GetText(), "");
    EXPECT_TRUE(RequestMenu());
    fEdit->GetAutoPopup()->Click(0); // Undo
    EXPECT_EQ(fEdit->GetText(), "some text");
}

// When the editor has an application popup menu, or when PopupMenuAuto is off, it does not handle
// the request. It also builds no auto popup, so the request falls through to the standard
// handling.
TEST_F(OVEdit, AnApplicationMenuOrPopupMenuAutoOffLeavesTheStandardMenu) {
    TPopupMenu own(nullptr);
    own.Add("Mine", nullptr);
    fEdit->SetPopupMenu(&own);
    EXPECT_FALSE(RequestMenu());
    EXPECT_EQ(fEdit->GetAutoPopup(), nullptr);
    fEdit->SetPopupMenu(nullptr);
    fEdit->SetPopupMenuAuto(false);
    EXPECT_FALSE(RequestMenu());
    EXPECT_EQ(fEdit->GetAutoPopup(), nullptr);
}

} // namespace
} // namespace ov::test
