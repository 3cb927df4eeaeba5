/*
 * Keeps each parent's children in a doubly linked list threaded through the nodes themselves.
 * Insertion and removal go through insertChildAfter and unlinkChild, which update the sibling
 * pointers, the parent's end pointers and childCount together. A parent owns its children, so
 * deleting a node deletes its whole subtree. ChildIterator reads the same links directly.
 */
#include "engine/core/BasicLink.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"

ClassInfo& BasicLink::staticClassInfo() {
    // The record passes its own address as parent, which marks a root class; only the address is
    // taken, so using it during its own construction is fine.
    static ClassInfo record(classNameHash(U"BasicLink"), U"BasicLink", &record, sizeof(BasicLink),
                            &createAs<BasicLink, BasicLink>);
    return record;
}

ClassInfo* BasicLink::classInfo() const { return &staticClassInfo(); }

BasicLink::~BasicLink() {
    if (parent != nullptr) {
        parent->unlinkChild(this);
    }
    deleteChildren();
}

void BasicLink::destroy() { delete this; }

void BasicLink::appendChild(BasicLink* child) { insertChildAfter(child, lastChild); }

void BasicLink::insertChildAfter(BasicLink* child, BasicLink* after) {
    // A node in two lists would corrupt both; refuse it instead.
    VEK_ASSERT(child != nullptr && child->parent == nullptr && child->prev == nullptr && child->next == nullptr);
    VEK_ASSERT(after == nullptr || after->parent == this);
    BasicLink* following = after != nullptr ? after->next : firstChild;
    child->prev = after;
    child->next = following;
    if (after != nullptr) {
        after->next = child;
    } else {
        firstChild = child;
    }
    if (following != nullptr) {
        following->prev = child;
    } else {
        lastChild = child;
    }
    child->parent = this;
    ++childCount;
}

void BasicLink::unlinkChild(BasicLink* child) {
    VEK_ASSERT(child != nullptr && child->parent == this);
    if (child->prev != nullptr) {
        child->prev->next = child->next;
    } else {
        firstChild = child->next;
    }
    if (child->next != nullptr) {
        child->next->prev = child->prev;
    } else {
        lastChild = child->prev;
    }
    child->prev = nullptr;
    child->next = nullptr;
    child->parent = nullptr;
    --childCount;
}

void BasicLink::deleteChildren() {
    while (lastChild != nullptr) {
        BasicLink* child = lastChild;
        // Unlinking first clears the child's parent, so its destructor does not unlink it a second
        // time.
        unlinkChild(child);
        delete child;
    }
}

BasicLink* BasicLink::childAt(std::int32_t index) const {
    if (index < 0 || index >= childCount) {
        return nullptr;
    }
    BasicLink* node = nullptr;
    // With 5 children, index 3 is above 5 / 2 = 2, so the walk starts at the last child and takes
    // 5 - 1 - 3 = 1 step back.
    if (index > childCount / 2) {
        node = lastChild;
        for (std::int32_t steps = childCount - 1 - index; steps > 0; --steps) {
            node = node->prev;
        }
    } else {
        node = firstChild;
        for (std::int32_t steps = index; steps > 0; --steps) {
            node = node->next;
        }
    }
    return node;
}

void BasicLink::swapChildren(BasicLink* a, BasicLink* b) {
    if (a == nullptr || b == nullptr || a == b) {
        return;
    }
    // Taken before any relinking, since unlinking b clears its prev. When a is directly before b,
    // bPrev is a itself and could not serve as the anchor for reinserting a, so that case just
    // moves a behind b.
    BasicLink* bPrev = b->prev;
    if (a == bPrev) {
        unlinkChild(a);
        insertChildAfter(a, b);
        return;
    }
    unlinkChild(b);
    insertChildAfter(b, a);
    unlinkChild(a);
    insertChildAfter(a, bPrev);
}

ChildIterator::ChildIterator(BasicLink* owner, std::uint32_t mode)
    : owner(owner), mode(mode), nextNode((mode & kBackwards) != 0 ? owner->lastChild : owner->firstChild) {}

bool ChildIterator::accepts(const BasicLink* node) const {
    if (node->pendingDelete != 0) {
        return false;
    }
    return node->disabled == 0 || (mode & kIncludeDisabled) != 0;
}

bool ChildIterator::next() {
    while (done == 0) {
        // Destruction waits until the following call, when nextNode already points past this
        // child. Rejected pending children are destroyed here too, as the loop comes round;
        // leaving the iteration early leaves the current one alive.
        if (current != nullptr && (mode & kDestroyPending) != 0 && current->pendingDelete != 0) {
            current->destroy();
        }
        current = nextNode;
        if (current == nullptr) {
            done = 1;
            break;
        }
        nextNode = (mode & kBackwards) != 0 ? current->prev : current->next;
        if (accepts(current)) {
            return true;
        }
    }
    return false;
}
