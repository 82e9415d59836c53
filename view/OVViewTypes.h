#pragma once

#include "graphics/canvas/TOVCanvasTypes.h"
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

// When the layers draw at reduced quality: always, after the view moved (until it is stable again), never.
enum class TOVFastDrawing : uint8_t { ovfFast, ovfDelayed, ovfNormal };

// What a mouse drag on the view is doing; layers keep their caches off while the current one changes.
enum class TOVInteractionState : uint8_t {
    ovisNone,
    ovisMeasuring,
    ovisCreatingLayer,
    ovisCreatingLineLayer,
    ovisEditingLineLayer,
    ovisResizingLayer
};

// The view posts itself this message at the end of each update to refresh its hover toolbar.
inline constexpr uint32_t OV_MSG_UPDATE_TOOLBAR = 8025;

// The view's cursors are registered under these ids; 1785 is the default view cursor.
inline constexpr int kOVFirstCursor = 1778;
inline constexpr int kOVLastCursor = 1817;
inline constexpr int kOVDefaultCursor = 1785;

} // namespace ov
