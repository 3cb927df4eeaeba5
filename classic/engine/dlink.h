#pragma once

namespace classic {

// The links of an intrusive doubly linked list node. Nodes are deleted through
// this base by the list that owns them, so the destructor is virtual.
template <class T>
class dlink {
public:
    virtual ~dlink() = default;

    T* prev = nullptr;
    T* next = nullptr;
};

} // namespace classic
