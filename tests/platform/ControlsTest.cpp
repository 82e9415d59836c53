// Widget tests of the controls layer on the offscreen platform.

#include "platform/controls/ScreenMetrics.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCustomControl.h"
#include "platform/controls/TForm.h"
#include "platform/controls/TTimer.h"
#include "platform/controls/WidgetHost_p.h"
#include "platform/graphics/TCanvas.h"
#include "platform/rtl/Exceptions.h"
#include "tests/platform/NativeInput.h"
#include "tests/support/Pump.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace ov;

namespace {

// Runs the event loop until aDone or two seconds have passed.
using test::PumpUntil;

// Records the messages it receives; paints its client area in a fixed colour.
class TRecordingControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Copies of every message passed to WndProc, in arrival order, including those the base
    // handles.
    std::vector<TMessage> Received;
    // The canvas clip rectangle at the start of each Paint, in client coordinates.
    std::vector<TRect> PaintClips;
    TColor PaintColor = clRed;

    void WndProc(TMessage& aMessage) override {
        Received.push_back(aMessage);
        // Records before passing the message on, so a message the base consumes is still counted.
        TCustomControl::WndProc(aMessage);
    }
    int Count(uint32_t aMsg) const {
        int n = 0;
        for (const TMessage& m : Received)
            n += m.Msg == aMsg;
        return n;
    }

protected:
    void Paint() override {
        PaintClips.push_back(GetCanvas()->GetClipRect());
        GetCanvas()->GetBrush().SetColor(PaintColor);
        // Rect takes right and bottom as exclusive edges. This square covers client pixels 2 to 5
        // on each axis, as the border test checks.
        GetCanvas()->FillRect(Rect(2, 2, 6, 6));
    }
};

class Controls : public ::testing::Test {
protected:
    // Each test gets a shown form with a 300 by 200 client area. The alignment test depends on
    // that width of 300.
    void SetUp() override {
        fForm = new TForm(nullptr);
        fForm->SetClientWidth(300);
        fForm->SetClientHeight(200);
        fForm->Show();
    }
    void TearDown() override {
        // The form owns the controls each test creates with new, so deleting it frees them. The
        // exception handler is cleared because its lambdas capture locals of a test that has
        // returned.
        delete fForm;
        Application->SetOnException(nullptr);
    }
    TForm* fForm = nullptr;
};

} // namespace

TEST_F(Controls, PostedMessagesArriveAfterTheCurrentCallInPostingOrder) {
    auto* control = new TRecordingControl(fForm);
    control->SetParent(fForm);
    // Drops the messages from creation and parenting, so only the posted ones are counted.
    control->Received.clear();
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(PostMessage(control, WM_USER + 7001, i));
    // PostMessage only queues; nothing arrives until the event loop runs.
    EXPECT_EQ(control->Count(WM_USER + 7001), 0) << "delivered inside PostMessage";
    ASSERT_TRUE(PumpUntil([&] { return control->Count(WM_USER + 7001) == 3; }));
    std::vector<intptr_t> order;
    for (const TMessage& m : control->Received)
        if (m.Msg == WM_USER + 7001)
            order.push_back(m.WParam);
    EXPECT_EQ(order, (std::vector<intptr_t>{1, 2, 3}));
    // A null target is refused with false.
    EXPECT_FALSE(PostMessage(nullptr, WM_USER));
}

TEST_F(Controls, AMessageForAFreedControlIsDropped) {
    // Counts its deliveries outside itself, so that a delivery after it is gone still shows.
    struct TCountingControl : TCustomControl {
        using TCustomControl::TCustomControl;
        // Points at a counter in the test's frame, so a delivery to the control after its deletion
        // would still be counted.
        int* Delivered = nullptr;
        void WndProc(TMessage& aMessage) override {
            if (aMessage.Msg == WM_USER + 1)
                ++*Delivered;
            TCustomControl::WndProc(aMessage);
        }
    };
    int delivered = 0;
    auto* control = new TCountingControl(fForm);
    control->Delivered = &delivered;
    PostMessage(control, WM_USER + 1);
    delete control;
    // A second, live control acts as a marker. Its message is posted later, and posted messages
    // arrive in posting order, so once it lands the freed control's message has had its chance.
    auto* live = new TCountingControl(fForm);
    live->Delivered = &delivered;
    PostMessage(live, WM_USER + 1);
    ASSERT_TRUE(PumpUntil([&] { return delivered > 0; }));
    // One more pass lets anything still queued through before the count is checked.
    Application->ProcessMessages();
    EXPECT_EQ(delivered, 1) << "only the live control's message arrives";
    delete live;
}

TEST_F(Controls, TimerFiresOnTheEventLoopOnlyWhileEnabled) {
    TTimer timer(nullptr);
    int ticks = 0;
    // The test never calls SetEnabled(true); it expects ticks with only an interval and a handler
    // set.
    timer.SetInterval(5);
    timer.SetOnTimer([&](TObject* aSender) {
        EXPECT_EQ(aSender, &timer);
        ++ticks;
    });
    // Ticks come only from the event loop, never synchronously.
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
    timer.SetEnabled(false);
    const int stopped = ticks;
    QElapsedTimer clock;
    clock.start();
    // 50 ms is ten 5 ms intervals, enough for any stray tick to show.
    while (clock.elapsed() < 50)
        Application->ProcessMessages();
    EXPECT_EQ(ticks, stopped);
}

TEST_F(Controls, ExceptionInAClickHandlerReachesTheDefaultHandlerAndTheProgramGoesOn) {
    auto* button = new TButton(fForm);
    button->SetParent(fForm);
    std::vector<std::string> reported;
    Application->SetOnException([&](TObject* aSender, const std::exception& e) {
        // The default handler reports with Application as the sender, not the button.
        EXPECT_EQ(aSender, Application);
        reported.push_back(e.what());
    });
    button->SetOnClick([](TObject*) { throw Exception("Index out of bounds (5)"); });
    // Clicks the native push button directly, so the exception is raised inside the toolkit's
    // click dispatch and caught there; click() returns normally.
    static_cast<QPushButton*>(WidgetOf(button))->click();
    ASSERT_EQ(reported, (std::vector<std::string>{"Index out of bounds (5)"}));

    // The loop keeps running: a posted message and a second click still arrive.
    auto* control = new TRecordingControl(fForm);
    PostMessage(control, WM_USER + 2);
    EXPECT_TRUE(PumpUntil([&] { return control->Count(WM_USER + 2) == 1; }));
    // A standard exception that is not an Exception is reported too, with its what() text.
    button->SetOnClick([](TObject*) { throw std::logic_error("second"); });
    static_cast<QPushButton*>(WidgetOf(button))->click();
    EXPECT_EQ(reported.back(), "second");
}

TEST_F(Controls, WithoutAnOnExceptionHandlerTheMessageIsShownInABox) {
    auto* button = new TButton(fForm);
    button->SetParent(fForm);
    button->SetOnClick([](TObject*) { throw Exception("Bitmap is unavailable"); });
    static_cast<QPushButton*>(WidgetOf(button))->click();
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
            box = b;
    ASSERT_NE(box, nullptr);
    // The shown text gains a full stop after the exception's message: "Bitmap is unavailable"
    // becomes "Bitmap is unavailable.".
    EXPECT_EQ(box->text().toStdString(), "Bitmap is unavailable.");
    // Closes the box and runs the loop once, so the window does not carry over into later tests.
    box->close();
    Application->ProcessMessages();
}

TEST_F(Controls, CustomControlPaintsInsideItsOnePixelBorderWithTheClipRect) {
    auto* control = new TRecordingControl(fForm);
    control->SetBorderStyle(TBorderStyle::bsSingle);
    control->SetColor(clLime);
    control->SetBounds(10, 10, 40, 30);
    control->SetParent(fForm);
    // bsSingle takes one pixel on each side: 40 - 2 = 38 wide and 30 - 2 = 28 high.
    EXPECT_EQ(control->GetClientWidth(), 38);
    EXPECT_EQ(control->GetClientHeight(), 28);

    QWidget* outer = WidgetOf(control);
    QWidget* client = ClientWidgetOf(control);
    ASSERT_NE(outer, nullptr);
    // The client widget sits inside the outer widget at (1, 1), just inside the border.
    EXPECT_EQ(client->geometry(), QRect(1, 1, 38, 28));
    const QImage image = outer->grab().toImage();
    EXPECT_EQ(image.pixel(0, 0), qRgb(100, 100, 100)) << "window-frame border";
    EXPECT_EQ(image.pixel(39, 29), qRgb(100, 100, 100));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 255, 0)) << "erased with the control's colour";
    // Client (2, 2) is outer (3, 3), because the client is offset by the one-pixel border.
    EXPECT_EQ(image.pixel(1 + 2, 1 + 2), qRgb(255, 0, 0)) << "Paint's rectangle at client (2, 2)";
    // Outer (7, 7) is client (6, 6), which is just outside the half-open square.
    EXPECT_EQ(image.pixel(1 + 6, 1 + 6), qRgb(0, 255, 0)) << "right and bottom excluded";
    ASSERT_FALSE(control->PaintClips.empty());
    EXPECT_EQ(control->PaintClips.back(), Rect(0, 0, 38, 28));

    control->PaintClips.clear();
    // Grabbing part of the client paints once with that part as the clip. Bounds takes left, top,
    // width and height, as QRect does.
    client->grab(QRect(5, 4, 10, 3));
    ASSERT_EQ(control->PaintClips.size(), 1u);
    EXPECT_EQ(control->PaintClips[0], Bounds(5, 4, 10, 3));
}

TEST_F(Controls, ScrollBarsSitInsideTheBorderAndTakeTheirShareOfTheClientArea) {
    auto* control = new TRecordingControl(fForm);
    control->SetBorderStyle(TBorderStyle::bsSingle);
    control->SetBounds(0, 0, 200, 100);
    control->SetParent(fForm);
    // Bar sizes come from the platform's metrics rather than fixed numbers.
    const int32_t bar = GetScreenMetrics().VScrollWidth, barH = GetScreenMetrics().HScrollHeight;
    control->ShowScrollBar(TScrollBarKind::sbVertical, true);
    // 200 - 2 for the border leaves 198, then the vertical bar takes its width.
    EXPECT_EQ(control->GetClientWidth(), 198 - bar);
    EXPECT_EQ(ClientWidgetOf(control)->geometry(), QRect(1, 1, 198 - bar, 98));
    EXPECT_GE(control->Count(WM_SIZE), 1) << "the control hears of its smaller client area";
    control->ShowScrollBar(TScrollBarKind::sbHorizontal, true);
    // 100 - 2 = 98, less the horizontal bar's height.
    EXPECT_EQ(control->GetClientHeight(), 98 - barH);

    // The classic range: positions run to Max - Page + 1; out-of-range values are kept inside.
    control->SetScrollInfo(TScrollBarKind::sbHorizontal, {0, 65535, 60000, 70000});
    // Trace: the last position is Max - Page + 1 = 65535 - 60000 + 1 = 5536, so the 70000 asked
    // for is clamped to 5536.
    EXPECT_EQ(control->GetScrollInfo(TScrollBarKind::sbHorizontal), (TScrollInfo{0, 65535, 60000, 5536}));
    const QList<QScrollBar*> bars = WidgetOf(control)->findChildren<QScrollBar*>();
    ASSERT_EQ(bars.size(), 2);
    // The order of findChildren is not relied on; the bar is picked by its orientation.
    QScrollBar* horizontal = bars[0]->orientation() == Qt::Horizontal ? bars[0] : bars[1];
    EXPECT_EQ(horizontal->maximum(), 5536);
    // The toolkit's range excludes the page, so its maximum is the classic last position and its
    // page step is the page size.
    EXPECT_EQ(horizontal->pageStep(), 60000);
    // The horizontal bar lies along the bottom inside the border and stops short of the vertical
    // bar: y = 1 + 98 - barH.
    EXPECT_EQ(horizontal->geometry(), QRect(1, 1 + 98 - barH, 198 - bar, barH));

    // A click on the arrow arrives as a line message; the control decides where the thumb goes.
    control->SetScrollPos(TScrollBarKind::sbHorizontal, 100);
    control->Received.clear();
    // Simulates a click on the arrow.
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_GE(control->Count(WM_HSCROLL), 1);
    EXPECT_EQ(LoWord(control->Received.front().WParam), SB_LINEDOWN);
    // The bar is not moved for the control; after the line message it is still at 100.
    EXPECT_EQ(horizontal->value(), 100);
    control->Received.clear();
    // Dragging with the slider held down produces thumb-track messages. The scroll code is in the
    // low word of WParam and the position, 3000, in the high word.
    horizontal->setSliderDown(true);
    horizontal->setSliderPosition(3000);
    horizontal->setSliderDown(false);
    ASSERT_FALSE(control->Received.empty());
    EXPECT_EQ(LoWord(control->Received.front().WParam), SB_THUMBTRACK);
    EXPECT_EQ(HiWord(control->Received.front().WParam), 3000);
}

TEST_F(Controls, WheelNotchesAreStepsAndSmallDeltasAddUp) {
    auto* control = new TRecordingControl(fForm);
    control->SetBounds(0, 0, 100, 80);
    control->SetParent(fForm);
    QWidget* client = ClientWidgetOf(control);
    std::vector<int> deltas;
    control->SetOnMouseWheel([&](TObject*, TShiftState aShift, int aDelta, TPoint, bool& aHandled) {
        deltas.push_back(aDelta);
        // Marks the wheel as handled only with Ctrl held, which suppresses the Up and Down events.
        aHandled = aShift.Contains(TShiftStateItem::ssCtrl);
    });
    int ups = 0, downs = 0;
    control->SetOnMouseWheelUp([&](TObject*, TShiftState, TPoint, bool&) { ++ups; });
    control->SetOnMouseWheelDown([&](TObject*, TShiftState, TPoint, bool&) { ++downs; });
    const auto turn = [&](int aDelta, Qt::KeyboardModifiers aModifiers = Qt::NoModifier) {
        // A vertical angle delta at client point (10, 10), sent straight to the client widget.
        QWheelEvent event(QPointF(10, 10), client->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, aDelta),
                          Qt::NoButton, aModifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(client, &event);
    };
    turn(240);
    turn(-120);
    for (int i = 0; i < 4; ++i)
        turn(40); // a touchpad: three of these make a notch
    // Trace: 240 and -120 pass through as they are. Three touchpad steps of 40 add up to 120 and
    // are delivered once. The fourth 40 stays pending and produces nothing yet.
    EXPECT_EQ(deltas, (std::vector<int>{240, -120, 120}));
    // Up fires once per delivered event with a positive delta, however large: once for 240 and
    // once for the summed 120.
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(downs, 1);
    turn(120, Qt::ControlModifier);
    EXPECT_EQ(ups, 2) << "handled by OnMouseWheel";
}

TEST_F(Controls, TheMouseArrivesTypedWithItsButtonAndShiftState) {
    using test::TNativeMouse;
    using enum TShiftStateItem;
    auto* control = new TRecordingControl(fForm);
    control->SetBounds(0, 0, 100, 80);
    control->SetParent(fForm);
    std::vector<TShiftState> downs;
    control->SetOnMouseDown([&](TObject*, TMouseButton aButton, TShiftState aShift, int32_t X, int32_t Y) {
        EXPECT_EQ(aButton, TMouseButton::mbLeft);
        EXPECT_EQ(Point(X, Y), Point(12, 34));
        downs.push_back(aShift);
    });
    TShiftState up;
    control->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState aShift, int32_t, int32_t) { up = aShift; });
    test::SendNativeMouse(*control, TNativeMouse::Press, 12, 34, {ssShift, ssCtrl});
    test::SendNativeMouse(*control, TNativeMouse::DoubleClick, 12, 34);
    test::SendNativeMouse(*control, TNativeMouse::Release, 12, 34, {ssAlt});
    // The held button joins the shift state. The double click arrives as a second mouse down with
    // ssLeft and ssDouble.
    EXPECT_EQ(downs, (std::vector<TShiftState>{{ssShift, ssCtrl, ssLeft}, {ssLeft, ssDouble}}));
    EXPECT_EQ(up, TShiftState{ssAlt}) << "no button is held once it is released";
}

TEST_F(Controls, KeysArriveAsVirtualKeyCodesAndAPressCountsOnceAfterItsRelease) {
    using enum TShiftStateItem;
    struct TKeys : TRecordingControl {
        using TRecordingControl::TRecordingControl;
        std::vector<std::pair<uint16_t, TShiftState>> Downs, Ups;
        // Both overrides replace the base handlers and only record the key and shift state.
        void KeyDown(uint16_t& aKey, TShiftState aShift) override { Downs.emplace_back(aKey, aShift); }
        void KeyUp(uint16_t& aKey, TShiftState aShift) override { Ups.emplace_back(aKey, aShift); }
    };
    auto* control = new TKeys(fForm);
    control->SetBounds(0, 0, 100, 80);
    control->SetParent(fForm);
    // Keys arrive as virtual key codes. A letter comes as its upper-case character, with Shift in
    // the shift state.
    test::SendNativeKey(*control, vkRight, true, {ssCtrl});
    test::SendNativeKey(*control, 'A', true, {ssShift});
    test::SendNativeKey(*control, vkOem4, true);
    test::SendNativeKey(*control, vkRight, false);
    EXPECT_EQ(control->Downs, (std::vector<std::pair<uint16_t, TShiftState>>{
                                  {vkRight, {ssCtrl}}, {uint16_t('A'), {ssShift}}, {vkOem4, {}}}));
    EXPECT_EQ(control->Ups.size(), 1u);
    // Released before anyone asked: still down once, then not.
    EXPECT_TRUE(IsKeyReallyDown(vkRight));
    EXPECT_FALSE(IsKeyReallyDown(vkRight));
    // Two quick presses: twice.
    for (int i = 0; i < 2; ++i) {
        test::SendNativeKey(*control, vkRight, true);
        test::SendNativeKey(*control, vkRight, false);
    }
    EXPECT_TRUE(IsKeyReallyDown(vkRight));
    EXPECT_TRUE(IsKeyReallyDown(vkRight));
    EXPECT_FALSE(IsKeyReallyDown(vkRight));
    // Held: down however often asked; auto-repeats neither let it go nor count once it is let go.
    test::SendNativeKey(*control, vkLeft, true);
    // The last argument marks an auto-repeat; a repeated release does not let the key go.
    test::SendNativeKey(*control, vkLeft, false, {}, true);
    test::SendNativeKey(*control, vkLeft, true, {}, true);
    EXPECT_TRUE(IsKeyReallyDown(vkLeft));
    EXPECT_TRUE(IsKeyReallyDown(vkLeft));
    test::SendNativeKey(*control, vkLeft, false);
    // The key was already reported while it was held, so its real release adds no further true.
    EXPECT_FALSE(IsKeyReallyDown(vkLeft));
}

TEST_F(Controls, ADoubleClickLeavingAndLosingTheCaptureReachTheControl) {
    using test::TNativeMouse;
    struct TMouse : TRecordingControl {
        using TRecordingControl::TRecordingControl;
        std::vector<std::string> Seen;
        void DblClick() override { Seen.push_back("double"); }
        void MouseDown(TMouseButton, TShiftState aShift, int32_t, int32_t) override {
            Seen.push_back(aShift.Contains(TShiftStateItem::ssDouble) ? "down double" : "down");
        }
        void MouseLeave() override { Seen.push_back("leave"); }
        void MouseCaptureLost() override { Seen.push_back("lost"); }
    };
    auto* control = new TMouse(fForm);
    control->SetBounds(0, 0, 100, 80);
    control->SetParent(fForm);
    test::SendNativeMouse(*control, TNativeMouse::Press, 10, 10);
    // A press captures the mouse.
    EXPECT_TRUE(control->GetMouseCapture());
    test::SendNativeMouse(*control, TNativeMouse::Release, 10, 10);
    EXPECT_FALSE(control->GetMouseCapture()) << "a release ends the capture quietly";
    test::SendNativeMouse(*control, TNativeMouse::DoubleClick, 10, 10);
    // Dropping the capture by code is reported as MouseCaptureLost. The release after the first
    // press is not.
    control->SetMouseCapture(false);
    test::SendNativeLeave(*control);
    // A double click gives DblClick before the MouseDown that carries ssDouble.
    EXPECT_EQ(control->Seen, (std::vector<std::string>{"down", "double", "down double", "lost", "leave"}));
}

TEST_F(Controls, AnExceptionWhilePaintingIsReportedAndLaterPaintsStillWork) {
    struct TFaulty : TRecordingControl {
        using TRecordingControl::TRecordingControl;
        bool Fail = true;
        void Paint() override {
            if (Fail)
                throw Exception("paint failed");
            TRecordingControl::Paint();
        }
    };
    int reported = 0;
    // The handler counts reports instead of showing a box, so the grab does not wait for a user.
    Application->SetOnException([&](TObject*, const std::exception&) { ++reported; });
    auto* control = new TFaulty(fForm);
    control->SetBounds(0, 0, 20, 20);
    control->SetParent(fForm);
    ClientWidgetOf(control)->grab();
    // At least once, since a grab may paint more than once.
    EXPECT_GE(reported, 1);
    control->Fail = false;
    // With no border here, client (3, 3) lies in Paint's red square.
    EXPECT_EQ(ClientWidgetOf(control)->grab().toImage().pixel(3, 3), qRgb(255, 0, 0));
}

TEST_F(Controls, TopAlignedChildKeepsTheParentsClientWidthAndItsHeight) {
    auto* top = new TRecordingControl(fForm);
    top->SetBounds(5, 50, 100, 40);
    top->SetAlign(TAlign::alTop);
    top->SetParent(fForm);
    // alTop moves the control to the top and stretches it to the form's client width of 300,
    // keeping its height of 40.
    EXPECT_EQ(top->GetBoundsRect(), Bounds(0, 0, 300, 40));
    auto* second = new TRecordingControl(fForm);
    second->SetBounds(0, 0, 10, 25);
    second->SetParent(fForm);
    // Setting the alignment after parenting also realigns: it stacks below the first control, at
    // top 40.
    second->SetAlign(TAlign::alTop);
    EXPECT_EQ(second->GetBoundsRect(), Bounds(0, 40, 300, 25));

    top->Received.clear();
    fForm->SetClientWidth(420);
    // Widening the form realigns the top control once, with one WM_SIZE, and moves its native
    // widget to match.
    EXPECT_EQ(top->GetBoundsRect(), Bounds(0, 0, 420, 40));
    EXPECT_EQ(top->Count(WM_SIZE), 1);
    EXPECT_EQ(WidgetOf(top)->geometry(), QRect(0, 0, 420, 40));
    top->SetVisible(false);
    // A hidden aligned control takes no space, so the second one moves up to 0.
    EXPECT_EQ(second->GetTop(), 0);
}

TEST_F(Controls, WindowsAreCreatedOnDemandWithTheCreationHookOnce) {
    struct THooked : TRecordingControl {
        using TRecordingControl::TRecordingControl;
        int Created = 0;
        // Overridden only to count calls; the test still expects a window and one WM_CREATE.
        void CreateWnd() override { ++Created; }
    };
    // It has no owner, so the test frees it itself.
    auto* control = new THooked(nullptr);
    EXPECT_FALSE(control->HandleAllocated());
    control->Invalidate(); // no window yet: nothing to do
    // Parenting to the shown form creates the window on demand.
    control->SetParent(fForm);
    EXPECT_TRUE(control->HandleAllocated());
    EXPECT_EQ(control->Created, 1);
    EXPECT_EQ(control->Count(WM_CREATE), 1);
    EXPECT_TRUE(control->GetShowing());
    // Taking away the parent destroys the window again.
    control->SetParent(nullptr);
    EXPECT_FALSE(control->HandleAllocated());
    delete control;
}

TEST_F(Controls, TabOrderFollowsTheTabOrderProperty) {
    auto* a = new TButton(fForm);
    auto* b = new TButton(fForm);
    auto* c = new TButton(fForm);
    for (TButton* x : {a, b, c})
        x->SetParent(fForm);
    // Tab order follows the order of parenting, starting at 0.
    EXPECT_EQ(a->GetTabOrder(), 0);
    EXPECT_EQ(c->GetTabOrder(), 2);
    // Moving c to 0 shifts a and b up by one. The native focus chain follows.
    c->SetTabOrder(0);
    EXPECT_EQ(c->GetTabOrder(), 0);
    EXPECT_EQ(a->GetTabOrder(), 1);
    EXPECT_EQ(b->GetTabOrder(), 2);
    EXPECT_EQ(WidgetOf(c)->nextInFocusChain(), WidgetOf(a));
    EXPECT_EQ(WidgetOf(a)->nextInFocusChain(), WidgetOf(b));
}

TEST_F(Controls, FrameworkNotificationsReachTheControl) {
    auto* control = new TRecordingControl(fForm);
    control->SetBounds(0, 0, 20, 20);
    control->SetParent(fForm);
    auto* button = new TButton(fForm);
    button->SetParent(fForm);
    control->Received.clear();
    control->SetVisible(false);
    // Hiding sends one CM_VISIBLECHANGED and one CM_SHOWINGCHANGED.
    EXPECT_EQ(control->Count(CM_VISIBLECHANGED), 1);
    EXPECT_EQ(control->Count(CM_SHOWINGCHANGED), 1);
    control->SetVisible(true);
    control->SetEnabled(false);
    EXPECT_EQ(control->Count(CM_ENABLEDCHANGED), 1);
    control->SetEnabled(true);

    // Focus moving anywhere in the form is broadcast to every control; the focused one gets
    // WM_SETFOCUS first, the one that loses it WM_KILLFOCUS.
    WidgetOf(fForm)->activateWindow();
    // Focus only moves inside an active window, so the form must be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(fForm)));
    button->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return button->Focused(); }));
    control->Received.clear();
    control->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return control->Focused(); }));
    EXPECT_EQ(control->Count(WM_SETFOCUS), 1);
    EXPECT_EQ(control->Count(CM_FOCUSCHANGED), 1);
    // The LParam of CM_FOCUSCHANGED carries the newly focused control as a TWinControl pointer.
    // The static_cast applies any base-class offset before comparing.
    EXPECT_EQ(control->Received.back().LParam,
              reinterpret_cast<intptr_t>(static_cast<TWinControl*>(control)));
    button->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return button->Focused(); }));
    EXPECT_EQ(control->Count(WM_KILLFOCUS), 1);
    EXPECT_EQ(control->Count(CM_FOCUSCHANGED), 2);
    // On focus loss, the broadcast names the control that now holds focus.
    EXPECT_EQ(control->Received.back().LParam, reinterpret_cast<intptr_t>(static_cast<TWinControl*>(button)));
}

// Uses no fixture form: the MDI child is created without a multiple-document main form, so Show
// throws.
TEST(Forms, ADocumentWindowNeedsAMultipleDocumentMainForm) {
    TForm child(nullptr);
    child.SetFormStyle(TFormStyle::fsMDIChild);
    EXPECT_THROW(child.Show(), Exception);
}
