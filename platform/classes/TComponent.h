#pragma once

#include "platform/rtl/TObject.h"
#include "platform/rtl/TSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ov {

enum class TComponentStateItem : uint8_t { csLoading, csReading, csWriting, csDesigning, csDestroying };
using TComponentState = TSet<TComponentStateItem>;

// The ownership tree of the component model. A component created with an owner is freed by that owner
// (in reverse order of creation); deleting it earlier removes it from its owner's list. Components are
// created and used on the user-interface thread only.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* aOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* GetOwner() const { return fOwner; }
    int GetComponentCount() const { return static_cast<int>(fComponents.size()); }
    TComponent* GetComponent(int aIndex) const { return fComponents.at(aIndex); }

    const std::string& GetName() const { return fName; }
    void SetName(const std::string& aName) { fName = aName; }

    TComponentState GetComponentState() const { return fComponentState; }

    // Form building: BeginLoading marks this component and those it owns as loading and reading; every
    // component created under it while loading is marked too. EndLoading calls Loaded once on each of
    // them, owned components first, then on this one.
    void BeginLoading();
    void EndLoading();

protected:
    // Called once after the component's stored settings were applied; clears csLoading and csReading.
    virtual void Loaded();
    // Marks the component as being destroyed; derived destructors call it first.
    void Destroying();
    // Frees the owned components now (derived classes whose parts must outlive them call it early).
    void DestroyComponents();

private:
    void InsertComponent(TComponent* aComponent);
    void RemoveComponent(TComponent* aComponent);

    TComponent* fOwner = nullptr;
    std::vector<TComponent*> fComponents;
    std::string fName;
    TComponentState fComponentState;
};

} // namespace ov
