// Masks and the alpha-blend soft crop limit layers of every kind, not only images.

#include "layers/TOVImageLayer.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/BitmapHelpers.h"
#include "text/TOVTextLayer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace ov;
using namespace ov::test;

namespace {

// Adds a text layer reading "Masked", filled yellow, in a 100 by 60 box at aX, aY on top of the
// view's layers. The caller gets the pointer so it can hide the layer or read its box.
TOVTextLayer* YellowText(TLayerTestView& aView, double aX, double aY) {
    auto* text = aView.Add<TOVTextLayer>();
    text->SetText("Masked");
    text->SetFillColor(clYellow);
    text->SetBounds(aX, aY, 100, 60);
    return text;
}

// A hidden grey mask of aValue over aBox, directly above the last layer.
TOVImageLayer* AddMask(TLayerTestView& aView, const TRect& aBox, double aValue = 0, bool aHidden = true) {
    auto* mask = aView.Add<TOVImageLayer>(aBox.Width(), aBox.Height());
    // The format is switched to 8-bit grey before the fill, so aValue is written as one grey
    // level. With the default 0 the mask lets nothing of the layer below through.
    mask->GetBitmap()->SetPixelFormat(TOVPixelFormat::ov8g);
    mask->GetBitmap()->Fill(aValue);
    mask->SetBounds(aBox.Left, aBox.Top, aBox.Width(), aBox.Height());
    mask->SetIsMask(true);
    mask->SetVisible(!aHidden);
    return mask;
}

// An image layer of one colour over aBox.
TOVImageLayer* AddImage(TLayerTestView& aView, const TRect& aBox, TColor aColor) {
    auto* layer = aView.Add<TOVImageLayer>(aBox.Width(), aBox.Height());
    // Fill takes a double, so the packed RGB value of aColor is passed as a number.
    layer->GetBitmap()->Fill(static_cast<double>(ColorToRGB(aColor)));
    layer->SetBounds(aBox.Left, aBox.Top, aBox.Width(), aBox.Height());
    return layer;
}

// Update comes first so that every layer change made so far is in the painted state. The caller's
// size may be larger than the image (220 by 170 for a 200 by 150 image), so the border around the
// image is painted too.
std::unique_ptr<TOVBitmap> Composite(TLayerTestView& aView, int32_t aWidth, int32_t aHeight) {
    aView.Update();
    auto bitmap = std::make_unique<TOVBitmap>(aWidth, aHeight, TOVPixelFormat::ov24RGB);
    aView.PaintToEx(bitmap.get(), nullptr, true, false);
    return bitmap;
}

} // namespace

TEST(Masking, ATextLayerUnderAHiddenMaskOfZerosDrawsNothing) {
    // The same layers twice, the text hidden in the second view.
    TLayerTestView masked, empty;
    TOVImageLayer* mask = nullptr;
    for (TLayerTestView* view : {&masked, &empty}) {
        view->GetIEBitmap()->Allocate(200, 150, clWhite, 255);
        YellowText(*view, 20, 20)->SetVisible(view == &masked);
        // Each pass overwrites mask, so after the loop it points into the empty view; the mask of
        // the masked view is fetched again below.
        mask = AddMask(*view, Bounds(20, 20, 100, 60));
    }
    // Byte equality means a mask of zeros removes every pixel of the visible text, not only most
    // of it.
    EXPECT_TRUE(SameBytes(*Composite(masked, 220, 170), *Composite(empty, 220, 170)));
    mask = static_cast<TOVImageLayer*>(masked.GetLayer(2));

    // A mask of 255 over half of it lets that half through.
    mask->GetBitmap()->Fill(255.0);
    // The mask now spans x 20 to 70, the left half of the text's 20 to 120. So box.Left + 10 lies
    // under the mask and box.Left + 80 lies beside it.
    mask->SetBounds(20, 20, 50, 60);
    const auto half = Composite(masked, 220, 170);
    const TRect box = masked.GetLayer(1)->GetClientAreaBox();
    EXPECT_GT(half->GetPixels(box.Left + 10, box.Top + 50).g, 240) << "under the mask";
    EXPECT_LT(half->GetPixels(box.Left + 10, box.Top + 50).b, 15);
    EXPECT_EQ(half->GetPixels(box.Left + 80, box.Top + 50), (TRGB{255, 255, 255})) << "beside it";
}

// The image is 806 wide and the view 900, and the text runs from 750 to 850. About 44 bitmap
// columns of it therefore lie past the background's right edge, on the view's black.
TEST(Masking, TheAlphaSoftCropFadesATextLayerBeyondTheBackgroundAsAnImage) {
    TLayerTestView cropped, plain;
    for (TLayerTestView* view : {&cropped, &plain}) {
        view->GetIEBitmap()->Allocate(806, 100, clWhite, 255);
        view->SetBounds(0, 0, 900, 120);
        view->SetBackground(clBlack);
        YellowText(*view, 750, 20);
    }
    cropped.SetSoftCrop(TOVSoftCropMode::ovsfAlphaBlend);
    const auto faded = Composite(cropped, 900, 120), full = Composite(plain, 900, 120);
    const TRect box = cropped.GetLayer(1)->GetClientAreaBox();
    // Column 806 is one past the last bitmap column, so edge is the first screen column outside
    // the background.
    const int32_t edge = cropped.XBmp2Scr(806), y = box.Top + 50;
    EXPECT_EQ(faded->GetPixels(edge - 5, y), full->GetPixels(edge - 5, y)) << "inside the background";
    // Beyond it the fill is blended with the soft crop value (60) over what lies outside.
    const TRGB outside = faded->GetPixels(edge + 20, y), shown = full->GetPixels(edge + 20, y);
    ASSERT_GT(shown.r, 240) << "yellow";
    // Red below half the plain value but above zero shows the pixel is blended, neither dropped
    // nor drawn in full.
    EXPECT_LT(outside.r, shown.r / 2);
    EXPECT_GT(outside.r, 0);
}

TEST(Masking, MergesAndFlatteningDrawALayerThroughItsMaskAsTheScreenShowsIt) {
    struct TCase {
        const char* What;
        std::function<void(TLayerTestView&)> Merge;
    };
    // Each case merges or flattens the layers, and every case must leave the pixel inside the box
    // red.
    const TCase cases[] = {
        {"LayersMerge(1, 2)",
         [](TLayerTestView& v) {
             v.LayersMerge(1, 2, true);
         }},
        {"LayersMerge({1, 2})",
         [](TLayerTestView& v) {
             v.LayersMerge(std::vector<int>{1, 2});
         }},
        {"LayersMergeAll by alpha",
         [](TLayerTestView& v) {
             v.LayersMergeAll(true);
         }},
        {"LayersMergeAll flattened",
         [](TLayerTestView& v) {
             v.LayersMergeAll(false);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TLayerTestView view;
        view.GetIEBitmap()->Allocate(60, 40, clWhite, 255);
        // Red is added first and blue second, in the same box. The zero mask then sits directly
        // above blue, so layers are 0 background, 1 red, 2 blue, 3 mask.
        for (TColor color : {clRed, clBlue})
            AddImage(view, Bounds(10, 10, 20, 20), color);
        AddMask(view, Bounds(10, 10, 20, 20));
        const auto screen = Composite(view, 80, 60);
        const TRect box = view.GetLayer(1)->GetClientAreaBox();
        const TPoint inside = Point(box.Left + 10, box.Top + 10);
        ASSERT_EQ(screen->GetPixels(inside.X, inside.Y), TColor2TRGB(clRed)) << "the blue layer is masked";
        // After the merge the pixel must still be red, so the merge has to apply the mask to blue
        // and may not paint blue unmasked over red.
        c.Merge(view);
        EXPECT_EQ(Composite(view, 80, 60)->GetPixels(inside.X, inside.Y), TColor2TRGB(clRed));
    }

    TLayerTestView view;
    view.GetIEBitmap()->Allocate(60, 40, clWhite, 255);
    AddImage(view, Bounds(10, 10, 20, 20), clBlue);
    // This time the mask is visible. White at 15, 15 shows that LayersDrawTo neither paints blue
    // through a zero mask nor draws the mask's own grey.
    AddMask(view, Bounds(10, 10, 20, 20), 0, false);
    TOVBitmap drawn(60, 40, TOVPixelFormat::ov24RGB);
    view.LayersDrawTo(&drawn);
    ASSERT_TRUE(drawn.IsSize(60, 40));
    EXPECT_EQ(drawn.GetPixels(15, 15), (TRGB{255, 255, 255})) << "LayersDrawTo masks too";
}

// An inverted, hidden text mask over a red image is painted once, converted to an image layer and
// painted again. The two composites must match byte for byte, and the inversion flag must survive
// the conversion.
TEST(Masking, AnInvertedTextMaskFlattenedToAnImageMasksTheSameRegion) {
    TLayerTestView view;
    view.GetIEBitmap()->Allocate(160, 100, clWhite, 255);
    AddImage(view, Bounds(10, 10, 140, 80), clRed);
    auto* mask = view.Add<TOVTextLayer>();
    mask->SetText("MASK");
    mask->GetFont().SetSize(40);
    mask->SetBounds(10, 10, 140, 80);
    mask->SetIsMask(true);
    mask->SetMaskInverted(true);
    mask->SetVisible(false);
    const auto before = Composite(view, 180, 120);
    // Layer 2 is the text mask (0 background, 1 red image).
    view.GetLayer(2)->ConvertToImageLayer();
    ASSERT_EQ(view.GetLayer(2)->GetKind(), TOVLayerKind::ovlkImage);
    EXPECT_TRUE(view.GetLayer(2)->GetMaskInverted());
    EXPECT_TRUE(SameBytes(*before, *Composite(view, 180, 120)));
}
