#pragma once

#include "graphics/canvas/TOVCanvasTypes.h"
#include "layers/OVLayerTypes.h"
#include "platform/rtl/TSet.h"

#include <cstdint>

namespace ov {

enum class TOVBackgroundStyle : uint8_t {
    ovbsSolid,
    ovbsHorizontal,
    ovbsVertical,
    ovbsFDiagonal,
    ovbsBDiagonal,
    ovbsCross,
    ovbsDiagCross,
    ovbsChessboard,
    ovbsDiagonals,
    ovbsCropped,
    ovbsCropShadow,
    ovbsGradient,
    ovbsSoftShadow,
    ovbsPhotoLike,
    ovbsBlurredImage,
    ovbsPaper,
    ovbsMetal
};

enum class TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
constexpr bool AllowsHorizontal(TScrollStyle aStyle) {
    return aStyle == TScrollStyle::ssHorizontal || aStyle == TScrollStyle::ssBoth;
}
constexpr bool AllowsVertical(TScrollStyle aStyle) {
    return aStyle == TScrollStyle::ssVertical || aStyle == TScrollStyle::ssBoth;
}

// What a form designer previews; no effect at run time.
enum class TOVDesignTimeView : uint8_t { dvDemoPreview, dvBlank };

enum class TOVUpdateReason : uint8_t {
    ovurDefault,
    ovurScrolled,
    ovurZoomed,
    ovurSelectionChanged,
    ovurComponentStuffChanged,
    ovurImageEdited,
    ovurIO
};

enum class TOVChangeType : uint8_t {
    ovctGeneral,
    ovctDestroying,
    ovctImageChange,
    ovctLayerSelection,
    ovctFolderMView,
    ovctDocChange,
    ovctPageChange,
    ovctSelection,
    ovctView,
    ovctMouseClickPos
};

// When the layers draw at reduced quality: always, after the view moved (until it is stable again), never.
enum class TOVFastDrawing : uint8_t { ovfFast, ovfDelayed, ovfNormal };

enum class TOVFitMode : uint8_t { ovfmBoth, ovfmWidth, ovfmHeight };

enum class TOVDisplayOption : uint8_t {
    ovdoMaintainAROnZoomSelect,
    ovdoDisableAutoFitWhenZoom,
    ovdoPaintWhenOffScreen
};
using TOVDisplayOptions = TSet<TOVDisplayOption>;

enum class TOVScrollCommand : uint8_t {
    ovscPosition,
    ovscBottom,
    ovscTop,
    ovscLineDown,
    ovscLineUp,
    ovscPageDown,
    ovscPageUp,
    ovscEndScroll
};

// How what lies outside the background layer is marked.
enum class TOVSoftCropMode : uint8_t { ovsfNone, ovsfAlphaBlend, ovsfGrid, ovsfAdd };

enum class TOVDisplayGridKind : uint8_t {
    ovdgNone,
    ovdgPixelGrid,
    ovdgGuideLines,
    ovdgRulerGuides,
    ovdgSnapPoints
};

// What an animation that stopped was doing.
enum class TOVSmoothTask : uint8_t { ovstScroll, ovstZoom };

// What the mouse does to layers; at most one creation member is present at a time.
enum class TOVMouseInteractLayer : uint8_t {
    mlMoveLayers,
    mlResizeLayers,
    mlRotateLayers,
    mlCreateImageLayers,
    mlCreateShapeLayers,
    mlCreateLineLayers,
    mlCreatePolylineLayers,
    mlCreateAngleLayers,
    mlCreateTextLayers,
    mlClickCreateLineLayers,
    mlClickCreatePolylineLayers,
    mlDrawCreatePolylineLayers,
    mlClickCreateAngleLayers,
    mlEditLayerPoints
};
using TOVMouseInteractLayers = TSet<TOVMouseInteractLayer>;

// What turning a text layer turns: its text, its border only, or both.
enum class TOVLayersTextRotateMode : uint8_t { ovrmTextOnly, ovrmShapeOnly, ovrmBoth };

// A rectangle as position and size.
struct TOVRectangle {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const TOVRectangle&) const = default;
};
struct TOVDRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TOVDRect&) const = default;
};

// How a scroll bar steps: a line of LineStep zoomed pixels (-1: one canvas pixel) and a page of
// PageStep (-1: the view area); Tracking scrolls while the thumb is dragged.
struct TOVScrollBarParams {
    int32_t LineStep = -1;
    int32_t PageStep = -1;
    bool Tracking = true;
};

// The view posts itself this message at the end of each update to refresh its hover toolbar.
inline constexpr uint32_t OV_MSG_UPDATE_TOOLBAR = 8025;
// An arrow key the view posts itself: WParam the key, LParam the shift state's bits.
inline constexpr uint32_t OV_MSG_LAYER_ARROW = 8026;

// The view's cursors are registered under these ids; 1785 is the default view cursor.
inline constexpr int kOVFirstCursor = 1778;
inline constexpr int kOVLastCursor = 1817;
inline constexpr int kOVDefaultCursor = 1785;
// Over the body of a layer that moves; over a resize grip (the arrow turned to the grip); over the
// rotation grip, by the pointer's quadrant around the rotation centre.
inline constexpr int kOVMoveLayerCursor = 1790;
inline constexpr int kOVResizeCursor = 1818;
inline constexpr int kOVRotateLeftBelow = 1811, kOVRotateRightAbove = 1812, kOVRotateRightBelow = 1813,
                     kOVRotateLeftAbove = 1814;

} // namespace ov
