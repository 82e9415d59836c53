// The rich edit control shown as an editing widget over its engine's document.

#include "platform/controls/TForm.h"
#include "platform/controls/WidgetHost_p.h"
#include "platform/richedit/TCustomRichEdit.h"

#include <QTest>
#include <gtest/gtest.h>

namespace ov {
namespace {

// Swallows Ctrl+B and makes the selection bold, as a formatting control does.
class TBoldingEdit : public TCustomRichEdit {
public:
    using TCustomRichEdit::TCustomRichEdit;
    void KeyDown(uint16_t& aKey, TShortCut aModifiers) override {
        if (aKey == 'B' && aModifiers == scCtrl) {
            TRichCharFormat format = GetEngine().GetCharFormat(TRichScope::Selection);
            format.Bold = !format.Bold;
            GetEngine().SetCharFormat(TRichScope::Selection, format);
            aKey = 0;
        }
        TCustomRichEdit::KeyDown(aKey, aModifiers);
    }
};

TEST(RichEditWidget, TypingAndKeysReachTheDocument) {
    TForm form(nullptr);
    form.SetClientWidth(300);
    form.SetClientHeight(200);
    form.Show();
    auto* edit = new TBoldingEdit(&form);
    edit->SetBounds(0, 0, 300, 200);
    edit->SetParent(&form);
    int changes = 0;
    edit->SetOnChange([&](TObject*) { ++changes; });
    int keyDowns = 0;
    uint16_t lastKey = 0xFFFF;
    edit->SetOnKeyDown([&](TObject*, uint16_t& aKey, TShortCut) {
        ++keyDowns;
        lastKey = aKey;
    });
    QWidget* widget = WidgetOf(edit);
    ASSERT_NE(widget, nullptr);
    TRichEditEngine& engine = edit->GetEngine();

    QTest::keyClicks(widget, "hello");
    EXPECT_EQ(engine.GetText(), "hello");
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(keyDowns, 5);

    // The engine's selection is the widget's, both ways.
    engine.SetSelection(0, -1);
    QTest::keyClick(widget, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(lastKey, 0); // the control acted on it first
    EXPECT_EQ(engine.GetText(), "hello");
    engine.SetSelection(1, 2);
    EXPECT_TRUE(engine.GetCharFormat(TRichScope::Selection).Bold);
    QTest::keyClick(widget, Qt::Key_End);
    int32_t start = 0, end = 0;
    engine.GetSelection(start, end);
    EXPECT_EQ(start, 5);

    // A new document is shown and edited in place of the old one.
    engine.LoadRtf("{\\rtf1 new}");
    engine.SetSelection(3, 3);
    QTest::keyClicks(widget, "er");
    EXPECT_EQ(engine.GetText(), "newer");
    edit->SetReadOnly(true);
    QTest::keyClicks(widget, "x");
    EXPECT_EQ(engine.GetText(), "newer");
}

} // namespace
} // namespace ov
