#pragma once

#include "platform/graphics/TFont.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Types.h"

#include <cstdint>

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

// Integer drawing on a device context. Rectangles exclude their right and bottom edges. The canvas does
// not own its device context.
class TCanvas {
public:
    explicit TCanvas(TDeviceContext* aHandle) : fHandle(aHandle) {}

    TDeviceContext* GetHandle() const { return fHandle; }
    TBrush& GetBrush() { return fBrush; }
    TFont& GetFont() { return fFont; }
    // The area that drawing may change (the update region's bounds while painting a window).
    TRect GetClipRect() const;

    void FillRect(const TRect& aRect);
    // The pixels of aRect as 24-bit rows (b, g, r), aStride bytes apart. Only a canvas on an image can
    // be read: on another surface (a window) the area reads as the brush colour and the answer is false.
    bool CopyPixels(const TRect& aRect, uint8_t* aBGR, int64_t aStride) const;
    // Draws aWidth x aHeight 24-bit pixels (b, g, r rows aStride bytes apart) at (aX, aY), within the clip.
    void DrawPixels(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, const uint8_t* aBGR,
                    int64_t aStride);

private:
    TDeviceContext* fHandle;
    TBrush fBrush;
    TFont fFont;
};

} // namespace ov
