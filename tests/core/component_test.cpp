/*
 * Checks how components own, notify and load one another, using a probe that writes what happens
 * to it into a log. Each test builds a small tree of probes, deletes or loads part of it, and
 * compares the log, so the order of calls is tested as well as the calls. The log is declared
 * before the probes because their destructors still write to it.
 */
#include "core/component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kyrc {
namespace {

// Records its destruction, its removal notices and its Loaded call.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, const std::string& name, std::vector<std::string>& log)
        : TComponent(owner), log_(log) {
        SetName(name);
    }
    // Runs before the base destructor, so an owner's line comes ahead of those of the components
    // it owns.
    ~Probe() override { log_.push_back("~" + Name()); }

    TComponent* ref = nullptr;
    void Hold(TComponent* other) {
        ref = other;
        FreeNotification(other);
    }
    bool loading_seen = false;

protected:
    // Compares addresses only: by the time the notice comes, the other probe's own destructor has
    // run and just its base part is left.
    void Notification(TComponent& component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove && &component == ref) {
            ref = nullptr;
            log_.push_back(Name() + " cleared");
        }
    }
    void Loaded() override {
        // Sampled inside the call, so a test can tell that the loading state had ended before
        // Loaded ran.
        loading_seen = Loading();
        log_.push_back("loaded " + Name());
    }

private:
    std::vector<std::string>& log_;
};

TEST(Component, OwnerDestroysWhatItOwnsNewestFirst) {
    std::vector<std::string> log;
    auto* owner = new Probe(nullptr, "form", log);
    new Probe(owner, "a", log);
    auto* b = new Probe(owner, "b", log);
    new Probe(b, "b1", log);
    new Probe(owner, "c", log);
    ASSERT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->Components(1), b);
    EXPECT_EQ(owner->FindComponent("B"), b);
    EXPECT_EQ(owner->FindComponent("nothing"), nullptr);
    // Frees the whole tree: c as the newest, then b, which takes b1 with it, then a.
    delete owner;
    EXPECT_EQ(log, (std::vector<std::string>{"~form", "~c", "~b", "~b1", "~a"}));
}

TEST(Component, DeletedOnItsOwnItLeavesTheOwner) {
    std::vector<std::string> log;
    {
        // The inner block ends the owner's life before the log is compared.
        Probe owner(nullptr, "form", log);
        auto* a = new Probe(&owner, "a", log);
        new Probe(&owner, "b", log);
        delete a;
        ASSERT_EQ(owner.ComponentCount(), 1);
        EXPECT_EQ(owner.Components(0)->Name(), "b");
        EXPECT_EQ(a == owner.Components(0), false);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"~a", "~form", "~b"}));  // a only once
}

TEST(Component, RemovalNoticeClearsReferencesAcrossOwners) {
    std::vector<std::string> log;
    Probe form1(nullptr, "form1", log);
    Probe form2(nullptr, "form2", log);
    auto* holder = new Probe(&form1, "holder", log);
    auto* menu = new Probe(&form2, "menu", log);
    holder->Hold(menu);
    delete menu;
    EXPECT_EQ(holder->ref, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"~menu", "holder cleared"}));

    // The link goes both ways: a holder deleted first is never called back.
    auto* menu2 = new Probe(&form2, "menu2", log);
    holder->Hold(menu2);
    delete holder;
    // Drops "~holder", leaving only what deleting menu2 causes.
    log.clear();
    delete menu2;
    EXPECT_EQ(log, (std::vector<std::string>{"~menu2"}));
}

TEST(Component, SiblingsHearOfRemovalThroughTheOwner) {
    std::vector<std::string> log;
    Probe form(nullptr, "form", log);
    auto* holder = new Probe(&form, "holder", log);
    auto* menu = new Probe(&form, "menu", log);
    holder->ref = menu;  // no FreeNotification: same owner
    delete menu;
    EXPECT_EQ(holder->ref, nullptr);
}

TEST(Component, EndLoadingCallsLoadedDepthFirstInCreationOrder) {
    std::vector<std::string> log;
    Probe form(nullptr, "form", log);
    // Comes before the children are made: b is then loading without a call of its own.
    form.BeginLoading();
    auto* a = new Probe(&form, "a", log);
    new Probe(a, "a1", log);
    auto* b = new Probe(&form, "b", log);
    EXPECT_TRUE(b->Loading());
    form.EndLoading();
    EXPECT_FALSE(b->Loading());
    EXPECT_FALSE(b->loading_seen);
    EXPECT_EQ(log, (std::vector<std::string>{"loaded a1", "loaded a", "loaded b", "loaded form"}));
    log.clear();
    form.EndLoading();  // not loading: nothing again
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace kyrc
