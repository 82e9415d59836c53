#pragma once

// The angle engine: two arms meeting at a vertex, the arc between them on the side of the angle shown,
// and the angle as a label. All coordinates in canvas pixels.

#include "graphics/TOVCanvas.h"
#include "graphics/shapes/TOVShapeDrawParams.h"

#include <string>
#include <vector>

namespace ov {

// Ordinals are stored in layer files.
enum class TOVAngleMode : uint8_t {
    ovaNormal,    // counter-clockwise on screen from the start arm to the end arm
    ovaInverted,  // the other side
    ovaSmallOnly, // whichever is at most 180°
    ovaLargeOnly  // whichever is at least 180°
};

// The angle at aVertex from the arm to aStart counter-clockwise on screen to the arm to aEnd, in
// [0, 360): by the law of cosines, the other side when the turn is clockwise, 180 for arms on one line
// either side of the vertex, 0 when an arm has no length.
double OVSweepAngle(TDPoint aStart, TDPoint aVertex, TDPoint aEnd);
// The angle a mode shows for a sweep.
double OVReportedAngle(double aSweep, TOVAngleMode aMode);

struct TOVAngleDrawParams {
    // The points that are set, in order: the start arm's end, the vertex, the end arm's end.
    std::vector<TDPoint> Points;
    TColor LineColor = clBlack;
    int32_t LineWidth = 1;
    bool ScaleBorder = true;
    // "%s" takes the angle.
    std::string LabelText = "%s°";
    const TFont* Font = nullptr;
    bool ScaleFont = true;
    int32_t DecimalPlaces = 1;
    TOVAngleMode Mode = TOVAngleMode::ovaNormal;
    // The angle shown; below 0 computed from the points and the mode.
    double Reported = -1;
    // The text's own styling.
    int32_t TextBorderWidth = 0;
    TColor TextBorderColor = clBlack;
    TOVCanvasPenLineJoin TextBorderLineJoin = TOVCanvasPenLineJoin::ovljMiter;
    int32_t TextFillTransparency1 = 255, TextFillTransparency2 = 255;
    TColor TextFillColor2 = clRed;
    TOVGDIPlusGradient TextFillGradient = TOVGDIPlusGradient::gpgNone;
    bool AntiAlias = true;
    double ScaleX = 1, ScaleY = 1;
    TOVDrawPurpose Purpose = TOVDrawPurpose::ovdpCopy;
};

struct TOVAngleDrawResult {
    TRect Extent; // arms, arc and label, grown for the pen
    TPoint TextPos;
    int32_t Radius = 0; // of the arc; 0 without one
    int32_t FontHeight = 0;
    std::string Text;
};

TOVAngleDrawResult OVDrawAngle(TOVCanvas& aCanvas, const TOVAngleDrawParams& aParams,
                               TOVDPointsList& aDrawnPoints);

} // namespace ov
