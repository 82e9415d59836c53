// The program's two forms, built as at start-up, on the offscreen platform.

#include "layers/TOVLayer.h"
#include "platform/controls/ScreenMetrics.h"
#include "platform/controls/TApplication.h"
#include "shell/TForm3.h"
#include "shell/TForm4.h"
#include "text/TOVRichEdit.h"
#include "text/TOVTextLayer.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace ov;

// Builds the two forms once for the whole suite, as start-up does. Form3 is created first and is
// then checked as the application's main form. Showing Form3 and processing messages lets Form4
// lay itself out inside it before any test runs.
class ProgramForms : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Once Form4 is set the forms already exist, so a later call creates nothing.
        if (Form4)
            return;
        Application->SetMainFormOnTaskBar(true);
        Application->CreateForm(Form3);
        Application->CreateForm(Form4);
        Form3->Show();
        // Pending show and layout messages run here, so sizes and positions are final when the
        // tests read them.
        Application->ProcessMessages();
    }
};

// The frame is an MDI frame at the origin with a 712 x 427 client area, button-face colour and
// 8-point Tahoma.
TEST_F(ProgramForms, FrameIsTheMainFormWithItsStoredSettings) {
    EXPECT_EQ(Application->GetMainForm(), Form3);
    EXPECT_EQ(Form3->GetFormStyle(), TFormStyle::fsMDIForm);
    EXPECT_EQ(Form3->GetCaption(), "Main form");
    EXPECT_EQ(Form3->GetClientWidth(), 712);
    EXPECT_EQ(Form3->GetClientHeight(), 427);
    EXPECT_EQ(Form3->GetLeft(), 0);
    EXPECT_EQ(Form3->GetTop(), 0);
    EXPECT_EQ(Form3->GetColor(), clBtnFace);
    EXPECT_EQ(Form3->GetFont().GetName(), "Tahoma");
    // A height of -11 is a pixel height. At 96 pixels per inch that is 11 × 72 / 96 = 8.25 points,
    // which the next line checks as size 8.
    EXPECT_EQ(Form3->GetFont().GetHeight(), -11);
    EXPECT_EQ(Form3->GetFont().GetSize(), 8);
    EXPECT_EQ(Form3->GetFont().GetColor(), clWindowText);
    EXPECT_TRUE(Form3->GetShowing());
}

TEST_F(ProgramForms, FramesButtonIsHidden) {
    ASSERT_NE(Form3->Button1, nullptr);
    // Bounds takes left, top, width and height, so the button spans 176 to 251 across and 288 to
    // 313 down.
    EXPECT_EQ(Form3->Button1->GetBoundsRect(), Bounds(176, 288, 75, 25));
    EXPECT_EQ(Form3->Button1->GetCaption(), "Button1");
    EXPECT_EQ(Form3->Button1->GetTabOrder(), 0);
    EXPECT_FALSE(Form3->Button1->GetVisible());
    // Because it is not visible itself it is not showing either, and no click handler is bound to
    // it.
    EXPECT_FALSE(Form3->Button1->GetShowing());
    EXPECT_FALSE(Form3->Button1->GetOnClick());
}

TEST_F(ProgramForms, ChildFormOpensVisibleInsideTheFrame) {
    EXPECT_EQ(Form4->GetFormStyle(), TFormStyle::fsMDIChild);
    EXPECT_EQ(Form4->GetCaption(), "Child form");
    EXPECT_EQ(Form4->GetClientWidth(), 806);
    EXPECT_EQ(Form4->GetClientHeight(), 444);
    EXPECT_EQ(Form4->GetLeft(), 0);
    EXPECT_EQ(Form4->GetTop(), 0);
    EXPECT_EQ(Form4->GetPixelsPerInch(), 96);
    EXPECT_EQ(Form4->GetColor(), clBtnFace);
    EXPECT_EQ(Form4->GetFont().GetName(), "Tahoma");
    EXPECT_TRUE(Form4->GetVisible());
    EXPECT_TRUE(Form4->GetShowing());
    // Its client area lies inside the frame's, below the document window's title bar.
    const TPoint frame = Form3->ClientToScreen({0, 0});
    const TPoint child = Form4->ClientToScreen({0, 0});
    EXPECT_GE(child.X, frame.X);
    EXPECT_GT(child.Y, frame.Y);
    EXPECT_LT(child.Y - frame.Y, 60);
}

TEST_F(ProgramForms, ChildButtonsHaveTheirCaptionsBoundsAndTabOrder) {
    // There is one row per button, and each row is checked under a trace with its caption so that
    // a failure names the button.
    const struct {
        TButton* Button;
        const char* Caption;
        TRect Bounds;
        int TabOrder;
    } cases[] = {{Form4->Button1, "Add ovlkText", Bounds(239, 328, 75, 25), 1},
                 {Form4->Button2, "Set richtext", Bounds(320, 328, 75, 25), 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        EXPECT_EQ(c.Button->GetCaption(), c.Caption);
        EXPECT_EQ(c.Button->GetBoundsRect(), c.Bounds);
        EXPECT_EQ(c.Button->GetParent(), Form4);
        EXPECT_EQ(c.Button->GetOwner(), Form4);
        EXPECT_TRUE(c.Button->GetShowing());
        // GetOnClick tests true only when a handler is set.
        EXPECT_TRUE(c.Button->GetOnClick()) << "handler bound";
    }
    // The tab orders are 1 and 2, because order 0 belongs to the view.
    EXPECT_EQ(Form4->Button1->GetTabOrder(), 1);
    EXPECT_EQ(Form4->Button2->GetTabOrder(), 2);
}

TEST_F(ProgramForms, ViewFillsTheTopOfTheChildFormOverAWhiteBackgroundImage) {
    // The top-aligned view spans the child's whole 806-pixel client width and keeps its own height
    // of 273.
    TOvraluxView* view = Form4->OvraluxView1;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetBoundsRect(), Bounds(0, 0, 806, 273));
    // The client size is 2 less than the bounds in each direction, which is 806 − 2 = 804 across
    // and 273 − 2 = 271 down.
    EXPECT_EQ(view->GetClientWidth(), 804);
    EXPECT_EQ(view->GetClientHeight(), 271);
    EXPECT_EQ(view->GetAlign(), TAlign::alTop);
    EXPECT_EQ(view->GetTabOrder(), 0);
    EXPECT_FALSE(view->GetTabStop());
    EXPECT_FALSE(view->GetDoubleBuffered());
    EXPECT_EQ(view->GetBackgroundStyle(), TOVBackgroundStyle::ovbsChessboard);
    EXPECT_EQ(view->GetDesignTimeView(), TOVDesignTimeView::dvBlank);
    EXPECT_TRUE(view->GetShowing());
    EXPECT_TRUE(view->GetInitialized());

    // There is exactly one layer, the current one, holding the image the view shows.
    ASSERT_EQ(view->GetLayersCount(), 1);
    EXPECT_EQ(view->GetLayersCurrent(), 0);
    TOVLayer* background = view->GetLayer(0);
    EXPECT_EQ(background->GetKind(), TOVLayerKind::ovlkImage);
    EXPECT_TRUE(background->GetLocked());
    EXPECT_FALSE(background->GetVisibleBox());
    TOVBitmap* image = background->GetBitmap();
    EXPECT_EQ(view->GetCurrentImage(), image);
    // This is an ASSERT because the pixel reads below would fall outside a bitmap of any other
    // size.
    ASSERT_TRUE(image->IsSize(806, 273, TOVPixelFormat::ov24RGB));
    // The nine points are the corners, edge midpoints and centre of a 3 x 3 grid. 403 and 136 are
    // half of 806 and 273 rounded down, and 805 and 272 are the last column and row.
    for (int32_t y : {0, 136, 272})
        for (int32_t x : {0, 403, 805})
            EXPECT_EQ(image->GetPixels(x, y), CreateRGB(255, 255, 255)) << x << "," << y;
    EXPECT_FALSE(image->HasAlphaChannel());
    EXPECT_FALSE(image->GetModified());
    EXPECT_EQ(view->GetZoomX(), 100);
    EXPECT_EQ(view->GetZoomY(), 100);
}

TEST_F(ProgramForms, ViewKeepsTheChildFormsClientWidth) {
    TOvraluxView* view = Form4->OvraluxView1;
    // Wide enough for the 806 x 273 image: no scroll bar; narrower: both, inside the border.
    for (int32_t width : {900, 806, 500}) {
        // Changing the child's client width realigns the top-aligned view. Messages must be
        // processed before the view's size shows the change.
        Form4->SetClientWidth(width);
        Application->ProcessMessages();
        EXPECT_EQ(view->GetWidth(), width);
        EXPECT_EQ(view->GetHeight(), 273);
        const bool bars = width < 806;
        EXPECT_EQ(view->GetHScrollBarVisible(), bars);
        EXPECT_EQ(view->GetVScrollBarVisible(), bars);
        // The client width loses the 2-pixel border, plus the vertical bar's width when bars show.
        // At 900 that gives 898; at 500 it gives 498 minus the screen's scroll-bar width.
        EXPECT_EQ(view->GetClientWidth(), width - 2 - (bars ? GetScreenMetrics().VScrollWidth : 0));
        EXPECT_FALSE(view->GetIsUpdating());
    }
    // Back through a wide frame to the image's width: the bars go again.
    for (int32_t width : {900, 806}) {
        Form4->SetClientWidth(width);
        Application->ProcessMessages();
    }
    EXPECT_FALSE(view->GetHScrollBarVisible());
    EXPECT_FALSE(view->GetVScrollBarVisible());
    // With the bars gone only the border is taken, so the client width is 806 − 2 = 804.
    EXPECT_EQ(view->GetClientWidth(), 804);
}

// The two test actions, clicked as a person clicks them.
class TestActions : public ProgramForms {
protected:
    // The child form as the other tests expect it: the background alone.
    void TearDown() override {
        View().LayersClear(false);
        // Whatever the clearing set off is handled here, before the next test reads the view.
        Application->ProcessMessages();
    }
    static TOvraluxView& View() { return *Form4->OvraluxView1; }
    // Paints the view as the window system would, and answers its back buffer.
    static TOVBitmap& Painted() {
        // Update and a message pass let any pending repaint run. PaintToEx then draws the full
        // composite into the view's own back buffer, which is what gets returned.
        View().Update();
        Application->ProcessMessages();
        View().PaintToEx(View().GetBackBuffer(), nullptr, true, true);
        return *View().GetBackBuffer();
    }
};

// Layer 0, the image, is current, so the Set richtext button has no text layer to act on. It must
// raise nothing through the application's handler and leave the layers as they were.
TEST_F(TestActions, SetRichtextWithoutATextLayerChangesNothing) {
    View().SetLayersCurrent(0);
    const int count = View().GetLayersCount();
    int reported = 0;
    // Every exception the application reports is counted. The handler is removed at the end so
    // that later tests get the default reporting.
    Application->SetOnException([&](TObject*, const std::exception&) { ++reported; });
    Form4->Button2->Click();
    Application->ProcessMessages();
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(View().GetLayersCount(), count);
    EXPECT_EQ(View().GetLayer(0)->GetKind(), TOVLayerKind::ovlkImage);
    Application->SetOnException(nullptr);
}

TEST_F(TestActions, AddThenSetShowsTheFormattedSampleInTheNewBox) {
    const int count = View().GetLayersCount();
    // Button1 adds a 100 x 100 text layer with empty text and makes it current.
    Form4->Button1->Click();
    ASSERT_EQ(View().GetLayersCount(), count + 1);
    TOVLayer* layer = View().GetCurrentLayer();
    ASSERT_EQ(layer->GetKind(), TOVLayerKind::ovlkText);
    EXPECT_EQ(layer->GetWidth(), 100);
    EXPECT_EQ(layer->GetHeight(), 100);
    auto* text = static_cast<TOVTextLayer*>(layer);
    EXPECT_TRUE(text->GetText().empty());
    // The layer's client-area box is taken before any text is set, and the pixel checks below read
    // inside it.
    const TRect box = layer->GetClientAreaBox();

    Form4->Button2->Click();
    // The stored rich text has the full length of the sample document.
    EXPECT_EQ(text->GetRichText().size(), 567u);
    EXPECT_TRUE(text->GetEnableFormatting());
    EXPECT_TRUE(text->IsFormatted());
    EXPECT_NE(text->GetText().find("Used by TOVTextLayer"), std::string::npos);

    TOVBitmap& back = Painted();
    // Pixels inside the box are counted near the sample's colour table, within 12 per channel.
    // Orchid (218, 112, 214) is colour 1, blue (30, 144, 255) is colour 2, dark is colour 4 black
    // and red is colour 3.
    int orchid = 0, blue = 0, dark = 0, red = 0;
    for (int32_t y = box.Top; y < box.Bottom; ++y)
        for (int32_t x = box.Left; x < box.Right; ++x) {
            const TRGB p = back.GetPixels(x, y);
            orchid += std::abs(p.r - 218) < 12 && std::abs(p.g - 112) < 12 && std::abs(p.b - 214) < 12;
            blue += std::abs(p.r - 30) < 12 && std::abs(p.g - 144) < 12 && std::abs(p.b - 255) < 12;
            dark += p.r < 40 && p.g < 40 && p.b < 40;
            red += p.r > 200 && p.g < 40 && p.b < 40;
        }
    EXPECT_GT(orchid, 10) << "the title";
    EXPECT_GT(blue, 10) << "\"Control\"";
    EXPECT_GT(dark, 10) << "the black lines";
    EXPECT_EQ(red, 0) << "colour 3 only precedes a paragraph mark";
    // Exactly the rich edit control's own painting of the same document into a 100 x 100 bitmap with
    // alpha, composited over the white image.
    TOVRichEdit reference(nullptr);
    reference.SetVisible(false);
    reference.SetWordWrap(false);
    reference.SetRTFText(text->GetRichText());
    // The fourth argument starts the alpha channel at 0, so pixels the control leaves alone stay
    // fully transparent.
    TOVBitmap painted(100, 100, clWhite, 0);
    const TPoint at = text->GetTextDrawPos();
    // The control paints from the layer's text draw position into the 100 x 100 area, aligned left
    // and top, at a scale of 1.0 on both axes.
    reference.PaintTo(&painted, Rect(at.X, at.Y, 100, 100), TOVHAlign::ovhLeft, TOVVAlign::ovvTop, false,
                      true, 1.0, 1.0, true);
    TOVBitmap* alpha = painted.GetAlphaChannelOpt();
    ASSERT_NE(alpha, nullptr);
    int worst = 0;
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            const TRGB p = painted.GetPixels(x, y), shown = back.GetPixels(box.Left + x, box.Top + y);
            const int a = alpha->GetScanLine(y)[x];
            // This is "over" compositing onto white with rounding. For example, c = 0 at a = 128
            // gives (0 + 255 × 127 + 127) / 255 = 32512 / 255, which is 127.
            const auto over = [a](int c) {
                return (c * a + 255 * (255 - a) + 127) / 255;
            };
            worst = std::max({worst, std::abs(over(p.r) - shown.r), std::abs(over(p.g) - shown.g),
                              std::abs(over(p.b) - shown.b)});
        }
    // The composite and the reference may differ by at most one step in any channel, which allows
    // for rounding.
    EXPECT_LE(worst, 1);
    // Nothing outside the box.
    for (int32_t x : {box.Left - 3, box.Right + 3})
        EXPECT_EQ(back.GetPixels(x, box.Top + 20), CreateRGB(255, 255, 255));
}

TEST_F(TestActions, AnErrorInAHandlerIsReportedAndLaterClicksWork) {
    std::string message;
    Application->SetOnException([&](TObject*, const std::exception& e) { message = e.what(); });
    // The view's new-layer handler throws, so the first click fails inside the button's own
    // handler.
    View().SetOnNewLayer([](TObject*, int, TOVLayerKind) { throw std::runtime_error("no new layers"); });
    // As the window system delivers a click: through the platform's guard around event handlers.
    SafeCall([] { Form4->Button1->Click(); });
    Application->ProcessMessages();
    // The exception reached the application's exception handler with its message and did not
    // escape the test.
    EXPECT_EQ(message, "no new layers");
    View().SetOnNewLayer(nullptr);
    const int count = View().GetLayersCount();
    message.clear();
    // With the throwing handler removed, a second click must add a layer and report nothing, which
    // shows the failure left the form usable.
    SafeCall([] { Form4->Button1->Click(); });
    Application->ProcessMessages();
    EXPECT_EQ(message, "");
    EXPECT_EQ(View().GetLayersCount(), count + 1);
    Application->SetOnException(nullptr);
}
