#pragma once

namespace classic {

// An intrusive doubly linked list that owns its members. No operation allocates;
// all are constant time except count and deleteAll. The list trusts its callers:
// removing a node that is not a member, or adding one node to two lists, is an error.
template <class T>
class dlist {
public:
    dlist() = default;
    ~dlist() { deleteAll(); }
    dlist(const dlist&) = delete;
    dlist& operator=(const dlist&) = delete;

    void append(T* obj) {
        obj->prev = tail;
        obj->next = nullptr;
        if (tail != nullptr)
            tail->next = obj;
        else
            head = obj;
        tail = obj;
    }

    // Links obj right after the member `after`.
    void insertAfter(T* obj, T* after) {
        obj->prev = after;
        obj->next = after->next;
        if (after->next != nullptr)
            after->next->prev = obj;
        else
            tail = obj;
        after->next = obj;
    }

    // Unlinks obj without deleting it; obj's own links are left as they were so
    // that a pass over the list can still step on from it.
    void remove(T* obj) {
        if (obj->prev != nullptr)
            obj->prev->next = obj->next;
        else
            head = obj->next;
        if (obj->next != nullptr)
            obj->next->prev = obj->prev;
        else
            tail = obj->prev;
    }

    int count() const {
        int n = 0;
        for (T* p = head; p != nullptr; p = p->next)
            ++n;
        return n;
    }

    void deleteAll() {
        T* p = head;
        head = tail = nullptr;
        while (p != nullptr) {
            T* following = p->next;
            delete p;
            p = following;
        }
    }

    T* head = nullptr;
    T* tail = nullptr;
};

} // namespace classic
