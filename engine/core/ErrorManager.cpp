#include "engine/core/ErrorManager.h"

#include <exception>

#include "engine/core/ClassInfo.h"
#include "engine/core/Logger.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/VFile.h"
#include "engine/core/VekException.h"
#include "host/win32/Cursor.h"

VString crashFileName(const VString& name) { return U"crash." + name; }

VString crashLogFileName() { return getDataFolder() + crashFileName(U"VN1") + U".log"; }

VString crashSpecialFileName() { return getDataFolder() + crashFileName(U"VN1") + U".special"; }

VString crashScreenshotFileName() { return getDataFolder() + crashFileName(U"VN1") + U".jpg"; }

namespace {

// The screenshot is the least of the crash files: when the broken device fails
// it too, the log copy and the marker are still written. An engine error has
// logged itself already; any other failure is logged here.
void saveCrashScreenshot(const ForcedExitServices& engine) {
    try {
        engine.saveScreenshotAndDestroyDevice(crashScreenshotFileName());
    } catch (const VekException&) {
    } catch (const std::exception& e) {
        if (engine.logger != nullptr) {
            engine.logger->logFormat(U"^(): ^", U"???", fromUtf8(e.what(), true));
        }
    }
}

} // namespace

ClassInfo& ErrorManager::staticClassInfo() {
    static ClassInfo record(classNameHash(U"ErrorManager"), U"ErrorManager", &record, sizeof(ErrorManager), nullptr);
    return record;
}

ClassInfo* ErrorManager::classInfo() const { return &staticClassInfo(); }

void ErrorManager::forcedExit(const ForcedExitServices& engine) {
    if (engine.shutdownInProgress != nullptr) {
        engine.shutdownInProgress->store(true);
    }
    if (engine.saveScreenshotAndDestroyDevice) {
        saveCrashScreenshot(engine);
    }
    host::ShowCursor(host::TRUE);
    if (engine.logger != nullptr) {
        engine.logger->logFormat(U"^(): ^", U"???", U"Forced exit.");
        engine.logger->copyToCrashLog();
    }
    // The marker's presence tells the next run that this one ended in a forced
    // exit; when it cannot be created it is simply missing.
    VFile marker(VFile::kModeWrite, crashSpecialFileName());
    if (marker.lastErrno == 0) {
        marker.writeLine(text);
    }
}
