/*
 * Gives the scrolling views their common behaviour. Bitmap-change callbacks are kept with integer
 * handles and are all called once more with ovctDestroying when the view goes. Two counters hold
 * back repaints: the Unlock forms call Update when the count reaches zero, the NP and Ex forms
 * only count down. FirstCreationHook runs after the first window creation only. The look setters
 * ignore unchanged values and go through LookChanged, which sets the update reason before calling
 * Update.
 */
#include "view/TOVView.h"

#include <algorithm>

namespace ov {

TOVView::TOVView(TComponent* aOwner) : TCustomControl(aOwner) {
    // A single border and a tab stop, so the view can take keyboard focus.
    SetBorderStyle(TBorderStyle::bsSingle);
    fTabStop = true;
}

TOVView::~TOVView() {
    // Every registered callback learns, in order, that the view goes.
    const std::vector<TCallback> callbacks = std::move(fBmpChange);
    for (const TCallback& c : callbacks)
        if (c.Event)
            c.Event(this, TOVChangeType::ovctDestroying);
}

int TOVView::RegisterBitmapChangeEvent(TBitmapChangeEvent aCallback) {
    // Handles start at 1 and only grow, so none is ever reused: the first registration returns 1
    // and the second 2.
    fBmpChange.push_back({fNextCallbackHandle, std::move(aCallback)});
    return fNextCallbackHandle++;
}

void TOVView::RemoveBitmapChangeEvent(int aHandle) {
    // An unknown handle removes nothing.
    std::erase_if(fBmpChange, [aHandle](const TCallback& c) { return c.Handle == aHandle; });
}

void TOVView::CallBitmapChangeEvents(TOVChangeType aChange) {
    // A copy: a callback may register or remove callbacks.
    const std::vector<TCallback> callbacks = fBmpChange;
    for (const TCallback& c : callbacks)
        if (c.Event)
            c.Event(this, aChange);
}

void TOVView::CreateWnd() {
    TCustomControl::CreateWnd();
    // CreateWnd can run again when the window is recreated; the flag keeps the hook to the first
    // time.
    if (!fInitialized) {
        fInitialized = true;
        FirstCreationHook();
    }
}

void TOVView::LockPaint() {
    ++fLockPaint;
}

// The count never goes below 0, and Update runs whenever it is 0 afterwards, including an unlock
// that was not locked.
int TOVView::UnlockPaint() {
    if (fLockPaint > 0)
        --fLockPaint;
    if (fLockPaint == 0)
        Update();
    return fLockPaint;
}

int TOVView::NPUnlockPaint() {
    if (fLockPaint > 0)
        --fLockPaint;
    return fLockPaint;
}

void TOVView::LockUpdate() {
    ++fLockUpdate;
}

int TOVView::UnlockUpdate() {
    // Unlike UnlockPaint, Update runs only when this call brings the count from 1 to 0; an unlock
    // at 0 does nothing.
    if (fLockUpdate > 0) {
        --fLockUpdate;
        if (fLockUpdate == 0)
            Update();
    }
    return fLockUpdate;
}

int TOVView::UnlockUpdateEx() {
    if (fLockUpdate > 0)
        --fLockUpdate;
    return fLockUpdate;
}

void TOVView::LookChanged(bool aInvalidateFirst) {
    if (aInvalidateFirst)
        Invalidate();
    // The reason is set before Update so that Update sees it.
    fUpdateReason = TOVUpdateReason::ovurComponentStuffChanged;
    Update();
}

void TOVView::SetBackground(TColor aValue) {
    if (aValue == fBackground)
        return;
    fBackground = aValue;
    LookChanged(false);
}

#define OV_LOOK_SETTER(Name, Field, Type, InvalidateFirst)                                                   \
    void TOVView::Set##Name(Type aValue) {                                                                   \
        if (aValue == Field)                                                                                 \
            return;                                                                                          \
        Field = aValue;                                                                                      \
        LookChanged(InvalidateFirst);                                                                        \
    }
// Style and second colour invalidate before updating; gradient direction, end colour and margin
// only update.
OV_LOOK_SETTER(BackgroundStyle, fBackgroundStyle, TOVBackgroundStyle, true)
OV_LOOK_SETTER(BackgroundColor2, fBackgroundColor2, TColor, true)
OV_LOOK_SETTER(GradientDir, fGradientDir, TOVGDIPlusGradient, false)
OV_LOOK_SETTER(GradientEndColor, fGradientEndColor, TColor, false)
OV_LOOK_SETTER(OuterMargin, fOuterMargin, int32_t, false)
#undef OV_LOOK_SETTER

void TOVView::SetScrollBars(TScrollStyle aValue) {
    if (aValue == fScrollBars)
        return;
    fScrollBars = aValue;
    // Bars the new style excludes are hidden before the update lays the view out again.
    if (aValue == TScrollStyle::ssNone || aValue == TScrollStyle::ssVertical)
        ShowScrollBar(TScrollBarKind::sbHorizontal, false);
    if (aValue == TScrollStyle::ssNone || aValue == TScrollStyle::ssHorizontal)
        ShowScrollBar(TScrollBarKind::sbVertical, false);
    LookChanged(false);
}

} // namespace ov
