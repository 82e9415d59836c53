// Mouse and keys on layers, sent as the toolkit delivers them to a shown view: picking and selecting,
// moving, resizing, turning, the rubber band, copying, the layer keys, double-clicks, and the default
// state in which none of it is active.

#include "graphics/shapes/OVPathFigures.h"
#include "layers/TOVAngleLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/controls/TForm.h"
#include "tests/platform/NativeInput.h"
#include "tests/support/Pump.h"
#include "tests/view/ViewOnForm.h"
#include "text/TOVTextLayer.h"
#include "view/TOVLayerInteraction.h"
#include "view/TOvraluxView.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace ov;
using namespace ov::test;
using enum TOVMouseInteractLayer;
using enum TOVLayerEvent;
using enum TShiftStateItem;
using enum TNativeMouse;

namespace {

// Every layer notification is recorded in fEvents as a pair of layer index and event, in the order
// it arrives, for the tests to read back.
class LayerInteraction : public ViewOnForm {
protected:
    void SetUp() override {
        ViewOnForm::SetUp();
        fView->SetOnLayerNotifyEx(
            [this](TObject*, int aLayer, TOVLayerEvent aEvent) { fEvents.emplace_back(aLayer, aEvent); });
    }

    // A filled shape, so that every pixel of its box picks it.
    TOVShapeLayer* AddShape(int32_t x, int32_t y, int32_t w, int32_t h) {
        // The shape gets a black border 1 wide and a red fill; the return relies on the new layer
        // becoming current.
        fView->LayersAdd(TOVShape::ovsRectangle, Rect(x, y, x + w, y + h), clBlack, 1, clRed);
        return static_cast<TOVShapeLayer*>(fView->GetCurrentLayer());
    }
    // Sends aSteps moves at evenly spaced points, using integer division. From (70, 70) to (90,
    // 100) in 4 steps the moves go to (75, 77), (80, 85), (85, 92) and (90, 100), so the last move
    // always lands on aTo.
    void Drag(TPoint aFrom, TPoint aTo, TShiftState aShift = {}, int aSteps = 4) {
        SendNativeMouse(*fView, Press, aFrom.X, aFrom.Y, aShift);
        for (int i = 1; i <= aSteps; ++i)
            SendNativeMouse(*fView, Move, aFrom.X + (aTo.X - aFrom.X) * i / aSteps,
                            aFrom.Y + (aTo.Y - aFrom.Y) * i / aSteps, aShift);
        SendNativeMouse(*fView, Release, aTo.X, aTo.Y, aShift);
    }
    // No move is sent between the press and the release.
    void Click(TPoint aAt, TShiftState aShift = {}) {
        SendNativeMouse(*fView, Press, aAt.X, aAt.Y, aShift);
        SendNativeMouse(*fView, Release, aAt.X, aAt.Y, aShift);
    }
    // Gives the grips of the current layer only.
    TRect Grip(TOVGrip aGrip) { return GripRect(fView->LayerGripRects(fView->GetLayersCurrent()), aGrip); }
    // The midpoint uses integer division.
    static TPoint Centre(const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }
    // Mouse-over and left-click notifications are dropped, so the front and back of the result are
    // the moving, sizing, creating and editing events that the tests check.
    std::vector<TOVLayerEvent> EventsOf(int aLayer) const {
        std::vector<TOVLayerEvent> events;
        for (const auto& [layer, event] : fEvents)
            if (layer == aLayer && event != ovlMouseOver && event != ovlLeftClicked)
                events.push_back(event);
        return events;
    }

    std::vector<std::pair<int, TOVLayerEvent>> fEvents;
};

// Move, resize and rotate are on, and no creation mode is.
const TOVMouseInteractLayers kEditing{mlMoveLayers, mlResizeLayers, mlRotateLayers};

} // namespace

// With the mouse-interaction set empty, drags over the layer and over the background and a click
// must leave the layer's rectangle, the current index, the selection and every painted pixel as
// they were.
TEST_F(LayerInteraction, ByDefaultClicksAndDragsChangeNoLayerAndNoPixel) {
    TOVShapeLayer* shape = AddShape(100, 100, 80, 60);
    fView->LayersDeselectAll();
    fView->SetLayersCurrent(0);
    auto before = std::make_unique<TOVBitmap>(640, 480, TOVPixelFormat::ov24RGB);
    // The snapshot is taken with nothing selected and the background current.
    fView->PaintToEx(before.get(), nullptr, true, true);
    ASSERT_TRUE(fView->GetMouseInteractLayers().Empty());
    Drag(Point(120, 120), Point(300, 250));
    Click(Point(140, 130));
    Drag(Point(20, 20), Point(400, 400));
    EXPECT_EQ(shape->GetLayerRect(), Rect(100, 100, 180, 160));
    EXPECT_EQ(fView->GetLayersCurrent(), 0);
    EXPECT_FALSE(shape->GetSelected());
    ASSERT_TRUE(ActivateWindow(*fForm));
    Click(Point(600, 400));
    EXPECT_TRUE(PumpUntil([&] { return fView->Focused(); })) << "a click focuses the view";
    auto after = std::make_unique<TOVBitmap>(640, 480, TOVPixelFormat::ov24RGB);
    fView->PaintToEx(after.get(), nullptr, true, true);
    // Each row of the 24-bit bitmaps holds 640 pixels of 3 bytes each.
    for (int32_t y = 0; y < 480; ++y)
        ASSERT_EQ(std::memcmp(before->GetScanLine(y), after->GetScanLine(y), 640 * 3), 0) << "row " << y;
}

// A click on a selects it alone; a Shift-click on b adds b.
TEST_F(LayerInteraction, AClickSelectsAndShiftAddsToTheSelection) {
    fView->SetMouseInteractLayers(kEditing);
    TOVShapeLayer* a = AddShape(50, 50, 60, 60);
    TOVShapeLayer* b = AddShape(300, 50, 60, 60);
    fView->LayersDeselectAll();
    Click(Point(70, 70));
    EXPECT_TRUE(a->GetSelected());
    EXPECT_FALSE(b->GetSelected());
    Click(Point(320, 70), {ssShift});
    EXPECT_TRUE(a->GetSelected()) << "Shift adds";
    EXPECT_TRUE(b->GetSelected());
    // A plain click on a, then one on empty background; only the state after the empty click is
    // asserted.
    Click(Point(70, 70));
    Click(Point(600, 400));
    EXPECT_FALSE(a->GetSelected()) << "a click on nothing deselects";
    EXPECT_FALSE(b->GetSelected());
}

TEST_F(LayerInteraction, ADragOnAnySelectedLayerMovesTheWholeSelection) {
    fView->SetMouseInteractLayers(kEditing);
    TOVShapeLayer* a = AddShape(50, 50, 60, 60);
    TOVShapeLayer* b = AddShape(300, 50, 60, 60);
    // Both shapes are selected while the last one added stays current.
    fView->LayersSelectAll(false);
    ASSERT_EQ(fView->GetLayersCurrent(), 2);
    // The press is inside a and the drag is (20, 30), so a goes from (50, 50) to (70, 80); b is
    // not under the pointer but moves by the same amount.
    Drag(Point(70, 70), Point(90, 100));
    EXPECT_EQ(a->GetLayerRect(), Rect(70, 80, 130, 140));
    EXPECT_EQ(b->GetLayerRect(), Rect(320, 80, 380, 140));
    EXPECT_EQ(fView->GetLayersCurrent(), 1) << "the pressed layer is current";
}

TEST_F(LayerInteraction, DraggingTheBodyMovesTheLayerByTheImagePixelsUnderThePointer) {
    fView->SetMouseInteractLayers(kEditing);
    for (const double zoom : {100.0, 200.0}) {
        SCOPED_TRACE(zoom);
        fView->SetZoom(zoom);
        fView->SetViewXY(0, 0);
        TOVShapeLayer* shape = AddShape(100, 100, 80, 60);
        // The box is on screen, so the press lands 20 pixels inside the layer at either zoom.
        const TRect box = shape->GetClientAreaBox();
        const TPoint from = Point(box.Left + 20, box.Top + 20);
        fEvents.clear();
        Drag(from, Point(from.X + 10, from.Y + 10));
        // The same 10 screen pixels cover 10 image pixels at zoom 100 and 5 at zoom 200.
        const int32_t moved = zoom == 100 ? 10 : 5;
        EXPECT_EQ(shape->GetLayerRect(), Rect(100 + moved, 100 + moved, 180 + moved, 160 + moved));
        const int index = fView->GetLayersCurrent();
        const std::vector<TOVLayerEvent> events = EventsOf(index);
        ASSERT_FALSE(events.empty());
        // ovlBeginMoving comes first and ovlMoved last, with at least one ovlMoving between them.
        EXPECT_EQ(events.front(), ovlBeginMoving);
        EXPECT_EQ(events.back(), ovlMoved);
        EXPECT_NE(std::find(events.begin(), events.end(), ovlMoving), events.end());
        // Removing the shape leaves the next zoom with only its own fresh shape.
        fView->LayersRemove(index);
    }
}

TEST_F(LayerInteraction, MovesStopAtTheBackgroundsEdgesAndLockedLayersStay) {
    fView->SetMouseInteractLayers(kEditing);
    TOvraluxView& view = *fView;
    TOVLayerOptions options = view.GetLayerOptions();
    // loPreventOutOfBounds keeps moved layers on the background.
    options.Include(TOVLayerOption::loPreventOutOfBounds);
    view.SetLayerOptions(options);
    TOVShapeLayer* shape = AddShape(20, 100, 80, 60);
    // A 40-pixel drag to the left from x = 20 would end at -20; instead the layer stops at 0.
    Drag(Point(40, 120), Point(0, 120));
    EXPECT_EQ(shape->GetPosX(), 0) << "stopped at the background's left";
    // This moves the layer 5000 pixels to the right through the interaction object directly; the
    // assertion takes the background to be 1000 wide.
    view.GetLayerInteraction().MoveSelectedLayers(5000, 0);
    EXPECT_EQ(shape->GetPosX() + shape->GetWidth(), 1000) << "its right edge stops at the background's";

    // The new shape is current but locked, so pressing and dragging it leaves its rectangle alone.
    TOVShapeLayer* locked = AddShape(300, 300, 50, 50);
    locked->SetLocked(true);
    Drag(Point(320, 320), Point(400, 400));
    EXPECT_EQ(locked->GetLayerRect(), Rect(300, 300, 350, 350));
}

TEST_F(LayerInteraction, TheBottomRightGripGrowsTheLayerAndAltKeepsTheRatioOfTheDragStart) {
    fView->SetMouseInteractLayers(kEditing);
    TOVShapeLayer* shape = AddShape(100, 100, 100, 50);
    // The dragged corner lands on the release point, which makes the shape 150 x 80 from (100,
    // 100).
    Drag(Centre(Grip(TOVGrip::ovBottomRight)), Point(250, 180));
    EXPECT_EQ(shape->GetLayerRect(), Rect(100, 100, 250, 180));
    // With Alt the height follows the width at the ratio the drag started with (80 / 150).
    Drag(Centre(Grip(TOVGrip::ovBottomRight)), Point(400, 200), {ssAlt});
    // The Alt drag makes the shape 300 wide, and the kept ratio gives a height of 300 x 80 / 150 =
    // 160, give or take one for rounding.
    EXPECT_EQ(shape->GetWidth(), 300);
    EXPECT_NEAR(shape->GetHeight(), 160, 1);
    // The top-left grip moves the left and top edges and keeps the others.
    Drag(Centre(Grip(TOVGrip::ovTopLeft)), Point(150, 120));
    EXPECT_EQ(shape->GetLayerRect().Right, 400);
    EXPECT_EQ(shape->GetLayerRect().Left, 150);
    EXPECT_EQ(shape->GetLayerRect().Top, 120);
}

TEST_F(LayerInteraction, EachGripMovesItsOwnEdges) {
    fView->SetMouseInteractLayers(kEditing);
    struct TCase {
        TOVGrip Grip;
        TRect Expected; // after a drag of (+20, +10) from the grip of (100, 100)-(200, 160)
    };
    using enum TOVGrip;
    // A corner grip moves two edges. A side grip moves one edge and ignores the other half of the
    // drag: the left-side grip takes only the 20 across, and the top-side grip only the 10 down.
    for (const TCase& c :
         {TCase{ovTopLeft, Rect(120, 110, 200, 160)}, TCase{ovTopRight, Rect(100, 110, 220, 160)},
          TCase{ovBottomRight, Rect(100, 100, 220, 170)}, TCase{ovBottomLeft, Rect(120, 100, 200, 170)},
          TCase{ovLeftSide, Rect(120, 100, 200, 160)}, TCase{ovRightSide, Rect(100, 100, 220, 160)},
          TCase{ovTopSide, Rect(100, 110, 200, 160)}, TCase{ovBottomSide, Rect(100, 100, 200, 170)}}) {
        SCOPED_TRACE(static_cast<int>(c.Grip));
        TOVShapeLayer* shape = AddShape(100, 100, 100, 60);
        const TPoint from = Centre(Grip(c.Grip));
        Drag(from, Point(from.X + 20, from.Y + 10));
        EXPECT_EQ(shape->GetLayerRect(), c.Expected);
        // Removing the current shape lets each case start from a fresh one.
        fView->LayersRemove(fView->GetLayersCurrent());
    }
}

TEST_F(LayerInteraction, ALineLayerNeverKeepsProportions) {
    fView->SetMouseInteractLayers(kEditing);
    fView->LayersAdd(Point(100, 100), Point(200, 150), clBlack, 2);
    TOVLayer* line = fView->GetCurrentLayer();
    const TRect before = line->GetLayerRect();
    // An Alt drag of the bottom-right grip to 60 pixels past the grip's right side, at the grip's
    // height.
    Drag(Centre(Grip(TOVGrip::ovBottomRight)),
         Point(Grip(TOVGrip::ovBottomRight).Right + 60, Centre(Grip(TOVGrip::ovBottomRight)).Y), {ssAlt});
    // The width grows by more than 40 while the height stays within 2 of where it was, so with a
    // line Alt does not tie the height to the width.
    EXPECT_GT(line->GetLayerRect().Width(), before.Width() + 40);
    EXPECT_NEAR(line->GetLayerRect().Height(), before.Height(), 2);
}

TEST_F(LayerInteraction, TheRotationGripTurnsWithoutAJumpAndShiftSnapsToTheNearestStep) {
    fView->SetMouseInteractLayers(kEditing);
    TOVShapeLayer* shape = AddShape(200, 150, 100, 100);
    const TPoint grip = Centre(Grip(TOVGrip::ovRotate));
    // The centre on screen is read before any turn.
    const TPoint centre = OVRotationCentreOnScreen(*shape);
    SendNativeMouse(*fView, Press, grip.X, grip.Y);
    // The first move is one pixel, straight down from the grip.
    SendNativeMouse(*fView, Move, grip.X, grip.Y + 1);
    EXPECT_NEAR(shape->GetRotate(), 0, 1) << "the first move does not turn the layer round";
    // The grip hangs straight below the centre; a pointer to the right of the centre is a quarter turn.
    const double r = grip.Y - centre.Y;
    // Puts the pointer at radius r round the centre, aDegrees into the turn: 0 degrees is straight
    // below, and 90 gives an angle of 0 radians, so the point is (centre.X + r, centre.Y), to the
    // right.
    const auto pointerAt = [&](double aDegrees) {
        const double a = DegToRad(aDegrees - 90);
        return Point(centre.X + RoundToInt32(r * std::cos(a)), centre.Y - RoundToInt32(r * std::sin(a)));
    };
    // With Shift the angle snaps to the nearest 45-degree step, and a turn of -30 is reported as
    // 315; the 1e-9 tolerance asks for the exact step.
    for (const auto& [turn, snapped] : {std::pair{50.0, 45.0}, {70.0, 90.0}, {100.0, 90.0}, {-30.0, 315.0}}) {
        SCOPED_TRACE(turn);
        const TPoint at = pointerAt(turn);
        SendNativeMouse(*fView, Move, at.X, at.Y, {ssShift});
        EXPECT_NEAR(shape->GetRotate(), snapped, 1e-9);
    }
    // Without Shift the turn follows the pointer freely, to within a degree.
    const TPoint end = pointerAt(20);
    SendNativeMouse(*fView, Move, end.X, end.Y);
    EXPECT_NEAR(shape->GetRotate(), 20, 1);
    SendNativeMouse(*fView, Release, end.X, end.Y);
    // The last notification after the release is ovlRotated.
    EXPECT_EQ(EventsOf(fView->GetLayersCurrent()).back(), ovlRotated);
}

TEST_F(LayerInteraction, TheRubberBandSelectsWhatItTouchesAndNothingWhenSmall) {
    fView->SetMouseInteractLayers(kEditing);
    TOVShapeLayer* a = AddShape(50, 50, 40, 40);
    TOVShapeLayer* b = AddShape(150, 50, 40, 40);
    TOVShapeLayer* c = AddShape(400, 300, 40, 40);
    fView->LayersDeselectAll();
    // A press on empty background starts the band instead of selecting anything.
    SendNativeMouse(*fView, Press, 20, 20);
    SendNativeMouse(*fView, Move, 100, 70);
    SendNativeMouse(*fView, Move, 160, 80);
    const TRect band = fView->GetLayerInteraction().RubberBand();
    // The band runs from the press point to one past the last pointer position: a move to (160,
    // 80) gives a right of 161 and a bottom of 81.
    EXPECT_EQ(band, Rect(20, 20, 161, 81));
    auto shown = std::make_unique<TOVBitmap>(640, 480, TOVPixelFormat::ov24RGB);
    fView->PaintToEx(shown.get(), nullptr, true, true);
    // Pixel (30, 30) lies inside the band and outside every shape.
    const TRGB inside = reinterpret_cast<TRGB*>(shown->GetScanLine(30))[30];
    // The expected value is a blend of two channel values with weights 127 and 128 out of 255,
    // rounded to the nearest by the added 127.
    EXPECT_EQ(inside.r, (200 * 127 + 125 * 128 + 127) / 255) << "the band at half transparency";
    EXPECT_EQ(inside.b, (200 * 127 + 206 * 128 + 127) / 255);
    // a spans 50 to 90 and b starts at x = 150, so both overlap the band; c, at (400, 300), does
    // not.
    SendNativeMouse(*fView, Release, 160, 80);
    EXPECT_TRUE(a->GetSelected());
    EXPECT_TRUE(b->GetSelected());
    EXPECT_FALSE(c->GetSelected());
    // The band is empty once the button is released.
    EXPECT_TRUE(fView->GetLayerInteraction().RubberBand().IsEmpty());

    fView->LayersDeselectAll();
    Drag(Point(30, 30), Point(45, 45)); // under 20 x 20
    EXPECT_FALSE(a->GetSelected());
}

TEST_F(LayerInteraction, CtrlClickCopiesTheLayerTenPixelsDownAndRight) {
    fView->SetMouseInteractLayers(kEditing);
    AddShape(100, 100, 60, 40);
    const int count = fView->GetLayersCount();
    // A Ctrl-click on the shape copies it.
    Click(Point(120, 120), {ssCtrl});
    ASSERT_EQ(fView->GetLayersCount(), count + 1);
    TOVLayer* copy = fView->GetCurrentLayer();
    // The copy is the new current layer and keeps the original's size and red fill.
    EXPECT_EQ(copy->GetLayerRect(), Rect(110, 110, 170, 150));
    EXPECT_EQ(copy->GetFillColor(), clRed);
}

TEST_F(LayerInteraction, OnLayerMoveSizeAdjustsWhatAMoveApplies) {
    fView->SetMouseInteractLayers(kEditing);
    TOVShapeLayer* shape = AddShape(100, 100, 60, 40);
    // During ovlMoving the handler overwrites the y it is given with 100, so the top stays at 100
    // while x follows the 50-pixel drag: (100, 100) becomes (150, 100).
    fView->SetOnLayerMoveSize([](TObject*, int, TOVLayerEvent aEvent, double&, double& y, double&, double&) {
        if (aEvent == ovlMoving)
            y = 100; // horizontal moves only
    });
    Drag(Point(120, 120), Point(170, 160));
    EXPECT_EQ(shape->GetLayerRect(), Rect(150, 100, 210, 140));
}

TEST_F(LayerInteraction, AHandlerRemovingTheDraggedLayerEndsTheDragCleanly) {
    fView->SetMouseInteractLayers(kEditing);
    AddShape(100, 100, 60, 40);
    const int index = fView->GetLayersCurrent();
    // The handler removes the dragged layer on its first ovlMoving; the count check keeps later
    // calls from removing another layer.
    fView->SetOnLayerNotifyEx([&](TObject*, int aLayer, TOVLayerEvent aEvent) {
        if (aEvent == ovlMoving && aLayer == index && fView->GetLayersCount() > index)
            fView->LayersRemove(index);
    });
    // With six steps, moves keep arriving after the layer is gone.
    Drag(Point(120, 120), Point(200, 200), {}, 6);
    // Only the layers below the removed one remain, and the view is no longer dragging.
    EXPECT_EQ(fView->GetLayersCount(), index);
    EXPECT_FALSE(fView->GetLayerInteraction().Dragging());
    // An OnLayerMoveSize handler removing layers in the middle of a step of a multi-selection.
    fView->SetOnLayerNotifyEx(nullptr);
    AddShape(100, 300, 40, 40);
    AddShape(200, 300, 40, 40);
    AddShape(300, 300, 40, 40);
    fView->LayersSelectAll(false);
    int removed = 0;
    // On its first call only, the handler removes the layer just above the one being moved,
    // partway through a step that moves three selected layers.
    fView->SetOnLayerMoveSize([&](TObject*, int aLayer, TOVLayerEvent, double&, double&, double&, double&) {
        if (removed++ == 0)
            fView->LayersRemove(aLayer + 1);
    });
    Drag(Point(120, 320), Point(140, 330), {}, 3);
    // The count was index + 3 after the three additions; the handler removed one of them.
    EXPECT_EQ(fView->GetLayersCount(), index + 2);
    fView->SetOnLayerMoveSize(nullptr);
    fView->LayersClear(false);

    // A lost capture ends a drag too.
    AddShape(300, 300, 60, 40);
    SendNativeMouse(*fView, Press, 320, 320);
    SendNativeMouse(*fView, Move, 330, 330);
    // Dropping the capture in the middle of the drag ends the drag.
    fView->SetMouseCapture(false);
    EXPECT_FALSE(fView->GetLayerInteraction().Dragging());
    SendNativeMouse(*fView, Move, 400, 400);
    // Only the one move of (10, 10) made before the capture was lost is applied.
    EXPECT_EQ(fView->GetCurrentLayer()->GetLayerRect(), Rect(310, 310, 370, 350));
}

// ---- Keys ------------------------------------------------------------------------------------------------

TEST_F(LayerInteraction, ArrowsMoveTheSelectedLayersAndCtrlSizesThem) {
    // No mouse-interaction mode is set, yet the keys still act on the selected layer.
    TOVShapeLayer* shape = AddShape(100, 100, 60, 40);
    fView->SetFocus();
    TypeKey(*fView, vkRight);
    TypeKey(*fView, vkRight);
    // Shift makes the step 10, so y goes from 100 to 110.
    TypeKey(*fView, vkDown, {ssShift});
    EXPECT_EQ(shape->GetLayerRect(), Rect(102, 110, 162, 150)) << "1 pixel, 10 with Shift";
    // With Ctrl the arrow changes the size instead of the position.
    TypeKey(*fView, vkRight, {ssCtrl});
    EXPECT_EQ(shape->GetWidth(), 61) << "Ctrl+Right one pixel wider";
    // A press whose queued work runs long after its release still moves once; piled-up repeats do not.
    SendNativeKey(*fView, vkLeft, true);
    SendNativeKey(*fView, vkLeft, true, {}, true);
    SendNativeKey(*fView, vkLeft, true, {}, true);
    SendNativeKey(*fView, vkLeft, false);
    DeliverPosted();
    // One step to the left from 102 gives 101.
    EXPECT_EQ(shape->GetPosX(), 101);
}

TEST_F(LayerInteraction, DeleteRemovesTheSelectedLayersButKeepsTheBackground) {
    AddShape(100, 100, 60, 40);
    AddShape(200, 100, 60, 40);
    // Only the selected layer goes, which leaves the background and one shape.
    TypeKey(*fView, vkDelete);
    EXPECT_EQ(fView->GetLayersCount(), 2);
    // Whatever else Delete removes here, an image layer stays at index 0.
    fView->LayersSelectAll(true);
    TypeKey(*fView, vkDelete);
    EXPECT_GE(fView->GetLayersCount(), 1);
    EXPECT_EQ(fView->GetLayer(0)->GetKind(), TOVLayerKind::ovlkImage);
}

TEST_F(LayerInteraction, CtrlPeriodEnlargesATextLayersFontAndWidensAShapesBorder) {
    fView->LayersAdd(TOVLayerKind::ovlkText, 100, 100, 100, 50);
    auto* text = static_cast<TOVTextLayer*>(fView->GetCurrentLayer());
    // The font size and the border width are read before the key, so only the change is asserted.
    const int32_t size = text->GetFont().GetSize();
    const int32_t textBorder = text->GetBorderWidth();
    // Ctrl+. grows a text layer's font by one and leaves its border width alone.
    TypeKey(*fView, vkPeriod, {ssCtrl});
    EXPECT_EQ(text->GetFont().GetSize(), size + 1);
    EXPECT_EQ(text->GetBorderWidth(), textBorder);
    TOVShapeLayer* shape = AddShape(300, 100, 60, 40);
    TypeKey(*fView, vkPeriod, {ssCtrl});
    // On a shape the same key widens the border from 1 to 2.
    EXPECT_EQ(shape->GetBorderWidth(), 2);
    // Three Ctrl+, steps from 2 go to 1, then to 0, and then stay at 0.
    TypeKey(*fView, vkComma, {ssCtrl});
    TypeKey(*fView, vkComma, {ssCtrl});
    TypeKey(*fView, vkComma, {ssCtrl});
    EXPECT_EQ(shape->GetBorderWidth(), 0);
}

TEST_F(LayerInteraction, AltUpCurvesAStraightLineToEightAndThenEasesIt) {
    fView->LayersAdd(Point(100, 100), Point(300, 150), clBlack, 2);
    auto* line = static_cast<TOVLineLayer*>(fView->GetCurrentLayer());
    // Alt+Up turns a straight line into one with a curve of 8.
    TypeKey(*fView, vkUp, {ssAlt});
    EXPECT_DOUBLE_EQ(line->GetCurve(), 8.0);
    line->SetCurve(7.2);
    // On a line that is already curved, Alt+Up multiplies the curve by 0.9 (7.2 x 0.9 = 6.48), and
    // Alt+Down multiplies it by 1.1.
    TypeKey(*fView, vkUp, {ssAlt});
    EXPECT_NEAR(line->GetCurve(), 6.48, 1e-12);
    TypeKey(*fView, vkDown, {ssAlt});
    EXPECT_NEAR(line->GetCurve(), 6.48 * 1.1, 1e-12);
}

TEST_F(LayerInteraction, CtrlTabWalksTheLayersAndWraps) {
    AddShape(100, 100, 40, 40);
    AddShape(200, 100, 40, 40);
    AddShape(300, 100, 40, 40);
    // Three shapes have been added, and the last one, 3, is current.
    ASSERT_EQ(fView->GetLayersCurrent(), 3);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        TypeKey(*fView, vkTab, {ssCtrl});
        seen.push_back(fView->GetLayersCurrent());
    }
    // The first Ctrl+Tab moves away from layer 3.
    EXPECT_EQ(seen.front() != 3, true);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 1), seen.end()) << "wraps round to the first";
    // Ctrl+Shift+Tab steps back to the layer that was current before the fourth Ctrl+Tab.
    TypeKey(*fView, vkTab, {ssCtrl, ssShift});
    EXPECT_EQ(fView->GetLayersCurrent(), seen[2]);
}

// ---- Double-click ----------------------------------------------------------------------------------------

TEST_F(LayerInteraction, ADoubleClickOnATextLayerOpensItsEditAlsoAfterAWheelStep) {
    fView->LayersAdd(TOVLayerKind::ovlkText, 100, 100, 120, 60);
    auto* text = static_cast<TOVTextLayer*>(fView->GetCurrentLayer());
    // The white fill lets the press inside the box pick the text layer.
    text->SetFillColor(clWhite);
    const int index = fView->GetLayersCurrent();
    // (130, 120) lies inside the layer's box, which runs from (100, 100) to (220, 160).
    SendNativeMouse(*fView, DoubleClick, 130, 120);
    EXPECT_EQ(fView->GetLayersEditingLayer(), index);

    fView->LayersCancelEditor(false);
    // A wheel step at (150, 130) changes the zoom, so the box is read again on screen before the
    // second double-click.
    SendNativeWheel(*fView, -120, 150, 130);
    const TRect box = text->GetClientAreaBox();
    ASSERT_NE(box.Width(), 120) << "the wheel zoomed";
    SendNativeMouse(*fView, DoubleClick, box.Left + 5, box.Top + 5);
    EXPECT_EQ(fView->GetLayersEditingLayer(), index);

    fView->LayersCancelEditor(false);
    TOVLayerOptions options = fView->GetLayerOptions();
    // loDisableTextEditOnDblClick keeps the same double-click from opening the editor, so no layer
    // is reported as editing (-1).
    options.Include(TOVLayerOption::loDisableTextEditOnDblClick);
    fView->SetLayerOptions(options);
    SendNativeMouse(*fView, DoubleClick, box.Left + 5, box.Top + 5);
    EXPECT_EQ(fView->GetLayersEditingLayer(), -1);
}

// ---- Creating by dragging --------------------------------------------------------------------------------

TEST_F(LayerInteraction, ADragCreatesAShapeOfTheDraggedRectangleWithItsEventsInOrder) {
    // Move stays on beside shape creation, so the second drag below can move the new layer.
    fView->SetMouseInteractLayers({mlCreateShapeLayers, mlMoveLayers});
    std::vector<TOVUserInteractionEvent> tool;
    // Records the creation events of the interaction, in order.
    fView->SetOnUserInteraction(
        [&](TObject*, TOVUserInteractionEvent aEvent, int) { tool.push_back(aEvent); });
    const int count = fView->GetLayersCount();
    Drag(Point(100, 80), Point(260, 200));
    ASSERT_EQ(fView->GetLayersCount(), count + 1);
    TOVLayer* shape = fView->GetLayer(count);
    EXPECT_EQ(shape->GetKind(), TOVLayerKind::ovlkShape);
    // The new shape takes the dragged rectangle exactly and is current.
    EXPECT_EQ(shape->GetLayerRect(), Rect(100, 80, 260, 200));
    EXPECT_EQ(fView->GetLayersCurrent(), count);
    // oviLayerCreateStart comes first, oviLayerCreating second and oviLayerCreateEnacted last.
    ASSERT_GE(tool.size(), 3u);
    EXPECT_EQ(tool.front(), TOVUserInteractionEvent::oviLayerCreateStart);
    EXPECT_EQ(tool[1], TOVUserInteractionEvent::oviLayerCreating);
    EXPECT_EQ(tool.back(), TOVUserInteractionEvent::oviLayerCreateEnacted);
    const std::vector<TOVLayerEvent> events = EventsOf(count);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), ovlCreated);
    EXPECT_NE(std::find(events.begin(), events.end(), ovlCreating), events.end());

    // A press on the new layer moves it instead of creating another.
    Drag(Point(150, 120), Point(170, 130));
    EXPECT_EQ(fView->GetLayersCount(), count + 1);
    // The drag of (20, 10) moves the shape from (100, 80) to (120, 90).
    EXPECT_EQ(shape->GetLayerRect(), Rect(120, 90, 280, 210));
}

TEST_F(LayerInteraction, TooSmallCreationsAreDroppedButAFlatLineStays) {
    struct TCase {
        TOVMouseInteractLayer Mode;
        TPoint To;
        bool Kept;
    };
    // The cases put the limit between 4 and 5 pixels: a shape 4 wide is dropped even when it is 40
    // tall, a 5 x 5 shape stays, a line that spans 5 pixels on one axis stays, and a 4 x 4 line is
    // dropped.
    for (const TCase& c :
         {TCase{mlCreateShapeLayers, Point(104, 140), false},
          TCase{mlCreateShapeLayers, Point(105, 105), true}, TCase{mlCreateLineLayers, Point(104, 105), true},
          TCase{mlCreateLineLayers, Point(104, 104), false}}) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        // Traces the end point as one number, such as 104140 for (104, 140).
        SCOPED_TRACE(c.To.X * 1000 + c.To.Y);
        fView->SetMouseInteractLayers({c.Mode});
        // Adding a shape first gives a current layer to come back to when the creation is dropped.
        AddShape(400, 300, 30, 30);
        const int count = fView->GetLayersCount(), before = fView->GetLayersCurrent();
        // One step: a move of less than 3 pixels from the last one is taken for a shaking hand.
        Drag(Point(100, 100), c.To, {}, 1);
        EXPECT_EQ(fView->GetLayersCount(), count + (c.Kept ? 1 : 0));
        if (!c.Kept) {
            EXPECT_EQ(fView->GetLayersCurrent(), before) << "the previous layer is current again";
        }
        // Resetting the mode and the layers lets each case start the same way.
        fView->SetMouseInteractLayers({});
        fView->LayersClear(false);
    }
}

TEST_F(LayerInteraction, EscapeCancelsACreationAndOnlyOneCreationModeIsKept) {
    fView->SetMouseInteractLayers({mlCreateShapeLayers});
    // Shape creation was already on; asking for shape and text together keeps only text, the mode
    // just added, and keeps the move mode.
    fView->SetMouseInteractLayers({mlCreateShapeLayers, mlCreateTextLayers, mlMoveLayers});
    EXPECT_EQ(fView->GetMouseInteractLayers(), (TOVMouseInteractLayers{mlCreateTextLayers, mlMoveLayers}))
        << "the mode just added wins";
    const int count = fView->GetLayersCount();
    // A press and one move already create the text layer, before any release.
    SendNativeMouse(*fView, Press, 100, 100);
    SendNativeMouse(*fView, Move, 200, 200);
    ASSERT_EQ(fView->GetLayersCount(), count + 1);
    EXPECT_EQ(fView->GetCurrentLayer()->GetKind(), TOVLayerKind::ovlkText);
    fView->SetFocus();
    // Escape while the button is still held removes the half-made layer.
    SendNativeKey(*fView, vkEscape, true);
    EXPECT_EQ(fView->GetLayersCount(), count);
    // The move and the release after the cancel add nothing.
    SendNativeMouse(*fView, Move, 250, 250);
    SendNativeMouse(*fView, Release, 250, 250);
    EXPECT_EQ(fView->GetLayersCount(), count) << "nothing more after the cancel";
}

// ---- Creating and editing points
// ---------------------------------------------------------------------------

namespace {

// Unlike Click, the pointer hovers over the point before it presses; the points tools below use
// this helper.
void ClickAt(TOvraluxView& aView, TPoint aAt, TShiftState aShift = {}) {
    SendNativeMouse(aView, Hover, aAt.X, aAt.Y, aShift);
    SendNativeMouse(aView, Press, aAt.X, aAt.Y, aShift);
    SendNativeMouse(aView, Release, aAt.X, aAt.Y, aShift);
}

} // namespace

TEST_F(LayerInteraction, ALineIsPressedAtItsStartAndReleasedAtItsEnd) {
    fView->SetMouseInteractLayers({mlClickCreateLineLayers});
    const int count = fView->GetLayersCount();
    // A press and a release at one point are not enough to make a line.
    Click(Point(300, 300));
    EXPECT_EQ(fView->GetLayersCount(), count) << "a click makes no line";
    Drag(Point(100, 100), Point(220, 160));
    ASSERT_EQ(fView->GetLayersCount(), count + 1);
    auto* line = static_cast<TOVLineLayer*>(fView->GetCurrentLayer());
    ASSERT_EQ(line->GetKind(), TOVLayerKind::ovlkLine);
    // The press gives point 0 and the release gives point 1.
    EXPECT_EQ(line->GetPointR(0), Point(100, 100));
    EXPECT_EQ(line->GetPointR(1), Point(220, 160));
    EXPECT_EQ(EventsOf(count).back(), ovlCreated);
}

TEST_F(LayerInteraction, AClickedPolylineClosesWhenItsLastClickIsNearItsStart) {
    fView->SetMouseInteractLayers({mlClickCreatePolylineLayers});
    const int count = fView->GetLayersCount();
    // The fourth click, at (104, 103), lies 4 across and 3 down from the first point, which is
    // close enough to close the polyline.
    for (const TPoint p : {Point(100, 100), Point(250, 100), Point(250, 220), Point(104, 103)})
        ClickAt(*fView, p);
    ASSERT_EQ(fView->GetLayersCount(), count + 1);
    auto* polyline = static_cast<TOVPolylineLayer*>(fView->GetLayer(count));
    EXPECT_TRUE(polyline->GetPolylineClosed());
    ASSERT_EQ(polyline->GetPointCount(), 3) << "the click near the start is not a point of its own";
    const auto at = [&](int32_t aIndex) {
        // Points are read in bitmap terms and rounded to whole pixels.
        const TDPoint p = polyline->GetPoints(aIndex, TOVPointBase::ovpbBitmap);
        return Point(RoundToInt32(p.X), RoundToInt32(p.Y));
    };
    EXPECT_EQ(at(0), Point(100, 100));
    EXPECT_EQ(at(1), Point(250, 100));
    EXPECT_EQ(at(2), Point(250, 220));
    // Closing the polyline ends the points tool.
    EXPECT_FALSE(fView->PointsToolActive());
}

TEST_F(LayerInteraction, AnAngleTakesThreeClicks) {
    fView->SetMouseInteractLayers({mlClickCreateAngleLayers});
    const int count = fView->GetLayersCount();
    // The start arm's end, the vertex, the end arm's end: a quarter turn counter-clockwise.
    ClickAt(*fView, Point(100, 300));
    // The layer exists after two clicks but is still being made.
    ClickAt(*fView, Point(100, 100));
    EXPECT_EQ(fView->GetLayersCount(), count + 1);
    EXPECT_TRUE(fView->PointsToolActive()) << "two clicks are not an angle yet";
    ClickAt(*fView, Point(300, 100));
    ASSERT_EQ(fView->GetLayersCount(), count + 1);
    auto* angle = static_cast<TOVAngleLayer*>(fView->GetLayer(count));
    EXPECT_EQ(angle->GetPointCount(), 3);
    // The sweep is 90 degrees, to within half a degree.
    EXPECT_NEAR(angle->GetSweepAngle(), 90, 0.5);
    EXPECT_FALSE(fView->PointsToolActive());
}

TEST_F(LayerInteraction, EscapeCancelsAPolylineAndTheLastTwoPointsCannotBeDeleted) {
    fView->SetMouseInteractLayers({mlClickCreatePolylineLayers});
    const int count = fView->GetLayersCount();
    ClickAt(*fView, Point(100, 100));
    ClickAt(*fView, Point(200, 100));
    // After two clicks and a hover the polyline already exists.
    SendNativeMouse(*fView, Hover, 200, 200);
    ASSERT_EQ(fView->GetLayersCount(), count + 1);
    fView->SetFocus();
    // Escape drops the unfinished polyline and ends the tool.
    SendNativeKey(*fView, vkEscape, true);
    EXPECT_EQ(fView->GetLayersCount(), count);
    EXPECT_FALSE(fView->PointsToolActive());

    fView->SetMouseInteractLayers({mlEditLayerPoints});
    // An open three-point polyline, black and 3 wide, becomes current for point editing.
    fView->LayersAdd(std::vector<TPoint>{Point(100, 100), Point(300, 100), Point(200, 250)}, false, clBlack,
                     3);
    auto* polyline = static_cast<TOVPolylineLayer*>(fView->GetCurrentLayer());
    fView->Update();
    auto paint = std::make_unique<TOVBitmap>(640, 480, TOVPixelFormat::ov24RGB);
    fView->PaintToEx(paint.get(), nullptr, true, true); // the drawn points the hit test reads
    // A Ctrl-click on a drawn point deletes that point, so 3 points become 2.
    ClickAt(*fView, polyline->GetDrawnPoints(2), {ssCtrl});
    ASSERT_EQ(polyline->GetPointCount(), 2);
    // The repaint makes the drawn points follow the deletion before the next click.
    fView->PaintToEx(paint.get(), nullptr, true, true);
    ClickAt(*fView, polyline->GetDrawnPoints(1), {ssCtrl});
    EXPECT_EQ(polyline->GetPointCount(), 2) << "refused with two left";
}

TEST_F(LayerInteraction, ALinesEndIsDraggedWhilePointsAreEdited) {
    // Move is on as well, yet the press on the end drags that point instead of the whole line.
    fView->SetMouseInteractLayers({mlEditLayerPoints, mlMoveLayers});
    fView->LayersAdd(Point(100, 100), Point(300, 200), clBlack, 3);
    auto* line = static_cast<TOVLineLayer*>(fView->GetCurrentLayer());
    auto paint = std::make_unique<TOVBitmap>(640, 480, TOVPixelFormat::ov24RGB);
    fView->PaintToEx(paint.get(), nullptr, true, true);
    // The end's drawn position on screen is read after the paint.
    const TPoint end = line->GetDrawnPoints(1);
    Drag(end, Point(end.X + 40, end.Y - 30));
    EXPECT_EQ(line->GetPointR(0), Point(100, 100));
    // The drag of (40, -30) takes the end from (300, 200) to (340, 170), and the start stays where
    // it was.
    EXPECT_EQ(line->GetPointR(1), Point(340, 170));
    EXPECT_EQ(EventsOf(fView->GetLayersCurrent()).back(), ovlEditedPoints);
}

// ---- Hints, hover and the other ways in
// ----------------------------------------------------------------------

TEST_F(LayerInteraction, TheHintFollowsADragAndOnInteractionHintMayChangeOrHideIt) {
    fView->SetMouseInteractLayers(kEditing);
    AddShape(100, 100, 60, 40);
    std::vector<std::pair<int, std::string>> hints;
    // Records every hint with its operation, and blanks the text of the size hint.
    fView->SetOnInteractionHint([&](TObject*, int aOperation, std::string& aText, int&, int&) {
        hints.emplace_back(aOperation, aText);
        if (aOperation == kOVHintSize)
            aText.clear();
    });
    SendNativeMouse(*fView, Press, 120, 120);
    SendNativeMouse(*fView, Move, 130, 125);
    // The press at (120, 120) and a move of (10, 5) put the layer's top-left at (110, 105), which
    // is the position the hint shows.
    EXPECT_EQ(hints.back(), (std::pair<int, std::string>{kOVHintPosition, "X:110  Y:105"}));
    EXPECT_EQ(fView->GetLayerInteraction().HintText(), "X:110  Y:105");
    SendNativeMouse(*fView, Release, 130, 125);
    EXPECT_TRUE(fView->GetLayerInteraction().HintText().empty()) << "gone with the drag";
    const TPoint grip = Centre(Grip(TOVGrip::ovBottomRight));
    SendNativeMouse(*fView, Press, grip.X, grip.Y);
    SendNativeMouse(*fView, Move, grip.X + 20, grip.Y + 20);
    // Dragging the bottom-right grip by (20, 20) grows the shape from 60 x 40 to 80 x 60.
    EXPECT_EQ(hints.back(), (std::pair<int, std::string>{kOVHintSize, "80 x 60"}));
    // The blanked text hides the hint.
    EXPECT_TRUE(fView->GetLayerInteraction().HintText().empty()) << "the handler hid it";
    SendNativeMouse(*fView, Release, grip.X + 20, grip.Y + 20);
}

TEST_F(LayerInteraction, HoveringTellsTheLayerUnderThePointerAndShowsItsHintAndLink) {
    fView->SetMouseInteractLayers(kEditing);
    TOVShapeLayer* shape = AddShape(300, 200, 60, 40);
    shape->SetHint("A red box");
    TOVShapeLayer* linked = AddShape(100, 100, 60, 40);
    linked->SetURL("https://example.org/");
    fView->LayersDeselectAll();
    // Clearing the events leaves only the hover notifications for the checks to read.
    fEvents.clear();
    SendNativeMouse(*fView, Hover, 320, 220);
    // Hovering reports the index of the layer under the pointer, 1 for the red box, and shows that
    // layer's hint with the move cursor.
    EXPECT_EQ(fEvents.back(), (std::pair<int, TOVLayerEvent>{1, ovlMouseOver}));
    EXPECT_EQ(fView->GetLayerInteraction().HintText(), "A red box");
    EXPECT_EQ(fView->GetCursor(), kOVMoveLayerCursor);
    SendNativeMouse(*fView, Hover, 120, 120);
    EXPECT_EQ(fEvents.back(), (std::pair<int, TOVLayerEvent>{2, ovlMouseOver}));
    // A layer with a URL shows the URL as its hint, with the hand cursor.
    EXPECT_EQ(fView->GetLayerInteraction().HintText(), "https://example.org/");
    EXPECT_EQ(fView->GetCursor(), crHandPoint);
    SendNativeMouse(*fView, Hover, 600, 400);
    // Empty background reports layer 0 and clears the hint.
    EXPECT_EQ(fEvents.back(), (std::pair<int, TOVLayerEvent>{0, ovlMouseOver})) << "the background";
    EXPECT_TRUE(fView->GetLayerInteraction().HintText().empty());
}

TEST_F(LayerInteraction, AResizeFarOutsideTheViewStopsAtTheClientArea) {
    fView->SetMouseInteractLayers(kEditing);
    TOVShapeLayer* shape = AddShape(100, 100, 60, 40);
    const TPoint grip = Centre(Grip(TOVGrip::ovBottomRight));
    SendNativeMouse(*fView, Press, grip.X, grip.Y);
    // Repeated moves to one point grow the layer once, to the pointer at (600, 440).
    for (int i = 1; i <= 5; ++i)
        SendNativeMouse(*fView, Move, 600, 440);
    SendNativeMouse(*fView, Release, 600, 440);
    const TRect placed = shape->GetLayerRect();
    for (int i = 1; i <= 5; ++i) {
        // Each press at (600, 440) after the first resize is followed by pulls far beyond the
        // view.
        SendNativeMouse(*fView, Press, 600, 440);
        SendNativeMouse(*fView, Move, 5000 + i, 5000 + i);
        SendNativeMouse(*fView, Move, 5000 + 2 * i, 5000 + 2 * i);
        SendNativeMouse(*fView, Release, 5000, 5000);
    }
    // Five pulls far outside leave the right edge within 40 pixels of where it was, and inside the
    // client area in bitmap terms.
    EXPECT_LE(shape->GetLayerRect().Right, placed.Right + 40) << "no pixel more for every move";
    EXPECT_LE(shape->GetLayerRect().Right, fView->XScr2Bmp(fView->GetClientWidth()) + 1);
}

TEST_F(LayerInteraction, RepositionRotateAndSizeAllWorkOnTheSelectedUnlockedLayers) {
    TOVShapeLayer* a = AddShape(100, 100, 60, 40);
    TOVShapeLayer* b = AddShape(300, 100, 60, 40);
    TOVShapeLayer* locked = AddShape(500, 100, 60, 40);
    locked->SetLocked(true);
    fView->LayersSelectAll(true);
    // The two selected, unlocked shapes move by (5, -5), and the locked one stays.
    fView->LayersRepositionAll(5, -5, true, false, false);
    EXPECT_EQ(a->GetLayerRect(), Rect(105, 95, 165, 135));
    EXPECT_EQ(b->GetLayerRect(), Rect(305, 95, 365, 135));
    EXPECT_EQ(locked->GetLayerRect(), Rect(500, 100, 560, 140));
    // With the fourth argument true the values change the size instead: the width grows by 10 to
    // 70 and the height by 2 to 42.
    fView->LayersRepositionAll(10, 2, true, true, false);
    EXPECT_EQ(a->GetLayerRect(), Rect(105, 95, 175, 137)) << "sizing";
    EXPECT_EQ(b->GetLayerRect(), Rect(305, 95, 375, 137));
    // With the last argument true the selection's rectangle is aligned as a whole: a goes from 105
    // to 0, and b keeps its 200-pixel distance from a and lands at 200.
    fView->LayersRepositionAll(LayerPosAlignStart, 0, true, false, true);
    EXPECT_EQ(a->GetPosX(), 0) << "the selection's rectangle aligned with the background's left";
    EXPECT_EQ(b->GetPosX(), 200);
    // Only the unlocked layers turn.
    fView->LayersRotateAll(30, true, false);
    EXPECT_DOUBLE_EQ(a->GetRotate(), 30);
    EXPECT_DOUBLE_EQ(locked->GetRotate(), 0);
    // b's 70 x 42 is scaled by 2 and 0.5 to 140 x 21, and the locked shape keeps its width of 60.
    fView->LayersSizeAll(2, 0.5, true, false, false);
    EXPECT_EQ(b->GetWidth(), 140);
    EXPECT_EQ(b->GetHeight(), 21);
    EXPECT_EQ(locked->GetWidth(), 60);
}

TEST_F(LayerInteraction, AltSwitchesTheArmAnAngleTurnsAndAModeChangeCancelsACreation) {
    fView->SetMouseInteractLayers(kEditing);
    AddShape(100, 100, 60, 40);
    fView->SetFocus();
    // Holding Alt sets the alternate arm, and releasing it clears it.
    SendNativeKey(*fView, vkMenu, true, {ssAlt});
    EXPECT_TRUE(fView->GetAlternateArm());
    SendNativeKey(*fView, vkMenu, false);
    EXPECT_FALSE(fView->GetAlternateArm());

    fView->SetMouseInteractLayers({mlClickCreatePolylineLayers});
    const int count = fView->GetLayersCount();
    ClickAt(*fView, Point(100, 300));
    // Two clicks already create the polyline.
    ClickAt(*fView, Point(200, 300));
    ASSERT_EQ(fView->GetLayersCount(), count + 1);
    // Changing the mode removes the unfinished polyline and ends the tool.
    fView->SetMouseInteractLayers(kEditing);
    EXPECT_EQ(fView->GetLayersCount(), count) << "the half-made polyline went with the mode";
    EXPECT_FALSE(fView->PointsToolActive());
}

TEST_F(LayerInteraction, AnAltDragCurvesALineThroughThePointer) {
    fView->SetMouseInteractLayers({mlEditLayerPoints, mlMoveLayers});
    fView->LayersAdd(Point(100, 200), Point(300, 200), clBlack, 3);
    auto* line = static_cast<TOVLineLayer*>(fView->GetCurrentLayer());
    // An Alt drag from the line's middle, (200, 200), up to (200, 150).
    Drag(Point(200, 200), Point(200, 150), {ssAlt});
    // 50 pixels over a chord of 200: the centre lies 0.75 half-chords beyond the chord.
    EXPECT_NEAR(line->GetCurve(), 1 / 2.2, 1e-9);
    // The arc for the new curve passes through the pointer: its middle point is (200, 150).
    const std::vector<TDPoint> arc =
        OVCurvedLinePoints(TDPoint{100, 200}, TDPoint{300, 200}, line->GetCurve());
    EXPECT_NEAR(arc[arc.size() / 2].X, 200, 1e-6);
    EXPECT_NEAR(arc[arc.size() / 2].Y, 150, 1e-6);
    EXPECT_EQ(line->GetPointR(0), Point(100, 200)) << "the ends stay";
    // Dragging below the chord, to y = 240, makes the curve negative.
    Drag(Point(200, 150), Point(200, 240), {ssAlt});
    EXPECT_LT(line->GetCurve(), 0) << "below the line it bulges the other way";
    EXPECT_EQ(EventsOf(fView->GetLayersCurrent()).back(), ovlEditedPoints);
}
