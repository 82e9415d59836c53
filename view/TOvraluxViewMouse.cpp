// The view's mouse and keys: the layer modes, and every event handed first to the tools, then to the
// view's own layer work.

#include "view/TOVLayerCreateInteraction.h"
#include "view/TOVLayerInteraction.h"
#include "view/TOVLayerPointsInteraction.h"
#include "view/TOvraluxView.h"

namespace ov {

using enum TOVMouseInteractLayer;
using enum TOVMouseInteract;

namespace {

// Handles the view's layer mouse modes and routes its mouse and key events. SetMouseInteractLayers
// reduces a mode set to at most one creation mode, removes general modes that conflict, sets up
// the creation and points tools, and fixes borders or rotations when the rotate mode is kept or
// dropped. Each mouse event goes first to fTools' exclusive handler. If that does not claim it,
// the event goes to the tools and then to fLayerInteraction, and finally to TOVView. Key events go
// to TOVView first, then to the tools and the layer interaction while the key has not been zeroed.
// These constants are the mode groups used in that reduction.
constexpr TOVMouseInteractLayers kCreationModes{
    mlCreateImageLayers,        mlCreateShapeLayers,     mlCreateLineLayers,      mlCreatePolylineLayers,
    mlCreateAngleLayers,        mlCreateTextLayers,      mlClickCreateLineLayers, mlClickCreatePolylineLayers,
    mlDrawCreatePolylineLayers, mlClickCreateAngleLayers};
constexpr TOVMouseInteractLayers kEditingModes{mlMoveLayers, mlResizeLayers, mlRotateLayers};
constexpr TOVMouseInteractGeneral kSelectionModes{miSelect, miSelectPolygon, miSelectCircle,
                                                  miSelectMagicWand, miSelectLasso};

// Only moving, resizing and turning, or only point editing.
bool EditingOnly(TOVMouseInteractLayers aModes) {
    // An empty set is not editing-only. Example: {mlMoveLayers, mlRotateLayers} is true,
    // {mlEditLayerPoints} is true, and {mlMoveLayers, mlEditLayerPoints} is false.
    return !aModes.Empty() &&
           ((aModes - kEditingModes).Empty() || aModes == TOVMouseInteractLayers{mlEditLayerPoints});
}

TOVLayerKind CreationKind(TOVMouseInteractLayer aMode) {
    // mlCreateShapeLayers, like any value not listed, maps to a shape layer.
    switch (aMode) {
    case mlCreateImageLayers:
        return TOVLayerKind::ovlkImage;
    case mlCreateLineLayers:
    case mlClickCreateLineLayers:
        return TOVLayerKind::ovlkLine;
    case mlCreatePolylineLayers:
    case mlClickCreatePolylineLayers:
    case mlDrawCreatePolylineLayers:
        return TOVLayerKind::ovlkPolyline;
    case mlCreateAngleLayers:
    case mlClickCreateAngleLayers:
        return TOVLayerKind::ovlkAngle;
    case mlCreateTextLayers:
        return TOVLayerKind::ovlkText;
    default:
        return TOVLayerKind::ovlkShape;
    }
}

} // namespace

void TOvraluxView::SetMouseInteractLayers(TOVMouseInteractLayers aValue) {
    // The old set is kept to find newly added creation modes and to detect leaving or keeping the
    // rotate mode.
    const TOVMouseInteractLayers old = fMsInteractLayers;
    // Tools and drags stop before the modes change, so nothing carries on under the old mode.
    fTools.CancelOnModeChange();
    fLayerInteraction->EndDrag();
    SetCursor(kOVDefaultCursor);

    // One creation mode at most: the one just added, else the first one present.
    const TOVMouseInteractLayers creations = aValue & kCreationModes;
    if (!creations.Empty()) {
        // The newly added creation mode wins; if none was added, the first in enum order wins.
        // Example: old {mlCreateLineLayers} and new {line, text} keep only text.
        const TOVMouseInteractLayers added = creations - old;
        const TOVMouseInteractLayers from = added.Empty() ? creations : added;
        for (int m = static_cast<int>(mlCreateImageLayers); m <= static_cast<int>(mlClickCreateAngleLayers);
             ++m)
            if (from.Contains(static_cast<TOVMouseInteractLayer>(m))) {
                aValue =
                    (aValue - kCreationModes) | TOVMouseInteractLayers{static_cast<TOVMouseInteractLayer>(m)};
                break;
            }
        // A creation mode keeps only the zoom, scroll, PDF text and double-click zoom general
        // modes.
        fMsInteractGeneral =
            fMsInteractGeneral &
            TOVMouseInteractGeneral{miZoom, miMovingScroll, miSmoothZoom, miPdfSelectText, miDblClickZoom};
    }
    if (!aValue.Empty()) {
        // Any layer mode removes these tool modes. Selection modes survive only when editing-only.
        // Taken with the line above, a creation mode leaves only miMovingScroll and
        // miDblClickZoom.
        fMsInteractGeneral -=
            {miScroll,           miSelectZoom,   miCropTool,     miBrushTool,     miCloneTool,
             miRotateTool,       miColorFill,    miAlphaFill,    miMeasureLength, miMeasureRect,
             miMeasureEllipse,   miMeasurePath,  miMeasureAngle, miColorPicker,   miRetouchTool,
             miAdjustBlackWhite, miTransformTool};
        if (!EditingOnly(aValue))
            fMsInteractGeneral -= kSelectionModes;
        fMsInteractGeneral -= {miZoom, miSmoothZoom, miPdfSelectText};
    }

    // The creation tool works for the drag modes; the click modes are the points tool's.
    const TOVMouseInteractLayers dragCreation{mlCreateImageLayers, mlCreateShapeLayers,
                                              mlCreateLineLayers,  mlCreatePolylineLayers,
                                              mlCreateAngleLayers, mlCreateTextLayers};
    // The creation tool serves only the drag creation modes.
    fCreateTool->SetEnabled(!(aValue & dragCreation).Empty());
    const TOVMouseInteractLayers clickCreation{mlClickCreateLineLayers, mlClickCreatePolylineLayers,
                                               mlDrawCreatePolylineLayers, mlClickCreateAngleLayers};
    fPointsTool->SetEnabled(!(aValue & clickCreation).Empty() || aValue.Contains(mlEditLayerPoints));
    // The three flags are: a click creation mode is on, point editing is on, and drawn polylines
    // are on.
    fPointsTool->SetModes(!(aValue & clickCreation).Empty(), aValue.Contains(mlEditLayerPoints),
                          aValue.Contains(mlDrawCreatePolylineLayers));
    // After the reduction above at most one creation mode remains, so both tools get that mode's
    // layer kind.
    for (int m = static_cast<int>(mlCreateImageLayers); m <= static_cast<int>(mlClickCreateAngleLayers); ++m)
        if (aValue.Contains(static_cast<TOVMouseInteractLayer>(m))) {
            fCreateTool->SetLayerKind(CreationKind(static_cast<TOVMouseInteractLayer>(m)));
            fPointsTool->SetLayerKind(CreationKind(static_cast<TOVMouseInteractLayer>(m)));
        }

    // Keeping rotate fixes borders when loAutoFixBorders is set; dropping rotate fixes rotations
    // when loAutoFixRotation is set. These calls run before the new set is stored.
    if (old.Contains(mlRotateLayers)) {
        if (aValue.Contains(mlRotateLayers) && fLayerOptions.Contains(TOVLayerOption::loAutoFixBorders))
            LayersFixBorders(-3);
        else if (!aValue.Contains(mlRotateLayers) &&
                 fLayerOptions.Contains(TOVLayerOption::loAutoFixRotation))
            LayersFixRotations(-3);
    }
    fMsInteractLayers = aValue;
    // The rotation grip option is only ever turned on here, never off.
    if (EditingOnly(aValue) && !(fMsInteractGeneral & kSelectionModes).Empty() &&
        aValue.Contains(mlRotateLayers))
        fLayerOptions.Include(TOVLayerOption::loShowRotationGrip);
    RefreshLayerBoxes();
    Update();
}

void TOvraluxView::SetMouseInteractGeneral(TOVMouseInteractGeneral aValue) {
    // Stored as given, without the cleanup that the layer mode setter does.
    fMsInteractGeneral = aValue;
}

bool TOvraluxView::PointsToolActive() const {
    // The points tool counts as active only while it is also enabled.
    return fPointsTool->GetEnabled() && fPointsTool->GetActive();
}

void TOvraluxView::LayersActivateTextEditor(int aIndex) {
    fTextEditing->Activate(aIndex);
}

void TOvraluxView::LayersCancelEditor(bool aSaveChanges) {
    fTextEditing->Cancel(aSaveChanges);
}

TCustomEdit* TOvraluxView::LayersTextEditor() const {
    // Returns the editor only while the editing layer index is above zero, otherwise nullptr.
    return GetEditingLayer() > 0 ? fTextEditing->Editor() : nullptr;
}

// ---- Events ----------------------------------------------------------------------------------------------

void TOvraluxView::MouseDown(TMouseButton aButton, TShiftState aShift, int32_t X, int32_t Y) {
    // A click gives the view the keys, whatever the modes.
    if (aButton == TMouseButton::mbLeft && GetEditingLayer() >= 0)
        LayersCancelEditor(true);
    // A click gives the view the keys whatever the modes.
    if (!Focused() && CanFocus())
        SetFocus();
    // Only a left double click reaches the tools and layers, and an exclusive tool can keep it
    // from the layer interaction.
    if (aShift.Contains(TShiftStateItem::ssDouble)) {
        if (aButton == TMouseButton::mbLeft && !fTools.DoubleClickExclusive(aShift, X, Y))
            fLayerInteraction->DoubleClick(aShift, X, Y);
    } else if (!fTools.MouseDownExclusive(aButton, aShift, X, Y)) {
        // When no tool claims the press, the tools see it before the layer interaction does.
        fTools.MouseDown(aButton, aShift, X, Y);
        fLayerInteraction->MouseDown(aButton, aShift, X, Y);
    }
    // The base view gets the event in every case.
    TOVView::MouseDown(aButton, aShift, X, Y);
}

void TOvraluxView::MouseMove(TShiftState aShift, int32_t X, int32_t Y) {
    // Same routing as MouseDown: an exclusive tool keeps the move from the layer interaction.
    if (!fTools.MouseMoveExclusive(aShift, X, Y)) {
        fTools.MouseMove(aShift, X, Y);
        fLayerInteraction->MouseMove(aShift, X, Y);
    }
    TOVView::MouseMove(aShift, X, Y);
}

void TOvraluxView::MouseUp(TMouseButton aButton, TShiftState aShift, int32_t X, int32_t Y) {
    // Same routing for the release.
    if (!fTools.MouseUpExclusive(aButton, aShift, X, Y)) {
        fTools.MouseUp(aButton, aShift, X, Y);
        fLayerInteraction->MouseUp(aButton, aShift, X, Y);
    }
    TOVView::MouseUp(aButton, aShift, X, Y);
}

void TOvraluxView::MouseLeave() {
    fTools.MouseLeave();
    // The hint is cleared only when no drag is under way.
    if (!fLayerInteraction->Dragging())
        fLayerInteraction->ShowHint(0, {}, {});
    TOVView::MouseLeave();
}

void TOvraluxView::MouseCaptureLost() {
    // Tools reset and the drag ends so no half-done action stays once the mouse capture is gone.
    fTools.Reset();
    fLayerInteraction->EndDrag();
    TOVView::MouseCaptureLost();
}

void TOvraluxView::KeyDown(uint16_t& aKey, TShiftState aShift) {
    // The base view goes first. Each handler that sets aKey to 0 stops the ones after it, which is
    // why the key is checked again before the layer interaction.
    TOVView::KeyDown(aKey, aShift);
    if (aKey != 0)
        fTools.VirtualKey(aKey, aShift, true);
    if (aKey != 0)
        fLayerInteraction->KeyDown(aKey, aShift);
}

void TOvraluxView::KeyUp(uint16_t& aKey, TShiftState aShift) {
    // Same order and zero check as KeyDown.
    TOVView::KeyUp(aKey, aShift);
    if (aKey != 0)
        fTools.VirtualKey(aKey, aShift, false);
    if (aKey != 0)
        fLayerInteraction->KeyUp(aKey, aShift);
}

// ---- Forwarded names -------------------------------------------------------------------------------------

void TOvraluxView::LayersProcessKeyDown(uint16_t& aKey, TShiftState aShift, bool aAllowDelete,
                                        bool aAllowArrange, bool aAllowTextChanges) {
    // Handled entirely by the layer interaction, with the caller's permissions passed on.
    fLayerInteraction->LayersProcessKeyDown(aKey, aShift, aAllowDelete, aAllowArrange, aAllowTextChanges);
}

int32_t TOvraluxView::LayerSnapPos(double aPos) const {
    // The snapped position is computed by the layer interaction.
    return fLayerInteraction->LayerSnapPos(aPos);
}

void TOvraluxView::LayersRepositionAll(int32_t aMoveX, int32_t aMoveY, bool aSelectedOnly, bool aSizing,
                                       bool aMaintainRelativePos) {
    fLayerInteraction->LayersRepositionAll(aMoveX, aMoveY, aSelectedOnly, aSizing, aMaintainRelativePos);
}

void TOvraluxView::LayersRotateAll(double aValue, bool aSelectedOnly, bool aFixRotations) {
    fLayerInteraction->LayersRotateAll(aValue, aSelectedOnly, aFixRotations);
}

void TOvraluxView::LayersSizeAll(double aHorzSizing, double aVertSizing, bool aSelectedOnly, bool aFixSizes,
                                 bool aScalePosition) {
    fLayerInteraction->LayersSizeAll(aHorzSizing, aVertSizing, aSelectedOnly, aFixSizes, aScalePosition);
}

} // namespace ov
