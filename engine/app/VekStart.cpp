// The engine object's start-up, settings and shut-down.

#include "engine/core/Vek.h"

#include <exception>
#include <memory>

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "engine/core/MemoryIniFile.h"
#include "engine/core/Pcg32.h"
#include "engine/core/Pcg32x2.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/VThreadWorkQueue.h"
#include "engine/core/VekBase.h"
#include "engine/core/VekNetwork.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/platform/PointerFocus.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/VekAudio.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/VThreadManager.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/Console.h"
#include "engine/text/TextTable.h"
#include "host/win32/MemoryStatus.h"
#include "host/win32/Win32SystemInfo.h"

namespace {

constexpr const char32_t* kSettingsWarning = U"Do NOT modify this file unless you are explicitly instructed to do so!";

// The engine's settings file names: base name "VN1".
VString userSettingsPath() { return getDataFolder() + U"VN1" + U".cfg"; }
VString staticSettingsPath() { return getProgramDirectoryWithSlash() + U"VN1" + U".cfg.static"; }

std::int32_t clampScale(std::int32_t value) { return value < 1 ? 1 : (value > 2 ? 2 : value); }

// A key of the user file read through its default: a missing key is written
// with the default first.
VString settingWithDefault(MemoryIniFile& file, const VString& section, const VString& key, const VString& value) {
    if (!file.hasKey(section, key)) {
        file.setString(section, key, value);
    }
    return file.getString(section, key);
}

// The member is cleared before the delete, so code that the destructor calls finds null there
// rather than a half-destroyed object. A member that is already null is harmless, which lets the
// shutdown steps run whether or not a service was ever created.
template <class T>
void deleteAndClear(T*& member) {
    T* doomed = member;
    member = nullptr;
    delete doomed;
}

} // namespace

// Creates the services in order of need: the logger before the first message, the file manager
// before the settings are read, and graphics, input and audio before the presentation is raised.
// The default font and console follow once level 3 has been applied, and the worker thread starts
// last.
void Vek::start(void* instance, void* window) {
    hInstance = instance;
    hWindowHandle = window;

    // The engine object's address is the salt: two processes started in the
    // same millisecond still draw different numbers.
    const auto salt = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(this));
    const auto sequence = static_cast<std::uint64_t>(static_cast<std::int64_t>(salt));
    globalRandom.seed(makeRandomSeed(salt), sequence);
    // Inverting the seed gives the second generator a different start although both use the same
    // sequence.
    globalRandomPair.seed(~makeRandomSeed(salt), sequence);

    rootObject = new VekBase;
    logger = new Logger;
    logger->log(U"Vek engine -- remastered edition of VN1");
    logger->log(format(U"Version: Vek++11.DX11_1 ^ build ^ ^", U"WIN", fromUtf8(__TIME__, true),
                       fromUtf8(__DATE__, true)));
    logSystemInfo();

    errorManager = new ErrorManager;
    log(U"Starting...");
    // A clock source set before start() replaces the default one for all engine timing that goes
    // through the time keeper.
    timeKeeper = clockSource != nullptr ? new TimeKeeper(*clockSource) : new TimeKeeper;
    fileManager = new FileManager;

    MemoryIniFile staticSettings(staticSettingsPath(), MemoryIniFile::kDisk);
    // The scale factors come from the static file first; readCommandLineScale() may then override
    // them and clamps the result, so the values logged below are the ones in effect.
    hq2x_generic = parseInt(staticSettings.getString(U"Graphics", U"hq2x_generic"));
    hq2x_ui = parseInt(staticSettings.getString(U"Graphics", U"hq2x_ui"));
    hq2x_font = parseInt(staticSettings.getString(U"Graphics", U"hq2x_font"));
    readCommandLineScale();
    b2002mode = hasCommandLineArgument(U"-2002mode");
    handoverRoot = new VekBase;
    logger->log(format(U"HQ2X: ^ ^ ^", hq2x_generic, hq2x_ui, hq2x_font));

    settings = new MemoryIniFile(userSettingsPath(), MemoryIniFile::kDisk | MemoryIniFile::kOptional);
    readEngineSettings();

    resourceManager = new ResourceManager;
    pointerFocus = new PointerFocus;
    graphics = new VekGraphics;
    // The shader archive lies beside the game's data archive: the program
    // folder + "VN1.dat" (+ ".shaders" and the scale factors).
    graphics->dataArchiveBase = getProgramDirectoryWithSlash() + U"VN1" + U".dat";
    input = new VekInput;
    audio = new VekAudio(static_cast<host::HWND>(window));
    // Reads the member at each call, so a later change of the setting reaches the audio service
    // without further notice.
    audio->tickWhilePaused = [this] { return bTickWhilePaused; };
    // Each level step is passed on to graphics, input and audio, so all three must exist by now.
    applyPresentation(3);
    createDefaultFont();
    createConsole();
    network = new VekNetwork;
    textTable = new TextTable;
    textTable->selectTextSet(0);
    startThreads();

    // The timer's baseline is taken after all the start-up work, so the first frame is not charged
    // with the time spent loading.
    const double now = timeKeeper->getMonotonicTime();
    timer.lastFrameTime = now;
    timer.previousFrameTime = now;
    timer.interval = 0.001;
    log(U"Started.");
}

void Vek::readCommandLineScale() {
    if (hasCommandLineArgument(U"-hq2x")) {
        // An unreadable value parses as 0, so 1 after the clamp.
        hq2x_generic = hq2x_ui = hq2x_font = parseInt(getCommandLineValue(U"-hq2x"));
    }
    // The clamp covers values from the static file as well as the command line: 0 becomes 1 and 4
    // becomes 2.
    hq2x_generic = clampScale(hq2x_generic);
    hq2x_ui = clampScale(hq2x_ui);
    hq2x_font = clampScale(hq2x_font);
}

void Vek::readEngineSettings() {
    const VString section = classInfo()->name;
    settingWithDefault(*settings, section, U"warning", kSettingsWarning);
    languageCode = settingWithDefault(*settings, section, U"languageCode", U"en");
    const VString tick = settingWithDefault(*settings, section, U"bTickWhilePaused", U"Yes");
    // Only the first character counts, and only as a capital: "Yes" and "Y" switch it on, while
    // "yes" or an empty value switch it off.
    bTickWhilePaused = !tick.empty() && tick[0] == U'Y';
    loadMode = parseInt(settingWithDefault(*settings, section, U"loadMode", U"1"));
    // This mode overrides the user's choice for the run only; saveSettings() does not write
    // loadMode, so the setting itself is left as it was.
    if (fileManager != nullptr && fileManager->mode == 2) {
        loadMode = 0;
    }
    loadMode = loadMode < 0 ? 0 : (loadMode > 2 ? 2 : loadMode);
}

void Vek::createDefaultFont() {
    // The engine's own font for the console and its notices: the system font
    // alone, so it never depends on the game's font files.
    defaultFont = new FontQuad2(U"[default]");
    defaultFont->bClearToWhite = 1;
    defaultFont->bTabularDigits = 1;
    // The provider is added before init(), which completes the font from what has been set up so
    // far.
    defaultFont->addProviderGDI(12, 0);
    defaultFont->init();
}

void Vek::createConsole() {
    // Closed from the start: nothing in the engine opens it, so it has no
    // visible effect unless something sets its bOpen.
    console = new Console;
}

void Vek::startThreads() {
    threadManager = new VThreadManager;
    workQueue = new VThreadWorkQueue;
    // Named before it is handed over, because addThread() already starts the thread.
    workQueue->name = U"compress";
    threadManager->addThread(workQueue);
    workQueue->start(); // already running: addThread started it
}

void Vek::logSystemInfo() {
    log(format(U"Operating system version: ^", osName));
    host::OSVERSIONINFOW version;
    // Windows expects the caller to fill in the structure's size before the call; the memory query
    // below follows the same rule.
    version.dwOSVersionInfoSize = host::OSVERSIONINFOW_SIZE;
    host::GetVersionExW(&version);
    log(format(U"dwMajorVersion: ^", HexArg(version.dwMajorVersion, 8)));
    log(format(U"dwMinorVersion: ^", HexArg(version.dwMinorVersion, 8)));
    log(format(U"dwBuildNumber: ^", HexArg(version.dwBuildNumber, 8)));
    if (version.dwPlatformId == host::VER_PLATFORM_WIN32_WINDOWS) {
        log(U"Platform ID: Windows 9x-based");
    } else if (version.dwPlatformId == host::VER_PLATFORM_WIN32_NT) {
        log(U"Platform ID: Windows NT-based");
    }
    log(format(U"szCSDVersion: ^", fromUtf8(version.szCSDVersion, true)));
    log(U"Memory information:");
    host::MEMORYSTATUSEX memory;
    memory.dwLength = host::MEMORYSTATUSEX_SIZE;
    host::GlobalMemoryStatusEx(&memory);
    log(format(U"dwMemoryLoad: ^", memory.dwMemoryLoad));
    // Shifting by 10 turns bytes into kilobytes: 1048576 is logged as 1024K.
    log(format(U"ullTotalPhys: ^K", memory.ullTotalPhys >> 10));
    log(format(U"ullAvailPhys: ^K", memory.ullAvailPhys >> 10));
    log(format(U"ullTotalPageFile: ^K", memory.ullTotalPageFile >> 10));
    log(format(U"ullAvailPageFile: ^K", memory.ullAvailPageFile >> 10));
    log(format(U"ullTotalVirtual: ^K", memory.ullTotalVirtual >> 10));
    log(format(U"ullAvailVirtual: ^K", memory.ullAvailVirtual >> 10));
}

// Collects the current values from the live services before writing the file, so it has to run
// while graphics and audio still exist. A service that is missing leaves its stored values as they
// were, and without a settings object nothing happens.
void Vek::saveSettings() {
    if (settings == nullptr) {
        return;
    }
    if (graphics != nullptr) {
        graphics->saveSettings();
    }
    if (audio != nullptr) {
        const VString section = audio->classInfo()->name;
        settings->setInt(section, U"frequency", audio->frequency);
        settings->setBool(section, U"bStereoPanning", audio->bStereoPanning != 0);
    }
    settings->setString(classInfo()->name, U"languageCode", languageCode);
    settings->save();
}

// The presentation goes down first, while the services and objects that must hear of it are still
// there. Handed-over objects are deleted only after the threads have been joined, so no worker can
// add another one behind the clean-up.
void Vek::beginShutdown() {
    applyPresentation(1);
    log(U"Initiating shutdown...");
    log(U"Stopping all threads...");
    if (threadManager != nullptr) {
        // Stopped and joined here, where a thread's error may still be raised;
        // the destructor then has nothing left to wait for.
        threadManager->stopAllThreads();
        deleteAndClear(threadManager);
    }
    // The queue went to the thread manager in startThreads(), so the pointer is dropped here and
    // not deleted.
    workQueue = nullptr;
    log(U"Deleting multithreaded objects...");
    deleteMultithreadedObjects();
}

// Saves the settings first, then deletes the services with dependents ahead of what they use:
// console and font before graphics, and the file manager after the settings. The thread manager is
// normally gone since beginShutdown(), and its step here covers a shutdown that skipped that call.
void Vek::finalShutdown() {
    // The test keeps a run without frames from dividing by zero. The average divides the clock
    // reading by the frame count, so 10 s and 500 frames give 20 ms, pauses included.
    if (frameNumber > 0) {
        const double now = timeKeeper != nullptr ? timeKeeper->getMonotonicTime() : 0.0;
        log(format(U"Rendered ^ frames, avg=^ms.", frameNumber, DoubleArg(1, now * 1000.0 / frameNumber)));
    }
    saveSettings();
    // Each label is logged before its deletion, so the last one in the log shows how far the
    // shutdown got.
    const auto step = [](const char32_t* label) { log(label); };
    step(U"0a...");
    deleteAndClear(threadManager);
    step(U"0b...");
    deleteAndClear(handoverRoot);
    step(U"1...");
    deleteAndClear(textTable);
    step(U"2...");
    deleteAndClear(network);
    step(U"3...");
    deleteConsole();
    step(U"4...");
    deleteDefaultFont();
    step(U"5...");
    deleteAndClear(audio);
    step(U"6...");
    deleteAndClear(input);
    step(U"7...");
    deleteAndClear(graphics);
    step(U"8...");
    deleteAndClear(pointerFocus);
    step(U"9...");
    deleteAndClear(resourceManager);
    step(U"10...");
    deleteAndClear(settings);
    step(U"11...");
    deleteAndClear(fileManager);
    step(U"12...");
    deleteAndClear(timeKeeper);
    step(U"13...");
    deleteAndClear(errorManager);
    step(U"14...");
    deleteAndClear(rootObject);
    step(U"15...");
    log(U"Done. Clean exit.");
    // The logger goes last because every step before it still writes to the log.
    deleteAndClear(logger);
}

void Vek::deleteConsole() { deleteAndClear(console); }

void Vek::deleteDefaultFont() { deleteAndClear(defaultFont); }

// Bundles what a forced exit needs. The flag and logger are handed out as plain pointers, so the
// bundle must not be used after they are gone. Without graphics the screenshot callback stays
// unset.
ForcedExitServices Vek::forcedExitServices() {
    ForcedExitServices services;
    services.shutdownInProgress = &shutdownInProgress;
    services.logger = logger;
    if (graphics != nullptr) {
        services.saveScreenshotAndDestroyDevice = [this](const VString& path) {
            // Tested again at call time, since graphics may have been deleted after the bundle was
            // made.
            if (graphics != nullptr) {
                saveCrashScreenshot(path);
            }
        };
    }
    return services;
}

void Vek::saveCrashScreenshot(const VString& path) {
    // The back buffer has to be captured before the device is destroyed. If the capture yields
    // nothing, no file is written, but the device is still taken down.
    std::unique_ptr<MemoryImageFile> image(graphics->captureBackBuffer());
    if (image) {
        image->saveJpeg(path);
    }
    graphics->destroyDevice();
}
