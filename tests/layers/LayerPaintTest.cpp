// Painting layers onto a known back buffer, against a host without any view: the blend of every operation,
// transparency, opacity and alpha source; flips and borders; the content and draw caches; effects and their
// limits.

#include "graphics/compositing/OVRenderOperations.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/BitmapHelpers.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace ov;
using namespace ov::test;
using enum TOVPixelFormat;
using enum TOVRenderOperation;

namespace {

// A 60 x 50 back buffer of seeded noise.
std::unique_ptr<TOVBitmap> NoiseBuffer(uint32_t aSeed = 7) {
    // Every call with the same seed yields the same bytes, and the tests rely on this: a second
    // NoiseBuffer() serves as the untouched reference to compare a painted buffer against.
    auto buffer = std::make_unique<TOVBitmap>(60, 50, ov24RGB);
    Randomize(*buffer, aSeed);
    return buffer;
}

// The painting arguments of a view at zoom 100 whose visible canvas is aBuffer's size.
TOVLayerPaintParams ParamsFor(TOVBitmap& aBuffer, int aIndex, bool aEnableAlpha = true) {
    // Source and destination extents are equal, so one layer pixel lands on one buffer pixel; the
    // 20 x 16 layer at (10, 12) covers columns 10–29 and rows 12–27.
    TOVLayerPaintParams params;
    params.DstBitmap = &aBuffer;
    params.LyrIdx = aIndex;
    params.dxDst = params.dxSrc = aBuffer.GetWidth();
    params.dyDst = params.dySrc = aBuffer.GetHeight();
    params.EnableAlpha = aEnableAlpha;
    return params;
}

// An image layer of 20 x 16 noise at (10, 12), with an alpha channel of noise when asked.
TOVImageLayer* AddNoiseLayer(TTestLayerHost& aView, bool aWithAlpha) {
    // The bitmap and its alpha use different seeds (11 and 13), so colour and alpha vary
    // independently. Without aWithAlpha the alpha channel is left as the layer created it.
    auto* layer = aView.Add<TOVImageLayer>(20, 16);
    Randomize(*layer->GetBitmap(), 11);
    if (aWithAlpha)
        Randomize(*layer->GetBitmap()->GetAlphaChannel(), 13);
    // SetBounds keeps the layer's own 20 x 16 size, so painting involves no scaling and can be
    // compared with a 1:1 RenderToTOVBitmapEx.
    layer->SetBounds(10, 12, 20, 16);
    return layer;
}

// One weighting case: the same operation, transparency and opacity go to the layer and to the
// reference render, so any difference comes from the layer's paint path.
struct TBlendCase {
    TOVRenderOperation Operation;
    int32_t Transparency;
    double Opacity;
};

} // namespace

// Nine cases times three alpha sources give 27 paints, and each must match the bitmap renderer
// byte for byte, including transparency 0 and the non-normal operations.
TEST(LayerPaint, AnImageLayerBlendsExactlyAsTheRendererWithEveryOperationAndWeight) {
    TLayerSettingsGuard settings;
    // An empty cache-method set makes each paint render directly, with no cached content.
    OVGlobalSettings().SetLayerCacheMethods({});
    const TBlendCase cases[] = {{ovlNormal, 255, 1.0}, {ovlNormal, 128, 1.0}, {ovlNormal, 255, 0.3},
                                {ovlNormal, 0, 1.0},   {ovlAdd, 200, 0.8},    {ovlMul, 255, 1.0},
                                {ovlXOR, 90, 0.5},     {ovlDiv, 255, 0.6},    {ovlSub, 255, 1.0}};
    // Channel fills the alpha with noise and enables alpha; None enables alpha on a layer whose
    // alpha was never filled; Disabled has alpha noise but passes EnableAlpha false, so that alpha
    // must be ignored.
    enum class TAlphaSource { Channel, None, Disabled };
    for (const TBlendCase& blend : cases)
        for (TAlphaSource source : {TAlphaSource::Channel, TAlphaSource::None, TAlphaSource::Disabled}) {
            SCOPED_TRACE(testing::Message()
                         << static_cast<int>(blend.Operation) << " T=" << blend.Transparency
                         << " O=" << blend.Opacity << " alpha=" << static_cast<int>(source));
            // Each combination gets a fresh host and layer, so no setting or cache from an earlier
            // combination carries over.
            TTestLayerHost view;
            TOVImageLayer* layer = AddNoiseLayer(view, source != TAlphaSource::None);
            layer->SetOperation(blend.Operation);
            layer->SetTransparency(blend.Transparency);
            layer->SetOpacity(blend.Opacity);
            const bool enableAlpha = source != TAlphaSource::Disabled;

            auto painted = NoiseBuffer();
            layer->PaintTo(ParamsFor(*painted, 1, enableAlpha));

            auto expected = NoiseBuffer();
            // The reference draws the whole 20 x 16 bitmap at the layer's box with no resample
            // filter, which is what the layer should do at zoom 100.
            layer->GetBitmap()->RenderToTOVBitmapEx(expected.get(), 10, 12, 20, 16, 0, 0, 20, 16, enableAlpha,
                                                    blend.Transparency, TResampleFilter::rfNone,
                                                    blend.Operation, blend.Opacity);
            EXPECT_TRUE(SameBytes(*painted, *expected));
        }
}

// A 1 x 1 layer over a flat-coloured buffer isolates the per-pixel formula, with both the layer
// transparency and the pixel alpha below 255.
TEST(LayerPaint, TheNormalBlendIsTheDocumentedFormula) {
    TTestLayerHost view;
    auto* layer = view.Add<TOVImageLayer>(1, 1);
    layer->GetBitmap()->SetPixels(0, 0, TRGB{200, 100, 0});
    layer->GetBitmap()->SetAlpha(0, 0, 180);
    layer->SetBounds(3, 4, 1, 1);
    layer->SetTransparency(150);
    layer->SetOpacity(0.5);
    TOVBitmap buffer(8, 8, ov24RGB);
    buffer.Fill(TRGBA{40, 60, 250, 255});
    layer->PaintTo(ParamsFor(buffer, 1));
    // E = Trunc(0.5 × min(150, 180)) = 75; c = d + ((E × (s − d)) >> 8).
    const int e = 75;
    EXPECT_EQ(buffer.GetPixels(3, 4), (TRGB{static_cast<uint8_t>(40 + ((e * (200 - 40)) >> 8)),
                                            static_cast<uint8_t>(60 + ((e * (100 - 60)) >> 8)),
                                            static_cast<uint8_t>(250 + ((e * (0 - 250)) >> 8))}));
    // (2, 4) lies just left of the 1 x 1 box at (3, 4) and must keep the fill colour.
    EXPECT_EQ(buffer.GetPixels(2, 4), (TRGB{40, 60, 250}));
}

TEST(LayerPaint, AFlippedLayerShowsItsMirrorImage) {
    TLayerSettingsGuard settings;
    OVGlobalSettings().SetLayerCacheMethods({});
    // Both flip directions are checked against a bitmap mirrored explicitly and then rendered
    // without a flip.
    for (TOVFlipDir flip : {TOVFlipDir::fdHorizontal, TOVFlipDir::fdVertical}) {
        TTestLayerHost view;
        TOVImageLayer* layer = AddNoiseLayer(view, true);
        layer->SetFlip(flip);
        auto painted = NoiseBuffer();
        layer->PaintTo(ParamsFor(*painted, 1));

        // The copy is flipped so that the layer's own bitmap stays as it is.
        TOVBitmap mirrored(layer->GetBitmap());
        mirrored.Flip(flip);
        auto expected = NoiseBuffer();
        mirrored.RenderToTOVBitmapEx(expected.get(), 10, 12, 20, 16, 0, 0, 20, 16, true, 255,
                                     TResampleFilter::rfNone, ovlNormal, 1.0);
        EXPECT_TRUE(SameBytes(*painted, *expected)) << static_cast<int>(flip);
        // This guards against a paint that changed nothing, which could otherwise match a
        // reference that also failed to draw.
        EXPECT_FALSE(SameBytes(*painted, *NoiseBuffer()));
    }
}

// A 2-pixel border is drawn inside the 20 x 16 box at (10, 12), which spans columns 10–29 and rows
// 12–27. The probes cover the outer corner, the second ring, the far corner and the bottom edge.
TEST(LayerPaint, TheBorderOfAnImageLayerLiesInsideItsBoxOnTheBackBuffer) {
    TTestLayerHost view;
    TOVImageLayer* layer = AddNoiseLayer(view, false);
    layer->SetBorderColor(clRed);
    layer->SetBorderWidth(2);
    auto painted = NoiseBuffer();
    layer->PaintTo(ParamsFor(*painted, 1));
    // TRGB lists blue first (compare the blend check in
    // CachesAndRendersStayWithinABoundAtAnyZoom), so {0, 0, 255} is clRed.
    const TRGB red{0, 0, 255};
    EXPECT_EQ(painted->GetPixels(10, 12), red);
    EXPECT_EQ(painted->GetPixels(11, 13), red);
    EXPECT_EQ(painted->GetPixels(29, 27), red);
    EXPECT_EQ(painted->GetPixels(20, 26), red);
    // (12, 14) is the first pixel inside the 2-pixel ring and shows bitmap pixel (2, 2), so the
    // border covers the image rather than shifting it.
    EXPECT_EQ(painted->GetPixels(12, 14), layer->GetBitmap()->GetPixels(2, 2));
    auto untouched = NoiseBuffer();
    // (9, 12) and (30, 28) lie one pixel outside the box on either side and must be untouched.
    EXPECT_EQ(painted->GetPixels(9, 12), untouched->GetPixels(9, 12));
    EXPECT_EQ(painted->GetPixels(30, 28), untouched->GetPixels(30, 28));
}

// ---- Caches ----------------------------------------------------------------------------------------------

// A view with one test layer at (5, 6), 30 x 20, and every cache method on.
class LayerCaching : public ::testing::Test {
protected:
    // Alpha 170 gives the vector layer partial transparency, so a cache that stored
    // already-blended pixels would show as a difference.
    void SetUp() override {
        OVGlobalSettings().SetLayerCacheMethods(AllCacheMethods());
        fLayer = fView.Add<TTestVectorLayer>();
        fLayer->SetBounds(5, 6, 30, 20);
        fLayer->Alpha = 170;
    }
    // Each paint starts from the same noise, so buffers from separate paints can be compared byte
    // for byte.
    std::unique_ptr<TOVBitmap> Paint() {
        auto buffer = NoiseBuffer();
        fLayer->PaintTo(ParamsFor(*buffer, 1));
        return buffer;
    }
    // fSettings is declared first, so it is built before and destroyed after the view and layer,
    // because members are destroyed in reverse order.
    TLayerSettingsGuard fSettings;
    TTestLayerHost fView;
    TTestVectorLayer* fLayer = nullptr;
};

// Renders counts content renders. Position, opacity, operation and transparency are applied when
// the cached content is blended, so only a change to what is drawn (the fill colour) renders
// again.
TEST_F(LayerCaching, ContentRendersOnceWhilePositionOpacityOrOperationChange) {
    Paint();
    EXPECT_EQ(fLayer->Renders, 1);
    fLayer->SetPosXD(9);
    Paint();
    fLayer->SetOpacity(0.5);
    Paint();
    fLayer->SetOperation(ovlAdd);
    Paint();
    fLayer->SetTransparency(100);
    Paint();
    EXPECT_EQ(fLayer->Renders, 1);
    fLayer->SetFillColor(clBlue);
    Paint();
    EXPECT_EQ(fLayer->Renders, 2) << "drawn content changed";
}

// Opacity 0.5 and transparency 200 make the blend weights non-trivial, so a cache holding blended
// pixels would give a second paint that differs.
TEST_F(LayerCaching, AWarmPaintEqualsTheColdOneAtHalfOpacity) {
    fLayer->SetOpacity(0.5);
    fLayer->SetTransparency(200);
    const auto cold = Paint();
    ASSERT_TRUE(fLayer->DrawCacheValid());
    const auto warm = Paint();
    EXPECT_EQ(fLayer->Renders, 1);
    EXPECT_TRUE(SameBytes(*cold, *warm)) << "the cache holds content, not content already blended";

    // And both equal a paint that keeps no cache at all.
    OVGlobalSettings().SetLayerCacheMethods({});
    // After caching is turned off, the layer is touched before the reference paint, so the
    // comparison is with a freshly rendered result.
    fLayer->Touch();
    const auto uncached = Paint();
    EXPECT_TRUE(SameBytes(*cold, *uncached));
}

// The draw cache is 30 wide; 31 and 29 are within one pixel of it and are served by stretching. 32
// is two pixels off the cached 30 and forces a render at the new width.
TEST_F(LayerCaching, TheDrawCacheServesABoxOnePixelOffAndNotTwo) {
    Paint();
    ASSERT_TRUE(fLayer->DrawCacheValid());
    fLayer->SetWidthD(31);
    Paint();
    EXPECT_EQ(fLayer->Renders, 1) << "one pixel wider: the draw cache stretches";
    fLayer->SetWidthD(29);
    Paint();
    EXPECT_EQ(fLayer->Renders, 1);
    fLayer->SetWidthD(32);
    Paint();
    EXPECT_EQ(fLayer->Renders, 2) << "two pixels wider than the cache: rendered again";
    EXPECT_EQ(fLayer->LastWidth, 32);
}

TEST_F(LayerCaching, ABoxReachingPastTheBufferKeepsNoDrawCacheButPaintsTheSame) {
    // 30 x 20 at (45, 6) reaches 15 columns past the 60-column buffer.
    fLayer->SetPosXD(45);
    // 45 + 30 = 75 > 60, so the box is clipped, and no draw cache is kept for a clipped box.
    const auto painted = Paint();
    EXPECT_FALSE(fLayer->DrawCacheValid());
    EXPECT_EQ(fLayer->DrawCache(), nullptr) << "no copy of the whole box is held";
    Paint();
    EXPECT_EQ(fLayer->Renders, 1) << "the content cache still serves";

    // Even without any cache, the clipped box must paint the same pixels.
    OVGlobalSettings().SetLayerCacheMethods({});
    fLayer->Touch();
    EXPECT_TRUE(SameBytes(*painted, *Paint()));

    OVGlobalSettings().SetLayerCacheMethods(AllCacheMethods());
    fLayer->SetPosXD(5);
    Paint();
    EXPECT_TRUE(fLayer->DrawCacheValid()) << "whole again";

    // A shadow is worth keeping, whatever shows of it.
    fLayer->SoftShadow.Enabled = true;
    fLayer->SetPosXD(45);
    fLayer->Touch();
    Paint();
    EXPECT_TRUE(fLayer->DrawCacheValid());
}

// At zoom 200 the 30 x 20 box at (5, 6) becomes 60 x 40 at (10, 12), and content is rendered at
// that size rather than scaled afterwards.
TEST_F(LayerCaching, ContentIsRenderedAtScreenResolution) {
    fView.SetZoom(200);
    Paint();
    EXPECT_EQ(fLayer->LastWidth, 60);
    EXPECT_EQ(fLayer->LastHeight, 40);
    EXPECT_EQ(fLayer->GetDrawingInfo(), (TOVDrawingInfo{10, 12, 60, 40, 0, 0, 60, 40}));
}

// Three cases: no cache methods means two paints give two renders; LayersCaching 1 leaves the
// layer at index 1 uncached, so renders go 3, 4; forced caching renders once (5) and then serves
// from cache.
TEST_F(LayerCaching, NoCacheIsKeptWithoutLayerCacheMethodsOrForTheLayerBeingResized) {
    OVGlobalSettings().SetLayerCacheMethods({});
    Paint();
    Paint();
    EXPECT_EQ(fLayer->Renders, 2);
    EXPECT_EQ(fLayer->ContentCache(), nullptr);

    OVGlobalSettings().SetLayerCacheMethods(AllCacheMethods());
    fView.LayersCaching = 1;
    Paint();
    Paint();
    EXPECT_EQ(fLayer->Renders, 4) << "LayersCaching 1 keeps caches below index 1 only";

    fView.LayersCaching = -1;
    OVGlobalSettings().SetLayerCacheMethods({});
    fLayer->SetForceLayerCaching(true);
    Paint();
    Paint();
    EXPECT_EQ(fLayer->Renders, 5) << "forced caching needs no global setting";
}

// Zoom 5000 turns a 1000 x 1000 box into 50000 x 50000 on screen. The rendered area must stay
// positive but at most 2048 × 2048 × 4 pixels, and int64_t keeps the product from overflowing.
TEST_F(LayerCaching, CachesAndRendersStayWithinABoundAtAnyZoom) {
    fLayer->SetBounds(0, 0, 1000, 1000);
    fView.SetZoom(5000);
    auto buffer = NoiseBuffer();
    fLayer->PaintTo(ParamsFor(*buffer, 1));
    const int64_t rendered = int64_t{fLayer->LastWidth} * fLayer->LastHeight;
    EXPECT_LE(rendered, int64_t{2048} * 2048 * 4) << "not the 50000 x 50000 of the zoomed box";
    EXPECT_GT(rendered, 0);
    EXPECT_FALSE(fLayer->DrawCacheValid());
    // What is visible is the layer's colour blended with its alpha.
    auto reference = NoiseBuffer();
    // The expected pixel is each channel of the buffer blended with the layer colour at the alpha
    // of 170 set in SetUp, listed blue, green, red as TRGB stores them.
    const TRGB d = reference->GetPixels(30, 30), s = TColor2TRGB(fLayer->Color);
    EXPECT_EQ(buffer->GetPixels(30, 30), (TRGB{OVBlendChannel(d.b, s.b, 170), OVBlendChannel(d.g, s.g, 170),
                                               OVBlendChannel(d.r, s.r, 170)}));
}

// With the no-anti-alias fast effect, a fast paint marks its render as fast and keeps no draw
// cache; the next quality paint must render again (2 renders).
TEST_F(LayerCaching, FastDrawingRendersWithoutAntiAliasingAndKeepsNoQualityCache) {
    OVGlobalSettings().SetLayerFastDrawingEffects({TOVLayerFastDrawingEffect::ovleNoAntiAlias});
    fView.FastDrawing = true;
    Paint();
    EXPECT_TRUE(fLayer->LastFast);
    EXPECT_FALSE(fLayer->DrawCacheValid());
    fView.FastDrawing = false;
    Paint();
    EXPECT_FALSE(fLayer->LastFast) << "a fast content cache is redrawn for quality";
    EXPECT_EQ(fLayer->Renders, 2);
}

// ovfFast is active at once and ovfNormal never is; ovfDelayed becomes active only after
// DelayLayersQuality.
TEST(LayerFastDrawing, AViewDrawsFastAlwaysOrWhileItIsNotStable) {
    TLayerTestView view;
    view.Add<TTestVectorLayer>();
    view.SetLayersFastDrawing(TOVFastDrawing::ovfFast);
    EXPECT_TRUE(view.LayersFastDrawingActive());
    view.SetLayersFastDrawing(TOVFastDrawing::ovfNormal);
    EXPECT_FALSE(view.LayersFastDrawingActive());
    view.SetLayersFastDrawing(TOVFastDrawing::ovfDelayed);
    view.DelayLayersQuality();
    EXPECT_TRUE(view.LayersFastDrawingActive());
}

// When the layer reports it is out of memory, it is skipped and the buffer is left as the noise it
// started with.
TEST_F(LayerCaching, ALayerThatCannotGetItsMemoryIsLeftOut) {
    fLayer->OutOfMemory = true;
    const auto painted = Paint();
    EXPECT_TRUE(SameBytes(*painted, *NoiseBuffer()));
    fLayer->OutOfMemory = false;
    EXPECT_FALSE(SameBytes(*Paint(), *NoiseBuffer())) << "and painted once memory is there";
}

// The 20 x 16 bitmap is stretched to 40 x 32 with a triangle filter requested in params. While
// fast drawing drops image filters, the result must equal a nearest-pixel resample rendered 1:1.
TEST(LayerFastDrawing, ImageFiltersAreDroppedWhileTheViewDrawsFast) {
    TLayerSettingsGuard settings;
    OVGlobalSettings().SetLayerCacheMethods({});
    OVGlobalSettings().SetLayerFastDrawingEffects({TOVLayerFastDrawingEffect::ovleNoImageFilters});
    TTestLayerHost view;
    TOVImageLayer* layer = AddNoiseLayer(view, false);
    layer->SetBounds(10, 12, 40, 32);
    view.FastDrawing = true;
    auto painted = NoiseBuffer();
    TOVLayerPaintParams params = ParamsFor(*painted, 1);
    params.Filter = TResampleFilter::rfTriangle;
    layer->PaintTo(params);

    TOVBitmap stretched(layer->GetBitmap());
    stretched.Resample(40, 32, TResampleFilter::rfNone);
    auto expected = NoiseBuffer();
    stretched.RenderToTOVBitmapEx(expected.get(), 10, 12, 40, 32, 0, 0, 40, 32, true, 255,
                                  TResampleFilter::rfNone, ovlNormal, 1.0);
    EXPECT_TRUE(SameBytes(*painted, *expected)) << "nearest pixels, not the triangle filter";
}

// ---- Effects ---------------------------------------------------------------------------------------------

TEST_F(LayerCaching, ASoftShadowFallsOutsideTheBoxExceptAbove500Percent) {
    // Alpha 255 makes the layer opaque, so inside the box only the layer shows and the shadow can
    // be seen only outside it.
    fLayer->Alpha = 255;
    fLayer->SoftShadow.Enabled = true;
    fLayer->SoftShadow.fOffsetXD = 3;
    fLayer->SoftShadow.fOffsetYD = 3;
    // The box spans columns 10–29 and rows 10–24. A shadow offset by (3, 3) reaches past it, so
    // (31, 27), two pixels beyond each edge, falls inside the shadow.
    fLayer->SetBounds(10, 10, 20, 15);
    const auto painted = Paint();
    const auto untouched = NoiseBuffer();
    // Just right of and below the box, the shadow darkens the buffer.
    const TRGB before = untouched->GetPixels(31, 27), after = painted->GetPixels(31, 27);
    EXPECT_LT(after.r + after.g + after.b, before.r + before.g + before.b);
    EXPECT_FALSE(fLayer->GetDrawingInfo().WidthDst > 20) << "the stored drawing info is the box's";

    // At zoom 600 the box's right edge at 30 is at 180 on screen. The white 400 x 400 buffer must
    // stay white at x = 185, which shows the shadow is not drawn past the box at this zoom.
    fView.SetZoom(600);
    fLayer->Touch();
    auto zoomed = std::make_unique<TOVBitmap>(400, 400, ov24RGB);
    zoomed->Fill(TRGBA{255, 255, 255, 255});
    fLayer->PaintTo(ParamsFor(*zoomed, 1));
    // The box ends at 180 on screen; nothing is drawn beyond it.
    EXPECT_EQ(zoomed->GetPixels(185, 160), (TRGB{255, 255, 255}));
    EXPECT_NE(zoomed->GetPixels(100, 100), (TRGB{255, 255, 255}));
}

TEST_F(LayerCaching, TheBackgroundCastsNoShadow) {
    // The background is painted as index 0, and a 20 x 20 white bitmap at x = 5 covers columns
    // 5–24.
    auto* background = fView.Background();
    background->GetBitmap()->Allocate(20, 20, clWhite, 255);
    background->SetPosXD(5);
    background->SoftShadow.Enabled = true;
    auto buffer = NoiseBuffer();
    background->PaintTo(ParamsFor(*buffer, 0));
    // (26, 10) lies just right of the background, where a shadow would fall; it must match the
    // untouched noise even though SoftShadow is enabled.
    EXPECT_EQ(buffer->GetPixels(26, 10), NoiseBuffer()->GetPixels(26, 10));
    EXPECT_EQ(buffer->GetPixels(10, 10), (TRGB{255, 255, 255}));
}

// A mask layer is delivered by GetBitmap as a 4 x 3 8-bit grey image: white content gives 255, and
// inverting gives 0. The content cache keeps its 24-bit colour form.
TEST(LayerBitmap, AMaskIsDeliveredAsGreyAndInvertedWhenAsked) {
    TLayerSettingsGuard settings;
    OVGlobalSettings().SetLayerCacheMethods(AllCacheMethods());
    TTestLayerHost view;
    view.Add<TTestVectorLayer>();
    auto* mask = view.Add<TTestVectorLayer>();
    mask->Color = RGB(255, 255, 255);
    mask->SetBounds(0, 0, 4, 3);
    mask->SetIsMask(true);
    TOVBitmap* grey = mask->GetBitmap();
    ASSERT_TRUE(grey->IsSize(4, 3, ov8g));
    EXPECT_EQ(grey->GetScanLine(1)[2], 255);
    mask->SetMaskInverted(true);
    grey = mask->GetBitmap();
    EXPECT_EQ(grey->GetScanLine(1)[2], 0);
    ASSERT_NE(mask->ContentCache(), nullptr);
    EXPECT_EQ(mask->ContentCache()->GetPixelFormat(), ov24RGB) << "the cache keeps its colours";
}
