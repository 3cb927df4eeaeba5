#pragma once
// One static record per engine class: its registered name, the djb2 hash of
// that name, its parent record, its object size and an optional factory. The
// class registry links and numbers the records (ClassRegistry).
//
// A registered class keeps its record in a function-local static and returns
// it from slot 0:
//
//   ClassInfo& Texture::staticClassInfo() {
//       static ClassInfo record(classNameHash(U"Texture"), U"Texture", &VekBase::staticClassInfo(),
//                               sizeof(Texture), nullptr);
//       return record;
//   }
//   ClassInfo* Texture::classInfo() const { return &staticClassInfo(); }
//
// A root class passes its own record as parent. A class registered by hash
// passes ClassInfo::ByHash{} and classNameHash of the name the code knows it
// by. Each library lists its records in its registration function (see
// EngineClasses.h) so they exist before ClassRegistry::finalize().

#include <cstdint>

#include "engine/core/VString.h"

class ClassRegistry;

class ClassInfo {
public:
    // A factory returns the new object as a pointer to the root class of its
    // family, converted to void*: BasicLink* for objects of the tree, RPC* for
    // remote calls. create<Root>() undoes exactly that conversion.
    using Factory = void* (*)();

    // Marks a class registered by its hash alone: its name becomes "_" and the
    // hash in eight lower-case hexadecimal digits.
    struct ByHash {};

    // Passing the record itself as parent marks a root class (parent ends up null).
    ClassInfo(std::uint32_t nameHash, VString name, ClassInfo* parent, std::uint32_t objectSize, Factory factory);
    ClassInfo(ByHash, std::uint32_t nameHash, ClassInfo* parent, std::uint32_t objectSize, Factory factory);
    // Registration into a registry of the caller's (tests build private ones).
    ClassInfo(ClassRegistry& registry, std::uint32_t nameHash, VString name, ClassInfo* parent,
              std::uint32_t objectSize, Factory factory);
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;
    virtual ~ClassInfo();

    VString getName() const { return name; }
    // True when this record or one of its parents is base.
    bool isKindOf(const ClassInfo* base) const;

    template <class Root>
    Root* create() const {
        return factory ? static_cast<Root*>(factory()) : nullptr;
    }

    VString name;
    std::uint32_t nameHash = 0;
    std::uint32_t objectSize = 0;
    std::int32_t classId = -1;
    Factory factory = nullptr;
    ClassInfo* nextRegistered = nullptr;
    ClassInfo* parent = nullptr;
    ClassInfo* firstChild = nullptr;
    ClassInfo* nextSibling = nullptr;
    // Place in the engine's class table (registration order); records the
    // table does not name rank after it, in the order they were registered.
    std::int64_t registrationRank = 0;

    static VString hashName(std::uint32_t nameHash);

private:
    void registerInto(ClassRegistry& registry, ClassInfo* parentRecord);
};

// The factory of class T for its family's root class Root.
template <class T, class Root>
void* createAs() {
    return static_cast<void*>(static_cast<Root*>(new T()));
}

// djb2 of an ASCII or UTF-32 name at compile time; the same value as
// hashVString with the seed 5381. Used for the classes registered by hash,
// whose readable name the program does not keep.
constexpr std::uint32_t classNameHash(const char32_t* name) {
    std::uint32_t h = 5381;
    for (; *name != 0; ++name) {
        h = h * 33 + static_cast<std::uint32_t>(*name);
    }
    return h;
}
