// Changes made after a layer was painted show at the next paint exactly as if the layer had been made
// that way: whatever the caches kept from before is not painted again.

#include "layers/TOVImageLayer.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/BitmapHelpers.h"
#include "text/TOVTextLayer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace ov;
using namespace ov::test;

namespace {

// One row of the table. Build adds a layer to a view and returns it, and Change alters that layer.
// The test runs Change once after a first paint and once before any paint, then compares the two
// results.
struct TChangeCase {
    const char* Name;
    std::function<TOVLayer*(TLayerTestView&)> Build;
    std::function<void(TOVLayer&)> Change;
};

// Adds an image layer of aW by aH pixels filled by Randomize with seed 17, so the changed view and
// the freshly made view get the same pixels. The layer is opaque except for a transparent middle
// rectangle that runs from a quarter to three quarters of each side. For 60 by 40 the hole covers
// x 15 to 44 and y 10 to 29.
TOVImageLayer* NoiseImage(TLayerTestView& aView, int32_t aW, int32_t aH) {
    auto* layer = aView.Add<TOVImageLayer>(aW, aH);
    Randomize(*layer->GetBitmap(), 17);
    // Opaque with a transparent hole, so that there are alpha edges to feather.
    TOVBitmap& alpha = *layer->GetBitmap()->GetAlphaChannel();
    // The whole alpha channel is set opaque first, and only the inner rectangle is then cleared to
    // 0.
    alpha.Fill(255.0);
    for (int32_t y = aH / 4; y < aH * 3 / 4; ++y)
        for (int32_t x = aW / 4; x < aW * 3 / 4; ++x)
            alpha.GetScanLine(y)[x] = 0;
    // Placed at 30,25 at the bitmap's own size.
    layer->SetBounds(30, 25, aW, aH);
    return layer;
}

// Every call builds the same layer, a wrapped text in a red-bordered, yellow-filled ellipse at
// 20,20 of 120 by 60, so the two views in a case start out alike.
TOVTextLayer* FramedText(TLayerTestView& aView) {
    auto* layer = aView.Add<TOVTextLayer>();
    layer->SetText("A text long enough to be wrapped inside its frame");
    layer->SetBorderShape(TOVShape::ovsEllipse);
    layer->SetBorderColor(clRed);
    layer->SetBorderWidth(3);
    layer->SetFillColor(clYellow);
    layer->SetBounds(20, 20, 120, 60);
    return layer;
}

// Update runs before PaintToEx so the paint sees the layer's current settings. The target is a
// fresh 200 by 160 bitmap, larger than the 180 by 140 canvas of the views.
std::unique_ptr<TOVBitmap> Paint(TLayerTestView& aView) {
    aView.Update();
    auto bitmap = std::make_unique<TOVBitmap>(200, 160, TOVPixelFormat::ov24RGB);
    aView.PaintToEx(bitmap.get(), nullptr, true, false);
    return bitmap;
}

} // namespace

TEST(ChangesShow, AfterAnUpdateALayerPaintsAsIfMadeWithTheChange) {
    TLayerSettingsGuard settings;
    // With every cache method switched on, any cache kept from the first paint has a chance to
    // show up in the second.
    OVGlobalSettings().SetLayerCacheMethods(AllCacheMethods());
    const TChangeCase cases[] = {
        // A text layer keeps a draw cache from its first paint.
        {"edge feathering", [](TLayerTestView& v) { return FramedText(v); },
         [](TOVLayer& l) {
             l.SetAlphaEdgeFeathering(6);
         }},
        {"edge feathering of an image with a shadow",
         [](TLayerTestView& v) {
             auto* layer = NoiseImage(v, 60, 40);
             layer->SoftShadow.Enabled = true;
             return layer;
         },
         [](TOVLayer& l) {
             l.SetAlphaEdgeFeathering(6);
         }},
        {"a soft shadow switched on", [](TLayerTestView& v) { return FramedText(v); },
         [](TOVLayer& l) {
             l.SoftShadow.Enabled = true;
         }},
        {"an inner glow switched on",
         [](TLayerTestView& v) {
             auto* layer = FramedText(v);
             layer->InnerGlow.Intensity = 100;
             return layer;
         },
         [](TOVLayer& l) {
             l.InnerGlow.Enabled = true;
         }},
        {"word wrap off", [](TLayerTestView& v) { return FramedText(v); },
         [](TOVLayer& l) {
             static_cast<TOVTextLayer&>(l).SetWordWrap(false);
         }},
        {"a framed text resized to other proportions", [](TLayerTestView& v) { return FramedText(v); },
         [](TOVLayer& l) {
             // Width and height change proportion, from 120 by 60 to 60 by 110, so the wrapping
             // and the ellipse have to be laid out again.
             l.SetBounds(20, 20, 60, 110);
         }},
        {"a turned image resized to the same turned size",
         [](TLayerTestView& v) {
             auto* layer = NoiseImage(v, 100, 50);
             layer->SetRotate(45);
             return layer;
         },
         [](TOVLayer& l) {
             // The 100 by 50 image becomes 50 by 100, which at 45 degrees covers a similar turned
             // area.
             l.SetBounds(30, 25, 50, 100);
         }},
    };
    for (const TChangeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLayerTestView changed;
        changed.GetIEBitmap()->Allocate(180, 140, clWhite, 255);
        TOVLayer* layer = c.Build(changed);
        // This first paint fills whatever the caches keep before the change.
        const auto before = Paint(changed);
        c.Change(*layer);
        const auto after = Paint(changed);

        TLayerTestView made;
        made.GetIEBitmap()->Allocate(180, 140, clWhite, 255);
        // Here the change comes before any paint, so no cache holds an earlier state.
        c.Change(*c.Build(made));
        const auto expected = Paint(made);
        // The first check makes sure the change is visible at all. Without it, a change that
        // altered nothing would pass the second check trivially.
        EXPECT_FALSE(SameBytes(*before, *after)) << "the change shows";
        EXPECT_TRUE(SameBytes(*after, *expected)) << "as a layer made with it";
    }
}
