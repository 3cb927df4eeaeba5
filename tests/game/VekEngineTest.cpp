// The engine object on its own: the settings and switches its start reads,
// the presentation levels and what they tell objects, the frame's level
// changes and frame-time history, the hand-over of objects from threads, and
// the frame pacing wait.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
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
#include "engine/render/font/FontQuad2.h"
#include "host/d3d11/IDXGISwapChain.h"
#include "engine/platform/VekAudio.h"
#include "host/win32/MultimediaTimer.h"
#include "host/win32/SyncEvent.h"
#include "host/win32/VirtualKeys.h"
#include "host/win32/Window.h"
#include "tests/game/EndToEndSupport.h"
#include "tests/game/PngWriter.h"
#include "tests/platform/InputTestFixture.h"

namespace {

// Each test runs a real engine through the global `vek`, inside a temporary data folder. The usual
// path is a settings file or arguments first, then start(), some ticks with hasFocus set by hand,
// stop(), and last a look at the log or the saved settings. Settings must be on disk before
// start(), because that is when they are read.
class EngineStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::ensureProgramFiles();
        savedArguments = commandLineArguments;
    }
    void TearDown() override {
        // A fatal ASSERT returns from the test body before its own stop(), so an engine left over
        // is shut down here. Tests that delete the engine themselves must set `vek` to null, or it
        // would be shut down twice.
        if (vek != nullptr) {
            stop();
        }
        commandLineArguments = savedArguments;
        // Repeated after the test because writeStaticSettings changes a file in the program
        // folder, which lies outside the temporary data folder and outlives the fixture.
        e2e::ensureProgramFiles();
    }

    // The arguments must be in place before the engine starts, as they are handed over through a
    // global. A start that throws is recorded with its message and thrown on, which ends the test
    // body; `vek` stays set, so TearDown still runs stop() on it.
    void start(std::vector<VString> arguments, void* window = nullptr) {
        commandLineArguments = std::move(arguments);
        vek = new Vek;
        try {
            vek->start(nullptr, window);
        } catch (const VekException& error) {
            ADD_FAILURE() << toUtf8(error.message);
            throw;
        }
    }
    void stop() {
        // The order matters: beginShutdown() comes while the engine is whole, finalShutdown()
        // takes the services down, and the object goes last. The null tells TearDown that nothing
        // is left to do.
        vek->beginShutdown();
        vek->finalShutdown();
        delete vek;
        vek = nullptr;
    }
    std::vector<std::string> logLines() const { return logtest::readLines(home.dataFolder() + "VN1.log"); }

    // A fixed settings file of another content, for one test.
    static void writeStaticSettings(const std::string& graphicsKeys) {
        const std::string path = toUtf8(getProgramDirectoryWithSlash() + U"VN1.cfg.static");
        // Removing the file first creates a new one instead of truncating the old one in place; if
        // the old one were a link, its target would stay untouched.
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary) << "[Graphics]\n" << graphicsKeys;
    }

    // A fixture member lives from before SetUp until after TearDown, so the folder is still there
    // when stop() saves the settings and when the log is read after it.
    logtest::TempDataHome home;
    std::vector<VString> savedArguments;
};

TEST_F(EngineStartTest, ScaleFactorsComeFromTheFixedFileAndTheSwitchClampedToOneOrTwo) {
    struct Case {
        std::vector<VString> arguments;
        std::int32_t expected;
    };
    // Without a switch the 2 comes from the fixed file. With one, 3 is clamped to 2, while a
    // missing value or one that is not a number ends at 1 rather than falling back to the file's
    // 2.
    const Case cases[] = {{{}, 2}, {{U"-hq2x", U"3"}, 2}, {{U"-hq2x", U"1"}, 1}, {{U"-hq2x"}, 1}, {{U"-hq2x", U"x"}, 1}};
    for (const Case& c : cases) {
        start(c.arguments);
        EXPECT_EQ(vek->hq2x_generic, c.expected);
        EXPECT_EQ(vek->hq2x_ui, c.expected);
        EXPECT_EQ(vek->hq2x_font, c.expected);
        stop();
    }
    // The last case leaves all three factors at 1, so this line is expected whether or not the log
    // survives from one start to the next.
    EXPECT_NE(e2e::findLine(logLines(), "HQ2X: 1 1 1"), -1);
}

TEST_F(EngineStartTest, AZeroScaleInTheFixedFileBecomesOneAndAMissingKeyIsFatal) {
    writeStaticSettings("hq2x_font=2\nhq2x_generic=2\nhq2x_ui=0\n");
    start({});
    EXPECT_EQ(vek->hq2x_ui, 1);
    EXPECT_EQ(vek->hq2x_generic, 2);
    stop();

    writeStaticSettings("hq2x_font=2\nhq2x_generic=2\n");
    // The engine is made by hand here because start() would report the expected exception as a
    // test failure.
    vek = new Vek;
    EXPECT_THROW(vek->start(nullptr, nullptr), VekException);
    // The log is read before the shut-down, so the message must have reached the file by the time
    // the exception is caught.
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
    // The 7 in the file is clamped to 2 in memory; the check after stop() shows that the file
    // itself still says 7.
    EXPECT_EQ(vek->loadMode, 2);
    EXPECT_FALSE(vek->bTickWhilePaused);
    EXPECT_EQ(vek->languageCode, U"de");
    // No tick has run yet, so the start itself must climb to level 3.
    EXPECT_EQ(vek->presentationLevel, 3);
    // What the game's options changed is written back by the shut-down's save.
    vek->languageCode = U"fr";
    vek->audio->frequency = 22050;
    vek->audio->bStereoPanning = 0;
    stop();
    const std::string saved = logtest::readFile(home.dataFolder() + "VN1.cfg");
    // The file was written above with bare line feeds, but the saved lines end in CR LF, and a
    // switch holding 0 is saved as the word No.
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
        // rfind with position 0 is a prefix test. The log and the settings file also begin with
        // VN1, so the extension is what keeps them out of the count.
        count += name.rfind("VN1", 0) == 0 && entry.path().extension() == extension ? 1 : 0;
    }
    return count;
}

TEST_F(EngineStartTest, ShiftF9TakesOneScreenshotWithAlphaAndF9AnOpaqueOneAndTheKeyIsTheEngines) {
    inputtest::ScriptedDevices devices;
    host::setInputDevices(&devices);
    // The pointer serves as a scope guard: its deleter puts the system devices back even when an
    // ASSERT leaves the test early. It is declared after `devices` and so runs before that object
    // is destroyed.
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
    // The release needs a tick of its own. Without it the engine would see F9 held throughout and
    // the second press would not be a new edge.
    vek->tick(nullptr);
    devices.setVirtualKey(kF9, true);
    vek->tick(nullptr);
    EXPECT_EQ(screenshotCount(home.dataFolder(), ".bmp"), 1);
    // Still one .tga: the second press came without shift and must add to the .bmp count alone.
    EXPECT_EQ(screenshotCount(home.dataFolder(), ".tga"), 1);
    stop();
}

TEST_F(EngineStartTest, InactiveInExclusiveFullScreenTheFrameUpdatesButPresentsNothing) {
    start({});
    ASSERT_TRUE(vek->graphics->dx_swapChain);
    vek->hasFocus = false;
    // Losing focus costs one tick, which steps from level 3 to 2. The frames under test come after
    // it.
    vek->tick(nullptr);
    ASSERT_EQ(vek->presentationLevel, 2);
    ASSERT_TRUE(vek->bTickWhilePaused);
    // A present would fail and drop the level: the level shows whether one ran.
    vek->graphics->dx_swapChain->failNextPresents(host::E_FAIL, 1);
    // The mode is set directly in the current presentation, so no real switch takes place; the
    // tick merely finds full screen together with a lost focus.
    vek->graphics->presentation_current.screenMode = Presentation::kFullscreen;
    const std::int32_t frames = vek->frameNumber;
    vek->tick(nullptr);
    EXPECT_EQ(vek->frameNumber, frames + 1) << "the update phase ran";
    EXPECT_EQ(vek->presentationLevel, 2) << "nothing was presented";
    vek->graphics->presentation_current.screenMode = Presentation::kWindowed;
    // The failure armed above is still waiting, since the full-screen frame never presented. This
    // tick's present uses it up, and the level falls from 2 to 1.
    vek->tick(nullptr);
    EXPECT_EQ(vek->presentationLevel, 1) << "windowed, the inactive frame presents";
    stop();
}

// A window of the system stand-in that the engine can present into and take
// to full screen (a swap chain without a window can never switch).
host::HWND makeEngineWindow() {
    host::WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &host::DefWindowProcW;
    windowClass.lpszClassName = "EngineFullScreenTestWindow";
    host::RegisterClassExW(&windowClass); // 0 when an earlier test registered it
    // Creation goes by class name, so it also works when the registration above returned 0. The
    // caller owns the window and destroys it after stopping the engine that uses it.
    return host::CreateWindowExW(0, windowClass.lpszClassName, "engine", host::WS_POPUP, 0, 0, 640, 480, nullptr,
                                 nullptr, nullptr, nullptr);
}

// The bounds of the light pixels of a presented frame (count 0: none).
struct LightBox {
    int count = 0;
    // The bounds start inverted, so the first light pixel replaces all four through min and max.
    // They mean nothing while count is 0.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    std::uint32_t brightest = 0;
};

LightBox lightPixels(const host::raster::PixelView& frame) {
    LightBox box;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // The pitch counts pixels here, not bytes. The mask drops the top byte, so alpha
            // affects neither the test nor `brightest`.
            const std::uint32_t p = frame.pixels[y * frame.pitch + x] & 0xFFFFFFu;
            // All three channels must reach 0x80: a grey of 0x808080 counts, a pure 0xFF0000 does
            // not.
            if ((p & 0xFF) < 0x80 || ((p >> 8) & 0xFF) < 0x80 || ((p >> 16) & 0xFF) < 0x80) {
                continue;
            }
            ++box.count;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
            // The packed values are compared as plain numbers, which is no true measure of
            // brightness, but the maximum is 0xFFFFFF exactly when some pixel is pure white.
            box.brightest = std::max(box.brightest, p);
        }
    }
    return box;
}

bool windowIsFullScreen(host::HWND window) {
    // Asks SDL for the window's real state, so the tests can hold it against the engine's own
    // bFullscreenWanted and bFullscreenActual.
    return (SDL_GetWindowFlags(host::sdlWindowOf(window)) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Adding up every counter lets a comparison of two frames notice an extra draw whichever counter
// it went to, as long as no other counter fell by the same amount.
std::uint32_t countedDraws(const FrameStatistics& statistics) {
    std::uint32_t sum = 0;
    for (const std::uint32_t counter : statistics.counters) {
        sum += counter;
    }
    return sum;
}

TEST_F(EngineStartTest, FullScreenFollowsFocusAndARefusedSwitchIsRetriedEachFrameUnderANotice) {
    const host::HWND window = makeEngineWindow();
    ASSERT_NE(window, nullptr);
    std::filesystem::create_directories(home.dataFolder());
    std::ofstream(home.dataFolder() + "VN1.cfg", std::ios::binary) << "[VekGraphics]\r\npresentation_desired.screenMode=2\r\n";
    start({}, window);
    VekGraphics& graphics = *vek->graphics;
    ASSERT_EQ(graphics.presentation_current.screenMode, Presentation::kFullscreen);
    EXPECT_EQ(graphics.bFullscreenActual, 1) << "the start's step to the active level enters full screen";
    EXPECT_TRUE(windowIsFullScreen(window));
    vek->hasFocus = true;
    vek->tick(nullptr);
    EXPECT_EQ(lightPixels(graphics.dx_swapChain->presentedFrame()).count, 0) << "no notice in full screen";
    // A copy, because later ticks change the engine's statistics. It stands for a frame without
    // the notice and is compared with the notice's frame below.
    const FrameStatistics plainFrame = vek->frameStatistics;

    // Losing focus leaves full screen and minimises the window.
    vek->hasFocus = false;
    vek->tick(nullptr);
    ASSERT_EQ(vek->presentationLevel, 2);
    EXPECT_EQ(graphics.bFullscreenWanted, 0);
    EXPECT_EQ(graphics.bFullscreenActual, 0);
    EXPECT_FALSE(windowIsFullScreen(window));
    EXPECT_TRUE(host::IsIconic(window));

    // Back in focus the system refuses twice: at the step up and at the
    // frame's own attempt. The frame says so in the middle of the view.
    graphics.dx_swapChain->failNextFullscreenSwitches(host::DXGI_ERROR_NOT_CURRENTLY_AVAILABLE, 2);
    vek->hasFocus = true;
    vek->tick(nullptr);
    ASSERT_EQ(vek->presentationLevel, 3);
    EXPECT_FALSE(host::IsIconic(window));
    EXPECT_EQ(graphics.bFullscreenWanted, 1);
    EXPECT_EQ(graphics.bFullscreenActual, 0);
    EXPECT_FALSE(windowIsFullScreen(window));
    vek->tick(nullptr); // the step up is a tick of its own; this one draws
    ASSERT_EQ(graphics.bFullscreenActual, 0) << "both refusals were used";
    const host::raster::PixelView frame = graphics.dx_swapChain->presentedFrame();
    // The picture is written before the checks on it, so it is there to look at when one of them
    // fails.
    EXPECT_TRUE(pngtest::writePng(VEK_TEST_BUILD_DIR "/engine-fullscreen-notice.png", frame.width, frame.height,
                                  frame.pixels, frame.pitch));
    const LightBox notice = lightPixels(frame);
    ASSERT_GT(notice.count, 50);
    EXPECT_EQ(notice.brightest, 0xFFFFFFu) << "drawn in white";
    const IntRect& view = graphics.presentation_current.viewport;
    // Converts game units to frame pixels in two steps: viewport over game width gives window
    // pixels, frame over window gives frame pixels. With a frame, window and viewport 640 wide and
    // a game width of 1280 the factor is 0.5, so a text of 800 units should cover 400 pixels.
    const float unitsToPixels = float(frame.width) / float(graphics.presentation_current.windowRect.width()) *
                                float(view.width()) / float(vek->graphics->gameWidth);
    const float textPixels = float(vek->defaultFont->measure(U"FULL SCREEN IS NOT CURRENTLY AVAILABLE").width) *
                             unitsToPixels;
    // The bounds are inclusive, hence the + 1. The tolerance is three game units, scaled like the
    // text, to allow for blank edges of the outer letters.
    EXPECT_NEAR(notice.right - notice.left + 1, textPixels, 3.0f * unitsToPixels) << "the whole text";
    EXPECT_NEAR((notice.left + notice.right) / 2.0, frame.width / 2.0, 3.0) << "centred";
    EXPECT_NEAR((notice.top + notice.bottom) / 2.0, frame.height / 2.0, 4.0) << "centred";
    EXPECT_EQ(countedDraws(vek->frameStatistics), countedDraws(plainFrame)) << "the notice is not counted";

    // The next frame tries again and succeeds: full screen, no notice.
    vek->tick(nullptr);
    EXPECT_EQ(graphics.bFullscreenActual, 1);
    EXPECT_TRUE(windowIsFullScreen(window));
    EXPECT_EQ(lightPixels(graphics.dx_swapChain->presentedFrame()).count, 0);
    stop();
    host::DestroyWindow(window);
}

TEST_F(EngineStartTest, WindowedAndBorderlessEnginesLosingFocusKeepTheirWindowShown) {
    const host::HWND window = makeEngineWindow();
    ASSERT_NE(window, nullptr);
    std::filesystem::create_directories(home.dataFolder());
    for (const std::int32_t mode : {Presentation::kWindowed, Presentation::kBorderless}) {
        // Opening the stream truncates the file, which matters in the second round: the first
        // engine's stop() has saved its own settings there.
        std::ofstream(home.dataFolder() + "VN1.cfg", std::ios::binary)
            << "[VekGraphics]\r\npresentation_desired.screenMode=" << mode << "\r\n";
        start({}, window);
        ASSERT_EQ(vek->graphics->presentation_current.screenMode, mode);
        vek->hasFocus = false;
        vek->tick(nullptr);
        ASSERT_EQ(vek->presentationLevel, 2);
        EXPECT_FALSE(host::IsIconic(window)) << mode;
        EXPECT_EQ(vek->graphics->bFullscreenWanted, 0) << mode;
        stop();
    }
    host::DestroyWindow(window);
}

TEST_F(EngineStartTest, AFullScreenSwitchFailingOtherwiseIsFatalNamingTheCall) {
    const host::HWND window = makeEngineWindow();
    ASSERT_NE(window, nullptr);
    std::filesystem::create_directories(home.dataFolder());
    std::ofstream(home.dataFolder() + "VN1.cfg", std::ios::binary) << "[VekGraphics]\r\npresentation_desired.screenMode=2\r\n";
    start({}, window);
    vek->hasFocus = false;
    vek->tick(nullptr);
    ASSERT_EQ(vek->presentationLevel, 2);
    // The refusal that is retried has its own code, DXGI_ERROR_NOT_CURRENTLY_AVAILABLE. Any other
    // one, here E_FAIL, must end in an exception at the step from level 2 up to 3.
    vek->graphics->dx_swapChain->failNextFullscreenSwitches(host::E_FAIL, 1);
    vek->hasFocus = true;
    try {
        vek->tick(nullptr);
        ADD_FAILURE() << "a failed switch went on";
    } catch (const VekException& error) {
        // No line is fixed for this check: any line of the class's own source.
        const std::string text = toUtf8(error.message);
        // regex_match must cover the whole message, so extra text before or after fails too. The
        // question marks are escaped because they are literal.
        EXPECT_TRUE(std::regex_match(text, std::regex("Error: `E_FAIL \\(0x80004005\\)` Statement: `hr` Function: "
                                                      "`\\?\\?\\?` File: `VekGraphics` Line: `[0-9]+` "
                                                      "Build: `VN1 v2\\.1hv WIN 32-bit REL DX11`")))
            << text;
    }
    stop();
    host::DestroyWindow(window);
}

TEST_F(EngineStartTest, ARebuildRequestInTheFrameThatLostTheDeviceIsTakenAsDone) {
    start({});
    vek->hasFocus = true;
    vek->reapplyPresentation = true;
    // The failing present and the pending rebuild meet in one tick. The loss already drops the
    // level from 3 to 1, so the request has to be cleared without a second change; a logged change
    // from 1 to 1 would show that it was carried out as well.
    vek->graphics->dx_swapChain->failNextPresents(host::E_FAIL, 1);
    EXPECT_NO_THROW(vek->tick(nullptr));
    EXPECT_EQ(vek->presentationLevel, 1);
    EXPECT_FALSE(vek->reapplyPresentation);
    const auto lines = logLines();
    EXPECT_NE(e2e::findLine(lines, "Change request from 3 to 1"), -1);
    EXPECT_EQ(e2e::findLine(lines, "Change request from 1 to 1"), -1);
    vek->tick(nullptr);
    vek->tick(nullptr);
    EXPECT_EQ(vek->presentationLevel, 3) << "the climb back rebuilds";
    stop();
}

// A multimedia timer whose counter only moves when told to.
class ManualTimer : public host::MultimediaTimer {
public:
    // This clock moves 2 ms with each call, the first giving 5002, so a loop waiting for it to
    // change ends. It is independent of the counter, which stands still however often it is read.
    host::DWORD timeGetTime() override { return milliseconds += 2; }
    host::BOOL QueryPerformanceCounter(host::LARGE_INTEGER* count) override {
        count->QuadPart = counter;
        return host::TRUE;
    }
    host::BOOL QueryPerformanceFrequency(host::LARGE_INTEGER* value) override {
        value->QuadPart = frequency;
        return host::TRUE;
    }
    // Returns at once and moves the counter by the time asked for: 5 ms at 1000000 counts a second
    // adds 5000.
    void Sleep(host::DWORD ms) override { advance(ms / 1000.0); }
    void advance(double seconds) { counter += static_cast<std::int64_t>(seconds * frequency); }

    host::DWORD milliseconds = 5000;
    std::int64_t counter = 1000;
    std::int64_t frequency = 1000000;
};

TEST_F(EngineStartTest, ShutDownReportsTheMeanFrameTimeWithOneDecimal) {
    ManualTimer clock;
    vek = new Vek;
    // The engine is never started; it gets a logger and a time keeper and nothing more. The test
    // does not delete them, as finalShutdown() takes down the services that were made.
    vek->logger = new Logger;
    vek->timeKeeper = new TimeKeeper(clock);
    // Moves the clock by whatever is missing to 10 s, so the keeper's starting value does not
    // matter. 10 s over 600 frames is 16.67 ms, logged as 16.7.
    clock.advance(10.0 - vek->timeKeeper->getMonotonicTime());
    vek->frameNumber = 600;
    vek->finalShutdown();
    delete vek;
    vek = nullptr;
    const auto lines = logLines();
    // The literals are split because two question marks followed by a parenthesis form a trigraph,
    // which older C++ modes would turn into a bracket.
    e2e::expectInOrder(lines, {"??" "?(): Rendered 600 frames, avg=16.7ms.", "??" "?(): 0a...",
                               "??" "?(): 15...", "??" "?(): Done. Clean exit.", "End of log."});
}

// Works on an engine that was never started: the fixture gives it a logger and makes no graphics
// or other services, and the tests set levels, focus and frame numbers directly. The global `vek`
// points to this engine during a test, because objects reach their engine through it.
class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = vek;
        engine = std::make_unique<Vek>();
        vek = engine.get();
        engine->logger = new Logger;
    }
    void TearDown() override {
        // The logger goes first and its pointer is cleared, so the engine's destructor does not
        // meet a dangling one. The global is put back last and so still names the engine while it
        // is destroyed.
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
        // A step is packed into two digits: from 1 to 2 becomes 12, from 3 to 2 becomes 32.
        steps.push_back(from * 10 + to);
        if (victim != nullptr) {
            VekBase* doomed = victim;
            // Cleared before the delete, so a later step cannot delete the same object again.
            victim = nullptr;
            delete doomed;
        }
        if (walkList) {
            // As the input mode change and the colour broadcast do: every
            // node of the list is taken for an object's node.
            for (BasicLink* node = vek->objectList.firstChild; node != nullptr; node = node->next) {
                // The cast is unchecked, so every node in the list, including any that a running
                // broadcast puts there to keep its place, must be an ObjectListNode with a usable
                // owner.
                static_cast<ObjectListNode*>(node)->owner->inputModeChanged();
            }
        }
        if (deleteSelf) {
            // Must stay the last statement: no member may be touched once the object is gone.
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
    // The jump from 1 to 3 arrives as two steps, 12 and 23. The way back adds 32 and 21, so an
    // object never has to handle a skipped level.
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
    // The completion line directly follows the request, which shows that no step and no
    // notification came between.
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
    // All four objects are in the list when the step begins. The first deletes the second and
    // walks the list, the third deletes itself while being told, and the last must still get its
    // turn.
    engine->applyPresentation(2);
    EXPECT_EQ(first->steps, (std::vector<int>{12}));
    EXPECT_EQ(last->steps, (std::vector<int>{12}));
    // Two of the four are left. The count also shows that the walk left nothing of its own behind
    // in the list.
    EXPECT_EQ(engine->objectList.childCount, 2);
    delete first;
    delete last;
}

TEST_F(PresentationTest, ByteCountersAreReportedInWholeKilobytes) {
    const std::int32_t saved = MemoryFile::bytesHeld;
    // 1572864 is 1536 times 1024, and 1023 more is one byte short of 1537K, so the expected 1536K
    // proves that the division rounds down. The counter is static and shared with other tests,
    // hence the restore right after the call.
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
    // With a clock reading of zero or more, the measured frame is at least 250 ms long, so the
    // check needs no exact time.
    engine->frameEndTime = -0.25; // the last frame ended a quarter second before the clock's start
    engine->tick(nullptr);
    EXPECT_EQ(engine->frameNumber, 513);
    // The frame's time goes into the slot of the raised number: 513 wraps to 1, while 512 would
    // have wrapped to 0, which keeps its -1.
    EXPECT_EQ(engine->frameMsHistory[0], -1);
    EXPECT_GE(engine->frameMsHistory[1], 250);
    EXPECT_GT(engine->framesPerSecond, 0.0);

    // A rebuild request at level 1 is taken as done by the climb back.
    engine->applyPresentation(1);
    engine->hasFocus = false;
    engine->reapplyPresentation = true;
    // Set directly, so the tick begins at level 2 without focus and with the request pending. It
    // has to end at 1 with the request cleared.
    engine->presentationLevel = 2;
    engine->tick(nullptr);
    EXPECT_EQ(engine->presentationLevel, 1);
    EXPECT_FALSE(engine->reapplyPresentation);
}

TEST_F(PresentationTest, ObjectsHandedOverByThreadsAreDestroyedOnTheMainThread) {
    engine->handoverRoot = new VekBase;
    {
        // The lock ends with this block, before the main thread's clean-up. A std::mutex is not
        // recursive, so calling code that takes the same one while still holding it would hang.
        std::lock_guard<std::mutex> lock(engine->handoverMutex);
        engine->handoverRoot->addChild(new VekBase);
        engine->handoverRoot->addChild(new VekBase);
    }
    engine->deleteMultithreadedObjects();
    // The clean-up destroys the children and leaves the root for later hand-overs. The test made
    // the root, so it deletes it and clears the pointer before the engine goes.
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
    // Stands in for the system's wait and returns at once. It captures `result` by reference, so
    // changing that variable later changes what the same timer gets.
    timer.waitForEvent = [&](void*, std::uint32_t milliseconds) {
        timeouts.push_back(milliseconds);
        return result;
    };
    timer.lastFrameTime = now;
    timer.waitForNextFrame();
    // One wait, with a limit of 1000 ms that does not depend on the 10 ms interval: the limit
    // guards against an event that never comes.
    EXPECT_EQ(timeouts, (std::vector<std::uint32_t>{1000}));
    EXPECT_NE(e2e::findLine(logLines(), "??" "?(): Warning: WaitForSingleObject timed out!"), -1);
    EXPECT_DOUBLE_EQ(timer.lastFrameTime, 10.0) << "the frame goes on after a time-out";

    result = 0x1234;
    timer.lastFrameTime = now;
    try {
        timer.waitForNextFrame();
        ADD_FAILURE() << "an unknown result is fatal";
    } catch (const VekException& error) {
        // The unknown result appears as eight hexadecimal digits. The comparison is exact and
        // includes the line number, so that number is fixed too.
        EXPECT_EQ(toUtf8(error.message), "Error: `Unknown result 00001234` Function: `???` File: `VekTimer` Line: "
                                         "`52` Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
    }
}

TEST(VekTimerTest, AFrameLongerThanTheIntervalDoesNotWaitAndTheStampsMoveOn) {
    double now = 10.0;
    VekTimer timer;
    timer.clock = [&now] { return now; };
    timer.interval = 1.0 / 60.0;
    // The 20 ms gone by exceed the interval of about 16.7 ms, so nothing is left to wait for.
    timer.lastFrameTime = 9.98; // 20 ms ago
    const auto begin = std::chrono::steady_clock::now();
    timer.waitForNextFrame();
    // Measured on the real clock, as the timer's own clock is frozen. Half a second leaves room
    // for a slow machine and still catches a wait that runs into the 1000 ms limit.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(500));
    // The old last stamp moves to the previous one, and the last takes the clock's reading.
    EXPECT_DOUBLE_EQ(timer.previousFrameTime, 9.98);
    EXPECT_DOUBLE_EQ(timer.lastFrameTime, 10.0);
}

TEST(VekTimerTest, AShortFrameWaitsForTheRestOfTheInterval) {
    VekTimer timer;
    const auto origin = std::chrono::steady_clock::now();
    // A running clock is needed here, since the wait must really take time. `origin` is captured
    // by value and so stays the same for every reading.
    timer.clock = [origin] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
    };
    timer.interval = 0.02;
    timer.lastFrameTime = timer.clock() - 0.005; // the frame took 5 ms
    const double before = timer.clock();
    timer.waitForNextFrame();
    // Of the 20 ms interval 5 are used, leaving 15; the bound of 13 allows for a slightly early
    // wake-up. There is no upper bound, because a busy system may wake the thread late.
    EXPECT_GE(timer.lastFrameTime - before, 0.013) << "about 15 ms of the interval were left";
}

} // namespace
