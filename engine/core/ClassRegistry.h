#pragma once
// The process-wide list of class records. Records join it as they are built
// (in the order of the engine's class table, whatever the order of building);
// finalize() links each record to its parent, rejects two classes with one name
// hash ("Bad class hashes.") and numbers the classes in ascending hash order.
// The class number is what untagged replication streams carry.

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "engine/core/VString.h"

class ClassInfo;

class ClassRegistry {
public:
    ClassRegistry();
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // The program's registry; created on first use.
    static ClassRegistry& instance();

    // Links, checks and numbers the records; a second call does nothing. On the
    // program's registry it first makes sure every record of the engine core
    // exists (registerEngineClasses), so nothing hangs on link order.
    void finalize();
    bool isFinalized() const { return !byId.empty(); }

    // Look-ups of the replication stream; null when unknown.
    ClassInfo* findById(std::int64_t classId) const;
    ClassInfo* findByHash(std::uint32_t nameHash) const;
    // Walks the registration list, so it also works before finalisation.
    ClassInfo* findByName(const VString& name) const;
    std::size_t recordCount() const;

    // Called by ClassInfo's constructor: inserts the record by its rank.
    void add(ClassInfo* record);

    // The rank of a class in the engine's class table by its name hash, or -1
    // when the table does not hold it.
    static int tableRank(std::uint32_t nameHash);
    static std::size_t tableSize();

    std::vector<ClassInfo*> byId;
    ClassInfo* registered = nullptr;
    std::map<std::uint32_t, ClassInfo*> byHash;

private:
    std::int64_t nextUnrankedRank = 1 << 20;
    // Records are built on first use, which may happen on any thread: the
    // registration list is only changed under this lock.
    mutable std::mutex listMutex;
};
