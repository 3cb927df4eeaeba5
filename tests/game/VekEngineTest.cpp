// The engine object on its own: the settings and switches its start reads,
// the presentation levels and what they tell objects, the frame's level
// changes and frame-time history, the hand-over of objects from threads, and
// the frame pacing wait.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/Logger.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/VekException.h"
#include "engine/core/Vek.h"
#include "engine/core/VekBase.h"
#include "engine/core/VekTimer.h"
#include "engine/platform/CodeEvent.h"
#include "engine/platform/MemoryFile.h"
#include "engine/platform/VekGraphics.h"
#include "host/d3d11/IDXGISwapChain.h"
#include "engine/platform/VekAudio.h"
#include "host/win32/MultimediaTimer.h"
#include "host/win32/SyncEvent.h"
#include "host/win32/VirtualKeys.h"
#include "tests/game/EndToEndSupport.h"
#include "tests/platform/InputTestFixture.h"

namespace {

class EngineStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::ensureProgramFiles();
        savedArguments = commandLineArguments;
    }
    void TearDown() override {
        if (vek != nullptr) {
            stop();
        }
        commandLineArguments = savedArguments;
        e2e::ensureProgramFiles();
    }

    void start(std::vector<VString> arguments) {
        commandLineArguments = std::move(arguments);
        vek = new Vek;
        try {
            vek->start(nullptr, nullptr);
        } catch (const VekException& error) {
            ADD_FAILURE() << toUtf8(error.message);
            throw;
        }
    }
    void stop() {
        vek->beginShutdown();
        vek->finalShutdown();
        delete vek;
        vek = nullptr;
    }
    std::vector<std::string> logLines() const { return logtest::readLines(home.dataFolder() + "VN1.log"); }

    // A fixed settings file of another content, for one test.
    static void writeStaticSettings(const std::string& graphicsKeys) {
        const std::string path = toUtf8(getProgramDirectoryWithSlash() + U"VN1.cfg.static");
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary) << "[Graphics]\n" << graphicsKeys;
    }

    logtest::TempDataHome home;
    std::vector<VString> savedArguments;
};

TEST_F(EngineStartTest, ScaleFactorsComeFromTheFixedFileAndTheSwitchClampedToOneOrTwo) {
    struct Case {
        std::vector<VString> arguments;
        std::int32_t expected;
    };
    const Case cases[] = {{{}, 2}, {{U"-hq2x", U"3"}, 2}, {{U"-hq2x", U"1"}, 1}, {{U"-hq2x"}, 1}, {{U"-hq2x", U"x"}, 1}};
    for (const Case& c : cases) {
        start(c.arguments);
        EXPECT_EQ(vek->hq2x_generic, c.expected);
        EXPECT_EQ(vek->hq2x_ui, c.expected);
        EXPECT_EQ(vek->hq2x_font, c.expected);
        stop();
    }
    EXPECT_NE(e2e::findLine(logLines(), "HQ2X: 1 1 1"), -1);
}

TEST_F(EngineStartTest, AZeroScaleInTheFixedFileBecomesOneAndAMissingKeyIsFatal) {
    writeStaticSettings("hq2x_font=2\nhq2x_generic=2\nhq2x_ui=0\n");
    start({});
    EXPECT_EQ(vek->hq2x_ui, 1);
    EXPECT_EQ(vek->hq2x_generic, 2);
    stop();

    writeStaticSettings("hq2x_font=2\nhq2x_generic=2\n");
    vek = new Vek;
    EXPECT_THROW(vek->start(nullptr, nullptr), VekException);
    EXPECT_NE(e2e::findLine(logLines(), "Key 'hq2x_ui' could not be found in section 'Graphics'."), -1);
    // The program would end here; the services made so far are deleted by
    // the numbered shut-down, which skips those that were never made.
    vek->finalShutdown();
    delete vek;
    vek = nullptr;
}

TEST_F(EngineStartTest, UserSettingsAreReadThroughTheirDefaultsAndLoadModeIsClamped) {
    std::filesystem::create_directories(home.dataFolder());
    std::ofstream(home.dataFolder() + "VN1.cfg", std::ios::binary)
        << "[Vek]\nloadMode=7\nbTickWhilePaused=No\nlanguageCode=de\n";
    start({});
    EXPECT_EQ(vek->loadMode, 2);
    EXPECT_FALSE(vek->bTickWhilePaused);
    EXPECT_EQ(vek->languageCode, U"de");
    EXPECT_EQ(vek->presentationLevel, 3);
    // What the game's options changed is written back by the shut-down's save.
    vek->languageCode = U"fr";
    vek->audio->frequency = 22050;
    vek->audio->bStereoPanning = 0;
    stop();
    const std::string saved = logtest::readFile(home.dataFolder() + "VN1.cfg");
    for (const char* line : {"languageCode=fr\r\n", "frequency=22050\r\n", "bStereoPanning=No\r\n"}) {
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    }
    EXPECT_NE(saved.find("loadMode=7\r\n"), std::string::npos) << "the file keeps what the user wrote";
    EXPECT_NE(saved.find("warning=Do NOT modify"), std::string::npos) << "a missing key gets its default";
    EXPECT_EQ(e2e::findLine(logLines(), "Rendered "), -1) << "no frame line after zero frames";
}

// The data folder's screenshots with the given extension.
int screenshotCount(const std::string& folder, const std::string& extension) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        count += name.rfind("VN1", 0) == 0 && entry.path().extension() == extension ? 1 : 0;
    }
    return count;
}

TEST_F(EngineStartTest, ShiftF9TakesOneScreenshotWithAlphaAndF9AnOpaqueOneAndTheKeyIsTheEngines) {
    inputtest::ScriptedDevices devices;
    host::setInputDevices(&devices);
    const std::unique_ptr<void, void (*)(void*)> systemDevicesAfterwards(&devices,
                                                                         [](void*) { host::setInputDevices(nullptr); });
    start({});
    vek->hasFocus = true;
    constexpr std::uint8_t kF9 = 0x78;
    devices.setVirtualKey(host::VK_LSHIFT, true);
    devices.setVirtualKey(kF9, true);
    for (int frame = 0; frame < 4; ++frame) {
        vek->tick(nullptr); // held: the press is one edge
    }
    EXPECT_EQ(screenshotCount(home.dataFolder(), ".tga"), 1);
    CodeEvent* held = vek->input->findCodeEvent(nullptr, 0x43, 1);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->owner, static_cast<void*>(vek)) << "no screen sees the key";

    devices.setVirtualKey(host::VK_LSHIFT, false);
    devices.setVirtualKey(kF9, false);
    vek->tick(nullptr);
    devices.setVirtualKey(kF9, true);
    vek->tick(nullptr);
    EXPECT_EQ(screenshotCount(home.dataFolder(), ".bmp"), 1);
    EXPECT_EQ(screenshotCount(home.dataFolder(), ".tga"), 1);
    stop();
}

TEST_F(EngineStartTest, InactiveInExclusiveFullScreenTheFrameUpdatesButPresentsNothing) {
    start({});
    ASSERT_TRUE(vek->graphics->dx_swapChain);
    vek->hasFocus = false;
    vek->tick(nullptr);
    ASSERT_EQ(vek->presentationLevel, 2);
    ASSERT_TRUE(vek->bTickWhilePaused);
    // A present would fail and drop the level: the level shows whether one ran.
    vek->graphics->dx_swapChain->failNextPresents(host::E_FAIL, 1);
    vek->graphics->presentation_current.screenMode = Presentation::kFullscreen;
    const std::int32_t frames = vek->frameNumber;
    vek->tick(nullptr);
    EXPECT_EQ(vek->frameNumber, frames + 1) << "the update phase ran";
    EXPECT_EQ(vek->presentationLevel, 2) << "nothing was presented";
    vek->graphics->presentation_current.screenMode = Presentation::kWindowed;
    vek->tick(nullptr);
    EXPECT_EQ(vek->presentationLevel, 1) << "windowed, the inactive frame presents";
    stop();
}

// A multimedia timer whose counter only moves when told to.
class ManualTimer : public host::MultimediaTimer {
public:
    host::DWORD timeGetTime() override { return milliseconds += 2; }
    host::BOOL QueryPerformanceCounter(host::LARGE_INTEGER* count) override {
        count->QuadPart = counter;
        return host::TRUE;
    }
    host::BOOL QueryPerformanceFrequency(host::LARGE_INTEGER* value) override {
        value->QuadPart = frequency;
        return host::TRUE;
    }
    void Sleep(host::DWORD ms) override { advance(ms / 1000.0); }
    void advance(double seconds) { counter += static_cast<std::int64_t>(seconds * frequency); }

    host::DWORD milliseconds = 5000;
    std::int64_t counter = 1000;
    std::int64_t frequency = 1000000;
};

TEST_F(EngineStartTest, ShutDownReportsTheMeanFrameTimeWithOneDecimal) {
    ManualTimer clock;
    vek = new Vek;
    vek->logger = new Logger;
    vek->timeKeeper = new TimeKeeper(clock);
    clock.advance(10.0 - vek->timeKeeper->getMonotonicTime());
    vek->frameNumber = 600;
    vek->finalShutdown();
    delete vek;
    vek = nullptr;
    const auto lines = logLines();
    e2e::expectInOrder(lines, {"??" "?(): Rendered 600 frames, avg=16.7ms.", "??" "?(): 0a...",
                               "??" "?(): 15...", "??" "?(): Done. Clean exit.", "End of log."});
}

class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = vek;
        engine = std::make_unique<Vek>();
        vek = engine.get();
        engine->logger = new Logger;
    }
    void TearDown() override {
        delete engine->logger;
        engine->logger = nullptr;
        engine.reset();
        vek = previous;
    }
    std::vector<std::string> logLines() const { return logtest::readLines(home.dataFolder() + "VN1.log"); }

    logtest::TempDataHome home;
    std::unique_ptr<Vek> engine;
    Vek* previous = nullptr;
};

// Records the steps it is told about; may delete another object, or itself.
class StepWatcher : public VekBase {
public:
    void presentationChanged(std::int32_t from, std::int32_t to) override {
        steps.push_back(from * 10 + to);
        if (victim != nullptr) {
            VekBase* doomed = victim;
            victim = nullptr;
            delete doomed;
        }
        if (walkList) {
            // As the input mode change and the colour broadcast do: every
            // node of the list is taken for an object's node.
            for (BasicLink* node = vek->objectList.firstChild; node != nullptr; node = node->next) {
                static_cast<ObjectListNode*>(node)->owner->inputModeChanged();
            }
        }
        if (deleteSelf) {
            delete this;
        }
    }
    std::vector<int> steps;
    VekBase* victim = nullptr;
    bool deleteSelf = false;
    bool walkList = false;
};

TEST_F(PresentationTest, LevelsChangeOneStepAtATimeAndEveryObjectIsTold) {
    StepWatcher watcher;
    engine->applyPresentation(3);
    EXPECT_EQ(engine->presentationLevel, 3);
    EXPECT_EQ(watcher.steps, (std::vector<int>{12, 23}));
    engine->applyPresentation(1);
    EXPECT_EQ(watcher.steps, (std::vector<int>{12, 23, 32, 21}));
    e2e::expectInOrder(logLines(), {"??" "?(): Change request from 1 to 3 (t=", "??" "?(): Changing mode from 1 to 2.",
                                    "??" "?(): Notifying 1 objects.", "??" "?(): Now using 0K textures, ",
                                    "??" "?(): Changing mode from 2 to 3.", "??" "?(): Notifying 1 objects.",
                                    "??" "?(): Mode change to 3 complete.", "??" "?(): Change request from 3 to 1 (t=",
                                    "??" "?(): Changing mode from 3 to 2.", "??" "?(): Changing mode from 2 to 1.",
                                    "??" "?(): Mode change to 1 complete."});
}

TEST_F(PresentationTest, ARequestForTheCurrentLevelOnlyLogsAndAForcedExitRefusesChanges) {
    engine->presentationLevel = 2;
    engine->applyPresentation(2);
    auto lines = logLines();
    const int request = e2e::findLine(lines, "??" "?(): Change request from 2 to 2");
    ASSERT_GE(request, 0);
    EXPECT_NE(lines[request + 1].find("??" "?(): Mode change to 2 complete."), std::string::npos);

    engine->shutdownInProgress = true;
    engine->applyPresentation(1);
    EXPECT_EQ(engine->presentationLevel, 2);
    e2e::expectInOrder(logLines(), {"??" "?(): Change request from 2 to 1", "??" "?(): Shutdown in progress -- ignoring."});
}

TEST_F(PresentationTest, ObjectsToldOfAStepMayDeleteEachOtherAndThemselves) {
    auto* first = new StepWatcher;
    auto* second = new StepWatcher;
    auto* third = new StepWatcher;
    auto* last = new StepWatcher;
    first->victim = second; // deleted before its turn
    first->walkList = true; // meets the walk's place in the list
    third->deleteSelf = true;
    engine->applyPresentation(2);
    EXPECT_EQ(first->steps, (std::vector<int>{12}));
    EXPECT_EQ(last->steps, (std::vector<int>{12}));
    EXPECT_EQ(engine->objectList.childCount, 2);
    delete first;
    delete last;
}

TEST_F(PresentationTest, ByteCountersAreReportedInWholeKilobytes) {
    const std::int32_t saved = MemoryFile::bytesHeld;
    MemoryFile::bytesHeld = 1572864 + 1023;
    engine->applyPresentation(2);
    MemoryFile::bytesHeld = saved;
    EXPECT_NE(e2e::findLine(logLines(), "K streams, 1536K memoryfiles, "), -1);
}

TEST_F(PresentationTest, TheFrameMovesLevelsWithFocusAndKeepsTheFrameHistory) {
    engine->bTickWhilePaused = true; // inactive frames run instead of sleeping
    engine->presentationLevel = 3;
    engine->hasFocus = false;
    engine->tick(nullptr);
    EXPECT_EQ(engine->presentationLevel, 2) << "losing focus is a tick of its own";
    EXPECT_EQ(engine->frameNumber, 0);
    engine->hasFocus = true;
    engine->tick(nullptr);
    EXPECT_EQ(engine->presentationLevel, 3);

    engine->frameNumber = 512;
    engine->frameMsHistory[0] = -1;
    engine->frameMsHistory[1] = -1;
    engine->frameEndTime = -0.25; // the last frame ended a quarter second before the clock's start
    engine->tick(nullptr);
    EXPECT_EQ(engine->frameNumber, 513);
    EXPECT_EQ(engine->frameMsHistory[0], -1);
    EXPECT_GE(engine->frameMsHistory[1], 250);
    EXPECT_GT(engine->framesPerSecond, 0.0);

    // A rebuild request at level 1 is taken as done by the climb back.
    engine->applyPresentation(1);
    engine->hasFocus = false;
    engine->reapplyPresentation = true;
    engine->presentationLevel = 2;
    engine->tick(nullptr);
    EXPECT_EQ(engine->presentationLevel, 1);
    EXPECT_FALSE(engine->reapplyPresentation);
}

TEST_F(PresentationTest, ObjectsHandedOverByThreadsAreDestroyedOnTheMainThread) {
    engine->handoverRoot = new VekBase;
    {
        std::lock_guard<std::mutex> lock(engine->handoverMutex);
        engine->handoverRoot->addChild(new VekBase);
        engine->handoverRoot->addChild(new VekBase);
    }
    engine->deleteMultithreadedObjects();
    EXPECT_EQ(engine->handoverRoot->childCount, 0);
    delete engine->handoverRoot;
    engine->handoverRoot = nullptr;
}

TEST_F(PresentationTest, TheFrameWaitLogsATimeOutAndFailsOnAnyOtherResult) {
    VekTimer timer;
    double now = 10.0;
    timer.clock = [&now] { return now; };
    timer.interval = 0.01;
    std::uint32_t result = host::WAIT_TIMEOUT;
    std::vector<std::uint32_t> timeouts;
    timer.waitForEvent = [&](void*, std::uint32_t milliseconds) {
        timeouts.push_back(milliseconds);
        return result;
    };
    timer.lastFrameTime = now;
    timer.waitForNextFrame();
    EXPECT_EQ(timeouts, (std::vector<std::uint32_t>{1000}));
    EXPECT_NE(e2e::findLine(logLines(), "??" "?(): Warning: WaitForSingleObject timed out!"), -1);
    EXPECT_DOUBLE_EQ(timer.lastFrameTime, 10.0) << "the frame goes on after a time-out";

    result = 0x1234;
    timer.lastFrameTime = now;
    try {
        timer.waitForNextFrame();
        ADD_FAILURE() << "an unknown result is fatal";
    } catch (const VekException& error) {
        EXPECT_EQ(toUtf8(error.message), "Error: `Unknown result 00001234` Function: `???` File: `VekTimer` Line: "
                                         "`52` Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
    }
}

TEST(VekTimerTest, AFrameLongerThanTheIntervalDoesNotWaitAndTheStampsMoveOn) {
    double now = 10.0;
    VekTimer timer;
    timer.clock = [&now] { return now; };
    timer.interval = 1.0 / 60.0;
    timer.lastFrameTime = 9.98; // 20 ms ago
    const auto begin = std::chrono::steady_clock::now();
    timer.waitForNextFrame();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(500));
    EXPECT_DOUBLE_EQ(timer.previousFrameTime, 9.98);
    EXPECT_DOUBLE_EQ(timer.lastFrameTime, 10.0);
}

TEST(VekTimerTest, AShortFrameWaitsForTheRestOfTheInterval) {
    VekTimer timer;
    const auto origin = std::chrono::steady_clock::now();
    timer.clock = [origin] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
    };
    timer.interval = 0.02;
    timer.lastFrameTime = timer.clock() - 0.005; // the frame took 5 ms
    const double before = timer.clock();
    timer.waitForNextFrame();
    EXPECT_GE(timer.lastFrameTime - before, 0.013) << "about 15 ms of the interval were left";
}

} // namespace
