#pragma once
// Maps resource names to objects and back, so that a resource reference can
// travel as its name: the packet stream and pointer properties depend on it
// (the manager serves as the core's resource directory for as long as it
// exists). The game fills it from its manifest. Registrations last as long as
// the manager, which owns none of the resources.

#include <cstdint>
#include <unordered_map>

#include "engine/core/ResourceDirectory.h"
#include "engine/core/VString.h"

class ClassInfo;
class VekBase;

class ResourceManager : public ResourceDirectory {
public:
    ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    ~ResourceManager() override;

    static ClassInfo& staticClassInfo();
    virtual ClassInfo* classInfo() const;

    // Registering a name twice fails an assertion.
    void add(const VString& name, VekBase* resource);
    // The object, or for an unregistered name null (required false) or the
    // fatal "Could not find resource '^'." (required true).
    VekBase* find(const VString& name, bool required) const override;
    // The registered name; empty for an object never added.
    VString nameOf(const VekBase* resource) const override;

    std::unordered_map<VString, VekBase*> byName;
    std::unordered_map<const VekBase*, VString> byObject;
    std::int32_t count = 0;
};
