// The polyline layer: points in three bases and from text, the box following the points or the points
// fitted into the box, drawing at any scale, lengths and areas run by run, simplification, straightened
// staircases, rotation fixed into the points, and huge or hostile input.

#include "graphics/shapes/OVShapes.h"
#include "layers/TOVPolylineLayer.h"
#include "platform/rtl/Exceptions.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/BitmapHelpers.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

using namespace ov;
using namespace ov::test;
using enum TOVPointBase;

TEST(TOVPolylineLayerPoints, AStringOfRangeUnitsFillsTheBoxInsideItsBorder) {
    TOVPolylineLayer polyline(nullptr);
    polyline.SetBounds(10, 10, 100, 100);
    polyline.SetPoints("0,0,1000,0,1000,1000", false, true);
    polyline.Update();
    ASSERT_EQ(polyline.GetPointCount(), 3);
    ExpectPoint(polyline.GetPoints(0, ovpbBitmap), {11, 11});
    ExpectPoint(polyline.GetPoints(1, ovpbBitmap), {109, 11});
    ExpectPoint(polyline.GetPoints(2, ovpbBitmap), {109, 109});
    // Markers are words in any case; separators of every kind; a lone x is dropped.
    polyline.SetPoints("0 0\t1000,'0'\r\nmoveto \"500\" 1000 CLOSED 7", true, false);
    ASSERT_EQ(polyline.GetPointCount(), 5);
    EXPECT_EQ(polyline.GetPoints(2, ovpbBitmap), kOVBreakPoint);
    EXPECT_EQ(polyline.GetPoints(4, ovpbBitmap), kOVClosePoint);
    EXPECT_TRUE(polyline.GetPolylineClosed());
    // A bad word raises with the word and keeps what was read before it.
    for (const char* bad : {"0,0,10,x,20,20", "0,0,99999999999,5"}) {
        SCOPED_TRACE(bad);
        try {
            polyline.SetPoints(bad, false, false);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Not a valid point: ", 0), 0u);
        }
        EXPECT_EQ(polyline.GetPointCount(), 1);
    }
}

TEST(TOVPolylineLayerPoints, PointsAreAddedOnceAndTheFirstPlacesTheBox) {
    TTestLayerHost host;
    auto* polyline = host.Add<TOVPolylineLayer>();
    polyline->AddPoint(40, 30, ovpbBitmap);
    EXPECT_DOUBLE_EQ(polyline->GetPosXD(), 40);
    polyline->AddPoint(40, 30, ovpbBitmap);
    EXPECT_EQ(polyline->GetPointCount(), 1) << "a repeated point is stored once";
    // Snapped about the point before: 40° lands on 45°.
    const double a = DegToRad(40);
    polyline->AddPoint(40 + static_cast<int32_t>(Round(100 * std::cos(a))),
                       30 - static_cast<int32_t>(Round(100 * std::sin(a))), ovpbBitmap, true);
    const TDPoint snapped = polyline->GetPoints(1, ovpbBitmap);
    EXPECT_NEAR(std::atan2(30 - snapped.Y, snapped.X - 40), DegToRad(45), 1e-3);
    // The box follows the points with half the border round them.
    polyline->AddPoint(200, 130, ovpbBitmap);
    polyline->Update();
    EXPECT_DOUBLE_EQ(polyline->GetPosXD(), 39.5);
    EXPECT_DOUBLE_EQ(polyline->GetWidthD(), 161);
    // Moving moves the points; a resized box rescales them at the next update.
    polyline->SetPosXD(polyline->GetPosXD() + 10);
    ExpectPoint(polyline->GetPoints(0, ovpbBitmap), {50, 30});
    polyline->SetWidthD(81);
    polyline->Update();
    // Into the box less half the border, rounded up: 1 on every side.
    ExpectPoint(polyline->GetPoints(2, ovpbBitmap), {49.5 + 81 - 1, 29.5 + 101 - 1});
    // Range units and the client area, both ways, at 200 % and scrolled.
    host.SetZoom(200);
    host.ScrollX = 7;
    for (const TOVPointBase base : {ovpbRange, ovpbClientArea}) {
        const TDPoint there = polyline->GetPoints(1, base);
        const TDPoint before = polyline->GetPoints(1, ovpbBitmap);
        polyline->SetPoint(1, static_cast<int32_t>(there.X), static_cast<int32_t>(there.Y), base);
        ExpectPoint(polyline->GetPoints(1, ovpbBitmap), {std::round(before.X), std::round(before.Y)}, 1);
    }
    EXPECT_EQ(polyline->GetPoints(99, ovpbBitmap), (TDPoint{-1, -1}));
    polyline->SetPoint(99, 0, 0, ovpbBitmap);
    polyline->SetPointCount(99);
    EXPECT_EQ(polyline->GetPointCount(), 3) << "indexes outside the list are ignored";
    polyline->SetPointCount(1);
    EXPECT_EQ(polyline->GetPointCount(), 1);
}

TEST(TOVPolylineLayerMeasures, LengthsAndAreasCountRunByRunAndSkipMarkers) {
    TOVPolylineLayer polyline(nullptr);
    // Two squares of side 10, the second after a break: no segment joins them.
    polyline.SetPointsD(
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, kOVBreakPoint, {100, 0}, {110, 0}, {110, 10}, {100, 10}},
        ovpbBitmap);
    EXPECT_DOUBLE_EQ(polyline.CalculateLength(TOVUnits::ovuPixels), 60);
    EXPECT_DOUBLE_EQ(polyline.CalculateArea(TOVUnits::ovuPixels), 200);
    polyline.SetPolylineClosed(true);
    EXPECT_DOUBLE_EQ(polyline.CalculateLength(TOVUnits::ovuPixels), 80);
    EXPECT_EQ(polyline.RulerHint(), "Length: 80.00 Pixels\r\nArea: 200.00 Pixels²");
    EXPECT_EQ(polyline.GetDescription(), "9 Points");
    polyline.SetPointsD({{0, 0}, {10, 0}}, ovpbBitmap);
    EXPECT_EQ(polyline.RulerHint(), "Length: 10.00 Pixels") << "no area, one line";
    const TPoint centroid = TOVPolylineLayer(nullptr).CalculateCentroid(ovpbBitmap);
    EXPECT_EQ(centroid, (TPoint{0, 0}));
}

TEST(TOVPolylineLayerOperations, SimplifyingStopsAtTheSmallestFigure) {
    TOVPolylineLayer polyline(nullptr);
    polyline.SetPolylineClosed(true);
    polyline.SetPoints(0, 360, 200);
    const int32_t before = polyline.GetPointCount();
    ASSERT_GT(before, 100);
    polyline.SimplifyPolygon(20);
    EXPECT_LE(polyline.GetPointCount(), 20);
    EXPECT_GE(polyline.GetPointCount(), 10) << "the first tolerance that suffices, not the coarsest";
    polyline.SimplifyPolygon(1);
    EXPECT_EQ(polyline.GetPointCount(), 3) << "a closed figure keeps three points";
    TOVPolylineLayer open(nullptr);
    open.SetPointsD({{0, 0}, {5, 0.05}, {10, 0}, {15, 8}}, ovpbBitmap);
    open.SimplifyPolygon2(0.1);
    EXPECT_EQ(open.GetPointCount(), 3) << "the point within the tolerance goes";
    open.SimplifyPolygon(0);
    EXPECT_EQ(open.GetPointCount(), 2);
}

TEST(TOVPolylineLayerOperations, AStaircaseBecomesItsDiagonal) {
    TOVPolylineLayer polyline(nullptr);
    std::vector<TDPoint> stairs;
    for (int i = 0; i < 10; ++i) {
        stairs.push_back({double(i), double(i)});
        stairs.push_back({double(i + 1), double(i)});
    }
    stairs.push_back({10, 10});
    polyline.SetPointsD(stairs, ovpbBitmap);
    EXPECT_TRUE(polyline.SmoothJaggedEdges());
    // The ends, and the diagonal from the first step's middle to the last one's.
    ASSERT_EQ(polyline.GetPointCount(), 4);
    EXPECT_EQ(polyline.GetPoints(1, ovpbBitmap), (TDPoint{0.5, 0}));
    EXPECT_EQ(polyline.GetPoints(2, ovpbBitmap), (TDPoint{10, 9.5}));
    TOVPolylineLayer diagonal(nullptr);
    diagonal.SetPointsD({{0, 0}, {10, 3}, {20, 0}}, ovpbBitmap);
    EXPECT_FALSE(diagonal.SmoothJaggedEdges()) << "no staircase";
    EXPECT_EQ(diagonal.GetPointCount(), 3);
}

TEST(TOVPolylineLayerRendering, ThePathFillsItsBoxAtEveryScaleAndTurnsIntoItsPoints) {
    TTestLayerHost host;
    auto* polyline = host.Add<TOVPolylineLayer>();
    polyline->SetPointsD({{10, 10}, {110, 10}, {60, 60}}, ovpbBitmap);
    polyline->SetPolylineClosed(true);
    polyline->SetFillColor(clRed);
    polyline->Update();
    for (const int scale : {1, 2}) {
        std::unique_ptr<TOVBitmap> dest;
        polyline->RenderContent(dest, polyline->GetWidth() * scale, polyline->GetHeight() * scale, false,
                                true, false, 0);
        const TRect ink = AlphaBox(*dest);
        EXPECT_NEAR(ink.Width(), 101 * scale, 2);
        EXPECT_NEAR(ink.Height(), 51 * scale, 2);
        EXPECT_EQ(dest->GetPixels(50 * scale, 10 * scale), (TRGB{0, 0, 255})) << "filled red";
    }
    // Turned, the drawn points become the points and the turn goes: it looks as it did.
    polyline->SetRotate(30);
    std::unique_ptr<TOVBitmap> turned, fixed;
    polyline->RenderContent(turned, 0, 0, false, true, false, 0);
    const TDPoint apex = polyline->GetPoints(2, ovpbBitmap);
    polyline->FixRotation();
    EXPECT_EQ(polyline->GetRotate(), 0);
    EXPECT_NE(polyline->GetPoints(2, ovpbBitmap), apex);
    polyline->Update();
    polyline->RenderContent(fixed, turned->GetWidth(), turned->GetHeight(), false, true, false, 0);
    int32_t differ = 0;
    for (int32_t y = 0; y < fixed->GetHeight(); ++y)
        for (int32_t x = 0; x < fixed->GetWidth(); ++x)
            differ += (turned->GetAlphaChannelOpt()->GetScanLine(y)[x] > 128) !=
                      (fixed->GetAlphaChannelOpt()->GetScanLine(y)[x] > 128);
    // Taken on screen in whole pixels: the edges may move by one.
    EXPECT_LT(differ, fixed->GetWidth() * fixed->GetHeight() / 10);
}

TEST(TOVPolylineLayerRendering, AComplexPathDrawsItsCurves) {
    TOVPolylineLayer polyline(nullptr);
    polyline.SetBounds(0, 0, 101, 101);
    polyline.SetEnableComplexPath(true);
    polyline.SetAutoSize(false);
    polyline.SetFillColor(clRed);
    polyline.SetPolylineClosed(true);
    // A square with a half disc bitten out of its bottom edge by an arc of radius 500.
    polyline.SetPoints(std::vector<TDPoint>{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}},
                       {TOVPointFormat{TOVPathAction::ovpaMoveTo}, TOVPointFormat{}, TOVPointFormat{},
                        TOVPointFormat{TOVPathAction::ovpaArcTo, true, 500, 500, 0, 0, false, false}},
                       ovpbRange);
    polyline.Update();
    std::unique_ptr<TOVBitmap> dest;
    polyline.RenderContent(dest, 0, 0, false, true, false, 0);
    EXPECT_EQ(dest->GetPixels(50, 20), (TRGB{0, 0, 255})) << "above the bite";
    EXPECT_EQ(dest->GetAlphaChannelOpt()->GetScanLine(90)[50], 0) << "the bite is empty";
}

TEST(TOVPolylineLayerBadInput, HugeAndDegenerateListsStayBounded) {
    TOVPolylineLayer same(nullptr);
    same.SetPointsD({{5, 5}, {5, 5}, {5, 5}}, ovpbBitmap);
    same.Update();
    std::unique_ptr<TOVBitmap> dest;
    same.RenderContent(dest, 0, 0, false, true, false, 0);
    EXPECT_EQ(same.CalculateArea(TOVUnits::ovuPixels), 0);
    TOVPolylineLayer odd(nullptr);
    odd.SetPointsD({{NAN, 1}, {1e300, -1e300}, {0, 0}}, ovpbBitmap);
    odd.Update();
    odd.RenderContent(dest, 50, 50, false, true, false, 0);

    // A million points through update, drawing, length and simplification.
    TOVPolylineLayer big(nullptr);
    std::vector<TDPoint> points;
    points.reserve(1000000);
    for (int i = 0; i < 1000000; ++i)
        points.push_back({i * 0.001, std::sin(i * 0.0001) * 100});
    big.SetPointsD(points, ovpbBitmap);
    const auto start = std::chrono::steady_clock::now();
    big.Update();
    big.RenderContent(dest, 500, 200, false, true, false, 0);
    EXPECT_GT(big.CalculateLength(TOVUnits::ovuPixels), 1000);
    big.SimplifyPolygon(100);
    EXPECT_LE(big.GetPointCount(), 100);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(2)) << "bounded, not quadratic";
}
