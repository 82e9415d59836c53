// The plain canvas: integer shapes without anti-aliasing, right and bottom edges excluded.

#include "tests/platform/PlatformSurface.h"

#include <gtest/gtest.h>

using namespace ov;

namespace {

// A white 24-bit bitmap and its canvas; Pixel answers the colour at (x, y).
using TSurface = test::TPlatformSurface;

} // namespace

TEST(Canvas, RectanglesAndLinesExcludeTheirRightAndBottomEdges) {
    TSurface s(24, 24);
    s.Canvas->GetPen().SetColor(clBlack);
    s.Canvas->GetBrush().SetColor(clRed);
    // The corners are given reversed and the rectangle still covers (10,10) to (20,20): the
    // outline is at 10 and 19, column and row 20 stay white, and the brush fills the inside.
    s.Canvas->Rectangle(20, 20, 10, 10); // corners reversed
    EXPECT_EQ(s.Pixel(10, 10), clBlack);
    EXPECT_EQ(s.Pixel(19, 19), clBlack);
    EXPECT_EQ(s.Pixel(20, 20), clWhite);
    EXPECT_EQ(s.Pixel(15, 15), clRed);
    EXPECT_EQ(s.Pixel(11, 18), clRed);

    TSurface line(12, 3);
    line.Canvas->GetPen().SetColor(clBlack);
    line.Canvas->MoveTo(0, 1);
    line.Canvas->LineTo(10, 1);
    // The line from x 0 to 10 colours columns 0 to 9 and leaves the pen at its end point.
    EXPECT_EQ(line.Row(1), "##########..") << "the end point is not drawn";
    EXPECT_EQ(line.Canvas->GetPenPos(), (TPoint{10, 1}));
}

TEST(Canvas, HatchBrushesLeaveTheirGapsAndTheInvertingPenUndoesItself) {
    TSurface s(16, 16);
    s.Canvas->GetPen().SetStyle(TPenStyle::psClear);
    s.Canvas->GetBrush().SetColor(clBlue);
    s.Canvas->GetBrush().SetStyle(TBrushStyle::bsHorizontal);
    s.Canvas->Rectangle(0, 0, 16, 16);
    int blueRows = 0;
    for (int32_t y = 0; y < 16; ++y)
        blueRows += s.Pixel(5, y) == clBlue ? 1 : 0;
    EXPECT_GT(blueRows, 0);
    // Under a horizontal hatch, fewer than half of the 16 rows are blue, and within a row every
    // pixel matches.
    EXPECT_LT(blueRows, 8) << "horizontal hatch lines with white between them";
    EXPECT_EQ(s.Pixel(5, 1) == clBlue, s.Pixel(9, 1) == clBlue) << "whole rows";

    TSurface x(8, 8);
    x.Canvas->GetBrush().SetColor(RGB(10, 200, 30));
    x.Canvas->FillRect(Rect(0, 0, 8, 8));
    x.Canvas->GetPen().SetMode(TPenMode::pmNot);
    x.Canvas->GetPen().SetColor(clBlack);
    x.Canvas->MoveTo(0, 3);
    x.Canvas->LineTo(8, 3);
    // pmNot inverts the destination whatever the pen colour: 255 − 10 = 245, 255 − 200 = 55 and
    // 255 − 30 = 225. Drawing the same line again restores the fill.
    EXPECT_EQ(x.Pixel(2, 3), RGB(245, 55, 225)) << "inverted";
    x.Canvas->MoveTo(0, 3);
    x.Canvas->LineTo(8, 3);
    EXPECT_EQ(x.Pixel(2, 3), RGB(10, 200, 30)) << "inverted back";
}

TEST(Canvas, ShapesTextAndTheViewportOrigin) {
    TSurface s(40, 30);
    s.Canvas->GetPen().SetColor(clBlack);
    s.Canvas->GetBrush().SetColor(clBlack);
    s.Canvas->Ellipse(0, 0, 11, 11);
    EXPECT_EQ(s.Pixel(5, 5), clBlack);
    // The bounding box runs from 0 to 11; its corner pixel lies outside the curve.
    EXPECT_EQ(s.Pixel(0, 0), clWhite) << "the corner is outside the ellipse";
    const TPoint triangle[] = {{20, 0}, {30, 0}, {20, 10}};
    s.Canvas->Polygon(triangle, 3);
    EXPECT_EQ(s.Pixel(22, 2), clBlack);
    // The hypotenuse from (30,0) to (20,10) is the line x + y = 30. (22,2) lies inside it, and
    // (29,9), with a sum of 38, lies outside.
    EXPECT_EQ(s.Pixel(29, 9), clWhite);

    TSurface t(60, 30);
    t.Canvas->GetFont().SetColor(clBlack);
    // The viewport origin shifts all drawing by (10,5), so text placed at (0,0) starts at or after
    // that point.
    t.Canvas->SetViewportOrg(TPoint{10, 5});
    t.Canvas->TextOut(0, 0, "Hi");
    EXPECT_GT(t.Canvas->TextWidth("Hi"), 5);
    EXPECT_GT(t.Canvas->TextHeight("Hi"), 8);
    int32_t left = 60, top = 30;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 60; ++x)
            if (t.Pixel(x, y) != clWhite) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    EXPECT_GE(left, 10) << "the text moved with the viewport origin";
    EXPECT_GE(top, 5);
    // The leftmost ink must also lie near the shifted origin, within four pixels of it.
    EXPECT_LT(left, 14);
}
