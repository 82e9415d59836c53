#pragma once

#include "platform/controls/Keys.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/Types.h"
#include "view/TOVInteractTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ov {

class TCanvas;
class TOvraluxView;

// A mouse tool of the view. The view hands every event to every enabled tool; an Exclusive form that
// answers true consumes the event, and the view's own handling of it is skipped. Everything does
// nothing by default.
class TOVUserInteraction : public TObject {
public:
    explicit TOVUserInteraction(TOvraluxView& aParent) : fParent(aParent) {}
    ~TOVUserInteraction() override = default;
    TOVUserInteraction(const TOVUserInteraction&) = delete;
    TOVUserInteraction& operator=(const TOVUserInteraction&) = delete;

    bool GetEnabled() const { return fEnabled; }
    virtual void SetEnabled(bool aValue);
    virtual bool MouseDownExclusive(TMouseButton, TShiftState, int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual void MouseDown(TMouseButton, TShiftState, int32_t /*x*/, int32_t /*y*/) {}
    virtual bool MouseMoveExclusive(TShiftState, int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual void MouseMove(TShiftState, int32_t /*x*/, int32_t /*y*/) {}
    virtual bool MouseUpExclusive(TMouseButton, TShiftState, int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual void MouseUp(TMouseButton, TShiftState, int32_t /*x*/, int32_t /*y*/) {}
    virtual void MouseLeave() {}
    // A key going down (aDown) or up; setting aKey to 0 consumes it.
    virtual void VirtualKey(uint16_t& /*aKey*/, TShiftState, bool /*aDown*/) {}
    virtual bool DoubleClickExclusive(TShiftState, int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual bool PopupMenuExclusive(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual void PointerEvent(int /*aEvent*/, int32_t /*x*/, int32_t /*y*/) {}
    virtual bool PaintRectExclusive(TCanvas&, const TRect&) { return false; }
    // Draws the tool's marks over the composite, in client coordinates, inside aClip.
    virtual void PaintRect(TCanvas&, const TRect& /*aClip*/) {}
    virtual bool PaintBackgroundExclusive(TCanvas&, const TRect&) { return false; }
    virtual bool PaintLayerExclusive(int /*aLayer*/) { return false; }
    virtual void PaintBackBuffer() {}
    virtual bool NeedBackBufferUpdate() { return false; }
    // Whether the tool wants layer aLayer's box shown.
    virtual bool NeedLayerBox(int /*aLayer*/) { return false; }
    virtual void ImageChanged(int /*aChangeSource*/) {}
    virtual bool ImageChangedExclusive(int /*aChangeSource*/) { return false; }
    virtual void ImageZoomed() {}
    virtual void ImageScrolled() {}
    virtual void ControlUpdated() {}
    virtual void SelectionChanged() {}
    virtual void ViewChanged(int /*aChange*/) {}
    virtual void WaitForImageReady() {}
    // Finishes what the tool is doing; false when nothing was finished.
    virtual bool Enact() { return false; }
    virtual void Cancel() {}
    // Drops what the tool is doing and starts over.
    virtual void Reset() {}

    bool GetCancelOnModeChange() const { return fCancelOnModeChange; }
    TOvraluxView& Parent() const { return fParent; }

protected:
    // OnUserInteraction of the view, with the view as sender.
    void NotifyUser(TOVUserInteractionEvent aEvent, int aInfo);

    TOvraluxView& fParent;
    bool fEnabled = false;
    // The tool is changing layers itself: the change notifications it causes are its own.
    bool fOwnChanges = false;
    bool fCancelOnModeChange = false;
};

// The view's tools, asked in the order added.
class TOVUserInteractionList {
public:
    // Takes the tool; returns it.
    TOVUserInteraction* Add(std::unique_ptr<TOVUserInteraction> aTool);
    int Count() const { return static_cast<int>(fTools.size()); }
    TOVUserInteraction& At(int aIndex) const { return *fTools[static_cast<size_t>(aIndex)]; }

    bool MouseDownExclusive(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y);
    void MouseDown(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y);
    bool MouseMoveExclusive(TShiftState aShift, int32_t x, int32_t y);
    void MouseMove(TShiftState aShift, int32_t x, int32_t y);
    bool MouseUpExclusive(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y);
    void MouseUp(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y);
    void MouseLeave();
    void VirtualKey(uint16_t& aKey, TShiftState aShift, bool aDown);
    bool DoubleClickExclusive(TShiftState aShift, int32_t x, int32_t y);
    bool ImageChangedExclusive(int aChangeSource);
    // Drops what every enabled tool is doing.
    void Reset();
    // Cancels the enabled tools that ask for it when the modes change.
    void CancelOnModeChange();

private:
    std::vector<std::unique_ptr<TOVUserInteraction>> fTools;
};

} // namespace ov
