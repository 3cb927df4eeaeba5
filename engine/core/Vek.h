#pragma once
// The engine object: one per process, reached through `vek`. It owns every
// engine service for the whole run. This is its core: the global object list
// with its lock and the root of engine-owned objects. The services are added
// to it as they are built; each pointer is null before its creation step.

#include <cstdint>
#include <mutex>

#include "engine/core/BasicLink.h"
#include "engine/core/VString.h"

class ClassInfo;
class Logger;
class MemoryIniFile;
class PointerFocus;
class VekBase;
class VekNetwork;

class Vek {
public:
    Vek();
    Vek(const Vek&) = delete;
    Vek& operator=(const Vek&) = delete;
    // Deletes no service (they are gone by then); objects still alive are
    // only taken off the object list, never deleted from here.
    virtual ~Vek();

    static ClassInfo& staticClassInfo();
    virtual ClassInfo* classInfo() const;

    // One line through the engine's logger in the services' form "???(): text";
    // queued with low_level_log before the logger exists.
    static void log(const VString& message);

    Logger* logger = nullptr;
    MemoryIniFile* settings = nullptr;
    VekNetwork* network = nullptr;
    PointerFocus* pointerFocus = nullptr;

    // Root of engine-owned objects.
    VekBase* rootObject = nullptr;
    // Every live VekBase, by its list node, in creation order.
    BasicLink objectList;
    // Guards objectList; recursive so that a broadcast handler may create or
    // delete objects.
    std::recursive_mutex objectListMutex;
};

// The program-wide engine object; null while there is none.
extern Vek* vek;
