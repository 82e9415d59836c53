#pragma once

#include "platform/graphics/TFont.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <string>

namespace ov {

class TDeviceContext;

enum class TBrushStyle : uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

class TBrush {
public:
    TColor GetColor() const { return fColor; }
    void SetColor(TColor aColor) { fColor = aColor; }
    TBrushStyle GetStyle() const { return fStyle; }
    void SetStyle(TBrushStyle aStyle) { fStyle = aStyle; }

private:
    TColor fColor = clWhite;
    TBrushStyle fStyle = TBrushStyle::bsSolid;
};

enum class TPenStyle : uint8_t {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
    psUserStyle,
    psAlternate
};

// How the pen's colour combines with the surface (raster surfaces only; others draw in copy mode).
enum class TPenMode : uint8_t {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

class TPen {
public:
    TColor GetColor() const { return fColor; }
    void SetColor(TColor aColor) { fColor = aColor; }
    int32_t GetWidth() const { return fWidth; }
    void SetWidth(int32_t aWidth) { fWidth = aWidth < 1 ? 1 : aWidth; }
    TPenStyle GetStyle() const { return fStyle; }
    void SetStyle(TPenStyle aStyle) { fStyle = aStyle; }
    TPenMode GetMode() const { return fMode; }
    void SetMode(TPenMode aMode) { fMode = aMode; }

private:
    TColor fColor = clBlack;
    int32_t fWidth = 1;
    TPenStyle fStyle = TPenStyle::psSolid;
    TPenMode fMode = TPenMode::pmCopy;
};

// Integer drawing on a device context. Rectangles exclude their right and bottom edges. The canvas does
// not own its device context.
class TCanvas {
public:
    explicit TCanvas(TDeviceContext* aHandle) : fHandle(aHandle) {}

    TDeviceContext* GetHandle() const { return fHandle; }
    TBrush& GetBrush() { return fBrush; }
    TPen& GetPen() { return fPen; }
    TFont& GetFont() { return fFont; }
    // The area that drawing may change (the update region's bounds while painting a window).
    TRect GetClipRect() const;

    void FillRect(const TRect& aRect);

    // Shapes without anti-aliasing, outlined with the pen and filled with the brush. Bounding
    // rectangles exclude their right and bottom edges; corners may come in either order.
    TPoint GetPenPos() const { return fPenPos; }
    void MoveTo(int32_t aX, int32_t aY) { fPenPos = TPoint{aX, aY}; }
    // A line from the pen position, the end point excluded; the pen position moves there.
    void LineTo(int32_t aX, int32_t aY);
    void Rectangle(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2);
    void Ellipse(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2);
    // Corners rounded by ellipses aX3 wide and aY3 high.
    void RoundRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aX3, int32_t aY3);
    void Polygon(const TPoint* aPoints, int32_t aCount);
    void Polyline(const TPoint* aPoints, int32_t aCount);
    // The ellipse in the bounding rectangle from the ray through (aX3, aY3) counter-clockwise to the ray
    // through (aX4, aY4): the curve alone, or closed to the centre and filled.
    void Arc(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aX3, int32_t aY3, int32_t aX4,
             int32_t aY4);
    void Pie(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aX3, int32_t aY3, int32_t aX4,
             int32_t aY4);
    // Text in the font and its colour, the top left of the text cell at (aX, aY), background left as is.
    void TextOut(int32_t aX, int32_t aY, const std::string& aText);
    // TextOut clipped to aRect.
    void TextRect(const TRect& aRect, int32_t aX, int32_t aY, const std::string& aText);
    int32_t TextWidth(const std::string& aText) const;
    int32_t TextHeight(const std::string& aText) const;

    // The device context's viewport origin: logical (0, 0) lands there.
    TPoint GetViewportOrg() const;
    void SetViewportOrg(TPoint aOrigin);
    // The pixels of aRect as 24-bit rows (b, g, r), aStride bytes apart. Only a canvas on an image can
    // be read: on another surface (a window) the area reads as the brush colour and the answer is false.
    bool CopyPixels(const TRect& aRect, uint8_t* aBGR, int64_t aStride) const;
    // Draws aWidth x aHeight 24-bit pixels (b, g, r rows aStride bytes apart) at (aX, aY), within the clip.
    void DrawPixels(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, const uint8_t* aBGR,
                    int64_t aStride);

private:
    // The painter set up for this canvas's drawing; false when the surface cannot be drawn on.
    bool Prepare(bool aOutline, bool aFill) const;

    TDeviceContext* fHandle;
    TBrush fBrush;
    TPen fPen;
    TFont fFont;
    TPoint fPenPos{0, 0};
};

} // namespace ov
