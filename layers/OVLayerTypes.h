#pragma once

#include "graphics/OVTypes.h"
#include "platform/rtl/TSet.h"

#include <cstdint>

namespace ov {

// One byte in layer streams: never reorder.
enum class TOVLayerKind : uint8_t { ovlkImage, ovlkShape, ovlkLine, ovlkPolyline, ovlkText, ovlkAngle };

// What stays constant on screen whatever the zoom: the border width, the font size, the whole size.
enum class TOVScaleLock : uint8_t { ovslBorder, ovslFont, ovslSize };
using TOVScaleLocking = TSet<TOVScaleLock>;

// How a measuring layer shows its value.
enum class TOVRulerMode : uint8_t { ovrmNone, ovrmLabel, ovrmHintOnly };
// What a layer's measure is: its kind's own (length for lines, area for the others), or either.
enum class TOVRulerAspect : uint8_t { ovrDefault, ovrLength, ovrArea };

enum class TOVLayerFeature : uint8_t {
    ovlfBorder,
    ovlfRotation,
    ovlfFill,
    ovlfGradient,
    ovlfMoveRotationCenter,
    ovlfTextEditing,
    ovlfPointEditing,
    ovlfShape,
    ovlfAspectRatio,
    ovlfFont
};

// One text adjustment of SetTextProperties; the ordinals are the keyboard actions' values.
enum class TOVTextAdjustment : uint8_t {
    ovtaSetFontSize,
    ovtaAdjustFontSize,
    ovtaPromptForFont,
    ovtaSetAlignment,
    ovtaSetLayout,
    ovtaToggleStyle,
    ovtaPromptForColor,
    ovtaPromptForFontSize,
    ovtaRemoveFormatting
};

enum class TOVMagnifyStyle : uint8_t { ovmRectangle, ovmEllipse };
enum class TOVMagnifySource : uint8_t { ovmBackgroundLayer, ovmCanvas };

// Stored as a 24-byte record in layer streams.
struct TOVLayerMagnification {
    bool Enabled = false;
    double Rate = 2.0;
    TOVMagnifyStyle Style = TOVMagnifyStyle::ovmRectangle;
    TOVMagnifySource Source = TOVMagnifySource::ovmCanvas;
    bool operator==(const TOVLayerMagnification&) const = default;
};

// Where the last paint put the layer: destination on the back buffer, source in the rendered content.
struct TOVDrawingInfo {
    int32_t XDst = 0, YDst = 0, WidthDst = 0, HeightDst = 0;
    int32_t XSrc = 0, YSrc = 0, WidthSrc = 0, HeightSrc = 0;
    bool operator==(const TOVDrawingInfo&) const = default;
};

// A soft shadow below a layer, or (as InnerGlow) a glow inside its edges. Offsets are in layer pixels.
struct TOVVSoftShadow {
    double fOffsetXD = 0, fOffsetYD = 0;
    bool Enabled = false;
    double Radius = 3.0;
    int32_t Intensity = 100; // 0..100
    TRGB ShadowColor{0, 0, 0};

    int32_t GetOffsetX() const;
    void SetOffsetX(int32_t aValue) { fOffsetXD = aValue; }
    int32_t GetOffsetY() const;
    void SetOffsetY(int32_t aValue) { fOffsetYD = aValue; }
    bool operator==(const TOVVSoftShadow&) const = default;
};
// A new layer's inner glow: white and of no intensity.
inline constexpr TOVVSoftShadow kOVDefaultInnerGlow{0, 0, false, 3.0, 0, TRGB{255, 255, 255}};

// The switches of layer behaviour that the host keeps for all its layers.
enum class TOVLayerOption : uint8_t {
    loAllowMultiSelect,
    loAutoSelectMask,
    loAutoUndoChangesByUser,
    loAutoUndoChangesByCode,
    loAutoPromptForImage,
    loAutoFixBorders,
    loAutoFixRotation,
    loDynamicCanvas,
    loKeyboardShortcuts,
    loDisableTextEditOnDblClick,
    loPreventOutOfBounds,
    loPropsOnDblClick,
    loResizeOnRotate,
    loDragSelection,
    loProtectBackground,
    loSwapBackgroundProps,
    loAutoTextEditing,
    loStampMode,
    loShowRichTextToolbar,
    loAllowReturnsInRichText,
    loAllowReturnsInPlainText,
    loShowRotationGrip,
    loCtrlClickToCopy,
    loPreventLayerDelete,
    loSnapToPos,
    loEdgeSmoothing,
    loPreventDeselection,
    loScaleMultipleLayersAsGroup
};
using TOVLayerOptions = TSet<TOVLayerOption>;

// What a mouse drag on the view is doing; layers keep their caches off while the current one changes.
enum class TOVInteractionState : uint8_t {
    ovisNone,
    ovisMeasuring,
    ovisCreatingLayer,
    ovisCreatingLineLayer,
    ovisEditingLineLayer,
    ovisResizingLayer
};

// A box in background-bitmap pixels: where a layer is, or where one paint places it (a rotated image
// paints into its turned box without moving).
struct TOVLayerBox {
    double PosX = 0, PosY = 0, Width = 0, Height = 0;
    // As the layer's integer PosX, PosY (truncated) and Width, Height (rounded, at least 1).
    int32_t Left() const;
    int32_t Top() const;
    int32_t IntWidth() const;
    int32_t IntHeight() const;
};

// Markers written to PosX or PosY to align a layer with the background layer.
inline constexpr int32_t LayerPosAlignStart = 2147483636;
inline constexpr int32_t LayerPosAlignCenter = 2147483637;
inline constexpr int32_t LayerPosAlignEnd = 2147483638;

} // namespace ov
