#pragma once

// The last value of each enumeration that property strings and layer streams carry as an ordinal, so
// that a number from outside is checked before it becomes an enumeration value.

#include "graphics/OVTypes.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/canvas/OVAngleEngine.h"
#include "graphics/canvas/OVLineTypes.h"
#include "graphics/canvas/TOVCanvasTypes.h"
#include "graphics/canvas/TOVTextTypes.h"
#include "graphics/compositing/OVRenderOperations.h"
#include "graphics/shapes/OVShapeTypes.h"
#include "graphics/shapes/TOVDPointsList.h"
#include "layers/OVLayerTypes.h"

#include <cstdint>
#include <type_traits>

namespace ov {

template <class E> struct TOVEnumLast;
#define OV_ENUM_LAST(E, Last)                                                                                \
    template <> struct TOVEnumLast<E> { static constexpr E Value = E::Last; };
OV_ENUM_LAST(TOVLayerKind, ovlkAngle)
OV_ENUM_LAST(TOVFlipDir, fdVertical)
OV_ENUM_LAST(TOVGDIPlusGradient, gpgBottomRight)
OV_ENUM_LAST(TOVRenderOperation, ovlStereoRedGreen)
OV_ENUM_LAST(TOVRulerMode, ovrmHintOnly)
OV_ENUM_LAST(TOVUnits, ovuMiles)
OV_ENUM_LAST(TResampleFilter, rfWICCubicHQ)
OV_ENUM_LAST(TOVShape, ovsPan)
OV_ENUM_LAST(TOVLineEndShape, ovesDot)
OV_ENUM_LAST(TOVLineLabelPos, ovlpAutoBelow)
OV_ENUM_LAST(TOVAlignment, ovjJustify)
OV_ENUM_LAST(TOVLayout, ovlCenter)
OV_ENUM_LAST(TOVTextOverflow, ovoHide)
OV_ENUM_LAST(TOVGPPenStyle, ovgpWideDash)
OV_ENUM_LAST(TOVAngleMode, ovaLargeOnly)
OV_ENUM_LAST(TOVCanvasPenLineJoin, ovljMiterClipped)
OV_ENUM_LAST(TOVMagnifyStyle, ovmEllipse)
OV_ENUM_LAST(TOVMagnifySource, ovmCanvas)
OV_ENUM_LAST(TOVPathAction, ovpaArcTo)
#undef OV_ENUM_LAST

// Whether aOrdinal names a value of E.
template <class E> constexpr bool OVIsEnumValue(int64_t aOrdinal) {
    return aOrdinal >= 0 && aOrdinal <= static_cast<int64_t>(TOVEnumLast<E>::Value);
}

} // namespace ov
