// The four vector kinds in a shown view: at 100 % and 200 % each draws inside its box on screen and
// twice as large when zoomed; dashes leave gaps, arrows are filled, a curve bulges to the side its sign
// picks; the plain drawing path draws the same figures in whole pixels.

#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVAngleLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/controls/TForm.h"
#include "tests/support/Pump.h"
#include "view/TOvraluxView.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace ov;
using enum TOVLayerKind;

namespace {

// The image is aligned top-left, so at the view's origin image coordinates and client coordinates
// agree.
class VectorLayersInForm : public ::testing::Test {
protected:
    void SetUp() override {
        fForm = new TForm(nullptr);
        fForm->SetClientWidth(900);
        fForm->SetClientHeight(700);
        fView = new TOvraluxView(fForm);
        fView->SetBounds(0, 0, 806, 600);
        fView->SetParent(fForm);
        fView->SetImageHorizAlignment(TOVHAlign::ovhLeft);
        fView->SetImageVertAlignment(TOVVAlign::ovvTop);
        // The 806 by 600 image is opaque white, so any pixel that is not white in a composite
        // comes from a layer.
        fView->GetIEBitmap()->Allocate(806, 600, clWhite, 255);
        fForm->Show();
        fView->Update();
        test::PumpUntil([] { return false; }, 30);
    }
    void TearDown() override { delete fForm; }

    // An Update runs first so that the latest layer changes are included, then the view's client
    // area is painted into a new 24-bit bitmap of client size.
    std::unique_ptr<TOVBitmap> Composite() {
        fView->Update();
        auto bitmap = std::make_unique<TOVBitmap>(fView->GetClientWidth(), fView->GetClientHeight(),
                                                  TOVPixelFormat::ov24RGB);
        fView->PaintToEx(bitmap.get(), nullptr, true, false);
        return bitmap;
    }
    // The box of what is not white.
    static TRect Ink(TOVBitmap& aBitmap) {
        // The box starts inverted so the first pixel that is not white sets all four edges; with
        // no ink it stays inverted, with Left above Right.
        TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int32_t y = 0; y < aBitmap.GetHeight(); ++y)
            for (int32_t x = 0; x < aBitmap.GetWidth(); ++x)
                if (aBitmap.GetPixels(x, y) != TRGB{255, 255, 255})
                    box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                           std::max(box.Bottom, y + 1)};
        return box;
    }

    TForm* fForm = nullptr;
    TOvraluxView* fView = nullptr;
};

struct TKindCase {
    const char* Name;
    // Add creates one layer of its kind and returns the layer's index.
    std::function<int(TOvraluxView&)> Add;
};

} // namespace

TEST_F(VectorLayersInForm, EachKindDrawsInsideItsBoxAndDoublesWithTheZoom) {
    const TKindCase cases[] = {
        {"shape",
         [](TOvraluxView& v) {
             return v.LayersAdd(TOVShape::ovsStar5, Rect(40, 30, 160, 120), clBlack, 2, clRed);
         }},
        {"line",
         [](TOvraluxView& v) {
             const int index = v.LayersAdd(TPoint{40, 50}, TPoint{200, 120}, clBlue, 3);
             auto* line = static_cast<TOVLineLayer*>(v.GetLayer(index));
             // The end shapes and the label enlarge the figure, and all of it must still fall
             // inside the layer's box.
             line->SetEndShape(TOVLineEndShape::ovesArrow);
             line->SetStartShape(TOVLineEndShape::ovesCircle);
             line->SetLabelText("Label");
             line->SetLabelPosition(TOVLineLabelPos::ovlpAutoAbove);
             return index;
         }},
        {"polyline",
         [](TOvraluxView& v) {
             return v.LayersAdd(std::vector<TPoint>{{40, 40}, {200, 60}, {120, 160}}, true, clGreen, 2,
                                clYellow);
         }},
        {"angle",
         [](TOvraluxView& v) {
             const int index = v.LayersAdd(ovlkAngle, 60, 50, 120, 100);
             return index;
         }},
    };
    for (const TKindCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every layer above the background is removed, so each case is drawn alone.
        while (fView->GetLayersCount() > 1)
            fView->LayersRemove(1);
        const int index = c.Add(*fView);
        TOVLayer* layer = fView->GetLayer(index);
        TRect inks[2];
        for (int i = 0; i < 2; ++i) {
            fView->SetZoom(i == 0 ? 100 : 200);
            // The view is scrolled back to the origin after each zoom change, so the ink and the
            // box are measured from the same corner.
            fView->SetViewXY(0, 0);
            const auto screen = Composite();
            // The box is read after the composite at the current zoom, so it is in client
            // coordinates at that zoom.
            const TRect ink = Ink(*screen), box = layer->GetClientAreaBox();
            // This stops the case when Ink found nothing and returned its inverted box.
            ASSERT_LT(ink.Left, ink.Right) << "something shows";
            EXPECT_GE(ink.Left, box.Left);
            EXPECT_GE(ink.Top, box.Top);
            EXPECT_LE(ink.Right, box.Right);
            EXPECT_LE(ink.Bottom, box.Bottom);
            inks[i] = ink;
        }
        // Doubling only has to hold within 6 pixels, which allows for pen width and rounding.
        EXPECT_NEAR(inks[1].Width(), 2 * inks[0].Width(), 6);
        EXPECT_NEAR(inks[1].Height(), 2 * inks[0].Height(), 6);
    }
}

TEST_F(VectorLayersInForm, DashesArrowFillsAndTheCurvesSide) {
    // The line is 2 pixels wide and runs level at y 300 from x 100 to 500.
    const int index = fView->LayersAdd(TPoint{100, 300}, TPoint{500, 300}, clBlack, 2);
    auto* line = static_cast<TOVLineLayer*>(fView->GetLayer(index));
    line->SetLineStyle(TOVGPPenStyle::ovgpDash);
    line->SetEndShape(TOVLineEndShape::ovesArrow);
    line->SetShapeFillColor(clYellow);
    line->SetShapeSize(30);
    auto screen = Composite();
    int32_t gaps = 0;
    // The row is sampled from 110 to 450, away from both ends and the arrow; a solid line would
    // leave no white there.
    for (int32_t x = 110; x < 450; ++x)
        gaps += screen->GetPixels(x, 300) == TRGB{255, 255, 255};
    EXPECT_GT(gaps, 40) << "dashes";
    // x 485 lies inside the size-30 arrowhead that ends at 500.
    EXPECT_EQ(screen->GetPixels(485, 300), (TRGB{0, 255, 255})) << "the arrow's yellow fill";

    // A positive curve bulges to the left of the way: up for a line drawn to the right.
    line->SetLineStyle(TOVGPPenStyle::ovgpSolid);
    line->SetEndShape(TOVLineEndShape::ovesNone);
    // With a solid pen and no end shape, the ink is the curve alone.
    for (const double curve : {0.5, -0.5}) {
        line->SetCurve(curve);
        screen = Composite();
        const TRect ink = Ink(*screen);
        if (curve > 0) {
            // The limits of 303 and 297 allow for the pen width around the straight line at y 300.
            EXPECT_LT(ink.Top, 250);
            EXPECT_LE(ink.Bottom, 303);
        } else {
            EXPECT_GT(ink.Bottom, 350);
            EXPECT_GE(ink.Top, 297);
        }
    }
}

TEST_F(VectorLayersInForm, ThePlainPathDrawsTheSameFiguresInWholePixels) {
    // The build adds three 1-pixel figures: an ellipse, a line and a closed polyline.
    const auto build = [](TOvraluxView& aView) {
        aView.LayersAdd(TOVShape::ovsEllipse, Rect(40, 30, 200, 130), clBlack, 1, clRed);
        aView.LayersAdd(TPoint{40, 200}, TPoint{300, 260}, clBlue, 1);
        aView.LayersAdd(std::vector<TPoint>{{300, 40}, {500, 60}, {400, 160}}, true, clGreen, 1, clYellow);
    };
    build(*fView);
    const TRect smooth = Ink(*Composite());
    // A view made while the vector path is off draws every layer on the plain one.
    const bool vector = OVGlobalSettings().GetUseGDIPlus();
    OVGlobalSettings().SetUseGDIPlus(false);
    // Deleting the form frees the old view, and SetUp then builds a new form and view under the
    // changed setting.
    delete fForm;
    SetUp();
    build(*fView);
    // Edge smoothing would soften the outline the drawing leaves hard.
    for (int i = 1; i < fView->GetLayersCount(); ++i)
        fView->GetLayer(i)->SetAntiAlias(false);
    const auto plain = Composite();
    // The setting is restored as soon as the composite is made, before the checks run.
    OVGlobalSettings().SetUseGDIPlus(vector);
    const TRect ink = Ink(*plain);
    // Each edge of the plain box must lie within 2 pixels of the same edge drawn on the smooth
    // path.
    EXPECT_NEAR(ink.Left, smooth.Left, 2);
    EXPECT_NEAR(ink.Right, smooth.Right, 2);
    EXPECT_NEAR(ink.Top, smooth.Top, 2);
    EXPECT_NEAR(ink.Bottom, smooth.Bottom, 2);
    // The palette holds the white page and the solid colours the figures use, so any other pixel
    // value is a blend.
    const TRGB palette[] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 128, 0}, {0, 255, 255}};
    int32_t partial = 0;
    // Every pixel of the composite is checked against the palette.
    for (int32_t y = 0; y < plain->GetHeight(); ++y)
        for (int32_t x = 0; x < plain->GetWidth(); ++x)
            partial += std::find(std::begin(palette), std::end(palette), plain->GetPixels(x, y)) ==
                       std::end(palette);
    EXPECT_EQ(partial, 0) << "no partial coverage";
}
