#include "view/TOVViewport.h"

#include "platform/rtl/Math.h"

#include <cmath>
#include <limits>

namespace ov {

namespace {

int32_t ClampToInt32(int64_t aValue) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(aValue < lo ? lo : aValue > hi ? hi : aValue);
}

// Canvas to client: the canvas position scrolled by the (snapped) origin, zoomed, moved to the offset.
int32_t Bmp2Scr(int32_t aValue, int32_t aOrigin, double a100DZoom, double aZoomD100, int32_t aOffset) {
    const int64_t shifted = int64_t{aValue} + Round(-aOrigin * a100DZoom);
    return ClampToInt32(Round(static_cast<double>(shifted) * aZoomD100 + aOffset));
}

int32_t Scr2Bmp(int32_t aValue, int32_t aOffset, double a100DZoom, int32_t aSource) {
    return ClampToInt32(Trunc((int64_t{aValue} - aOffset) * a100DZoom + aSource));
}

} // namespace

void TOVViewport::SetZoomXY(double aZoomX, double aZoomY) {
    if (std::isfinite(aZoomX) && aZoomX > 0) {
        fZoomX = aZoomX;
        fZoomD100X = aZoomX / 100;
        f100DZoomX = 100 / aZoomX;
    }
    if (std::isfinite(aZoomY) && aZoomY > 0) {
        fZoomY = aZoomY;
        fZoomD100Y = aZoomY / 100;
        f100DZoomY = 100 / aZoomY;
    }
}

int32_t TOVViewport::XBmp2Scr(int32_t x) const {
    return Bmp2Scr(x, SnapX(fViewX), f100DZoomX, fZoomD100X, fOffX);
}

int32_t TOVViewport::YBmp2Scr(int32_t y) const {
    return Bmp2Scr(y, SnapY(fViewY), f100DZoomY, fZoomD100Y, fOffY);
}

int32_t TOVViewport::XScr2Bmp(int32_t x) const {
    return Scr2Bmp(x, fOffX, f100DZoomX, fScX);
}

int32_t TOVViewport::YScr2Bmp(int32_t y) const {
    return Scr2Bmp(y, fOffY, f100DZoomY, fScY);
}

} // namespace ov
