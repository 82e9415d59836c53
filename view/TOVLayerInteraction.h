#pragma once

#include "graphics/OVGeometry.h"
#include "platform/controls/Keys.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Types.h"
#include "view/TOVInteractTypes.h"
#include "view/TOVLayerGrips.h"
#include "view/TOVOverlay.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ov {

class TOVLayer;
class TOvraluxView;

// The view's own work with the mouse and keys on layers: picking and selecting, moving, resizing and
// turning the selected layers, moving a rotation centre, the rubber band, the hover cursor, and the
// layer keys. It holds the state of one drag at a time; a drag remembers its layer and ends cleanly when
// that layer leaves the list. The tools come before it: the view asks them first.
class TOVLayerInteraction {
public:
    explicit TOVLayerInteraction(TOvraluxView& aView);
    TOVLayerInteraction(const TOVLayerInteraction&) = delete;
    TOVLayerInteraction& operator=(const TOVLayerInteraction&) = delete;

    void MouseDown(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y);
    void MouseMove(TShiftState aShift, int32_t x, int32_t y);
    void MouseUp(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y);
    void DoubleClick(TShiftState aShift, int32_t x, int32_t y);
    // Ends a drag where it stands, with its final event, as a release would.
    void EndDrag();
    bool Dragging() const { return fState != TState::Idle; }
    // A layer is being moved or resized (the view draws fast meanwhile).
    bool MovingOrResizing() const { return fState == TState::Moving || fState == TState::Resizing; }
    // The rubber band being dragged (client coordinates), empty when none.
    TRect RubberBand() const;

    // ---- Keys ---------------------------------------------------------------------------------------------
    void KeyDown(uint16_t& aKey, TShiftState aShift);
    void KeyUp(uint16_t& aKey, TShiftState aShift);
    // The Alt key went down or up.
    void AltChanged(bool aAlt);
    // The posted arrow key: moves or sizes the selected layers while the key is really down.
    void ArrowKey(uint16_t aKey, TShiftState aShift);
    void LayersProcessKeyDown(uint16_t& aKey, TShiftState aShift, bool aAllowDelete, bool aAllowArrange,
                              bool aAllowTextChanges);

    // ---- Steps every drag and key uses --------------------------------------------------------------------
    int32_t LayerSnapPos(double aPos) const;
    void MoveSelectedLayers(int32_t aDX, int32_t aDY);
    void ResizeLayersToMouse(int32_t x, int32_t y, bool aAlt);
    void RotateSelectedLayers(double aAngle, bool aShift);
    void LayersRepositionAll(int32_t aMoveX, int32_t aMoveY, bool aSelectedOnly, bool aSizing,
                             bool aMaintainRelativePos);
    void LayersRotateAll(double aValue, bool aSelectedOnly, bool aFixRotations);
    void LayersSizeAll(double aHorzSizing, double aVertSizing, bool aSelectedOnly, bool aFixSizes,
                       bool aScalePosition);

    // The floating hint near the pointer (operation, text), cleared with an empty text.
    void ShowHint(int aOperation, const std::string& aText, TPoint aAt);
    const std::string& HintText() const { return fHint.Text; }
    TOVDecoration& Marks() { return fMarks; }

private:
    enum class TState : uint8_t { Idle, Moving, Resizing, Rotating, MovingCentre, RubberBand };

    // Whether a double click at (x, y) on aLayer hits text that opens the in-place editor.
    bool OnEditableText(TOVLayer& aLayer, int32_t x, int32_t y) const;

    // The rubber band and the hint, drawn over the composite.
    class TMarks : public TOVDecoration {
    public:
        explicit TMarks(TOVLayerInteraction& aOwner) : fOwner(aOwner) {}
        TRect GetBounds() const override;
        void Draw(TOVBitmap& aDest, TPoint aOrigin, const TRect& aClip) const override;

    private:
        TOVLayerInteraction& fOwner;
    };
    struct THint {
        std::string Text;
        TRect Bounds;
    };
    // A layer's size before a turn, to size it again after (resize on rotate).
    struct TUnturned {
        TOVLayer* Layer;
        double Width, Height, Rotate;
    };

    // The drag's layer, or null when it has left the list (which ends the drag).
    TOVLayer* DragLayer();
    void StartDrag(TState aState, int aLayer, int32_t x, int32_t y);
    void PressLayers(TShiftState aShift, int32_t x, int32_t y);
    bool PressRotation(int32_t x, int32_t y);
    void PressMove(TShiftState aShift, int32_t x, int32_t y, int aHit);
    void Hover(TShiftState aShift, int32_t x, int32_t y);
    bool NearCornerRotation(int32_t x, int32_t y) const;
    // Every unlocked selected layer, the background only when selected; with aAlso that layer too.
    std::vector<TOVLayer*> AffectedLayers(bool aSelectedOnly, const TOVLayer* aAlso = nullptr) const;
    // OnLayerMoveSize on the new geometry; false when its handler added, removed or moved layers.
    bool AdjustMoveSize(TOVLayer& aLayer, TOVLayerEvent aEvent, double& x, double& y, double& w, double& h);
    bool KeepsProportions(const TOVLayer& aLayer, TOVGrip aGrip, bool aAlt) const;
    void ScaleRect(double& x, double& y, double& w, double& h, double aFX, double aFY, bool aLeftMoves,
                   bool aTopMoves) const;
    void AutoScroll(int32_t x, int32_t y);
    void MarksChanged();
    // The layers draw fast for a while: a drag of them started or goes on.
    void DelayQuality();
    void SaveUndo(const std::string& aCaption) const;
    void Notify(int aLayer, TOVLayerEvent aEvent);

    TOvraluxView& fView;
    TState fState = TState::Idle;
    TOVLayer* fLayer = nullptr; // the drag's layer
    TGUID fLayerGuid{};
    int fLayerIndex = -1;
    uint64_t fStructure = 0;
    TOVGrip fGrip = TOVGrip::ovNone;
    bool fStarted = false, fMoved = false;
    double fRotateOffset = 0;
    TPoint fRotateCentre;
    TRect fResizeBox;
    double fRatio = 1;
    TPoint fPress, fPrevious;
    // The pointer in bitmap pixels at the last resize step.
    TDPoint fPrevBitmap;
    int32_t fPressViewX = 0, fPressViewY = 0;
    std::vector<TUnturned> fUnturned;
    THint fHint;
    TRect fShownMarks;
    TMarks fMarks{*this};
};

} // namespace ov
