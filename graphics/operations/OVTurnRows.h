#pragma once

// Turning an image by any angle, a window of the turned image at a time: the whole of it for a
// rotation, or only the part a paint shows.

#include "graphics/TOVPixmap.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ov {

// Where turned pixel (x′, y′) reads the source: x = (x′ − cx′)·cos a − (y′ − cy′)·sin a + cx,
// y = (x′ − cx′)·sin a + (y′ − cy′)·cos a + cy, centres ((W − 1) ÷ 2, (H − 1) ÷ 2). Along a row both
// grow linearly, so each row starts at its first pixel and steps.
struct TOVTurnMapping {
    double Cos = 1, Sin = 0, Cx = 0, Cy = 0, CxD = 0, CyD = 0;
    void Start(int32_t aRow, double& aX, double& aY) const {
        aX = (0 - CxD) * Cos - (aRow - CyD) * Sin + Cx;
        aY = (0 - CxD) * Sin + (aRow - CyD) * Cos + Cy;
    }
};

// What a turn reads and writes: views of the source and of a window of the turned image (alpha views
// of height 0 when there is no alpha), whose pixel (0, 0) is turned pixel (Left, Top); how turned
// pixels map to source ones; and for the bilinear inside the source's row addresses (pinned where rows
// page).
struct TOVTurn {
    TOVPixmap Source, SourceAlpha, Dest, DestAlpha;
    int32_t Left = 0, Top = 0;
    // The whole turned image's width: its rows are stepped from their first pixel whatever the window.
    int32_t TurnedWidth = 0;
    TOVTurnMapping Map;
    bool Interpolate = false, Bicubic = false;
    std::vector<const uint8_t*> Rows, AlphaRows;
};

// The mapping of an aAngle° turn of a aWidth × aHeight image into one of aTurnedWidth × aTurnedHeight.
TOVTurnMapping OVTurnMappingOf(double aAngle, int32_t aWidth, int32_t aHeight, int32_t aTurnedWidth,
                               int32_t aTurnedHeight);

// Where the rows of a window stand in the source, carried from one window to the next on the right: X[i]
// and Y[i] for turned row aFirst + i, the running sums at column aLeft on the way in and at aRight on the
// way out. A caller turning rows window by window from left to right then steps each row once.
struct TOVTurnSums {
    double* X = nullptr;
    double* Y = nullptr;
};

// Turned rows [aFirst, aEnd), columns [aLeft, aRight), written where the source covers them: nearest
// pixels, or bilinear (in 16.16 fixed point inside, by weight near the edges), or bicubic. Every pixel
// comes out as the whole turned image would have it, whatever the window. A 1-bit window starts on a
// multiple of 8. aProgress hears the percentage of the rows done.
void OVTurnRows(const TOVTurn& aTurn, int32_t aFirst, int32_t aEnd, int32_t aLeft, int32_t aRight,
                const std::function<void(int32_t)>& aProgress, const TOVTurnSums* aSums = nullptr);

} // namespace ov
