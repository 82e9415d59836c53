#pragma once

// The framed-text engine: a string laid out and drawn inside a frame shape. It decides where the text
// goes (frame, border allowance, margins, alignment, layout, rotation), whether it fits (wrapping,
// truncation with "...", shrinking, hiding) and how large a box must be to hold it.

#include "graphics/TOVCanvas.h"

#include <string>

namespace ov {

struct TOVFramedTextParams {
    // The frame; X2 and Y2 exclusive.
    int32_t X = 0, Y = 0, X2 = 0, Y2 = 0;
    double ScaleX = 1, ScaleY = 1;
    std::string Text;
    const TFont* Font = nullptr; // null keeps the canvas font
    bool ScaleFont = true;
    TOVAlignment Alignment = TOVAlignment::ovjLeft;
    TOVLayout Layout = TOVLayout::ovlTop;
    int32_t TextAngle = 0; // degrees, counter-clockwise
    TOVTextOverflow TextOverflow = TOVTextOverflow::ovoTruncate;
    int32_t FitWidth = 0; // 0: computed
    bool WordWrap = false;
    int32_t ShrinkAnchor = 0; // 0 none; 1 keep the bottom, 2 the top along the text
    // The frame's border and fill.
    TColor BorderColor = clNone;
    int32_t BorderWidth = 0;
    double BorderOpacity = 1;
    bool ScaleBorder = true;
    TColor FillColor = clNone, FillColor2 = clNone;
    TOVGDIPlusGradient FillGradient = TOVGDIPlusGradient::gpgNone;
    double FillOpacity = 1;
    double HorzMargin = 0, VertMargin = 0;   // fractions of the frame
    double TextOffsetX = 0, TextOffsetY = 0; // fractions of the frame
    bool AutoSize = false;
    bool AntiAlias = true;
    // The text's own styling.
    int32_t TextBorderWidth = 0;
    TColor TextBorderColor = clBlack;
    TOVCanvasPenLineJoin TextBorderLineJoin = TOVCanvasPenLineJoin::ovljMiter;
    int32_t TextFillTransparency1 = 255, TextFillTransparency2 = 255;
    TColor TextFillColor2 = clRed;
    TOVGDIPlusGradient TextFillGradient = TOVGDIPlusGradient::gpgNone;
    TOVShape Shape = TOVShape::ovsRectangle;
    int32_t ShapeAngle = 0;
    double AspectRatio = 0;
    TOVDrawPurpose Purpose = TOVDrawPurpose::ovdpCopy;
    int32_t WrapWidth = 0;
    bool AutoFrame = false;
};

struct TOVFramedTextResult {
    TRect TextRect;   // where the text goes, unscaled
    TRect Extent;     // what the drawing covers, in canvas pixels; (-1, -1, -1, -1) for nothing
    TSize Size;       // the box that holds frame and text
    std::string Text; // the text as drawn (truncated, or emptied when it did not fit)
};

TOVFramedTextResult DrawFramedText(TOVCanvas& aCanvas, const TOVFramedTextParams& aParams,
                                   TOVDPointsList& aDrawnPoints, TOVDPointsList& aShapePoints);

} // namespace ov
