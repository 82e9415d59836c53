// The rich edit control shown as an editing widget over its engine's document.

#include "platform/controls/TForm.h"
#include "platform/controls/WidgetHost_p.h"
#include "platform/richedit/TCustomRichEdit.h"
#include "tests/support/Pump.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace ov {
namespace {

// Swallows Ctrl+B and makes the selection bold, as a formatting control does.
class TBoldingEdit : public TCustomRichEdit {
public:
    using TCustomRichEdit::TCustomRichEdit;
    void KeyDown(uint16_t& aKey, TShiftState aShift) override {
        if (aKey == 'B' && aShift == TShiftState{TShiftStateItem::ssCtrl}) {
            TRichCharFormat format = GetEngine().GetCharFormat(TRichScope::Selection);
            format.Bold = !format.Bold;
            GetEngine().SetCharFormat(TRichScope::Selection, format);
            aKey = 0;
        }
        TCustomRichEdit::KeyDown(aKey, aShift);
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
    edit->SetOnKeyDown([&](TObject*, uint16_t& aKey, TShiftState) {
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

// The bounding box of the dark pixels of a widget as it shows on screen, from column aLeft on.
QRect InkOf(QWidget* aWidget, int aLeft = 0) {
    const QImage image = aWidget->grab().toImage();
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = aLeft; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// At a zoom the text is drawn larger, and typing and clicking work on what is shown.
TEST(RichEditWidget, ZoomShowsTheTextLargerAndKeepsEditing) {
    TForm form(nullptr);
    form.SetClientWidth(400);
    form.SetClientHeight(200);
    form.Show();
    auto* edit = new TCustomRichEdit(&form);
    edit->SetBounds(0, 0, 400, 200);
    edit->SetParent(&form);
    TRichEditEngine& engine = edit->GetEngine();
    engine.LoadRtf("{\\rtf1\\fs24 Hello world}");
    const QRect plain = InkOf(WidgetOf(edit));
    ASSERT_FALSE(plain.isEmpty());

    engine.SetZoom(200, 100);
    auto* view = dynamic_cast<QGraphicsView*>(WidgetOf(edit));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 400, 200));
    const QRect zoomed = InkOf(view);
    EXPECT_NEAR(zoomed.width(), 2 * plain.width(), 6) << plain.width();
    EXPECT_NEAR(zoomed.height(), 2 * plain.height(), 4) << plain.height();
    EXPECT_NEAR(zoomed.left(), 2 * plain.left(), 4);

    // A click on the gap before "world" puts the caret there.
    QTextEdit* text = nullptr;
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item))
            text = qobject_cast<QTextEdit*>(proxy->widget());
    ASSERT_NE(text, nullptr);
    QTextCursor at(text->document());
    at.setPosition(6);
    const QRect caret = text->cursorRect(at);
    EXPECT_NEAR(engine.GetCharPos(6).X, 2 * caret.left(), 2) << "positions are those of the display";
    const QPoint inWidget = text->viewport()->mapTo(text, caret.center());
    const QPoint onScreen = view->mapFromScene(text->graphicsProxyWidget()->mapToScene(QPointF(inWidget)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onScreen);
    int32_t start = -1, end = -1;
    engine.GetSelection(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 6);
    QTest::keyClicks(view, "bit ");
    EXPECT_EQ(engine.GetText(), "Hello bit world");

    // Back at zoom 1 the widget shows itself again, and keeps working.
    engine.SetZoom(0, 0);
    QWidget* widget = WidgetOf(edit);
    EXPECT_NE(dynamic_cast<QTextEdit*>(widget), nullptr);
    engine.SetSelection(0, 0);
    QTest::keyClicks(widget, ">");
    EXPECT_EQ(engine.GetText(), ">Hello bit world");
    EXPECT_NEAR(InkOf(widget, 20).height(), plain.height(), 1) << "right of the caret";

    // A key handler that zooms makes the window anew from inside the old widget's own key event.
    edit->SetOnKeyDown([&](TObject*, uint16_t& aKey, TShiftState) {
        if (aKey == vkReturn) {
            engine.SetZoom(300, 100);
            aKey = 0;
        }
    });
    WidgetOf(&form)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(&form)));
    edit->SetFocus();
    ASSERT_TRUE(test::PumpUntil([&] { return edit->Focused(); }));
    QTest::keyClick(widget, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* again = WidgetOf(edit);
    ASSERT_NE(dynamic_cast<QGraphicsView*>(again), nullptr);
    EXPECT_TRUE(test::PumpUntil([&] { return edit->Focused(); }))
        << "the new window has the focus the old one had";
    engine.SetSelection(0, 0);
    QTest::keyClicks(again, "<");
    EXPECT_EQ(engine.GetText(), "<>Hello bit world");
}

} // namespace
} // namespace ov
