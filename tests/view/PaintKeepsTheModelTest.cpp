// A paint reads the layers and writes pixels, nothing else: masks, the alpha-blend soft crop, turned
// images and shadows leave every layer's geometry, bitmaps, Modified and the image-change
// notifications as they were.

#include "layers/TOVImageLayer.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/BitmapHelpers.h"
#include "text/TOVTextLayer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace ov;
using namespace ov::test;
using enum TOVPixelFormat;

namespace {

// What a paint must not change of one layer.
struct TLayerState {
    // The box and turn angle as doubles, compared exactly, so any drift a paint leaves behind
    // fails the test.
    double PosX = 0, PosY = 0, Width = 0, Height = 0, Rotate = 0;
    bool Modified = false, ForceCaching = false;
    // Addresses, not contents: a paint that replaces a bitmap or alpha object fails even when the
    // new bytes are equal.
    const TOVBitmap* Bitmap = nullptr;
    const TOVBitmap* Alpha = nullptr;
    // Full byte copies of colour and alpha, taken through Bytes; AlphaBytes stays empty when the
    // layer has no alpha channel.
    std::vector<uint8_t> Pixels, AlphaBytes;
    // The bitmap's two modified flags, GetModified and GetModified_UpdateLayer.
    bool BitmapModified = false, BitmapModifiedForLayer = false;
    // The defaulted comparison checks every member, vectors by content and the two bitmap pointers
    // by address.
    bool operator==(const TLayerState&) const = default;
    // gtest calls PrintTo on a failed EXPECT_EQ. It prints byte counts rather than the bytes, so
    // the message stays short.
    friend void PrintTo(const TLayerState& aState, std::ostream* aOut) {
        *aOut << "box " << aState.PosX << "," << aState.PosY << " " << aState.Width << "x" << aState.Height
              << " turned " << aState.Rotate << ", modified " << aState.Modified << ", forced caching "
              << aState.ForceCaching << ", bitmap " << aState.Bitmap << " alpha " << aState.Alpha
              << ", bitmap modified " << aState.BitmapModified << "/" << aState.BitmapModifiedForLayer << ", "
              << aState.Pixels.size() << " + " << aState.AlphaBytes.size() << " bytes";
    }
};

// Copies GetRowLen bytes of each row through GetScanLine. The copy therefore follows the bitmap's
// own row length, whatever the row layout in memory.
std::vector<uint8_t> Bytes(TOVBitmap& aBitmap) {
    std::vector<uint8_t> bytes;
    const int64_t rowBytes = aBitmap.GetRowLen();
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y) {
        const uint8_t* row = aBitmap.GetScanLine(y);
        bytes.insert(bytes.end(), row, row + rowBytes);
    }
    return bytes;
}

TLayerState StateOf(TOVLayer& aLayer) {
    TLayerState state;
    state.PosX = aLayer.GetPosXD();
    state.PosY = aLayer.GetPosYD();
    state.Width = aLayer.GetWidthD();
    state.Height = aLayer.GetHeightD();
    state.Rotate = aLayer.GetRotate();
    state.Modified = aLayer.GetModified();
    state.ForceCaching = aLayer.GetForceLayerCaching();
    // Only image layers have a bitmap to record; for the other kinds the pointers stay null and
    // the byte vectors stay empty.
    if (aLayer.GetKind() == TOVLayerKind::ovlkImage) {
        TOVBitmap& bitmap = *aLayer.GetBitmap();
        state.Bitmap = &bitmap;
        // The Opt getter may return null, and the null is kept so that a paint which adds an alpha
        // channel is caught.
        state.Alpha = bitmap.GetAlphaChannelOpt();
        state.Pixels = Bytes(bitmap);
        if (TOVBitmap* alpha = bitmap.GetAlphaChannelOpt())
            state.AlphaBytes = Bytes(*alpha);
        state.BitmapModified = bitmap.GetModified();
        state.BitmapModifiedForLayer = bitmap.GetModified_UpdateLayer();
    }
    return state;
}

TOVImageLayer* AddImage(TLayerTestView& aView, int32_t aSeed, double aX, double aY, int32_t aW, int32_t aH) {
    auto* layer = aView.Add<TOVImageLayer>(aW, aH);
    // The colour and the alpha get different seeds (aSeed and aSeed + 1), so the alpha is not a
    // copy of the colour bytes.
    Randomize(*layer->GetBitmap(), aSeed);
    Randomize(*layer->GetBitmap()->GetAlphaChannel(), aSeed + 1);
    layer->SetBounds(aX, aY, aW, aH);
    return layer;
}

// A grey mask image directly above the last layer.
void AddMask(TLayerTestView& aView, double aX, double aY) {
    // 30 by 30 random grey with a fixed seed of 99, hidden and marked as a mask over the layer
    // added just before it.
    auto* mask = aView.Add<TOVImageLayer>(30, 30);
    mask->GetBitmap()->SetPixelFormat(ov8g);
    Randomize(*mask->GetBitmap(), 99);
    mask->SetBounds(aX, aY, 30, 30);
    mask->SetIsMask(true);
    mask->SetVisible(false);
}

struct TPaintCase {
    const char* Name;
    std::function<void(TLayerTestView&)> Build;
};

const std::vector<TPaintCase>& PaintCases() {
    // Built once and shared. Each case only adds layers to a fresh view, and each one exercises a
    // different painting path.
    static const std::vector<TPaintCase> cases = {
        {"image under a mask",
         [](TLayerTestView& v) {
             AddImage(v, 3, 10, 10, 40, 30);
             AddMask(v, 20, 15);
         }},
        {"text under a mask",
         [](TLayerTestView& v) {
             auto* text = v.Add<TOVTextLayer>();
             text->SetText("Masked text");
             text->SetBounds(5, 5, 80, 40);
             AddMask(v, 20, 15);
         }},
        {"soft crop by alpha",
         [](TLayerTestView& v) {
             v.SetSoftCrop(TOVSoftCropMode::ovsfAlphaBlend);
             // At 100, 60 a 60 by 50 image reaches 160, 110, past the 140 by 100 background, so
             // the soft crop applies to its lower right part.
             AddImage(v, 5, 100, 60, 60, 50);
         }},
        {"turned image",
         [](TLayerTestView& v) {
             AddImage(v, 7, 20, 20, 50, 30)->SetRotate(30);
         }},
        {"turned image with a shadow",
         [](TLayerTestView& v) {
             auto* layer = AddImage(v, 9, 30, 10, 40, 40);
             layer->SetRotate(45);
             layer->SoftShadow.Enabled = true;
         }},
        {"shadows",
         [](TLayerTestView& v) {
             AddImage(v, 11, 10, 10, 30, 30)->SoftShadow.Enabled = true;
             auto* shape = v.Add<TTestVectorLayer>();
             shape->SetBounds(50, 20, 30, 20);
             shape->SoftShadow.Enabled = true;
             shape->InnerGlow.Enabled = true;
         }},
    };
    return cases;
}

} // namespace

TEST(PaintKeepsTheModel, NoLayerStateCacheOrNotificationChangesByPainting) {
    TLayerSettingsGuard settings;
    // Every cache method is switched on so that the paints below also build and read caches; the
    // guard above restores the settings.
    OVGlobalSettings().SetLayerCacheMethods(AllCacheMethods());
    for (const TPaintCase& c : PaintCases()) {
        SCOPED_TRACE(c.Name);
        TLayerTestView view;
        view.SetBounds(0, 0, 160, 120);
        view.GetIEBitmap()->Allocate(140, 100, clWhite, 255);
        c.Build(view);
        view.Update();
        // Modified is cleared after Update, so any Modified flag still set at the end was set by
        // painting.
        for (int i = 0; i < view.GetLayersCount(); ++i)
            view.GetLayer(i)->SetModified(false);
        std::vector<int> changes;
        view.SetOnImageChangeEx([&](TObject*, int aSource) { changes.push_back(aSource); });
        // What a user handler sees of each layer while it is drawn.
        std::vector<TOVLayerBox> seen;
        view.SetOnBeforeDrawLayer(
            [&](TObject*, TOVBitmap*, int aIndex) { seen.push_back(view.GetLayer(aIndex)->GetBox()); });
        std::vector<TLayerState> before;
        std::vector<TOVLayerBox> boxes;
        // Taken after the flags are cleared and before any paint, so they are the reference for
        // the comparisons below.
        for (int i = 0; i < view.GetLayersCount(); ++i) {
            before.push_back(StateOf(*view.GetLayer(i)));
            boxes.push_back(view.GetLayer(i)->GetBox());
        }

        TOVBitmap composite(160, 120, ov24RGB);
        view.PaintToEx(&composite, nullptr, true, true);
        TOVBitmap again(160, 120, ov24RGB);
        // The second paint can draw from the caches the first one filled, and the two results must
        // be the same bytes.
        view.PaintToEx(&again, nullptr, true, true);
        EXPECT_TRUE(SameBytes(composite, again)) << "a second paint from the caches shows the same";

        for (int i = 0; i < view.GetLayersCount(); ++i)
            EXPECT_EQ(StateOf(*view.GetLayer(i)), before[static_cast<size_t>(i)]) << "layer " << i;
        // Each box the handler saw must equal the recorded box of some layer. A paint that moves a
        // layer while drawing it would show an unknown box here.
        for (const TOVLayerBox& box : seen) {
            bool known = false;
            for (const TOVLayerBox& own : boxes)
                known = known || (box.PosX == own.PosX && box.PosY == own.PosY && box.Width == own.Width &&
                                  box.Height == own.Height);
            EXPECT_TRUE(known) << "a handler sees the layer where it is, not where a paint places it";
        }
        // The change check comes after a further Update, so changes must stay empty through it as
        // well.
        view.Update();
        EXPECT_TRUE(changes.empty()) << "a paint is no change of the image";
    }
}

TEST(PaintKeepsTheModel, ASoftCroppedImagePaintedThenZoomedIsNotModified) {
    TLayerSettingsGuard settings;
    TLayerTestView view;
    view.SetBounds(0, 0, 160, 120);
    view.GetIEBitmap()->Allocate(140, 100, clWhite, 255);
    view.SetSoftCrop(TOVSoftCropMode::ovsfAlphaBlend);
    // The 60 by 50 image at 100, 60 overhangs the 140 by 100 background, so the soft crop takes
    // part in the paint.
    TOVImageLayer* layer = AddImage(view, 21, 100, 60, 60, 50);
    view.Update();
    TOVBitmap composite(160, 120, ov24RGB);
    view.PaintToEx(&composite, nullptr, true, true);
    // Cleared after the paint so that only the zoom change can set it again.
    layer->SetModified(false);
    std::vector<int> changes;
    view.SetOnImageChangeEx([&](TObject*, int aSource) { changes.push_back(aSource); });
    view.SetZoom(150);
    // The test only rules out events with source 3; other sources may occur on a zoom.
    for (int source : changes)
        EXPECT_NE(source, 3) << "no image change";
    EXPECT_FALSE(layer->GetModified());
}
