#include "engine/core/ClassRegistry.h"

#include <array>
#include <stdexcept>

#include "engine/core/ClassInfo.h"
#include "engine/core/EngineClasses.h"

namespace {

// The engine's classes in registration order. Child lists of the registry keep
// this order, whatever the order in which the records are built (static
// libraries and their link order decide that, not us). Classes registered by
// hash are listed by the name the code knows them by (their hash is that
// name's djb2 value), or, when their hash is a given constant, by the name the
// registry gives them: "_" and the hash in eight hexadecimal digits.
constexpr std::array<const char32_t*, 51> kClassTable = {
    U"ContextManager",      U"_2d933d1f",            U"ContextBlender",         U"BasicLink",
    U"Logger",              U"ErrorManager",         U"TimeKeeper",             U"VekInput",
    U"Vek",                 U"VekBase",              U"DestroyChildrenMessage", U"AddChildMessage",
    U"AddChildFirstMessage", U"RemoveChildMessage",  U"RemoteHook1Message",     U"RemoteHook2Message",
    U"SetStateMessage",     U"SetStateDelayedMessage", U"FileManager",          U"Texture",
    U"VekAudio",            U"VekGraphics",          U"Context",                U"ResourceManager",
    U"Skin",                U"FontQuad2",            U"VertexBuffer",           U"Renderable",
    U"Camera",              U"VekBasePointer",       U"Quad",                   U"VThread",
    U"Console",             U"VekNetwork",           U"VThreadWorkQueue",       U"PropertyPointer",
    U"PropertyContainer",   U"PropertyInt",          U"PropertyInt64",          U"PropertyDouble",
    U"NetObject",           U"RandomSeedMessage",    U"DestroyObjectMessage",   U"RPC",
    U"SoundChannel",        U"FontCache",            U"PropertyFloat",          U"PropertyVColor",
    U"Property",            U"PropertyUInt32",       U"FontCacheEntry",
};

// The hash a table entry stands for.
constexpr std::uint32_t tableHash(const char32_t* name) {
    std::uint32_t value = 0;
    int digits = 0;
    for (const char32_t* c = name + 1; name[0] == U'_' && *c != 0; ++c, ++digits) {
        const std::uint32_t d = *c >= U'0' && *c <= U'9' ? *c - U'0' : *c >= U'a' && *c <= U'f' ? *c - U'a' + 10 : 16;
        if (d > 15)
            return classNameHash(name);
        value = value * 16 + d;
    }
    return digits == 8 ? value : classNameHash(name);
}

static_assert(tableHash(U"_2d933d1f") == 0x2d933d1fu);
static_assert(tableHash(U"Context") == classNameHash(U"Context"));

} // namespace

ClassRegistry::ClassRegistry() { byId.reserve(1024); }

ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry registry;
    return registry;
}

int ClassRegistry::tableRank(std::uint32_t nameHash) {
    for (std::size_t i = 0; i < kClassTable.size(); ++i) {
        if (tableHash(kClassTable[i]) == nameHash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::size_t ClassRegistry::tableSize() { return kClassTable.size(); }

void ClassRegistry::add(ClassInfo* record) {
    std::lock_guard<std::mutex> lock(listMutex);
    const int rank = tableRank(record->nameHash);
    record->registrationRank = rank >= 0 ? rank : nextUnrankedRank++;
    // Newest first: insert so that ranks fall from the head onward.
    ClassInfo** link = &registered;
    while (*link != nullptr && (*link)->registrationRank > record->registrationRank) {
        link = &(*link)->nextRegistered;
    }
    record->nextRegistered = *link;
    *link = record;
}

void ClassRegistry::finalize() {
    if (!byId.empty()) {
        return;
    }
    if (this == &instance()) {
        registerEngineClasses();
    }
    std::lock_guard<std::mutex> lock(listMutex);
    for (ClassInfo* record = registered; record != nullptr; record = record->nextRegistered) {
        record->firstChild = nullptr;
    }
    // Prepending while walking from the last registered record leaves every
    // parent's children in registration order.
    for (ClassInfo* record = registered; record != nullptr; record = record->nextRegistered) {
        if (record->parent != nullptr) {
            record->nextSibling = record->parent->firstChild;
            record->parent->firstChild = record;
        }
        if (!byHash.emplace(record->nameHash, record).second) {
            throw std::runtime_error("Bad class hashes.");
        }
    }
    std::int32_t nextId = 0;
    for (auto& [hash, record] : byHash) {
        record->classId = nextId++;
        byId.push_back(record);
    }
}

ClassInfo* ClassRegistry::findById(std::int64_t classId) const {
    if (classId < 0 || classId >= static_cast<std::int64_t>(byId.size())) {
        return nullptr;
    }
    return byId[static_cast<std::size_t>(classId)];
}

ClassInfo* ClassRegistry::findByHash(std::uint32_t nameHash) const {
    const auto found = byHash.find(nameHash);
    return found == byHash.end() ? nullptr : found->second;
}

ClassInfo* ClassRegistry::findByName(const VString& name) const {
    std::lock_guard<std::mutex> lock(listMutex);
    for (ClassInfo* record = registered; record != nullptr; record = record->nextRegistered) {
        if (record->name == name) {
            return record;
        }
    }
    return nullptr;
}

std::size_t ClassRegistry::recordCount() const {
    std::lock_guard<std::mutex> lock(listMutex);
    std::size_t count = 0;
    for (ClassInfo* record = registered; record != nullptr; record = record->nextRegistered) {
        ++count;
    }
    return count;
}
