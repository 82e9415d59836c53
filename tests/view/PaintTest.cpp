// The painting pipeline on a view in a shown form: the back buffer's life, the background styles, the
// composite of layers at the zoom against the renderer's own blend, masks, soft cropping and the
// drawing events.

#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVImageLayer.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/TForm.h"
#include "tests/support/BitmapHelpers.h"
#include "tests/support/Pump.h"
#include "text/TOVTextLayer.h"
#include "view/TOvraluxView.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ov;
using ov::test::Randomize;
using ov::test::SameBytes;
using enum TOVBackgroundStyle;
using enum TOVPixelFormat;

namespace {

// kFace is the second chessboard colour the tests below expect, next to kWhite.
const TRGB kWhite{255, 255, 255}, kFace{240, 240, 240};

// A layer whose painting fails.
class TFailingLayer : public TOVImageLayer {
public:
    using TOVImageLayer::TOVImageLayer;
    // Throws from the paint of this layer alone, so a test can check that the layers above it
    // still paint.
    void PaintTo(const TOVLayerPaintParams&) override { throw std::runtime_error("broken layer"); }
};

class TPaintView : public TOvraluxView {
public:
    explicit TPaintView(TComponent* aOwner) : TOvraluxView(aOwner) {}
    // The view owns the layer through LayersAdopt; the raw pointer stays valid while the view
    // lives. Update after adding puts the new layer into the painted state.
    template <class L = TOVImageLayer> L* AddLayer(int32_t aWidth, int32_t aHeight) {
        auto layer = std::make_unique<L>(this, aWidth, aHeight);
        L* result = layer.get();
        LayersAdopt(std::move(layer));
        Update();
        return result;
    }
};

class PaintInForm : public ::testing::Test {
protected:
    // The view is 806 by 273 inside a 1000 by 500 client area. The view's client is 804 by 271, as
    // the back buffer check below shows.
    void SetUp() override {
        fForm = new TForm(nullptr);
        fForm->SetClientWidth(1000);
        fForm->SetClientHeight(500);
        fView = new TPaintView(fForm);
        fView->SetBounds(0, 0, 806, 273);
        fView->SetParent(fForm);
        fForm->Show();
        // Counts back buffer composites, so tests can tell a full composite from a plain copy of
        // the buffer.
        fView->SetOnDrawBackBuffer([this](TObject*) { ++fComposites; });
        Settle();
    }
    // The view is created with the form as its owner and parent, and deleting the form is relied
    // on to release it as well.
    void TearDown() override { delete fForm; }
    // Lets the pending paint happen.
    void Settle() {
        // The predicate never becomes true, so messages are pumped for the full 60 rather than
        // only until an event.
        test::PumpUntil([] { return false; }, 60);
    }
    // A fresh composite of the whole view into a bitmap of client size.
    std::unique_ptr<TOVBitmap> Composite() {
        // The bitmap has the view's client size (804 by 271 here), not its bounds, so that screen
        // coordinates map one to one.
        auto bitmap = std::make_unique<TOVBitmap>(fView->GetClientWidth(), fView->GetClientHeight(), ov24RGB);
        fView->PaintToEx(bitmap.get(), nullptr, true, true);
        return bitmap;
    }

    TForm* fForm = nullptr;
    TPaintView* fView = nullptr;
    int fComposites = 0;
};

} // namespace

// ---- The back buffer and the paint handler
// --------------------------------------------------------------------

TEST_F(PaintInForm, ANewViewShowsTheChessboardWhiteFirst) {
    // Squares are 16 pixels. (x / 16 + y / 16) even gives white and odd gives kFace. For the last
    // pixel, 803 / 16 = 50 and 270 / 16 = 16, which sums to 66, even, so it is white.
    fView->SetBackgroundStyle(ovbsChessboard);
    Settle();
    TOVBitmap* buffer = fView->GetBackBuffer();
    ASSERT_TRUE(buffer->IsSize(804, 271, ov24RGB));
    EXPECT_EQ(buffer->GetPixels(0, 0), kWhite);
    EXPECT_EQ(buffer->GetPixels(15, 15), kWhite);
    EXPECT_EQ(buffer->GetPixels(16, 0), kFace);
    EXPECT_EQ(buffer->GetPixels(0, 16), kFace);
    EXPECT_EQ(buffer->GetPixels(16, 16), kWhite);
    EXPECT_EQ(buffer->GetPixels(803, 270), ((803 / 16 + 270 / 16) % 2 == 0 ? kWhite : kFace));
}

TEST_F(PaintInForm, TheTestFormsViewIsAllWhiteAndPaintsNoBackground) {
    fView->SetBackgroundStyle(ovbsChessboard);
    // The 806 by 273 image covers all 804 by 271 client pixels, so no background is left to draw
    // and the handler must never run.
    fView->GetIEBitmap()->Allocate(806, 273, clWhite, 255);
    int backgrounds = 0;
    fView->SetOnDrawBackground([&](TObject*, TCanvas*, TRect, bool&) { ++backgrounds; });
    fView->Update();
    Settle();
    TOVBitmap* buffer = fView->GetBackBuffer();
    for (int32_t y = 0; y < buffer->GetHeight(); y += 5)
        for (int32_t x = 0; x < buffer->GetWidth(); x += 7)
            ASSERT_EQ(buffer->GetPixels(x, y), kWhite) << x << "," << y;
    EXPECT_EQ(backgrounds, 0) << "the skip test holds";
    fView->SetOnDrawBackground(nullptr);
}

TEST_F(PaintInForm, AnUncoverPaintCopiesWithoutCompositing) {
    fView->GetIEBitmap()->Allocate(806, 273, clWhite, 255);
    fView->Update();
    Settle();
    const int composites = fComposites;
    ASSERT_GE(composites, 1);
    // Invalidate alone must repaint from the back buffer without a new composite; the Update below
    // is what forces exactly one more.
    fView->Invalidate(); // as when another window uncovers the view
    Settle();
    EXPECT_EQ(fComposites, composites);
    fView->Update();
    Settle();
    EXPECT_EQ(fComposites, composites + 1);
}

TEST_F(PaintInForm, WhilePaintIsLockedNothingOfTheImageIsDrawn) {
    int paints = 0;
    fView->SetOnPaint([&](TObject*) { ++paints; });
    // While locked, Invalidate still fires OnPaint but no composite runs; after UnlockPaint a
    // composite must follow.
    fView->LockPaint();
    const int composites = fComposites;
    fView->Invalidate();
    Settle();
    EXPECT_EQ(fComposites, composites);
    EXPECT_GE(paints, 1) << "OnPaint still comes";
    fView->UnlockPaint();
    Settle();
    EXPECT_GT(fComposites, composites);
    fView->SetOnPaint(nullptr);
}

TEST_F(PaintInForm, EventsComeInOrderAndHandledSkipsTheBackground) {
    fView->SetBackgroundStyle(ovbsChessboard);
    fView->GetIEBitmap()->Allocate(400, 200, clWhite, 255);
    std::vector<std::string> events;
    fView->SetOnDrawBackground([&](TObject*, TCanvas* aCanvas, TRect aRect, bool& aHandled) {
        events.push_back(aCanvas ? "background" : "background without canvas");
        // The background rectangle is the whole client, 804 by 271, not only the image's margin.
        EXPECT_EQ(aRect, Rect(0, 0, 804, 271));
        aHandled = true;
    });
    fView->SetOnDrawLayer([&](TObject*, TOVBitmap*, int aIndex, TRect) {
        events.push_back("layer " + std::to_string(aIndex));
    });
    fView->SetOnDrawBackBuffer([&](TObject*) { events.push_back("back buffer"); });
    fView->SetOnDrawCanvas([&](TObject*, TCanvas*, TRect) { events.push_back("canvas"); });
    fView->SetOnPaint([&](TObject*) { events.push_back("paint"); });
    fView->Update();
    Settle();
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 5),
              (std::vector<std::string>{"background", "layer 0", "back buffer", "canvas", "paint"}));
    // Handled: the view paints no background around the centred image; what was there stays.
    TOVBitmap marked(804, 271, ov24RGB);
    marked.Fill(TRGBA{1, 2, 3, 255});
    fView->PaintToEx(&marked, nullptr, true, true);
    // With the 400-wide image in 804 client columns, column 0 lies in the margin. A handled
    // background leaves the marked colour there.
    EXPECT_EQ(marked.GetPixels(0, 16), (TRGB{1, 2, 3}));
    fView->SetOnDrawBackground(nullptr);
    fView->SetOnDrawLayer(nullptr);
    fView->SetOnDrawBackBuffer(nullptr);
    fView->SetOnDrawCanvas(nullptr);
    fView->SetOnPaint(nullptr);
}

TEST_F(PaintInForm, BackgroundOuterColoursOnlyTheOutside) {
    fView->SetBackgroundStyle(ovbsChessboard);
    fView->GetIEBitmap()->Allocate(200, 100, clWhite, 255);
    fView->Update();
    fView->SetBackgroundOuter(clRed);
    const auto buffer = Composite();
    const TRect image = Bounds(fView->GetOffsetX(), fView->GetOffsetY(), 200, 100);
    // TRGB's brace order here is blue, green, red, so {0, 0, 255} is clRed; c1 below shows the
    // same order. The right column and bottom row of image are exclusive, so image.Right is the
    // first column outside.
    EXPECT_EQ(buffer->GetPixels(0, 0), (TRGB{0, 0, 255}));
    EXPECT_EQ(buffer->GetPixels(image.Left - 1, image.Top), (TRGB{0, 0, 255}));
    EXPECT_EQ(buffer->GetPixels(image.Left, image.Top), kWhite);
    EXPECT_EQ(buffer->GetPixels(image.Right, image.Bottom - 1), (TRGB{0, 0, 255}));
}

TEST_F(PaintInForm, TheSoftCropGridMarksWhatLiesOutsideTheBackground) {
    fView->GetIEBitmap()->Allocate(100, 100, clWhite, 255);
    fView->SetImageHorizAlignment(TOVHAlign::ovhLeft);
    fView->SetImageVertAlignment(TOVVAlign::ovvTop);
    // With left and top alignment the 100 by 100 background starts at client 0, 0. The 60 by 60
    // layer at 70, 20 spans x 70 to 130, so columns past 100 lie outside.
    TOVImageLayer* layer = fView->AddLayer(60, 60);
    layer->GetBitmap()->Fill(TRGBA{0, 200, 0, 255});
    layer->SetPosXD(70);
    layer->SetPosYD(20);
    fView->SetSoftCrop(TOVSoftCropMode::ovsfGrid);
    const auto buffer = Composite();
    EXPECT_EQ(buffer->GetPixels(110, 30), (TRGB{128, 128, 128})) << "even row, even column";
    EXPECT_EQ(buffer->GetPixels(111, 30), (TRGB{0, 200, 0})) << "between the dots";
    EXPECT_EQ(buffer->GetPixels(90, 30), (TRGB{0, 200, 0})) << "inside the background";
    fView->SetSoftCrop(TOVSoftCropMode::ovsfAdd);
    fView->SetSoftCropValue(30);
    const auto added = Composite();
    // Add mode with value 30 raises each channel by 30, so 0, 200, 0 becomes 30, 230, 30.
    EXPECT_EQ(added->GetPixels(111, 30), (TRGB{30, 230, 30}));
}

TEST_F(PaintInForm, TheLayerEditedInPlaceIsMissing) {
    fView->GetIEBitmap()->Allocate(806, 273, clWhite, 255);
    TOVImageLayer* layer = fView->AddLayer(40, 40);
    layer->GetBitmap()->Fill(TRGBA{255, 0, 0, 255});
    layer->SetPosXD(10);
    layer->SetPosYD(10);
    EXPECT_EQ(Composite()->GetPixels(20, 20), (TRGB{255, 0, 0}));
    // Layer 1 is the one added above (0 is the background); while it is being edited the composite
    // leaves it out and white shows.
    fView->SetEditingLayer(1);
    EXPECT_EQ(Composite()->GetPixels(20, 20), kWhite);
}

TEST_F(PaintInForm, AFailingLayerLeavesTheRestPainted) {
    fView->GetIEBitmap()->Allocate(806, 273, clWhite, 255);
    // The failing layer is at index 1 and the blue one at index 2. Its throw must not stop the
    // blue layer, and its own area shows the white background.
    fView->AddLayer<TFailingLayer>(40, 40);
    TOVImageLayer* above = fView->AddLayer(40, 40);
    above->GetBitmap()->Fill(TRGBA{0, 0, 255, 255});
    above->SetPosXD(100);
    const auto buffer = Composite();
    EXPECT_EQ(buffer->GetPixels(110, 10), (TRGB{0, 0, 255}));
    EXPECT_EQ(buffer->GetPixels(10, 10), kWhite);
}

TEST_F(PaintInForm, AnAlphaChannelOfAnotherSizeSkipsTheComposite) {
    fView->GetIEBitmap()->Allocate(806, 273, clWhite, 255);
    fView->Update();
    auto buffer = Composite();
    buffer->Fill(TRGBA{1, 2, 3, 255});
    // A 5 by 5 alpha channel against the 806 by 273 image: the paint must leave the target
    // untouched rather than composite.
    fView->GetIEBitmap()->ReplaceAlphaChannel(TOVBitmap::CreateAsAlphaChannel(5, 5, TOVLocation::ovMemory));
    fView->PaintToEx(buffer.get(), nullptr, true, true);
    EXPECT_EQ(buffer->GetPixels(100, 100), (TRGB{1, 2, 3})) << "the old content stays";
}

// ---- Layers at the zoom
// -----------------------------------------------------------------------------------------

TEST_F(PaintInForm, LayersCompositeAsTheRendererBlendsThemOneByOne) {
    const TOVLayerCacheMethods savedCache = OVGlobalSettings().GetLayerCacheMethods();
    // Caching is off so that the composite takes the same direct path as the reference blend
    // below; it is restored at the end.
    OVGlobalSettings().SetLayerCacheMethods({});
    // The 2000 by 1000 background is larger than the view, so SetViewXY can scroll at every zoom.
    fView->GetIEBitmap()->Allocate(2000, 1000, ov24RGB);
    Randomize(*fView->GetIEBitmap(), 1);
    struct TSetup {
        double X, Y;
        int32_t Transparency;
        double Opacity;
        TOVRenderOperation Operation;
    };
    // One setup per layer, covering normal, add and multiply, each with its own transparency and
    // opacity.
    const TSetup setups[] = {{30, 40, 255, 1.0, TOVRenderOperation::ovlNormal},
                             {120, 60, 180, 0.7, TOVRenderOperation::ovlAdd},
                             {200, 20, 255, 0.5, TOVRenderOperation::ovlMul}};
    std::vector<TOVImageLayer*> layers;
    for (int i = 0; i < 3; ++i) {
        TOVImageLayer* layer = fView->AddLayer(150, 90);
        Randomize(*layer->GetBitmap(), 10 + i);
        Randomize(*layer->GetBitmap()->GetAlphaChannel(), 20 + i);
        layer->GetBitmap()->GetAlphaChannel()->SetFull(false);
        layer->SetBounds(setups[i].X, setups[i].Y, 150, 90);
        layer->SetTransparency(setups[i].Transparency);
        layer->SetOpacity(setups[i].Opacity);
        layer->SetOperation(setups[i].Operation);
        layers.push_back(layer);
    }
    for (double zoom : {100.0, 37.0, 250.0}) {
        SCOPED_TRACE(zoom);
        fView->SetZoom(zoom);
        fView->SetViewXY(50, 30);
        const auto composite = Composite();
        // The reference: the background layer alone, then each layer blended by the renderer into its box.
        for (TOVImageLayer* layer : layers)
            layer->SetVisible(false);
        // Background only. The loop below shows the layers again one by one and blends each, in
        // stacking order, into its client box with no resampling filter.
        auto reference = Composite();
        for (int i = 0; i < 3; ++i) {
            layers[i]->SetVisible(true);
            const TRect box = layers[i]->GetClientAreaBox();
            layers[i]->GetBitmap()->RenderToTOVBitmapEx(
                reference.get(), box.Left, box.Top, box.Width(), box.Height(), 0, 0, 150, 90, true,
                setups[i].Transparency, TResampleFilter::rfNone, setups[i].Operation, setups[i].Opacity);
        }
        // Byte equality at 100, 37 and 250 percent means the composite does exactly what the
        // renderer does per layer.
        EXPECT_TRUE(SameBytes(*composite, *reference));
    }
    OVGlobalSettings().SetLayerCacheMethods(savedCache);
}

TEST_F(PaintInForm, AMaskLayerLimitsTheAlphaOfTheLayerBelowToItsGrey) {
    fView->GetIEBitmap()->Allocate(806, 273, clWhite, 255);
    fView->SetImageHorizAlignment(TOVHAlign::ovhLeft);
    fView->SetImageVertAlignment(TOVVAlign::ovvTop);
    TOVImageLayer* layer = fView->AddLayer(40, 20);
    layer->GetBitmap()->Fill(TRGBA{0, 0, 0, 255});
    TOVImageLayer* mask = fView->AddLayer(40, 20);
    mask->GetBitmap()->SetPixelFormat(ov8g);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x)
            mask->GetBitmap()->GetScanLine(y)[x] = x < 20 ? 0 : 128;
    mask->SetIsMask(true);
    mask->SetVisible(false);
    const auto buffer = Composite();
    EXPECT_EQ(buffer->GetPixels(5, 5), kWhite) << "grey 0: the layer does not show";
    // Grey 128: white + ((128 x (0 - 255)) >> 8) = 127.
    EXPECT_EQ(buffer->GetPixels(30, 5), (TRGB{127, 127, 127}));
    // The mask applied during the paint is kept on the layer until the next Update, and the
    // layer's own alpha is restored after the paint.
    ASSERT_NE(layer->GetCachedLayerMask(), nullptr) << "kept until the next update";
    ASSERT_NE(layer->GetBitmap()->GetAlphaChannelOpt(), nullptr);
    EXPECT_EQ(layer->GetBitmap()->GetAlphaChannelOpt()->GetScanLine(5)[5], 255)
        << "the layer's own alpha is back";
    fView->Update();
    EXPECT_EQ(layer->GetCachedLayerMask(), nullptr);
}

TEST_F(PaintInForm, ALoneBackgroundShowsInEachColumnThePixelXScr2BmpReports) {
    TOVBitmap* image = fView->GetIEBitmap();
    image->Allocate(1500, 700, ov24RGB);
    for (int32_t y = 0; y < 700; ++y)
        for (int32_t x = 0; x < 1500; ++x)
            image->SetPixels(
                x, y, TRGB{static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(y)});
    fView->Update();
    for (double zoom : {37.0, 250.0}) {
        SCOPED_TRACE(zoom);
        fView->SetZoom(zoom);
        fView->SetViewXY(77, 33);
        const auto buffer = Composite();
        const TOVViewport& port = fView->GetViewport();
        // Only the viewport's rendered area is checked: every column, and every 13th row.
        for (int32_t y = port.GetOffY(); y < port.GetOffY() + port.GetRH(); y += 13)
            for (int32_t x = port.GetOffX(); x < port.GetOffX() + port.GetRW(); ++x)
                ASSERT_EQ(buffer->GetPixels(x, y), image->GetPixels(fView->XScr2Bmp(x), fView->YScr2Bmp(y)))
                    << x << "," << y;
    }
}

// ---- Background styles
// ------------------------------------------------------------------------------------------

TEST(BackgroundStyles, EveryStyleAsDescribed) {
    const TRect area = Rect(0, 0, 64, 48), image = Rect(16, 12, 48, 36);
    // Each bitmap is first filled with 1, 2, 3, so an unpainted pixel shows. Only the solid style
    // may report itself uniform.
    const auto paint = [&](TOVBackgroundStyle aStyle, TColor aColor2 = clNone) {
        auto bitmap = std::make_unique<TOVBitmap>(64, 48, ov24RGB);
        bitmap->Fill(TRGBA{1, 2, 3, 255});
        TOVBackgroundParams params;
        params.Style = aStyle;
        params.Color1 = RGB(10, 20, 30);
        params.Color2 = aColor2;
        params.GradientEndColor = RGB(250, 240, 230);
        params.Area = area;
        params.ImageRect = image;
        const bool uniform = OVPaintBackground(*bitmap, params);
        EXPECT_EQ(uniform, aStyle == ovbsSolid);
        return bitmap;
    };
    const TRGB c1{30, 20, 10}, c2{200, 100, 0};
    // Exact: solid and chessboard (a plain colour's second colour is its complement).
    auto solid = paint(ovbsSolid);
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_EQ(solid->GetPixels(x, y), c1);
    auto board = paint(ovbsChessboard);
    // The complement is 255 minus each channel of c1: 255 - 30, 255 - 20, 255 - 10.
    const TRGB complement{225, 235, 245};
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_EQ(board->GetPixels(x, y), ((x / 16 + y / 16) % 2 == 0 ? complement : c1))
                << x << "," << y;
    // Without a second colour, the button face pairs with white and the window colour with 238
    // grey. A given second colour is used as is; clBlue is 255, 0, 0 in this order.
    EXPECT_EQ(OVChessboardSecondColor(clBtnFace, clNone), kWhite);
    EXPECT_EQ(OVChessboardSecondColor(clWindow, clNone), (TRGB{238, 238, 238}));
    EXPECT_EQ(OVChessboardSecondColor(clRed, clBlue), (TRGB{255, 0, 0}));

    // Hatches: lines of colour 2 every 8 pixels on colour 1.
    auto horizontal = paint(ovbsHorizontal, RGB(0, 100, 200));
    // c2 is RGB(0, 100, 200) in blue, green, red order. Rows 0 and 8 are lines and row 3 is
    // between them.
    EXPECT_EQ(horizontal->GetPixels(5, 0), c2);
    EXPECT_EQ(horizontal->GetPixels(5, 8), c2);
    EXPECT_EQ(horizontal->GetPixels(5, 3), c1);
    auto vertical = paint(ovbsVertical, RGB(0, 100, 200));
    EXPECT_EQ(vertical->GetPixels(16, 5), c2);
    EXPECT_EQ(vertical->GetPixels(17, 5), c1);
    auto cross = paint(ovbsCross, RGB(0, 100, 200));
    EXPECT_EQ(cross->GetPixels(8, 3), c2);
    EXPECT_EQ(cross->GetPixels(3, 8), c2);
    EXPECT_EQ(cross->GetPixels(3, 3), c1);
    for (TOVBackgroundStyle diagonal : {ovbsFDiagonal, ovbsBDiagonal, ovbsDiagCross}) {
        auto hatch = paint(diagonal, RGB(0, 100, 200));
        int lines = 0;
        for (int32_t x = 0; x < 64; ++x)
            lines += hatch->GetPixels(x, 5) == c2;
        // Along 64 columns, lines every 8 pixels give 8 crossings on row 5 for one diagonal and 16
        // for both.
        EXPECT_EQ(lines, diagonal == ovbsDiagCross ? 16 : 8) << static_cast<int>(diagonal);
    }
    auto noSecond = paint(ovbsHorizontal);
    EXPECT_EQ(noSecond->GetPixels(5, 0), c1) << "lines in colour 1";
    EXPECT_EQ(noSecond->GetPixels(5, 3), kWhite) << "on white";

    auto diagonals = paint(ovbsDiagonals);
    EXPECT_EQ(diagonals->GetPixels(0, 0), complement);
    EXPECT_EQ(diagonals->GetPixels(63, 0), complement);
    EXPECT_EQ(diagonals->GetPixels(10, 0), c1);

    // Frames and shadows around the image rectangle.
    auto cropped = paint(ovbsCropped);
    EXPECT_EQ(cropped->GetPixels(2, 2), kFace);
    EXPECT_NE(cropped->GetPixels(15, 20), kFace) << "an edge just outside the image";
    auto cropShadow = paint(ovbsCropShadow);
    EXPECT_EQ(cropShadow->GetPixels(2, 2), c1);
    EXPECT_LT(cropShadow->GetPixels(50, 30).r, c1.r) << "darker right of the image";
    auto softShadow = paint(ovbsSoftShadow);
    EXPECT_LT(softShadow->GetPixels(14, 20).r, c1.r) << "all around";
    EXPECT_EQ(softShadow->GetPixels(0, 0), c1);
    auto photo = paint(ovbsPhotoLike);
    EXPECT_EQ(photo->GetPixels(15, 20), (TRGB{0, 0, 0})) << "black frame";
    // The photo-like chessboard counts its squares from the image corner: 16, 12 is white and 32,
    // 12, one square on, is kFace.
    EXPECT_EQ(photo->GetPixels(16, 12), kWhite) << "chessboard inside";
    EXPECT_EQ(photo->GetPixels(32, 12), kFace);

    // The gradient runs from colour 1 at the top to the end colour at the bottom.
    auto gradient = paint(ovbsGradient);
    EXPECT_EQ(gradient->GetPixels(10, 0), c1);
    // Row 47, the last, has the end colour RGB(250, 240, 230).
    EXPECT_EQ(gradient->GetPixels(10, 47), (TRGB{230, 240, 250}));

    // Blurred image without a copy: colour 1. Textures: not uniform.
    auto blurred = paint(ovbsBlurredImage);
    EXPECT_EQ(blurred->GetPixels(10, 10), c1);
    for (TOVBackgroundStyle texture : {ovbsPaper, ovbsMetal}) {
        auto t = paint(texture);
        int differing = 0;
        for (int32_t x = 1; x < 64; ++x)
            differing += !(t->GetPixels(x, 20) == t->GetPixels(0, 20));
        // More than 10 of the 63 other columns on row 20 must differ from column 0, so the texture
        // varies.
        EXPECT_GT(differing, 10) << static_cast<int>(texture);
    }
}

TEST(BackgroundStyles, WallpapersNormalStretchedAndTiled) {
    TOVBitmap wallpaper(4, 2, ov24RGB);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            wallpaper.SetPixels(x, y, TRGB{static_cast<uint8_t>(10 * x), static_cast<uint8_t>(10 * y), 99});
    const auto paint = [&](TOVWallpaperStyle aStyle) {
        auto bitmap = std::make_unique<TOVBitmap>(8, 4, ov24RGB);
        TOVBackgroundParams params;
        params.Color1 = RGB(1, 1, 1);
        params.Area = Rect(0, 0, 8, 4);
        params.Wallpaper = &wallpaper;
        params.WallpaperStyle = aStyle;
        EXPECT_FALSE(OVPaintBackground(*bitmap, params)) << "a wallpaper is not uniform";
        return bitmap;
    };
    // Normal draws the 4 by 2 wallpaper once at the origin and colour 1 around it. Stretch doubles
    // it, so 7, 3 maps to 3, 1 and 2, 0 to 1, 0. Tile repeats it, so 5, 3 maps to 5 mod 4, 3 mod
    // 2, which is 1, 1.
    auto normal = paint(TOVWallpaperStyle::ovwoNormal);
    EXPECT_EQ(normal->GetPixels(3, 1), wallpaper.GetPixels(3, 1));
    EXPECT_EQ(normal->GetPixels(5, 1), (TRGB{1, 1, 1}));
    auto stretched = paint(TOVWallpaperStyle::ovwoStretch);
    EXPECT_EQ(stretched->GetPixels(7, 3), wallpaper.GetPixels(3, 1));
    EXPECT_EQ(stretched->GetPixels(2, 0), wallpaper.GetPixels(1, 0));
    auto tiled = paint(TOVWallpaperStyle::ovwoTile);
    EXPECT_EQ(tiled->GetPixels(5, 3), wallpaper.GetPixels(1, 1));
}

TEST_F(PaintInForm, ThePixelGridInvertsCanvasPixelEdgesFrom400Percent) {
    fView->GetIEBitmap()->Allocate(806, 273, clWhite, 255);
    fView->SetDisplayGridKind(TOVDisplayGridKind::ovdgPixelGrid);
    fView->SetZoom(300);
    const auto below = Composite();
    // XScr2Bmp then XBmp2Scr snaps screen column 400 to the first screen column of that bitmap
    // pixel.
    EXPECT_EQ(below->GetPixels(fView->XBmp2Scr(fView->XScr2Bmp(400)), 50), kWhite) << "no grid below 400 %";
    fView->SetZoom(400);
    const auto grid = Composite();
    const int32_t edge = fView->XBmp2Scr(fView->XScr2Bmp(400)), row = fView->YBmp2Scr(fView->YScr2Bmp(130));
    // At 400 percent each bitmap pixel covers 4 screen pixels. Its first column and first row are
    // inverted from white to black, and the pixel one step in stays white.
    EXPECT_EQ(grid->GetPixels(edge, row + 2), (TRGB{0, 0, 0})) << "a column where a pixel starts";
    EXPECT_EQ(grid->GetPixels(edge + 2, row), (TRGB{0, 0, 0})) << "a row where a pixel starts";
    EXPECT_EQ(grid->GetPixels(edge + 1, row + 1), kWhite) << "inside the pixel";
}

TEST_F(PaintInForm, DrawToHandsOutTheVisibleImagePart) {
    fView->SetBackgroundStyle(ovbsChessboard);
    fView->GetIEBitmap()->Allocate(300, 100, clWhite, 255);
    fView->GetIEBitmap()->SetPixels(0, 0, TRGB{9, 8, 7});
    fView->Update();
    Settle();
    TOVBitmap part;
    fView->DrawTo(&part);
    ASSERT_TRUE(part.IsSize(300, 100, ov24RGB));
    // The handed-out part is only the 300 by 100 image, without the chessboard; its last pixel is
    // the image's own white.
    EXPECT_EQ(part.GetPixels(0, 0), (TRGB{9, 8, 7}));
    EXPECT_EQ(part.GetPixels(299, 99), kWhite);
}

TEST_F(PaintInForm, AViewWithoutClientAreaPaintsNothing) {
    // A 2 by 2 view loses both pixels of each side to the border, leaving no client area to paint.
    fView->SetBounds(0, 0, 2, 2); // the border only
    const int composites = fComposites;
    fView->Update();
    Settle();
    EXPECT_EQ(fComposites, composites);
    EXPECT_EQ(fView->GetClientWidth(), 0);
}

// A text layer far larger on screen than any bitmap a paint keeps is drawn where it shows at the
// screen's resolution: the glyph's edge on screen is the edge of the glyph rendered at that size.
TEST_F(PaintInForm, TextAt3200PercentIsAsSharpAsTheGlyphDrawnAtThatSize) {
    fView->GetIEBitmap()->Allocate(806, 273, clWhite, 255);
    fView->SetImageHorizAlignment(TOVHAlign::ovhLeft);
    fView->SetImageVertAlignment(TOVVAlign::ovvTop);
    auto owned = std::make_unique<TOVTextLayer>(fView);
    TOVTextLayer* layer = owned.get();
    fView->LayersAdopt(std::move(owned));
    layer->SetText("W");
    layer->GetFont().SetSize(48);
    layer->SetFillColor(clWhite);
    layer->SetBounds(10, 10, 100, 100);
    // The glyph as it is at 3200 %, and the first stroke on its middle row.
    std::unique_ptr<TOVBitmap> direct;
    // At 3200 percent the 100 by 100 box becomes 3200 by 3200; strokeX is the first dark column on
    // its middle row, 1600.
    layer->RenderContent(direct, 3200, 3200, false, true, false, 0);
    int32_t strokeX = -1;
    for (int32_t x = 0; x < 3200 && strokeX < 0; ++x)
        if (direct->GetPixels(x, 1600).r < 64)
            strokeX = x;
    ASSERT_GE(strokeX, 0);
    fView->SetZoom(3200);
    // The layer's corner at 10, 10 lands at 320, 320 at this zoom. Subtracting 403 and 136, about
    // half the view's 806 by 273, brings the stroke column and the middle row near the view's
    // centre.
    fView->SetViewXY(320 + strokeX - 403, 320 + 1600 - 136);
    fView->Update();
    const auto screen = Composite();
    const TRect box = layer->GetClientAreaBox();
    ASSERT_EQ(box.Width(), 3200);
    int32_t differ = 0, dark = 0, light = 0;
    // Only where the layer's box and the screen overlap; dark and light counts confirm that both
    // stroke and ground are in the compared area.
    for (int32_t y = std::max(0, box.Top); y < std::min(screen->GetHeight(), box.Bottom); ++y)
        for (int32_t x = std::max(0, box.Left); x < std::min(screen->GetWidth(), box.Right); ++x) {
            const TRGB shown = screen->GetPixels(x, y), drawn = direct->GetPixels(x - box.Left, y - box.Top);
            differ += shown.r != drawn.r || shown.g != drawn.g || shown.b != drawn.b;
            dark += shown.r < 64;
            light += shown.r > 192;
        }
    EXPECT_GT(dark, 1000) << "the stroke shows";
    EXPECT_GT(light, 1000) << "and the ground beside it";
    EXPECT_EQ(differ, 0) << "pixels unlike the glyph drawn at 3200 %";
}
