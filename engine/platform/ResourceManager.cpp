/*
 * Keeps two hash maps in step, name to object and object to name, so a lookup in either direction
 * needs no search. The constructor installs the manager as the current resource directory and the
 * destructor withdraws it.
 */
#include "engine/platform/ResourceManager.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Vek.h"

ClassInfo& ResourceManager::staticClassInfo() {
    static ClassInfo record(classNameHash(U"ResourceManager"), U"ResourceManager", &record, sizeof(ResourceManager),
                            nullptr);
    return record;
}

ClassInfo* ResourceManager::classInfo() const { return &staticClassInfo(); }

ResourceManager::ResourceManager() {
    Vek::log(U"Starting...");
    ResourceDirectory::install(this);
}

ResourceManager::~ResourceManager() {
    // Clears the slot only while this manager still holds it, so a directory installed later stays
    // in place.
    if (ResourceDirectory::current() == this)
        ResourceDirectory::install(nullptr);
    Vek::log(format(U"Destroying ^ resources.", count));
}

void ResourceManager::add(const VString& name, VekBase* resource) {
    VEK_ASSERT(byName.count(name) == 0);
    byName.emplace(name, resource);
    // emplace keeps an existing entry: an object added under two names is found by both, but
    // nameOf answers the first, and count rises by two.
    byObject.emplace(resource, name);
    ++count;
}

VekBase* ResourceManager::find(const VString& name, bool required) const {
    const auto found = byName.find(name);
    if (found != byName.end())
        return found->second;
    if (required)
        VEK_ERROR(format(U"Could not find resource '^'.", name));
    return nullptr;
}

VString ResourceManager::nameOf(const VekBase* resource) const {
    const auto found = byObject.find(resource);
    return found != byObject.end() ? found->second : VString();
}
