// The image layer: construction, its operations, RenderContent, and the plain, rotated and
// magnified paths.

#include "tests/layers/LayerTestSupport.h"
#include "tests/support/BitmapHelpers.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace ov;
using namespace ov::test;
using enum TOVPixelFormat;

namespace {

// An image layer whose test sees the scratch bitmap that paints turn layers into.
class TScratchImageLayer : public TOVImageLayer {
public:
    using TOVImageLayer::TOVImageLayer;
    // Re-exports the base class's ScratchBitmap() as a public static reference, so the
    // turned-layer test can reset the scratch bitmap before a paint and then check whether that
    // paint left it empty.
    static std::unique_ptr<TOVBitmap>& Scratch() { return ScratchBitmap(); }
};

// Builds paint parameters whose destination and source sizes both equal the buffer's, so a paint
// covers the whole buffer at scale one unless a test overrides the fields. The tests pass index 0
// for the background and 1 for a layer above it.
TOVLayerPaintParams ParamsFor(TOVBitmap& aBuffer, int aIndex) {
    TOVLayerPaintParams params;
    params.DstBitmap = &aBuffer;
    params.LyrIdx = aIndex;
    params.dxDst = params.dxSrc = aBuffer.GetWidth();
    params.dyDst = params.dySrc = aBuffer.GetHeight();
    return params;
}

// Mid grey 128 marks every pixel a paint leaves untouched, so the tests can read TRGB{128, 128,
// 128} to see where drawing stopped.
std::unique_ptr<TOVBitmap> GreyBuffer(int32_t aWidth, int32_t aHeight) {
    auto buffer = std::make_unique<TOVBitmap>(aWidth, aHeight, ov24RGB);
    buffer->Fill(TRGBA{128, 128, 128, 255});
    return buffer;
}

} // namespace

// ---- Construction and operations -----------------------------------------------------------------------

TEST(ImageLayerCreate, TemplatesAreAdoptedOrShapedFrom) {
    auto own = std::make_unique<TOVBitmap>(5, 4, ov8g);
    TOVBitmap* raw = own.get();
    // Passing ownership with true keeps the very bitmap given, so the pointer compares equal.
    TOVImageLayer adopted(nullptr, std::move(own), true);
    EXPECT_EQ(adopted.GetBitmap(), raw);

    TOVBitmap shape(7, 3, ov32RGB);
    // Given only a pointer, the layer makes its own bitmap of the same size and format rather than
    // taking this one.
    TOVImageLayer shaped(nullptr, &shape);
    EXPECT_NE(shaped.GetBitmap(), &shape);
    EXPECT_TRUE(shaped.GetBitmap()->IsSize(7, 3, ov32RGB));

    // A layer built from a width and height gets a 24-bit RGB bitmap and is shown at its original
    // size.
    TOVImageLayer sized(nullptr, 9, 2);
    EXPECT_TRUE(sized.GetBitmap()->IsSize(9, 2, ov24RGB));
    EXPECT_TRUE(sized.IsOriginalSize());
    EXPECT_EQ(sized.GetWidthD(), 9);
    EXPECT_FALSE(sized.GetModified()) << "construction raises no change";
}

TEST(ImageLayerCreate, FlatteningResetsTheQualityFactorForSmallLayers) {
    TTestVectorLayer vector(nullptr);
    vector.SetBounds(3, 4, 500, 500);
    vector.SetRotate(30);
    vector.SetBorderColor(clBlue);
    vector.SetName("flat");
    // Flattening renders the vector layer into a new bitmap. Rotation is dropped and the border
    // cleared, while the name and position carry over. At 500 x 500 the 2.0 factor is reset to 1.
    TOVImageLayer flat(nullptr, vector, 2.0, false);
    // LastWidth is the width the vector layer was last rendered at: 500 rather than 1000 shows
    // factor 1 was used.
    EXPECT_EQ(vector.LastWidth, 500) << "250,000 pixels: factor 1";
    EXPECT_TRUE(flat.GetBitmap()->IsSize(500, 500));
    EXPECT_TRUE(flat.IsOriginalSize());
    EXPECT_EQ(flat.GetRotate(), 0);
    EXPECT_EQ(flat.GetBorderColor(), clNone);
    EXPECT_EQ(flat.GetName(), "flat");
    EXPECT_EQ(flat.GetPosXD(), 3);

    TTestVectorLayer large(nullptr);
    large.SetBounds(0, 0, 1000, 1000);
    // At 1000 x 1000 the factor 1.5 is kept, giving a 1500 x 1500 bitmap that is shown scaled back
    // to 1000.
    TOVImageLayer fine(nullptr, large, 1.5, false);
    EXPECT_TRUE(fine.GetBitmap()->IsSize(1500, 1500));
    EXPECT_EQ(fine.GetWidthD(), 1000) << "shown at the layer's size";
}

TEST(ImageLayerClear, ClearWhiteAtZeroSizeGivesOneWhitePixelAtOneOne) {
    TTestLayerHost view;
    auto* layer = view.Add<TOVImageLayer>(30, 20);
    layer->SetBounds(7, 8, 60, 40);
    // A zero width and height still give a 1 x 1 bitmap. Both sizes are at most 1, so both
    // positions become 1.
    layer->Clear(clWhite, 0, 0);
    EXPECT_TRUE(layer->GetBitmap()->IsSize(1, 1, ov24RGB));
    EXPECT_EQ(layer->GetBitmap()->GetPixels(0, 0), (TRGB{255, 255, 255}));
    EXPECT_EQ(layer->GetPosXD(), 1.0);
    EXPECT_EQ(layer->GetPosYD(), 1.0);
    EXPECT_TRUE(layer->IsOriginalSize());
    EXPECT_FALSE(view.Changes.empty());

    layer->SetBounds(7, 8, 60, 40);
    // With width 5 and height 1, only the y position moves to 1.
    layer->Clear(clRed, 5, 1);
    EXPECT_EQ(layer->GetPosXD(), 7) << "a width above 1 keeps the position";
    EXPECT_EQ(layer->GetPosYD(), 1.0);
}

TEST(ImageLayerCropAlpha, CroppingKeepsTheDisplayedScale) {
    TOVImageLayer layer(nullptr, 100, 100);
    TOVBitmap* alpha = layer.GetBitmap()->GetAlphaChannel();
    alpha->Fill(0.0);
    // FillRect makes pixels 10 to 59 opaque on both axes, a 50-pixel square, so cropping leaves a
    // 50 x 50 bitmap.
    alpha->FillRect(10, 10, 59, 59, 255);
    layer.SetBounds(0, 0, 200, 200);
    ASSERT_TRUE(layer.CropAlpha());
    EXPECT_TRUE(layer.GetBitmap()->IsSize(50, 50));
    // The layer is shown at twice its pixel size, so the 10-pixel crop offset becomes 20 display
    // units and the 50 pixels become 100.
    EXPECT_EQ(layer.GetPosXD(), 20);
    EXPECT_EQ(layer.GetPosYD(), 20);
    EXPECT_EQ(layer.GetWidthD(), 100);
    EXPECT_EQ(layer.GetHeightD(), 100);

    TOVImageLayer own(nullptr, 100, 100);
    own.GetBitmap()->GetAlphaChannel()->Fill(0.0);
    own.GetBitmap()->GetAlphaChannel()->FillRect(10, 10, 59, 59, 255);
    // Without SetBounds the layer is shown at its pixel size, so the offset stays 10 and the layer
    // stays at original size.
    ASSERT_TRUE(own.CropAlpha());
    EXPECT_EQ(own.GetPosXD(), 10);
    EXPECT_TRUE(own.IsOriginalSize());

    TOVImageLayer clear(nullptr, 8, 8);
    clear.GetBitmap()->GetAlphaChannel()->Fill(0.0);
    clear.SetBounds(3, 3, 16, 16);
    // A fully transparent layer has nothing to crop: CropAlpha returns false and leaves the
    // bitmap, position and displayed size as they were.
    EXPECT_FALSE(clear.CropAlpha());
    EXPECT_TRUE(clear.GetBitmap()->IsSize(8, 8));
    EXPECT_EQ(clear.GetPosXD(), 3);
    EXPECT_EQ(clear.GetWidthD(), 16);
}

TEST(ImageLayerUpdate, ChangedPixelsInvalidateTheCachesInTheNextUpdatePass) {
    TLayerTestView view;
    auto* layer = view.Add<TOVImageLayer>(4, 4);
    view.Update();
    std::vector<int> changes;
    view.SetOnImageChangeEx([&](TObject*, int aSource) { changes.push_back(aSource); });
    // The flag is seen on the next view Update, which raises OnImageChangeEx once with source 3
    // and clears it. A third Update therefore raises nothing.
    layer->GetBitmap()->SetModified_UpdateLayer(true);
    view.Update();
    EXPECT_EQ(changes, std::vector<int>{3});
    EXPECT_FALSE(layer->GetBitmap()->GetModified_UpdateLayer()) << "cleared by the notification";
    view.Update();
    EXPECT_EQ(changes.size(), 1u);

    layer->GetBitmap()->SetModified(true);
    // Since a modified bitmap makes the layer modified, the false read back shows that clearing
    // the layer's flag also cleared the bitmap's.
    layer->SetModified(false);
    EXPECT_FALSE(layer->GetModified());
    layer->GetBitmap()->SetModified(true);
    EXPECT_TRUE(layer->GetModified()) << "a modified bitmap makes a modified layer";
}

// ---- RenderContent ---------------------------------------------------------------------------------------

TEST(ImageLayerRender, MeasuringAndGeometryPassesDrawNothing) {
    TOVImageLayer layer(nullptr, 4, 4);
    for (uint8_t purpose : {2, 3}) {
        std::unique_ptr<TOVBitmap> dest;
        // Purposes 2 and 3 produce no bitmap at all.
        layer.RenderContent(dest, 10, 10, false, true, false, purpose);
        EXPECT_EQ(dest, nullptr);
    }
    std::unique_ptr<TOVBitmap> dest;
    // Sizes below 1 fall back to the bitmap's own 4 x 4.
    layer.RenderContent(dest, 0, -1, false, true, false, 0);
    ASSERT_NE(dest, nullptr);
    EXPECT_TRUE(dest->IsSize(4, 4)) << "below 1: the original size";
}

TEST(ImageLayerRender, DisplayAspectRatioCentresOnTransparentOrWhiteMargins) {
    TTestLayerHost view;
    auto* layer = view.Add<TOVImageLayer>(40, 20);
    layer->GetBitmap()->Fill(TRGBA{0, 0, 255, 255});

    std::unique_ptr<TOVBitmap> dest;
    // Kept in proportion, the 40 x 20 image fills 40 x 20 of the 40 x 40 target, centred with
    // 10-row margins. So rows 5 and 35 are margin and row 20 is image.
    layer->CopyToBitmap(dest, 40, 40, true, true);
    EXPECT_EQ(view.Drawn, std::vector<int>{1}) << "the host may change fresh content";
    ASSERT_TRUE(dest->IsSize(40, 40));
    EXPECT_EQ(dest->GetAlpha(20, 5), 0) << "margin above";
    EXPECT_EQ(dest->GetAlpha(20, 20), 255);
    EXPECT_EQ(dest->GetPixels(20, 20), (TRGB{0, 0, 255}));
    EXPECT_EQ(dest->GetAlpha(20, 35), 0) << "margin below";

    // Without alpha the result has no alpha channel and the margins are white instead of
    // transparent.
    layer->CopyToBitmap(dest, 40, 40, false, true);
    EXPECT_FALSE(dest->HasAlphaChannel());
    EXPECT_EQ(dest->GetPixels(20, 5), (TRGB{255, 255, 255}));
    EXPECT_EQ(dest->GetPixels(20, 20), (TRGB{0, 0, 255}));
}

TEST(ImageLayerRender, WithoutAlphaTheContentIsFlattenedOntoWhite) {
    TOVImageLayer layer(nullptr, 2, 1);
    layer.GetBitmap()->Fill(TRGBA{0, 0, 0, 255});
    layer.GetBitmap()->SetAlpha(0, 0, 0);
    std::unique_ptr<TOVBitmap> dest;
    // With alpha off, the transparent pixel is composed onto white and the opaque black one is
    // kept.
    layer.RenderContent(dest, 0, 0, false, false, false, 1);
    EXPECT_FALSE(dest->HasAlphaChannel());
    EXPECT_EQ(dest->GetPixels(0, 0), (TRGB{255, 255, 255}));
    EXPECT_EQ(dest->GetPixels(1, 0), (TRGB{0, 0, 0}));
}

TEST(ImageLayerRender, TheBorderIsDrawnIntoTheContentScaledWithIt) {
    TOVImageLayer layer(nullptr, 10, 10);
    layer.GetBitmap()->Fill(TRGBA{255, 255, 255, 255});
    layer.SetBorderColor(clBlack);
    layer.SetBorderWidth(1);
    std::unique_ptr<TOVBitmap> dest;
    // At 10 x 10 the 1-pixel border takes the outer ring of the content: edge pixels are black and
    // (1, 1) stays white.
    layer.RenderContent(dest, 10, 10, false, true, false, 1);
    EXPECT_EQ(dest->GetPixels(0, 5), (TRGB{0, 0, 0}));
    EXPECT_EQ(dest->GetPixels(9, 9), (TRGB{0, 0, 0}));
    EXPECT_EQ(dest->GetPixels(1, 1), (TRGB{255, 255, 255}));
}

TEST(DrawBorderRect, PensOfOneToThreeStayInsideTheBox) {
    for (int32_t pen = 0; pen <= 3; ++pen) {
        SCOPED_TRACE(pen);
        TOVBitmap bitmap(16, 16, ov24RGB);
        bitmap.Fill(TRGBA{255, 255, 255, 255});
        // The box starts at (2, 3) and is 10 x 8, covering x 2 to 11 and y 3 to 10. For example,
        // pen 2 paints columns 2, 3, 10 and 11 and rows 3, 4, 9 and 10, and pen 0 paints nothing.
        DrawBorderRect(bitmap, 2, 3, clBlack, pen, 10, 8);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const bool inBox = x >= 2 && x < 12 && y >= 3 && y < 11;
                // A pixel is in the band when it lies inside the box and within pen pixels of any
                // of its edges.
                const bool inBand = inBox && (x < 2 + pen || x >= 12 - pen || y < 3 + pen || y >= 11 - pen);
                const TRGB expected = inBand ? TRGB{0, 0, 0} : TRGB{255, 255, 255};
                EXPECT_EQ(bitmap.GetPixels(x, y), expected) << x << "," << y;
            }
    }
}

// ---- Painting ---------------------------------------------------------------------------------------------

TEST(ImageLayerPaint, ALoneUnmovedBackgroundTakesThePlainPath) {
    TLayerTestView view;
    TOVImageLayer* background = view.Background();
    background->GetBitmap()->Allocate(30, 20, ov24RGB);
    Randomize(*background->GetBitmap(), 5);
    // The plain path needs the background alone and not in editing mode.
    ASSERT_FALSE(view.IsLayerEditingMode());
    auto buffer = GreyBuffer(50, 40);
    TOVLayerPaintParams params = ParamsFor(*buffer, 0);
    params.xDst = 4;
    params.yDst = 6;
    params.dxDst = 30;
    params.dyDst = 20;
    params.dxSrc = 30;
    params.dySrc = 20;
    // Equal 30 x 20 source and destination copy pixel for pixel: (0, 0) lands at (4, 6) and (29,
    // 19) at (33, 25). Column 3 stays grey.
    background->PaintTo(params);
    EXPECT_EQ(background->GetDrawingInfo(), (TOVDrawingInfo{4, 6, 30, 20, 0, 0, 30, 20}));
    EXPECT_EQ(buffer->GetPixels(4, 6), background->GetBitmap()->GetPixels(0, 0));
    EXPECT_EQ(buffer->GetPixels(33, 25), background->GetBitmap()->GetPixels(29, 19));
    EXPECT_EQ(buffer->GetPixels(3, 6), (TRGB{128, 128, 128}));

    // A handler of the layer event takes the layered path, which raises it once.
    int raised = 0;
    // A handler of OnBeforeDrawLayer takes the paint off the plain path, and the handler runs once
    // per paint.
    view.SetOnBeforeDrawLayer([&](TObject*, TOVBitmap*, int) { ++raised; });
    background->PaintTo(ParamsFor(*buffer, 0));
    EXPECT_EQ(raised, 1);
}

TEST(ImageLayerPaint, ARotatedLayerKeepsItsBoxAndReportsTheTurnedCorners) {
    TLayerSettingsGuard settings;
    // The guard restores the global settings after the test. No cache methods means nothing is
    // cached.
    OVGlobalSettings().SetLayerCacheMethods({});
    TTestLayerHost view;
    auto* layer = view.Add<TOVImageLayer>(40, 20);
    Randomize(*layer->GetBitmap(), 3);
    layer->SetBounds(30, 30, 40, 20);
    // The 40 x 20 layer at (30, 30) turns 90 degrees about its centre (50, 40), so its footprint
    // becomes 20 wide and 40 tall, spanning x 40 to 60 and y 20 to 60. The box itself is kept.
    layer->SetRotate(90);
    auto buffer = GreyBuffer(100, 100);
    layer->PaintTo(ParamsFor(*buffer, 1));

    EXPECT_EQ(layer->GetPosX(), 30);
    EXPECT_EQ(layer->GetPosY(), 30);
    EXPECT_EQ(layer->GetWidth(), 40);
    EXPECT_EQ(layer->GetHeight(), 20);
    const std::array<TPoint, 4> corners{{{40, 60}, {40, 20}, {60, 20}, {60, 60}}};
    EXPECT_EQ(layer->RotatedClientAreaPts, corners);

    // The pixels are those of the bitmap turned with the nearest-pixel rotation.
    TOVBitmap turned(layer->GetBitmap());
    turned.Rotate(90, TOVAntialiasMode::ovrNone, clNone);
    auto expected = GreyBuffer(100, 100);
    turned.RenderToTOVBitmapEx(expected.get(), 40, 20, 20, 40, 0, 0, 20, 40, true, 255,
                               TResampleFilter::rfNone, TOVRenderOperation::ovlNormal, 1.0);
    EXPECT_TRUE(SameBytes(*buffer, *expected));
}

TEST(ImageLayerPaint, ARotatedLayerIsCachedAndItsWarmPaintEqualsTheCold) {
    TLayerSettingsGuard settings;
    OVGlobalSettings().SetLayerCacheMethods(AllCacheMethods());
    TTestLayerHost view;
    auto* layer = view.Add<TOVImageLayer>(40, 20);
    Randomize(*layer->GetBitmap(), 3);
    Randomize(*layer->GetBitmap()->GetAlphaChannel(), 4);
    layer->SetBounds(30, 30, 40, 20);
    layer->SetRotate(30);
    layer->SetOpacity(0.5);
    auto cold = GreyBuffer(100, 100);
    TOVLayerPaintParams params = ParamsFor(*cold, 1);
    params.Filter = TResampleFilter::rfFastLinear;
    // The first paint fills the cache, and the second draws from it and must match byte for byte.
    // The second comparison shows the layer really drew.
    layer->PaintTo(params);
    auto warm = GreyBuffer(100, 100);
    params.DstBitmap = warm.get();
    layer->PaintTo(params);
    EXPECT_TRUE(SameBytes(*cold, *warm));
    EXPECT_FALSE(SameBytes(*cold, *GreyBuffer(100, 100)));
    EXPECT_EQ(layer->GetWidth(), 40);
}

// A turned layer kept in no cache is drawn straight from its pixels, without a turned copy; a host that
// takes the drawn content gets the turned copy and the same pixels on screen. Angles, sizes, zooms,
// rotation filters and a scrolled view.
TEST(ImageLayerPaint, ATurnedLayerDrawnWithoutATurnedCopyGivesTheSamePixels) {
    TLayerSettingsGuard settings;
    OVGlobalSettings().SetLayerCacheMethods({});
    // A case counts as direct only when the host does not take the content and the scratch bitmap
    // stays empty after the paint.
    int direct = 0;
    for (const auto& [w, h] : {std::pair{40, 20}, std::pair{97, 61}})
        for (const double angle : {0.5, 30.0, 89.9, 90.0, 135.0, 270.25})
            for (const double zoom : {100.0, 50.0, 137.0})
                for (const TOVAntialiasMode filter :
                     {TOVAntialiasMode::ovrNone, TOVAntialiasMode::ovrBilinear}) {
                    // Each call builds a fresh host so no cached state passes between the handled
                    // and unhandled runs. BeforeDrawLayerHandled makes the host take the drawn
                    // content, which forces the turned copy.
                    auto paint = [&](bool aHandled) {
                        TTestLayerHost view;
                        view.SetZoom(zoom);
                        view.ScrollX = 7;
                        view.BeforeDrawLayerHandled = aHandled;
                        auto* layer = view.Add<TScratchImageLayer>(w, h);
                        Randomize(*layer->GetBitmap(), 3);
                        Randomize(*layer->GetBitmap()->GetAlphaChannel(), 4);
                        // Clears the alpha channel's full flag after the random fill.
                        layer->GetBitmap()->GetAlphaChannel()->SetFull(false);
                        layer->SetBounds(30, 20, w, h);
                        layer->SetRotate(angle);
                        layer->SetOpacity(0.75);
                        auto buffer = GreyBuffer(160, 130);
                        TOVLayerPaintParams params = ParamsFor(*buffer, 1);
                        params.RotationFilter = filter;
                        // Resetting before the paint makes the empty check reflect this paint
                        // only.
                        TScratchImageLayer::Scratch().reset();
                        layer->PaintTo(params);
                        if (!aHandled && TScratchImageLayer::Scratch()->IsEmpty())
                            ++direct;
                        return buffer;
                    };
                    const auto copied = paint(true), drawn = paint(false);
                    EXPECT_TRUE(SameBytes(*copied, *drawn))
                        << w << "x" << h << " at " << angle << ", zoom " << zoom << ", filter "
                        << static_cast<int>(filter);
                }
    // Every case but these is drawn without a copy: the interpolated quarter turns (turned by shears, 2
    // sizes at 3 zooms), and the turns whose canvas the image covers whole, so that only turning tells
    // whether their alpha comes out full: 0.5° of 40 x 20, 89.9° and 270.25° of both (2 filters at 3
    // zooms each).
    EXPECT_EQ(direct, 2 * 6 * 3 * 2 - 2 * 3 - 5 * 2 * 3);
}

TEST(ImageLayerPaint, AScaledLayerIsResampledWithTheViewsFilter) {
    TLayerSettingsGuard settings;
    OVGlobalSettings().SetLayerCacheMethods({});
    TTestLayerHost view;
    auto* layer = view.Add<TOVImageLayer>(10, 10);
    layer->GetBitmap()->Fill(TRGBA{10, 200, 30, 255});
    layer->SetBounds(5, 5, 20, 30);
    auto buffer = GreyBuffer(40, 40);
    // The 10 x 10 bitmap shown at 20 x 30 from (5, 5) covers x 5 to 24 and y 5 to 34. So (24, 34)
    // has the layer's colour and (25, 35) stays grey.
    layer->PaintTo(ParamsFor(*buffer, 1));
    EXPECT_EQ(layer->GetDrawingInfo(), (TOVDrawingInfo{5, 5, 20, 30, 0, 0, 10, 10}));
    EXPECT_EQ(buffer->GetPixels(24, 34), (TRGB{10, 200, 30}));
    EXPECT_EQ(buffer->GetPixels(25, 35), (TRGB{128, 128, 128}));
}

TEST(ImageLayerPaint, BothMagnifierStylesShowWhatLiesBelowEnlarged) {
    for (TOVMagnifyStyle style : {TOVMagnifyStyle::ovmRectangle, TOVMagnifyStyle::ovmEllipse}) {
        SCOPED_TRACE(static_cast<int>(style));
        TTestLayerHost view;
        auto* layer = view.Add<TOVImageLayer>(20, 20);
        layer->GetBitmap()->Fill(TRGBA{0, 0, 0, 255});
        layer->SetBounds(20, 20, 20, 20);
        layer->Magnify.Enabled = true;
        layer->Magnify.Rate = 2;
        layer->Magnify.Style = style;
        // Below: a white square on grey, centred under the layer.
        auto buffer = GreyBuffer(60, 60);
        // The white square spans 26 to 33, 8 pixels centred on (30, 30), the layer's centre.
        for (int32_t y = 26; y < 34; ++y)
            for (int32_t x = 26; x < 34; ++x)
                buffer->SetPixels(x, y, TRGB{255, 255, 255});
        // The blue pixel at the layer's corner shows whether that corner is painted over.
        buffer->SetPixels(20, 20, TRGB{0, 0, 255});
        layer->PaintTo(ParamsFor(*buffer, 1));
        // The 8-pixel square shows twice as large: 16 pixels around the centre (a blend with alpha 255,
        // the ellipse's, leaves white one level short; the rectangle is copied).
        const uint8_t white = style == TOVMagnifyStyle::ovmRectangle ? 255 : 254;
        EXPECT_EQ(buffer->GetPixels(23, 30), (TRGB{white, white, white}));
        EXPECT_EQ(buffer->GetPixels(30, 23), (TRGB{white, white, white}));
        EXPECT_EQ(buffer->GetPixels(21, 30), (TRGB{128, 128, 128}));
        // The corner of the layer: magnified grey in a rectangle, untouched outside an ellipse.
        const TRGB corner = style == TOVMagnifyStyle::ovmRectangle ? TRGB{128, 128, 128} : TRGB{0, 0, 255};
        // The rectangle covers the corner with magnified grey. The ellipse misses the corner, so
        // the blue stays.
        EXPECT_EQ(buffer->GetPixels(20, 20), corner);
        EXPECT_NE(buffer->GetPixels(30, 30), (TRGB{0, 0, 0})) << "not the layer's own black";
    }
}

TEST(ImageLayerPaint, TheMagnifierNeedsARateOfOneAndALayerAboveTheBackground) {
    TTestLayerHost view;
    auto* layer = view.Add<TOVImageLayer>(4, 4);
    layer->GetBitmap()->Fill(TRGBA{0, 0, 0, 255});
    layer->Magnify.Enabled = true;
    // A rate below 1 turns the magnifier off, so the layer paints its own black.
    layer->Magnify.Rate = 0.5;
    auto buffer = GreyBuffer(10, 10);
    layer->PaintTo(ParamsFor(*buffer, 1));
    EXPECT_EQ(buffer->GetPixels(1, 1), (TRGB{0, 0, 0})) << "its own content";
}
