#pragma once
// How the engine core reaches resources by name. The resource manager lives
// above the core, so it installs itself here when it starts (and removes itself
// when it stops); the Packet stream and PropertyPointer write resource
// pointers by name and read them back through it.

#include "engine/core/VString.h"

class VekBase;

class ResourceDirectory {
public:
    virtual ~ResourceDirectory() = default;

    // The name under which the object was registered; empty when never.
    virtual VString nameOf(const VekBase* resource) const = 0;
    // The resource of that name, or null. With mustExist a missing name is
    // the resource manager's fatal error.
    virtual VekBase* find(const VString& name, bool mustExist) const = 0;

    // The installed directory, or null.
    static ResourceDirectory* current();
    static void install(ResourceDirectory* directory);
};
