#pragma once

// Shape outlines: the catalogue's names and preferred proportions, the outline generator and the fit
// of a frame to a shape's proportions.

#include "graphics/shapes/OVShapeTypes.h"
#include "graphics/shapes/TOVDPointsList.h"
#include "platform/graphics/TCanvas.h"
#include "platform/rtl/Types.h"

#include <string>
#include <vector>

namespace ov {

// The platform pen style that draws a dash pattern.
TPenStyle OVPenStyleOf(TOVGPPenStyle aStyle);

// The shape's name for layer descriptions ("Speech Bubble Left In Short").
std::string OVShapeName(TOVShape aShape);

// Width ÷ height the shape looks right at; 0 when it stretches freely.
double ShapePreferredAspectRatio(TOVShape aShape);

// The frame (aX, aY, aW, aH) replaced by the largest rectangle of proportions
// Round(aRatio × 1000) : 1000 inside it, centred.
void OVFitToAspectRatio(double aRatio, int32_t& aX, int32_t& aY, int32_t& aW, int32_t& aH);

// The frame fitted to the shape's preferred proportions as they look turned by aAngle degrees. With
// aOnlyWithRatio, a shape without a preferred ratio keeps the frame (otherwise it is made square).
void OVFitToShapeAspectRatio(TOVShape aShape, double aAngle, bool aOnlyWithRatio, int32_t& aX, int32_t& aY,
                             int32_t& aW, int32_t& aH);

// The outline of aShape filling the box (aLeft, aTop, aWidth, aHeight): built in the unit box, turned
// by aAngle degrees clockwise on screen (quarter turns by flips, other angles by rotation with the
// bounding box fitted back, in proportion with aKeepAspect). aShapeModifier: the sweep of
// ovsEllipseSegment, the count of the custom shapes (0 for the default). aAspectRatio: width ÷ height
// the outline will be shown at, so that round corners and bands look equally thick both ways (1.0:
// the box's). An ordinal outside the catalogue raises "Unexpected Shape:" with the ordinal, leaving
// aPoints and aPointCount as they were.
void GetShapePoints(std::vector<TDPoint>& aPoints, int32_t& aPointCount, TOVShape aShape, int32_t aLeft,
                    int32_t aTop, int32_t aWidth, int32_t aHeight, int32_t aAngle, bool aKeepAspect,
                    int32_t aShapeModifier, double aAspectRatio);

// The count of teeth, rays or petals of the custom radial shapes: 12 when below 2 or above 30, then
// raised to the next divisor of 360.
int OVRadialCount(int32_t aModifier);

// The outline in the unit box before flips and fitting, with the flips its variant names.
struct TOVShapeOutline {
    std::vector<TDPoint> Points;
    bool FlipX = false, FlipY = false, SwapXY = false;
};
// aFx, aFy: the proportion factors of the aspect ratio.
TOVShapeOutline OVShapeOutline(TOVShape aShape, int32_t aShapeModifier, double aFx, double aFy);

} // namespace ov

namespace ov {

// A run's vertices joined by cubic Bézier segments and flattened back into points. aStrength:
// AutoCurving (capped at 100); aCyclic: the run wraps round (a last vertex equal to the first is
// dropped first), otherwise its ends stay ends.
std::vector<TDPoint> OVCurveRun(const std::vector<TDPoint>& aRun, int32_t aStrength, bool aCyclic);

} // namespace ov
