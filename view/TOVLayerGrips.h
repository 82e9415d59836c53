#pragma once

// Where a layer's box shows its grips on screen, and which grip, edge band or grip centre lies under a
// client point. Everything is computed from the layer's current box whenever asked, never kept.

#include "graphics/shapes/OVShapeTypes.h"
#include "platform/graphics/TCanvas.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Types.h"
#include "view/OVViewTypes.h"

#include <array>
#include <cstdint>
#include <optional>

namespace ov {

class TOVLayer;

// The grips of a layer box; rectangles of grips are kept in this order, grip n at index n - 1.
enum class TOVGrip : uint8_t {
    ovNone,
    ovTopLeft,
    ovTopRight,
    ovBottomRight,
    ovBottomLeft,
    ovLeftSide,
    ovRightSide,
    ovTopSide,
    ovBottomSide,
    ovRotationCenter,
    ovRotate
};

// How grips look. Size is the half-size: a grip covers 2 x Size + 1 pixels each way.
struct TOVGripStyle {
    int32_t Size = 5;
    TColor Color = clBlack;
    TColor FillColor = 10352127;
    TBrushStyle BrushStyle = TBrushStyle::bsSolid;
    TOVShape Shape = TOVShape::ovsEllipse;
    // The shape of the rotation and rotation-centre grips.
    TOVShape AltGripShape = TOVShape::ovsEllipse;
    bool operator==(const TOVGripStyle&) const = default;
};

using TOVGripRects = std::array<TRect, 10>;

// What of the view's state places and qualifies grips.
struct TOVGripContext {
    int32_t Size = 5;
    bool ShowRotationGrip = true;
    TOVLayersTextRotateMode TextRotateMode = TOVLayersTextRotateMode::ovrmTextOnly;
    // A turn of an angle layer started on its start arm.
    bool AlternateArm = false;
    TOVMouseInteractLayers Modes;
    // While the layer asked about is edited in place, the editor's bounds; otherwise null.
    std::optional<TRect> EditorBounds;
};

// The rectangle of grip g.
inline const TRect& GripRect(const TOVGripRects& aRects, TOVGrip aGrip) {
    return aRects[static_cast<size_t>(aGrip) - 1];
}

// The middle of a grip rectangle, halves truncated.
TPoint OVGripCentre(const TRect& aRect);
// aRect grown by aBy on every side, held within the integer range.
TRect OVGrownRect(const TRect& aRect, int32_t aBy);
// Where a layer shows on the client: its client area box, with its turned corners when it has them.
TRect OVLayerScreenBounds(TOVLayer& aLayer);
// The layer's rotation centre on the client.
TPoint OVRotationCentreOnScreen(const TOVLayer& aLayer);

// aPoint moved aDistance pixels in direction aAngle (degrees, 0 right, 90 up), each step truncated.
TPoint OVMoveAlong(TPoint aPoint, double aAngle, double aDistance);
// The square of half-size aSize around aPoint.
TRect OVGripSquare(TPoint aPoint, int32_t aSize);
// Containment including all four edges; an absent grip contains nothing.
bool OVGripContains(const TRect& aRect, TPoint aPoint);
bool OVGripPresent(const TRect& aRect);

// The angle grips and turning follow: a text layer's border turn when only shapes turn, an angle layer's
// start or end arm, any other layer's Rotate.
double OVGripAngle(const TOVLayer& aLayer, const TOVGripContext& aContext);
// The ten grip rectangles of a layer; an absent rotation grip has left and right -1.
TOVGripRects OVLayerGripRects(TOVLayer& aLayer, const TOVGripContext& aContext);
// The first grip (lowest number) containing aPoint; the rotation centre only while turning without
// moving, the rotation grip only while turning. A grip that does not count ends the search.
TOVGrip OVGripAt(const TOVGripRects& aRects, TPoint aPoint, TOVMouseInteractLayers aModes);
// The edge whose band (the strip spanning its two corner grips, along the edge however it is turned)
// holds aPoint: top, right, left, bottom in that order; ovNone elsewhere.
TOVGrip OVGripBandAt(const TOVGripRects& aRects, TPoint aPoint);
// The nearest centre of the eight resize grips: its distance (2147483647 when none is nearer) and grip.
double OVNearestGripDistance(const TOVGripRects& aRects, TPoint aPoint, TOVGrip& aGrip);

} // namespace ov
