/*
 * Exercises the VekBase object tree: the engine's global object list, timed state changes,
 * updates, hit and score searches, event routing, child lists, context lookup and serialization.
 * The recording object notes its handler calls in a journal string owned by the fixture, so one
 * string comparison checks both which handlers ran and in what order. The fixture installs an
 * engine before each test and expects its object list to be empty afterwards. A test must
 * therefore dispose of the objects it makes; deleting a root takes the attached children with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/EngineEvent.h"
#include "engine/core/Packet.h"
#include "engine/core/VekBase.h"
#include "engine/core/VekException.h"
#include "tests/core/VekFixture.h"

namespace {

// An object that records what happens to it in a shared journal.
struct Probe : VekBase {
    Probe(std::string name, std::string* journal) : name(std::move(name)), journal(journal) {}
    // Runs before the VekBase part is torn down, while name and journal are still usable. The
    // journal string must outlive the probe.
    ~Probe() override { note("~"); }

    // Each entry ends in a space, the last one included, so the expected strings in the tests end
    // in a space too.
    void note(const std::string& what) {
        if (journal != nullptr) {
            *journal += what + name + " ";
        }
    }
    void stateChanged() override {
        ++stateChanges;
        note("state:");
    }
    // Noted before the base update runs, because the base updates the children; a parent therefore
    // appears in the journal ahead of them.
    void update(double time, double dt) override {
        note("update:");
        if (dieInUpdate) {
            // Only marks the object. The deletion happens in the parent's update, so the rest of
            // this call still works on a live object.
            pendingDelete = 1;
        }
        VekBase::update(time, dt);
    }
    bool hitTest() override { return hit; }
    float score() override { return scoreValue; }
    // The call is journaled whether or not it is claimed. A claim short-circuits the base handler,
    // so a claiming probe never reaches its eventDelegate.
    bool onPreviewEvent(EngineEvent* e) override {
        note("preview:");
        return claimPreview || VekBase::onPreviewEvent(e);
    }
    bool onEvent(EngineEvent* e) override {
        note("event:");
        return claimEvent || VekBase::onEvent(e);
    }
    bool onBubbleEvent(EngineEvent* e) override {
        note("bubble:");
        return claimBubble || VekBase::onBubbleEvent(e);
    }

    std::string name;
    std::string* journal;
    int stateChanges = 0;
    bool dieInUpdate = false;
    bool hit = false;
    float scoreValue = 0.0f;
    bool claimPreview = false;
    bool claimEvent = false;
    bool claimBubble = false;
};

class VekBaseTest : public VekFixture {
protected:
    // Without a parent the caller owns the probe and must delete it; with one, the parent deletes
    // it.
    Probe* make(const char* name, VekBase* parent = nullptr) {
        auto* probe = new Probe(name, &journal);
        if (parent != nullptr) {
            parent->addChild(probe);
        }
        return probe;
    }
    std::string journal;
};

} // namespace

TEST_F(VekBaseTest, ConstructionJoinsTheObjectListAndDestructionLeavesIt) {
    auto* a = new VekBase();
    auto* b = new VekBase();
    EXPECT_EQ(2, liveObjects());
    // New objects are appended: a sits at the front of the list and b at the end. The list links
    // the embedded listNode, and owner leads back from the node to the object.
    EXPECT_EQ(&a->listNode, engine->objectList.firstChild);
    EXPECT_EQ(b, static_cast<ObjectListNode*>(engine->objectList.lastChild)->owner);
    EXPECT_EQ(1, a->inView);
    EXPECT_EQ(-1, a->objectUID);
    // Once b is a child of a, the single delete below must take both out of the list.
    a->addChild(b);
    delete a;
    EXPECT_EQ(0, liveObjects());
}

TEST_F(VekBaseTest, CountdownSwitchesStateOnce) {
    Probe* p = make("p");
    p->stateGoto = 7;
    p->stateLeft = 0.5;
    // 0.5 - 0.3 leaves 0.2, so the state stays as it is and only timeInState grows.
    p->update(0.0, 0.3);
    EXPECT_EQ(0, p->state);
    EXPECT_DOUBLE_EQ(0.3, p->timeInState);
    // 0.2 - 0.3 gives -0.1: crossing zero moves stateGoto into state, restarts timeInState and
    // calls stateChanged.
    p->update(0.0, 0.3);
    EXPECT_EQ(7, p->state);
    EXPECT_EQ(0.0, p->timeInState);
    EXPECT_NEAR(-0.1, p->stateLeft, 1e-12);
    EXPECT_EQ(1, p->stateChanges);
    // The overshoot of -0.1 stays in stateLeft, and a value below zero no longer counts down. Two
    // more updates therefore add 0.6 to timeInState without a second switch.
    p->update(0.0, 0.3);
    p->update(0.0, 0.3);
    EXPECT_EQ(1, p->stateChanges);
    EXPECT_DOUBLE_EQ(0.6, p->timeInState);
    EXPECT_NEAR(-0.1, p->stateLeft, 1e-12);
    p->destroy();
}

// Zero means that no countdown is set, so stateGoto is ignored however much time passes.
TEST_F(VekBaseTest, StateLeftAtZeroNeverCountsDown) {
    Probe* p = make("p");
    p->stateGoto = 3;
    p->update(0.0, 1.0);
    p->update(0.0, 1.0);
    EXPECT_EQ(0, p->state);
    EXPECT_EQ(0.0, p->stateLeft);
    EXPECT_DOUBLE_EQ(2.0, p->timeInState);
    EXPECT_EQ(0, p->stateChanges);
    p->destroy();
}

TEST_F(VekBaseTest, ChildDyingInItsUpdateGoesBeforeTheNextSiblingUpdates) {
    Probe* root = make("r");
    make("a", root)->dieInUpdate = true;
    make("b", root);
    journal.clear();
    root->update(0.0, 0.1);
    // The loop over the children has to survive a leaving the list: a is destroyed right after its
    // own update, and b still gets its turn.
    EXPECT_EQ("update:r update:a ~a update:b ", journal);
    EXPECT_EQ(1, root->childCount);
    delete root;
}

TEST_F(VekBaseTest, FindHitPrefersTheTopmostAndSkips) {
    Probe* root = make("r");
    Probe* under = make("under", root);
    Probe* over = make("over", root);
    under->hit = true;
    over->hit = true;
    // skip is the number of hits to pass over, counted from the topmost. The last child lies on
    // top, so 0 gives over, 1 gives under, and 2 uses up both.
    int skip = 0;
    EXPECT_EQ(over, root->findHit(skip));
    skip = 1;
    EXPECT_EQ(under, root->findHit(skip));
    skip = 2;
    EXPECT_EQ(nullptr, root->findHit(skip));
    // A blocked object hides its whole subtree.
    root->inputBlocked = 1;
    // Back to 0, so that the null result can only come from the block and not from skipped hits.
    skip = 0;
    EXPECT_EQ(nullptr, root->findHit(skip));
    delete root;
}

TEST_F(VekBaseTest, FindBestStopsAtTheFirstPerfectScore) {
    Probe* root = make("r");
    Probe* early = make("early", root);
    Probe* middle = make("middle", root);
    Probe* late = make("late", root);
    early->scoreValue = 1.0f;
    middle->scoreValue = 0.5f;
    late->scoreValue = 1.0f;
    root->scoreValue = 0.9f;
    VekBase* best = nullptr;
    float bestScore = 0.0f;
    root->findBest(best, bestScore);
    // Visited backwards: the last child reaches 1.0 first and ends the search.
    EXPECT_EQ(late, best);
    EXPECT_EQ(1.0f, bestScore);

    // The object the search starts from competes too: its 0.9 beats the children's 0.25, 0.5 and
    // 0.5.
    late->scoreValue = 0.25f;
    middle->scoreValue = 0.5f;
    early->scoreValue = 0.5f;
    // Both arguments carry the running best into the search, so they are reset; a leftover 1.0
    // would let nothing win.
    best = nullptr;
    bestScore = 0.0f;
    root->findBest(best, bestScore);
    // Only a higher score wins: the earlier equal score does not replace it.
    EXPECT_EQ(root, best);
    EXPECT_FLOAT_EQ(0.9f, bestScore);

    // A disabled or blocked object is passed over with its children.
    best = nullptr;
    bestScore = 0.0f;
    root->disabled = 1;
    root->findBest(best, bestScore);
    EXPECT_EQ(nullptr, best);
    // Nothing scoring no more than the starting score is chosen.
    root->disabled = 0;
    // Root's 0.9 is the highest score in the tree and still lies below 0.95, so best keeps its
    // null.
    bestScore = 0.95f;
    root->findBest(best, bestScore);
    EXPECT_EQ(nullptr, best);
    delete root;
}

TEST_F(VekBaseTest, EventsTravelInThreePhases) {
    Probe* root = make("root");
    Probe* mid = make("mid", root);
    Probe* target = make("target", mid);
    EngineEvent e;
    e.kind = 5;

    journal.clear();
    // Preview runs from the root down to the target's parent, the target gets the event itself,
    // and bubble climbs back up. The result is false because nobody claimed the event.
    EXPECT_FALSE(VekBase::deliverEvent(target, &e));
    EXPECT_EQ("preview:root preview:mid event:target bubble:mid bubble:root ", journal);

    struct Case {
        Probe* claimer;
        // A pointer to member lets each row name the flag to raise on its claimer. The expected
        // journal ends with the claiming call, since a claim stops the journey.
        bool Probe::*phase;
        const char* expected;
    };
    const Case cases[] = {
        {root, &Probe::claimPreview, "preview:root "},
        {mid, &Probe::claimPreview, "preview:root preview:mid "},
        {target, &Probe::claimEvent, "preview:root preview:mid event:target "},
        {mid, &Probe::claimBubble, "preview:root preview:mid event:target bubble:mid "},
    };
    for (const Case& c : cases) {
        c.claimer->*c.phase = true;
        journal.clear();
        EXPECT_TRUE(VekBase::deliverEvent(target, &e));
        EXPECT_EQ(c.expected, journal);
        // Lowered again so the next row has exactly one claimer.
        c.claimer->*c.phase = false;
    }
    delete root;
}

TEST_F(VekBaseTest, BlockedObjectsSwallowOrStopEvents) {
    Probe* root = make("root");
    Probe* mid = make("mid", root);
    Probe* target = make("target", mid);
    EngineEvent e;

    // A blocked ancestor swallows the event in the preview phase.
    root->inputBlocked = 1;
    journal.clear();
    EXPECT_TRUE(VekBase::deliverEvent(target, &e));
    // The event counts as handled although no handler ran, not even the root's own preview.
    EXPECT_EQ("", journal);

    // A blocked target is passed over itself; the phases around it still run.
    root->inputBlocked = 0;
    target->inputBlocked = 1;
    journal.clear();
    EXPECT_FALSE(VekBase::deliverEvent(target, &e));
    EXPECT_EQ("preview:root preview:mid bubble:mid bubble:root ", journal);
    delete root;
}

TEST_F(VekBaseTest, DelegateReceivesTheDefaultHandlers) {
    Probe* target = make("target");
    Probe* delegate = make("delegate");
    // The target does not claim the event, so its base handler passes it on to the delegate, whose
    // claim becomes the result.
    target->eventDelegate = delegate;
    delegate->claimEvent = true;
    EngineEvent e;
    journal.clear();
    EXPECT_TRUE(VekBase::deliverEvent(target, &e));
    EXPECT_EQ("event:target event:delegate ", journal);
    // The delegate is not a child, so it needs its own delete. The target goes first and never
    // points at a destroyed delegate.
    delete target;
    delete delegate;
}

TEST_F(VekBaseTest, ChildListOperations) {
    Probe* root = make("r");
    Probe* a = make("a", root);
    Probe* first = make("first");
    EXPECT_EQ(first, root->addChildFirst(first));
    EXPECT_EQ(first, root->firstChild);
    EXPECT_EQ(a, root->lastChild);
    // Removing only detaches the child; ownership returns to the test, which deletes it.
    root->removeChild(a);
    EXPECT_EQ(1, root->childCount);
    delete a;
    make("b", root);
    journal.clear();
    root->destroyChildren();
    // Children are destroyed from last to first.
    EXPECT_EQ("~b ~first ", journal);
    EXPECT_EQ(0, root->childCount);
    delete root;
}

TEST_F(VekBaseTest, DescribeWritesAddressAndClassName) {
    VekBase object;
    char32_t buffer[64];
    const int length = object.describe(buffer, buffer + 64);
    const VString text(buffer);
    // "{" + one digit per four bits of a pointer + "_VekBase}"
    const int digits = static_cast<int>(sizeof(void*) * 2);
    // The braces and "_VekBase" make up the 10. With 8-byte pointers there are 16 digits, so the
    // length is 26, terminator not counted.
    EXPECT_EQ(digits + 10, length);
    EXPECT_EQ(static_cast<std::size_t>(length), text.size());
    EXPECT_EQ(U'{', text.front());
    EXPECT_EQ(U"_VekBase}", text.substr(static_cast<std::size_t>(digits) + 1));
    char32_t small[5];
    // Five slots hold four characters and the terminator; the text is cut rather than written past
    // the end.
    EXPECT_EQ(4, object.describe(small, small + 5));
    EXPECT_EQ(VString(small), text.substr(0, 4));
}

namespace {
struct FakeContext : VekBase {
    static ClassInfo& staticClassInfo() {
        // The screen class lives above the core; tests stand in for it.
        static ClassInfo record(classNameHash(U"Context"), U"Context", &VekBase::staticClassInfo(),
                                sizeof(FakeContext), nullptr);
        return record;
    }
    ClassInfo* classInfo() const override { return &staticClassInfo(); }
};
// Its record names the FakeContext record as parent, so finding it requires following the parent
// chain and not just comparing one name.
struct DerivedContext : FakeContext {
    static ClassInfo& staticClassInfo() {
        static ClassInfo record(classNameHash(U"DerivedTestContext"), U"DerivedTestContext",
                                &FakeContext::staticClassInfo(), sizeof(DerivedContext), nullptr);
        return record;
    }
    ClassInfo* classInfo() const override { return &staticClassInfo(); }
};
} // namespace

TEST_F(VekBaseTest, FindContextFindsTheNearestContextAbove) {
    auto* outer = new FakeContext();
    auto* inner = new DerivedContext();
    outer->addChild(inner);
    Probe* leaf = make("leaf", inner);
    EXPECT_EQ(inner, leaf->findContext());
    // The search starts at the object itself, so a context finds itself.
    EXPECT_EQ(outer, outer->findContext());
    Probe* loose = make("loose");
    try {
        loose->findContext();
        FAIL() << "no context above, and no error";
    } catch (const VekException& error) {
        EXPECT_NE(VString::npos, error.message.find(U"Could not find any Context object."));
    }
    delete loose;
    delete outer;
}

TEST_F(VekBaseTest, SerializedChildrenLeaveOutThoseMarkedNotSerialized) {
    Probe* source = make("source");
    Probe* kept = make("kept", source);
    Probe* hidden = make("hidden", source);
    hidden->notSerialized = 1;
    Packet stream;
    stream.beginWrite(Packet::kLocal);
    source->serialize(stream);

    // Reading on a local stream adopts the very objects that were written.
    Probe* copy = make("copy");
    Packet reader;
    reader.beginRead(stream.data(), Packet::kLocal);
    copy->serialize(reader);
    EXPECT_FALSE(reader.hasFailed());
    EXPECT_EQ(copy, kept->parent);
    EXPECT_EQ(1, copy->childCount);
    // The marked child was never written, so it stays with source, while kept has moved over to
    // copy.
    EXPECT_EQ(source, hidden->parent);
    EXPECT_EQ(1, source->childCount);
    // Each child now has exactly one parent, so the two deletes free hidden and kept once each.
    delete source;
    delete copy;
}
