#pragma once

// The sets, settings and events of mouse and keyboard work on layers.

#include "layers/OVLayerTypes.h"
#include "platform/controls/Keys.h"
#include "platform/rtl/TSet.h"
#include "view/TOVLayerList.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ov {

class TObject;

// The view's general mouse tools. Only their presence is kept here: the layer modes take some of them
// away, and the layer work asks whether a selection or measuring tool holds the mouse.
enum class TOVMouseInteract : uint8_t {
    miZoom,
    miSmoothZoom,
    miDblClickZoom,
    miScroll,
    miMovingScroll,
    miSelectZoom,
    miSelect,
    miSelectPolygon,
    miSelectCircle,
    miSelectMagicWand,
    miSelectLasso,
    miCropTool,
    miBrushTool,
    miCloneTool,
    miRotateTool,
    miColorFill,
    miAlphaFill,
    miMeasureLength,
    miMeasureRect,
    miMeasureEllipse,
    miMeasurePath,
    miMeasureAngle,
    miColorPicker,
    miRetouchTool,
    miAdjustBlackWhite,
    miTransformTool,
    miPdfSelectText
};
using TOVMouseInteractGeneral = TSet<TOVMouseInteract>;

// How the image selection and the layer picking behave; only the members the layer work reads.
enum class TOVSelectionOption : uint8_t {
    ovsoAnimated,
    ovsoSizeable,
    ovsoMoveable,
    ovsoCanScroll,
    ovsoAllowMoveByKeyboard,
    ovsoCircleSizeable,
    ovsoPolygonSizeable,
    ovsoSelectTranspLayers,
    ovsoRightButtonSelectLayers
};
using TOVSelectionOptions = TSet<TOVSelectionOption>;

// When a resize keeps the layer's proportions.
enum class TOVLayersResizeAspectRatio : uint8_t {
    ovarDisabled,
    ovarALTKey,
    ovarAlways,
    ovarAlwaysOnCornerGrip,
    ovarLayerDefaultOnCornerGrip
};

// When a polyline made by clicks closes.
enum class TOVAutoCloseMode : uint8_t { ovcmNever, ovcmOnNearFinish, ovcmAlways };

// A modifier that acts as if held for one rule.
enum class TOVShiftLock : uint8_t {
    ovssCtrl_SubFromSel,
    ovssCtrl_KeySizing,
    ovssCtrl_DelPoint,
    ovssShift_AddToSel,
    ovssShift_AddLyrSel,
    ovssShift_FastMove,
    ovssShift_RotateLock,
    ovssShift_LineLock,
    ovssShift_CircularCurve,
    ovssShift_MoveSnapping,
    ovssAlt_Curve,
    ovssAlt_MaintainAR,
    ovssAlt_InvertWheel
};
using TOVShiftLocks = TSet<TOVShiftLock>;

// What the layer tools report through OnUserInteraction; the values are the event numbers.
enum class TOVUserInteractionEvent : uint8_t {
    oviLayerCreateStart = 23,
    oviLayerCreating = 24,
    oviLayerCreateEnacted = 25,
    oviLayerCreateCanceled = 26,
    oviLayerPointsStart = 27,
    oviLayerPointAdded = 28,
    oviLayerPointMoving = 29,
    oviLayerPointRemoved = 30,
    oviLayerPointsCreated = 31,
    oviLayerPointsEdited = 32,
    oviLayerPointsCanceled = 33,
    oviMeasuringLength = 34,
    oviMeasuringArea = 35
};

// The floating hint's operations.
inline constexpr int kOVHintCreating = 114, kOVHintLineLength = 116, kOVHintPolylinePoint = 117,
                     kOVHintPosition = 119, kOVHintSize = 120, kOVHintAngle = 121, kOVHintSweep = 132,
                     kOVHintRuler = 800, kOVHintLayer = 801;

// The sender is the view, or the tool that creates the layer.
using TOVLayerMoveSizeEvent =
    std::function<void(TObject* aSender, int aLayer, TOVLayerEvent aEvent, double& aPosX, double& aPosY,
                       double& aWidth, double& aHeight)>;
using TOVUserInteractionNotify =
    std::function<void(TObject* aSender, TOVUserInteractionEvent aEvent, int aInfo)>;
// May change the text (empty: no hint) and where it shows (client coordinates of its top-left corner).
using TOVInteractionHintEvent =
    std::function<void(TObject* aSender, int aOperation, std::string& aText, int& aX, int& aY)>;

// The view's settings and events of layer work with the mouse and keys, with their defaults; the view
// shows them as its own.
class TOVLayerInteractProps {
public:
    TOVMouseInteractGeneral GetMouseInteractGeneral() const { return fMsInteractGeneral; }
    // The snapping grid's step in bitmap pixels; below 6 nothing snaps.
    int32_t GetLayersSnapDist() const { return fLayersSnapDist; }
    void SetLayersSnapDist(int32_t aValue) { fLayersSnapDist = aValue; }
    TOVLayersResizeAspectRatio GetLayersResizeAspectRatio() const { return fLayersResizeAspectRatio; }
    void SetLayersResizeAspectRatio(TOVLayersResizeAspectRatio aValue) { fLayersResizeAspectRatio = aValue; }
    TOVAutoCloseMode GetLayersAutoClosePolylines() const { return fLayersAutoClosePolylines; }
    void SetLayersAutoClosePolylines(TOVAutoCloseMode aValue) { fLayersAutoClosePolylines = aValue; }
    int32_t GetLayersCurvePoints() const { return fLayersCurvePoints; }
    void SetLayersCurvePoints(int32_t aValue) { fLayersCurvePoints = aValue; }
    TOVShiftLocks GetShiftKeyLock() const { return fShiftKeyLock; }
    void SetShiftKeyLock(TOVShiftLocks aValue) { fShiftKeyLock = aValue; }
    // Whether modifier aKey counts as held for the rule that aLock names: in aShift, or locked.
    bool Held(TShiftState aShift, TShiftStateItem aKey, TOVShiftLock aLock) const {
        return aShift.Contains(aKey) || fShiftKeyLock.Contains(aLock);
    }
    TOVSelectionOptions GetSelectionOptions() const { return fSelectionOptions; }
    void SetSelectionOptions(TOVSelectionOptions aValue) { fSelectionOptions = aValue; }

    void SetOnLayerMoveSize(TOVLayerMoveSizeEvent aEvent) { fOnLayerMoveSize = std::move(aEvent); }
    const TOVLayerMoveSizeEvent& GetOnLayerMoveSize() const { return fOnLayerMoveSize; }
    void SetOnUserInteraction(TOVUserInteractionNotify aEvent) { fOnUserInteraction = std::move(aEvent); }
    const TOVUserInteractionNotify& GetOnUserInteraction() const { return fOnUserInteraction; }
    void SetOnInteractionHint(TOVInteractionHintEvent aEvent) { fOnInteractionHint = std::move(aEvent); }
    const TOVInteractionHintEvent& GetOnInteractionHint() const { return fOnInteractionHint; }

protected:
    TOVMouseInteractGeneral fMsInteractGeneral;
    int32_t fLayersSnapDist = 10;
    TOVLayersResizeAspectRatio fLayersResizeAspectRatio = TOVLayersResizeAspectRatio::ovarALTKey;
    TOVAutoCloseMode fLayersAutoClosePolylines = TOVAutoCloseMode::ovcmOnNearFinish;
    int32_t fLayersCurvePoints = 30;
    TOVShiftLocks fShiftKeyLock;
    TOVSelectionOptions fSelectionOptions{TOVSelectionOption::ovsoAnimated,
                                          TOVSelectionOption::ovsoSizeable,
                                          TOVSelectionOption::ovsoMoveable,
                                          TOVSelectionOption::ovsoCanScroll,
                                          TOVSelectionOption::ovsoAllowMoveByKeyboard,
                                          TOVSelectionOption::ovsoCircleSizeable,
                                          TOVSelectionOption::ovsoPolygonSizeable};
    TOVLayerMoveSizeEvent fOnLayerMoveSize;
    TOVUserInteractionNotify fOnUserInteraction;
    TOVInteractionHintEvent fOnInteractionHint;
};

} // namespace ov
