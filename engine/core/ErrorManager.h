#pragma once
// The engine's error manager: after an engine error has reached the message
// loop it leaves the crash files behind (screenshot, log copy, marker file).
// The crash files lie in the data folder and are named "crash.VN1" plus an
// extension; a new crash replaces the files of the previous one.

#include <atomic>
#include <functional>

#include "engine/core/VString.h"

class ClassInfo;
class Logger;

// "crash." + name, without a folder.
VString crashFileName(const VString& name);
// Data folder + "crash.VN1" + ".log", ".special" or ".jpg".
VString crashLogFileName();
VString crashSpecialFileName();
VString crashScreenshotFileName();

// What the forced exit touches of the engine. The engine fills it from its
// members; the graphics service lives in a library above this one, so it is
// reached through a function the engine supplies.
struct ForcedExitServices {
    // The engine's shutdown-in-progress flag; later presentation changes see it.
    std::atomic<bool>* shutdownInProgress = nullptr;
    // Null when the engine has no logger.
    Logger* logger = nullptr;
    // Empty when no graphics service exists; otherwise writes a screenshot of
    // the last frame to the path (no redraw) and releases the graphics device.
    std::function<void(const VString& screenshotPath)> saveScreenshotAndDestroyDevice;
};

class ErrorManager {
public:
    ErrorManager() = default;
    ErrorManager(const ErrorManager&) = delete;
    ErrorManager& operator=(const ErrorManager&) = delete;
    virtual ~ErrorManager() = default;

    static ClassInfo& staticClassInfo();
    virtual ClassInfo* classInfo() const;

    // Main thread only, from the message loop's handler of VekException: sets
    // the shutdown flag, saves the crash screenshot and releases the device,
    // shows the cursor, logs "Forced exit.", closes the log and copies it to the
    // crash log, and writes the marker file with text as its one line.
    void forcedExit(const ForcedExitServices& engine);

    // The marker file's line; empty unless someone fills it.
    VString text;
};
