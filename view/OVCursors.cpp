/*
 * Builds cursor artwork as 32 x 32 character grids, '#' for ink, '.' for outline and ' ' for
 * clear. TSketch plots dots, lines, arcs and arrowheads, and its Finish rings the ink with outline
 * pixels and pairs the grid with a hot spot. Draw turns each shape of a private list into a fixed
 * set of strokes on a fresh sketch. OVCursorImage picks a shape from a view cursor id, and
 * OVTurnedResizeCursor turns the vertical resize arrow about its hot spot. Each call works on its
 * own sketch, so no state is shared between calls.
 */
#include "view/OVCursors.h"

#include "graphics/OVGeometry.h"
#include "view/OVViewTypes.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace ov {

namespace {

// The edge of every grid. Dot, TouchesInk and the turning code all clip against it.
constexpr int kSize = 32;

// A 32 x 32 drawing surface of '#' (ink) on ' ', outlined in '.' when done.
class TSketch {
public:
    // Rows are indexed first, so a pixel is fRows[y][x].
    TSketch() { fRows.assign(kSize, std::string(kSize, ' ')); }

    // Points off the grid are dropped without error, so strokes and arrowheads near an edge are
    // simply cut off.
    void Dot(int x, int y) {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize)
            fRows[y][x] = '#';
    }
    void Line(int x0, int y0, int x1, int y1) {
        // The step count is the longer axis, so each step moves at most one pixel along it.
        // Integer division truncates, so (7, 16) to (11, 24) takes 8 steps with x = 7, 7, 8, 8, 9,
        // 9, 10, 10, 11. A zero-length line has steps = 0, and the guard draws a single dot
        // instead of dividing by zero.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i)
            Dot(x0 + (steps ? (x1 - x0) * i / steps : 0), y0 + (steps ? (y1 - y0) * i / steps : 0));
    }
    // Angles are in degrees and sampled every 2. Because y subtracts the sine and screen y grows
    // downward, 90 degrees is the top: with r = 8 it lands at (cx, cy - 8). A partial range such
    // as 30 to 330 leaves a gap around the right-hand side.
    void Circle(int cx, int cy, int r, double aFrom = 0, double aTo = 360) {
        for (double a = aFrom; a <= aTo; a += 2)
            Dot(cx + static_cast<int>(std::lround(r * std::cos(DegToRad(a)))),
                cy - static_cast<int>(std::lround(r * std::sin(DegToRad(a)))));
    }
    // A double-headed arrow from (x0, y0) to (x1, y1).
    void Arrow(int x0, int y0, int x1, int y1, bool aBothEnds = true) {
        // With aBothEnds false, only (x1, y1) gets a head, pointing away from (x0, y0).
        Line(x0, y0, x1, y1);
        Head(x1, y1, x1 - x0, y1 - y0);
        if (aBothEnds)
            Head(x0, y0, x0 - x1, y0 - y1);
    }
    // Outline pixels are chosen by testing fRows, not out, so new '.' pixels never spread further
    // and the outline stays one pixel thick.
    TCursorImage Finish(TPoint aHotSpot) {
        std::vector<std::string> out = fRows;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (fRows[y][x] == ' ' && TouchesInk(x, y))
                    out[y][x] = '.';
        return {out, aHotSpot};
    }

private:
    // Each barb is 4 pixels back along the direction and 4 to one side, about 5.7 pixels at 45
    // degrees. For the resize arrow's lower tip (15, 26) with direction (0, 22), ux = 0 and uy =
    // 1, so the barbs go to (19, 22) and (11, 22).
    void Head(int x, int y, int dx, int dy) {
        const double len = std::hypot(dx, dy);
        // A zero-length direction has no heading, and dividing by len would fail.
        if (len == 0)
            return;
        const double ux = dx / len, uy = dy / len;
        for (int side : {-1, 1}) {
            const double hx = -ux * 4 + side * -uy * 4, hy = -uy * 4 + side * ux * 4;
            Line(x, y, x + static_cast<int>(std::lround(hx)), y + static_cast<int>(std::lround(hy)));
        }
    }
    // Looks at the 3 x 3 block around (x, y), clipped at the grid's edges.
    bool TouchesInk(int x, int y) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && fRows[ny][nx] == '#')
                    return true;
            }
        return false;
    }
    std::vector<std::string> fRows;
};

enum class TShape {
    Cross,
    Arrow,
    Hand,
    ZoomIn,
    ZoomOut,
    Move,
    SizeNS,
    SizeWE,
    SizeNWSE,
    SizeNESW,
    Rotate,
    Pencil
};

// Coordinates are grid pixels, and the point passed to Finish is the hot spot. Each listed shape
// returns from its own case.
TCursorImage Draw(TShape aShape) {
    TSketch s;
    switch (aShape) {
    case TShape::Cross:
        s.Line(15, 2, 15, 12);
        s.Line(15, 18, 15, 28);
        s.Line(2, 15, 12, 15);
        s.Line(18, 15, 28, 15);
        s.Dot(15, 15);
        return s.Finish({15, 15});
    case TShape::Arrow:
        s.Line(2, 2, 2, 20);
        s.Line(2, 2, 15, 15);
        s.Line(2, 20, 7, 15);
        s.Line(7, 15, 15, 15);
        s.Line(7, 16, 11, 24);
        return s.Finish({2, 2});
    case TShape::Hand:
        // Four fingers at x = 9, 13, 17 and 21 rise to y = 6. The first finger starts at y = 8, so
        // it is shorter.
        for (int f = 0; f < 4; ++f)
            s.Line(9 + 4 * f, 6 + (f == 0 ? 2 : 0), 9 + 4 * f, 16);
        s.Line(5, 14, 9, 18);
        s.Line(9, 16, 9, 26);
        s.Line(21, 16, 21, 26);
        s.Line(9, 26, 21, 26);
        return s.Finish({15, 8});
    case TShape::ZoomIn:
    // ZoomIn and ZoomOut share the lens, a two-line handle and the horizontal bar. Only ZoomIn
    // adds the vertical bar that turns the minus into a plus.
    case TShape::ZoomOut:
        s.Circle(12, 12, 8);
        s.Line(18, 18, 27, 27);
        s.Line(19, 18, 28, 27);
        s.Line(8, 12, 16, 12);
        if (aShape == TShape::ZoomIn)
            s.Line(12, 8, 12, 16);
        return s.Finish({12, 12});
    case TShape::Move:
        s.Arrow(15, 3, 15, 27);
        s.Arrow(3, 15, 27, 15);
        return s.Finish({15, 15});
    case TShape::SizeNS:
        s.Arrow(15, 4, 15, 26);
        return s.Finish({15, 15});
    case TShape::SizeWE:
        s.Arrow(4, 15, 26, 15);
        return s.Finish({15, 15});
    case TShape::SizeNWSE:
        s.Arrow(6, 6, 24, 24);
        return s.Finish({15, 15});
    case TShape::SizeNESW:
        s.Arrow(24, 6, 6, 24);
        return s.Finish({15, 15});
    case TShape::Rotate:
        s.Circle(15, 15, 10, 30, 330);
        // Single-headed, so the arc ends in one head at (24, 10) on the upper rim.
        s.Arrow(22, 20, 24, 10, false);
        return s.Finish({15, 15});
    case TShape::Pencil:
        s.Line(4, 27, 24, 7);
        s.Line(7, 28, 27, 8);
        s.Line(24, 7, 27, 8);
        s.Line(4, 27, 7, 28);
        // The tip stroke ends at (2, 29), which is the hot spot below.
        s.Line(2, 29, 4, 27);
        return s.Finish({2, 29});
    }
    // Reached only for a value outside the listed enumerators. It gives a blank grid with its hot
    // spot at (0, 0).
    return s.Finish({0, 0});
}

} // namespace

TCursorImage OVCursorImage(int aId) {
    if (aId == kOVDefaultCursor)
        return Draw(TShape::Cross);
    // The other ids cycle through the family of tool cursors.
    constexpr std::array<TShape, 12> kFamily = {
        TShape::Arrow,  TShape::Hand,     TShape::ZoomIn,   TShape::ZoomOut, TShape::Move,   TShape::SizeNS,
        TShape::SizeWE, TShape::SizeNWSE, TShape::SizeNESW, TShape::Rotate,  TShape::Pencil, TShape::Cross};
    // Ids are offset from kOVFirstCursor and wrapped by the family size. For example, 1778 gives 0
    // (Arrow), 1790 gives 12 % 12 = 0 (Arrow again), and 1817 gives 51 % 12 = 3 (ZoomOut).
    const int index =
        (aId - kOVFirstCursor + static_cast<int>(kFamily.size())) % static_cast<int>(kFamily.size());
    return Draw(kFamily[index]);
}

TCursorImage OVTurnedResizeCursor(double aAngle) {
    const TCursorImage upright = Draw(TShape::SizeNS);
    // Both planes (ink and outline) turn together about the hot spot; each pixel of the turned image
    // takes the upright pixel it came from. Positive angles turn clockwise, as the grips' table expects.
    const double a = DegToRad(aAngle), c = std::cos(a), s = std::sin(a);
    const TPoint centre = upright.HotSpot;
    // The hot spot stays where it was, since the turn is about it.
    TCursorImage turned{std::vector<std::string>(kSize, std::string(kSize, ' ')), centre};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double dx = x - centre.X, dy = y - centre.Y;
            const int sx = static_cast<int>(std::lround(centre.X + dx * c + dy * s));
            const int sy = static_cast<int>(std::lround(centre.Y - dx * s + dy * c));
            if (sx >= 0 && sy >= 0 && sx < kSize && sy < kSize)
                turned.Rows[y][x] = upright.Rows[sy][sx];
        }
    return turned;
}

} // namespace ov
