// Which source pixel lands on which destination pixel: clipping against both bitmaps and the update
// rectangle, and the coordinate tables.

#include "graphics/compositing/TOVRenderParams.h"
#include "platform/rtl/Math.h"

#include <algorithm>

namespace ov {

// Returns true only when something is left to paint, with aGeometry filled. The destination edges
// are clipped first, then the source edges, and each trim on one side moves or shrinks the other
// side by the scale ratio. Both ratios stay the ones computed from the unclipped sizes.
bool OVClipRender(const TOVRenderParams& aParams, int32_t aSrcW, int32_t aSrcH, int32_t aDestW,
                  int32_t aDestH, TOVRenderGeometry& aGeometry) {
    int32_t xDst = aParams.XDst, yDst = aParams.YDst, dxDst = aParams.DxDst, dyDst = aParams.DyDst;
    int32_t xSrc = aParams.XSrc, ySrc = aParams.YSrc, dxSrc = aParams.DxSrc, dySrc = aParams.DySrc;
    // Nothing to draw.
    if (dxDst <= 0 || dyDst <= 0 || dxSrc <= 0 || dySrc <= 0 || xDst >= aDestW || yDst >= aDestH ||
        aSrcW <= 0 || aSrcH <= 0)
        return false;
    // Source pixels per destination pixel.
    const double ry = static_cast<double>(dySrc) / dyDst, rx = static_cast<double>(dxSrc) / dxDst;
    // Clip against the destination.
    if (yDst < 0) {
        // Cutting −yDst destination rows off the top drops −yDst × ry source rows, rounded. For
        // example, yDst = −10, dyDst = 100 and dySrc = 50 give ry = 0.5 and cut = 5, so ySrc moves
        // on 5, dySrc becomes 45 and dyDst becomes 90.
        const int32_t cut = static_cast<int32_t>(Round(-yDst * ry));
        dyDst += yDst;
        ySrc += cut;
        dySrc -= cut;
        yDst = 0;
    }
    if (xDst < 0) {
        const int32_t cut = static_cast<int32_t>(Round(-xDst * rx));
        dxDst += xDst;
        xSrc += cut;
        dxSrc -= cut;
        xDst = 0;
    }
    // The overhang past the bottom is converted with Trunc, so a partly covered source row at the
    // far end is kept. For example, dyDst = 120 at yDst = 0 on a 100-row destination with ry = 0.5
    // loses 20 destination rows and 10 source rows.
    if (yDst + dyDst > aDestH) {
        const int32_t excess = yDst + dyDst - aDestH;
        dyDst -= excess;
        dySrc -= static_cast<int32_t>(Trunc(excess * ry));
    }
    if (xDst + dxDst > aDestW) {
        const int32_t excess = xDst + dxDst - aDestW;
        dxDst -= excess;
        dxSrc -= static_cast<int32_t>(Trunc(excess * rx));
    }
    // Clip against the source.
    if (ySrc < 0) {
        // Source clipping divides by the ratio instead of multiplying. For example, ySrc = −4 with
        // ry = 2 pushes the destination start down by Round(4 ÷ 2) = 2 rows.
        const int32_t move = static_cast<int32_t>(Round(-ySrc / ry));
        yDst += move;
        dyDst -= move;
        dySrc += ySrc;
        ySrc = 0;
    }
    if (xSrc < 0) {
        const int32_t move = static_cast<int32_t>(Round(-xSrc / rx));
        xDst += move;
        dxDst -= move;
        dxSrc += xSrc;
        xSrc = 0;
    }
    if (ySrc + dySrc > aSrcH) {
        const int32_t excess = ySrc + dySrc - aSrcH;
        dySrc -= excess;
        dyDst -= static_cast<int32_t>(Trunc(excess / ry));
    }
    if (xSrc + dxSrc > aSrcW) {
        const int32_t excess = xSrc + dxSrc - aSrcW;
        dxSrc -= excess;
        dxDst -= static_cast<int32_t>(Trunc(excess / rx));
    }
    // Keep every start inside its bitmap and every size within it.
    TOVRenderGeometry& g = aGeometry;
    // Rounding in the trims can leave a start or size slightly outside its bitmap; the clamps pull
    // it back, and a size clamped to 0 ends the render below.
    g.XDst = std::clamp(xDst, 0, aDestW - 1);
    g.YDst = std::clamp(yDst, 0, aDestH - 1);
    g.XSrc = std::clamp(xSrc, 0, aSrcW - 1);
    g.YSrc = std::clamp(ySrc, 0, aSrcH - 1);
    g.DxDst = std::clamp(dxDst, 0, aDestW);
    g.DyDst = std::clamp(dyDst, 0, aDestH);
    g.DxSrc = std::clamp(dxSrc, 0, aSrcW);
    g.DySrc = std::clamp(dySrc, 0, aSrcH);
    if (g.DxDst == 0 || g.DyDst == 0 || g.DxSrc == 0 || g.DySrc == 0)
        return false;
    g.Rx = rx;
    g.Ry = ry;
    // The clipped source-per-destination ratio in 2^14 fixed point: DxSrc = 50 over DxDst = 100
    // gives 8192.
    g.Zx = static_cast<int32_t>(Trunc(static_cast<double>(g.DxSrc) / g.DxDst * 16384));
    g.Zy = static_cast<int32_t>(Trunc(static_cast<double>(g.DySrc) / g.DyDst * 16384));
    // The painted area.
    g.Painted = IntersectRect(Bounds(g.XDst, g.YDst, g.DxDst, g.DyDst), Rect(0, 0, aDestW, aDestH));
    // Painted is in destination coordinates; when there is an update rectangle it narrows the area
    // further, and an empty result means nothing to draw.
    if (aParams.UpdRect)
        g.Painted = IntersectRect(g.Painted, *aParams.UpdRect);
    return !g.Painted.IsEmpty();
}

// Appends one clamped source coordinate per painted destination column to aXLUT and per painted
// row to aYLUT, keeping whatever the vectors already hold. For example, XDst = 10, XSrc = 0 and Rx
// = 0.5 map column 15 to Trunc(2.5) = 2.
void OVBuildRenderTables(const TOVRenderGeometry& aGeometry, int32_t aSrcW, int32_t aSrcH,
                         std::vector<int32_t>& aXLUT, std::vector<int32_t>& aYLUT) {
    const TOVRenderGeometry& g = aGeometry;
    // At 1:1 the product is the whole offset itself: the same entries without floating point.
    auto build = [](std::vector<int32_t>& aTable, int32_t aFirst, int32_t aEnd, int32_t aDst, int32_t aSrc,
                    double aRatio, int32_t aSize) {
        // The max(0, …) keeps an empty or inverted span from becoming a huge unsigned reserve.
        aTable.reserve(aTable.size() + static_cast<size_t>(std::max(0, aEnd - aFirst)));
        for (int32_t i = aFirst; i < aEnd; ++i)
            aTable.push_back(std::clamp<int32_t>(
                aRatio == 1.0 ? i - aDst + aSrc : static_cast<int32_t>(Trunc((i - aDst) * aRatio + aSrc)), 0,
                aSize - 1));
    };
    build(aXLUT, g.Painted.Left, g.Painted.Right, g.XDst, g.XSrc, g.Rx, aSrcW);
    build(aYLUT, g.Painted.Top, g.Painted.Bottom, g.YDst, g.YSrc, g.Ry, aSrcH);
}

} // namespace ov
