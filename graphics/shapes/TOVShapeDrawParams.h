#pragma once

// What the shape and point engines draw: a frame with border, fill, gradient, opacity, turn and
// aspect lock, and the point lists they read and write.

#include "graphics/canvas/TOVCanvasTypes.h"
#include "graphics/shapes/OVShapeTypes.h"
#include "graphics/shapes/TOVDPointsList.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Types.h"

#include <cstdint>

namespace ov {

// Why a layer renders: to paint the view, to copy into a bitmap, to measure, or for geometry only.
enum class TOVDrawPurpose : uint8_t { ovdpPaint, ovdpCopy, ovdpMeasure, ovdpGeometry };

struct TOVShapeDrawParams {
    int32_t X = 0, Y = 0, W = 0, H = 0;
    // The drawing scale (1 at 100 %): scales the border and the round corners, and divides the drawn
    // points back to unscaled coordinates.
    double ScaleX = 1, ScaleY = 1;
    TOVShape Shape = TOVShape::ovsRectangle;
    // The sweep of ovsEllipseSegment, the count of the custom shapes; 0 for the default.
    int32_t ShapeModifier = 0;
    // Degrees, counter-clockwise on screen.
    int32_t ShapeAngle = 0;
    // 0 stretches the shape to the frame; otherwise the width ÷ height it keeps.
    double AspectRatio = 0;
    TColor BorderColor = clBlack;
    int32_t BorderWidth = 1;
    double BorderOpacity = 1;
    bool ScaleBorder = true;
    TColor FillColor = clNone, FillColor2 = clNone;
    TOVGDIPlusGradient FillGradient = TOVGDIPlusGradient::gpgNone;
    double FillOpacity = 1;
    // 0: straight edges; otherwise the strength of the curve through the vertices.
    int32_t AutoCurving = 0;
    bool AntiAlias = true;
    TOVDrawPurpose Purpose = TOVDrawPurpose::ovdpCopy;
    // The point engine's own: the outline's pen style, and whether every run is drawn closed.
    TOVGPPenStyle PenStyle = TOVGPPenStyle::ovgpSolid;
    bool Closed = true;
};

} // namespace ov
