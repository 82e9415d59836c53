// What drawn shapes enclose and cover: outlines that close, fills that match the outline's area,
// symmetric shapes that are their own mirror image, and frames with even bands round an empty centre.

#include "graphics/shapes/OVShapes.h"
#include "tests/support/CanvasSurface.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace ov;
using ov::test::TSurface;
using enum TOVShape;

namespace {

TOVShapeDrawParams Frame(TOVShape aShape, int32_t aX, int32_t aY, int32_t aW, int32_t aH, TColor aBorder,
                         TColor aFill) {
    TOVShapeDrawParams p;
    p.Shape = aShape;
    p.X = aX;
    p.Y = aY;
    p.W = aW;
    p.H = aH;
    p.BorderColor = aBorder;
    p.BorderWidth = 2;
    p.FillColor = aFill;
    return p;
}

// Light pixels that a flood fill from the corner cannot reach through the dark ones.
int EnclosedLightPixels(TSurface& aSurface) {
    const int32_t w = aSurface.Bitmap.GetWidth(), h = aSurface.Bitmap.GetHeight();
    std::vector<uint8_t> reached(static_cast<size_t>(w) * h, 0);
    std::vector<std::pair<int32_t, int32_t>> stack{{0, 0}};
    const auto light = [&](int32_t x, int32_t y) {
        return aSurface.Gray(x, y) > 128;
    };
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (x < 0 || y < 0 || x >= w || y >= h || reached[static_cast<size_t>(y) * w + x] || !light(x, y))
            continue;
        reached[static_cast<size_t>(y) * w + x] = 1;
        stack.insert(stack.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    int enclosed = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            enclosed += light(x, y) && !reached[static_cast<size_t>(y) * w + x];
    return enclosed;
}

// Pixels that differ clearly between the picture and its own mirror image.
int MirrorDifferences(TSurface& aSurface, bool aLeftRight) {
    const int32_t w = aSurface.Bitmap.GetWidth(), h = aSurface.Bitmap.GetHeight();
    int differing = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t mx = aLeftRight ? w - 1 - x : x, my = aLeftRight ? y : h - 1 - y;
            differing += std::abs(aSurface.Gray(x, y) - aSurface.Gray(mx, my)) > 96;
        }
    return differing;
}

double ShoelaceArea(const TOVDPointsList& aPoints) {
    double twice = 0;
    const int32_t n = aPoints.GetPointCount();
    for (int32_t i = 0; i < n; ++i) {
        const TDPoint& a = aPoints[i];
        const TDPoint& b = aPoints[(i + 1) % n];
        twice += a.X * b.Y - b.X * a.Y;
    }
    return std::fabs(twice) / 2;
}

} // namespace

TEST(ShapeDrawingFills, EveryClosedOutlineEnclosesWhatTheOutsideCannotReach) {
    for (int i = 0; i < kOVShapeCount; ++i) {
        const auto shape = static_cast<TOVShape>(i);
        // The pictures drawn partly as lines, and shapes of lines only, enclose nothing as a whole.
        if (shape >= ovsBalloon && shape <= ovsZoomOut)
            continue;
        SCOPED_TRACE(OVShapeName(shape));
        TSurface s(260, 140);
        TOVDPointsList points, drawn;
        s.Canvas->DrawShapeFrame(Frame(shape, 10, 10, 240, 120, clBlack, clNone), points, drawn);
        EXPECT_GT(EnclosedLightPixels(s), 100);
    }
}

TEST(ShapeDrawingFills, FillsOfSimpleTabledOutlinesCoverTheOutlinesArea) {
    // Outlines that do not cross themselves, drawn by the point engine (the rectangle takes the
    // primitives and leaves no drawn points).
    const TOVShape simple[] = {ovsTriangle,
                               ovsCorner,
                               ovsDiamond,
                               ovsPentagon,
                               ovsOctagon,
                               ovsStar5,
                               ovsStar6,
                               ovsArrowLeft,
                               ovsArrowNE,
                               ovsFatArrowUp,
                               ovsArrowUpDown,
                               ovsLightningLeft,
                               ovsExplosion,
                               ovsCross,
                               ovsShield,
                               ovsBadge,
                               ovsTagDown,
                               ovsChevronUp,
                               ovsSimpleArrowRight,
                               ovsSimpleArrowSW,
                               ovsShootingArrowNE};
    for (TOVShape shape : simple) {
        SCOPED_TRACE(OVShapeName(shape));
        TSurface s(260, 140);
        TOVDPointsList points, drawn;
        TOVShapeDrawParams p = Frame(shape, 10, 10, 240, 120, clNone, clBlack);
        p.AspectRatio = 0;
        s.Canvas->DrawShapeFrame(p, points, drawn);
        const double area = ShoelaceArea(drawn);
        EXPECT_NEAR(s.Coverage(), area, area * 0.02);
    }
}

TEST(ShapeDrawingFills, SymmetricShapesAreTheirOwnMirrorImage) {
    const TOVShape leftRight[] = {
        ovsEllipse,       ovsRectangle, ovsRoundRect,  ovsTriangle,   ovsDiamond,         ovsPentagon,
        ovsHexagon,       ovsHeptagon,  ovsOctagon,    ovsStar6,      ovsArrowUp,         ovsArrowDown,
        ovsCross,         ovsShield,    ovsBadge,      ovsTagUp,      ovsChevronUp,       ovsFrame,
        ovsCircularFrame, ovsHeart,     ovsCustomStar, ovsFatArrowUp, ovsSimpleArrowDown, ovsArrowUpDown};
    const TOVShape topBottom[] = {ovsArrowLeft, ovsArrowRight, ovsTagLeft,        ovsChevronRight,
                                  ovsEllipse,   ovsFatFrame,   ovsArrowLeftRight, ovsSimpleArrowLeft};
    const auto draw = [](TOVShape aShape, TSurface& aSurface) {
        TOVDPointsList points, drawn;
        // The frame's rules are symmetric for even pens on the point path and for odd ones with the
        // rectangle primitives (their corners are pixel centres).
        TOVShapeDrawParams p = Frame(aShape, 8, 8, 64, 64, clBlack, clBlack);
        if (aShape == ovsRectangle || aShape == ovsRoundRect)
            p.BorderWidth = 1;
        aSurface.Canvas->DrawShapeFrame(p, points, drawn);
    };
    for (TOVShape shape : leftRight) {
        TSurface s(80, 80);
        draw(shape, s);
        EXPECT_LT(MirrorDifferences(s, true), 20) << OVShapeName(shape);
    }
    for (TOVShape shape : topBottom) {
        TSurface s(80, 80);
        draw(shape, s);
        EXPECT_LT(MirrorDifferences(s, false), 20) << OVShapeName(shape);
    }
    // The five-pointed star's table is a hundredth off symmetric.
    TSurface star(80, 80);
    draw(ovsStar5, star);
    EXPECT_LT(MirrorDifferences(star, true), 60);
}

TEST(ShapeDrawingFills, FramesKeepTheirCentreEmptyAndTheirBandsEven) {
    for (TOVShape shape : {ovsFrame, ovsNarrowFrame, ovsFatFrame, ovsCircularFrame}) {
        SCOPED_TRACE(OVShapeName(shape));
        TSurface s(260, 140);
        TOVDPointsList points, drawn;
        s.Canvas->DrawShapeFrame(Frame(shape, 10, 10, 240, 120, clNone, clBlack), points, drawn);
        EXPECT_FALSE(s.Touched(130, 70)) << "the centre";
        // The band's thickness where the middle row and column cross it.
        const auto run = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
            while (s.Gray(x, y) >= 128)
                x += dx, y += dy;
            int32_t n = 0;
            for (; s.Gray(x, y) < 128; x += dx, y += dy)
                ++n;
            return n;
        };
        const int32_t left = run(0, 70, 1, 0), right = run(259, 70, -1, 0);
        const int32_t top = run(130, 0, 0, 1), bottom = run(130, 139, 0, -1);
        EXPECT_GE(left, 3);
        EXPECT_NEAR(right, left, 1);
        EXPECT_NEAR(top, left, 1);
        EXPECT_NEAR(bottom, left, 1);
    }
}
