// The shape layer: its defaults, rendering through the shape engine at any scale, proportions kept
// under a lock and a turn, its features, description, edge colour and measures.

#include "graphics/EOVException.h"
#include "graphics/shapes/OVShapes.h"
#include "layers/TOVShapeLayer.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/BitmapHelpers.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace ov;
using namespace ov::test;
using enum TOVShape;

// A new layer takes the kind's default shape, a 100 × 100 box, a black one-pixel border and a red
// fill with no second colour, and the host's Changes list stays empty, so adding the layer raises
// no change events.
TEST(TOVShapeLayerState, ANewShapeHasTheKindsDefaultsAndRaisesNothing) {
    TLayerSettingsGuard settings;
    TTestLayerHost host;
    auto* shape = host.Add<TOVShapeLayer>();
    EXPECT_TRUE(host.Changes.empty());
    EXPECT_EQ(shape->GetKind(), TOVLayerKind::ovlkShape);
    EXPECT_EQ(shape->GetShape(), ovsEllipse);
    EXPECT_EQ(shape->GetWidth(), 100);
    EXPECT_EQ(shape->GetHeight(), 100);
    EXPECT_EQ(shape->GetBorderColor(), clBlack);
    EXPECT_EQ(shape->GetBorderWidth(), 1);
    EXPECT_EQ(shape->GetFillColor(), clRed);
    EXPECT_EQ(shape->GetFillColor2(), clNone);
    EXPECT_EQ(shape->GetFillGradient(), TOVGDIPlusGradient::gpgVertical);
    // A layer that still holds only its defaults counts as unmodified.
    EXPECT_FALSE(shape->GetModified());
    // The global default shape is the new layer's.
    OVGlobalSettings().SetDefaultLayerShape(ovsStar5);
    // The default is read when a layer is constructed, so a layer made after the setting changes
    // starts as a five-pointed star.
    EXPECT_EQ(TOVShapeLayer(nullptr).GetShape(), ovsStar5);
    // The ellipse default is put back so that layers made later in the process start from it
    // again; the existing layer keeps its ellipse either way.
    OVGlobalSettings().SetDefaultLayerShape(ovsEllipse);
    EXPECT_EQ(shape->GetDescription(), OVShapeName(ovsEllipse));
}

TEST(TOVShapeLayerRendering, TheShapeFillsItsBoxAtEveryScale) {
    TOVShapeLayer shape(nullptr);
    shape.SetBorderWidth(2);
    shape.SetBounds(0, 0, 80, 40);
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        std::unique_ptr<TOVBitmap> dest;
        // The output size is the box times the scale, so at scale 2 the ellipse is drawn into 160
        // × 80 pixels.
        shape.RenderContent(dest, 80 * scale, 40 * scale, false, true, false, 0);
        ASSERT_TRUE(dest && dest->IsSize(80 * scale, 40 * scale));
        // AlphaBox bounds the pixels that are not transparent; for the ellipse it must equal the
        // whole output, for example Rect(0, 0, 160, 80) at scale 2.
        EXPECT_EQ(AlphaBox(*dest), Rect(0, 0, 80 * scale, 40 * scale)) << "the ellipse touches every side";
        EXPECT_EQ(dest->GetAlphaChannelOpt()->GetScanLine(0)[0], 0) << "the corner stays transparent";
        EXPECT_EQ(dest->GetPixels(40 * scale, 20 * scale), (TRGB{0, 0, 255})) << "red fill";
        // The border scales with the picture: black from the left edge in on the middle row.
        int32_t black = 0;
        // Counts dark, mostly opaque pixels in the first 10 × scale columns of the middle row: a
        // border of width 2 gives about 2 at scale 1 and 4 at scale 2, within one pixel for edge
        // blending.
        for (int32_t x = 0; x < 10 * scale; ++x)
            black += dest->GetPixels(x, 20 * scale).r < 64 &&
                     dest->GetAlphaChannelOpt()->GetScanLine(20 * scale)[x] > 128;
        EXPECT_NEAR(black, 2 * scale, 1);
    }
    // Without alpha the ground is white; measuring and geometry passes draw nothing.
    std::unique_ptr<TOVBitmap> opaque, none;
    // The fifth argument is false here, so no alpha channel is made and the corner outside the
    // ellipse shows the white ground.
    shape.RenderContent(opaque, 80, 40, false, false, false, 1);
    EXPECT_EQ(opaque->GetPixels(0, 0), (TRGB{255, 255, 255}));
    EXPECT_EQ(opaque->GetAlphaChannelOpt(), nullptr);
    // Passes 2 and 3 leave none null, so neither pass produces a bitmap.
    shape.RenderContent(none, 80, 40, false, true, false, 2);
    shape.RenderContent(none, 80, 40, false, true, false, 3);
    EXPECT_FALSE(none);
}

// A resized shape draws exactly as one made at the new size: its cached outline follows the box's
// proportions (round corners stay round, bands even).
TEST(TOVShapeLayerRendering, AResizedShapeDrawsAsOneMadeAtItsNewSize) {
    // These kinds have outlines that depend on the box's proportions: rounded corners, an even
    // frame band and star points.
    for (const TOVShape kind : {ovsRoundRect, ovsFrame, ovsStar5}) {
        SCOPED_TRACE(OVShapeName(kind));
        TOVShapeLayer resized(nullptr), made(nullptr);
        for (TOVShapeLayer* layer : {&resized, &made}) {
            layer->SetShape(kind);
            layer->SetRotate(90); // past the fast path, through the cached outline
        }
        resized.SetBounds(0, 0, 200, 50);
        std::unique_ptr<TOVBitmap> before, after, expected;
        // Drawing the wide box first builds the cached outline for 200 × 50 before the box becomes
        // tall.
        resized.RenderContent(before, 200, 50, false, true, false, 0);
        resized.SetBounds(0, 0, 50, 200);
        made.SetBounds(0, 0, 50, 200);
        resized.RenderContent(after, 50, 200, false, true, false, 0);
        made.RenderContent(expected, 50, 200, false, true, false, 0);
        // Byte-for-byte equality shows the cached outline was rebuilt for 50 × 200 rather than
        // stretched from the wide one.
        EXPECT_TRUE(SameBytes(*after, *expected));
    }
}

TEST(TOVShapeLayerState, ALockedShapeKeepsTheProportionsOfItsUnturnedOutline) {
    TOVShapeLayer shape(nullptr);
    shape.SetShape(ovsRectangle);
    shape.SetBounds(0, 0, 200, 100);
    EXPECT_FALSE(shape.SupportsFeature(TOVLayerFeature::ovlfAspectRatio)) << "not yet measured: the box's";
    shape.SetAspectRatioLocked(true);
    // Locking measures the current outline: 200 ÷ 100 gives 2.0.
    EXPECT_DOUBLE_EQ(shape.GetOriginalAspectRatio(), 2.0);
    shape.SetWidth(300);
    EXPECT_TRUE(shape.SupportsFeature(TOVLayerFeature::ovlfAspectRatio));
    // Turned by a quarter, the 200 x 100 outline stands in a 100 x 200 box.
    TOVShapeLayer turned(nullptr);
    turned.SetRotate(90);
    turned.SetBounds(0, 0, 100, 200);
    turned.SetAspectRatioLocked(true);
    // The ratio is taken from the unturned outline, 200 × 100, so it is 2.0 and not the box's 100
    // ÷ 200 = 0.5.
    EXPECT_DOUBLE_EQ(turned.GetOriginalAspectRatio(), 2.0);
    EXPECT_FALSE(turned.SupportsFeature(TOVLayerFeature::ovlfAspectRatio));
    // The locked shape draws at its ratio inside a box of another shape.
    turned.SetRotate(0);
    turned.SetBounds(0, 0, 200, 200);
    std::unique_ptr<TOVBitmap> dest;
    // With the ratio locked at 2, the 200 × 200 box receives a rectangle about 200 wide and 100
    // high; the tolerance of 4 allows for the border and rounding.
    turned.RenderContent(dest, 200, 200, false, true, false, 0);
    const TRect ink = AlphaBox(*dest);
    EXPECT_NEAR(ink.Width(), 200, 4);
    EXPECT_NEAR(ink.Height(), 100, 4);
}

TEST(TOVShapeLayerState, FeaturesEdgeColourAndMeasures) {
    TTestLayerHost host;
    host.Options = {TOVLayerOption::loEdgeSmoothing};
    auto* shape = host.Add<TOVShapeLayer>();
    EXPECT_TRUE(shape->SupportsFeature(TOVLayerFeature::ovlfFill));
    EXPECT_TRUE(shape->SupportsFeature(TOVLayerFeature::ovlfGradient));
    EXPECT_TRUE(shape->SupportsFeature(TOVLayerFeature::ovlfShape));
    EXPECT_FALSE(shape->SupportsFeature(TOVLayerFeature::ovlfFont));
    EXPECT_EQ(shape->EdgeSmoothingColor(), clBlack) << "the border forms the outline";
    shape->SetBorderColor(clNone);
    EXPECT_EQ(shape->EdgeSmoothingColor(), clRed) << "else the plain fill";
    shape->SetFillColor2(clBlue);
    EXPECT_EQ(shape->EdgeSmoothingColor(), clNone) << "a gradient has no one colour";
    shape->SetShape(ovsRectangle);
    shape->SetFillColor2(clNone);
    EXPECT_EQ(shape->EdgeSmoothingColor(), clNone) << "never for rectangles";

    shape->SetShape(ovsEllipse);
    shape->SetBounds(0, 0, 40, 20);
    // An ellipse in a 40 × 20 box has semi-axes 20 and 10, so its area is π × 20 × 10 ≈ 628.3.
    EXPECT_NEAR(shape->RulerValue(TOVRulerAspect::ovrArea), std::numbers::pi * 20 * 10, 1e-9);
    shape->SetShape(ovsDiamond);
    // For the diamond in the 40 × 20 box, the length reported is 2 × (40 + 20) = 120.
    EXPECT_DOUBLE_EQ(shape->RulerValue(TOVRulerAspect::ovrLength), 120);
}

TEST(TOVShapeLayerRendering, AShapeTooLargeToRenderSaysTheBitmapIsUnavailable) {
    TOVShapeLayer shape(nullptr);
    // 300000 × 300000 is 9e10 pixels.
    shape.SetBounds(0, 0, 300000, 300000);
    std::unique_ptr<TOVBitmap> dest;
    try {
        shape.RenderContent(dest, 300000, 300000, false, true, false, 0);
        FAIL() << "rendered 9e10 pixels";
    } catch (const EOVException& e) {
        EXPECT_STREQ(e.what(), "Bitmap is unavailable");
    }
    // When the bitmap cannot be made, dest is left empty.
    EXPECT_FALSE(dest);
    shape.SetBounds(0, 0, 40, 20);
    shape.RenderContent(dest, 40, 20, false, true, false, 0);
    EXPECT_TRUE(dest && dest->IsSize(40, 20)) << "the layer renders at a sound size again";
}
