#pragma once
// Names of resources and back. The game registers every resource of its
// manifest under its name; the packet stream and pointer properties write a
// resource reference as that name (the manager installs itself as the core's
// resource directory while it lives). It does not own the resources, and a
// registration lasts as long as the manager.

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

    // A name that is already registered is an assertion failure.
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
