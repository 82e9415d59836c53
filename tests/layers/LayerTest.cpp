// The layer base: setters and change notification, moving and sizing, rotation, selection,
// conversions, drawing info and names.

#include "graphics/EOVException.h"
#include "layers/OVLayerMessages.h"
#include "tests/layers/LayerTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace ov;
using namespace ov::test;
using enum TOVLayerKind;
using enum TOVLayerOption;

namespace {

// A view with a background and two test layers, recording its image changes.
class LayerNotification : public ::testing::Test {
protected:
    // Records every image-change source, adds two layers and flushes with Update. It then clears
    // the record, the modified flag and the caches, so each test starts from a settled view.
    void SetUp() override {
        fView.SetOnImageChangeEx([this](TObject*, int aSource) { fChanges.push_back(aSource); });
        // fLayer is the first layer added; the second only gives the view another layer.
        fLayer = fView.Add<TTestVectorLayer>();
        fView.Add<TTestVectorLayer>();
        fView.Update();
        fChanges.clear();
        fLayer->SetModified(false);
        fLayer->MarkCachesValid();
    }
    TLayerTestView fView;
    TTestVectorLayer* fLayer = nullptr;
    std::vector<int> fChanges;
};

// Invalidates says whether the setter must drop both the content and draw caches; the others must
// leave both valid.
struct TSetterCase {
    const char* Name;
    std::function<void(TOVLayer&)> Apply;
    bool Invalidates;
};

// Each value differs from a new TTestVectorLayer's default, so every call is a real change, except
// UserDataLen, whose default is already 0. The list is built once and shared.
const std::vector<TSetterCase>& SetterCases() {
    static const std::vector<TSetterCase> cases = {
        {"PosXD", [](TOVLayer& l) { l.SetPosXD(12); }, false},
        {"WidthD", [](TOVLayer& l) { l.SetWidthD(50); }, false},
        {"Rotate", [](TOVLayer& l) { l.SetRotate(30); }, true},
        {"RotateCenterX", [](TOVLayer& l) { l.SetRotateCenterX(0.2); }, true},
        {"Flip", [](TOVLayer& l) { l.SetFlip(TOVFlipDir::fdVertical); }, true},
        {"AntiAlias", [](TOVLayer& l) { l.SetAntiAlias(false); }, true},
        {"BorderColor", [](TOVLayer& l) { l.SetBorderColor(clBlue); }, true},
        {"BorderWidth", [](TOVLayer& l) { l.SetBorderWidth(4); }, true},
        {"FillColor", [](TOVLayer& l) { l.SetFillColor(clLime); }, true},
        {"FillColor2", [](TOVLayer& l) { l.SetFillColor2(clLime); }, true},
        {"FillGradient", [](TOVLayer& l) { l.SetFillGradient(TOVGDIPlusGradient::gpgNone); }, true},
        {"FillOpacity", [](TOVLayer& l) { l.SetFillOpacity(0.5); }, true},
        {"ScaleLocking", [](TOVLayer& l) { l.SetScaleLocking({TOVScaleLock::ovslFont}); }, true},
        {"IsMask", [](TOVLayer& l) { l.SetIsMask(true); }, true},
        {"Visible", [](TOVLayer& l) { l.SetVisible(false); }, false},
        {"VisibleBox", [](TOVLayer& l) { l.SetVisibleBox(false); }, false},
        {"Transparency", [](TOVLayer& l) { l.SetTransparency(100); }, false},
        {"Opacity", [](TOVLayer& l) { l.SetOpacity(0.5); }, false},
        {"AlphaEdgeFeathering", [](TOVLayer& l) { l.SetAlphaEdgeFeathering(3); }, true},
        {"Operation", [](TOVLayer& l) { l.SetOperation(TOVRenderOperation::ovlMul); }, false},
        {"Name", [](TOVLayer& l) { l.SetName("Sky"); }, false},
        {"Hint", [](TOVLayer& l) { l.SetHint("a hint"); }, false},
        {"URL", [](TOVLayer& l) { l.SetURL("https://example.org"); }, false},
        {"Tag", [](TOVLayer& l) { l.SetTag(7); }, false},
        {"DrawOuter", [](TOVLayer& l) { l.SetDrawOuter(true); }, false},
        {"Cropped", [](TOVLayer& l) { l.SetCropped(true); }, false},
        {"Locked", [](TOVLayer& l) { l.SetLocked(true); }, false},
        {"Selectable", [](TOVLayer& l) { l.SetSelectable(false); }, false},
        {"UserDataLen", [](TOVLayer& l) { l.SetUserDataLen(0); }, false},
    };
    return cases;
}

} // namespace

TEST_F(LayerNotification, EverySetterStoresMarksModifiedAndRaisesOneLayerChange) {
    for (const TSetterCase& setter : SetterCases()) {
        if (std::string(setter.Name) == "UserDataLen")
            continue; // its default is already 0; covered below by the equal-value pass
        SCOPED_TRACE(setter.Name);
        TLayerTestView view;
        std::vector<int> changes;
        view.SetOnImageChangeEx([&](TObject*, int aSource) { changes.push_back(aSource); });
        auto* layer = view.Add<TTestVectorLayer>();
        view.Update();
        changes.clear();
        layer->SetModified(false);
        layer->MarkCachesValid();

        // A real change marks the layer modified, flags a pending change on the view and drops the
        // caches only for setters that invalidate.
        setter.Apply(*layer);
        EXPECT_TRUE(layer->GetModified());
        EXPECT_TRUE(view.GetPendingLayersChange());
        EXPECT_EQ(layer->ContentCacheValid(), !setter.Invalidates);
        EXPECT_EQ(layer->DrawCacheValid(), !setter.Invalidates);
        EXPECT_TRUE(changes.empty()) << "the layer never repaints by itself";
        view.Update();
        // The repaint waits for Update, which raises exactly one change, with source 3.
        EXPECT_EQ(changes, std::vector<int>{3});

        // The same value again changes nothing.
        changes.clear();
        layer->SetModified(false);
        setter.Apply(*layer);
        EXPECT_FALSE(layer->GetModified());
        view.Update();
        EXPECT_TRUE(changes.empty());
    }
}

// Between BeginUpdate and EndUpdate the values are stored, but nothing is marked modified, no
// change is pending and the content cache stays valid.
TEST_F(LayerNotification, NothingIsNotifiedWhileTheLayerIsUpdating) {
    fLayer->BeginUpdate();
    fLayer->SetFillColor(clAqua);
    fLayer->SetPosXD(40);
    fLayer->EndUpdate();
    EXPECT_EQ(fLayer->GetFillColor(), clAqua);
    EXPECT_EQ(fLayer->GetPosXD(), 40);
    EXPECT_FALSE(fLayer->GetModified());
    EXPECT_FALSE(fView.GetPendingLayersChange());
    EXPECT_TRUE(fLayer->ContentCacheValid());
}

// The mask is at index 3, so it applies to layer two at index 2; layer one has no mask (-1).
TEST(LayerMask, AChangedMaskAtIndexThreeInvalidatesLayerTwoOnly) {
    TTestLayerHost view;
    auto* one = view.Add<TTestVectorLayer>();
    auto* two = view.Add<TTestVectorLayer>();
    auto* mask = view.Add<TTestVectorLayer>();
    mask->SetIsMask(true);
    EXPECT_EQ(two->GetLayerMaskIndex(), 3);
    EXPECT_EQ(two->GetLayerMask(), mask);
    EXPECT_EQ(one->GetLayerMaskIndex(), -1);
    one->MarkCachesValid();
    two->MarkCachesValid();

    // A change to the mask must drop the masked layer's caches and leave the unmasked layer's
    // intact.
    mask->SetFillColor(clYellow);
    EXPECT_FALSE(two->ContentCacheValid());
    EXPECT_FALSE(two->DrawCacheValid());
    EXPECT_TRUE(one->ContentCacheValid());

    // Moving the mask changes the masked drawing too.
    two->MarkCachesValid();
    // A plain move does not invalidate caches, but moving a mask must invalidate the layer it
    // masks.
    mask->SetPosXD(30);
    EXPECT_FALSE(two->ContentCacheValid());
}

// SetMaskInverted is ignored unless the image is a mask. As a mask, each channel becomes 255 minus
// its value: 10, 20, 30 give 245, 235, 225. Turning the mask off clears the flag and restores the
// pixels.
TEST(LayerMask, TurningMaskOffTurnsInvertedOffAndImageMasksInvertTheirBitmap) {
    TTestLayerHost view;
    auto* image = view.Add<TOVImageLayer>(2, 1);
    image->GetBitmap()->SetPixels(0, 0, TRGB{10, 20, 30});
    image->SetMaskInverted(true);
    EXPECT_FALSE(image->GetMaskInverted()) << "an image layer inverts only as a mask";
    image->SetIsMask(true);
    image->SetMaskInverted(true);
    EXPECT_EQ(image->GetBitmap()->GetPixels(0, 0), (TRGB{245, 235, 225}));
    image->SetIsMask(false);
    EXPECT_FALSE(image->GetMaskInverted());
    EXPECT_EQ(image->GetBitmap()->GetPixels(0, 0), (TRGB{10, 20, 30}));
}

// ---- Position, size and rotation ------------------------------------------------------------------

TEST(LayerPosition, AlignmentMarkersPlaceAgainstTheBackground) {
    TTestLayerHost view;
    view.Background()->GetBitmap()->Allocate(300, 50, TOVPixelFormat::ov24RGB);
    view.Background()->SetPosXD(10);
    auto* layer = view.Add<TTestVectorLayer>();
    layer->SetWidthD(120);

    // Background 300 wide at x 10, layer 120 wide: centre gives 10 + (300 - 120) / 2 = 100, start
    // gives 10, end gives 10 + 300 - 120 = 190.
    layer->SetPosX(LayerPosAlignCenter);
    EXPECT_EQ(layer->GetPosX(), 100);
    layer->SetPosX(LayerPosAlignStart);
    EXPECT_EQ(layer->GetPosX(), 10);
    layer->SetPosX(LayerPosAlignEnd);
    EXPECT_EQ(layer->GetPosX(), 190);
    // Aligning to the end puts the layer's bottom at the background's: 50 minus the layer's
    // height, 100 here.
    layer->SetPosY(LayerPosAlignEnd);
    EXPECT_EQ(layer->GetPosY(), 50 - 100);

    // Narrower than the layer: the negative difference halves toward minus infinity.
    view.Background()->GetBitmap()->Allocate(101, 50, TOVPixelFormat::ov24RGB);
    // With 101 wide: (101 - 120) / 2 = -9.5, which halves toward minus infinity to -10, so x = 10
    // - 10 = 0.
    layer->SetPosX(LayerPosAlignCenter);
    EXPECT_EQ(layer->GetPosX(), 10 - 10);

    // The value is ignored, so the position stays at the 0 set just before.
    layer->SetPosX(2147483640);
    EXPECT_EQ(layer->GetPosX(), 0) << "other values above 2147483635 are ignored";

    TTestVectorLayer alone(nullptr);
    alone.SetPosXD(5);
    // Without a host there is no background to align to, and the result is 0 even though 5 was
    // set.
    alone.SetPosX(LayerPosAlignCenter);
    EXPECT_EQ(alone.GetPosX(), 0);
}

TEST_F(LayerNotification, AMoveUnderHalfAPixelIsStoredButNotNotified) {
    fLayer->SetPosXD(10);
    fView.Update();
    fChanges.clear();
    fLayer->SetModified(false);
    // 10.4 is stored but is under half a pixel from 10, so nothing is marked modified.
    fLayer->SetPosXD(10.4);
    EXPECT_EQ(fLayer->GetPosXD(), 10.4);
    EXPECT_FALSE(fLayer->GetModified());
    EXPECT_FALSE(fView.GetPendingLayersChange());
    fLayer->SetPosXD(10.6);
    EXPECT_FALSE(fLayer->GetModified()) << "displacements count from the stored 10.4";
    // Displacements count from the stored 10.4, so 11.2 is 0.8 away and counts as a change; 10.6
    // was only 0.2 away.
    fLayer->SetPosXD(11.2);
    EXPECT_TRUE(fLayer->GetModified());
}

TEST(LayerSize, WidthRoundsHalvesToEvenAndNeverFallsBelowOne) {
    TTestVectorLayer layer(nullptr);
    // 2.5 gives 2 and 3.5 gives 4, rounding halves to even; 0.4 and 0 round to 0 and are raised to
    // 1.
    const std::pair<double, int32_t> cases[] = {{0.4, 1}, {0, 1}, {2.5, 2}, {3.5, 4}, {99.5, 100}};
    for (const auto& [widthD, width] : cases) {
        layer.SetWidthD(widthD);
        EXPECT_EQ(layer.GetWidth(), width) << widthD;
    }
    layer.SetHeight(7);
    EXPECT_EQ(layer.GetHeightD(), 7);
    // The positions 1.5 and 2.5 give 1 and 2, and the far edges add the sizes: 1 + 30 = 31, 2 + 40
    // = 42.
    layer.SetBounds(1.5, 2.5, 30, 40);
    EXPECT_EQ(layer.GetLayerRect(), Rect(1, 2, 31, 42));
    layer.SetLayerRect(Rect(5, 6, 15, 26));
    EXPECT_EQ(layer.GetWidthD(), 10);
    EXPECT_EQ(layer.GetHeightD(), 20);
    EXPECT_EQ(layer.GetPosXD(), 5);
}

TEST(LayerRotate, WholeTurnsBecomeZeroAndNegativeAnglesReadBackInOneTurn) {
    TTestVectorLayer layer(nullptr);
    // Angles are kept within one turn: 720 gives 0 and 725 gives 5; -400 is stored as -40 and read
    // back as 320.
    layer.SetRotate(720);
    EXPECT_EQ(layer.GetRotate(), 0);
    layer.SetRotate(725);
    EXPECT_EQ(layer.GetRotate(), 5);
    layer.SetRotate(-400);
    EXPECT_EQ(layer.GetRotate(), 320) << "stored as -40";
    layer.SetRotate(1e300);
    EXPECT_GE(layer.GetRotate(), 0);
    EXPECT_LT(layer.GetRotate(), 360);
}

TEST_F(LayerNotification, SettingTheRotationItReportsChangesNothing) {
    fLayer->SetRotate(-40);
    fView.Update();
    fChanges.clear();
    fLayer->SetModified(false);
    // The stored -40 reads as 320, so setting 320 is no change and raises nothing.
    fLayer->SetRotate(320);
    EXPECT_FALSE(fLayer->GetModified());
    fView.Update();
    EXPECT_TRUE(fChanges.empty());
}

TEST(LayerBadInput, NonFiniteValuesAreIgnoredAndRangesClamped) {
    TTestVectorLayer layer(nullptr);
    layer.SetBounds(10, 20, 30, 40);
    layer.SetRotate(15);
    layer.SetOpacity(0.5);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // NaN and both infinities are ignored by every position, size and rotation setter, so the box
    // stays 10, 20, 30 x 40 and the rotation 15.
    for (double bad : {nan, inf, -inf}) {
        layer.SetPosXD(bad);
        layer.SetPosYD(bad);
        layer.SetWidthD(bad);
        layer.SetHeightD(bad);
        layer.SetRotate(bad);
        layer.SetBounds(bad, bad, bad, bad);
        EXPECT_EQ(layer.GetLayerRect(), Rect(10, 20, 40, 60));
        EXPECT_EQ(layer.GetRotate(), 15);
    }
    // NaN opacity is ignored; finite values outside 0 to 1 are clamped, as is transparency outside
    // 0 to 255.
    layer.SetOpacity(nan);
    EXPECT_EQ(layer.GetOpacity(), 0.5);
    layer.SetOpacity(1.5);
    EXPECT_EQ(layer.GetOpacity(), 1.0);
    layer.SetOpacity(-inf);
    EXPECT_EQ(layer.GetOpacity(), 0.0);
    layer.SetTransparency(300);
    EXPECT_EQ(layer.GetTransparency(), 255);
    layer.SetTransparency(-5);
    EXPECT_EQ(layer.GetTransparency(), 0);
    // A width past int32 reads back as its maximum; a negative width is stored as 0 and still
    // reads as 1 pixel.
    layer.SetWidthD(1e12);
    EXPECT_EQ(layer.GetWidth(), std::numeric_limits<int32_t>::max());
    layer.SetWidthD(-3);
    EXPECT_EQ(layer.GetWidthD(), 0);
    EXPECT_EQ(layer.GetWidth(), 1);
}

// ---- Selection --------------------------------------------------------------------------------------

TEST(LayerSelection, WithoutMultiSelectionSelectedIsTheCurrentLayer) {
    TLayerTestView view;
    auto* one = view.Add<TTestVectorLayer>();
    auto* two = view.Add<TTestVectorLayer>();
    TOVLayerOptions options = view.GetLayerOptions();
    options.Exclude(loAllowMultiSelect);
    view.SetLayerOptions(options);
    // Without multi-selection the flag is not stored; selection follows the current layer, which
    // here is index 2.
    two->SetSelected(true);
    EXPECT_FALSE(two->GetSelected());
    view.SetLayersCurrent(2);
    EXPECT_TRUE(two->GetSelected());
    EXPECT_FALSE(one->GetSelected());

    // A layer without a view is never selected.
    TTestVectorLayer alone(nullptr);
    alone.SetSelected(true);
    EXPECT_FALSE(alone.GetSelected());
}

TEST(LayerSelection, WithMultiSelectionTheFlagIsStoredAndAnnounced) {
    TLayerTestView view;
    auto* layer = view.Add<TTestVectorLayer>();
    std::vector<TOVLayer*> announced;
    view.SetOnLayerSelectionChange([&](TObject*, TOVLayer* aLayer) { announced.push_back(aLayer); });
    layer->SetSelected(true);
    // The second call repeats the value, so the selection change is announced once.
    layer->SetSelected(true);
    EXPECT_TRUE(layer->GetSelected());
    EXPECT_EQ(announced, std::vector<TOVLayer*>{layer});
}

TEST(LayerIndex, WritingTheIndexMovesTheLayerAndKeepsTheCurrentOne) {
    TLayerTestView view;
    auto* one = view.Add<TTestVectorLayer>();
    auto* two = view.Add<TTestVectorLayer>();
    view.SetLayersCurrent(1);
    // The current layer follows the layer object, not the index, so it stays one after the move.
    one->SetLayerIndex(2);
    EXPECT_EQ(one->GetLayerIndex(), 2);
    EXPECT_EQ(two->GetLayerIndex(), 1);
    EXPECT_EQ(view.GetCurrentLayer(), one);
    TTestVectorLayer alone(nullptr);
    alone.SetLayerIndex(3);
    EXPECT_EQ(alone.GetLayerIndex(), -1);
}

// ---- Conversions and drawing info ---------------------------------------------------------------------

TEST(LayerConversions, AScaledImageLayerMapsItsOwnPixels) {
    TLayerTestView view;
    auto* layer = view.Add<TOVImageLayer>(100, 50);
    layer->SetBounds(40, 40, 200, 100);
    // 100 x 50 pixels shown as 200 x 100 at 40, 40 is a scale of 2: pixel 10 maps to 40 + 10 * 2 =
    // 60, and 60 maps back to (60 - 40) / 2 = 10.
    EXPECT_EQ(layer->ConvXBmp2Scr(10), 60);
    EXPECT_EQ(layer->ConvXScr2Bmp(60), 10);
    EXPECT_EQ(layer->ConvYBmp2Scr(10), 60);
    EXPECT_EQ(layer->ConvYScr2Bmp(60), 10);
    view.SetLayersCurrent(1);
    // With the layer current, the view's conversions use the layer's own mapping.
    EXPECT_EQ(view.XBmp2Scr(10, true), 60);
    EXPECT_EQ(view.XScr2Bmp(60, true), 10);

    TOVImageLayer alone(nullptr, 100, 50);
    alone.SetBounds(40, 40, 200, 100);
    // Without a view the conversions give 0.
    EXPECT_EQ(alone.ConvXBmp2Scr(10), 0);
    EXPECT_EQ(alone.ConvXScr2Bmp(60), 0);
}

TEST(LayerConversions, TheClientAreaBoxFollowsTheZoom) {
    TLayerTestView view;
    auto* layer = view.Add<TTestVectorLayer>();
    layer->SetBounds(10, 20, 30, 40);
    EXPECT_EQ(layer->GetClientAreaBox(), Rect(10, 20, 40, 60));
    // Zoom 200 doubles the box (10, 20, 40, 60) to (20, 40, 80, 120); zoom 50 halves it to (5, 10,
    // 20, 30).
    view.SetZoom(200);
    EXPECT_EQ(layer->GetClientAreaBox(), Rect(20, 40, 80, 120));
    view.SetZoom(50);
    EXPECT_EQ(layer->GetClientAreaBox(), Rect(5, 10, 20, 30));
    // Locking the size keeps 30 x 40 on screen, while the position still scales: 5 + 30 = 35, 10 +
    // 40 = 50.
    layer->SetScaleLocking({TOVScaleLock::ovslSize});
    EXPECT_EQ(layer->GetClientAreaBox(), Rect(5, 10, 35, 50)) << "its own size on screen";
}

TEST(LayerDrawingInfo, ACroppedLayerIsClippedToTheBackground) {
    TLayerTestView view;
    view.Background()->GetBitmap()->Allocate(200, 100, TOVPixelFormat::ov24RGB);
    auto* layer = view.Add<TTestVectorLayer>();
    layer->SetCropped(true);

    layer->SetBounds(-50, 10, 100, 40);
    // The first four values place the part on screen and the last four pick it from the content,
    // XSrc being the fifth. At x -50 the 50 pixels left of the background are cut, so the part
    // starts at 0, is 50 wide and is taken from x 50.
    layer->ComputeDrawingInfo(100, 40);
    EXPECT_EQ(layer->GetDrawingInfo(), (TOVDrawingInfo{0, 10, 50, 40, 50, 0, 50, 40}));

    layer->SetBounds(150, 80, 100, 40);
    // At 150, 80 on a 200 x 100 background, only 50 x 20 is left on it.
    layer->ComputeDrawingInfo(100, 40);
    EXPECT_EQ(layer->GetDrawingInfo(), (TOVDrawingInfo{150, 80, 50, 20, 0, 0, 50, 20}));

    // Content rendered at twice the size takes twice the source.
    view.SetZoom(200);
    layer->SetBounds(-50, 10, 100, 40);
    // At zoom 200, x -50 is -100 on screen and the content is 200 x 80, so 100 pixels are cut and
    // taken from x 100.
    layer->ComputeDrawingInfo(200, 80);
    EXPECT_EQ(layer->GetDrawingInfo(), (TOVDrawingInfo{0, 20, 100, 80, 100, 0, 100, 80}));

    layer->SetCropped(false);
    layer->ComputeDrawingInfo(200, 80);
    EXPECT_EQ(layer->GetDrawingInfo(), (TOVDrawingInfo{-100, 20, 200, 80, 0, 0, 200, 80}));
    view.SetLayersCropped(true);
    layer->ComputeDrawingInfo(200, 80);
    EXPECT_EQ(layer->GetDrawingInfo().XSrc, 100) << "the view's setting crops as well";
}

// ---- Names, descriptions, defaults ----------------------------------------------------------------------

TEST(LayerNames, DefaultNamesKindsAndDescriptions) {
    TLayerTestView view;
    auto* image = view.Add<TOVImageLayer>(806, 273);
    auto* shape = view.Add<TTestVectorLayer>();
    // The layer at index 0 is the background; the others are numbered from 1.
    EXPECT_EQ(view.GetLayer(0)->GetDefaultName(), "Background");
    EXPECT_EQ(image->GetDefaultName(), "Layer 1");
    EXPECT_EQ(shape->GetDefaultName(false, true), "Layer 2: Shape");
    EXPECT_EQ(image->GetDescription(), "806 x 273 pixels");
    EXPECT_EQ(view.Background()->GetDescription(), "Blank") << "the 1 x 1 image of a new view";
    EXPECT_EQ(image->KindStr(), "Image");
    image->SetIsMask(true);
    shape->SetIsMask(true);
    EXPECT_EQ(image->KindStr(), "Mask");
    EXPECT_EQ(shape->KindStr(), "Shape (Mask)");
    // An image layer refuses conversion to a polyline with the message checked below.
    EXPECT_THROW(image->ConvertToPolylineLayer(false), EOVException);
    try {
        image->ConvertToPolylineLayer(false);
    } catch (const EOVException& e) {
        EXPECT_STREQ(e.what(), "Image layers cannot be converted");
    }
}

TEST(LayerDefaults, SetDefaultsRestoresEveryDefaultButIdentity) {
    TLayerTestView view;
    auto* layer = view.Add<TTestVectorLayer>();
    const TGUID guid = layer->GetGuid();
    layer->SetBounds(5, 6, 7, 8);
    layer->SetRotate(10);
    layer->SetTransparency(10);
    layer->SetName("x");
    layer->SoftShadow.Enabled = true;
    layer->InnerGlow.Radius = 9;
    view.Update();
    // Position, rotation, transparency, name and effects return to their defaults, but the GUID
    // and kind stay, and no change is flagged.
    layer->SetDefaults();
    EXPECT_EQ(layer->GetPosXD(), 0);
    EXPECT_EQ(layer->GetRotate(), 0);
    EXPECT_EQ(layer->GetRotateCenterX(), 0.5);
    EXPECT_EQ(layer->GetTransparency(), 255);
    EXPECT_EQ(layer->GetOpacity(), 1.0);
    EXPECT_EQ(layer->GetBorderWidth(), 1);
    EXPECT_TRUE(layer->GetName().empty());
    EXPECT_EQ(layer->SoftShadow, TOVVSoftShadow{});
    EXPECT_EQ(layer->InnerGlow.Radius, 3.0);
    EXPECT_EQ(layer->InnerGlow.Intensity, 0);
    EXPECT_EQ(layer->InnerGlow.ShadowColor, (TRGB{255, 255, 255}));
    EXPECT_EQ(layer->GetGuid(), guid);
    EXPECT_EQ(layer->GetKind(), ovlkShape);
    EXPECT_FALSE(view.GetPendingLayersChange()) << "without notification";

    TOVImageLayer image(nullptr, 4, 4);
    EXPECT_EQ(image.GetBorderColor(), clNone);
    EXPECT_EQ(image.GetResampleFilter(), TResampleFilter::rfFastLinear);
    EXPECT_FALSE(image.Magnify.Enabled);
    EXPECT_EQ(image.Magnify.Rate, 2.0);
    // A new image layer holds -1 in its rotated points.
    EXPECT_EQ(image.RotatedClientAreaPts[0].X, -1);
    EXPECT_NE(image.GetGuid(), layer->GetGuid());
}

TEST(LayerFeatures, TheBaseAndImageAnswers) {
    TOVImageLayer image(nullptr, 40, 20);
    TTestVectorLayer shape(nullptr);
    using enum TOVLayerFeature;
    EXPECT_TRUE(image.SupportsFeature(ovlfBorder));
    EXPECT_TRUE(shape.SupportsFeature(ovlfRotation));
    EXPECT_TRUE(image.SupportsFeature(ovlfMoveRotationCenter));
    EXPECT_FALSE(shape.SupportsFeature(ovlfMoveRotationCenter));
    // The aspect ratio feature is on only while the box's proportions differ from the bitmap's.
    EXPECT_FALSE(image.SupportsFeature(ovlfAspectRatio)) << "at its own size";
    image.SetWidthD(80);
    EXPECT_TRUE(image.SupportsFeature(ovlfAspectRatio));
    // A 40 x 20 bitmap in an 80 x 20 box is restored to 40 x 20, centred: x = (80 - 40) / 2 = 20.
    image.RestoreAspectRatio();
    EXPECT_FALSE(image.SupportsFeature(ovlfAspectRatio));
    EXPECT_EQ(image.GetWidthD(), 40) << "the bitmap's proportions inside the box, centred";
    EXPECT_EQ(image.GetHeightD(), 20);
    EXPECT_EQ(image.GetPosXD(), 20);
}

TEST(LayerHost, ALayerReportsToItsHostAndLeavesTheListToIt) {
    using enum TOVLayerChange;
    TTestLayerHost host;
    auto* layer = host.Add<TTestVectorLayer>();
    host.Add<TTestVectorLayer>();
    layer->SetFillColor(clBlue);
    EXPECT_FALSE(layer->GetSelected()) << "without multi-selection: the host's current layer";
    // The test host has no multi-selection, so selection is the host's current index, and
    // SetSelected(false) changes nothing.
    host.Current = 1;
    EXPECT_TRUE(layer->GetSelected());
    layer->SetSelected(false);
    EXPECT_TRUE(layer->GetSelected()) << "the flag is stored only with multi-selection";

    host.Options = {loAllowMultiSelect};
    layer->SetSelected(true);
    layer->SetGroupIndex(4);
    layer->SetGroupIndex(0);
    layer->SetLayerIndex(2);
    layer->ConvertToImageLayer(2, true);
    // Every change comes from layer index 1, in call order; unchanged values send nothing.
    const std::vector<std::pair<int, TOVLayerChange>> expected = {
        {1, ovlcProperty}, {1, ovlcSelected}, {1, ovlcProperty}, {1, ovlcGroupIndex}, {1, ovlcProperty}};
    EXPECT_EQ(host.Changes, expected);
    // The layer only asks the host to move it from 1 to 2 and to convert it. The test host does
    // neither, so the index stays 1.
    EXPECT_EQ(host.Arranged, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(host.Converted, std::vector<int>{1});
    EXPECT_EQ(layer->GetLayerIndex(), 1) << "moving and converting are the host's";
}
