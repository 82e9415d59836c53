// The grid that narrows hit tests: whatever the layers, the zoom and the changes, finding a layer or a
// grip under a point answers as a scan of every layer does.

#include "layers/TOVImageLayer.h"
#include "platform/controls/TForm.h"
#include "text/TOVTextLayer.h"
#include "view/TOvraluxView.h"

#include <gtest/gtest.h>
#include <random>

using namespace ov;
using enum TOVMouseInteractLayer;

namespace {

// The plain answers: every layer from the top down, as the view asks without the grid.
int ScanForLayer(TOvraluxView& aView, int32_t x, int32_t y, bool aSelectablesOnly, bool aSelectTransparent) {
    // Walks from the highest index down, so the first layer that answers is the one drawn on top;
    // the background, index 0, comes last.
    for (int i = aView.GetLayersCount() - 1; i >= 0; --i) {
        TOVLayer& layer = *aView.GetLayer(i);
        if (aSelectablesOnly && !layer.GetSelectable())
            continue;
        bool visible = layer.GetVisible();
        // An image layer whose bitmap is at most 1 pixel in each direction counts as not visible,
        // whatever its visible flag says.
        if (layer.GetKind() == TOVLayerKind::ovlkImage)
            visible = visible && (layer.GetBitmap()->GetWidth() > 1 || layer.GetBitmap()->GetHeight() > 1);
        // A selected layer is tested even when it is hidden.
        if ((visible || layer.GetSelected()) && layer.PointOverLayer(x, y, aSelectTransparent, 2))
            return i;
    }
    return -1;
}

// Goes bottom up from index 1, so among overlapping grips the lowest layer wins and the background
// offers none; aIndex reads -1 when nothing is found.
TOVGrip ScanForGrip(TOvraluxView& aView, int32_t x, int32_t y, int& aIndex) {
    aIndex = -1;
    for (int i = 1; i < aView.GetLayersCount(); ++i) {
        TOVLayer& layer = *aView.GetLayer(i);
        if (layer.GetLocked() || !layer.GetSelected())
            continue;
        const TOVGrip grip = OVGripAt(aView.LayerGripRects(i), Point(x, y), aView.GetMouseInteractLayers());
        if (grip != TOVGrip::ovNone) {
            aIndex = i;
            return grip;
        }
    }
    return TOVGrip::ovNone;
}

class LayerHitIndex : public ::testing::Test {
protected:
    void SetUp() override {
        fForm = new TForm(nullptr);
        fForm->SetClientWidth(820);
        fForm->SetClientHeight(620);
        fView = new TOvraluxView(fForm);
        fView->SetBounds(0, 0, 800, 600);
        fView->SetParent(fForm);
        fForm->Show();
        // The background is twice the view in each direction, so zooming and scrolling change
        // which layers lie under the view.
        fView->GetIEBitmap()->Allocate(1600, 1200, TOVPixelFormat::ov24RGB);
        // Unselectable, so a selectables-only query can answer only with a real layer or -1.
        fView->GetLayer(0)->SetSelectable(false);
        std::mt19937 random(5);
        fView->LockUpdate();
        for (int i = 0; i < 200; ++i) {
            // Sizes run from 5 to 204 by 5 to 154; positions run from -100 to 1599 across and -100
            // to 1199 down, so some layers stick out past the background's top and left.
            const int32_t w = 5 + static_cast<int32_t>(random() % 200),
                          h = 5 + static_cast<int32_t>(random() % 150);
            const int32_t x = static_cast<int32_t>(random() % 1700) - 100,
                          y = static_cast<int32_t>(random() % 1300) - 100;
            // Every third layer is an image, and every other image is turned by 0 to 359 degrees;
            // the rest alternate between text and shape.
            if (i % 3 == 0) {
                auto image = std::make_unique<TOVImageLayer>(fView, w, h);
                TOVBitmap* alpha = image->GetBitmap()->GetAlphaChannel();
                // A checkerboard of 5-pixel columns and 7-pixel rows: row 0 column 0 sums to 0 and
                // is transparent, row 0 column 5 sums to 1 and is opaque.
                for (int32_t row = 0; row < h; ++row)
                    for (int32_t col = 0; col < w; ++col)
                        alpha->GetScanLine(row)[col] = (row / 7 + col / 5) % 2 ? 255 : 0;
                alpha->SetFull(false);
                image->SetPosX(x);
                image->SetPosY(y);
                if (i % 6 == 0)
                    image->SetRotate(double(random() % 360));
                fView->LayersAdopt(std::move(image));
            } else {
                fView->LayersAdd(i % 3 == 1 ? TOVLayerKind::ovlkText : TOVLayerKind::ovlkShape, x, y, w, h);
            }
            TOVLayer* layer = fView->GetLayer(fView->GetLayersCount() - 1);
            // The moduli 11, 13, 17 and 19 mix the four flags alone and together; i = 0 gets all
            // four at once.
            layer->SetLocked(i % 11 == 0);
            layer->SetVisible(i % 13 != 0);
            layer->SetSelectable(i % 17 != 0);
            layer->SetRotateCenterX(i % 19 == 0 ? 2.5 : 0.5);
        }
        fView->UnlockUpdate();
        // Every layer is selected, so each unlocked one can offer grips.
        fView->LayersSelectAll(true);
        fView->SetMouseInteractLayers({mlResizeLayers, mlRotateLayers});
        Paint();
    }
    void TearDown() override { delete fForm; }
    // Turned layers know their corners once painted.
    void Paint() {
        TOVBitmap bitmap(fView->GetClientWidth(), fView->GetClientHeight(), TOVPixelFormat::ov24RGB);
        fView->PaintToEx(&bitmap, nullptr, true, false);
    }
    void ExpectScanAnswers(uint32_t aSeed) {
        std::mt19937 random(aSeed);
        int hits = 0, grips = 0;
        for (int i = 0; i < 1000; ++i) {
            // The points reach 50 pixels past each side of the 800 x 600 view.
            const int32_t x = static_cast<int32_t>(random() % 900) - 50,
                          y = static_cast<int32_t>(random() % 700) - 50;
            // An i % 4 of 0 asks with both flags, 1 with transparent only, 2 with selectables only
            // and 3 with neither.
            const bool selectables = i % 2 == 0, transparent = i % 4 < 2;
            const int expected = ScanForLayer(*fView, x, y, selectables, transparent);
            ASSERT_EQ(fView->FindLayerAt(x, y, selectables, transparent), expected) << x << ", " << y;
            hits += expected >= 0;
            int index = -1, expectedIndex = -1;
            // The current layer is asked first: keep it out of the way.
            fView->SetLayersCurrent(0);
            const TOVGrip grip = fView->FindGripOfAnySelLayer(x, y, index, true);
            ASSERT_EQ(grip, ScanForGrip(*fView, x, y, expectedIndex)) << x << ", " << y;
            // The index is compared only when a grip was found; otherwise it must be -1.
            ASSERT_EQ(index, grip == TOVGrip::ovNone ? -1 : expectedIndex);
            grips += grip != TOVGrip::ovNone;
        }
        // These floors keep the comparisons from passing by agreeing on empty answers everywhere.
        EXPECT_GT(hits, 100) << "the points meet layers";
        EXPECT_GT(grips, 2) << "and grips";
    }

    TForm* fForm = nullptr;
    TOvraluxView* fView = nullptr;
};

} // namespace

// Each zoom or scroll change is painted before it is queried, and each pass uses a fresh seed.
TEST_F(LayerHitIndex, LayerHitTestFindingLayersAndGripsAnswersAsAScanOfEveryLayer) {
    ExpectScanAnswers(1);
    fView->SetZoom(37);
    Paint();
    ExpectScanAnswers(2);
    fView->SetZoom(250);
    fView->SetViewXY(400, 300);
    Paint();
    ExpectScanAnswers(3);
}

TEST_F(LayerHitIndex, LayerHitTestTheGridFollowsEveryChangeAndIsMadeOnlyThen) {
    const TOVLayerHitIndex& grid = fView->GetLayerList().GetHitIndex();
    // The first query may build the grid, so the baseline counts are taken after it.
    fView->FindLayerAt(10, 10, true, true);
    const int64_t made = grid.GetBuilds(), refreshed = grid.GetRefreshes();
    for (int i = 0; i < 50; ++i)
        fView->FindLayerAt(10 * i, 7 * i, true, true);
    EXPECT_EQ(grid.GetBuilds(), made) << "nothing changed";
    EXPECT_EQ(grid.GetRefreshes(), refreshed);

    // A layer that moved is filed again; the grid stands.
    const int top = fView->GetLayersCount() - 1;
    // Forced visible and selectable, so it must answer at its own box after the move.
    TOVLayer* moved = fView->GetLayer(top);
    moved->SetVisible(true);
    moved->SetSelectable(true);
    moved->SetPosX(333);
    moved->SetPosY(222);
    // One pixel inside the moved layer's top-left corner; as the top layer it must win there.
    const TRect box = moved->GetClientAreaBox();
    EXPECT_EQ(fView->FindLayerAt(box.Left + 1, box.Top + 1, true, true), top);
    ExpectScanAnswers(4);
    // The move refreshed the grid without rebuilding it.
    EXPECT_EQ(grid.GetBuilds(), made);
    EXPECT_GT(grid.GetRefreshes(), refreshed);
    // A negative rotation centre and a 45-degree turn; the paint updates the turned corners before
    // the check.
    fView->GetLayer(30)->SetRotateCenterX(-3);
    fView->GetLayer(31)->SetRotate(45);
    Paint();
    ExpectScanAnswers(5);
    // A new order, a layer less, a new grip size: a new grid.
    fView->LayersArrange(40, 150);
    ExpectScanAnswers(6);
    EXPECT_GT(grid.GetBuilds(), made);
    // Every index above 120 shifts down by one.
    fView->LayersRemove(120);
    ExpectScanAnswers(7);
    // A grip size of 12 changes every grip rectangle, so the grip answers are checked again.
    fView->SetLayersGripStyle(clBlack, clWhite, TBrushStyle::bsSolid, 12, TOVShape::ovsRectangle,
                              TOVShape::ovsEllipse);
    ExpectScanAnswers(8);
}
