// Rules of the layer collection that bad or unusual calls test: merge lists with repeated or foreign
// indexes, a current index outside the list, clearing without the background, and the text layer's
// names cut at whole characters.

#include "graphics/EOVException.h"
#include "layers/TOVImageLayer.h"
#include "platform/controls/TForm.h"
#include "platform/rtl/Exceptions.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/BitmapHelpers.h"
#include "tests/support/Pump.h"
#include "text/TOVTextLayer.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ov;
using namespace ov::test;

namespace {

// A view of aViewW x aViewH in a shown form, its image aImageW x aImageH and white.
struct TShownView {
    // The form's client area is 20 pixels wider and taller than the view, so the whole view lies
    // inside it.
    TShownView(int32_t aViewW, int32_t aViewH, int32_t aImageW, int32_t aImageH) {
        Form.SetClientWidth(aViewW + 20);
        Form.SetClientHeight(aViewH + 20);
        View = new TOvraluxView(&Form);
        View->SetBounds(0, 0, aViewW, aViewH);
        View->SetParent(&Form);
        Form.Show();
        // An opaque white background means any pixel no layer covers reads as {255, 255, 255} in
        // the tests below.
        View->GetIEBitmap()->Allocate(aImageW, aImageH, clWhite, 255);
    }
    TForm Form{nullptr};
    TOvraluxView* View = nullptr; // owned by the form
};

// A view with three image layers above the background, each of one colour.
class ThreeImages : public ::testing::Test {
protected:
    // Layers 1 to 3 are filled red, lime and blue and all share the bounds 5,5,10,10, so they
    // overlap exactly; index 0 is the white 40 x 30 background.
    void SetUp() override {
        fView.GetIEBitmap()->Allocate(40, 30, clWhite, 255);
        for (TColor color : {clRed, clLime, clBlue}) {
            auto* layer = fView.Add<TOVImageLayer>(10, 10);
            layer->GetBitmap()->Fill(static_cast<double>(ColorToRGB(color)));
            layer->SetBounds(5, 5, 10, 10);
        }
        fView.Update();
    }
    // Pointers in index order, background first, so a test can later check by identity which layer
    // ended up where.
    std::vector<TOVLayer*> Layers() const {
        std::vector<TOVLayer*> layers;
        for (int i = 0; i < fView.GetLayersCount(); ++i)
            layers.push_back(fView.GetLayer(i));
        return layers;
    }
    TLayerTestView fView;
};

} // namespace

// Each case builds a fresh view of four layers. Repeated indexes count once and indexes outside
// 0..3 are dropped; if fewer than two distinct layers remain, nothing merges. For example, {-1, 1,
// 3, 7} reduces to {1, 3}, whose two layers become one, so the count goes from 4 to 3.
TEST_F(ThreeImages, MergeListsCountARepeatedIndexOnceAndLeaveOutForeignOnes) {
    struct TCase {
        std::vector<int> List;
        int CountAfter;
        const char* What;
    };
    const TCase cases[] = {
        {{1, 1}, 4, "one layer twice merges nothing"},
        {{2}, 4, "one index merges nothing"},
        {{1, 2, 2}, 3, "as {1, 2}"},
        {{2, 1, 2, 1}, 3, "as {1, 2}"},
        {{-5, 1, 9}, 4, "one layer inside the list merges nothing"},
        {{-1, 1, 3, 7}, 3, "as {1, 3}"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TLayerTestView view;
        view.GetIEBitmap()->Allocate(40, 30, clWhite, 255);
        for (int i = 0; i < 3; ++i)
            view.Add<TOVImageLayer>(10, 10)->SetBounds(5, 5, 10, 10);
        view.Update();
        // Kept so that a merge which does nothing can be checked to have left the top layer the
        // same object.
        const TOVLayer* third = view.GetLayer(3);
        view.LayersMerge(c.List);
        EXPECT_EQ(view.GetLayersCount(), c.CountAfter);
        // Whether or not a merge happened, every layer left must still belong to the view.
        if (c.CountAfter == 4) {
            EXPECT_EQ(view.GetLayer(3), third) << "untouched";
        }
        for (int i = 0; i < view.GetLayersCount(); ++i)
            EXPECT_EQ(view.GetLayer(i)->GetOwner(), &view);
    }
}

// With four layers the valid range is 0..3. The current index is set to 2 first, so each rejected
// value can be seen to leave it at 2.
TEST_F(ThreeImages, ACurrentIndexOutsideTheListIsIgnored) {
    fView.SetLayersCurrent(2);
    for (int index : {-1, 4, 1000, -1000}) {
        fView.SetLayersCurrent(index);
        EXPECT_EQ(fView.GetLayersCurrent(), 2) << index;
    }
}

// Three red 30 x 20 layers stacked at 10,10 fill the same area, so the sampled pixel shows a layer
// colour only while some layer remains. PumpUntil with a predicate that never holds runs for its
// full limit, which lets pending paints reach the back buffer before it is read.
TEST(LayersClear, TheRemovedLayersLeaveTheScreen) {
    TShownView shown(160, 120, 100, 80);
    TOvraluxView* view = shown.View;
    for (int i = 0; i < 3; ++i) {
        const int index = view->LayersAdd(TOVLayerKind::ovlkImage, 10, 10, 30, 20);
        view->GetLayer(index)->GetBitmap()->Fill(static_cast<double>(ColorToRGB(clRed)));
    }
    view->Update();
    test::PumpUntil([] { return false; }, 60);
    // The layer's box in view coordinates. Five pixels in from its corner is inside all three
    // stacked layers.
    const TRect box = view->GetLayer(3)->GetClientAreaBox();
    const TPoint inside = Point(box.Left + 5, box.Top + 5);
    ASSERT_EQ(view->GetBackBuffer()->GetPixels(inside.X, inside.Y), (TRGB{0, 0, 255}));
    // False keeps the background, so one layer remains and the sampled pixel must repaint to
    // white.
    view->LayersClear(false);
    test::PumpUntil([] { return false; }, 60);
    EXPECT_EQ(view->GetLayersCount(), 1);
    EXPECT_EQ(view->GetBackBuffer()->GetPixels(inside.X, inside.Y), (TRGB{255, 255, 255}));
}

// The layer has a null owner, and its name shows -1 as the index. Each "é" is two UTF-8 bytes but
// one UTF-16 unit, so 25 characters take 50 bytes.
TEST(TextLayerNames, DescriptionsAreCutAtWholeCharacters) {
    TOVTextLayer layer(nullptr);
    // 30 two-byte characters: the name part keeps 25 of them, never half of one.
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "\xC3\xA9"; // é
    layer.SetText(text);
    // The name part keeps 25 characters, 50 bytes, and then marks the cut with "...".
    EXPECT_EQ(layer.GetDefaultName(true), "Layer -1: " + text.substr(0, 50) + "...");
    EXPECT_EQ(layer.GetDescription(), text) << "30 characters are below the 50 of a description";
    // A character of two UTF-16 units (an emoji) is kept whole or left out.
    std::string emojis;
    for (int i = 0; i < 30; ++i)
        emojis += "\xF0\x9F\x98\x80";
    layer.SetText(emojis);
    // Each emoji is four bytes and two UTF-16 units. The description's 50 units hold exactly 25
    // emojis, and the name's 25 units hold 12, because a 13th would be split in half.
    EXPECT_EQ(layer.GetDescription(), emojis.substr(0, 25 * 4) + "...");
    EXPECT_EQ(layer.GetDefaultName(true), "Layer -1: " + emojis.substr(0, 12 * 4) + "...");
    layer.SetText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(layer.GetDefaultName(true), "Layer -1") << "four characters give no name part";
}

// LayersRemove(-2) removes the selected layers, here the background and layer 1. Of the four
// layers two stay, and the lowest of them, the old layer 2, takes the background's place and its
// lock.
TEST_F(ThreeImages, RemovingTheSelectionWithTheBackgroundHandsItToTheLowestImageThatStays) {
    const std::vector<TOVLayer*> before = Layers();
    before[0]->SetSelected(true);
    before[1]->SetSelected(true);
    fView.LayersRemove(-2);
    ASSERT_EQ(fView.GetLayersCount(), 2);
    EXPECT_EQ(fView.GetLayer(0), before[2]) << "the old layer 2 is the background now";
    EXPECT_EQ(fView.GetLayer(1), before[3]);
    EXPECT_TRUE(fView.GetLayer(0)->GetLocked()) << "with the background's lock";
}

// Only the background is selected, yet its mask, layer 1, goes with it; the old layer 2 becomes
// the background.
TEST_F(ThreeImages, RemovingTheBackgroundWithItsMaskHandsItToTheLayerAboveBoth) {
    const std::vector<TOVLayer*> before = Layers();
    before[1]->SetIsMask(true);
    before[0]->SetSelected(true);
    fView.LayersRemove(-2);
    ASSERT_EQ(fView.GetLayersCount(), 2);
    EXPECT_EQ(fView.GetLayer(0), before[2]);
    EXPECT_EQ(fView.GetLayer(1), before[3]);
}

// The red layer at 5,5 is removed while the blue one at 60,40 is current. The area the removed
// layer covered must still repaint to white.
TEST(LayersRemove, ALayerThatIsNotCurrentLeavesTheScreenToo) {
    TShownView shown(160, 120, 100, 80);
    TOvraluxView* view = shown.View;
    const int low = view->LayersAdd(TOVLayerKind::ovlkImage, 5, 5, 20, 20);
    view->GetLayer(low)->GetBitmap()->Fill(static_cast<double>(ColorToRGB(clRed)));
    const int high = view->LayersAdd(TOVLayerKind::ovlkImage, 60, 40, 20, 20);
    view->GetLayer(high)->GetBitmap()->Fill(static_cast<double>(ColorToRGB(clBlue)));
    view->SetLayersCurrent(high);
    view->Update();
    test::PumpUntil([] { return false; }, 60);
    const TRect box = view->GetLayer(low)->GetClientAreaBox();
    const TPoint inside = Point(box.Left + 5, box.Top + 5);
    ASSERT_EQ(view->GetBackBuffer()->GetPixels(inside.X, inside.Y), (TRGB{0, 0, 255}));
    view->LayersRemove(low);
    test::PumpUntil([] { return false; }, 60);
    EXPECT_EQ(view->GetLayersCount(), 2);
    EXPECT_EQ(view->GetBackBuffer()->GetPixels(inside.X, inside.Y), (TRGB{255, 255, 255}));
}

// A 1000 x 800 image in a 300 x 200 view allows the origin 400,300. Swapping in a smaller image
// must clamp the origin on the next Update.
TEST(ViewOrigin, AnUpdateBringsTheOriginBackIntoRange) {
    TShownView shown(300, 200, 1000, 800);
    TOvraluxView* view = shown.View;
    view->Update();
    test::PumpUntil([] { return false; }, 60);
    view->SetViewXY(400, 300);
    ASSERT_EQ(view->GetViewX(), 400);
    // Smaller, at the zoom it had: 500 x 400 in a 300-pixel-wide view.
    view->GetIEBitmap()->Allocate(500, 400, clWhite, 255);
    view->SetZoom(100);
    view->Update();
    int32_t maxX = 0, maxY = 0;
    view->GetMaxViewXY(maxX, maxY);
    EXPECT_LT(maxX, 400);
    EXPECT_LE(view->GetViewX(), maxX);
    EXPECT_LE(view->GetViewY(), maxY);

    // Smaller still, at another zoom: the 300 x 200 zoomed image fits.
    view->GetIEBitmap()->Allocate(600, 400, clWhite, 255);
    view->SetViewXY(400, 300);
    view->SetZoom(50);
    view->Update();
    EXPECT_EQ(view->GetViewX(), 0);
    EXPECT_EQ(view->GetViewY(), 0);
}

// Fitting 1000 x 800 into 300 x 200 needs a zoom below 100. A 2000 x 1600 image announced through
// ImageChange is refitted at about half that zoom, within 1.
TEST(ViewAutoFit, ANewImageIsFittedAgainAfterAManualZoom) {
    TShownView shown(300, 200, 1000, 800);
    TOvraluxView* view = shown.View;
    view->SetAutoFit(true);
    view->Update();
    const double fitted = view->GetZoom();
    ASSERT_LT(fitted, 100);
    view->SetZoom(100);
    view->Update();
    EXPECT_EQ(view->GetZoom(), 100) << "a manual zoom holds the fit back";
    view->GetIEBitmap()->Allocate(2000, 1600, clWhite, 255);
    view->ImageChange(0);
    view->Update();
    EXPECT_NEAR(view->GetZoom(), fitted / 2, 1) << "a new image is fitted again";
}

// Each insert returns the index it was given. Later inserts at 1 push earlier layers up, which is
// why each check reads the index it was just given.
TEST_F(ThreeImages, EveryAddingFormHasItsInsertingTwin) {
    const int atRect = fView.LayersInsert(1, TOVLayerKind::ovlkImage, Rect(3, 4, 23, 14));
    EXPECT_EQ(atRect, 1);
    EXPECT_EQ(fView.GetLayer(1)->GetLayerRect(), Rect(3, 4, 23, 14));

    const int sized = fView.LayersInsert(2, 7, 5, TOVPixelFormat::ov8g, 1, 2);
    EXPECT_EQ(sized, 2);
    EXPECT_TRUE(fView.GetLayer(2)->GetBitmap()->IsSize(7, 5, TOVPixelFormat::ov8g));
    EXPECT_EQ(fView.GetLayer(2)->GetPosX(), 1);

    TOVLayer& model = *fView.GetLayer(3);
    model.SetOpacity(0.4);
    model.SetName("model");
    // The copy takes the model's name and opacity and is placed at x 30.
    const int copied = fView.LayersInsert(1, model, 30, -1);
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(fView.GetLayer(1)->GetName(), "model");
    EXPECT_EQ(fView.GetLayer(1)->GetOpacity(), 0.4);
    EXPECT_EQ(fView.GetLayer(1)->GetPosX(), 30);

    const int count = fView.GetLayersCount();
    // A missing file and a file that is not an image throw different exceptions, and neither
    // leaves a layer behind.
    EXPECT_THROW(fView.LayersInsert(1, std::string("/no/such/image.png"), -1, -1, -1, -1), EInOutError);
    EXPECT_THROW(fView.LayersAdd(std::string("/proc/self/status"), -1, -1, -1, -1), EOVException)
        << "not an image";
    EXPECT_EQ(fView.GetLayersCount(), count);

    // A photograph with transparency goes into the view as an image layer of its pixels.
    TOVBitmap photo(21, 13, TOVPixelFormat::ov24RGB);
    test::Randomize(photo, 4);
    photo.GetAlphaChannel()->Fill(128);
    // The process id in the file name keeps runs in parallel from sharing one file.
    const std::string name = testing::TempDir() + "photo-" + std::to_string(getpid()) + ".png";
    photo.SaveToFile(name);
    const int added = fView.LayersAdd(name, 5, 6, -1, -1);
    // The file is removed before the ASSERT, so a failing check does not leave it in the temporary
    // directory.
    std::remove(name.c_str());
    ASSERT_EQ(fView.GetLayersCount(), count + 1);
    EXPECT_EQ(fView.GetLayer(added)->GetKind(), TOVLayerKind::ovlkImage);
    EXPECT_EQ(fView.GetLayer(added)->GetPosX(), 5);
    // The loaded layer must hold the same bytes as the saved bitmap, its half-transparent alpha
    // included.
    EXPECT_TRUE(test::SameBytes(*fView.GetLayer(added)->GetBitmap(), photo));
}

// A 600 x 500 layer at 0,0 is made current, so CenterImage centres on it rather than on the 1000 x
// 800 background.
TEST(ViewCentre, CenterImageCentresTheCurrentImageLayer) {
    TShownView shown(300, 200, 1000, 800);
    TOvraluxView* view = shown.View;
    const int layer = view->LayersAdd(600, 500, TOVPixelFormat::ov24RGB, 0, 0);
    view->SetLayersCurrent(layer);
    view->Update();
    view->CenterImage();
    // The 600 x 500 image of the current layer, not the 1000 x 800 background.
    EXPECT_EQ(view->GetViewX(), (600 - view->GetExtentX()) / 2);
}

// Layers 3 and 2 cannot be selected, so asking for 3 steps down past both to 1. The selection
// follows the current layer, and layer 3 stays unselected.
TEST_F(ThreeImages, AnUnselectableLayerHandsTheChoiceDownToTheNextSelectableOne) {
    const std::vector<TOVLayer*> layers = Layers();
    layers[3]->SetSelectable(false);
    layers[2]->SetSelectable(false);
    fView.SetLayersCurrent(0);
    fView.SetLayersCurrent(3);
    EXPECT_EQ(fView.GetLayersCurrent(), 1) << "steps down past 3 and 2";
    EXPECT_TRUE(layers[1]->GetSelected());
    EXPECT_FALSE(layers[3]->GetSelected());

    // Without the constraint the unselectable layer 3 can be made current directly.
    fView.SetLayersSelectConstrains(false);
    fView.SetLayersCurrent(3);
    EXPECT_EQ(fView.GetLayersCurrent(), 3) << "unconstrained, any layer can be current";
}

// The 10 x 10 layer is stretched over 20 x 20 canvas pixels, two canvas pixels per layer pixel. At
// zoom 400 a canvas pixel is 4 screen pixels and a layer pixel 8, so box.Left + 8 starts a layer
// pixel and box.Left + 4 starts only a canvas pixel.
TEST(PixelGrid, OutlinesThePixelsOfTheCurrentLayerOnly) {
    TShownView shown(300, 200, 60, 40);
    TOvraluxView* view = shown.View;
    const int index = view->LayersAdd(10, 10, TOVPixelFormat::ov24RGB, 10, 10);
    TOVLayer* image = view->GetLayer(index);
    // The white layer on the white background looks the same as the background, so any pixel that
    // differs between the two renders is a grid line.
    image->GetBitmap()->Fill(static_cast<double>(ColorToRGB(clWhite)));
    image->SetBounds(10, 10, 20, 20); // two canvas pixels a layer pixel
    view->SetLayersCurrent(index);
    view->SetZoom(400);
    view->SetViewXY(0, 0);
    // Each call sets the grid kind, updates, and renders the whole client area into a new 24-bit
    // bitmap, so the two renders can be compared pixel by pixel.
    const auto paint = [&](TOVDisplayGridKind aGrid) {
        view->SetDisplayGridKind(aGrid);
        view->Update();
        auto bitmap = std::make_unique<TOVBitmap>(view->GetClientWidth(), view->GetClientHeight(),
                                                  TOVPixelFormat::ov24RGB);
        view->PaintToEx(bitmap.get(), nullptr, true, true);
        return bitmap;
    };
    const auto plain = paint(TOVDisplayGridKind::ovdgNone), grid = paint(TOVDisplayGridKind::ovdgPixelGrid);
    const TRect box = image->GetClientAreaBox();
    const int32_t y = box.Top + 3;
    EXPECT_NE(grid->GetPixels(box.Left + 8, y), plain->GetPixels(box.Left + 8, y)) << "a layer pixel starts";
    EXPECT_EQ(grid->GetPixels(box.Left + 4, y), plain->GetPixels(box.Left + 4, y))
        << "a canvas pixel starts, not a layer pixel";
    // The grid is drawn only over the current layer, so pixels beyond its right edge and
    // above-left of it match the plain render.
    EXPECT_EQ(grid->GetPixels(box.Right + 4, y), plain->GetPixels(box.Right + 4, y)) << "outside the layer";
    EXPECT_EQ(grid->GetPixels(box.Left - 4, box.Top - 4), plain->GetPixels(box.Left - 4, box.Top - 4));
}
