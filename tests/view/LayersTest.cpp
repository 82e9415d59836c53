// The layer collection on the test form's view: adding with automatic placement, inserting around
// masks, removing, arranging, selecting, finding, the notification and undo.

#include "graphics/EOVException.h"
#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVImageLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/TForm.h"
#include "tests/support/Pump.h"
#include "view/TOvraluxView.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ov;
using enum TOVLayerKind;
using enum TOVLayerEvent;
using enum TOVLayerOption;

namespace {

// A test-only vector kind, registered in place of the angle kind while the fixture runs.
class TProbeShape : public TOVLayer {
public:
    // The updating flag is held true around SetDefaults and the size assignment and cleared only
    // after them, so the defaults and the 100 by 100 resized size are set while the layer is
    // marked as updating.
    explicit TProbeShape(TOVLayerHost* aOwner, TOVLayerKind aKind = ovlkShape) : TOVLayer(aOwner, aKind) {
        fUpdating = true;
        SetDefaults();
        fResizedWidth = fResizedHeight = 100;
        fUpdating = false;
    }
    void RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight, bool, bool, bool,
                       uint8_t aPurpose) override {
        // Only purposes 0 and 1 get drawn; any higher purpose leaves aDest untouched, even when it
        // is null.
        if (aPurpose >= 2)
            return;
        // A destination that already holds a bitmap is reused and reallocated; one is created only
        // when the caller passes none.
        if (!aDest)
            aDest = std::make_unique<TOVBitmap>();
        // Zero or negative sizes are clamped to one pixel, so a 0 by 0 request still yields a 1 by
        // 1 opaque bitmap of a single colour, which the conversion test reads back.
        aDest->Allocate(std::max(aWidth, 1), std::max(aHeight, 1), clBlue, 255);
    }
};

// An undo store that only records. Each SaveUndo caption and each layer passed to ForgetLayer is
// appended in call order, and Enabled is what GetEnabled reports, so a test can switch recording
// off in mid-run.
class TRecordingStore : public TOVUndoStore {
public:
    bool GetEnabled() const override { return Enabled; }
    void SaveUndo(const std::string& aCaption) override { Steps.push_back(aCaption); }
    void ForgetLayer(const TOVLayer* aLayer) override { Forgotten.push_back(aLayer); }
    bool Enabled = true;
    std::vector<std::string> Steps;
    std::vector<const TOVLayer*> Forgotten;
};

// Counts every Update call and then forwards it to the base view, so the layer operations still
// render while the tests count how often they asked for an update.
class TCountingView : public TOvraluxView {
public:
    explicit TCountingView(TComponent* aOwner) : TOvraluxView(aOwner) {}
    void Update() override {
        ++Updates;
        TOvraluxView::Update();
    }
    int Updates = 0;
};

class LayersInForm : public ::testing::Test {
protected:
    void SetUp() override {
        // A factory for ovlkAngle is registered before the view exists, so any angle layer made
        // during a test is a TProbeShape carrying that kind; TearDown registers nullptr for the
        // same kind afterwards.
        for (const TOVLayerKind kind : {ovlkAngle})
            OVRegisterLayerKind(
                kind, [kind](TOVLayerHost* aOwner) { return std::make_unique<TProbeShape>(aOwner, kind); });
        // The view is created with the form as owner and is never deleted on its own; TearDown
        // deletes only the form.
        fForm = new TForm(nullptr);
        fForm->SetClientWidth(1000);
        fForm->SetClientHeight(500);
        fView = new TCountingView(fForm);
        // The view and its background bitmap share the 806 by 273 size, which the merge and
        // flatten tests later expect the background layer to keep.
        fView->SetBounds(0, 0, 806, 273);
        fView->SetParent(fForm);
        // A white, opaque background is what the back-buffer, removal and flatten tests read
        // outside any added layer.
        fView->GetIEBitmap()->Allocate(806, 273, clWhite, 255);
        fForm->Show();
        fView->Update();
        // The predicate never becomes true, so the pump runs for its whole limit, letting the
        // shown form settle before any test starts.
        test::PumpUntil([] { return false; }, 50);
        // The image-change handler is set only after the setup work, so fChanges holds only the
        // sources raised by the test body.
        fView->SetOnImageChangeEx([this](TObject*, int aSource) { fChanges.push_back(aSource); });
    }
    void TearDown() override {
        delete fForm;
        OVRegisterLayerKind(ovlkAngle, nullptr);
    }
    struct TOVPoint {
        int32_t X, Y;
        bool operator==(const TOVPoint&) const = default;
    };
    // Reads the integer position of the layer at aIndex; GetLayer raises for an index outside the
    // list, as BoundsAndBadIndexes shows.
    TOVPoint At(int aIndex) const {
        return {fView->GetLayer(aIndex)->GetPosX(), fView->GetLayer(aIndex)->GetPosY()};
    }
    TForm* fForm = nullptr;
    TCountingView* fView = nullptr;
    std::vector<int> fChanges;
};

} // namespace

TEST_F(LayersInForm, AddedLayersCascadeAndBecomeCurrentAndSelected) {
    // Layer 0 is the background, so the first added layer gets index 1.
    EXPECT_EQ(fView->LayersAdd(ovlkImage, -1, -1, 100, 100), 1);
    EXPECT_EQ(At(1), (TOVPoint{40, 40}));
    EXPECT_EQ(fView->GetLayersCurrent(), 1);
    EXPECT_TRUE(fView->GetLayer(1)->GetSelected());
    EXPECT_EQ(fView->LayersAdd(ovlkImage, -1, -1, 100, 100), 2);
    EXPECT_EQ(At(2), (TOVPoint{80, 80}));
    EXPECT_FALSE(fView->GetLayer(1)->GetSelected()) << "the others are deselected";
    fView->LayersAdd(ovlkImage, -1, -1, 100, 100);
    EXPECT_EQ(At(3), (TOVPoint{120, 120}));
    fView->LayersAdd(ovlkImage, -1, -1, 100, 100);
    // Positions step by 40 on both axes for the first three automatic placements, then the fourth
    // goes back to 40, 40.
    EXPECT_EQ(At(4), (TOVPoint{40, 40})) << "the fourth starts again";
    // A new image layer is the view's background colour, without alpha.
    EXPECT_EQ(fView->GetLayer(4)->GetBitmap()->GetPixels(5, 5),
              TColor2TRGB(ColorToRGB(fView->GetBackground())));
    EXPECT_FALSE(fView->GetLayer(4)->GetBitmap()->HasAlphaChannel());
}

TEST_F(LayersInForm, AViewTooSmallKeepsTheLayerAtTheOrigin) {
    // With the view shrunk to 150 by 150 and a 100 by 100 layer, the automatic placement is
    // expected to fall back to the origin.
    fView->SetBounds(0, 0, 150, 150);
    fView->LayersAdd(ovlkImage, -1, -1, 100, 100);
    EXPECT_EQ(At(1), (TOVPoint{0, 0}));
}

TEST_F(LayersInForm, EachAddRunsOneUpdateAndEndsInAnImageChange) {
    fView->Updates = 0;
    fChanges.clear();
    fView->LayersAdd(ovlkImage, 10, 10, 20, 20);
    // An unlocked add asks for exactly one Update and its last image-change source is 3.
    EXPECT_EQ(fView->Updates, 1);
    EXPECT_EQ(fChanges.back(), 3);
    fView->Updates = 0;
    fView->LockUpdate();
    fView->LayersAdd(ovlkImage, 10, 10, 20, 20);
    fView->LayersAdd(ovlkImage, 10, 10, 20, 20);
    fView->UnlockUpdate();
    EXPECT_EQ(fView->Updates, 3) << "two calls held back, and the one of the unlock";
}

TEST_F(LayersInForm, NonImageLayersNeverGoToZeroAndMasksStayAboveTheirOwners) {
    // A non-image layer asked for index 0 is placed at 1 instead, because index 0 stays an image
    // layer.
    EXPECT_EQ(fView->LayersInsert(0, ovlkShape), 1);
    int reported = -1;
    // The handler records only the index, so the next insert checks which index the event reports.
    fView->SetOnNewLayer([&](TObject*, int aIndex, TOVLayerKind) { reported = aIndex; });
    fView->LayersInsert(0, ovlkShape);
    EXPECT_EQ(reported, 1) << "the index used, not the one asked for";
    const int owner = fView->LayersAdd(ovlkImage, 0, 0, 30, 30);
    const int mask = fView->LayersAdd(ovlkImage, 0, 0, 30, 30);
    fView->GetLayer(mask)->SetIsMask(true);
    // Before this call the list runs background 0, shapes 1 and 2, owner 3, mask 4. Inserting at
    // the mask puts the shape at the owner's index 3, which pushes the owner to 4 and the mask to
    // 5, so the mask stays directly above its owner.
    const int inserted = fView->LayersInsert(mask, ovlkShape);
    EXPECT_EQ(inserted, owner) << "below the mask's owner";
    EXPECT_TRUE(fView->GetLayer(inserted + 2)->GetIsMask());
    try {
        fView->LayersAdd(static_cast<TOVLayerKind>(9));
    } catch (const EOVException& e) {
        EXPECT_STREQ(e.what(), "Layer insertion error - Invalid Type: 9");
    }
}

TEST_F(LayersInForm, RemovingLayers) {
    // Layer 0 under a non-image layer is cleared to white rather than removed.
    fView->GetIEBitmap()->Fill(TRGBA{1, 2, 3, 255});
    // The shape added at index 1 is not an image layer, so removing the background must not leave
    // it at index 0.
    fView->LayersAdd(ovlkShape);
    fView->LayersRemove(0);
    EXPECT_EQ(fView->GetLayersCount(), 2);
    // The fill of 1, 2, 3 made just before is gone; the kept layer 0 reads white.
    EXPECT_EQ(fView->GetLayer(0)->GetBitmap()->GetPixels(10, 10), (TRGB{255, 255, 255}));

    // Removing the current top layer makes the new top current.
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    // After the shape, the two image layers sit at 2 and 3, and the last added one is current.
    ASSERT_EQ(fView->GetLayersCurrent(), 3);
    fView->LayersRemove(3);
    EXPECT_EQ(fView->GetLayersCount(), 3);
    EXPECT_EQ(fView->GetLayersCurrent(), 2);

    // A mask goes with its owner; indexes outside the list do nothing.
    fView->GetLayer(2)->SetIsMask(true);
    fView->LayersRemove(1);
    EXPECT_EQ(fView->GetLayersCount(), 1);
    fView->LayersRemove(7);
    EXPECT_EQ(fView->GetLayersCount(), 1);
}

TEST_F(LayersInForm, RemoveNotificationsReachOnlyTheUnfilteredEvent) {
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    std::vector<TOVLayerEvent> filtered, all;
    fView->SetOnLayerNotify([&](TObject*, int, TOVLayerEvent aEvent) { filtered.push_back(aEvent); });
    fView->SetOnLayerNotifyEx([&](TObject*, int, TOVLayerEvent aEvent) { all.push_back(aEvent); });
    // With these flag values the removal reaches the extended handler twice, before and after, and
    // the plain handler not at all.
    fView->LayersRemoveEx(1, false, true, true, true);
    EXPECT_EQ(all, (std::vector<TOVLayerEvent>{ovlBeforeRemove, ovlRemoved}));
    EXPECT_TRUE(filtered.empty());
    // Both handlers are cleared before the vectors they capture by reference go out of scope, so
    // nothing raised later, such as during TearDown, can write into freed locals.
    fView->SetOnLayerNotify(nullptr);
    fView->SetOnLayerNotifyEx(nullptr);
}

TEST_F(LayersInForm, ArrangingKeepsNonImageLayersOffZeroAndMasksAboveTheirOwners) {
    const int shape = fView->LayersAdd(ovlkShape);
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    TOVLayer* probe = fView->GetLayer(shape);
    // The last added layer is current, so moving stays the current layer while the others are
    // rearranged around it.
    TOVLayer* moving = fView->GetLayer(3);
    fView->LayersArrange(3, -9);
    EXPECT_EQ(fView->GetLayer(0), moving) << "an image layer may go to the bottom";
    // The shape's index is looked up again because the first move shifted every layer above the
    // new bottom.
    fView->LayersArrange(fView->IndexOfLayer(probe), -6);
    EXPECT_EQ(fView->IndexOfLayer(probe), 3);
    fView->LayersArrange(3, -9);
    EXPECT_EQ(fView->IndexOfLayer(probe), 1) << "a non-image layer stops at 1";
    EXPECT_EQ(fView->GetCurrentLayer(), moving) << "the current layer stays the same layer";

    // After the moves the list is moving 0, shape 1, old background 2, the other image 3; the last
    // two become an owner and its mask.
    TOVLayer* owner = fView->GetLayer(2);
    TOVLayer* mask = fView->GetLayer(3);
    mask->SetIsMask(true);
    fView->LayersArrange(2, -9);
    EXPECT_EQ(fView->IndexOfLayer(owner), 0);
    EXPECT_EQ(fView->IndexOfLayer(mask), 1) << "the mask moves along";
}

TEST_F(LayersInForm, EveryLayerKnowsItsIndexAfterInsertsMovesAndRemovals) {
    for (int i = 0; i < 6; ++i)
        fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    // Each layer keeps its own index, so this checks that the stored value matches the list
    // position of every layer after each change.
    const auto allInPlace = [this] {
        for (int i = 0; i < fView->GetLayersCount(); ++i)
            if (fView->GetLayer(i)->GetLayerIndex() != i)
                return false;
        return true;
    };
    ASSERT_TRUE(allInPlace());
    // Inserting at 1 shifts all six added layers up by one, so every stored index must be
    // rewritten, not only the new layer's.
    fView->LayersInsert(1, ovlkImage, 0, 0, 10, 10);
    EXPECT_TRUE(allInPlace()) << "after an insert below the others";
    fView->LayersArrange(2, 6);
    EXPECT_TRUE(allInPlace()) << "after a move";
    TOVLayer* gone = fView->GetLayer(3);
    fView->LayersRemove(3);
    EXPECT_TRUE(allInPlace()) << "after a removal";
    // A removed layer no longer has any index in the view.
    EXPECT_EQ(fView->IndexOfLayer(gone), -1);
}

TEST_F(LayersInForm, SelectionWithAndWithoutMultiSelection) {
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    // Three added layers plus the background, yet the count is 3 in both calls.
    fView->LayersSelectAll();
    EXPECT_EQ(fView->LayersSelCount(), 3);
    EXPECT_EQ(fView->LayersSelCount(true), 3) << "layer 0 is not selected by select-all";
    fView->LayersDeselectAll();
    EXPECT_EQ(fView->LayersSelCount(), 0);
    int idx = 1;
    // LayersSelectEx takes the index by reference and may rewrite it, so idx is reset before each
    // call and read back afterwards.
    fView->LayersSelectEx(idx, false);
    EXPECT_EQ(fView->GetLayersCurrent(), 1);
    idx = 2;
    fView->LayersSelectEx(idx, true);
    EXPECT_EQ(fView->LayersSelCount(), 2);
    idx = 2;
    // Adding layer 2 a second time turns it off again and reports -1 through idx, leaving only
    // layer 1 selected.
    fView->LayersSelectEx(idx, true);
    EXPECT_EQ(idx, -1) << "a selected layer added again is deselected";
    EXPECT_EQ(fView->LayersSelCount(), 1);
    idx = -9998;
    fView->LayersSelectEx(idx, false);
    EXPECT_EQ(idx, 3) << "the next visible, selectable layer after the current one";

    fView->GetLayer(3)->SetGroupIndex(5);
    fView->GetLayer(1)->SetGroupIndex(5);
    fView->LayersDeselectAll();
    // Only layers 1 and 3 carry group 5, so only they are selected while layer 2 in between stays
    // off.
    fView->LayersSelectByGroupIndex(5, true, false);
    EXPECT_TRUE(fView->GetLayer(1)->GetSelected());
    EXPECT_TRUE(fView->GetLayer(3)->GetSelected());
    EXPECT_FALSE(fView->GetLayer(2)->GetSelected());
    fView->LayersGroup(true);
    EXPECT_EQ(fView->GetLayer(1)->GetGroupIndex(), 1000);

    TOVLayerOptions options = fView->GetLayerOptions();
    options.Exclude(loAllowMultiSelect);
    fView->SetLayerOptions(options);
    // With multi-selection off, making a layer current leaves it the only selected one.
    fView->SetLayersCurrent(2);
    EXPECT_EQ(fView->LayersSelCount(), 1) << "the current layer alone";
    EXPECT_TRUE(fView->GetLayer(2)->GetSelected());
}

TEST_F(LayersInForm, FindingLayers) {
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    TOVLayer* layer = fView->GetLayer(1);
    layer->SetName("Sky");
    layer->SetTag(42);
    // Both the property name and the value match without regard to case here: "OVLP_Name" finds
    // "Sky" through "sky", and "ovlp_tag" is accepted in lower case.
    EXPECT_EQ(fView->FindLayer("OVLP_Name", "sky"), 1);
    EXPECT_EQ(fView->FindLayer("ovlp_tag", "42"), 1);
    const TGUID guid = layer->GetGuid();
    char text[64];
    // Builds the braced, upper-case hex text of the layer's GUID from its four fields, two digits
    // per byte of D4, so the GUID search gets the same text form.
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.D1, guid.D2,
                  guid.D3, guid.D4[0], guid.D4[1], guid.D4[2], guid.D4[3], guid.D4[4], guid.D4[5], guid.D4[6],
                  guid.D4[7]);
    EXPECT_EQ(fView->FindLayer("OVLP_Guid", text), 1);
    EXPECT_EQ(fView->FindLayer("OVLP_Name", "sea"), -1);
    try {
        // A size property cannot be searched, so the call raises instead of returning -1.
        fView->FindLayer("OVLP_Width", "10");
        FAIL();
    } catch (const EOVException& e) {
        EXPECT_STREQ(e.what(), "Property type cannot be searched: OVLP_Width");
    }
    EXPECT_EQ(fView->LayersNameToIndex("SKY"), 1);
    // With the second argument true, the same differently cased name is no longer found.
    EXPECT_EQ(fView->LayersNameToIndex("SKY", true), -1);
    EXPECT_EQ(fView->FindLayerAt(5, 5), 1);
    // A point outside the added 10 by 10 layer still lies on the background, so 0 is returned
    // rather than -1.
    EXPECT_EQ(fView->FindLayerAt(600, 200), 0);
}

TEST_F(LayersInForm, BoundsAndBadIndexes) {
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    // Left and top of the union come from the smaller of the two layers' values, -50 and -40.
    fView->GetLayer(1)->SetBounds(-50, -40, 20, 10);
    fView->GetLayer(2)->SetBounds(-30, -20, 5, 5);
    const TOVDRect rect = fView->LayersRectD(false, true);
    EXPECT_EQ(rect.Left, -50);
    EXPECT_EQ(rect.Top, -40);
    EXPECT_EQ(rect.Right, 0) << "right and bottom stay 0";
    EXPECT_EQ(rect.Bottom, 0);
    try {
        // GetLayer raises for an index past the end instead of returning null.
        fView->GetLayer(7);
        FAIL();
    } catch (const EOVException& e) {
        EXPECT_STREQ(e.what(), "Index out of bounds (7)");
    }
}

TEST_F(LayersInForm, UndoIsRecordedOnlyWithTheStoreOnAndChangesByCode) {
    TRecordingStore store;
    fView->SetUndoStore(&store);
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    // An undo store alone is not enough; nothing is recorded until the option below is included.
    EXPECT_TRUE(store.Steps.empty()) << "loAutoUndoChangesByCode is off by default";
    TOVLayerOptions options = fView->GetLayerOptions();
    options.Include(loAutoUndoChangesByCode);
    fView->SetLayerOptions(options);
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    ASSERT_EQ(store.Steps.size(), 1u);
    EXPECT_EQ(store.Steps[0], "Add Image Layer");
    // The pointer is taken before the removal so it can be compared with what the store is told to
    // forget.
    const TOVLayer* removed = fView->GetLayer(2);
    fView->LayersRemove(2);
    EXPECT_EQ(store.Forgotten, (std::vector<const TOVLayer*>{removed}));
    store.Enabled = false;
    fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    // The removal added the second step, and the add with the store disabled added none, so the
    // count stays at 2.
    EXPECT_EQ(store.Steps.size(), 2u);
    // The store is a local object, so the view must drop it before the store goes out of scope and
    // the form is deleted in TearDown.
    fView->SetUndoStore(nullptr);
}

TEST_F(LayersInForm, LayerDefaultsAreAppliedToNewLayers) {
    // Defaults are stored as name=value property strings and applied to every layer created
    // afterwards; ovlkAngle yields a TProbeShape through the fixture's factory.
    fView->GetLayerDefaults()->Add("OVLP_Name=Probe");
    const int index = fView->LayersAdd(ovlkAngle);
    EXPECT_EQ(fView->GetLayer(index)->GetName(), "Probe");
}

// The vector forms complete the new layer with the property strings of its kind, and run each step of
// an insertion: one Update, the new-layer event, ImageChange(3).
TEST_F(LayersInForm, VectorFormsHandTheirKindsPropertiesToTheNewLayer) {
    // Records every new-layer event as an index and kind pair, checked in one go at the end of the
    // test.
    std::vector<std::pair<int, TOVLayerKind>> added;
    fView->SetOnNewLayer(
        [&](TObject*, int aIndex, TOVLayerKind aKind) { added.emplace_back(aIndex, aKind); });

    fView->Updates = 0;
    fChanges.clear();
    // The overload taking two points, a colour and a width adds a line layer and reports its
    // index.
    const int line = fView->LayersAdd(TPoint{10, 20}, TPoint{110, 70}, clRed, 3);
    EXPECT_EQ(fView->Updates, 1);
    EXPECT_EQ(fChanges.back(), 3);
    const auto* red = static_cast<const TOVLineLayer*>(fView->GetLayer(line));
    EXPECT_EQ(red->GetLinePoint1(), (TPoint{10, 20}));
    EXPECT_EQ(red->GetLinePoint2(), (TPoint{110, 70}));
    EXPECT_EQ(red->GetLineColor(), clRed);
    EXPECT_EQ(red->GetLineWidth(), 3);
    const int plainLine = fView->LayersAdd(TPoint{0, 0}, TPoint{5, 5});
    const auto* plain = static_cast<const TOVLineLayer*>(fView->GetLayer(plainLine));
    EXPECT_EQ(plain->GetLinePoint2(), (TPoint{5, 5}));
    EXPECT_EQ(plain->GetLineColor(), clBlack) << "clNone and 0 keep the layer's own";
    EXPECT_EQ(plain->GetLineWidth(), 1);

    // A polyline takes the points as they are, markers too; its box bounds them and half its border.
    const int polyline = fView->LayersAdd(
        std::vector<TPoint>{{100, 50}, {300, 50}, {0xFFFFF, 0xFFFFF}, {200, 150}}, true, clBlue, 2, clYellow);
    const auto* path = static_cast<const TOVPolylineLayer*>(fView->GetLayer(polyline));
    ASSERT_EQ(path->GetKind(), ovlkPolyline);
    // The bounding box ignores the break-point marker: x runs 100 to 300 and y 50 to 150, and half
    // of the border width 2 widens each side by 1, giving 99, 49 and a size of 202 by 102.
    EXPECT_DOUBLE_EQ(path->GetPosXD(), 99);
    EXPECT_DOUBLE_EQ(path->GetPosYD(), 49);
    EXPECT_DOUBLE_EQ(path->GetWidthD(), 202);
    EXPECT_DOUBLE_EQ(path->GetHeightD(), 102);
    ASSERT_EQ(path->GetPointCount(), 4);
    EXPECT_EQ(path->GetPoints(2, TOVPointBase::ovpbBitmap), kOVBreakPoint);
    EXPECT_EQ(path->GetPoints(3, TOVPointBase::ovpbBitmap), (TDPoint{200, 150}));
    EXPECT_TRUE(path->GetPolylineClosed());
    EXPECT_EQ(path->GetBorderColor(), clBlue);
    EXPECT_EQ(path->GetBorderWidth(), 2);
    EXPECT_EQ(path->GetFillColor(), clYellow);
    // The double-precision overload keeps fractional points as given.
    const int fine = fView->LayersAdd(std::vector<TDPoint>{{0.5, 0.5}, {2.5, 4.5}}, false);
    const auto* finePath = static_cast<const TOVPolylineLayer*>(fView->GetLayer(fine));
    EXPECT_EQ(finePath->GetPoints(1, TOVPointBase::ovpbBitmap), (TDPoint{2.5, 4.5})) << "not rounded";
    EXPECT_DOUBLE_EQ(finePath->GetPosXD(), 0);

    // The rectangle 5, 6, 55, 46 becomes position 5, 6 and a size of 50 by 40.
    const int shape = fView->LayersAdd(TOVShape::ovsDiamond, Rect(5, 6, 55, 46), clGreen, 4, clAqua);
    const TOVLayer* diamond = fView->GetLayer(shape);
    ASSERT_EQ(diamond->GetKind(), ovlkShape);
    EXPECT_EQ(static_cast<const TOVShapeLayer*>(diamond)->GetShape(), TOVShape::ovsDiamond);
    EXPECT_EQ((TRect{diamond->GetPosX(), diamond->GetPosY(), diamond->GetPosX() + diamond->GetWidth(),
                     diamond->GetPosY() + diamond->GetHeight()}),
              Rect(5, 6, 55, 46));
    EXPECT_EQ(diamond->GetBorderColor(), clGreen);
    EXPECT_EQ(diamond->GetFillColor(), clAqua);

    EXPECT_EQ(added, (std::vector<std::pair<int, TOVLayerKind>>{{line, ovlkLine},
                                                                {plainLine, ovlkLine},
                                                                {polyline, ovlkPolyline},
                                                                {fine, ovlkPolyline},
                                                                {shape, ovlkShape}}));
}

TEST_F(LayersInForm, AMaskCoversTheLayerBelowWithGreyLevelsOfItsOpacities) {
    const int image = fView->LayersAdd(ovlkImage, 30, 40, 200, 100);
    // The mask overload takes two opacities, a gradient and a shape and is inserted directly above
    // the current image layer.
    const int mask = fView->LayersAdd(1.0, 0.25, TOVGDIPlusGradient::gpgHorizontal, TOVShape::ovsEllipse);
    ASSERT_EQ(mask, image + 1);
    const TOVLayer* layer = fView->GetLayer(mask);
    // Without explicit bounds the mask copies the position and size of the layer beneath it.
    EXPECT_EQ((TRect{layer->GetPosX(), layer->GetPosY(), layer->GetWidth(), layer->GetHeight()}),
              (TRect{30, 40, 200, 100}));
    EXPECT_TRUE(layer->GetIsMask());
    EXPECT_FALSE(layer->GetVisible());
    EXPECT_FALSE(layer->GetMaskInverted());
    EXPECT_EQ(layer->GetBorderWidth(), 0);
    EXPECT_EQ(layer->GetFillGradient(), TOVGDIPlusGradient::gpgHorizontal);
    // The first opacity, 1.0, becomes the full grey level 255.
    EXPECT_EQ(layer->GetFillColor(), RGB(255, 255, 255));
    EXPECT_EQ(layer->GetFillColor2(), RGB(64, 64, 64)) << "0.25 x 255 = 63.75";

    fView->LayersAdd(ovlkImage, 0, 0, 50, 50);
    // The explicit bounds 7, 8, 20, 10 replace the ones taken from the layer beneath, and the
    // final true inverts the mask.
    const int inverted = fView->LayersAdd(1.0, 0.25, TOVGDIPlusGradient::gpgVertical, TOVShape::ovsRectangle,
                                          7, 8, 20, 10, true);
    const TOVLayer* swapped = fView->GetLayer(inverted);
    EXPECT_EQ((TRect{swapped->GetPosX(), swapped->GetPosY(), swapped->GetWidth(), swapped->GetHeight()}),
              (TRect{7, 8, 20, 10}));
    EXPECT_TRUE(swapped->GetMaskInverted());
    EXPECT_EQ(swapped->GetFillColor(), RGB(64, 64, 64)) << "swapped when inverted";
    EXPECT_EQ(swapped->GetFillColor2(), RGB(255, 255, 255));
}

TEST_F(LayersInForm, TheBackBufferShowsAddedLayers) {
    const int index = fView->LayersAdd(ovlkImage, 10, 10, 30, 30);
    fView->GetLayer(index)->GetBitmap()->Fill(TRGBA{0, 0, 255, 255});
    // The back buffer is only read after an Update and a full pump, so it shows the layer filled
    // just before.
    fView->Update();
    test::PumpUntil([] { return false; }, 60);
    EXPECT_EQ(fView->GetBackBuffer()->GetPixels(20, 20), (TRGB{0, 0, 255}));
    // Removing the layer without an explicit Update still redraws the back buffer, which then
    // shows the white background at the same point.
    fView->LayersRemove(index);
    test::PumpUntil([] { return false; }, 60);
    EXPECT_EQ(fView->GetBackBuffer()->GetPixels(20, 20), (TRGB{255, 255, 255}));
}

// ---- Merges and conversions ------------------------------------------------------------------------------

namespace {

// Fills the bitmap opaque with the given colour, then overwrites its alpha channel with one
// uniform value; the channel is marked full only when that value is 255, so partial alpha is not
// treated as opaque.
void Paint(TOVBitmap& aBitmap, TRGB aColor, uint8_t aAlpha) {
    aBitmap.Fill(TRGBA{aColor.b, aColor.g, aColor.r, 255});
    aBitmap.GetAlphaChannel()->Fill(static_cast<double>(aAlpha));
    aBitmap.GetAlphaChannel()->SetFull(aAlpha == 255);
}

} // namespace

TEST_F(LayersInForm, MergingTwoLayersWithAlphaBlendsTheUpperOverTheLower) {
    // The layers overlap in x 12 to 14 only: the lower spans 10 to 14 and the upper 12 to 16, so
    // the merged layer spans 10 to 16, a width of 6.
    const int lower = fView->LayersAdd(ovlkImage, 10, 10, 4, 2);
    const int upper = fView->LayersAdd(ovlkImage, 12, 10, 4, 2);
    Paint(*fView->GetLayer(lower)->GetBitmap(), TRGB{0, 0, 200}, 255);
    Paint(*fView->GetLayer(upper)->GetBitmap(), TRGB{100, 0, 0}, 128);
    fView->LayersMerge(lower, upper, true);
    ASSERT_EQ(fView->GetLayersCount(), 2);
    TOVLayer* merged = fView->GetLayer(1);
    EXPECT_EQ(merged->GetPosX(), 10);
    EXPECT_EQ(merged->GetPosY(), 10);
    TOVBitmap* bitmap = merged->GetBitmap();
    ASSERT_TRUE(bitmap->IsSize(6, 2));
    // Left: the lower layer alone; middle: the upper at half weight over it; right: the upper over nothing.
    EXPECT_EQ(bitmap->GetPixels(0, 0), (TRGB{0, 0, 200}));
    EXPECT_EQ(bitmap->GetAlpha(0, 0), 255);
    const TRGB middle = bitmap->GetPixels(3, 0);
    // The upper component 100 weighted by 128/255 gives about 50, and the lower 200 weighted by
    // the remaining 127/255 gives about 100; the tolerance of 2 absorbs the rounding.
    EXPECT_NEAR(middle.b, 50, 2);
    EXPECT_NEAR(middle.r, 100, 2);
    EXPECT_EQ(bitmap->GetAlpha(3, 0), 255);
    EXPECT_EQ(bitmap->GetAlpha(5, 1), 128) << "the upper layer's alpha where it is alone";
    EXPECT_EQ(fView->GetCurrentLayer(), merged);
}

TEST_F(LayersInForm, MergingIntoTheBackgroundKeepsItOpaqueAndTheMaskGoesAlong) {
    const int layer = fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    Paint(*fView->GetLayer(layer)->GetBitmap(), TRGB{0, 255, 0}, 255);
    // A white mask: the merge draws the layer through it, fully.
    const int mask = fView->LayersAdd(ovlkImage, 0, 0, 10, 10);
    Paint(*fView->GetLayer(mask)->GetBitmap(), TRGB{255, 255, 255}, 255);
    fView->GetLayer(mask)->SetIsMask(true);
    // Merging into index 0 draws the layer into the background, which keeps its own full size.
    fView->LayersMerge(0, layer, true);
    EXPECT_EQ(fView->GetLayersCount(), 1) << "the mask went with the merged layer";
    TOVBitmap* background = fView->GetLayer(0)->GetBitmap();
    EXPECT_TRUE(background->IsSize(806, 273));
    EXPECT_FALSE(background->HasAlphaChannel());
    EXPECT_EQ(background->GetPixels(5, 5), (TRGB{0, 255, 0}));
    // Outside the merged 10 by 10 layer the background's white is unchanged.
    EXPECT_EQ(background->GetPixels(50, 50), (TRGB{255, 255, 255}));
}

TEST_F(LayersInForm, MergingAllLayersAndFlattening) {
    for (int i = 0; i < 3; ++i) {
        // The layers sit at x 0, 20 and 40, each 10 wide, with their first colour component 0, 80
        // and 160.
        const int index = fView->LayersAdd(ovlkImage, 20 * i, 0, 10, 10);
        Paint(*fView->GetLayer(index)->GetBitmap(), TRGB{static_cast<uint8_t>(80 * i), 0, 0}, 255);
    }
    std::vector<int> progress;
    int finished = 0;
    fView->SetOnProgress([&](TObject*, int aPercent) { progress.push_back(aPercent); });
    fView->SetOnFinishWork([&](TObject*) { ++finished; });
    // The progress handler is called three times, once for each of the three added layers, and the
    // finish handler once.
    fView->LayersMergeAll(true);
    EXPECT_EQ(fView->GetLayersCount(), 1);
    EXPECT_EQ(progress.size(), 3u);
    EXPECT_EQ(finished, 1);
    // The point 45, 5 lies only in the third layer, so its value 160 comes through unchanged.
    EXPECT_EQ(fView->GetLayer(0)->GetBitmap()->GetPixels(45, 5), (TRGB{160, 0, 0}));

    // Flattening draws everything into the background image.
    const int index = fView->LayersAdd(ovlkImage, 100, 100, 10, 10);
    Paint(*fView->GetLayer(index)->GetBitmap(), TRGB{0, 0, 255}, 255);
    // With false, everything is drawn into a background of the view's size, and a point outside
    // the last layer keeps the white.
    fView->LayersMergeAll(false);
    EXPECT_EQ(fView->GetLayersCount(), 1);
    TOVBitmap* flat = fView->GetLayer(0)->GetBitmap();
    EXPECT_TRUE(flat->IsSize(806, 273));
    EXPECT_EQ(flat->GetPixels(105, 105), (TRGB{0, 0, 255}));
    EXPECT_EQ(flat->GetPixels(300, 200), (TRGB{255, 255, 255}));
}

TEST_F(LayersInForm, FixingTheRotationOfA90DegreeLayer) {
    const int index = fView->LayersAdd(ovlkImage, 100, 50, 40, 20);
    TOVLayer* layer = fView->GetLayer(index);
    layer->GetBitmap()->SetPixels(0, 0, TRGB{0, 0, 255});
    layer->SetRotate(90);
    // The 90 degree turn is baked into the pixels, so the rotation returns to 0 and the 40 by 20
    // bitmap becomes 20 by 40.
    fView->LayersFixRotations(index);
    EXPECT_EQ(layer->GetRotate(), 0);
    EXPECT_TRUE(layer->GetBitmap()->IsSize(20, 40));
    // Turned about its middle (20, 10): the corners span x 10 … 30, y -10 … 30.
    EXPECT_EQ(layer->GetPosX(), 110);
    EXPECT_EQ(layer->GetPosY(), 40);
    EXPECT_EQ(layer->GetBitmap()->GetPixels(0, 39), (TRGB{0, 0, 255}))
        << "the top-left pixel went to the bottom left";
}

TEST_F(LayersInForm, AVectorLayerConvertsToAnImageLayerInItsPlace) {
    // ovlkAngle gives a TProbeShape, whose rendering fills its whole 50 by 30 area.
    const int index = fView->LayersAdd(ovlkAngle, 10, 20, 50, 30);
    fView->GetLayer(index)->SetName("probe");
    fView->GetLayer(index)->ConvertToImageLayer();
    // The layer is fetched again by index because the conversion places a new image layer at that
    // index.
    TOVLayer* converted = fView->GetLayer(index);
    EXPECT_EQ(converted->GetKind(), ovlkImage);
    EXPECT_EQ(converted->GetName(), "probe");
    EXPECT_EQ(converted->GetPosX(), 10);
    EXPECT_TRUE(converted->GetBitmap()->IsSize(50, 30));
    EXPECT_EQ(converted->GetBitmap()->GetPixels(5, 5), (TRGB{255, 0, 0})) << "the probe's blue content";
}

TEST_F(LayersInForm, ALayerMergedWithItsMaskKeepsItsPixelsUnderTheMasksGrey) {
    const int layer = fView->LayersAdd(ovlkImage, 10, 10, 4, 2);
    Paint(*fView->GetLayer(layer)->GetBitmap(), TRGB{0, 200, 0}, 255);
    const int mask = fView->LayersAdd(ovlkImage, 10, 10, 4, 2);
    TOVBitmap* grey = fView->GetLayer(mask)->GetBitmap();
    // The pixel format is set to one grey byte per pixel before the rows are written, so each byte
    // written is one pixel's grey level.
    grey->SetPixelFormat(TOVPixelFormat::ov8g);
    for (int32_t x = 0; x < 4; ++x)
        grey->GetScanLine(0)[x] = grey->GetScanLine(1)[x] = static_cast<uint8_t>(60 * x);
    fView->GetLayer(mask)->SetIsMask(true);
    fView->LayersMerge(std::vector<int>{layer, mask});
    ASSERT_EQ(fView->GetLayersCount(), 2);
    TOVBitmap* merged = fView->GetLayer(1)->GetBitmap();
    ASSERT_TRUE(merged->IsSize(4, 2));
    for (int32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(merged->GetPixels(x, 1), (TRGB{0, 200, 0}));
        // Only the alpha follows the mask's grey; the colour of each pixel is left as painted.
        EXPECT_EQ(merged->GetAlpha(x, 1), 60 * x);
    }
}

TEST_F(LayersInForm, TheBackBufferFollowsAnArrange) {
    const int red = fView->LayersAdd(ovlkImage, 10, 10, 30, 30);
    Paint(*fView->GetLayer(red)->GetBitmap(), TRGB{0, 0, 255}, 255);
    // The layer added last lies on top, so after the first update its colour shows at 20, 20.
    const int green = fView->LayersAdd(ovlkImage, 10, 10, 30, 30);
    Paint(*fView->GetLayer(green)->GetBitmap(), TRGB{0, 255, 0}, 255);
    fView->Update();
    test::PumpUntil([] { return false; }, 60);
    EXPECT_EQ(fView->GetBackBuffer()->GetPixels(20, 20), (TRGB{0, 255, 0}));
    // The arrange alone changes the back buffer after the pump, with no explicit Update call
    // before it.
    fView->LayersArrange(green, -8);
    test::PumpUntil([] { return false; }, 60);
    EXPECT_EQ(fView->GetBackBuffer()->GetPixels(20, 20), (TRGB{0, 0, 255})) << "red is on top now";
}

TEST_F(LayersInForm, ABitmapThatCannotBeAllocatedRaisesAndAddsNothing) {
    // Neither a file (its folder is missing) nor memory can hold it.
    TOVGlobalSettings& settings = OVGlobalSettings();
    // The settings are global and outlive the test, so the old disk setting is saved here and
    // restored at the end.
    const bool onDisk = settings.GetAutoLocateOnDisk();
    settings.SetAutoLocateOnDisk(false);
    // Neither memory nor a temp file in the missing folder can hold the bitmap, so allocation must
    // fail either way.
    settings.SetTempPath("/nonexistent-ovralux-folder/");
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            // The first attempt uses the overload taking a size and a pixel format, the second the
            // kind-based one; both need a height of INT32_MAX.
            if (attempt == 0)
                fView->LayersAdd(5, INT32_MAX, TOVPixelFormat::ov24RGB);
            else
                fView->LayersAdd(ovlkImage, 0, 0, 5, INT32_MAX);
            ADD_FAILURE() << "no error";
        } catch (const EOVException& e) {
            EXPECT_STREQ(e.what(), "Bitmap is unavailable");
        }
        // A failed allocation adds no layer, so only the background remains after each attempt.
        EXPECT_EQ(fView->GetLayersCount(), 1);
    }
    settings.SetTempPath("");
    settings.SetAutoLocateOnDisk(onDisk);
}

// Property strings by index: one layer, the selected ones (the current one without multi-selection),
// all of them; any other index changes nothing.
TEST_F(LayersInForm, LayerPropertiesGoToTheLayersTheIndexNames) {
    for (int i = 0; i < 3; ++i)
        fView->LayersAdd(ovlkShape, 10, 10, 20, 20);
    const auto tags = [&] {
        std::vector<int32_t> values;
        for (int i = 0; i < fView->GetLayersCount(); ++i)
            values.push_back(fView->GetLayer(i)->GetTag());
        return values;
    };
    // Index 7 is past the four layers and -1 names none, so both calls change no tag.
    fView->LayersSetProperties(7, "OVLP_Tag", "7");
    fView->LayersSetProperties(-1, "OVLP_Tag", "7");
    EXPECT_EQ(tags(), (std::vector<int32_t>{0, 0, 0, 0}));

    fView->LayersSetProperties(2, "OVLP_Tag", "2");
    EXPECT_EQ(tags(), (std::vector<int32_t>{0, 0, 2, 0}));

    auto options = fView->GetLayerOptions();
    options.Exclude(TOVLayerOption::loAllowMultiSelect);
    fView->SetLayerOptions(options);
    fView->SetLayersCurrent(1);
    // With multi-selection off, the selected set is just the current layer 1, so only its tag
    // becomes 5.
    fView->LayersSetProperties(-2, "OVLP_Tag", "5");
    EXPECT_EQ(tags(), (std::vector<int32_t>{0, 5, 2, 0}));

    TStringList list;
    list.Add("OVLP_Tag=9");
    list.Add("OVLP_Name=all");
    // The list form applies each name=value line to every layer, the background included, so all
    // four tags become 9 and layer 0 takes the name.
    fView->LayersSetProperties(-3, list);
    EXPECT_EQ(tags(), (std::vector<int32_t>{9, 9, 9, 9}));
    EXPECT_EQ(fView->GetLayer(0)->GetName(), "all");
}
