// Complex paths and curved lines: the figures built from points with formats, the SVG elliptical arc,
// the arc of a curved line, and both drawn on the canvas's vector and plain paths.

#include "graphics/shapes/OVPathFigures.h"
#include "tests/support/CanvasSurface.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ov;
using ov::test::TSurface;
using enum TOVPathAction;

namespace {

TOVPathFigure Figure(const std::vector<TDPoint>& aPoints, const std::vector<TOVPointFormat>& aFormats) {
    const auto figures = OVPathFigures(aPoints.data(), aFormats.data(), static_cast<int32_t>(aPoints.size()));
    EXPECT_EQ(figures.size(), 1u);
    return figures.empty() ? TOVPathFigure{} : figures.front();
}

TOVPointFormat Arc(double aRX, double aRY, bool aLarge, bool aSweepCW) {
    return {ovpaArcTo, false, aRX, aRY, 0, 0, aLarge, aSweepCW};
}

} // namespace

TEST(PathFigures, ArcsFollowTheSvgRules) {
    struct TCase {
        const char* Name;
        TOVPointFormat Format;
        TDPoint Apex; // the flattened figure's point halfway along
    };
    const TCase cases[] = {
        {"clockwise half circle over the top", Arc(50, 50, false, true), {50, -50}},
        {"counter-clockwise under", Arc(50, 50, false, false), {50, 50}},
        {"radii too small are scaled up", Arc(10, 10, false, true), {50, -50}},
        {"a flat ellipse", Arc(50, 20, false, true), {50, -20}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TOVPathFigure figure = Figure({{0, 0}, {100, 0}}, {TOVPointFormat{}, c.Format});
        const std::vector<TDPoint> points = OVFlattenFigure(figure, 16);
        EXPECT_EQ(points.back(), (TDPoint{100, 0})) << "the arc ends exactly at its point";
        const TDPoint apex = points[points.size() / 2];
        EXPECT_NEAR(apex.X, c.Apex.X, 0.1);
        EXPECT_NEAR(apex.Y, c.Apex.Y, 0.1);
    }
    // A large arc of radius 100 between points 100 apart goes the long way round its centre.
    const TOVPathFigure large = Figure({{0, 0}, {100, 0}}, {TOVPointFormat{}, Arc(100, 100, true, true)});
    double top = 0;
    for (const TDPoint& p : OVFlattenFigure(large, 16))
        top = std::min(top, p.Y);
    EXPECT_NEAR(top, -(100 + std::sqrt(100.0 * 100 - 50 * 50)), 0.5);
    // A zero radius is a straight line; coincident ends add nothing.
    EXPECT_FALSE(Figure({{0, 0}, {100, 0}}, {TOVPointFormat{}, Arc(0, 50, false, true)}).Segments[0].Curve);
    EXPECT_TRUE(OVPathFigures(std::vector<TDPoint>{{5, 5}, {5, 5}}.data(),
                              std::vector<TOVPointFormat>{TOVPointFormat{}, Arc(10, 10, false, false)}.data(),
                              2)
                    .empty());
}

TEST(PathFigures, CurvesMovesAndClosedFiguresBuildTheirSegments) {
    // A quadratic curve through (50, 100) passes (50, 50) halfway.
    const TOVPathFigure quadratic =
        Figure({{0, 0}, {100, 0}}, {TOVPointFormat{}, TOVPointFormat{ovpaQuadraticCurveTo, false, 50, 100}});
    EXPECT_NEAR(OVFlattenFigure(quadratic, 2)[1].X, 50, 1e-9);
    EXPECT_NEAR(OVFlattenFigure(quadratic, 2)[1].Y, 50, 1e-9);
    const TOVPathFigure cubic = Figure(
        {{0, 0}, {100, 0}}, {TOVPointFormat{}, TOVPointFormat{ovpaBezierCurveTo, false, 0, 80, 100, 80}});
    EXPECT_EQ(OVFlattenFigure(cubic, 2)[1], (TDPoint{50, 60}));

    // A move starts a second figure; a closed figure's next line starts where it began; markers end
    // figures, a close point closing its own.
    const std::vector<TDPoint> points{{0, 0},   {10, 0},       {10, 10}, {20, 20}, {30, 20},
                                      {40, 40}, kOVClosePoint, {50, 50}, {60, 50}};
    std::vector<TOVPointFormat> formats(points.size());
    formats[2].ClosePath = true;
    formats[3].Action = ovpaLineTo;
    formats[4].Action = ovpaMoveTo;
    const auto figures = OVPathFigures(points.data(), formats.data(), static_cast<int32_t>(points.size()));
    ASSERT_EQ(figures.size(), 4u);
    EXPECT_TRUE(figures[0].Closed);
    EXPECT_EQ(figures[1].Start, (TDPoint{0, 0})) << "after a close the path goes on from the start";
    EXPECT_EQ(figures[2].Start, (TDPoint{30, 20}));
    EXPECT_TRUE(figures[2].Closed) << "a close point closes";
    EXPECT_FALSE(figures[3].Closed);
    // Points that are not finite are left out; a lone point is no figure.
    const std::vector<TDPoint> bad{{0, 0}, {NAN, 5}, {INFINITY, 0}, {5, 5}};
    EXPECT_EQ(OVPathFigures(bad.data(), nullptr, 4).size(), 1u);
    EXPECT_TRUE(OVPathFigures(bad.data(), nullptr, 1).empty());
}

TEST(PathFigures, ACurvedLineIsTheArcWithItsCentreKHalfChordsAway) {
    struct TCase {
        double Curve;
        TDPoint Centre; // for the chord (0, 0)-(100, 0), whose left on screen is up
    };
    // k = (1 / |c| − 1) × 5 / 8 below 1, −(|c| − 1) above.
    const TCase cases[] = {
        {1, {50, 0}}, {0.5, {50, 31.25}}, {-0.5, {50, -31.25}}, {2, {50, -50}}, {-3, {50, 100}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Curve);
        const std::vector<TDPoint> arc = OVCurvedLinePoints({0, 0}, {100, 0}, c.Curve);
        ASSERT_EQ(arc.size(), 37u);
        EXPECT_EQ(arc.front(), (TDPoint{0, 0}));
        EXPECT_EQ(arc.back(), (TDPoint{100, 0}));
        const double radius = std::hypot(50.0, c.Centre.Y);
        for (const TDPoint& p : arc)
            EXPECT_NEAR(std::hypot(p.X - c.Centre.X, p.Y - c.Centre.Y), radius, 1e-9);
        // A positive curve bulges up (left of the way right), a negative one down.
        const TDPoint apex = arc[18];
        EXPECT_NEAR(apex.X, 50, 1e-9);
        EXPECT_EQ(apex.Y<0, c.Curve> 0);
    }
    EXPECT_EQ(OVCurvedLinePoints({3, 3}, {3, 3}, 1).size(), 2u) << "no chord, no arc";
    EXPECT_EQ(OVCurvedLinePoints({0, 0}, {10, 0}, NAN).size(), 2u);
}

TEST(PathFigures, TheCanvasFillsAndOutlinesPathsOnBothPaths) {
    // A circle of two arcs, closed, filled red with a black outline.
    const std::vector<TDPoint> points{{10, 50}, {90, 50}, {10, 50}};
    std::vector<TOVPointFormat> formats{TOVPointFormat{ovpaMoveTo}, Arc(40, 40, false, true),
                                        Arc(40, 40, false, true)};
    formats[2].ClosePath = true;
    for (const bool vector : {true, false}) {
        SCOPED_TRACE(vector ? "vector" : "plain");
        TSurface s(100, 100, vector);
        s.Canvas->GetBrush().SetColor(clRed);
        s.Canvas->GetBrush().SetStyle(TBrushStyle::bsSolid);
        s.Canvas->GetPen().SetColor(clBlack);
        s.Canvas->DrawLinesPath(points, formats);
        EXPECT_EQ(s.Pixel(50, 50), CreateRGB(255, 0, 0)) << "filled inside";
        EXPECT_EQ(s.Pixel(50, 95), CreateRGB(255, 255, 255)) << "nothing outside";
        const TRect box = s.TouchedBox();
        EXPECT_NEAR(box.Left, 10, 1);
        EXPECT_NEAR(box.Top, 10, 1);
        EXPECT_NEAR(box.Right, 91, 1);
        EXPECT_NEAR(box.Bottom, 91, 1);
        if (!vector)
            for (int32_t y = 0; y < 100; ++y)
                for (int32_t x = 0; x < 100; ++x) {
                    const TRGB p = s.Pixel(x, y);
                    ASSERT_TRUE(p == CreateRGB(255, 0, 0) || p == CreateRGB(0, 0, 0) ||
                                p == CreateRGB(255, 255, 255))
                        << "partial coverage at " << x << ", " << y;
                }
    }
    // The curved line: a half circle above its chord.
    for (const bool vector : {true, false}) {
        TSurface s(100, 60, vector);
        s.Canvas->GetPen().SetColor(clBlack);
        s.Canvas->DrawCurvedLine(10, 55, 90, 55, 1);
        const TRect box = s.TouchedBox();
        EXPECT_NEAR(box.Top, 15, 1) << (vector ? "vector" : "plain");
        EXPECT_NEAR(box.Bottom, 56, 1);
    }
}

// A point list with formats is drawn by the point engine as one path, its arcs' radii and control
// points mapped onto the frame with the points.
TEST(PathFigures, ThePointEngineDrawsFormattedListsAsPaths) {
    TOVDPointsList outline(true), drawn;
    outline.SetPtFormattingActive(true);
    // A square over the range 0…1000 with a half disc bitten out of its bottom edge.
    outline.AddPoint(0, 0, TOVPointFormat{ovpaMoveTo});
    outline.AddPoint(1000, 0);
    outline.AddPoint(1000, 1000);
    TOVPointFormat bite = Arc(500, 500, false, false);
    bite.ClosePath = true;
    outline.AddPoint(0, 1000, bite);
    for (const bool vector : {true, false}) {
        SCOPED_TRACE(vector ? "vector" : "plain");
        TSurface s(120, 120, vector);
        TOVShapeDrawParams p;
        p.X = 10;
        p.Y = 10;
        p.W = 101;
        p.H = 51; // the bite becomes a half ellipse 50 wide and 25 high
        p.BorderColor = clNone;
        p.FillColor = clRed;
        s.Canvas->DrawPointsShape(p, outline, drawn);
        EXPECT_EQ(s.Pixel(60, 20), CreateRGB(255, 0, 0)) << "filled above the bite";
        EXPECT_EQ(s.Pixel(12, 40), CreateRGB(255, 0, 0)) << "and beside it";
        EXPECT_EQ(s.Pixel(60, 45), CreateRGB(255, 255, 255)) << "the bite is empty";
        const TRect box = s.TouchedBox();
        EXPECT_NEAR(box.Left, 10, 1);
        EXPECT_NEAR(box.Right, 110, 1);
        EXPECT_NEAR(box.Top, 10, 1);
        // The bottom corners end in slivers the aliased fill of the plain path leaves out.
        EXPECT_LE(box.Bottom, 61);
        EXPECT_GE(box.Bottom, 55);
        EXPECT_EQ(drawn.GetPointCount(), 4) << "the drawn points are the points, not the control points";
    }
}
