#pragma once
// The engine object: one per process, reached through `vek`. It owns every
// engine service for the whole run: start creates them in a fixed order and
// reads the engine's settings, tick runs one frame, applyPresentation moves
// between the three presentation levels, and the two shut-down halves delete
// the services again in numbered steps. A service pointer is set only from
// its creation step up to its deletion step. The global object list with
// its lock and the root of engine-owned objects live here too.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "engine/core/BasicLink.h"
#include "engine/core/ErrorManager.h"
#include "engine/core/VString.h"
#include "engine/core/VekTimer.h"

class ClassInfo;
class Console;
class FontQuad2;
class VekAudio;
class Context;
class FileManager;
class Logger;
class MemoryIniFile;
class ObjectListNode;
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
namespace host {
class MultimediaTimer;
}

// The per-frame counters of the rendering and graphics code, zeroed at the
// start of every engine frame and counted only while statisticsEnabled is set.
struct FrameStatistics {
    static constexpr int kCounterCount = 17;
    std::uint32_t counters[kCounterCount] = {};
};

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
    // The clocks the time keeper reads: the machine's, unless set before start
    // (a test's scripted clock, so that every frame falls at a fixed moment).
    host::MultimediaTimer* clockSource = nullptr;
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

    // --- Engine object: start-up, frame, presentation levels, shut-down. ---
    // Creates every service in order (the first focused tick of the message
    // loop calls it once).
    void start(void* instance, void* window);
    // One frame; contextManager (the game's screens) may be null.
    void tick(Context* contextManager);
    // Moves the presentation to level (1 not presented, 2 presented but
    // inactive, 3 active) one step at a time, telling every object.
    void applyPresentation(std::int32_t level);
    // Writes the services' settings into the user file and saves it.
    void saveSettings();
    // The two halves of shut-down; the game object is deleted between them.
    void beginShutdown();
    void finalShutdown();
    // Destroys every object worker threads handed over under handoverRoot.
    void deleteMultithreadedObjects();
    // The operating system and memory lines of the start-up log.
    void logSystemInfo();
    // What the error manager's forced exit needs of the engine.
    ForcedExitServices forcedExitServices();

    void* hInstance = nullptr;
    ErrorManager* errorManager = nullptr;
    VekAudio* audio = nullptr;
    // The console; created by the console's own step once it exists.
    Console* console = nullptr;
    // The default font; created by the font code's own step once it exists.
    FontQuad2* defaultFont = nullptr;
    VekTimer timer;
    // Setting "languageCode" of section Vek.
    VString languageCode;
    // 1 / the duration of the last frame.
    double framesPerSecond = 0.0;
    // Set by the forced exit; presentation changes are refused from then on.
    std::atomic<bool> shutdownInProgress{false};
    // Set by the game once its loading is complete.
    bool loadingFinished = false;
    bool statisticsEnabled = true;
    FrameStatistics frameStatistics;
    // Whole milliseconds of each frame, by frameNumber modulo 512.
    static constexpr int kFrameHistoryLength = 512;
    std::int32_t frameMsHistory[kFrameHistoryLength] = {};
    // Monotonic seconds at which the drawing of the last frame ended.
    double frameEndTime = 0.0;
    std::int32_t presentationLevel = 1;
    // Objects worker threads hand to the main thread for destruction.
    VekBase* handoverRoot = nullptr;
    std::mutex handoverMutex;

private:
    void readCommandLineScale();
    void readEngineSettings();
    void createDefaultFont();
    void createConsole();
    void startThreads();
    void deleteConsole();
    void deleteDefaultFont();
    void saveCrashScreenshot(const VString& path);
    void idleFrame(Context* contextManager);
    void updatePhase(Context* contextManager);
    void loadOneDeferredResource();
    void tickConsole();
    void drawPhase(Context* contextManager, bool runFrame);
    void recordFrameTime();
    void takeRequestedScreenshot(Context* contextManager);
    void drawFullscreenNotice();
    void drawNotice(const VString& text);
    void presentationWindowStep(std::int32_t from, std::int32_t to);
    void notifyPresentationChanged(std::int32_t from, std::int32_t to);

public:
    // --- end of engine object ---

    // Calls visit with the list node of every object on the object list, in
    // list order, under the list's lock. The walk keeps its place with a
    // marker of its own, so visit may delete any object (the next one
    // included); objects it creates join after the marker and are not visited.
    void forEachListedObject(const std::function<void(ObjectListNode&)>& visit);

    // Root of engine-owned objects.
    VekBase* rootObject = nullptr;
    // Every live VekBase, by its list node, in creation order.
    BasicLink objectList;
    // Guards objectList. Recursive: broadcast handlers run with it held and
    // may create or delete objects.
    std::recursive_mutex objectListMutex;
};

// The program-wide engine object; null while there is none.
extern Vek* vek;
