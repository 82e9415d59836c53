// Zoom, origin and coordinate mapping on a view in a shown form: the test program's geometry, the
// zoom step and its levels, the tables, scroll bars and commands, fits, smooth animations and the
// wheel.

#include "layers/TOVImageLayer.h"
#include "platform/controls/ScreenMetrics.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/TForm.h"
#include "tests/support/Pump.h"
#include "view/TOvraluxView.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace ov;
using enum TOVLayerOption;

namespace {

// A view that takes layers directly, ahead of the layer collection.
class TZoomView : public TOvraluxView {
public:
    explicit TZoomView(TComponent* aOwner) : TOvraluxView(aOwner) {}
    // The view takes ownership through LayersAdopt; the returned pointer stays non-owning, and
    // Update runs so the new layer is laid out before the caller uses it.
    TOVImageLayer* AddImageLayer(int32_t aWidth, int32_t aHeight) {
        auto layer = std::make_unique<TOVImageLayer>(this, aWidth, aHeight);
        TOVImageLayer* result = layer.get();
        LayersAdopt(std::move(layer));
        Update();
        return result;
    }
    // A wheel turn as the platform delivers it: the delta and shift state, the mouse on screen.
    void Wheel(int aDelta, int32_t x, int32_t y, TShiftState aShift = {}) {
        // MouseWheel expects a screen position, so the client point is converted first; tests pass
        // client coordinates.
        MouseWheel(aShift, aDelta, ClientToScreen(Point(x, y)));
    }
    // Records the reason before the base update runs, so tests can check that a zoom was among the
    // reasons or count the updates after clearing Reasons.
    void Update() override {
        Reasons.push_back(GetUpdateReason());
        TOvraluxView::Update();
    }
    std::vector<TOVUpdateReason> Reasons;
};

// One recorded notification: OnViewChanging gives kind 'g' with its code and value, OnViewChange
// gives kind 'c' with value 0; the defaulted == lets whole sequences be compared.
struct TViewEvent {
    char Kind; // 'g' changing, 'c' change
    int Code;
    double Value;
    bool operator==(const TViewEvent&) const = default;
};

// The test program's child form: an 806 x 273 view (client 804 x 271) over an 806 x 273 image.
class ZoomInForm : public ::testing::Test {
protected:
    // Show comes before the 50 ms pump, and the handlers are hooked only after it, so fEvents and
    // fBitmapChanges start empty and record nothing from the setup itself; the bitmap counter
    // skips ovctDestroying notices.
    void SetUp() override {
        fForm = new TForm(nullptr);
        fForm->SetClientWidth(1000);
        fForm->SetClientHeight(500);
        fView = new TZoomView(fForm);
        fView->SetBounds(0, 0, 806, 273);
        fView->SetParent(fForm);
        fView->GetIEBitmap()->Allocate(806, 273, clWhite, 255);
        fView->Update();
        fForm->Show();
        // The predicate is never true, so this pumps messages for the full 50 ms.
        test::PumpUntil([] { return false; }, 50);
        fView->SetOnViewChanging([this](TObject*, int aCode, double aValue) {
            fEvents.push_back({'g', aCode, aValue});
        });
        fView->SetOnViewChange([this](TObject*, int aCode) { fEvents.push_back({'c', aCode, 0}); });
        fView->RegisterBitmapChangeEvent([this](TObject*, TOVChangeType aChange) {
            if (aChange != TOVChangeType::ovctDestroying)
                ++fBitmapChanges;
        });
    }
    void TearDown() override { delete fForm; }
    const TOVViewport& Port() { return fView->GetViewport(); }
    // The thickness of a scroll bar, used where a bar takes space from the view area.
    int32_t Bar() const { return GetScreenMetrics().VScrollWidth; }

    TForm* fForm = nullptr;
    TZoomView* fView = nullptr;
    std::vector<TViewEvent> fEvents;
    int fBitmapChanges = 0;
};

} // namespace

// Although the image is two pixels larger than the 804 x 271 client each way, there is no origin
// range and no bar, and the render size is the client's; the render rectangles are requested only
// for their effect, their outputs are unused.
TEST_F(ZoomInForm, AtZoom100TheImageFitsTheControlAndNeedsNoScrolling) {
    int32_t xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc;
    fView->GetRenderRectangles(xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc);
    int32_t mx = -1, my = -1;
    fView->GetMaxViewXY(mx, my);
    EXPECT_EQ(mx, 0);
    EXPECT_EQ(my, 0);
    EXPECT_FALSE(fView->GetHScrollBarVisible());
    EXPECT_FALSE(fView->GetVScrollBarVisible());
    EXPECT_EQ(fView->GetClientWidth(), 804);
    EXPECT_EQ(fView->GetClientHeight(), 271);
    EXPECT_EQ(Port().GetRW(), 804);
    EXPECT_EQ(Port().GetRH(), 271);
    EXPECT_EQ(fView->GetLayersRect(), Rect(0, 0, 806, 273));
}

// 806 x 0.92 = 741.52 rounds to 742 and 273 x 0.92 = 251.16 to 251; the offsets centre that in the
// client: (804 - 742) / 2 = 31, (271 - 251) / 2 = 10.
TEST_F(ZoomInForm, AtZoom92TheImageIsCentred) {
    fView->SetZoom(92);
    EXPECT_EQ(Port().GetZZWW(), 742);
    EXPECT_EQ(Port().GetZZHH(), 251);
    EXPECT_EQ(fView->GetOffsetX(), 31);
    EXPECT_EQ(fView->GetOffsetY(), 10);
    EXPECT_EQ(Port().GetScW(), 806);
    EXPECT_EQ(fView->GetExtentX(), 742);
    EXPECT_FALSE(fView->GetHScrollBarVisible());
    EXPECT_EQ(fEvents.front(), (TViewEvent{'g', 2, 92}));
    EXPECT_EQ(fEvents.back(), (TViewEvent{'c', 1, 0}));
}

// A negative delta is a turn toward the user and adds 8 % of the zoom: 100 + 8 = 108; the image
// then overflows both ways, so both bars appear.
TEST_F(ZoomInForm, OneWheelStepTowardTheUserZoomsTo108AboutTheCentre) {
    fView->Wheel(-120, 400, 130);
    EXPECT_EQ(fView->GetZoom(), 108);
    EXPECT_EQ(fView->GetViewX(), 32);
    EXPECT_EQ(fView->GetViewY(), 10);
    EXPECT_TRUE(fView->GetHScrollBarVisible());
    EXPECT_TRUE(fView->GetVScrollBarVisible());
    {
        int32_t mx = 0, my = 0;
        fView->GetMaxViewXY(mx, my);
        const TScrollInfo info = fView->GetScrollInfo(TScrollBarKind::sbHorizontal);
        // The thumb works in a 0..65535 range: ratio is the scrollable length (client width plus
        // the largest origin) per thumb unit, and position and page divide by it and truncate.
        const double ratio = (fView->GetClientWidth() + static_cast<double>(mx)) / 65535;
        EXPECT_EQ(info.Pos, static_cast<int32_t>(32 / ratio)) << "the thumb shows the origin";
        EXPECT_EQ(info.Page, static_cast<int32_t>(fView->GetClientWidth() / ratio));
    }
    ASSERT_FALSE(fEvents.empty());
    EXPECT_EQ(fEvents.front(), (TViewEvent{'g', 2, 108}));
    EXPECT_EQ(fEvents.back(), (TViewEvent{'c', 1, 0}));
    EXPECT_NE(std::find(fView->Reasons.begin(), fView->Reasons.end(), TOVUpdateReason::ovurZoomed),
              fView->Reasons.end());

    // Away from the user: 108 - 9 is 99; from 100, 92, then 85 (7.36 rounds to 7).
    fView->SetZoom(100);
    // 8 % of 100 is 8, giving 92.
    fView->Wheel(120, 400, 130);
    EXPECT_EQ(fView->GetZoom(), 92);
    fView->Wheel(120, 400, 130);
    EXPECT_EQ(fView->GetZoom(), 85);
    EXPECT_FALSE(fView->GetHScrollBarVisible()) << "the bars go again";

    // Ctrl changes nothing with the default parameters; a delta of 240 is one step.
    fView->SetZoom(100);
    // The Ctrl state selects the alternate parameters, which zoom the same way by default.
    fView->Wheel(-120, 400, 130, {TShiftStateItem::ssCtrl});
    EXPECT_EQ(fView->GetZoom(), 108);
    fView->SetZoom(100);
    // The size of the delta does not multiply the step: 240 and both extremes move one step each.
    fView->Wheel(-240, 400, 130);
    EXPECT_EQ(fView->GetZoom(), 108);
    fView->SetZoom(100);
    fView->Wheel(-32768, 400, 130);
    EXPECT_EQ(fView->GetZoom(), 108) << "the largest delta is one step too";
    fView->Wheel(32767, 400, 130);
    // From 108 the step is 8.64, rounded to 9: 108 - 9 = 99.
    EXPECT_EQ(fView->GetZoom(), 99);

    fView->SetZoom(1);
    fView->Wheel(120, 400, 130);
    EXPECT_EQ(fView->GetZoom(), 1) << "a step to 0 is ignored";
}

// A handler that sets aHandled stops the zoom; a handler that leaves it false lets the zoom go on
// after it runs.
TEST_F(ZoomInForm, WheelHandlersOfTheControlComeFirst) {
    fView->SetOnMouseWheel([](TObject*, TShiftState, int, TPoint, bool& aHandled) { aHandled = true; });
    fView->Wheel(-120, 400, 130);
    EXPECT_EQ(fView->GetZoom(), 100);
    fView->SetOnMouseWheel(nullptr);
    int downs = 0;
    // A negative delta reaches the down handler.
    fView->SetOnMouseWheelDown([&](TObject*, TShiftState, TPoint, bool&) { ++downs; });
    fView->Wheel(-120, 400, 130);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(fView->GetZoom(), 108);
}

// At 300 the image overflows both ways, so the horizontal bar takes Bar() pixels off the 271-pixel
// height; with a 17-pixel bar, (271 - 17) x 8 / 100 = 20.32 rounds to 20.
TEST_F(ZoomInForm, TheWheelScrollsWhenAskedTo) {
    fView->SetZoom(300);
    fView->GetMouseWheelParams().Action = TOVMouseWheelParamsAction::ovmwVScroll;
    const int32_t y = fView->GetViewY();
    fView->Wheel(-120, 10, 10);
    // 8 % of the view area's height, downwards.
    EXPECT_EQ(fView->GetViewY(), y + static_cast<int32_t>(std::nearbyint((271 - Bar()) * 8 / 100.0)));
    const int32_t x = fView->GetViewX();
    fView->GetMouseWheelParams().Variation = TOVMouseWheelParamsVariation::ovmwAbsolute;
    fView->GetMouseWheelParams().Value = 5;
    fView->GetMouseWheelParams().InvertDirection = true;
    fView->GetMouseWheelParamsAlt().Action = TOVMouseWheelParamsAction::ovmwVScroll;
    // The main parameters are made absolute and inverted, but with Ctrl the alternate ones scroll,
    // so only the sideways origin is checked.
    fView->Wheel(-120, 10, 10, {TShiftStateItem::ssCtrl});
    EXPECT_EQ(fView->GetViewX(), x) << "the alternate parameters scroll sideways with Ctrl";

    // Built with ovmwNone, the copy still reports ovmwZoom as its default after Assign takes the
    // current action.
    TOVMouseWheelParams copy(TOVMouseWheelParamsAction::ovmwNone);
    copy.Assign(fView->GetMouseWheelParams());
    EXPECT_EQ(copy.Action, TOVMouseWheelParamsAction::ovmwVScroll);
    EXPECT_EQ(copy.GetDefaultAction(), TOVMouseWheelParamsAction::ovmwZoom);
}

// The render width covers whole canvas pixels at three columns each, so it reaches past the client
// and the last pixel is cut.
TEST_F(ZoomInForm, Zoom300ShowsAPartialPixel) {
    fView->SetZoom(300);
    EXPECT_GT(Port().GetRW(), fView->GetExtentX());
    EXPECT_EQ(Port().GetRW(), Port().GetScW() * 3);
}

// Upward the levels end at 1000, downward at 1, where a further step stays at 1.
TEST_F(ZoomInForm, ZoomLevelsUpAndDown) {
    // A view much larger than the image puts the fit zoom out of the way.
    const std::vector<double> up = {150, 200, 300, 400, 500, 750, 1000};
    fView->SetBounds(0, 0, 80, 40);
    fView->GetIEBitmap()->Allocate(4000, 4000, clWhite, 255);
    fView->Update();
    fView->SetZoom(100);
    for (double level : up) {
        fView->ZoomIn();
        EXPECT_EQ(fView->GetZoom(), level);
    }
    fView->SetZoom(100);
    for (double level : {75.0, 50.0, 33.0, 25.0, 10.0, 5.0, 1.0, 1.0}) {
        fView->ZoomOut();
        EXPECT_EQ(fView->GetZoom(), level);
    }
    // The maximum caps a step: 200 goes to 300 and the next step stays there.
    fView->SetMaxZoom(300);
    fView->SetZoom(200);
    fView->ZoomIn();
    fView->ZoomIn();
    EXPECT_EQ(fView->GetZoom(), 300);
    double asked = 0;
    // The handler receives the next level, 150, and may replace it; the view takes 250.
    fView->SetOnZoomIn([&](TObject*, double& aZoom) {
        asked = aZoom;
        aZoom = 250;
    });
    fView->SetZoom(100);
    fView->ZoomIn();
    EXPECT_EQ(asked, 150);
    EXPECT_EQ(fView->GetZoom(), 250);
}

// 703 - 2 = 701 columns for 806 pixels gives about 86.97.
TEST_F(ZoomInForm, AFitZoomBetweenLevelsIsAStopBothWays) {
    // 806 x 273 in a view whose fit zoom is 87: (width - edges) / 8.06 = 87.
    fView->SetBounds(0, 0, 703, 273);
    fView->Update();
    const double fit = fView->GetIdealZoom(0);
    ASSERT_GT(fit, 75);
    ASSERT_LT(fit, 100);
    fView->SetZoom(75);
    fView->ZoomIn();
    // The fit zoom is visited between 75 and 100 in each direction rather than skipped.
    EXPECT_EQ(fView->GetZoom(), fit);
    fView->ZoomIn();
    EXPECT_EQ(fView->GetZoom(), 100);
    fView->ZoomOut();
    EXPECT_EQ(fView->GetZoom(), fit);
    fView->ZoomOut();
    EXPECT_EQ(fView->GetZoom(), 75);
}

// Without layers to the left, a negative origin clamps to 0.
TEST_F(ZoomInForm, NegativeOriginsClampToZeroOrToALayerLeftOfTheImage) {
    fView->SetZoom(300);
    fView->SetViewX(-50);
    EXPECT_EQ(fView->GetViewX(), 0);
    TOVImageLayer* left = fView->AddImageLayer(40, 40);
    left->SetPosXD(-30);
    // Options are read, changed and written back, as a set is replaced whole; with a dynamic
    // canvas the layer at -30 widens the layers rect and the minimum origin to -30.
    TOVLayerOptions options = fView->GetLayerOptions();
    options.Include(loDynamicCanvas);
    fView->SetLayerOptions(options);
    fView->Update();
    EXPECT_EQ(fView->GetLayersRect().Left, -30);
    fView->SetViewX(-50);
    EXPECT_EQ(fView->GetViewX(), -30);
}

// SetZoom announces the same value through OnViewChanging but sends no change event and no bitmap
// change.
TEST_F(ZoomInForm, SettingTheCurrentZoomDoesNothing) {
    fView->SetZoom(150);
    fEvents.clear();
    fBitmapChanges = 0;
    fView->SetZoom(150);
    EXPECT_EQ(fEvents, (std::vector<TViewEvent>{{'g', 2, 150}})) << "announced, then nothing";
    EXPECT_EQ(fBitmapChanges, 0);
}

// Zero, negative, NaN, infinite and very large zooms all keep 150.
TEST_F(ZoomInForm, BadZoomsAreIgnored) {
    fView->SetZoom(150);
    for (double bad : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 1e12}) {
        fView->SetZoom(bad);
        EXPECT_EQ(fView->GetZoom(), 150) << bad;
    }
}

// ---- Tables
// ------------------------------------------------------------------------------------------------

TEST_F(ZoomInForm, TablesMapEachColumnToTheLowestPixelAndEachPixelToItsFirstColumn) {
    // Each zoom is checked unscrolled and scrolled; the origin goes through SnapX as the tables
    // do, and 805 is the last pixel of the 806-wide image.
    for (double zoom : {37.0, 92.0, 100.0, 108.0, 250.0, 300.0}) {
        for (bool scrolled : {false, true}) {
            SCOPED_TRACE(testing::Message() << zoom << (scrolled ? " scrolled" : ""));
            fView->SetZoom(zoom);
            if (scrolled)
                fView->SetViewXY(123, 45);
            int32_t xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc;
            fView->GetRenderRectangles(xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc);
            const double scale = zoom / 100;
            // Each visible column shows the canvas pixel whose zoomed span covers it.
            const int32_t origin = Port().SnapX(fView->GetViewX());
            for (int32_t c = xDst; c < xDst + dxDst; ++c) {
                const int32_t zoomed = c - xDst + origin;
                const int32_t b = fView->XScr2Bmp(c);
                // Zoomed in, a column shows trunc(zoomed x 100 / zoom): at 250, zoomed column 5
                // shows pixel 2. Zoomed out, pixel b lands on trunc(b x scale) and the lowest such
                // b is chosen: at 37, column 37 shows pixel 100, since 100 x 0.37 = 37 and 99 x
                // 0.37 truncates to 36.
                if (zoom > 100) {
                    EXPECT_EQ(b, std::min<int32_t>(static_cast<int32_t>(zoomed * (100 / zoom)), 805)) << c;
                } else if (b < 805) {
                    // The lowest pixel landing on the column (the last one also takes what lies beyond).
                    EXPECT_EQ(static_cast<int32_t>(b * scale), zoomed) << c;
                    if (b > 0) {
                        EXPECT_LT(static_cast<int32_t>((b - 1) * scale), zoomed) << c;
                    }
                }
            }
            // Each visible pixel's first column shows it; the column before does not. (The last,
            // partly shown pixel may lie beyond the table, where the formula answers.)
            for (int32_t b = xSrc; b < xSrc + dxSrc - 1; ++b) {
                const int32_t c = fView->XBmp2Scr(b);
                if (c < xDst || c >= xDst + dxDst)
                    continue;
                // Zoomed in, a pixel's first column is where the column mapping steps up: at 250,
                // pixel 2 starts at zoomed column 5 while column 4 still shows pixel 1.
                if (zoom > 100) {
                    EXPECT_EQ(fView->XScr2Bmp(c), b) << b;
                    if (c > xDst) {
                        EXPECT_EQ(fView->XScr2Bmp(c - 1), b - 1) << b;
                    }
                } else {
                    EXPECT_EQ(c - xDst + origin, static_cast<int32_t>(b * scale)) << b;
                }
            }
            // Unscrolls before the next zoom so the unscrolled pass starts from origin 0.
            fView->SetViewXY(0, 0);
        }
    }
}

// Columns and pixels far outside the tables go through the formulas directly; with offset and
// origin both 0, column -1000 gives trunc(-400) = -400 and pixel -400 gives -1000.
TEST_F(ZoomInForm, OutsideTheTablesTheFormulasApply) {
    fView->SetZoom(250);
    // Far beyond the visible part, either way.
    EXPECT_EQ(fView->XScr2Bmp(-1000),
              static_cast<int32_t>(std::trunc((-1000 - fView->GetOffsetX()) / 2.5 + Port().GetScX())));
    const double origin = Port().SnapX(fView->GetViewX());
    EXPECT_EQ(fView->XBmp2Scr(-400),
              static_cast<int32_t>(
                  std::nearbyint((-400 + std::nearbyint(-origin * 0.4)) * 2.5 + fView->GetOffsetX())));
}

TEST_F(ZoomInForm, ScrollingRebuildsNoTable) {
    fView->SetZoom(250);
    int32_t xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc;
    fView->GetRenderRectangles(xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc);
    // GetTableBuilds counts rebuilds; scrolling at one zoom keeps the count, and a new zoom raises
    // it once laid out again.
    const int builds = Port().GetTableBuilds();
    for (int32_t x : {10, 200, 700}) {
        fView->SetViewXY(x, 20);
        fView->GetRenderRectangles(xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc);
    }
    EXPECT_EQ(Port().GetTableBuilds(), builds);
    fView->SetZoom(260);
    fView->GetRenderRectangles(xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc);
    EXPECT_GT(Port().GetTableBuilds(), builds);
}

TEST_F(ZoomInForm, ALayersOwnConversionsFollowTheTables) {
    // A 100 x 50 bitmap in a 200 x 100 rectangle shows twice as large; making it current lets
    // XBmp2Scr with true convert through it.
    TOVImageLayer* layer = fView->AddImageLayer(100, 50);
    layer->SetBounds(40, 20, 200, 100);
    fView->SetLayersCurrent(1);
    for (double zoom : {37.0, 250.0}) {
        fView->SetZoom(zoom);
        fView->SetViewXY(30, 15);
        int32_t xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc;
        fView->GetRenderRectangles(xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc);
        SCOPED_TRACE(zoom);
        // Bitmap pixel 10 of the layer is canvas pixel 40 + 20 = 60 (the layer is shown twice as large).
        const int32_t shift = static_cast<int32_t>(std::trunc(40 * zoom / 100));
        EXPECT_EQ(layer->ConvXBmp2Scr(10), fView->XBmp2Scr(20) + shift);
        EXPECT_EQ(fView->XBmp2Scr(10, true), layer->ConvXBmp2Scr(10));
        const int32_t screen = layer->ConvXBmp2Scr(10);
        // Back from screen: the column minus the shift maps to a canvas pixel, which is halved and
        // truncated into the layer's bitmap.
        EXPECT_EQ(layer->ConvXScr2Bmp(screen),
                  static_cast<int32_t>(std::trunc(fView->XScr2Bmp(screen - shift) * 0.5)));
    }
}

// ---- ZoomAt -----------------------------------------------------------------------------------------------

TEST_F(ZoomInForm, ZoomAtKeepsThePixelUnderThePoint) {
    // A larger image lets the view scroll to 300, 200 at zoom 100 and keep room at every zoom
    // tried.
    fView->GetIEBitmap()->Allocate(2000, 1500, clWhite, 255);
    fView->Update();
    for (double zoom : {150.0, 200.0, 300.0, 400.0, 600.0, 800.0, 1000.0}) {
        fView->SetZoom(100);
        fView->SetViewXY(300, 200);
        const int32_t x = 333, y = 111;
        const int32_t bx = fView->XScr2Bmp(x), by = fView->YScr2Bmp(y);
        fView->ZoomAt(x, y, zoom, false);
        EXPECT_EQ(fView->XScr2Bmp(x), bx) << zoom;
        EXPECT_EQ(fView->YScr2Bmp(y), by) << zoom;
    }
    // With the last argument true the check is only loose: the pixel at column 400 ends within 400
    // pixels of the one at the client's centre.
    fView->ZoomAt(400, 130, 200, true);
    EXPECT_NEAR(fView->XScr2Bmp(fView->GetClientWidth() / 2), fView->XScr2Bmp(400), 400);
}

// ---- Scroll bars and commands
// ---------------------------------------------------------------------------------

TEST_F(ZoomInForm, ScrollCommandsMoveTheOriginAndTheThumbs) {
    fView->SetZoom(300);
    fView->SetViewXY(0, 0);
    int32_t mx = 0, my = 0;
    fView->GetMaxViewXY(mx, my);
    ASSERT_GT(mx, 0);
    // At 300 a line of one canvas pixel moves the origin three columns, and a page moves it by the
    // client width.
    EXPECT_TRUE(fView->DoHorizScroll(TOVScrollCommand::ovscLineDown, 0));
    EXPECT_EQ(fView->GetViewX(), 3) << "a line is one canvas pixel";
    fView->DoHorizScroll(TOVScrollCommand::ovscPageDown, 0);
    EXPECT_EQ(fView->GetViewX(), 3 + fView->GetClientWidth());
    fView->DoHorizScroll(TOVScrollCommand::ovscBottom, 0);
    EXPECT_EQ(fView->GetViewX(), mx);
    EXPECT_FALSE(fView->DoHorizScroll(TOVScrollCommand::ovscLineDown, 0)) << "at the end";
    fView->DoHorizScroll(TOVScrollCommand::ovscTop, 0);
    EXPECT_EQ(fView->GetViewX(), 0);
    // Four canvas pixels per line at three columns each: 0 + 12.
    fView->GetHScrollBarParams().LineStep = 4;
    fView->DoHorizScroll(TOVScrollCommand::ovscLineDown, 0);
    EXPECT_EQ(fView->GetViewX(), 12);

    // The thumb follows: range 0..65535, the page the view area's share.
    const TScrollInfo info = fView->GetScrollInfo(TScrollBarKind::sbHorizontal);
    EXPECT_EQ(info.Max, 65535);
    const double ratio = (fView->GetClientWidth() + static_cast<double>(mx)) / 65535;
    EXPECT_EQ(info.Page, static_cast<int32_t>(fView->GetClientWidth() / ratio));
    EXPECT_EQ(info.Pos, static_cast<int32_t>(12 / ratio));

    // Thumb messages: the position scaled back; tracking only when asked.
    fView->Perform(WM_HSCROLL, MakeLParam(SB_THUMBTRACK, 30000));
    EXPECT_EQ(fView->GetViewX(), static_cast<int32_t>(std::nearbyint(30000 * ratio)));
    fView->GetHScrollBarParams().Tracking = false;
    fView->Perform(WM_HSCROLL, MakeLParam(SB_THUMBTRACK, 100));
    EXPECT_NE(fView->GetViewX(), static_cast<int32_t>(std::nearbyint(100 * ratio)));
    fView->Perform(WM_HSCROLL, MakeLParam(SB_THUMBPOSITION, 100));
    EXPECT_EQ(fView->GetViewX(), static_cast<int32_t>(std::nearbyint(100 * ratio)));
    fView->Perform(WM_VSCROLL, MakeLParam(SB_LINEDOWN, 0));
    EXPECT_EQ(fView->GetViewY(), 3);
}

// The 100 x 100 image fits, so a bar kept visible is disabled; ssNone hides both bars even when
// always visible is set.
TEST_F(ZoomInForm, ScrollBarsAlwaysVisibleShowDisabledBars) {
    fView->GetIEBitmap()->Allocate(100, 100, clWhite, 255);
    fView->Update();
    EXPECT_FALSE(fView->GetHScrollBarVisible());
    fView->SetScrollBarsAlwaysVisible(true);
    EXPECT_TRUE(fView->GetHScrollBarVisible());
    EXPECT_FALSE(fView->GetScrollBarEnabled(TScrollBarKind::sbHorizontal));
    fView->SetScrollBars(TScrollStyle::ssNone);
    EXPECT_FALSE(fView->GetHScrollBarVisible());
    EXPECT_FALSE(fView->GetVScrollBarVisible());
}

// ---- Fits
// -------------------------------------------------------------------------------------------------------

TEST_F(ZoomInForm, FitsAndAutomaticShrinking) {
    // 804 / 2000 gives 40.2 % and 271 / 1000 gives 27.1 %; the smaller one fits the whole image.
    fView->GetIEBitmap()->Allocate(2000, 1000, clWhite, 255);
    fView->Update();
    fView->Fit();
    // 804 wide for 2000 pixels, 271 high for 1000: the height decides.
    EXPECT_NEAR(fView->GetZoom(), 271.0 / 10, 0.5);
    EXPECT_FALSE(fView->GetHScrollBarVisible());
    fView->FitToWidth();
    // The zoomed width, 2000 x zoom / 100, matches the client width.
    EXPECT_NEAR(fView->GetZoom() * 20, fView->GetClientWidth(), 1.0);
    fView->SetZoom(100);

    fEvents.clear();
    // Turning automatic shrinking on refits at once and announces it with code 2.
    fView->SetAutoShrink(true);
    EXPECT_NEAR(fView->GetZoom(), 27.1, 0.5);
    EXPECT_GE(fView->GetZoom(), 0.01);
    ASSERT_FALSE(fEvents.empty());
    EXPECT_EQ(fEvents.front().Code, 2);
    fView->SetZoom(50);
    EXPECT_EQ(fView->GetZoom(), 50) << "a manual zoom turns automatic fit off for a while";
    fView->SetAutoShrink(false);
    fView->SetAutoFit(true);
    EXPECT_TRUE(fView->GetAutoFit());
    EXPECT_NEAR(fView->GetZoom(), 27.1, 0.5);

    fView->SetAutoFit(false);
    // The image is 2 : 1 and the client about 2.97 : 1, so stretching gives unequal zooms.
    fView->Stretch();
    EXPECT_NE(fView->GetZoomX(), fView->GetZoomY());
}

TEST_F(ZoomInForm, TheIdealReadOuts) {
    fView->SetZoom(50);
    // 806 x 0.5 = 403 and 273 x 0.5 = 136.5; the component sizes add two pixels of border each
    // way.
    EXPECT_EQ(fView->IdealImageWidth(), 403);
    EXPECT_EQ(fView->IdealImageHeight(), 136) << "136.5 rounds to even";
    EXPECT_EQ(fView->IdealComponentWidth(), 405);
    EXPECT_EQ(fView->IdealComponentHeight(), 138);
    EXPECT_EQ(fView->VisibleBitmapRect(), Rect(0, 0, 806, 273));
}

// ---- Animations and the delayed filter
// ----------------------------------------------------------------------

TEST_F(ZoomInForm, SmoothScrollAndZoomReachTheirTargets) {
    std::vector<TOVSmoothTask> finished;
    fView->SetOnFinishSmoothTask([&](TObject*, TOVSmoothTask aTask) { finished.push_back(aTask); });
    // The smooth scroll must report ovstScroll within 3 s and end within 8 pixels of its target;
    // the smooth zoom must report ovstZoom and end exactly at 150.
    fView->SetZoom(400);
    fView->SetViewXYSmooth(200, 100);
    ASSERT_TRUE(test::PumpUntil([&] { return !finished.empty(); }, 3000));
    EXPECT_EQ(finished.front(), TOVSmoothTask::ovstScroll);
    EXPECT_NEAR(fView->GetViewX(), 200, 8);
    EXPECT_NEAR(fView->GetViewY(), 100, 8);

    finished.clear();
    fView->SetZoomSmooth(150);
    ASSERT_TRUE(test::PumpUntil([&] { return !finished.empty(); }, 5000));
    EXPECT_EQ(finished.back(), TOVSmoothTask::ovstZoom);
    EXPECT_EQ(fView->GetZoom(), 150);

    // With a scroll value of 0 the smooth call sets the origin at once.
    fView->SetSmoothScrollValue(0);
    fView->SetViewXYSmooth(10, 5);
    EXPECT_EQ(fView->GetViewX(), 10) << "no animation at 0";
}

TEST_F(ZoomInForm, TheDelayedZoomFilterCountsDownToOneUpdate) {
    // The view stays stable at a step from 100 to 200, but the step from 200 to 300 sets the
    // counter to 4.
    fView->SetZoomFilter(TResampleFilter::rfFastLinear);
    fView->SetDelayZoomFilter(true);
    fView->SetZoom(200);
    EXPECT_EQ(fView->GetViewStable(), 0) << "a zoom starting at 100 needs no delay";
    fView->SetZoom(300);
    EXPECT_EQ(fView->GetViewStable(), 4);
    // Reasons is cleared after the zoom, so only updates during the countdown count; the extra 300
    // ms would catch any later one.
    fView->Reasons.clear();
    ASSERT_TRUE(test::PumpUntil([&] { return fView->GetViewStable() == 0; }, 3000));
    test::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(fView->Reasons.size(), 1u) << "one update when the view is stable again";
}

TEST_F(ZoomInForm, ALayersConversionsWorkedByHand) {
    TOVImageLayer* layer = fView->AddImageLayer(100, 50);
    layer->SetBounds(40, 20, 200, 100);
    // Zoom 250, scrolled 30 columns: canvas pixel 12 starts there, so the origin stays 30 and the
    // visible part starts at canvas pixel 12. Layer pixel 10 is canvas pixel 60, zoomed 150, on screen
    // 150 - 30 = 120.
    fView->SetZoom(250);
    fView->SetViewXY(30, 0);
    // Origin 30 at 2.5 columns per pixel: 30 / 2.5 = 12.
    EXPECT_EQ(Port().GetScX(), 12);
    EXPECT_EQ(layer->ConvXBmp2Scr(10), 120);
    // Column 124 is zoomed column 154, canvas pixel 61.6 truncated to 61; minus 40 is 21, halved
    // 10.5, truncated to 10.
    EXPECT_EQ(layer->ConvXScr2Bmp(120), 10);
    EXPECT_EQ(layer->ConvXScr2Bmp(124), 10) << "the 2.5 columns of a canvas pixel, halved by the layer";

    // Zoom 37 over a 4000-pixel canvas, scrolled 100 columns: canvas pixel 271 is the first there.
    // Canvas pixel 20 lies left of the tables, so the formula answers: rnd((20 - 270) x 0.37) = -92,
    // plus the layer's trunc(40 x 0.37) = 14.
    fView->GetIEBitmap()->Allocate(4000, 2000, clWhite, 255);
    fView->Update();
    fView->SetZoom(37);
    fView->SetViewXY(100, 0);
    EXPECT_EQ(fView->GetViewX(), 100);
    EXPECT_EQ(Port().GetScX(), 270);
    EXPECT_EQ(layer->ConvXBmp2Scr(10), -92 + 14);
    fView->SetLayersCurrent(1);
    // XBmp2Scr with true goes through the current layer and agrees with the layer's own
    // conversion.
    EXPECT_EQ(fView->XBmp2Scr(10, true), -78);
}
