#pragma once
// Every class record of the process, kept in the engine's class table order
// rather than the order the records happen to be constructed in. finalize()
// resolves parents, fails when two names hash alike and numbers the classes
// by ascending hash: untagged replication streams send that number, so both
// ends must derive it the same way.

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
