// The canvas pen: the platform pen it wraps and the vector pen drawn with.

#include "graphics/TOVCanvas.h"
#include "graphics/canvas/OVCanvasSetter_p.h"
#include "platform/rtl/Math.h"

namespace ov {

// With a platform pen, the fields are read from it so that the wrapper starts out matching it;
// without one, fPlatform points at fOwn and Changed pushes the defaults into it.
TOVPen::TOVPen(TPen* aPlatformPen) : fPlatform(aPlatformPen ? aPlatformPen : &fOwn) {
    if (aPlatformPen) {
        fColor = aPlatformPen->GetColor();
        fWidth = static_cast<float>(aPlatformPen->GetWidth());
        fStyle = aPlatformPen->GetStyle();
        fMode = aPlatformPen->GetMode();
    } else {
        Changed();
    }
}

void TOVPen::Changed() {
    fPlatform->SetColor(fColor);
    // Only colour, width, style and mode reach the platform pen, and its width is an integer: a
    // width of 2.7 becomes 2.
    fPlatform->SetWidth(static_cast<int32_t>(Trunc(fWidth)));
    fPlatform->SetStyle(fStyle);
    fPlatform->SetMode(fMode);
}

OV_SETTER(TOVPen, Color, TColor, fColor)
OV_SETTER(TOVPen, Transparency, int32_t, fTransparency)
OV_SETTER(TOVPen, Width, float, fWidth)
OV_SETTER(TOVPen, Style, TPenStyle, fStyle)
OV_SETTER(TOVPen, Mode, TPenMode, fMode)
OV_SETTER(TOVPen, LineJoin, TOVCanvasPenLineJoin, fLineJoin)
OV_SETTER(TOVPen, LineStartCap, TOVCanvasPenLineCap, fStartCap)
OV_SETTER(TOVPen, LineEndCap, TOVCanvasPenLineCap, fEndCap)

namespace {

// Each anchor cap maps to the basic cap of the same shape; every other value falls to a flat cap.
TGPLineCap VectorCap(TOVCanvasPenLineCap aCap) {
    using enum TOVCanvasPenLineCap;
    switch (aCap) {
    case ovlcSquare:
    case ovlcSquareAnchor:
        return TGPLineCap::Square;
    case ovlcRound:
    case ovlcRoundAnchor:
        return TGPLineCap::Round;
    case ovlcTriangle:
    case ovlcDiamondAnchor:
    case ovlcArrowAnchor:
        return TGPLineCap::Triangle;
    default:
        return TGPLineCap::Flat;
    }
}

} // namespace

TGPPen TOVPen::VectorPen() const {
    using enum TPenStyle;
    // A clear pen gets transparency 0 and keeps its width, and no dash is set for it in the switch
    // below.
    TGPPen pen(OVColorToARGB(fColor, fStyle == psClear ? 0 : fTransparency), fWidth);
    switch (fStyle) {
    case psDash:
        // psDash and psUserStyle get explicit dash and gap lengths rather than a named dash style.
        pen.SetDashPattern({5, 5});
        break;
    case psUserStyle:
        pen.SetDashPattern({10, 5});
        break;
    case psDot:
        pen.SetDashStyle(TGPDashStyle::Dot);
        break;
    case psDashDot:
        pen.SetDashStyle(TGPDashStyle::DashDot);
        break;
    case psDashDotDot:
        pen.SetDashStyle(TGPDashStyle::DashDotDot);
        break;
    case psAlternate:
        // psAlternate is drawn as a plain dash.
        pen.SetDashStyle(TGPDashStyle::Dash);
        break;
    default: // solid, inside frame, clear (transparent)
        break;
    }
    // The join is cast by ordinal, while the caps go through VectorCap.
    pen.SetLineJoin(static_cast<TGPLineJoin>(fLineJoin));
    pen.SetStartCap(VectorCap(fStartCap));
    pen.SetEndCap(VectorCap(fEndCap));
    return pen;
}

} // namespace ov
