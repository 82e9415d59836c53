/*
 * Holds the fixed English texts the layers show, several of them format strings with %d and %s,
 * and the display name of each layer kind.
 */
#pragma once

#include "layers/OVLayerTypes.h"

namespace ov {

// The layers' own texts.
inline constexpr const char* kOVMsgBackground = "Background";
inline constexpr const char* kOVMsgLayerN = "Layer %d";
inline constexpr const char* kOVMsgMask = "Mask";
inline constexpr const char* kOVMsgKindOfMask = "%s (%s)";
inline constexpr const char* kOVMsgPixels = "pixels";
inline constexpr const char* kOVMsgBlank = "Blank";
// Width, height and a unit name, e.g. "640 x 480 pixels" with kOVMsgPixels.
inline constexpr const char* kOVMsgImageSize = "%d x %d %s";
inline constexpr const char* kOVMsgImageLayersCannotBeConverted = "Image layers cannot be converted";
inline constexpr const char* kOVMsgSVGNotSupported = "SVG is not supported for single layers";

// "Image", "Shape", "Line", "Polyline", "Text", "Angle".
inline const char* OVLayerKindName(TOVLayerKind aKind) {
    switch (aKind) {
    case TOVLayerKind::ovlkImage:
        return "Image";
    case TOVLayerKind::ovlkShape:
        return "Shape";
    case TOVLayerKind::ovlkLine:
        return "Line";
    case TOVLayerKind::ovlkPolyline:
        return "Polyline";
    case TOVLayerKind::ovlkText:
        return "Text";
    case TOVLayerKind::ovlkAngle:
        return "Angle";
    }
    // An ordinal outside the six listed kinds falls through the switch and gets an empty name.
    return "";
}

} // namespace ov
