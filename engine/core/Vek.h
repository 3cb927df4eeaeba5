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
class Context;
class FileManager;
class Logger;
class MemoryIniFile;
class PointerFocus;
class ResourceManager;
class TextTable;
class TimeKeeper;
class VekBase;
class VekGraphics;
class VekInput;
class VekNetwork;
class VThreadManager;
class VThreadWorkQueue;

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

    // --- File and resource services, and the settings they read. ---
    FileManager* fileManager = nullptr;
    ResourceManager* resourceManager = nullptr;
    // Asset scale factors (1 or 2): they name the archives and pick the
    // override folder.
    std::int32_t hq2x_generic = 0;
    std::int32_t hq2x_ui = 0;
    std::int32_t hq2x_font = 0;
    // 0 loads data at once, 1 defers it with resource trackers, 2 defers it
    // until first use.
    std::int32_t loadMode = 0;
    // --- end of file and resource services ---

    // --- Text table and what it reads of the engine. ---
    // The input service, whose input-code names the text table writes.
    VekInput* input = nullptr;
    // The one text table; created after the network layer, deleted in
    // shutdown step "1...".
    TextTable* textTable = nullptr;
    // Engine ticks run so far; the text table stamps it on each lookup.
    std::int32_t frameNumber = 0;
    // --- end of text table ---

    // --- Time keeper and engine threads. ---
    TimeKeeper* timeKeeper = nullptr;
    // Setting: the clock and the frame keep running while the window is
    // inactive. False until the settings are read; their default is Yes.
    bool bTickWhilePaused = false;
    // The largest time step, in seconds, that a Context update accepts.
    double maxFrameStep = 0.05;
    VThreadManager* threadManager = nullptr;
    // The work queue thread; owned by threadManager as its child.
    VThreadWorkQueue* workQueue = nullptr;
    // --- end of time keeper and engine threads ---

    // The Context being updated or drawn at the moment; each Context sets it
    // around its update and draw and restores the previous value.
    Context* currentContext = nullptr;

    // --- Graphics service and what it reads of the engine. ---
    // Created at start-up after the pointer focus; deleted in shut-down step 7.
    VekGraphics* graphics = nullptr;
    // "-2002mode": the classic look (colour-reduced images, stepped alpha).
    bool b2002mode = false;
    // The system's version name ("Win10" picks the flip swap effect).
    VString osName;
    // Whether the program's window has the focus.
    bool hasFocus = false;
    // The program's window (the window stand-in's handle); null when headless.
    void* hWindowHandle = nullptr;
    // Set by the graphics service when new settings need the device rebuilt.
    bool reapplyPresentation = false;
    // --- end of graphics service ---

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
