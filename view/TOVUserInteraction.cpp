/*
 * Passes view events on to the tools in the order they were added, skipping disabled tools.
 * Exclusive events go through FirstThat, which stops at the first enabled tool answering true;
 * other events go through ForEach to every enabled tool. A key is offered until a tool sets its
 * code to 0. Disabling a tool through the base SetEnabled resets it first.
 */
#include "view/TOVUserInteraction.h"

#include "view/TOvraluxView.h"

namespace ov {

void TOVUserInteraction::SetEnabled(bool aValue) {
    if (aValue == fEnabled)
        return;
    // Reset runs while the tool is still enabled, so it drops any drag or state before it stops
    // getting events; enabling resets nothing.
    if (!aValue)
        Reset();
    fEnabled = aValue;
}

void TOVUserInteraction::NotifyUser(TOVUserInteractionEvent aEvent, int aInfo) {
    // With no OnUserInteraction handler set, the notification is dropped.
    if (const TOVUserInteractionNotify& handler = fParent.GetOnUserInteraction())
        handler(&fParent, aEvent, aInfo);
}

TOVUserInteraction* TOVUserInteractionList::Add(std::unique_ptr<TOVUserInteraction> aTool) {
    fTools.push_back(std::move(aTool));
    // The list keeps ownership; the returned pointer stays valid as long as the list holds the
    // tool.
    return fTools.back().get();
}

namespace {

// Asks each enabled tool in turn until one answers true. The list is walked by index: a tool may not
// add or remove tools, but it may disable itself while asked.
template <class F> bool FirstThat(const std::vector<std::unique_ptr<TOVUserInteraction>>& aTools, F aAsk) {
    for (size_t i = 0; i < aTools.size(); ++i)
        if (aTools[i]->GetEnabled() && aAsk(*aTools[i]))
            return true;
    return false;
}

template <class F> void ForEach(const std::vector<std::unique_ptr<TOVUserInteraction>>& aTools, F aDo) {
    // Unlike FirstThat, nothing stops the walk: every enabled tool is called whatever earlier
    // tools did.
    for (size_t i = 0; i < aTools.size(); ++i)
        if (aTools[i]->GetEnabled())
            aDo(*aTools[i]);
}

} // namespace

bool TOVUserInteractionList::MouseDownExclusive(TMouseButton aButton, TShiftState aShift, int32_t x,
                                                int32_t y) {
    return FirstThat(fTools,
                     [&](TOVUserInteraction& t) { return t.MouseDownExclusive(aButton, aShift, x, y); });
}

void TOVUserInteractionList::MouseDown(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y) {
    ForEach(fTools, [&](TOVUserInteraction& t) { t.MouseDown(aButton, aShift, x, y); });
}

bool TOVUserInteractionList::MouseMoveExclusive(TShiftState aShift, int32_t x, int32_t y) {
    return FirstThat(fTools, [&](TOVUserInteraction& t) { return t.MouseMoveExclusive(aShift, x, y); });
}

void TOVUserInteractionList::MouseMove(TShiftState aShift, int32_t x, int32_t y) {
    ForEach(fTools, [&](TOVUserInteraction& t) { t.MouseMove(aShift, x, y); });
}

bool TOVUserInteractionList::MouseUpExclusive(TMouseButton aButton, TShiftState aShift, int32_t x,
                                              int32_t y) {
    return FirstThat(fTools,
                     [&](TOVUserInteraction& t) { return t.MouseUpExclusive(aButton, aShift, x, y); });
}

void TOVUserInteractionList::MouseUp(TMouseButton aButton, TShiftState aShift, int32_t x, int32_t y) {
    ForEach(fTools, [&](TOVUserInteraction& t) { t.MouseUp(aButton, aShift, x, y); });
}

void TOVUserInteractionList::MouseLeave() {
    ForEach(fTools, [&](TOVUserInteraction& t) { t.MouseLeave(); });
}

void TOVUserInteractionList::VirtualKey(uint16_t& aKey, TShiftState aShift, bool aDown) {
    // The key code is shared by reference: once a tool zeros it, later tools are not asked, and
    // the caller sees 0 as the key consumed.
    FirstThat(fTools, [&](TOVUserInteraction& t) {
        t.VirtualKey(aKey, aShift, aDown);
        return aKey == 0;
    });
}

bool TOVUserInteractionList::DoubleClickExclusive(TShiftState aShift, int32_t x, int32_t y) {
    return FirstThat(fTools, [&](TOVUserInteraction& t) { return t.DoubleClickExclusive(aShift, x, y); });
}

bool TOVUserInteractionList::ImageChangedExclusive(int aChangeSource) {
    return FirstThat(fTools, [&](TOVUserInteraction& t) { return t.ImageChangedExclusive(aChangeSource); });
}

// Disabled tools are skipped; the base SetEnabled already reset them when they were turned off.
void TOVUserInteractionList::Reset() {
    ForEach(fTools, [](TOVUserInteraction& t) { t.Reset(); });
}

void TOVUserInteractionList::CancelOnModeChange() {
    // Only enabled tools that set fCancelOnModeChange are touched, and they get Cancel, not Reset.
    ForEach(fTools, [&](TOVUserInteraction& t) {
        if (t.GetCancelOnModeChange())
            t.Cancel();
    });
}

} // namespace ov
