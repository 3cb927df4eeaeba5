#pragma once
// A named resource (a font or a sound) as the classic game holds it: one
// pointer, not owned; the resource belongs to the resource manager.

#include "engine/core/VekBase.h"

class ResourceHandle : public VekBase {
public:
    explicit ResourceHandle(VekBase* resource) : resource(resource) {}

    VekBase* resource = nullptr;
};
