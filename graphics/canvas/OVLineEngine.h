#pragma once

// The line engine: a straight or curved line between two points with its end shapes and a label, and
// the geometry of the end shapes. All coordinates in canvas pixels.

#include "graphics/TOVCanvas.h"
#include "graphics/canvas/OVLineTypes.h"
#include "graphics/canvas/TOVTextTypes.h"
#include "graphics/shapes/OVShapeTypes.h"
#include "graphics/shapes/TOVShapeDrawParams.h"

#include <string>

namespace ov {

// The end shape at aTip for a line arriving there in the direction (aDirX, aDirY) (a unit vector),
// of size aSize; nothing below a size of 2.
TOVEndShapeDrawInfo OVEndShapePoints(TOVLineEndShape aShape, TDPoint aTip, double aDirX, double aDirY,
                                     int32_t aSize);

// The direction of the way from aFrom to aTo in degrees, counter-clockwise on screen, in [0, 360).
double OVDirection(TDPoint aFrom, TDPoint aTo);

struct TOVLineLabel {
    std::string Text; // empty: no label
    const TFont* Font = nullptr;
    bool ScaleFont = true;
    TOVLineLabelPos Position = TOVLineLabelPos::ovlpAtEnd;
    TOVShape Shape = TOVShape::ovsRectangle;
    TColor BorderColor = clBlack;
    int32_t BorderWidth = 1;
    TColor FillColor = clWhite, FillColor2 = clNone;
    TOVGDIPlusGradient FillGradient = TOVGDIPlusGradient::gpgNone;
    double Opacity = 1;
    double HorzMargin = 0, VertMargin = 0;
    TOVAlignment Alignment = TOVAlignment::ovjCenter;
    TOVTextOverflow Overflow = TOVTextOverflow::ovoTruncate;
    // The text's own styling.
    int32_t TextBorderWidth = 0;
    TColor TextBorderColor = clBlack;
    TOVCanvasPenLineJoin TextBorderLineJoin = TOVCanvasPenLineJoin::ovljMiter;
    int32_t TextFillTransparency1 = 255, TextFillTransparency2 = 255;
    TColor TextFillColor2 = clRed;
    TOVGDIPlusGradient TextFillGradient = TOVGDIPlusGradient::gpgNone;
};

struct TOVLineDrawParams {
    TDPoint Start, End;
    TColor LineColor = clBlack;
    int32_t LineWidth = 1;
    TOVGPPenStyle LineStyle = TOVGPPenStyle::ovgpSolid;
    TOVLineEndShape StartShape = TOVLineEndShape::ovesNone, EndShape = TOVLineEndShape::ovesNone;
    int32_t ShapeSize = 20;
    TColor ShapeFillColor = clWhite;
    // 0: straight; otherwise the arc of OVCurvedLinePoints.
    double Curve = 0;
    bool AntiAlias = true;
    bool ScaleBorder = true;
    double ScaleX = 1, ScaleY = 1;
    TOVDrawPurpose Purpose = TOVDrawPurpose::ovdpCopy;
    TOVLineLabel Label;
};

struct TOVLineDrawResult {
    TRect Extent;    // everything drawn, grown for the pen
    TRect LabelRect; // empty without a label
    TPoint TextPos;
    int32_t FontHeight = 0; // the label font's height as drawn
    int32_t TextAngle = 0;  // the label text's direction, degrees counter-clockwise
    TOVEndShapeDrawInfo StartShape, EndShape;
};

// Draws the line (nothing for the geometry and measuring purposes) and answers what it covers; the
// points go to aDrawnPoints divided by the scales, except for a copy at another scale.
TOVLineDrawResult OVDrawLine(TOVCanvas& aCanvas, const TOVLineDrawParams& aParams,
                             TOVDPointsList& aDrawnPoints);

} // namespace ov
