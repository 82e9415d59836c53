#pragma once

#include <cstdint>

namespace ov {

// The view's zoom and origin, and the mapping between client coordinates and canvas (background
// bitmap) pixels. The visible part of the zoomed canvas starts at client (OffX, OffY) and shows the
// canvas rectangle (ScX, ScY, ScW, ScH) at RW × RH. Plain data and arithmetic; the view owns one.
class TOVViewport {
public:
    double GetZoomX() const { return fZoomX; }
    double GetZoomY() const { return fZoomY; }
    // Sets the zoom of each axis in percent; values that are not positive and finite are ignored.
    void SetZoomXY(double aZoomX, double aZoomY);

    // Canvas pixel to client coordinate and back, by the zoom and origin.
    int32_t XBmp2Scr(int32_t x) const;
    int32_t YBmp2Scr(int32_t y) const;
    int32_t XScr2Bmp(int32_t x) const;
    int32_t YScr2Bmp(int32_t y) const;
    // A view origin below 0 counts as 0.
    int32_t SnapX(int32_t aViewX) const { return aViewX < 0 ? 0 : aViewX; }
    int32_t SnapY(int32_t aViewY) const { return aViewY < 0 ? 0 : aViewY; }

    double fZoomX = 100, fZoomY = 100;
    double fZoomD100X = 1, fZoomD100Y = 1;
    double f100DZoomX = 1, f100DZoomY = 1;
    int32_t fViewX = 0, fViewY = 0;
    int32_t fOffX = 0, fOffY = 0;
    int32_t fExtX = 0, fExtY = 0;
    int32_t fZZWW = 0, fZZHH = 0;
    int32_t fScX = 0, fScY = 0, fScW = 0, fScH = 0;
    int32_t fRW = 0, fRH = 0;
};

} // namespace ov
