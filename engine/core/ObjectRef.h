#pragma once
// A pointer to an engine object that cannot dangle: the target nulls it on
// death. While set, the reference is a child of its target's referrers list;
// clearing it (by assigning null, by destroying the reference or by the
// target's death) tells the owner with a kind-0 event.
//
// Owners that share an object hold it through ObjectRefs and delete it with
// destroyTarget(): whoever deletes it first clears every other reference, so a
// later owner finds null instead of deleting the object twice.

#include "engine/core/BasicLink.h"

class VekBase;

class ObjectRef : public BasicLink {
public:
    explicit ObjectRef(VekBase* owner = nullptr);
    ~ObjectRef() override;

    void assign(VekBase* newTarget);
    VekBase* get() const { return target; }
    // Destroys the target when there is one (which clears this reference).
    void destroyTarget();

    VekBase* target = nullptr;
    VekBase* owner = nullptr;
};
