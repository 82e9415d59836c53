#pragma once

#include "graphics/OVTypes.h"
#include "platform/rtl/Types.h"
#include "view/OVViewTypes.h"

#include <cstdint>
#include <vector>

namespace ov {

// The area the view shows the canvas in: the view area (client less margins and rulers), the control
// less its outer margins, and whether scroll bars may appear.
struct TOVViewArea {
    int32_t AvailWidth = 0, AvailHeight = 0;
    int32_t ControlWidth = 0, ControlHeight = 0;
    bool Scrolls = true;
};

// What a fit compares: the client area left for the image, the image's size, and the zooms that fit
// the image to the width, to the height, and whole (with the fit cropping).
struct TOVFitSizes {
    int32_t AreaWidth = 0, AreaHeight = 0;
    int32_t ImageWidth = 0, ImageHeight = 0;
    double WidthZoom = 0, HeightZoom = 0, WholeZoom = 0;
};

// The view's zoom and origin, and the mapping between client coordinates and canvas pixels. The
// zoomed canvas is fZZWW x fZZHH screen pixels; its visible part starts at client (fOffX, fOffY) and
// shows the canvas rectangle (fScX, fScY, fScW, fScH) at fRW x fRH. Whole-canvas lookup tables turn
// each conversion inside the visible part into one array access; they are rebuilt only when the zoom,
// the visible size or the canvas size changes, and scrolling only moves the working offsets into them.
// Plain data and arithmetic, no windows; the view owns one. User-interface thread only.
class TOVViewport {
public:
    // ---- Zoom -------------------------------------------------------------------------------------------
    double GetZoomX() const { return fZoomX; }
    double GetZoomY() const { return fZoomY; }
    // Stores the zoom of an axis with its derived factors; the caller has checked the value.
    void StoreZoomX(double aZoom);
    void StoreZoomY(double aZoom);
    // Whether aZoom (percent) can be shown: finite, above 0, and a canvas of aCanvasW x aCanvasH zoomed
    // by it stays within the coordinate and table bounds.
    static bool ZoomAcceptable(double aZoom, int32_t aCanvasW, int32_t aCanvasH);
    // The zoom levels of ZoomIn and ZoomOut.
    static double NextZoomUp(double aZoom);
    static double NextZoomDown(double aZoom);

    // ---- Origin -------------------------------------------------------------------------------------------
    // The view origin: the screen pixel of the zoomed canvas at the view area's start.
    int32_t GetViewX() const { return fViewX; }
    int32_t GetViewY() const { return fViewY; }
    // Stores the origin as it is; the caller has clamped it.
    void SetOrigin(int32_t aX, int32_t aY) {
        fViewX = aX;
        fViewY = aY;
    }
    void SetOrigin(TPoint aOrigin) { SetOrigin(aOrigin.X, aOrigin.Y); }
    // The least origin: 0, or where the canvas starts left of or above 0 when aAllowNegative.
    TPoint MinOrigin(bool aAllowNegative) const;
    // The greatest origin that still fills aArea: 0 on an axis whose zoomed canvas fits (on both when
    // the zooms are equal and both fit the control); on an axis that scrolls, one canvas pixel more.
    TPoint MaxOrigin(const TOVViewArea& aArea) const;
    static TPoint ClampOrigin(TPoint aOrigin, TPoint aMin, TPoint aMax);
    // The origin that keeps the canvas point now at (aHalfW, aHalfH) of the view area (aMargin: its
    // outer margin) there once the zoom is aNewZoom on both axes.
    TPoint OriginKeepingCentre(double aNewZoom, int32_t aHalfW, int32_t aHalfH, int32_t aMargin) const;
    // The zoom a fit in aMode gives: the deciding axis's fit where the image is larger than the area and
    // aCanShrink, or smaller and aCanStretch; otherwise, and for sizes that cannot fit, 100.
    static double FitZoom(const TOVFitSizes& aSizes, bool aCanStretch, bool aCanShrink, TOVFitMode aMode);

    // ---- The zoomed canvas on screen ----------------------------------------------------------------------
    double GetZoomD100X() const { return fZoomD100X; }
    double GetZoomD100Y() const { return fZoomD100Y; }
    double Get100DZoomX() const { return f100DZoomX; }
    double Get100DZoomY() const { return f100DZoomY; }
    // Where the visible part starts on the client, and its extent there.
    int32_t GetOffX() const { return fOffX; }
    int32_t GetOffY() const { return fOffY; }
    int32_t GetExtX() const { return fExtX; }
    int32_t GetExtY() const { return fExtY; }
    // The zoomed canvas's size.
    int32_t GetZZWW() const { return fZZWW; }
    int32_t GetZZHH() const { return fZZHH; }
    // The visible canvas rectangle, and its size on screen.
    int32_t GetScX() const { return fScX; }
    int32_t GetScY() const { return fScY; }
    int32_t GetScW() const { return fScW; }
    int32_t GetScH() const { return fScH; }
    int32_t GetRW() const { return fRW; }
    int32_t GetRH() const { return fRH; }

    // Everything that decides where the canvas lands on the client: equal placements map alike.
    struct TPlacement {
        double ZoomX = 0, ZoomY = 0;
        int32_t ViewX = 0, ViewY = 0, OffX = 0, OffY = 0, ExtX = 0, ExtY = 0, ZZWW = 0, ZZHH = 0;
        int32_t ScX = 0, ScY = 0, ScW = 0, ScH = 0, RW = 0, RH = 0;
        TRect Canvas;
        bool operator==(const TPlacement&) const = default;
    };
    TPlacement GetPlacement() const {
        return {fZoomX, fZoomY, fViewX, fViewY, fOffX, fOffY, fExtX, fExtY,  fZZWW,
                fZZHH,  fScX,   fScY,   fScW,   fScH,  fRW,   fRH,   fCanvas};
    }

    // ---- Canvas, geometry, rectangles, tables
    // ---------------------------------------------------------------
    const TRect& GetCanvas() const { return fCanvas; }
    // True when the canvas changed.
    bool SetCanvas(const TRect& aCanvas);
    // Extents and offsets of the zoomed canvas in a view area of aAvailW x aAvailH starting at aLeft,
    // aTop (rulers and outer margin).
    void Geometry(int32_t aAvailW, int32_t aAvailH, TOVHAlign aHorz, TOVVAlign aVert, int32_t aLeft,
                  int32_t aTop, int32_t aRightInset, int32_t aBottomInset);
    // The visible canvas rectangle and its size on screen.
    void RenderRectangles();
    // Rebuilds the tables when a key changed (aImageW, aImageH: the image's size; 0 gives no tables)
    // and points the working tables at the visible part.
    void UpdateTables(int32_t aImageW, int32_t aImageH);
    // A view origin below 0 counts as 0; inside the zoomed canvas it moves to the first screen pixel of
    // the canvas pixel under it.
    int32_t SnapX(int32_t aViewX) const;
    int32_t SnapY(int32_t aViewY) const;
    int GetTableBuilds() const { return fTableBuilds; }
    // The origin, on a canvas pixel boundary, that shows canvas pixel aBmp at client coordinate aClient
    // (its first column at or left of aClient, the next pixel right of it).
    int32_t OriginForX(int32_t aBmp, int32_t aClient) const;
    int32_t OriginForY(int32_t aBmp, int32_t aClient) const;
    // The working tables: client offset from fOffX (fOffY) to canvas pixel, fRW (fRH) entries. Empty
    // when there are none.
    std::vector<int32_t>& XScr2BmpTable() { return fXScr2BmpWork; }
    std::vector<int32_t>& YScr2BmpTable() { return fYScr2BmpWork; }

    // ---- Conversions -------------------------------------------------------------------------------------
    // Inside the visible part one table access each; elsewhere the formulas.
    int32_t XBmp2Scr(int32_t x) const {
        const int64_t d = int64_t{x} - fScX;
        if (d >= 0 && d < fX.Bmp2ScrSize && x < static_cast<int64_t>(fX.Bmp2Scr.size())) [[likely]]
            return fOffX + fX.Bmp2Scr[static_cast<size_t>(x)] - fSnappedViewX;
        return Bmp2ScrFormula(x, SnapX(fViewX), f100DZoomX, fZoomD100X, fOffX);
    }
    int32_t YBmp2Scr(int32_t y) const {
        const int64_t d = int64_t{y} - fScY;
        if (d >= 0 && d < fY.Bmp2ScrSize && y < static_cast<int64_t>(fY.Bmp2Scr.size())) [[likely]]
            return fOffY + fY.Bmp2Scr[static_cast<size_t>(y)] - fSnappedViewY;
        return Bmp2ScrFormula(y, SnapY(fViewY), f100DZoomY, fZoomD100Y, fOffY);
    }
    int32_t XScr2Bmp(int32_t x) const {
        const int64_t d = int64_t{x} - fOffX;
        if (d >= 0 && d < fX.Scr2BmpSize) [[likely]]
            return fXScr2BmpWork[static_cast<size_t>(d)];
        return Scr2BmpFormula(d, f100DZoomX, fScX);
    }
    int32_t YScr2Bmp(int32_t y) const {
        const int64_t d = int64_t{y} - fOffY;
        if (d >= 0 && d < fY.Scr2BmpSize) [[likely]]
            return fYScr2BmpWork[static_cast<size_t>(d)];
        return Scr2BmpFormula(d, f100DZoomY, fScY);
    }

private:
    double fZoomX = 100, fZoomY = 100;
    double fZoomD100X = 1, fZoomD100Y = 1;
    double f100DZoomX = 1, f100DZoomY = 1;
    int32_t fViewX = 0, fViewY = 0;
    int32_t fOffX = 0, fOffY = 0;
    int32_t fExtX = 0, fExtY = 0;
    int32_t fZZWW = 0, fZZHH = 0;
    int32_t fScX = 0, fScY = 0, fScW = 0, fScH = 0;
    int32_t fRW = 0, fRH = 0;

    struct TAxisTables {
        std::vector<int32_t> Scr2Bmp, Bmp2Scr; // whole canvas
        int32_t Scr2BmpSize = 0, Bmp2ScrSize = 0;
        int32_t Scr2BmpStart = 0; // working Scr2Bmp: from this index of the whole table
        bool Exist() const { return !Scr2Bmp.empty(); }
    };
    static void BuildAxis(TAxisTables& aTables, double aZoom, double aZoomD100, double a100DZoom, int32_t aZZ,
                          int32_t aR, int32_t aCanvasSize);
    static int32_t Snap(const TAxisTables* aTables, int32_t aView, int32_t aZZ);
    static int32_t OriginFor(const TAxisTables* aTables, double aZoom, int32_t aBmp, int32_t aClient,
                             int32_t aOff);
    static int32_t Bmp2ScrFormula(int32_t aValue, int32_t aSnappedView, double a100DZoom, double aZoomD100,
                                  int32_t aOff);
    static int32_t Scr2BmpFormula(int64_t aOffset, double a100DZoom, int32_t aSc);

    TRect fCanvas = Rect(0, 0, 1, 1);
    TAxisTables fX, fY;
    std::vector<int32_t> fXScr2BmpWork, fYScr2BmpWork;
    // The snapped origins the working tables were placed for.
    int32_t fSnappedViewX = 0, fSnappedViewY = 0;
    double fLutLastZoomX = -1, fLutLastZoomY = -1;
    int32_t fLutLastRW = -1, fLutLastRH = -1, fLutLastMaxLayerWidth = -1, fLutLastMaxLayerHeight = -1;
    int fTableBuilds = 0;
};

} // namespace ov
