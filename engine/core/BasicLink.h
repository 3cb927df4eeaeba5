#pragma once
// Intrusive tree node embedded in every engine object. A node is both the head
// of its children's list and a member of its parent's, so building or
// reshaping an object tree never allocates. Visit children with ChildIterator.

#include <cstdint>

class ClassInfo;

class BasicLink {
public:
    BasicLink() = default;
    BasicLink(const BasicLink&) = delete;
    BasicLink& operator=(const BasicLink&) = delete;
    // Unlinks the node from its parent, then deletes its children.
    virtual ~BasicLink();

    static ClassInfo& staticClassInfo();
    virtual ClassInfo* classInfo() const;
    // The end of an object's life on request; here simply deletion.
    virtual void destroy();

    // child must be in no list.
    void appendChild(BasicLink* child);
    // child must be a child of this node; it is not deleted.
    void unlinkChild(BasicLink* child);
    // Deletes the children from the last to the first.
    void deleteChildren();
    // Null outside [0, childCount); walks from the nearer end.
    BasicLink* childAt(std::int32_t index) const;
    // Exchanges the places of two children; nothing for null or equal nodes.
    void swapChildren(BasicLink* a, BasicLink* b);

    BasicLink* prev = nullptr;
    BasicLink* next = nullptr;
    BasicLink* firstChild = nullptr;
    BasicLink* lastChild = nullptr;
    BasicLink* parent = nullptr;
    std::uint8_t pendingDelete = 0;
    std::uint8_t disabled = 0;
    std::int32_t childCount = 0;

    // Links child (in no list) directly after `after`, or at the front when
    // after is null.
    void insertChildAfter(BasicLink* child, BasicLink* after);
};

// Walks the children of one node in either direction, skipping children that
// are marked for deletion or disabled. It steps ahead before returning a
// child, which lets that child unlink, destroy or move itself during the
// visit; removing the next sibling instead is not safe.
//
//   for (ChildIterator it(node, ChildIterator::kDestroyPending); it.next();) use(it.current);
class ChildIterator {
public:
    static constexpr std::uint32_t kBackwards = 1;
    static constexpr std::uint32_t kDestroyPending = 2;
    static constexpr std::uint32_t kIncludeDisabled = 4;

    ChildIterator(BasicLink* owner, std::uint32_t mode);

    // Advances to the next accepted child; false (and done) when there is none.
    bool next();
    bool accepts(const BasicLink* node) const;

    std::uint8_t done = 0;
    BasicLink* current = nullptr;
    BasicLink* owner = nullptr;
    std::uint32_t mode = 0;
    BasicLink* nextNode = nullptr;
};
