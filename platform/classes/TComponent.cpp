/*
 * Keeps each owned component in its owner's fComponents list and frees them, newest first, when
 * the owner is destroyed. The loading flags pass from a loading owner to components created under
 * it, and Loaded clears them.
 */
#include "platform/classes/TComponent.h"

#include <algorithm>

namespace ov {

using enum TComponentStateItem;

TComponent::TComponent(TComponent* aOwner) {
    if (aOwner) {
        aOwner->InsertComponent(this);
        // Marking the new child lets the owner's EndLoading find it and call its Loaded.
        if (aOwner->fComponentState.Contains(csLoading))
            fComponentState |= {csLoading, csReading};
    }
}

TComponent::~TComponent() {
    Destroying();
    DestroyComponents();
    if (fOwner)
        fOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
    fComponentState.Include(csDestroying);
}

void TComponent::DestroyComponents() {
    while (!fComponents.empty()) {
        TComponent* last = fComponents.back();
        fComponents.pop_back();
        // fOwner is cleared before the delete, so the child's destructor skips RemoveComponent on
        // a list it was already popped from.
        last->fOwner = nullptr;
        delete last;
    }
}

void TComponent::InsertComponent(TComponent* aComponent) {
    aComponent->fOwner = this;
    fComponents.push_back(aComponent);
}

void TComponent::RemoveComponent(TComponent* aComponent) {
    std::erase(fComponents, aComponent);
    aComponent->fOwner = nullptr;
}

void TComponent::BeginLoading() {
    fComponentState |= {csLoading, csReading};
    for (TComponent* c : fComponents)
        c->fComponentState |= {csLoading, csReading};
}

void TComponent::EndLoading() {
    // Copy: a Loaded handler may create further components.
    const std::vector<TComponent*> owned = fComponents;
    for (TComponent* c : owned)
        if (c->fComponentState.Contains(csLoading))
            c->Loaded();
    if (fComponentState.Contains(csLoading))
        Loaded();
}

void TComponent::Loaded() {
    fComponentState -= {csLoading, csReading};
}

} // namespace ov
