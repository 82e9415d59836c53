// The double-precision point list: formats kept in step with the points while formatting is active,
// every way of adding, inserting, removing and replacing points, and scaling and shifting that never
// touch the break and close markers.

#include "graphics/shapes/TOVDPointsList.h"

#include <gtest/gtest.h>

using namespace ov;
using enum TOVPathAction;

namespace {

// Builds a cubic Bezier format whose two control points are (aX1, aY1) and (aX2, aY2), with both
// arc flags false, so that tests can compare whole formats for equality.
TOVPointFormat Curve(double aX1, double aY1, double aX2, double aY2) {
    return {ovpaBezierCurveTo, false, aX1, aY1, aX2, aY2, false, false};
}

} // namespace

TEST(TOVDPointsList, FormatsStayInStepWithThePointsWhileActive) {
    TOVDPointsList list(true);
    list.AddPoint(0, 0);
    list.SetPtFormattingActive(true);
    ASSERT_EQ(list.Formats().size(), 1u) << "switching on gives every point the default format";
    list.AddPoint(10, 0, Curve(2, 2, 8, 2));
    list.AddPoints({{20, 0}, {30, 0}});
    list.InsertPoint(1, {5, 5}, TOVPointFormat{ovpaMoveTo});
    list.InsertPoints(0, {{-1, -1}});
    // The index trace is as follows. The adds give (0,0), (10,0), (20,0), (30,0). InsertPoint(1)
    // puts (5,5) and its move at index 1. InsertPoints(0) then shifts everything right by one, so
    // the move sits at 2 and the curve at 3.
    ASSERT_EQ(list.GetPointCount(), 6);
    ASSERT_EQ(list.Formats().size(), 6u);
    EXPECT_EQ(list.GetFormat(2).Action, ovpaMoveTo);
    EXPECT_EQ(list.GetFormat(3), Curve(2, 2, 8, 2));
    // Removes the entries at indexes 1 and 2, which are (0,0) and (5,5) with their formats. The
    // count falls from 6 to 4, and the curve's point moves from index 3 to 1.
    list.RemovePoints(1, 2);
    EXPECT_EQ(list.GetPointCount(), 4);
    EXPECT_EQ(list.GetFormat(1), Curve(2, 2, 8, 2)) << "the format went with its point";
    list.RemovePoint(99);
    list.RemovePoints(3, 1);
    EXPECT_EQ(list.GetPointCount(), 4) << "indexes outside the list are ignored";
    // Cutting the point count also cuts the formats, so the two lists keep the same length.
    list.SetPointCount(2);
    EXPECT_EQ(list.Formats().size(), 2u);

    // Switched off, no format is kept; a list that does not allow formats never keeps any.
    list.SetPtFormattingActive(false);
    EXPECT_TRUE(list.Formats().empty());
    // The list holds 2 points, so this new point is index 2. Its curve format is dropped, and
    // GetFormat answers the default for it.
    list.AddPoint(1, 1, Curve(1, 1, 1, 1));
    EXPECT_EQ(list.GetFormat(2), TOVPointFormat{});
    // A list built without the true argument does not allow formats, so switching formatting on is
    // refused.
    TOVDPointsList plain;
    plain.SetPtFormattingActive(true);
    EXPECT_FALSE(plain.GetPtFormattingActive());
}

TEST(TOVDPointsList, SetPointsAndAssignCarryFormatsOnlyWhereAllowed) {
    TOVDPointsList source(true);
    source.SetPtFormattingActive(true);
    source.SetPoints({{0, 0}, {10, 10}}, {TOVPointFormat{ovpaMoveTo}, Curve(1, 2, 3, 4)});
    EXPECT_EQ(source.GetFormat(1), Curve(1, 2, 3, 4));
    // Only one format is given for three points. The first point takes it, and the rest fall back
    // to the default.
    source.SetPoints({{0, 0}, {1, 1}, {2, 2}}, {Curve(5, 5, 5, 5)});
    EXPECT_EQ(source.GetFormat(0), Curve(5, 5, 5, 5));
    EXPECT_EQ(source.GetFormat(2), TOVPointFormat{}) << "a missing format is the default";

    // Only copy, built with true, takes the formats along with the points. plain takes the points
    // alone and stays unformatted.
    TOVDPointsList copy(true), plain;
    copy.Assign(source);
    EXPECT_EQ(copy, source);
    plain.Assign(source);
    EXPECT_EQ(plain.GetPointCount(), 3);
    EXPECT_FALSE(plain.GetPtFormattingActive());
    // The integer points are stored as their double-precision equivalents.
    plain.SetPoints(std::vector<TPoint>{{1, 2}, {3, 4}});
    EXPECT_EQ(plain[1], (TDPoint{3, 4}));
}

TEST(TOVDPointsList, ScalingAndShiftingMoveControlPointsAndNeverMarkers) {
    TOVDPointsList list(true);
    list.SetPtFormattingActive(true);
    list.AddPoint(0, 0);
    list.AddPoint(100, 0, Curve(25, 50, 75, 50));
    list.AddPoint(kOVBreakPoint);
    list.AddPoint(100, 100, TOVPointFormat{ovpaArcTo, false, 10, 20, 0, 0, true, false});
    // The points span 0…100 on each axis (the break marker does not count), and this maps that
    // span onto (10,10)-(210,110). So x becomes 2x + 10 and y becomes y + 10. For example, control
    // point (25,50) goes to (60,60). The arc radii (10,20) are only scaled, to (20,20).
    list.ScalePoints(10, 10, 210, 110);
    EXPECT_EQ(list[0], (TDPoint{10, 10}));
    EXPECT_EQ(list[1], (TDPoint{210, 10}));
    EXPECT_EQ(list[2], kOVBreakPoint);
    EXPECT_EQ(list[3], (TDPoint{210, 110}));
    EXPECT_EQ(list.GetFormat(1), Curve(60, 60, 160, 60));
    EXPECT_DOUBLE_EQ(list.GetFormat(3).CurveX1, 20) << "an arc's radii scale, they do not move";
    EXPECT_DOUBLE_EQ(list.GetFormat(3).CurveY1, 20);

    // The shift adds (−10, 5) to points and control points alike, while the arc radii stay at 20.
    list.ShiftPoints(-10, 5);
    EXPECT_EQ(list[0], (TDPoint{0, 15}));
    EXPECT_EQ(list[2], kOVBreakPoint);
    EXPECT_EQ(list.GetFormat(1), Curve(50, 65, 150, 65));
    EXPECT_DOUBLE_EQ(list.GetFormat(3).CurveX1, 20);

    // A range of zero extent counts as 1: the points land on the rectangle's left and top.
    TOVDPointsList flat;
    flat.SetPoints(std::vector<TDPoint>{{5, 5}, {5, 5}});
    // Both points are equal, so their range has zero extent on each axis.
    flat.ScalePoints(0, 0, 100, 100);
    EXPECT_EQ(flat[1], (TDPoint{0, 0}));
}
