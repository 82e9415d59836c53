#pragma once

#include "platform/graphics/TFont.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Types.h"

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

private:
    TDeviceContext* fHandle;
    TBrush fBrush;
    TFont fFont;
};

} // namespace ov
