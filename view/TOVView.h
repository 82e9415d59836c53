#pragma once

#include "platform/controls/TCustomControl.h"
#include "view/OVViewTypes.h"

#include <functional>
#include <vector>

namespace ov {

class TOVBitmap;

// What the scrolling views share: border, background settings, scroll-bar state, the two lock
// counters and the bitmap-change callbacks. User-interface thread only.
class TOVView : public TCustomControl {
public:
    explicit TOVView(TComponent* aOwner);
    ~TOVView() override;

    // Called with the view and what changed; a handle identifies the registration.
    using TBitmapChangeEvent = std::function<void(TObject* aSender, TOVChangeType aChange)>;
    int RegisterBitmapChangeEvent(TBitmapChangeEvent aCallback);
    void RemoveBitmapChangeEvent(int aHandle);
    virtual void CallBitmapChangeEvents(TOVChangeType aChange);

    virtual TOVBitmap* GetCurrentImage() = 0;

    TColor GetBackground() const { return fBackground; }
    virtual void SetBackground(TColor aValue);
    TOVBackgroundStyle GetBackgroundStyle() const { return fBackgroundStyle; }
    void SetBackgroundStyle(TOVBackgroundStyle aValue);
    TColor GetBackgroundColor2() const { return fBackgroundColor2; }
    void SetBackgroundColor2(TColor aValue);
    TOVGDIPlusGradient GetGradientDir() const { return fGradientDir; }
    void SetGradientDir(TOVGDIPlusGradient aValue);
    TColor GetGradientEndColor() const { return fGradientEndColor; }
    void SetGradientEndColor(TColor aValue);
    int32_t GetChessboardSize() const { return fChessboardSize; }
    int32_t GetOuterMargin() const { return fOuterMargin; }
    void SetOuterMargin(int32_t aValue);
    TColor GetHighlightColor() const { return fHighlightColor; }
    TScrollStyle GetScrollBars() const { return fScrollBars; }
    virtual void SetScrollBars(TScrollStyle aValue);
    bool GetHScrollBarVisible() const { return GetScrollBarVisible(TScrollBarKind::sbHorizontal); }
    bool GetVScrollBarVisible() const { return GetScrollBarVisible(TScrollBarKind::sbVertical); }
    TOVDesignTimeView GetDesignTimeView() const { return fDesignPreview; }
    void SetDesignTimeView(TOVDesignTimeView aValue) { fDesignPreview = aValue; }
    bool GetDrawVersion() const { return fDrawVersion; }
    TOVUpdateReason GetUpdateReason() const { return fUpdateReason; }
    void SetUpdateReason(TOVUpdateReason aValue) { fUpdateReason = aValue; }

    virtual void LockPaint();
    virtual int UnlockPaint();
    virtual int NPUnlockPaint();
    virtual void LockUpdate();
    virtual int UnlockUpdate();
    int UnlockUpdateEx();
    int GetLockPaint() const { return fLockPaint; }
    int GetLockUpdate() const { return fLockUpdate; }

    // The repaint request; the view's Update does the work.
    virtual void Update() = 0;
    virtual void ImageChange(int aChangeSource) = 0;
    virtual bool HasParentWindow() const { return GetParent() != nullptr; }
    // A wheel step (aDirection -1 away from the user, +1 toward) at client (x, y).
    virtual void MouseWheelScroll(int /*aDirection*/, int32_t /*x*/, int32_t /*y*/) {}

protected:
    // Runs once, after the first window creation.
    virtual void FirstCreationHook() {}
    // The view-change notification, with its change code.
    virtual void ViewChange(int aChange) = 0;
    void CreateWnd() override;
    // Look setters: unchanged values do nothing; otherwise the reason becomes "component stuff" and the
    // view updates, optionally invalidating first.
    void LookChanged(bool aInvalidateFirst);

    TColor fBackground = clBtnFace;
    TOVBackgroundStyle fBackgroundStyle = TOVBackgroundStyle::ovbsSolid;
    TColor fBackgroundColor2 = clNone;
    TOVGDIPlusGradient fGradientDir = TOVGDIPlusGradient::gpgVertical;
    TColor fGradientEndColor = clBtnShadow;
    int32_t fChessboardSize = 16;
    int32_t fOuterMargin = 0;
    int32_t fMaxZoom = 0;
    TColor fHighlightColor = RGB(229, 57, 53);
    TScrollStyle fScrollBars = TScrollStyle::ssBoth;
    bool fScrollBarsAlwaysVisible = false;
    int fLockPaint = 0;
    int fLockUpdate = 0;
    TOVUpdateReason fUpdateReason = TOVUpdateReason::ovurDefault;
    bool fUserAction = false;
    bool fInitialized = false;
    TOVDesignTimeView fDesignPreview = TOVDesignTimeView::dvDemoPreview;
    bool fDrawVersion = false;

private:
    struct TCallback {
        int Handle;
        TBitmapChangeEvent Event;
    };
    std::vector<TCallback> fBmpChange;
    int fNextCallbackHandle = 1;
};

} // namespace ov
