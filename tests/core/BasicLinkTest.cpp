/*
 * Tests the intrusive child list of BasicLink and the iterator that walks it. Tree hangs
 * one-letter nodes under a root and keeps their pointers by creation index, so a test can change
 * the list and then read its order as a string such as "AC". Nodes add their letter to a shared
 * journal as they are destroyed, which shows both which nodes died and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/BasicLink.h"

namespace {

// A node that writes its name into a shared journal when it dies.
struct Node : BasicLink {
    Node(char name, std::string* journal) : name(name), journal(journal) {}
    ~Node() override {
        if (journal != nullptr) {
            *journal += name;
        }
    }
    char name;
    std::string* journal;
};

struct Tree {
    BasicLink root;
    std::string deaths;
    // Pointers stay at their creation index whatever happens to the list, so t[1] is B even after
    // a swap. An entry dangles once its node is destroyed.
    std::vector<Node*> nodes;

    explicit Tree(const char* names) {
        for (const char* c = names; *c != 0; ++c) {
            nodes.push_back(new Node(*c, &deaths));
            root.appendChild(nodes.back());
        }
    }
    Node* operator[](std::size_t i) const { return nodes[i]; }

    // Walks the list both ways and compares the result with childCount, so each use also checks
    // that next, prev and the count agree.
    std::string order() const {
        std::string text;
        for (BasicLink* n = root.firstChild; n != nullptr; n = n->next) {
            text += static_cast<Node*>(n)->name;
        }
        // The backward links must tell the same story.
        std::string backwards;
        for (BasicLink* n = root.lastChild; n != nullptr; n = n->prev) {
            // Inserting at the front turns the backward walk round, so both strings should be
            // equal.
            backwards.insert(backwards.begin(), static_cast<Node*>(n)->name);
        }
        EXPECT_EQ(text, backwards);
        EXPECT_EQ(static_cast<int>(text.size()), root.childCount);
        return text;
    }

    // Not a plain read: with kDestroyPending in the mode, the walk deletes nodes.
    std::string visit(std::uint32_t mode) {
        std::string text;
        for (ChildIterator it(&root, mode); it.next();) {
            text += static_cast<Node*>(it.current)->name;
        }
        return text;
    }
};

} // namespace

TEST(BasicLinkTest, ChildAtWalksFromTheNearerEnd) {
    Tree t("ABCDE");
    EXPECT_EQ(nullptr, t.root.childAt(-1));
    EXPECT_EQ(nullptr, t.root.childAt(5));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t[static_cast<std::size_t>(i)], t.root.childAt(i)) << i;
    }
}

TEST(BasicLinkTest, UnlinkKeepsTheListConsistent) {
    Tree t("ABC");
    // Unlinking hands the node back alive with its parent cleared. The test then owns it and
    // deletes it itself; the journal reading "ABC" at the end shows that none died earlier or
    // twice.
    t.root.unlinkChild(t[1]);
    EXPECT_EQ("AC", t.order());
    EXPECT_EQ(nullptr, t[1]->parent);
    t.root.unlinkChild(t[0]);
    t.root.unlinkChild(t[2]);
    EXPECT_EQ("", t.order());
    EXPECT_EQ(nullptr, t.root.firstChild);
    EXPECT_EQ(nullptr, t.root.lastChild);
    delete t[0];
    delete t[1];
    delete t[2];
    EXPECT_EQ("ABC", t.deaths);
}

TEST(BasicLinkTest, SwapChildren) {
    struct Case {
        int a, b;  // indices, -1 for null
        const char* expected;
    };
    const Case cases[] = {
        {1, 1, "ABC"},  {1, -1, "ABC"}, {-1, 0, "ABC"}, // nothing to do
        {0, 2, "CBA"},  {2, 0, "CBA"},                  // first and last: the middle stays
        {0, 1, "BAC"},  {1, 0, "BAC"},                  // adjacent, both argument orders
        {1, 2, "ACB"},  {2, 1, "ACB"},
    };
    for (const Case& c : cases) {
        Tree t("ABC");
        // Index -1 stands for a null argument, which must leave the order as it was.
        t.root.swapChildren(c.a < 0 ? nullptr : t[static_cast<std::size_t>(c.a)],
                            c.b < 0 ? nullptr : t[static_cast<std::size_t>(c.b)]);
        EXPECT_EQ(c.expected, t.order()) << c.a << "," << c.b;
    }
}

TEST(BasicLinkTest, IteratorModes) {
    Tree t("ABC");
    t[1]->pendingDelete = 1;
    t[2]->disabled = 1;
    // A is plain, B is pending and C is disabled, so mode 0 gives A alone. Including disabled
    // nodes adds C, but B stays hidden in either direction, and without the destroying mode it
    // stays alive too.
    EXPECT_EQ("A", t.visit(0));
    EXPECT_EQ("AC", t.visit(ChildIterator::kIncludeDisabled));
    EXPECT_EQ("CA", t.visit(ChildIterator::kIncludeDisabled | ChildIterator::kBackwards));
    EXPECT_EQ("", t.deaths);
    // Destroying mode destroys the pending child as it passes it.
    EXPECT_EQ("A", t.visit(ChildIterator::kDestroyPending));
    EXPECT_EQ("B", t.deaths);
    // C was skipped as disabled, not destroyed, so it is still linked.
    EXPECT_EQ("AC", t.order());
}

TEST(BasicLinkTest, ChildMarkingItselfDuringItsVisitDiesOnTheNextAdvance) {
    for (std::uint32_t direction : {0u, ChildIterator::kBackwards}) {
        Tree t("ABCD");
        std::string seen;
        // A node marked during its visit must survive until next() is called again, since the loop
        // body still uses it. Going forward, D is the last child, so the call that ends the loop
        // must still destroy it; going backward, D is the first to go.
        for (ChildIterator it(&t.root, ChildIterator::kDestroyPending | direction); it.next();) {
            auto* node = static_cast<Node*>(it.current);
            seen += node->name;
            if (node->name == 'B' || node->name == 'D') {
                node->pendingDelete = 1;
                EXPECT_EQ(std::string::npos, t.deaths.find(node->name)) << "destroyed while being visited";
            }
        }
        EXPECT_EQ(direction == 0 ? "ABCD" : "DCBA", seen);
        EXPECT_EQ(direction == 0 ? "BD" : "DB", t.deaths);
        EXPECT_EQ("AC", t.order());
    }
}

TEST(BasicLinkTest, ChildMayUnlinkItselfDuringItsVisit) {
    Tree t("ABC");
    std::string seen;
    for (ChildIterator it(&t.root, 0); it.next();) {
        seen += static_cast<Node*>(it.current)->name;
        if (it.current == t[0]) {
            // The walk must still reach B although the node it stands on has left the list.
            t.root.unlinkChild(t[0]);
        }
    }
    EXPECT_EQ("ABC", seen);
    EXPECT_EQ("BC", t.order());
    // The root no longer holds A, so the test has to delete it.
    delete t[0];
}

TEST(BasicLinkTest, DeleteChildrenGoesFromLastToFirst) {
    Tree t("ABC");
    t.nodes[0]->appendChild(new Node('a', &t.deaths));
    t.root.deleteChildren();
    // The children go C, B, A. The small a comes after its parent because Node's destructor body
    // writes its letter before the base destructor runs and deletes the children.
    EXPECT_EQ("CBAa", t.deaths);
    EXPECT_EQ(0, t.root.childCount);
}

TEST(BasicLinkTest, DestroyingALinkedNodeLeavesItsParentConsistent) {
    Tree t("ABC");
    // destroy() takes the node out of its parent's list and frees it, so t[1] must not be used
    // afterwards.
    t[1]->destroy();
    EXPECT_EQ("B", t.deaths);
    EXPECT_EQ("AC", t.order());
    EXPECT_EQ(t[2], t[0]->next);
}

TEST(BasicLinkTest, NodeInAListCannotJoinAnother) {
    Tree t("AB");
    BasicLink other;
    // A node has one set of sibling links, so joining a second list would break the first. Both
    // calls must throw before they change anything, which the order check confirms.
    EXPECT_ANY_THROW(other.appendChild(t[0]));
    EXPECT_ANY_THROW(other.unlinkChild(t[1]));
    EXPECT_EQ("AB", t.order());
}
