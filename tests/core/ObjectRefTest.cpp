/*
 * Checks references that empty themselves when their target is destroyed. Assigning a reference
 * enters it in the target's referrers, and that list lets a dying target find and clear each one.
 * The reference's owner, if it has one, gets an event when the reference goes from set to empty.
 * The owner has to outlive its references, because destroying a set reference also sends that
 * event.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EngineEvent.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/VekBase.h"
#include "tests/core/VekFixture.h"

namespace {

// An owner that keeps every event it receives.
struct Owner : VekBase {
    bool onEvent(EngineEvent* e) override {
        // Keeps a copy, so the tests can look at the event after the call that delivered it has
        // returned.
        events.push_back(*e);
        return true;
    }
    std::vector<EngineEvent> events;
};

using ObjectRefTest = VekFixture;

} // namespace

TEST_F(ObjectRefTest, TargetDeathClearsEveryReferenceWithOneEventEach) {
    Owner first;
    Owner second;
    auto* target = new VekBase();
    ObjectRef a(&first);
    ObjectRef b(&second);
    a.assign(target);
    b.assign(target);
    EXPECT_EQ(2, target->referrers.childCount);

    delete target;
    EXPECT_EQ(nullptr, a.target);
    EXPECT_EQ(nullptr, b.target);
    ASSERT_EQ(1u, first.events.size());
    ASSERT_EQ(1u, second.events.size());
    const EngineEvent& e = first.events[0];
    EXPECT_EQ(EngineEvent::kReferenceCleared, e.kind);
    EXPECT_EQ(&first, e.target);
    // The subject tells an owner which of its references was cleared; sender and related stay
    // null.
    EXPECT_EQ(&a, e.subject);
    EXPECT_EQ(nullptr, e.sender);
    EXPECT_EQ(nullptr, e.related);
    EXPECT_EQ(&b, second.events[0].subject);
}

TEST_F(ObjectRefTest, ReassigningSendsNothingClearingSendsOnce) {
    Owner owner;
    VekBase one;
    VekBase two;
    ObjectRef ref(&owner);
    ref.assign(&one);
    // Moving to another target leaves the first one's list and joins the second's. The reference
    // is never seen as empty in between, so no event is sent.
    ref.assign(&two);
    EXPECT_TRUE(owner.events.empty());
    EXPECT_EQ(0, one.referrers.childCount);
    EXPECT_EQ(1, two.referrers.childCount);
    ref.assign(nullptr);
    EXPECT_EQ(1u, owner.events.size());
    // Clearing an empty reference tells nobody.
    ref.assign(nullptr);
    EXPECT_EQ(1u, owner.events.size());
}

TEST_F(ObjectRefTest, DestroyedReferenceLeavesItsTarget) {
    Owner owner;
    VekBase target;
    {
        // The inner scope ends the reference before its target and its owner, which both have to
        // be alive for the checks below.
        ObjectRef ref(&owner);
        ref.assign(&target);
    }
    EXPECT_EQ(0, target.referrers.childCount);
    EXPECT_EQ(1u, owner.events.size());
}

TEST_F(ObjectRefTest, SharedObjectIsDeletedOnceWhoeverGoesFirst) {
    // Two owners share one object; the first to delete it clears the other's
    // reference, so the second deletion finds nothing to delete.
    auto* shared = new VekBase();
    // References without an owner: clearing them has nobody to notify and must still work.
    ObjectRef firstOwner;
    ObjectRef secondOwner;
    firstOwner.assign(shared);
    secondOwner.assign(shared);
    firstOwner.destroyTarget();
    EXPECT_EQ(nullptr, secondOwner.get());
    // The reference is already empty, so this must do nothing; a second delete would hit freed
    // memory.
    secondOwner.destroyTarget();
    EXPECT_EQ(0, liveObjects());
}
