// Geometry at the ends of the integer range: the canvas draws what falls on the bitmap, measures and
// answers without overflow (the test command runs this under the undefined-behaviour sanitizer).

#include "graphics/TOVBitmap.h"
#include "graphics/TOVCanvas.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

using namespace ov;

namespace {

// These values serve as corners, radii and pen widths. The distance between them is 2³² − 1, which
// does not fit in int32_t, so any width or height found by subtraction would overflow.
constexpr int32_t kMin = INT_MIN, kMax = INT_MAX;

struct TCorners {
    const char* Name;
    int32_t X1, Y1, X2, Y2;
};

// The cases cover spans in both orders, spans running from a point on the bitmap outward, and
// empty spans at each end.
const TCorners kCorners[] = {
    {"both ends", kMin, kMin, kMax, kMax},
    {"reversed", kMax, kMax, kMin, kMin},
    {"from the middle to the top", 5, 5, kMax, kMax},
    {"from the bottom to the middle", kMin, kMin, 5, 5},
    {"all at the top", kMax, kMax, kMax, kMax},
    {"all at the bottom", kMin, kMin, kMin, kMin},
};

} // namespace

// There are no expectations: a pass means every call returns, and the sanitizer reports any signed
// overflow on the way.
TEST(CanvasExtremes, ShapesAtTheEndsOfTheRangeDrawSoundly) {
    for (bool antiAlias : {false, true}) {
        for (const TCorners& c : kCorners) {
            SCOPED_TRACE(std::string(c.Name) + (antiAlias ? ", smooth" : ", plain"));
            TOVBitmap bitmap(16, 12, clWhite, 255);
            // The second argument chooses smoothed or plain drawing, so each corner case runs
            // through both.
            TOVCanvas canvas(bitmap.GetCanvas(), antiAlias);
            canvas.GetPen().SetColor(clBlack);
            canvas.GetBrush().SetColor(clRed);
            canvas.Rectangle(c.X1, c.Y1, c.X2, c.Y2);
            canvas.Ellipse(c.X1, c.Y1, c.X2, c.Y2);
            canvas.RoundRect(c.X1, c.Y1, c.X2, c.Y2, kMax, kMax);
            canvas.RoundRect(c.X1, c.Y1, c.X2, c.Y2, kMin, kMin);
            canvas.Arc(c.X1, c.Y1, c.X2, c.Y2, kMin, kMax, kMax, kMin);
            canvas.Pie(c.X1, c.Y1, c.X2, c.Y2, 0, 0, kMax, kMax);
            canvas.FillRect(Rect(c.X1, c.Y1, c.X2, c.Y2));
            canvas.MoveTo(c.X1, c.Y1);
            canvas.LineTo(c.X2, c.Y2);
            canvas.Polygon(std::vector<TPoint>{{c.X1, c.Y1}, {c.X2, c.Y1}, {c.X2, c.Y2}});
            // float(INT_MAX) rounds up to 2147483648, one past INT_MAX, so this pen width cannot
            // be turned back into an int32_t exactly.
            canvas.GetPen().SetWidth(float(kMax));
            canvas.Rectangle(2, 2, 10, 10);
            canvas.MoveTo(1, 1);
            canvas.LineTo(c.X2, c.Y2);
            // The pen goes back to one pixel before the advanced calls, which take their own kMax
            // widths.
            canvas.GetPen().SetWidth(1);
            canvas.AdvancedDrawPolyline({{c.X1, c.Y1}, {c.X2, c.Y2}, {c.X1, c.Y2}}, true, clBlue, kMax,
                                        TOVGPPenStyle::ovgpSolid, 1, clRed, clRed,
                                        TOVGDIPlusGradient::gpgNone, 1, 0, 0, antiAlias, false);
            canvas.AdvancedDrawShape(c.X1, c.Y1, kMax, kMax, TOVShape::ovsStar5, true, clBlack, kMax, clRed,
                                     clRed, TOVGDIPlusGradient::gpgNone, antiAlias, false);
        }
    }
}

TEST(CanvasExtremes, TextIsMeasuredAndDrawnAnywhere) {
    TOVBitmap bitmap(16, 12, clWhite, 255);
    TOVCanvas canvas(bitmap.GetCanvas());
    // Measuring is checked once, on an ordinary string; the loop below only has to draw without
    // failing.
    EXPECT_GT(canvas.TextWidth("Wide text"), 0);
    EXPECT_GT(canvas.TextExtent("Wide text").cy, 0);
    for (const TCorners& c : kCorners) {
        SCOPED_TRACE(c.Name);
        canvas.TextOut(c.X1, c.Y2, "Text at the ends");
        canvas.GDITextRect(Rect(c.X1, c.Y1, c.X2, c.Y2), c.X1, c.Y1, "Text at the ends");
    }
}
