/*
 * Checks the linked list that holds the game's objects and the pass in which VekListOwner runs
 * them. Probes write their name to a shared log when processed and "~name" when deleted, so one
 * comparison of the log proves both what happened and in which order. The tests cover the links at
 * the ends and in the middle, the deletion of dead members and growth during a pass.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "classic/engine/VekListOwner.h"

using namespace classic;

namespace {

// Records its processing and deletion; runs an optional action in process().
struct Probe : VekBase {
    // Keeps a reference to the log and writes to it even in its destructor, so the log has to
    // outlive the probe.
    Probe(std::string name, std::vector<std::string>& log) : VekBase(nullptr), name(std::move(name)), log(log) {}
    ~Probe() override { log.push_back("~" + name); }
    void process() override {
        log.push_back(name);
        if (action)
            action();
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void()> action;
};

struct ListFixture : ::testing::Test {
    std::vector<std::string> log;
    // The probe belongs to the test until it is put in a list; deleteAll() or the owner's end then
    // deletes it.
    Probe* probe(const std::string& name) { return new Probe(name, log); }
};

} // namespace

TEST_F(ListFixture, LinksStayConsistentAtBothEnds) {
    dlist<VekBase> list;
    Probe* a = probe("a");
    list.append(a);
    EXPECT_EQ(list.head, a);
    EXPECT_EQ(list.tail, a);
    // remove() only unlinks; the test still has to delete the probe itself.
    list.remove(a);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    delete a;

    Probe* b = probe("b");
    Probe* c = probe("c");
    list.append(b);
    list.insertAfter(c, b); // after the tail: c becomes the tail
    EXPECT_EQ(list.tail, c);
    Probe* m = probe("m");
    list.insertAfter(m, b); // in the middle: the tail stays
    EXPECT_EQ(list.tail, c);
    EXPECT_EQ(b->next, m);
    EXPECT_EQ(m->next, c);
    EXPECT_EQ(c->prev, m);
    EXPECT_EQ(list.count(), 3);
    list.remove(m);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(c->prev, b);
    EXPECT_EQ(m->next, c); // a removed member keeps its own links
    delete m;

    log.clear();
    list.deleteAll();
    EXPECT_EQ(log, (std::vector<std::string>{"~b", "~c"}));
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.count(), 0);
    // An emptied list can be used again, and its first member must not point back to a deleted
    // one.
    Probe* d = probe("d");
    list.append(d);
    EXPECT_EQ(list.head, d);
    EXPECT_EQ(list.tail, d);
    EXPECT_EQ(d->prev, nullptr);
}

TEST_F(ListFixture, PassDeletesDeadMembersRightAfterTheirLastProcess) {
    auto* owner = new VekListOwner(nullptr);
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    for (Probe* p : {a, b, c})
        owner->children.append(p);
    // b marks itself while it runs. The pass looks at the flag after process() returns, so "~b"
    // follows "b" and c is still reached.
    b->action = [b] { b->dead = 1; };
    a->dead = 1; // flagged before the pass: still processed once
    owner->process();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "~a", "b", "~b", "c"}));
    EXPECT_EQ(owner->children.head, c);
    EXPECT_EQ(owner->children.tail, c);
    log.clear();
    // Deleting the owner deletes the members it still has.
    delete owner;
    EXPECT_EQ(log, (std::vector<std::string>{"~c"}));
}

TEST_F(ListFixture, MembersAppendedDuringThePassRunUnlessAppendedByTheLast) {
    VekListOwner owner(nullptr);
    Probe* a = probe("a");
    Probe* b = probe("b");
    owner.children.append(a);
    owner.children.append(b);
    bool fromA = false, late = false;
    a->action = [&] {
        // exchange() lets the action append only once, or later passes would keep adding probes.
        // When a runs, b is still to come, and b's successor is by then the new probe.
        if (!std::exchange(fromA, true))
            owner.children.append(probe("fromA"));
    };
    owner.process();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "fromA"}));

    // Appended by the last member: its successor was taken before it ran.
    log.clear();
    Probe* last = static_cast<Probe*>(owner.children.tail);
    last->action = [&] {
        if (!std::exchange(late, true))
            owner.children.append(probe("late"));
    };
    owner.process();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "fromA"}));
    log.clear();
    // The late probe was in the list all along, so the next pass reaches it.
    owner.process();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "fromA", "late"}));
    EXPECT_EQ(owner.children.count(), 4);
}
