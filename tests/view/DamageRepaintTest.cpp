// Repainting only what changed: after each change of a table, the back buffer the damage path made is
// the whole composite byte for byte, at several zooms and origins; the changes the damage path cannot
// bound composite everything; decorations reach the window without entering the back buffer.

#include "graphics/EOVException.h"
#include "layers/TOVImageLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/controls/TForm.h"
#include "tests/support/BitmapHelpers.h"
#include "tests/support/Pump.h"
#include "text/TOVTextLayer.h"
#include "view/TOvraluxView.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ov;
using ov::test::Randomize;
using ov::test::SameBytes;
using enum TOVPixelFormat;

namespace {

// Where the view looks at the document.
struct TPlacement {
    // Zoom is in percent; ViewX and ViewY are passed to SetViewXY as the view's origin.
    const char* Name;
    double Zoom;
    int32_t ViewX, ViewY;
};

// Every change of the table runs at each of these four placements, which include a reduced zoom
// and scrolled origins.
const TPlacement kPlacements[] = {
    {"100 %", 100, 0, 0},
    {"37 %", 37, 0, 0},
    {"200 %, scrolled", 200, 260, 180},
    {"100 %, scrolled", 100, 90, 70},
};

// TChange's functions take this view, so it is declared before it is defined.
class TDamageView;

// One change of the table: what the document has before (on top of the common scene) and the change.
struct TChange {
    const char* Name;
    std::function<void(TDamageView&)> Prepare;
    std::function<void(TDamageView&)> Change;
    // The damage path can bound it.
    bool Partial = true;
};

class TDamageView : public TOvraluxView {
public:
    explicit TDamageView(TComponent* aOwner) : TOvraluxView(aOwner) {}

    // When aAlpha is set, the alpha channel is fetched before Randomize runs and has
    // SetFull(false) called afterwards. The seed makes each image reproducible.
    TOVImageLayer* AddImage(int32_t aX, int32_t aY, int32_t aW, int32_t aH, bool aAlpha, uint32_t aSeed) {
        auto layer = std::make_unique<TOVImageLayer>(this, aW, aH);
        TOVBitmap* bitmap = layer->GetBitmap();
        if (aAlpha)
            bitmap->GetAlphaChannel();
        Randomize(*bitmap, aSeed);
        if (aAlpha)
            bitmap->GetAlphaChannel()->SetFull(false);
        layer->SetPosX(aX);
        layer->SetPosY(aY);
        // The raw pointer is taken before the move, because the unique_ptr is empty once
        // LayersAdopt owns the layer.
        TOVImageLayer* result = layer.get();
        LayersAdopt(std::move(layer));
        return result;
    }
    // The cast is unchecked; the caller must know the kind of layer at aIndex.
    template <class L> L* Layer(int aIndex) { return static_cast<L*>(GetLayer(aIndex)); }
    // Shifts the layer at aIndex by aDX and aDY from its current position.
    void Move(int aIndex, int32_t aDX, int32_t aDY) {
        TOVLayer* layer = GetLayer(aIndex);
        layer->SetPosX(layer->GetPosX() + aDX);
        layer->SetPosY(layer->GetPosY() + aDY);
    }
};

// Layers 1 to 5: an image with alpha, an opaque image over it, a text, a shape, and an image with alpha
// reaching past the canvas's right and bottom edges.
void BuildScene(TDamageView& aView) {
    // The canvas is 800 by 520 with random pixels from seed 7. The layer at 730,470 of 100 by 100
    // reaches 830,570, past the canvas.
    aView.GetIEBitmap()->Allocate(800, 520, ov24RGB);
    Randomize(*aView.GetIEBitmap(), 7);
    aView.AddImage(60, 50, 160, 120, true, 11);
    aView.AddImage(150, 110, 140, 100, false, 12);
    // The text is added as layer 3, after the two images, so Layer<TOVTextLayer>(3) finds it.
    aView.LayersAdd(TOVLayerKind::ovlkText, 250, 60, 200, 120);
    aView.Layer<TOVTextLayer>(3)->SetText("Damage repaint");
    aView.Layer<TOVTextLayer>(3)->GetFont().SetSize(28);
    aView.LayersAdd(TOVLayerKind::ovlkShape, 120, 200, 150, 100);
    aView.AddImage(730, 470, 100, 100, true, 13);
}

std::vector<TChange> Changes() {
    // Rotates layer 2 by 30 degrees and gives it a soft shadow and an inner glow, so the area its
    // changes touch goes beyond its plain bounds.
    const auto shadowAndGlow = [](TDamageView& v) {
        TOVLayer* layer = v.GetLayer(2);
        layer->SetRotate(30);
        layer->SoftShadow.Enabled = true;
        layer->InnerGlow.Enabled = true;
    };
    return {
        {"moving a layer over others", nullptr,
         [](TDamageView& v) {
             v.Move(1, 10, 7);
         }},
        {"moving a layer partly off the canvas", nullptr,
         [](TDamageView& v) {
             v.Move(5, 25, 15);
         }},
        {"moving a rotated layer with shadow and glow", shadowAndGlow,
         [](TDamageView& v) {
             v.Move(2, -12, 9);
         }},
        {"turning a layer with shadow and glow", shadowAndGlow,
         [](TDamageView& v) {
             v.GetLayer(2)->SetRotate(75);
         }},
        {"switching on a shadow without a notification", nullptr,
         [](TDamageView& v) {
             // The field is set directly, with no setter call.
             v.GetLayer(4)->SoftShadow.Enabled = true;
         }},
        {"hiding a layer", nullptr,
         [](TDamageView& v) {
             v.GetLayer(2)->SetVisible(false);
         }},
        {"changing the opacity", nullptr,
         [](TDamageView& v) {
             v.GetLayer(1)->SetOpacity(0.4);
         }},
        {"changing the text", nullptr,
         [](TDamageView& v) {
             v.Layer<TOVTextLayer>(3)->SetText("Another, longer text");
         }},
        {"multiplying a layer over others", nullptr,
         [](TDamageView& v) {
             v.GetLayer(2)->SetOperation(TOVRenderOperation::ovlMul);
         }},
        {"making a layer the mask of the one below", nullptr,
         [](TDamageView& v) {
             v.GetLayer(4)->SetIsMask(true);
         }},
        {"moving a mask", [](TDamageView& v) { v.GetLayer(4)->SetIsMask(true); },
         [](TDamageView& v) {
             v.Move(4, 30, -20);
         }},
        {"adding a layer", nullptr,
         [](TDamageView& v) {
             v.AddImage(330, 150, 120, 90, true, 21);
         }},
        {"removing a layer", nullptr,
         [](TDamageView& v) {
             v.LayersRemove(2);
         }},
        {"changing the image's pixels", nullptr,
         [](TDamageView& v) {
             TOVBitmap* bitmap = v.GetLayer(1)->GetBitmap();
             Randomize(*bitmap, 99);
             bitmap->Changed();
         }},
        {"changing the background style", nullptr,
         [](TDamageView& v) { v.SetBackgroundStyle(TOVBackgroundStyle::ovbsSolid); }, false},
        {"changing the zoom", nullptr, [](TDamageView& v) { v.SetZoom(v.GetZoom() + 10); }, false},
    };
}

// Each test gets a 700 by 450 form holding a 640 by 400 view with a chessboard background. The
// form owns the view, so deleting the form is the whole teardown.
class Damage : public ::testing::Test {
protected:
    void SetUp() override {
        fForm = new TForm(nullptr);
        fForm->SetClientWidth(700);
        fForm->SetClientHeight(450);
        fView = new TDamageView(fForm);
        fView->SetBounds(0, 0, 640, 400);
        fView->SetParent(fForm);
        fView->SetBackgroundStyle(TOVBackgroundStyle::ovbsChessboard);
        fForm->Show();
    }
    void TearDown() override { delete fForm; }
    // Lets the pending paint happen; false when none came.
    bool Repainted() {
        // Pumps events for up to 2000 ms until GetUpdateBackBuffer turns false.
        return test::PumpUntil([this] { return !fView->GetUpdateBackBuffer(); }, 2000);
    }
    // The same, after a change: a change nowhere in sight paints nothing, and the back buffer is made
    // current by hand then.
    bool RepaintedAfterChange() {
        // Waits only 300 ms. If no paint came, it paints the whole client rectangle itself, then
        // reports whether the back buffer is current.
        if (!test::PumpUntil([this] { return !fView->GetUpdateBackBuffer(); }, 300))
            fView->PaintRect(fView->GetClientRect());
        return !fView->GetUpdateBackBuffer();
    }
    // The last PaintToEx argument is true here. The decoration test shows that true draws
    // decorations into the copy and false leaves them out.
    std::unique_ptr<TOVBitmap> WholeComposite() {
        auto bitmap = std::make_unique<TOVBitmap>(fView->GetClientWidth(), fView->GetClientHeight(), ov24RGB);
        fView->PaintToEx(bitmap.get(), nullptr, true, true);
        return bitmap;
    }
    // Zoom is set before the origin.
    void Place(const TPlacement& aPlacement) {
        fView->SetZoom(aPlacement.Zoom);
        fView->SetViewXY(aPlacement.ViewX, aPlacement.ViewY);
    }

    TForm* fForm = nullptr;
    TDamageView* fView = nullptr;
};

} // namespace

// There are 16 changes at 4 placements, so 64 runs, each on a fresh form built by TearDown and
// SetUp. The scene and its preparation are built under LockUpdate, and the first paint settles the
// view before the change. After the change, a partial repaint must cover fewer pixels than the
// client area, and the back buffer must equal a whole composite.
TEST_F(Damage, EveryChangeOfTheTableRepaintsTheWholeCompositeByteForByte) {
    for (const TPlacement& placement : kPlacements) {
        for (const TChange& change : Changes()) {
            SCOPED_TRACE(std::string(change.Name) + " at " + placement.Name);
            TearDown();
            SetUp();
            fView->LockUpdate();
            BuildScene(*fView);
            if (change.Prepare)
                change.Prepare(*fView);
            fView->UnlockUpdate();
            Place(placement);
            ASSERT_TRUE(Repainted());
            change.Change(*fView);
            fView->Update();
            ASSERT_TRUE(RepaintedAfterChange());
            const TOVRepaintStats stats = fView->GetLastRepaint();
            EXPECT_EQ(stats.Partial, change.Partial);
            if (change.Partial) {
                // The client area is 640 by 400, or 256000 pixels, computed in int64_t to match
                // stats.Pixels.
                EXPECT_LT(stats.Pixels, int64_t{fView->GetClientWidth()} * fView->GetClientHeight());
            }
            EXPECT_TRUE(SameBytes(*fView->GetBackBuffer(), *WholeComposite()));
        }
    }
}

// Step picks layers 1 to 5 in turn through step % 5. The x offset is 11 on even steps and -9 on
// odd ones, and the y offset is -8 when step is a multiple of 3 and 6 otherwise. For example, step
// 3 moves layer 4 by -9,-8.
TEST_F(Damage, RepeatedMovesStayExactAndPaintLittle) {
    BuildScene(*fView);
    fView->Update();
    ASSERT_TRUE(Repainted());
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE(step);
        fView->Move(1 + step % 5, step % 2 ? -9 : 11, step % 3 ? 6 : -8);
        fView->Update();
        ASSERT_TRUE(RepaintedAfterChange());
        EXPECT_TRUE(fView->GetLastRepaint().Partial);
        ASSERT_TRUE(SameBytes(*fView->GetBackBuffer(), *WholeComposite()));
    }
}

// The plan made when the view is updated stands at the paint only while nothing changed in between.
TEST_F(Damage, ChangesBetweenTheUpdateAndThePaintArePainted) {
    // Each change comes after the Update that planned the repaint of a move, and before the paint.
    const std::pair<const char*, std::function<void(TDamageView&)>> changes[] = {
        {"a shadow switched on unannounced",
         [](TDamageView& v) {
             v.GetLayer(4)->SoftShadow.Enabled = true;
         }},
        {"a layer moved",
         [](TDamageView& v) {
             v.GetLayer(2)->SetPosX(v.GetLayer(2)->GetPosX() + 13);
         }},
        {"a layer removed",
         [](TDamageView& v) {
             v.LayersRemove(3);
         }},
        {"two layers swapped",
         [](TDamageView& v) {
             v.LayersArrange(2, 3);
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        BuildScene(*fView);
        fView->Update();
        ASSERT_TRUE(Repainted());
        fView->Move(1, 7, -5);
        fView->Update();
        // The change is made under LockUpdate and released with UnlockUpdateEx. PaintRect then
        // paints directly instead of waiting for the pump.
        fView->LockUpdate();
        change(*fView);
        fView->UnlockUpdateEx();
        fView->PaintRect(fView->GetClientRect());
        EXPECT_TRUE(SameBytes(*fView->GetBackBuffer(), *WholeComposite()));
    }
}

// A change the damage path cannot see, and a drawing event, must both give a full, non-partial
// composite.
TEST_F(Damage, AnUpdateWithoutAVisibleChangeAndADrawingEventCompositeEverything) {
    BuildScene(*fView);
    fView->Update();
    ASSERT_TRUE(Repainted());
    // The pixels of the background image, changed behind the layers' back: only the whole composite
    // shows them.
    Randomize(*fView->GetLayer(0)->GetBitmap(), 3);
    fView->Update();
    ASSERT_TRUE(Repainted());
    EXPECT_FALSE(fView->GetLastRepaint().Partial);
    EXPECT_TRUE(SameBytes(*fView->GetBackBuffer(), *WholeComposite()));

    int drawn = 0;
    // Once a drawing event is set, even a plain move composites everything. The handler runs once
    // per layer, so drawn equals GetLayersCount.
    fView->SetOnDrawLayer([&](TObject*, TOVBitmap*, int, TRect) { ++drawn; });
    fView->Move(1, 5, 5);
    fView->Update();
    ASSERT_TRUE(Repainted());
    EXPECT_FALSE(fView->GetLastRepaint().Partial);
    EXPECT_EQ(drawn, fView->GetLayersCount());
}

TEST_F(Damage, TheDamageCheckRaisesWhenTheDamagePathMissesAChange) {
    BuildScene(*fView);
    // With the damage check on, the first move passes, but a paint that misses a change throws
    // EOVException.
    fView->SetDamageCheck(true);
    fView->Update();
    ASSERT_TRUE(Repainted());
    fView->Move(2, 10, 0);
    fView->Update();
    ASSERT_TRUE(Repainted()) << "a sound damage path passes the check";
    // A change no notification reports, beside one that does: the damage path cannot see the first.
    Randomize(*fView->GetLayer(0)->GetBitmap(), 5);
    fView->GetLayer(0)->GetBitmap()->SetModified_UpdateLayer(false);
    fView->Move(2, 10, 0);
    fView->Update();
    EXPECT_THROW(fView->PaintRect(fView->GetClientRect()), EOVException);
    // Even after the throw, the back buffer holds the whole composite.
    EXPECT_TRUE(SameBytes(*fView->GetBackBuffer(), *WholeComposite())) << "the whole composite stands";
}

// A square drawn over the composite.
class TSquare : public TOVDecoration {
public:
    // The square covers 100,100 to 110,110. Draw fills only aClip and shifts each pixel by
    // aOrigin, so a point x of the clip lands at x - aOrigin.X in aDest.
    TRect Bounds = Rect(100, 100, 110, 110);
    TRect GetBounds() const override { return Bounds; }
    void Draw(TOVBitmap& aDest, TPoint aOrigin, const TRect& aClip) const override {
        for (int32_t y = aClip.Top; y < aClip.Bottom; ++y)
            for (int32_t x = aClip.Left; x < aClip.Right; ++x)
                aDest.SetPixels(x - aOrigin.X, y - aOrigin.Y, TRGB{0, 0, 255});
    }
};

// A decoration must reach the window and the copies made with decorations, while the back buffer
// stays byte for byte as before.
TEST_F(Damage, DecorationsReachTheWindowAndPaintedCopiesButNeverTheBackBuffer) {
    BuildScene(*fView);
    fView->Update();
    ASSERT_TRUE(Repainted());
    const std::unique_ptr<TOVBitmap> before = WholeComposite();
    TSquare square;
    fView->AddDecoration(&square);
    // The condition is never true, so this only lets events run for 60 ms.
    test::PumpUntil([] { return false; }, 60);
    EXPECT_FALSE(fView->GetUpdateBackBuffer()) << "a decoration composites nothing";
    EXPECT_TRUE(SameBytes(*fView->GetBackBuffer(), *before));
    const TControlImage window = GetControlImage(*fView);
    ASSERT_GT(window.Width, 105);
    // 105,105 lies inside the square and 115,115 outside it.
    EXPECT_EQ(window.At(105, 105), clRed);
    EXPECT_NE(window.At(115, 115), clRed);

    const std::unique_ptr<TOVBitmap> withGadgets = WholeComposite();
    EXPECT_EQ(withGadgets->GetPixels(105, 105), (TRGB{0, 0, 255}));
    TOVBitmap withoutGadgets(fView->GetClientWidth(), fView->GetClientHeight(), ov24RGB);
    fView->PaintToEx(&withoutGadgets, nullptr, true, false);
    EXPECT_TRUE(SameBytes(withoutGadgets, *before));
    // The decoration is removed while square still exists.
    fView->RemoveDecoration(&square);
}
