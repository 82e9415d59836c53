#pragma once

#include "graphics/OVGeometry.h"
#include "layers/OVLayerTypes.h"
#include "view/TOVInteractTypes.h"
#include "view/TOVUserInteraction.h"

namespace ov {

// The tool that creates a layer by dragging its rectangle: the layer appears at the first real move,
// follows the pointer, and stays at the release when it is large enough.
class TOVLayerCreateInteraction : public TOVUserInteraction {
public:
    explicit TOVLayerCreateInteraction(TOvraluxView& aParent) : TOVUserInteraction(aParent) {}

    TOVLayerKind GetLayerKind() const { return fLayerKind; }
    void SetLayerKind(TOVLayerKind aValue) { fLayerKind = aValue; }
    // Width / height the rectangle keeps (0 or below: free), and fixed sizes in bitmap pixels (0: free).
    double GetLockAspectRatio() const { return fLockAspectRatio; }
    void SetLockAspectRatio(double aValue) { fLockAspectRatio = aValue; }
    int32_t GetLockWidth() const { return fLockWidth; }
    void SetLockWidth(int32_t aValue) { fLockWidth = aValue; }
    int32_t GetLockHeight() const { return fLockHeight; }
    void SetLockHeight(int32_t aValue) { fLockHeight = aValue; }
    // A drag is in progress.
    bool Active() const { return fCreatingLayer; }
    int GetCreatingLayerIdx() const { return fCreatingLayerIdx; }
    // Sets the rectangle of the layer being created, in bitmap pixels.
    void SetSel(int32_t x, int32_t y, int32_t aWidth, int32_t aHeight);

    bool MouseDownExclusive(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y) override;
    bool MouseMoveExclusive(TShiftState aShift, int32_t x, int32_t y) override;
    void MouseUp(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y) override;
    void VirtualKey(uint16_t& aKey, TShiftState aShift, bool aDown) override;
    bool NeedLayerBox(int aLayer) override;
    bool ImageChangedExclusive(int aChangeSource) override;
    bool Enact() override;
    void Cancel() override;
    void Reset() override;

private:
    // The layer's rectangle from the two points, in bitmap pixels; aAlt as held now.
    void PlaceLayer(bool aAlt);
    void EndDrag();

    TDPoint fScreenPt1, fScreenPt2;
    // The rectangle's size as last placed, in bitmap pixels.
    TDPoint fPlacedSize;
    TOVLayerKind fLayerKind = TOVLayerKind::ovlkShape;
    bool fCreatingLayer = false;
    int fCreatingLayerIdx = -1;
    int fPreviousLayer = -1;
    bool fIsRuler = false;
    TPoint fLastMousePos;
    double fLockAspectRatio = -1.0;
    int32_t fLockWidth = 0, fLockHeight = 0;
};

} // namespace ov
