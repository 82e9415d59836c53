// Layer boxes and grips: where the grips are at any zoom and turn, what lies under a point, what the
// decorations look like over the composite, and the cursors a hovering pointer gets.

#include "layers/TOVImageLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/controls/TForm.h"
#include "tests/support/BitmapHelpers.h"
#include "tests/support/Pump.h"
#include "tests/view/ViewOnForm.h"
#include "text/TOVTextLayer.h"
#include "view/OVCursors.h"
#include "view/TOvraluxView.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ov;
using enum TOVGrip;
using enum TOVMouseInteractLayer;
using enum TOVPixelFormat;

namespace {

TRGB PixelOf(TOVBitmap& aBitmap, int32_t x, int32_t y) {
    // No bounds check: x and y must lie inside the bitmap, and the bitmap must hold three bytes
    // per pixel, as the 24-bit bitmaps in these tests do.
    return reinterpret_cast<TRGB*>(aBitmap.GetScanLine(y))[x];
}

// Stored blue first. The window image checks the same colour as RGB(255, 245, 157).
const TRGB kGripFill{157, 245, 255}; // b, g, r

class LayerGrips : public test::ViewOnForm {
protected:
    TOVTextLayer* AddText(int32_t x, int32_t y, int32_t w, int32_t h) {
        fView->LayersAdd(TOVLayerKind::ovlkText, x, y, w, h);
        return static_cast<TOVTextLayer*>(fView->GetCurrentLayer());
    }
    TOVImageLayer* AddImage(int32_t x, int32_t y, int32_t w, int32_t h) {
        // The layer is filled with an opaque colour so that every pixel counts as over the layer.
        // Ownership passes to the view through LayersAdopt, and the raw pointer returned stays
        // usable while the view keeps the layer.
        auto layer = std::make_unique<TOVImageLayer>(fView, w, h);
        layer->GetBitmap()->Fill(TRGBA{30, 60, 90, 255});
        layer->SetPosX(x);
        layer->SetPosY(y);
        TOVImageLayer* result = layer.get();
        fView->LayersAdopt(std::move(layer));
        // The adopted layer is the last one, and it is made current so that Grip() and the hit
        // tests refer to it.
        fView->SetLayersCurrent(fView->GetLayersCount() - 1);
        return result;
    }
    std::unique_ptr<TOVBitmap> Painted(bool aGadgets = true) {
        auto bitmap = std::make_unique<TOVBitmap>(fView->GetClientWidth(), fView->GetClientHeight(), ov24RGB);
        // aGadgets chooses whether boxes, grips and markers are drawn over the composite, which
        // lets tests compare the same scene with and without them.
        fView->PaintToEx(bitmap.get(), nullptr, true, aGadgets);
        return bitmap;
    }
    TRect Grip(TOVGrip aGrip) { return GripRect(fView->LayerGripRects(fView->GetLayersCurrent()), aGrip); }
};

TPoint Centre(const TRect& r) {
    // Integer division truncates, so a rectangle 10 wide from 35 to 45 has its centre at 40.
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

} // namespace

TEST_F(LayerGrips, ATextLayerAt100PercentHasItsGripsWhereTheBoxIs) {
    AddText(40, 40, 100, 100);
    // Grips reach 5 on each side of the point they mark: the top-left corner (40, 40) gives
    // 35..45.
    EXPECT_EQ(Grip(ovTopLeft), Rect(35, 35, 45, 45));
    EXPECT_EQ(Grip(ovTopLeft).Width() + 1, 11) << "both edges count: 11 x 11 pixels";
    EXPECT_EQ(Grip(ovLeftSide), Rect(35, 85, 45, 95));
    EXPECT_EQ(Grip(ovBottomRight), Rect(135, 135, 145, 145));
    // The box's middle is 40 + 100 / 2 = 90, so the rotation centre spans 85..95.
    EXPECT_EQ(Grip(ovRotationCenter), Rect(85, 85, 95, 95));
    // The rotation grip is 20 wide, centred at (90, 170), and 170 is the bottom edge 140 plus 30.
    EXPECT_EQ(Grip(ovRotate), Rect(80, 160, 100, 180));
}

TEST_F(LayerGrips, AtEveryZoomTheGripsFollowTheBoxAndTheRotationGripHangs30PixelsBelow) {
    AddText(40, 40, 100, 100);
    for (double zoom : {50.0, 108.0, 200.0, 300.0}) {
        SCOPED_TRACE(zoom);
        fView->SetZoom(zoom);
        const TRect box = fView->GetCurrentLayer()->GetClientAreaBox();
        // At 108 percent the 100-wide box is 108 wide within a pixel of rounding. The grips keep
        // their 5-pixel half-size at every zoom, and the rotation grip stays 30 pixels below.
        EXPECT_NEAR(box.Width(), 100 * zoom / 100, 1);
        EXPECT_EQ(Grip(ovTopLeft), Rect(box.Left - 5, box.Top - 5, box.Left + 5, box.Top + 5));
        EXPECT_EQ(Grip(ovBottomRight), Rect(box.Right - 5, box.Bottom - 5, box.Right + 5, box.Bottom + 5));
        const int32_t midX = (box.Left + box.Right) / 2, midY = (box.Top + box.Bottom) / 2;
        EXPECT_EQ(Centre(Grip(ovTopSide)), Point(midX, box.Top));
        EXPECT_EQ(Centre(Grip(ovRightSide)), Point(box.Right, midY));
        EXPECT_EQ(Centre(Grip(ovRotate)), Point(midX, box.Bottom + 30));
        EXPECT_NEAR(Centre(Grip(ovRotationCenter)).X, midX, 1);
    }
}

TEST_F(LayerGrips, ANineWideLayerHasNoRotationGripAndNeitherDoesAViewWithoutIt) {
    AddText(40, 40, 9, 100);
    EXPECT_FALSE(OVGripPresent(Grip(ovRotate)));
    // A grip that is not present has its edges set to -1.
    EXPECT_EQ(Grip(ovRotate).Left, -1);
    EXPECT_EQ(Grip(ovRotate).Right, -1);
    // The second text layer becomes current, and being 100 wide it gets a rotation grip.
    AddText(200, 40, 100, 100);
    EXPECT_TRUE(OVGripPresent(Grip(ovRotate)));
    TOVLayerOptions options = fView->GetLayerOptions();
    options.Exclude(TOVLayerOption::loShowRotationGrip);
    fView->SetLayerOptions(options);
    EXPECT_FALSE(OVGripPresent(Grip(ovRotate)));
}

TEST_F(LayerGrips, ATurnedImageLayerHasItsGripsOnItsTurnedCorners) {
    for (double angle : {30.0, 90.0, 200.0}) {
        SCOPED_TRACE(angle);
        TOVImageLayer* image = AddImage(200, 150, 160, 100);
        image->SetRotate(angle);
        // Painting is what fills RotatedClientAreaPts, so it comes before the corners are read.
        Painted(false);
        ASSERT_NE(image->TurnedCorners(), nullptr);
        // The corners are in the order top-left, top-right, bottom-right, bottom-left, as the
        // checks below use them.
        const std::array<TPoint, 4> c = image->RotatedClientAreaPts;
        EXPECT_EQ(Centre(Grip(ovTopLeft)), c[0]);
        EXPECT_EQ(Centre(Grip(ovTopRight)), c[1]);
        EXPECT_EQ(Centre(Grip(ovBottomRight)), c[2]);
        EXPECT_EQ(Centre(Grip(ovBottomLeft)), c[3]);
        EXPECT_EQ(Centre(Grip(ovTopSide)), Point((c[0].X + c[1].X) / 2, (c[0].Y + c[1].Y) / 2));
        // The rotation grip lies 6 x size beyond the bottom edge's midpoint, away from the box.
        const TPoint bottom = Point((c[2].X + c[3].X) / 2, (c[2].Y + c[3].Y) / 2);
        const TPoint grip = Centre(Grip(ovRotate));
        // 1.5 allows for integer rounding of the turned points.
        EXPECT_NEAR(std::hypot(grip.X - bottom.X, grip.Y - bottom.Y), 30, 1.5);
        const TPoint middle = Point((c[0].X + c[2].X) / 2, (c[0].Y + c[2].Y) / 2);
        // Being further from the layer's middle than the bottom edge's midpoint puts the grip
        // outside the layer.
        EXPECT_GT(std::hypot(grip.X - middle.X, grip.Y - middle.Y),
                  std::hypot(bottom.X - middle.X, bottom.Y - middle.Y));
        // Each angle adds a fresh layer and removes it again, so every pass starts from an
        // unturned 160x100 image.
        fView->LayersRemove(fView->GetLayersCurrent());
    }
}

// ---- Hit tests --------------------------------------------------------------------------------------------

TEST_F(LayerGrips, LayerHitTestGripsCountOnTheirEdgesAndNotOnePixelBeyond) {
    AddText(40, 40, 100, 100);
    fView->SetMouseInteractLayers({mlResizeLayers, mlRotateLayers});
    const struct {
        int32_t x, y;
        TOVGrip grip;
    } cases[] = {
        {35, 35, ovTopLeft},        {45, 45, ovTopLeft}, {34, 40, ovNone},     {46, 40, ovNone},
        {145, 145, ovBottomRight},  {146, 145, ovNone},  {35, 90, ovLeftSide}, {90, 35, ovTopSide},
        {90, 90, ovRotationCenter}, {80, 160, ovRotate}, {100, 180, ovRotate}, {101, 180, ovNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fView->GripAtCurrentLayer(c.x, c.y), c.grip) << c.x << ", " << c.y;

    fView->SetMouseInteractLayers({mlMoveLayers, mlRotateLayers});
    // The rotation centre is offered only when resizing is among the modes.
    EXPECT_EQ(fView->GripAtCurrentLayer(90, 90), ovNone) << "no rotation centre while moving";
    fView->SetMouseInteractLayers({mlResizeLayers});
    EXPECT_EQ(fView->GripAtCurrentLayer(90, 170), ovNone) << "no rotation grip without turning";
}

TEST_F(LayerGrips, LayerHitTestTheLowerGripNumberWinsOnASmallLayer) {
    // On an 8x8 box the top-left grip spans 35..45 and the bottom-left grip, centred at (40, 48),
    // spans 43..53, so the grips overlap. ovTopLeft has the lowest number of the three.
    AddText(40, 40, 8, 8);
    fView->SetMouseInteractLayers({mlResizeLayers});
    // (40, 44) lies in the top-left, bottom-left and left-side grips.
    EXPECT_EQ(fView->GripAtCurrentLayer(40, 44), ovTopLeft);
}

TEST_F(LayerGrips, LayerHitTestLockedAndUnselectedLayersOfferNoGrips) {
    AddText(40, 40, 100, 100);
    // The second layer becomes current at index 2, while the grips tested first belong to layer 1.
    TOVTextLayer* other = AddText(300, 40, 100, 100);
    fView->SetMouseInteractLayers({mlResizeLayers});
    // Index starts at -2 so that the -1 written back when nothing is found can be told apart.
    int index = -2;
    EXPECT_EQ(fView->FindGripOfAnySelLayer(35, 35, index, true), ovNone) << "layer 1 is not selected";
    EXPECT_EQ(index, -1);
    fView->GetLayer(1)->SetSelected(true);
    EXPECT_EQ(fView->FindGripOfAnySelLayer(35, 35, index, true), ovTopLeft);
    EXPECT_EQ(index, 1);
    fView->GetLayer(1)->SetLocked(true);
    EXPECT_EQ(fView->FindGripOfAnySelLayer(35, 35, index, true), ovNone);
    other->SetLocked(true);
    // (295, 35) is 5 left of and above the second layer's top-left corner, so its top-left grip
    // lies there, yet a locked layer offers none.
    EXPECT_EQ(fView->FindGripOfAnySelLayer(295, 35, index, true), ovNone);
}

TEST_F(LayerGrips, LayerHitTestEdgeBandsFollowTurnedEdges) {
    AddText(40, 40, 100, 100);
    // A point 2 pixels outside an edge of the unturned box falls in that edge's band, while the
    // box's middle and a point 20 above it fall in no band.
    EXPECT_EQ(fView->GripBandAt(90, 38), ovTopSide);
    EXPECT_EQ(fView->GripBandAt(142, 90), ovRightSide);
    EXPECT_EQ(fView->GripBandAt(38, 120), ovLeftSide);
    EXPECT_EQ(fView->GripBandAt(70, 143), ovBottomSide);
    EXPECT_EQ(fView->GripBandAt(90, 90), ovNone);
    EXPECT_EQ(fView->GripBandAt(90, 20), ovNone);

    TOVImageLayer* image = AddImage(300, 200, 160, 100);
    image->SetRotate(30);
    Painted(false);
    const std::array<TPoint, 4> c = image->RotatedClientAreaPts;
    // A third of the way along each turned edge.
    const auto along = [](TPoint a, TPoint b) {
        // Integer division truncates each step, which keeps the point on or next to the turned
        // edge.
        return Point(a.X + (b.X - a.X) / 3, a.Y + (b.Y - a.Y) / 3);
    };
    const TPoint top = along(c[0], c[1]), right = along(c[1], c[2]), bottom = along(c[3], c[2]);
    EXPECT_EQ(fView->GripBandAt(top.X, top.Y), ovTopSide);
    EXPECT_EQ(fView->GripBandAt(right.X, right.Y), ovRightSide);
    EXPECT_EQ(fView->GripBandAt(bottom.X, bottom.Y), ovBottomSide);
    // Where the unturned box's top edge would be, inside the turned layer: no band.
    const TRect box = image->GetClientAreaBox();
    // The centre of the client box lies inside the turned layer and is in no edge band.
    EXPECT_EQ(fView->GripBandAt((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2), ovNone);
}

TEST_F(LayerGrips, LayerHitTestNearestGripIsTheClosestCentre) {
    AddText(40, 40, 100, 100);
    TOVGrip grip = ovNone;
    // The top-left grip's centre is (40, 40), and the distance to (43, 44) is sqrt(3*3 + 4*4) = 5.
    EXPECT_DOUBLE_EQ(fView->NearestGripDistance(1, Point(43, 44), grip), 5);
    EXPECT_EQ(grip, ovTopLeft);
    // (141, 92) is 2.2 from the right-side grip's centre (140, 90), closer than to any other grip.
    fView->NearestGripDistance(1, Point(141, 92), grip);
    EXPECT_EQ(grip, ovRightSide);
}

TEST_F(LayerGrips, LayerHitTestTransparentPixelsCountOnlyWithinTheTolerance) {
    TOVImageLayer* image = AddImage(100, 100, 40, 40);
    TOVBitmap* alpha = image->GetBitmap()->GetAlphaChannel();
    // The left half, local x 0..19, is fully transparent and the right half is opaque.
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
            alpha->GetScanLine(y)[x] = x < 20 ? 0 : 255;
    alpha->SetFull(false);
    EXPECT_TRUE(image->PointOverLayer(125, 120, false, 0)) << "an opaque pixel";
    // (110, 120) is local x 10; the nearest opaque pixel is at local 20, 10 away, which is more
    // than the tolerance of 2.
    EXPECT_FALSE(image->PointOverLayer(110, 120, false, 2)) << "transparent, opaque 10 pixels away";
    EXPECT_TRUE(image->PointOverLayer(118, 120, false, 2)) << "an opaque pixel 2 to the right";
    EXPECT_TRUE(image->PointOverLayer(110, 120, true, 0)) << "transparent pixels may count";
    // 98 is 2 left of the box's left edge at 100, which is within the tolerance, while 97 is 3
    // away.
    EXPECT_TRUE(image->PointOverLayer(98, 120, true, 2)) << "the box grown by the tolerance";
    EXPECT_FALSE(image->PointOverLayer(97, 120, true, 2));
    // With transparent pixels not counting, the point passes through the image to layer 0; when
    // they count, it hits layer 1.
    EXPECT_EQ(fView->FindLayerAt(110, 120, true, false), 0) << "the background below";
    EXPECT_EQ(fView->FindLayerAt(110, 120, true, true), 1);

    image->SetRotate(90);
    Painted(false);
    const std::array<TPoint, 4> c = image->RotatedClientAreaPts;
    // The midpoint of the turned diagonal lies inside the turned layer whatever the angle.
    const TPoint inside = Point((c[0].X + c[2].X) / 2, (c[0].Y + c[2].Y) / 2);
    EXPECT_TRUE(image->PointOverLayer(inside.X, inside.Y, false, 0)) << "inside the turned corners";
}

TEST_F(LayerGrips, LayerHitTestPointsAndSegmentsOfAClosedPolyline) {
    fView->LayersAdd(TOVLayerKind::ovlkPolyline, 100, 100, 200, 100);
    auto* polyline = static_cast<TOVPolylineLayer*>(fView->GetCurrentLayer());
    // Points in ovpbRange run from 0 to 1000 and are spread over the layer's 200x100 box.
    polyline->SetPoints({Point(0, 0), Point(1000, 0), Point(1000, 1000), Point(0, 1000)},
                        TOVPointBase::ovpbRange);
    polyline->SetPolylineClosed(true);
    Painted(false);
    ASSERT_EQ(polyline->GetDrawnPointCount(), 4);
    polyline->GetClientAreaBox(); // the drawn points sit on the box as it is now
    const TPoint p0 = polyline->GetDrawnPoints(0), p3 = polyline->GetDrawnPoints(3);
    int found = -1, point = -1, before = -1;
    // (+4, +4) is on the edge of a point grip of half-size 4, while (+5, +5) is just beyond it.
    fView->FindLayerPointAt(p0.X + 4, p0.Y + 4, -2, found, point, true, before, false);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(point, 0) << "a point grip of half-size 4";
    fView->FindLayerPointAt(p0.X + 5, p0.Y + 5, -2, found, point, false, before, false);
    EXPECT_EQ(found, -1);
    // Halfway along the closing segment, from the last point back to the first.
    fView->FindLayerPointAt((p0.X + p3.X) / 2 + 1, (p0.Y + p3.Y) / 2, -3, found, point, true, before, false);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(point, -1);
    EXPECT_EQ(before, 3) << "the last point is before the closing line";
    // With the last argument true, a point inside the closed shape finds the layer with no
    // segment, so before stays -1.
    fView->FindLayerPointAt(200, 150, -2, found, point, true, before, true);
    EXPECT_EQ(found, 1) << "inside the layer";
    EXPECT_EQ(before, -1);
}

// ---- Drawing ----------------------------------------------------------------------------------------------

TEST_F(LayerGrips, NoBoxAndNoGripWithTheDefaultModes) {
    AddText(40, 40, 100, 100);
    // Without mouse modes, painting with and without gadgets gives identical bytes.
    EXPECT_TRUE(test::SameBytes(*Painted(true), *Painted(false)));
}

TEST_F(LayerGrips, PixelsOfTheBoxGripsAndStemOverTheComposite) {
    AddText(40, 40, 100, 100);
    fView->SetMouseInteractLayers({mlMoveLayers, mlResizeLayers, mlRotateLayers});
    const auto plain = Painted(false);
    const auto gadgets = Painted(true);
    // Grips filled light yellow with a black outline, centred on corners and midpoints.
    for (TPoint at : {Point(40, 40), Point(140, 40), Point(140, 140), Point(40, 140), Point(40, 90),
                      Point(140, 90), Point(90, 40), Point(90, 140)}) {
        EXPECT_TRUE(PixelOf(*gadgets, at.X, at.Y) == kGripFill) << at.X << ", " << at.Y;
        // The outline is 5 left of each grip's centre, at the grip's edge.
        EXPECT_TRUE(PixelOf(*gadgets, at.X - 5, at.Y) == (TRGB{0, 0, 0}))
            << "outline at " << at.X << ", " << at.Y;
    }
    // The rotation grip 30 pixels below the box, and the stem between.
    EXPECT_TRUE(PixelOf(*gadgets, 90, 170) == kGripFill);
    // The rotation grip is 20 wide, so its left outline is at 90 - 10 = 80.
    EXPECT_TRUE(PixelOf(*gadgets, 80, 170) == (TRGB{0, 0, 0}));
    // The dotted box inverts what lies below along the edges, and leaves gaps.
    int inverted = 0, kept = 0;
    for (int32_t x = 50; x < 80; ++x) {
        const TRGB below = PixelOf(*plain, x, 40), shown = PixelOf(*gadgets, x, 40);
        if (shown == TRGB{uint8_t(255 - below.b), uint8_t(255 - below.g), uint8_t(255 - below.r)})
            ++inverted;
        else if (shown == below)
            ++kept;
    }
    EXPECT_GT(inverted, 5);
    EXPECT_GT(kept, 5);
    // Along the top edge every pixel from 50 to 79 is either inverted or unchanged, 30 in all;
    // neither count may be near zero, so the line is dotted.
    EXPECT_EQ(inverted + kept, 30);
    int stem = 0;
    for (int32_t y = 146; y < 160; ++y)
        stem += PixelOf(*gadgets, 90, y) == PixelOf(*plain, 90, y) ? 0 : 1;
    EXPECT_GT(stem, 3) << "the stem joins the grip to the box";
    EXPECT_TRUE(PixelOf(*gadgets, 300, 300) == PixelOf(*plain, 300, 300));
}

TEST_F(LayerGrips, DecorationsReachTheWindowButNeverTheBackBuffer) {
    AddText(40, 40, 100, 100);
    fView->SetMouseInteractLayers({mlResizeLayers});
    fView->Update();
    // The back buffer is read only after the pending update has finished. Grips are drawn to the
    // window, so the back buffer keeps no grip colour.
    ASSERT_TRUE(test::PumpUntil([this] { return !fView->GetUpdateBackBuffer(); }, 2000));
    EXPECT_FALSE(PixelOf(*fView->GetBackBuffer(), 40, 40) == kGripFill);
    const TControlImage window = GetControlImage(*fView);
    ASSERT_GT(window.Width, 140);
    EXPECT_EQ(window.At(40, 40), RGB(255, 245, 157));
}

TEST_F(LayerGrips, EventsReplaceTheDefaultBoxAndGrips) {
    AddText(40, 40, 100, 100);
    fView->SetMouseInteractLayers({mlResizeLayers, mlRotateLayers});
    int boxes = 0;
    std::vector<int> grips;
    fView->SetOnDrawLayerBox([&](TObject*, TCanvas*, int aLayer) { boxes += aLayer == 1; });
    // With these events set, the default grip drawing is skipped, as the grip pixel check below
    // shows.
    fView->SetOnDrawLayerGrip([&](TObject*, TBitmap*, int, int aGrip, TRect) { grips.push_back(aGrip); });
    const auto gadgets = Painted(true);
    EXPECT_EQ(boxes, 1);
    // The grip numbered 9 is drawn first, then 0 to 8 in order, one call each.
    EXPECT_EQ(grips, (std::vector<int>{9, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(PixelOf(*gadgets, 40, 40) == kGripFill);
}

TEST_F(LayerGrips, TheOuterShadeCheckersAllAroundTheCurrentLayer) {
    AddText(40, 40, 100, 100)->SetDrawOuter(true);
    const auto shaded = Painted(true);
    const TRGB grey{97, 97, 97};
    // The shade alternates pixel by pixel. (200, 200) and (201, 201) have even coordinate sums and
    // are grey; (201, 200) has an odd sum and is not.
    EXPECT_TRUE(PixelOf(*shaded, 200, 200) == grey);
    EXPECT_TRUE(PixelOf(*shaded, 201, 201) == grey);
    EXPECT_FALSE(PixelOf(*shaded, 201, 200) == grey);
    EXPECT_FALSE(PixelOf(*shaded, 80, 80) == grey) << "inside the box";
    EXPECT_FALSE(PixelOf(*Painted(false), 200, 200) == grey) << "only with gadgets";
}

TEST_F(LayerGrips, TheGroupMarkerShowsOnlyOnBoxesReachingBeyond170) {
    TOVTextLayer* near = AddText(20, 20, 100, 100);
    TOVTextLayer* far = AddText(200, 200, 100, 100);
    const auto plain = Painted(true);
    near->SetGroupIndex(3);
    far->SetGroupIndex(3);
    const auto grouped = Painted(true);
    const auto differs = [&](int32_t x0, int32_t y0) {
        int count = 0;
        // The marker is looked for in a 24x24 square from 10 to 34 pixels inside the box's
        // top-left corner.
        for (int32_t y = y0 + 10; y < y0 + 34; ++y)
            for (int32_t x = x0 + 10; x < x0 + 34; ++x)
                count += PixelOf(*grouped, x, y) == PixelOf(*plain, x, y) ? 0 : 1;
        return count;
    };
    EXPECT_GT(differs(200, 200), 20) << "the link marker";
    // The near box spans 20 to 120, ending before 170, so no marker is drawn on it.
    EXPECT_EQ(differs(20, 20), 0) << "a box ending before 170";
    EXPECT_FALSE(test::SameBytes(*grouped, *Painted(false)));
}

// ---- Cursors ----------------------------------------------------------------------------------------------

TEST_F(LayerGrips, CursorsTurnWithTheGripAndTheQuadrant) {
    AddText(40, 40, 100, 100);
    fView->SetMouseInteractLayers({mlMoveLayers, mlResizeLayers, mlRotateLayers});
    const TCursorImage upright = OVTurnedResizeCursor(0);
    // (90, 40) is the top-side grip. Besides returning the cursor, ShowLayerCursor sets it on the
    // view.
    EXPECT_EQ(fView->ShowLayerCursor(90, 40), kOVResizeCursor);
    EXPECT_EQ(fView->GetCursor(), kOVResizeCursor);
    // Turning by 180 degrees gives the same double arrow, while 45 and -45 are mirror images.
    EXPECT_EQ(OVTurnedResizeCursor(90).Rows, OVTurnedResizeCursor(-90).Rows) << "a double arrow";
    EXPECT_NE(OVTurnedResizeCursor(45).Rows, OVTurnedResizeCursor(-45).Rows);
    // The top-left grip's arrow runs from top-left to bottom-right.
    const TCursorImage topLeft = OVTurnedResizeCursor(-45);
    // Rows hold characters, with '#' marking the arrow's pixels.
    EXPECT_EQ(topLeft.Rows[8][8], '#');
    EXPECT_NE(topLeft.Rows[8][23], '#');
    EXPECT_EQ(upright.Rows[6][15], '#');

    EXPECT_EQ(fView->ShowLayerCursor(95, 175), kOVRotateRightBelow);
    // Centre x is 90: x 95 gives the right-hand cursor and x 85 the left-hand one.
    EXPECT_EQ(fView->ShowLayerCursor(85, 165), kOVRotateLeftBelow);
    // Depends on the call before it: at x equal to the centre the cursor chosen last, left-below,
    // stays.
    EXPECT_EQ(fView->ShowLayerCursor(90, 175), kOVRotateLeftBelow)
        << "aligned with the centre keeps the last";
    EXPECT_EQ(fView->ShowLayerCursor(80, 80), kOVMoveLayerCursor);
    EXPECT_EQ(fView->ShowLayerCursor(400, 400), kOVDefaultCursor);
}

TEST_F(LayerGrips, CursorsOfATurnedImageAndOnlyWholeDegreesRebuildTheArrow) {
    TOVImageLayer* image = AddImage(200, 150, 160, 100);
    image->SetRotate(30);
    Painted(false);
    fView->SetMouseInteractLayers({mlResizeLayers});
    const TOVLayerBoxes& boxes = fView->GetLayerBoxes();
    const TPoint topLeft = Centre(Grip(ovTopLeft));
    EXPECT_EQ(fView->ShowLayerCursor(topLeft.X, topLeft.Y), kOVResizeCursor);
    // The top-left grip's -45 less the 30 degree turn is -75. The right side's 90 less 30 is 60.
    EXPECT_DOUBLE_EQ(boxes.ResizeCursorAngle, -75) << "the grip's -45 less the layer's turn";
    const TPoint right = Centre(Grip(ovRightSide));
    fView->ShowLayerCursor(right.X, right.Y);
    EXPECT_DOUBLE_EQ(boxes.ResizeCursorAngle, 60);

    const int builds = boxes.ResizeCursorBuilds;
    // The last ShowLayerCursor left the angle at 60. 60.4 and 60.9 still count as degree 60 and
    // rebuild nothing, while 61.2 moves to 61 and rebuilds once.
    fView->ShowResizeCursor(60.4);
    fView->ShowResizeCursor(60.9);
    EXPECT_EQ(boxes.ResizeCursorBuilds, builds) << "the same whole degree";
    fView->ShowResizeCursor(61.2);
    EXPECT_EQ(boxes.ResizeCursorBuilds, builds + 1);
}

// Grips at every zoom and turn: a point on a grip's edge hits it, one pixel beyond (away from the
// layer's other grips) does not.
TEST_F(LayerGrips, LayerHitTestTableOfZoomsAndTurns) {
    TOVImageLayer* image = AddImage(120, 90, 160, 120);
    fView->SetMouseInteractLayers({mlResizeLayers, mlRotateLayers});
    // Five zooms by four turns make 20 passes over the same layer, and each pass sets both values
    // again before painting.
    for (double zoom : {50.0, 100.0, 108.0, 200.0, 300.0})
        for (double turn : {0.0, 30.0, 90.0, 200.0}) {
            SCOPED_TRACE(std::to_string(zoom) + " %, " + std::to_string(turn) + " degrees");
            fView->SetZoom(zoom);
            image->SetRotate(turn);
            Painted(false);
            const TOVGripRects rects = fView->LayerGripRects(1);
            const TPoint middle = Centre(GripRect(rects, ovRotationCenter));
            // Grips 1 to 8 are checked; the rotation centre and rotation grip are left out of the
            // loop.
            for (int g = 1; g <= 8; ++g) {
                const auto grip = static_cast<TOVGrip>(g);
                const TRect r = GripRect(rects, grip);
                const TPoint c = Centre(r);
                // Away from the layer's middle, along the axis the grip lies furthest on.
                const bool horizontal = std::abs(c.X - middle.X) >= std::abs(c.Y - middle.Y);
                const TPoint edge = horizontal ? Point(c.X < middle.X ? r.Left : r.Right, c.Y)
                                               : Point(c.X, c.Y < middle.Y ? r.Top : r.Bottom);
                const TPoint beyond = horizontal ? Point(edge.X + (c.X < middle.X ? -1 : 1), c.Y)
                                                 : Point(c.X, edge.Y + (c.Y < middle.Y ? -1 : 1));
                EXPECT_EQ(fView->GripAtCurrentLayer(c.X, c.Y), grip) << g;
                EXPECT_EQ(fView->GripAtCurrentLayer(edge.X, edge.Y), grip) << g;
                const TOVGrip outside = fView->GripAtCurrentLayer(beyond.X, beyond.Y);
                // The pixel beyond a bottom-side grip may land on the rotation grip below it, so
                // that answer is allowed too.
                EXPECT_TRUE(outside == ovNone || outside == ovRotate) << g;
            }
            // Along each turned edge, a third of the way between its corner grips, the band is grabbed.
            const auto third = [&](TOVGrip a, TOVGrip b) {
                const TPoint p = Centre(GripRect(rects, a)), q = Centre(GripRect(rects, b));
                return Point(p.X + (q.X - p.X) / 3, p.Y + (q.Y - p.Y) / 3);
            };
            const TPoint top = third(ovTopLeft, ovTopRight), left = third(ovTopLeft, ovBottomLeft);
            EXPECT_EQ(fView->GripBandAt(top.X, top.Y), ovTopSide);
            EXPECT_EQ(fView->GripBandAt(left.X, left.Y), ovLeftSide);
            EXPECT_TRUE(image->PointOverLayer(middle.X, middle.Y, false, 0));
        }
}

TEST_F(LayerGrips, DegenerateGeometryGivesSoundAnswers) {
    // Coordinates near the int32 limits, zoomed to 300 percent, must not flip any grip rectangle.
    TOVTextLayer* far = AddText(2000000000, -2000000000, 100, 100);
    fView->SetZoom(300);
    fView->SetMouseInteractLayers({mlMoveLayers, mlResizeLayers, mlRotateLayers});
    const TOVGripRects rects = fView->LayerGripRects(1);
    for (const TRect& r : rects)
        EXPECT_LE(r.Left, r.Right);
    EXPECT_EQ(fView->GripAtCurrentLayer(100, 100), ovNone);
    EXPECT_EQ(fView->FindLayerAt(100, 100, true, true), 0) << "the background";
    int index = 0;
    // The far layer's grips are nowhere near the origin, so nothing is found there.
    EXPECT_EQ(fView->FindGripOfAnySelLayer(0, 0, index, true), ovNone);
    // Its box ends at the ends of the coordinate range, and its grips with it.
    const TRect box = far->GetClientAreaBox();
    // The far layer is found through FindGripOfAnySelLayer, so it counts as selected.
    EXPECT_EQ(fView->FindGripOfAnySelLayer(box.Left, box.Top, index, true), ovTopLeft);
    TOVGrip grip = ovNone;
    EXPECT_GE(fView->NearestGripDistance(1, Point(0, 0), grip), 0);

    far->SetWidth(0);
    far->SetHeight(0);
    far->SetPosX(50);
    far->SetPosY(50);
    fView->SetZoom(100);
    // A zero-sized box is narrower than the width a rotation grip needs.
    EXPECT_FALSE(OVGripPresent(Grip(ovRotate)));
    EXPECT_LE(Centre(Grip(ovBottomRight)).X - Centre(Grip(ovTopLeft)).X, 1) << "a box of at most a pixel";
    // On a box of at most a pixel, every grip covers the same point; this only rules out the right
    // side.
    EXPECT_NE(fView->GripBandAt(50, 50), ovRightSide);
    // Painting such a layer with its gadgets must complete without raising.
    Painted(true);

    // A layer as large as the range allows is hit anywhere over it.
    TOVTextLayer* huge = AddText(0, 0, 100, 100);
    huge->SetWidth(2147483647);
    huge->SetHeight(2147483647);
    // The huge layer is the last one added and covers (300, 200), so it is found there on top.
    EXPECT_EQ(fView->FindLayerAt(300, 200, true, true), fView->GetLayersCount() - 1);
    EXPECT_TRUE(huge->PointOverLayer(2000000000, 2000000000, true, 2));
}

TEST_F(LayerGrips, AMovedLayerTakesItsGripsAlongInTheWindow) {
    TOVTextLayer* text = AddText(40, 40, 100, 100);
    fView->SetMouseInteractLayers({mlResizeLayers});
    fView->Update();
    ASSERT_TRUE(test::PumpUntil([this] { return !fView->GetUpdateBackBuffer(); }, 2000));
    text->SetPosX(240);
    fView->Update();
    ASSERT_TRUE(test::PumpUntil([this] { return !fView->GetUpdateBackBuffer(); }, 2000));
    // The extra pump lets the partial repaint reach the window before it is read.
    test::PumpUntil([] { return false; }, 200);
    // The move is repainted in part, yet both the old grip's spot and the new one are redrawn.
    EXPECT_TRUE(fView->GetLastRepaint().Partial);
    const TControlImage window = GetControlImage(*fView);
    EXPECT_NE(window.At(40, 40), RGB(255, 245, 157)) << "the old grip is gone";
    EXPECT_EQ(window.At(240, 40), RGB(255, 245, 157));
    // The moved box spans 240..340 horizontally and still 40..140 vertically, so grips sit at both
    // corners.
    EXPECT_EQ(window.At(340, 140), RGB(255, 245, 157));
}

TEST_F(LayerGrips, GripShapesAndThePointsOfALayer) {
    AddImage(60, 60, 120, 100);
    fView->SetMouseInteractLayers({mlResizeLayers, mlRotateLayers});
    const auto ellipses = Painted(true);
    const TRect corner = Grip(ovTopLeft);
    // The default grip shape is an ellipse, so the pixel just inside a grip's corner is not
    // filled.
    EXPECT_FALSE(PixelOf(*ellipses, corner.Left + 1, corner.Top + 1) == kGripFill) << "outside the ellipse";
    // Turning without moving: the image layer's rotation centre shows too, in the other shape.
    const TPoint centre = Centre(Grip(ovRotationCenter));
    EXPECT_TRUE(PixelOf(*ellipses, centre.X, centre.Y) == kGripFill);
    // Black outline, green solid fill and size 5, with squares for most grips and diamonds for the
    // rotation centre and the rotation grip.
    fView->SetLayersGripStyle(clBlack, RGB(0, 200, 0), TBrushStyle::bsSolid, 5, TOVShape::ovsRectangle,
                              TOVShape::ovsDiamond);
    const auto squares = Painted(true);
    EXPECT_TRUE(PixelOf(*squares, corner.Left + 1, corner.Top + 1) == (TRGB{0, 200, 0}))
        << "a square's corner";
    EXPECT_TRUE(PixelOf(*squares, centre.X, centre.Y) == (TRGB{0, 200, 0})) << "the diamond's middle";
    const TRect rotate = Grip(ovRotate);
    // The rotation grip uses the diamond too, so its corner pixel stays unfilled.
    EXPECT_FALSE(PixelOf(*squares, rotate.Left + 1, rotate.Top + 1) == (TRGB{0, 200, 0}))
        << "outside the diamond";

    fView->LayersAdd(TOVLayerKind::ovlkPolyline, 300, 100, 200, 100);
    auto* polyline = static_cast<TOVPolylineLayer*>(fView->GetCurrentLayer());
    polyline->SetPoints({Point(0, 0), Point(1000, 500), Point(0, 1000)}, TOVPointBase::ovpbRange);
    Painted(false);
    // Reading the box brings the drawn points up to date with it before they are used.
    polyline->GetClientAreaBox();
    TOVBitmap points(fView->GetClientWidth(), fView->GetClientHeight(), ov24RGB);
    points.Fill(TRGBA{255, 255, 255, 255});
    fView->DrawLayerPoints(points.GetCanvas(), fView->GetLayersCurrent());
    for (int32_t i = 0; i < polyline->GetDrawnPointCount(); ++i) {
        const TPoint at = polyline->GetDrawnPoints(i);
        EXPECT_TRUE(PixelOf(points, at.X, at.Y) == (TRGB{0, 200, 0})) << i;
        EXPECT_TRUE(PixelOf(points, at.X - 4, at.Y) == (TRGB{0, 0, 0})) << "half-size 4: " << i;
        // The outline is 4 pixels left of each point, and 6 to the left is still the white fill
        // behind it.
        EXPECT_TRUE(PixelOf(points, at.X - 6, at.Y) == (TRGB{255, 255, 255})) << i;
    }
}
