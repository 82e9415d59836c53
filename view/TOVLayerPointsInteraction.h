#pragma once

#include "graphics/OVGeometry.h"
#include "layers/OVLayerTypes.h"
#include "view/TOVInteractTypes.h"
#include "view/TOVUserInteraction.h"

namespace ov {

class TOVLayer;

// The tool that makes line, polyline and angle layers point by point and edits their points: a line
// from a press to its release, a polyline by clicks (or drawn while the button is held) that closes near
// its start, an angle by three clicks; with editing on, a point is dragged, Ctrl-clicked away, or added
// by a click on a polyline's segment.
class TOVLayerPointsInteraction : public TOVUserInteraction {
public:
    explicit TOVLayerPointsInteraction(TOvraluxView& aParent);

    TOVLayerKind GetLayerKind() const { return fLayerKind; }
    void SetLayerKind(TOVLayerKind aValue) { fLayerKind = aValue; }
    void SetModes(bool aCanCreate, bool aCanEdit, bool aContinuous);
    bool GetActive() const { return fActive; }
    int GetCreatingLayerIdx() const { return fCreatingLayerIdx; }
    int GetEditingLayerIdx() const { return fEditingLayerIdx; }

    bool MouseDownExclusive(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y) override;
    bool MouseMoveExclusive(TShiftState aShift, int32_t x, int32_t y) override;
    bool MouseUpExclusive(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y) override;
    bool DoubleClickExclusive(TShiftState aShift, int32_t x, int32_t y) override;
    void VirtualKey(uint16_t& aKey, TShiftState aShift, bool aDown) override;
    bool NeedLayerBox(int aLayer) override;
    bool ImageChangedExclusive(int aChangeSource) override;
    // Finishes the layer being created; false when it was too small (and is gone).
    bool Enact() override;
    void Cancel() override;
    void Reset() override;

private:
    bool Creating() const { return fActive && fEditingLayerIdx < 0; }
    TOVLayer* CreatingLayer() const;
    // Starts a creation at client (x, y).
    void StartCreating(int32_t x, int32_t y);
    void CreateLayer();
    // Where the points of the layer being created go with the pointer at (x, y).
    void PlacePoints(int32_t x, int32_t y, bool aSnap);
    void MoveEditedPoint(int32_t x, int32_t y, bool aSnap);
    // Curves the line being curved so that its arc passes the pointer.
    void CurveLine(int32_t x, int32_t y);
    // Removes a polyline's point when more than two remain; false (and a beep) otherwise.
    bool DeletePoint(int aLayer, int aPoint);
    bool NearFirstPoint() const;
    void ResetState();

    TDPoint fScreenPt1, fScreenPt2, fScreenPtPrev;
    TOVLayerKind fLayerKind = TOVLayerKind::ovlkLine;
    bool fActive = false;
    int fCreatingLayerIdx = -1;
    int fPreviousLayer = -1;
    int32_t fCreatingPtCount = 0;
    int32_t fCreatingPtConfirmed = 0;
    int fEditingLayerIdx = -1;
    int32_t fEditingLayerPt = -1;
    int fCurvingLayerIdx = -1;
    bool fContinuous = false;
    bool fCanCreate = false;
    bool fCanEdit = false;
    bool fIsRuler = false;
    int32_t fCurveStartPoint = -1;
    TPoint fLastMousePos;
};

} // namespace ov
