/*
 * Checks how TComponent owns its components and how it loads them, using TProbe. TProbe logs its
 * own destruction and each Loaded call into a vector of strings that the test owns. The tests read
 * that log and the component counts. They fix the order in which an owner frees what it owns, and
 * check that a component freed early leaves its owner's list. They also check that BeginLoading
 * and EndLoading set and clear the loading flags on owned components and run Loaded once for each.
 */
#include "platform/classes/TComponent.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ov;
using enum TComponentStateItem;

namespace {

// Records its destruction and how often Loaded ran.
class TProbe : public TComponent {
public:
    TProbe(TComponent* aOwner, std::string aName, std::vector<std::string>* aLog)
        : TComponent(aOwner), fLog(aLog) {
        SetName(std::move(aName));
    }
    // The entry is logged in the derived destructor, which runs before TComponent's destructor. So
    // an owner's "free" entry always comes before those of the components its base frees.
    ~TProbe() override { fLog->push_back("free " + GetName()); }
    int LoadedCount = 0;
    bool StillLoadingInLoaded = false;

protected:
    void Loaded() override {
        ++LoadedCount;
        fLog->push_back("loaded " + GetName());
        // Hands on to the base after counting, so the probe only watches loading and leaves the
        // base's own handling in place.
        TComponent::Loaded();
    }

private:
    // Not owned: it points at a vector in the test's frame, which must outlive every probe that
    // writes to it.
    std::vector<std::string>* fLog;
};

} // namespace

TEST(Components, OwnerFreesItsComponentsInReverseOrder) {
    std::vector<std::string> log;
    auto* owner = new TProbe(nullptr, "owner", &log);
    new TProbe(owner, "a", &log);
    auto* b = new TProbe(owner, "b", &log);
    // b1 is owned by b, not by owner, so owner's count stays at 2.
    new TProbe(b, "b1", &log);
    EXPECT_EQ(owner->GetComponentCount(), 2);
    delete owner;
    // Trace: owner logs first, then its components go last-created first. b logs, then frees b1
    // before a is reached, so a comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"free owner", "free b", "free b1", "free a"}));
}

TEST(Components, FreeingAComponentEarlyRemovesItFromItsOwner) {
    std::vector<std::string> log;
    TProbe owner(nullptr, "owner", &log);
    auto* a = new TProbe(&owner, "a", &log);
    new TProbe(&owner, "b", &log);
    // Deleting a owned component takes it out of its owner's list. The stack owner later frees
    // only b.
    delete a;
    ASSERT_EQ(owner.GetComponentCount(), 1);
    EXPECT_EQ(owner.GetComponent(0)->GetName(), "b");
    EXPECT_EQ(a == owner.GetComponent(0), false);
}

TEST(Components, LoadingMarksEveryComponentAndCallsLoadedOnceEach) {
    std::vector<std::string> log;
    TProbe form(nullptr, "form", &log);
    form.BeginLoading();
    EXPECT_TRUE(form.GetComponentState().Contains(csLoading));
    EXPECT_TRUE(form.GetComponentState().Contains(csReading));
    // A component created while its owner is loading is marked csLoading too.
    auto* button = new TProbe(&form, "button", &log);
    EXPECT_TRUE(button->GetComponentState().Contains(csLoading));
    form.EndLoading();
    EXPECT_EQ(button->LoadedCount, 1);
    EXPECT_EQ(form.LoadedCount, 1);
    EXPECT_FALSE(form.GetComponentState().Contains(csLoading));
    EXPECT_FALSE(button->GetComponentState().Contains(csReading));
    // Components first, the form last; a second EndLoading finds nothing left to load.
    EXPECT_EQ(log, (std::vector<std::string>{"loaded button", "loaded form"}));
    form.EndLoading();
    EXPECT_EQ(form.LoadedCount, 1);
    // Once loading has ended, a new component is created without the loading flag.
    auto* late = new TProbe(&form, "late", &log);
    EXPECT_FALSE(late->GetComponentState().Contains(csLoading));
}
