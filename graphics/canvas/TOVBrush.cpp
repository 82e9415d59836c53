// The canvas brush: the platform brush it wraps, gradients, and the vector brush filled with.

#include "graphics/TOVCanvas.h"
#include "graphics/canvas/OVCanvasSetter_p.h"
#include "platform/rtl/Math.h"

#include <utility>

namespace ov {

// fPlatform is the given brush, or this object's own fOwn when none is given. A given brush
// supplies the starting colour and style; otherwise this brush's defaults are pushed into fOwn.
TOVBrush::TOVBrush(TBrush* aPlatformBrush) : fPlatform(aPlatformBrush ? aPlatformBrush : &fOwn) {
    if (aPlatformBrush) {
        fColor = aPlatformBrush->GetColor();
        fStyle = aPlatformBrush->GetStyle();
    } else {
        Changed();
    }
}

// Only colour and style reach the platform brush. Transparency, back colour and the gradient
// points are used only when the vector brush is built.
void TOVBrush::Changed() {
    fPlatform->SetColor(fColor);
    fPlatform->SetStyle(fStyle);
}

OV_SETTER(TOVBrush, Color, TColor, fColor)
OV_SETTER(TOVBrush, Transparency, int32_t, fTransparency)
OV_SETTER(TOVBrush, BackColor, TColor, fBackColor)
OV_SETTER(TOVBrush, BackTransparency, int32_t, fBackTransparency)
OV_SETTER(TOVBrush, Style, TBrushStyle, fStyle)

#undef OV_SETTER

void TOVBrush::SetGradientPoints(TOVGPPointF aFirst, TOVGPPointF aSecond) {
    // To VectorBrush, a second point at (0, 0) means no gradient, whatever the first point is.
    fPoint1 = aFirst;
    fPoint2 = aSecond;
}

// gpgNone clears the points so the brush fills plainly; any other direction takes its points from
// aRect through OVGradientPoints.
void TOVBrush::SetGradient(TOVGDIPlusGradient aDirection, const TRect& aRect) {
    if (aDirection == TOVGDIPlusGradient::gpgNone) {
        SetGradientPoints({}, {}); // a plain fill
        return;
    }
    const auto [first, second] =
        OVGradientPoints(aDirection, aRect.Left, aRect.Top, aRect.Right, aRect.Bottom);
    SetGradientPoints(first, second);
}

void TOVBrush::SetGradient(TOVGDIPlusGradient aDirection, int32_t aWidth, int32_t aHeight) {
    SetGradient(aDirection, Rect(0, 0, aWidth, aHeight));
}

TGPBrush TOVBrush::VectorBrush() const {
    using enum TBrushStyle;
    // A gradient takes precedence over the style; it runs from Color at the first point to
    // BackColor at the second.
    if (fPoint2 != TOVGPPointF{})
        return TGPBrush::LinearGradient({fPoint1.X, fPoint1.Y}, {fPoint2.X, fPoint2.Y},
                                        OVColorToARGB(fColor, fTransparency),
                                        OVColorToARGB(fBackColor, fBackTransparency));
    switch (fStyle) {
    case bsHorizontal:
    case bsVertical:
    case bsFDiagonal:
    case bsBDiagonal:
    case bsCross:
    case bsDiagCross:
        // The six hatch styles are mapped by their offset from bsHorizontal, so their order in
        // TBrushStyle must match the order of TGPHatch.
        return TGPBrush::Hatch(
            static_cast<TGPHatch>(static_cast<int>(fStyle) - static_cast<int>(bsHorizontal)),
            OVColorToARGB(fColor, fTransparency), OVColorToARGB(fBackColor, fBackTransparency));
    default:
        // Transparency becomes the alpha byte, so bsClear, which passes 0, fills invisibly; all
        // other non-hatch styles fill solid.
        return TGPBrush::Solid(OVColorToARGB(fColor, fStyle == bsClear ? 0 : fTransparency));
    }
}

std::pair<TOVGPPointF, TOVGPPointF> OVGradientPoints(TOVGDIPlusGradient aDirection, int32_t aLeft,
                                                     int32_t aTop, int32_t aRight, int32_t aBottom) {
    using enum TOVGDIPlusGradient;
    const int32_t w = aRight - aLeft, h = aBottom - aTop;
    const int32_t cx = aLeft + w / 2, cy = aTop + h / 2; // div truncates toward zero, as / does
    // Edge gradients reach 1.75 times the size. For (0, 0, 100, 40), w7 = 175, so gpgLeft runs
    // from (−75, 0) to (100, 0), and the left edge is already 75/175 of the way to the back
    // colour.
    const auto w7 = static_cast<int32_t>(Round(1.75 * w)), h7 = static_cast<int32_t>(Round(1.75 * h));
    auto pt = [](int32_t x, int32_t y) {
        return TOVGPPointF{static_cast<float>(x), static_cast<float>(y)};
    };
    switch (aDirection) {
    case gpgVertical:
        return {pt(aLeft, aTop), pt(aLeft, aBottom)};
    case gpgHorzCenter:
        return {pt(aLeft, aTop), pt(cx, aTop)};
    case gpgVertCenter:
        return {pt(aLeft, aTop), pt(aLeft, cy)};
    case gpgDiagonal:
        return {pt(aLeft, aTop), pt(aRight, aBottom)};
    case gpgDiagonal2:
        return {pt(aRight, aTop), pt(aLeft, aBottom)};
    case gpgDiagCenter:
        return {pt(aLeft, aTop), pt(cx, cy)};
    case gpgDiagCenter2:
        return {pt(aRight, aTop), pt(cx, cy)};
    case gpgLeft:
        return {pt(aRight - w7, aTop), pt(aRight, aTop)};
    case gpgRight:
        return {pt(aLeft, aTop), pt(aLeft + w7, aTop)};
    case gpgTop:
        return {pt(aLeft, aBottom - h7), pt(aLeft, aBottom)};
    case gpgBottom:
        return {pt(aLeft, aTop), pt(aLeft, aTop + h7)};
    case gpgTopLeft:
        return {pt(aRight - w7, aBottom - h7), pt(aRight, aBottom)};
    case gpgTopRight:
        return {pt(aLeft + w7, aBottom - h7), pt(aLeft, aBottom)};
    case gpgBottomLeft:
        return {pt(aRight, aTop), pt(aRight - w7, aTop + h7)};
    case gpgBottomRight:
        return {pt(aLeft, aTop), pt(aLeft + w7, aTop + h7)};
    default: // gpgNone, gpgHorizontal
        return {pt(aLeft, aTop), pt(aRight, aTop)};
    }
}

} // namespace ov
