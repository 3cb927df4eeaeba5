#pragma once
// A resource still waiting to be loaded by the engine tick. The reference is
// cleared when the resource dies first; the tracker then only goes away.

#include "engine/core/ObjectRef.h"
#include "engine/core/VekBase.h"

class Resource;

class ResourceTracker : public VekBase {
public:
    explicit ResourceTracker(Resource* resource);
    ~ResourceTracker() override;

    // The tick's step: takes the first tracker among root's children, has its
    // resource (if it still lives) load, and deletes the tracker. False when
    // no tracker was waiting. The caller decides when a step may run (loading
    // finished, no input activity) and runs at most one per frame.
    static bool processFirst(VekBase* root);

    ObjectRef resource;
};
