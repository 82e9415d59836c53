// The shape and point engines on the canvas: the primitives' path, the point path with turns, runs,
// curving and the drawn points, every catalogue shape drawn, the plain path, bad input, and a contact
// sheet of the catalogue for people to look at.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVCanvas.h"
#include "graphics/shapes/OVShapes.h"
#include "tests/support/CanvasSurface.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <unistd.h>

using namespace ov;
using ov::test::TSurface;
using enum TOVShape;

namespace {

// Builds a frame with a black 2-pixel border and a black fill. Each test then changes only the
// fields it cares about.
TOVShapeDrawParams Frame(TOVShape aShape, int32_t aX, int32_t aY, int32_t aW, int32_t aH) {
    TOVShapeDrawParams p;
    p.Shape = aShape;
    p.X = aX;
    p.Y = aY;
    p.W = aW;
    p.H = aH;
    p.BorderColor = clBlack;
    p.BorderWidth = 2;
    p.FillColor = clBlack;
    return p;
}

// The shapes drawn after pictures rather than tables or formulas.
bool IsPictorial(TOVShape aShape) {
    switch (aShape) {
    case ovsHeart:
    case ovsDoubleHeart:
    case ovsCloud:
    case ovsMoon:
    case ovsThoughtBubbleLeft:
    case ovsThoughtBubbleRight:
    case ovsNamePlate:
    case ovsPinLeft:
    case ovsPinRight:
    case ovsMarker:
    case ovsRainDrop:
    case ovsBanner:
    case ovsFemale:
    case ovsMale:
    case ovsMusic:
    case ovsPower:
    case ovsSmile:
    case ovsRainbow:
    case ovsCandy:
    case ovsSun:
    case ovsBrooch:
    case ovsCog:
    case ovsCog2:
    case ovsAsterisk:
    case ovsClover:
    case ovsFlower:
    case ovsFlower2:
    case ovsRadiance:
    case ovsSplat:
    case ovsCrown:
    case ovsHandPointLeft:
    case ovsHandPointRight:
    case ovsTag2Left:
    case ovsTag2Right:
    case ovsTag2Up:
    case ovsTag2Down:
    case ovsFlag:
    case ovsDinosaur:
    case ovsPineTree:
    case ovsPalmTree:
    case ovsBalloon:
    case ovsGladiator:
    case ovsLink:
    case ovsEarth:
    case ovsMagnifyingGlass:
    case ovsZoomIn:
    case ovsZoomOut:
    case ovsPan:
        return true;
    default:
        // Any shape that is not listed counts as pictorial only if it lies in the enum range from
        // ovsSpeechBubbleLeftInShort to ovsSpeechBubbleRightOutLong.
        return aShape >= ovsSpeechBubbleLeftInShort && aShape <= ovsSpeechBubbleRightOutLong;
    }
}

// Each of the four edges may be off by up to aTolerance pixels, which is 1 unless a caller gives
// more.
void ExpectBoxNear(const TRect& aActual, const TRect& aExpected, int32_t aTolerance = 1) {
    EXPECT_NEAR(aActual.Left, aExpected.Left, aTolerance);
    EXPECT_NEAR(aActual.Top, aExpected.Top, aTolerance);
    EXPECT_NEAR(aActual.Right, aExpected.Right, aTolerance);
    EXPECT_NEAR(aActual.Bottom, aExpected.Bottom, aTolerance);
}

} // namespace

TEST(ShapeDrawingEngines, RectanglesTakeThePrimitivesWithThePenInset) {
    // The false argument selects the plain path.
    TSurface thin(130, 80, false);
    TOVShapeDrawParams p = Frame(ovsRectangle, 10, 10, 100, 50);
    p.BorderWidth = 1;
    // With no fill, only the outline can touch pixels, which lets the centre check below hold.
    p.FillColor = clNone;
    TOVDPointsList shape, drawn;
    thin.Canvas->DrawShapeFrame(p, shape, drawn);
    // Rectangle (10, 10, 110, 60): the outline runs on columns 10 and 109, rows 10 and 59.
    EXPECT_EQ(thin.TouchedBox(), Rect(10, 10, 110, 60));
    EXPECT_FALSE(thin.Touched(50, 30)) << "no fill";
    EXPECT_EQ(shape.GetPointCount(), 0) << "the primitives need no outline";
    EXPECT_EQ(drawn.GetPointCount(), 0);

    // A 4-pixel pen: Rectangle (12, 12, 109, 59), the pen centred on its edges.
    TSurface thick(130, 80, false);
    // The same shape and drawn lists are reused here. For a rectangle they stay empty anyway.
    p.BorderWidth = 4;
    thick.Canvas->DrawShapeFrame(p, shape, drawn);
    ExpectBoxNear(thick.TouchedBox(), Rect(10, 10, 110, 60));
    // A 4-pixel pen centred on x = 12 covers columns 10 to 13. So column 12 is inked, and column
    // 16, inside the outline, is left blank.
    EXPECT_TRUE(thick.Touched(12, 30));
    EXPECT_FALSE(thick.Touched(16, 30));
}

TEST(ShapeDrawingEngines, AOnePixelWideEllipseIsARectangleAndHalfTurnsKeepThePrimitives) {
    TSurface s(20, 40);
    TOVShapeDrawParams p = Frame(ovsEllipse, 5, 5, 1, 30);
    p.BorderColor = clNone;
    TOVDPointsList shape, drawn;
    s.Canvas->DrawShapeFrame(p, shape, drawn);
    // The fill's edges lie on pixel centres: a column, narrow and full height.
    ExpectBoxNear(s.TouchedBox(), Rect(5, 5, 7, 36));
    // The loop leaves out the first and last rows of the box, 5 and 35, and checks every row in
    // between.
    for (int32_t y = 6; y < 35; ++y)
        EXPECT_TRUE(s.Touched(5, y)) << "row " << y;

    TSurface upright(60, 40), turned(60, 40);
    TOVShapeDrawParams e = Frame(ovsEllipse, 5, 5, 50, 30);
    upright.Canvas->DrawShapeFrame(e, shape, drawn);
    e.ShapeAngle = 180;
    // A half turn of an ellipse must give exactly the same pixels as no turn at all. The
    // pixel-by-pixel comparison below checks this.
    turned.Canvas->DrawShapeFrame(e, shape, drawn);
    EXPECT_EQ(shape.GetPointCount(), 0) << "180 degrees still takes the primitives";
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 60; ++x)
            ASSERT_EQ(upright.Bitmap.GetPixels(x, y), turned.Bitmap.GetPixels(x, y)) << x << ", " << y;
    e.ShapeAngle = 90;
    // This draws again on the same surface. What matters here is the point path the turn forces,
    // not the pixels.
    turned.Canvas->DrawShapeFrame(e, shape, drawn);
    EXPECT_GT(shape.GetPointCount(), 0) << "90 degrees takes the point path";
    const TOVPointsRange r = drawn.GetPointsRange();
    // With a 2-pixel border the outline spans X + 1 to X + W − 3. For X = 5 and W = 50 that is 6
    // to 53.
    EXPECT_NEAR(r.MinX, 6, 1e-9) << "re-stretched to the whole frame";
    EXPECT_NEAR(r.MaxX, 6 + 47, 1e-9);
}

TEST(ShapeDrawingEngines, QuarterTurnsRunCounterClockwiseOnTheFrame) {
    TSurface s(120, 120);
    TOVShapeDrawParams p = Frame(ovsArrowUp, 10, 10, 100, 100);
    // A quarter turn of the up arrow should point it left.
    p.ShapeAngle = 90;
    TOVDPointsList shape, drawn;
    s.Canvas->DrawShapeFrame(p, shape, drawn);
    // The tip is the outline's fourth point: at the left edge, half-way down.
    ASSERT_EQ(drawn.GetPointCount(), 7);
    EXPECT_NEAR(drawn[3].X, 11, 1e-9);
    // The tip lands at x = 10 + 1 = 11. Its y is the middle of the 97-pixel span that starts at
    // 11, so 11 + 48.5.
    EXPECT_NEAR(drawn[3].Y, 11 + 97 / 2.0, 1e-9);
    EXPECT_TRUE(s.Touched(13, 60));
    EXPECT_FALSE(s.Touched(105, 20)) << "the shaft's corner is empty";

    TOVDPointsList shape2, drawn2;
    TSurface right(120, 120);
    right.Canvas->DrawShapeFrame(Frame(ovsArrowRight, 10, 10, 100, 100), shape2, drawn2);
    // The unturned right arrow's tip is at 11 + 97 = 108, the mirror of the turned up arrow's 11.
    // This confirms that the turn goes counter-clockwise.
    EXPECT_NEAR(drawn2[3].X, 11 + 97, 1e-9) << "the right arrow points right";
}

TEST(ShapeDrawingEngines, DrawnPointsAreStoredUnscaledAndLeftAloneWhenNothingIsDrawn) {
    TSurface s(220, 220);
    TOVShapeDrawParams p = Frame(ovsTriangle, 0, 0, 200, 200);
    // At scale 2 the drawing is twice as large. The drawn points are stored divided by the scale,
    // so they stay in unscaled units.
    p.ScaleX = p.ScaleY = 2;
    p.Purpose = TOVDrawPurpose::ovdpPaint;
    TOVDPointsList shape, drawn;
    s.Canvas->DrawShapeFrame(p, shape, drawn);
    ASSERT_EQ(drawn.GetPointCount(), 4);
    // The 2-pixel border scales to 4: the apex lies at (2 + 195 / 2) / 2 unscaled.
    EXPECT_NEAR(drawn[0].X, (2 + 195 / 2.0) / 2, 1e-9);
    // A copy to a bitmap at another scale keeps the drawn points of the view.
    TOVDPointsList kept = drawn;
    p.Purpose = TOVDrawPurpose::ovdpCopy;
    p.X = 10;
    // Neither a copy, even with a moved frame, nor a paint that draws nothing may overwrite the
    // drawn points.
    s.Canvas->DrawShapeFrame(p, shape, drawn);
    EXPECT_EQ(drawn, kept);
    // Nothing to draw: no border and no fill.
    p.BorderColor = clNone;
    p.FillColor = clNone;
    p.Purpose = TOVDrawPurpose::ovdpPaint;
    s.Canvas->DrawShapeFrame(p, shape, drawn);
    EXPECT_EQ(drawn, kept);
}

TEST(ShapeDrawingEngines, RunsSplitAtSpecialPoints) {
    TSurface s(60, 50);
    TOVShapeDrawParams p;
    p.X = 0;
    p.Y = 0;
    p.W = 60;
    p.H = 50;
    p.BorderColor = clBlack;
    p.BorderWidth = 1;
    p.ScaleBorder = false;
    // Anti-aliasing is off and the border is not scaled, so the 1-pixel lines touch exactly the
    // pixels that the checks below name.
    p.AntiAlias = false;
    p.Closed = false;
    TOVDPointsList points, drawn;
    for (TDPoint q : {TDPoint{10, 10}, TDPoint{50, 10}, kOVBreakPoint, TDPoint{10, 40}, TDPoint{50, 40}})
        points.AddPoint(q);
    // The points' box is the frame: map them onto themselves.
    p.X = 10 - 1;
    p.Y = 10 - 1;
    p.W = 41 + 1;
    p.H = 31 + 1;
    s.Canvas->DrawPointsShape(p, points, drawn);
    EXPECT_TRUE(s.Touched(30, 10));
    EXPECT_TRUE(s.Touched(30, 40));
    EXPECT_FALSE(s.Touched(30, 25)) << "no segment joins the two runs";
    EXPECT_FALSE(s.Touched(10, 25)) << "open runs are not closed";
    // Index 2 holds the break marker. Mapping the points onto the frame keeps it a marker instead
    // of turning it into coordinates.
    EXPECT_TRUE(IsSpecialPoint(drawn[2])) << "special points stay special";

    // A close point closes its run even in an open drawing.
    TSurface closed(60, 50);
    // p and drawn are reused, so only the point list changes.
    points.Clear();
    for (TDPoint q : {TDPoint{10, 10}, TDPoint{50, 10}, TDPoint{50, 40}, kOVClosePoint})
        points.AddPoint(q);
    closed.Canvas->DrawPointsShape(p, points, drawn);
    // The close point joins (50,40) back to (10,10). That diagonal passes its midpoint, (30,25).
    EXPECT_TRUE(closed.Touched(30, 25)) << "the closing diagonal";
}

TEST(ShapeDrawingEngines, CurvingASquareStaysInsideTheFrameAndRoundsItsCorners) {
    TSurface s(120, 120);
    TOVShapeDrawParams p = Frame(ovsDiamond, 10, 10, 100, 100);
    p.ShapeAngle = 45; // a diamond turned into a square
    p.AspectRatio = 1;
    // AutoCurving at 100 rounds the square's corners. The box check below allows 2 pixels because
    // of this, while the corner pixels themselves must stay blank.
    p.AutoCurving = 100;
    TOVDPointsList shape, drawn;
    s.Canvas->DrawShapeFrame(p, shape, drawn);
    ExpectBoxNear(s.TouchedBox(), Rect(10, 10, 110, 110), 2);
    EXPECT_FALSE(s.Touched(12, 12)) << "the corners are cut by the curve";
    EXPECT_FALSE(s.Touched(107, 107));
    EXPECT_TRUE(s.Touched(60, 60));
}

TEST(ShapeDrawingEngines, EveryShapeFillsItsFrameAndMirroredVariantsAreMirrorImages) {
    // Both a square frame and a 2:1 frame are tried, so every shape must stretch to either aspect.
    for (const TSize size : {TSize{64, 64}, TSize{240, 120}}) {
        for (int i = 0; i < kOVShapeCount; ++i) {
            const auto shape = static_cast<TOVShape>(i);
            SCOPED_TRACE(OVShapeName(shape) + " at " + std::to_string(size.cx));
            TSurface s(size.cx + 20, size.cy + 20);
            TOVDPointsList points, drawn;
            s.Canvas->DrawShapeFrame(Frame(shape, 10, 10, size.cx, size.cy), points, drawn);
            ExpectBoxNear(s.TouchedBox(), Rect(10, 10, 10 + size.cx, 10 + size.cy));
            TSurface filled(size.cx + 20, size.cy + 20);
            TOVShapeDrawParams fill = Frame(shape, 10, 10, size.cx, size.cy);
            // Without the border, Coverage counts the fill alone.
            fill.BorderColor = clNone;
            filled.Canvas->DrawShapeFrame(fill, points, drawn);
            // Pictures cover a good part of their frame without filling it; tabled and geometric
            // outlines at least a little (a thin frame) and at most all of it.
            const double share = filled.Coverage() / (size.cx * size.cy);
            const bool picture = IsPictorial(shape);
            EXPECT_GT(share, picture ? 0.1 : 0.04);
            EXPECT_LT(share, picture ? 0.95 : 1.005);
        }
    }
    // Pairs that are mirror images of each other, left to right or top to bottom.
    const std::pair<TOVShape, TOVShape> horizontal[] = {
        {ovsArrowLeft, ovsArrowRight},
        {ovsArrowNW, ovsArrowNE},
        {ovsArrowSW, ovsArrowSE},
        {ovsLightningLeft, ovsLightningRight},
        {ovsPinLeft, ovsPinRight},
        {ovsThoughtBubbleLeft, ovsThoughtBubbleRight},
        {ovsSpeechBubbleLeftInShort, ovsSpeechBubbleRightInShort},
        {ovsHandPointLeft, ovsHandPointRight},
        {ovsTag2Left, ovsTag2Right},
        {ovsChevronLeft, ovsChevronRight},
        {ovsSimpleArrowNW, ovsSimpleArrowNE}};
    const std::pair<TOVShape, TOVShape> vertical[] = {{ovsArrowUp, ovsArrowDown},
                                                      {ovsTagUp, ovsTagDown},
                                                      {ovsMarker, ovsRainDrop},
                                                      {ovsShootingArrowNW, ovsShootingArrowSW},
                                                      {ovsSimpleArrowUp, ovsSimpleArrowDown}};
    // Each shape of a pair is drawn in a 64-pixel frame, 8 pixels in from each side of an 80×80
    // surface. Reflecting through the surface's centre therefore maps the frame onto itself.
    const auto mirrored = [](TOVShape aFirst, TOVShape aSecond, bool aHorizontal) {
        TSurface a(80, 80), b(80, 80);
        TOVDPointsList p1, d1, p2, d2;
        a.Canvas->DrawShapeFrame(Frame(aFirst, 8, 8, 64, 64), p1, d1);
        b.Canvas->DrawShapeFrame(Frame(aSecond, 8, 8, 64, 64), p2, d2);
        int differing = 0;
        for (int32_t y = 0; y < 80; ++y)
            for (int32_t x = 0; x < 80; ++x) {
                const int32_t mx = aHorizontal ? 79 - x : x, my = aHorizontal ? y : 79 - y;
                // Only the green channel is compared. A pixel counts as differing only when its
                // values differ by more than 96, so small differences in edge shading are ignored.
                differing += std::abs(a.Bitmap.GetPixels(x, y).g - b.Bitmap.GetPixels(mx, my).g) > 96;
            }
        return differing;
    };
    for (const auto& [first, second] : horizontal)
        EXPECT_LT(mirrored(first, second, true), 40) << OVShapeName(first);
    for (const auto& [first, second] : vertical)
        EXPECT_LT(mirrored(first, second, false), 40) << OVShapeName(first);
}

TEST(ShapeDrawingEngines, ThePlainPathDrawsTheSameBoxesOpaqueAndWithoutPartialPixels) {
    // These shapes cover curves, points, a hole and a diagonal. Each must keep its box on the
    // plain path, with no blended pixels.
    for (TOVShape shape : {ovsEllipse, ovsStar5, ovsHeart, ovsFrame, ovsArrowNE}) {
        SCOPED_TRACE(OVShapeName(shape));
        TSurface plain(100, 100, false);
        TOVShapeDrawParams p = Frame(shape, 10, 10, 80, 70);
        p.FillColor = clRed;
        TOVDPointsList points, drawn;
        plain.Canvas->DrawShapeFrame(p, points, drawn);
        ExpectBoxNear(plain.TouchedBox(), Rect(10, 10, 90, 80));
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 100; ++x) {
                const TRGB c = plain.Bitmap.GetPixels(x, y);
                ASSERT_TRUE(c == CreateRGB(255, 255, 255) || c == CreateRGB(0, 0, 0) ||
                            c == CreateRGB(255, 0, 0))
                    << x << ", " << y;
            }
    }
}

TEST(ShapeDrawingEngines, BadInputDrawsSoundlyOrNothing) {
    TSurface s(100, 100);
    TOVDPointsList points, drawn;
    // Extreme angles and modifiers, and below them empty, negative and huge frames, have no
    // expectations. They pass as long as drawing returns.
    for (int32_t angle : {INT_MIN, INT_MAX, -90})
        for (int32_t modifier : {INT_MIN, INT_MAX}) {
            TOVShapeDrawParams p = Frame(ovsEllipseSegment, 10, 10, 80, 80);
            p.ShapeAngle = angle;
            p.ShapeModifier = modifier;
            points.Clear();
            s.Canvas->DrawShapeFrame(p, points, drawn);
        }
    for (TSize size : {TSize{0, 0}, TSize{-5, 10}, TSize{100000, 50}}) {
        TOVShapeDrawParams p = Frame(ovsStar6, 0, 0, size.cx, size.cy);
        points.Clear();
        s.Canvas->DrawShapeFrame(p, points, drawn);
    }
    // Special points only, and points that are not numbers.
    TOVDPointsList odd;
    odd.AddPoint(kOVBreakPoint);
    odd.AddPoint(kOVClosePoint);
    // Here the list holds only markers, so there is no real point to draw.
    s.Canvas->DrawPointsShape(Frame(ovsRectangle, 0, 0, 50, 50), odd, drawn);
    odd.AddPoint(NAN, 3);
    odd.AddPoint(INFINITY, 5);
    odd.AddPoint(10, 10);
    odd.AddPoint(40, 10);
    odd.AddPoint(40, 40);
    s.Canvas->DrawPointsShape(Frame(ovsRectangle, 0, 0, 50, 50), odd, drawn);
    // Whatever comes of the NaN and infinite inputs, every drawn point is either a marker or has
    // finite coordinates.
    for (int32_t i = 0; i < drawn.GetPointCount(); ++i)
        EXPECT_TRUE(IsSpecialPoint(drawn[i]) || (std::isfinite(drawn[i].X) && std::isfinite(drawn[i].Y)));
    TOVShapeDrawParams outside = Frame(static_cast<TOVShape>(200), 0, 0, 50, 50);
    TOVDPointsList before = points;
    // A shape value the engine rejects throws EOVException and leaves the shape list as it was.
    EXPECT_THROW(s.Canvas->DrawShapeFrame(outside, points, drawn), EOVException);
    EXPECT_EQ(points, before);
}

TEST(ShapeDrawingEngines, AdvancedFormsFitTheRatioAndAnswerTheirBoxes) {
    TSurface s(120, 120);
    const TSize size =
        s.Canvas->AdvancedDrawShape(0, 0, 100, 100, ovsSmile, 0, 0, clBlack, 1, 1.0, clBlack, clNone,
                                    TOVGDIPlusGradient::gpgNone, 1.0, true, false, false);
    // The smile comes back 100 by 50 inside a 100-by-100 frame, and it is centred vertically, at
    // rows 25 to 75.
    EXPECT_EQ(size, (TSize{100, 50}));
    ExpectBoxNear(s.TouchedBox(), Rect(0, 25, 100, 75), 2); // the crescent's tips are thin
    TSurface nothing(120, 120);
    nothing.Canvas->AdvancedDrawShape(0, 0, 100, 100, ovsHeart, true, clBlack, 1, clBlack, clNone,
                                      TOVGDIPlusGradient::gpgNone, true, true);
    EXPECT_EQ(nothing.Coverage(), 0) << "calculate only";

    TSurface lines(120, 120);
    const TRect box = lines.Canvas->AdvancedDrawPolyline(
        {{10, 20}, {90, 30}, {50, 100}}, false, clBlack, 1, TOVGPPenStyle::ovgpSolid, 1.0, clNone, clNone,
        TOVGDIPlusGradient::gpgNone, 1.0, 0, 0, false, false);
    // The returned box is the points' bounding box: x from 10 to 90, y from 20 to 100.
    EXPECT_EQ(box, Rect(10, 20, 90, 100));
    // The segment from (10,20) to (90,30) has y = 20 + 10 × 40 / 80 = 25 at x = 50. Either
    // neighbouring row is accepted.
    EXPECT_TRUE(lines.Touched(50, 25) || lines.Touched(50, 26)) << "drawn where the points are";
    // A closing side from (50,100) to (10,20) would pass (30,60).
    EXPECT_FALSE(lines.Touched(30, 60)) << "open: no closing side";

    TSurface plain(60, 60);
    plain.Canvas->GetPen().SetColor(clBlack);
    plain.Canvas->GetBrush().SetColor(clBlack);
    // This form takes its colours from the canvas's pen and brush, which were set just above.
    plain.Canvas->DrawShape(Rect(10, 10, 51, 51), ovsDiamond);
    ExpectBoxNear(plain.TouchedBox(), Rect(10, 10, 51, 51));
    EXPECT_TRUE(plain.Touched(30, 30));
    EXPECT_FALSE(plain.Touched(12, 12));
}

// Writes every shape, filled and outlined, into labelled cells of one picture in the build folder.
TEST(ShapeDrawingEngines, ContactSheet) {
    constexpr int32_t kCell = 110, kColumns = 12;
    // This is a ceiling division, so a last row that is only partly filled still gets its space.
    const int32_t rows = (kOVShapeCount + kColumns - 1) / kColumns;
    TSurface sheet(kColumns * kCell, rows * kCell);
    for (int i = 0; i < kOVShapeCount; ++i) {
        const auto shape = static_cast<TOVShape>(i);
        // In each 110-pixel cell the 80-pixel frame starts 15 in and 8 down, and the label goes
        // below it at y + 92.
        const int32_t x = (i % kColumns) * kCell, y = (i / kColumns) * kCell;
        TOVShapeDrawParams p = Frame(shape, x + 15, y + 8, 80, 80);
        p.AspectRatio = ShapePreferredAspectRatio(shape);
        p.FillColor = RGB(120, 170, 230);
        p.FillColor2 = RGB(20, 60, 160);
        p.FillGradient = TOVGDIPlusGradient::gpgVertical;
        TOVDPointsList points, drawn;
        sheet.Canvas->DrawShapeFrame(p, points, drawn);
        // Names are cut to 16 characters so that each label fits its cell.
        sheet.Canvas->GDITextOut(x + 4, y + 92, std::to_string(i) + " " + OVShapeName(shape).substr(0, 16));
    }
    const std::filesystem::path path = std::filesystem::absolute("shapes-contact-sheet.ppm");
    // Written aside and renamed: the whole test program may run beside this test, writing the same sheet.
    const std::filesystem::path aside = path.string() + "." + std::to_string(::getpid());
    std::ofstream out(aside, std::ios::binary);
    // This writes a binary PPM header: P6, the width and height, then the maximum of 255. The
    // pixels follow as raw red, green and blue bytes, row by row from the top.
    out << "P6\n" << sheet.Bitmap.GetWidth() << ' ' << sheet.Bitmap.GetHeight() << "\n255\n";
    for (int32_t y = 0; y < sheet.Bitmap.GetHeight(); ++y)
        for (int32_t x = 0; x < sheet.Bitmap.GetWidth(); ++x) {
            const TRGB c = sheet.Bitmap.GetPixels(x, y);
            out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
        }
    out.close();
    // The assertion stops the test before the rename, so a failed write never replaces the sheet.
    ASSERT_TRUE(out.good());
    std::filesystem::rename(aside, path);
    std::cout << "contact sheet: " << path.string() << '\n';
}

TEST(ShapeDrawingEngines, GradientsNeedTwoColoursAndTheSmoothingModeIsPutBack) {
    for (TOVShape shape : {ovsRectangle, ovsStar6}) {
        SCOPED_TRACE(OVShapeName(shape));
        TOVShapeDrawParams p = Frame(shape, 0, 0, 100, 100);
        p.BorderColor = clNone;
        p.FillColor = clRed;
        p.FillGradient = TOVGDIPlusGradient::gpgVertical;
        TOVDPointsList points, drawn;
        TSurface same(100, 100);
        // The canvas is set to no smoothing first. The engine's own drawing must then put that
        // mode back once it is done.
        same.Canvas->SetSmoothingMode(TOVCanvasSmoothingMode::ovsmNone);
        p.FillColor2 = clRed;
        same.Canvas->DrawShapeFrame(p, points, drawn);
        EXPECT_EQ(same.Canvas->GetSmoothingMode(), TOVCanvasSmoothingMode::ovsmNone);
        // When both gradient colours are red, the fill is expected to be one colour from top to
        // bottom.
        EXPECT_EQ(same.Pixel(50, 30), same.Pixel(50, 70)) << "one colour: a plain fill";
        TSurface two(100, 100);
        p.FillColor2 = clBlue;
        two.Canvas->DrawShapeFrame(p, points, drawn);
        // A vertical gradient runs from FillColor at the top to FillColor2 at the bottom. So red
        // falls and blue rises going down.
        EXPECT_GT(two.Pixel(50, 30).r, two.Pixel(50, 70).r) << "red at the top, blue below";
        EXPECT_LT(two.Pixel(50, 30).b, two.Pixel(50, 70).b);
    }
}
