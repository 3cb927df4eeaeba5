// Every screen of the game drawn at a fixed moment and compared with its
// reference picture in tests/golden/game/. The engine runs on a scripted clock
// that moves only in the frame's pacing wait, by exactly the frame period, so
// each frame falls at the same moment in every run however fast the machine
// draws; the random generators are seeded and the calendar date is fixed. One
// start of the program serves the whole table: loading, the maker's logo, the
// intro, the main menu (also with its fireworks) and every screen opened from
// it, and the classic game from its title to the name entry.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Pcg32.h"
#include "engine/core/Pcg32x2.h"
#include "engine/core/TimeKeeper.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/gui/ConfirmDialog.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "engine/render/gui/MenuButton.h"
#include "game/ClassicPausePanel.h"
#include "game/ContextClassicGame.h"
#include "game/ContextMainClassic.h"
#include "game/menu/FireworkLaunch.h"
#include "game/IntroStoryContext.h"
#include "game/LoadingContext.h"
#include "game/classic/GameController.h"
#include "game/classic/HighScoreEditor.h"
#include "game/classic/Player.h"
#include "game/classic/WaveController.h"
#include "game/menu/ContextControls.h"
#include "game/menu/ContextGraphics.h"
#include "game/menu/ContextJoypad.h"
#include "game/menu/ContextKeyCapture.h"
#include "game/menu/ContextKeyboard.h"
#include "game/menu/ContextOptions.h"
#include "game/menu/MenuButtonText.h"
#include "game/menu/MenuKeyBinding.h"
#include "host/input/InputDevices.h"
#include "host/raster/SpanKernels.h"
#include "host/raster/WorkerPool.h"
#include "host/win32/MultimediaTimer.h"
#include "host/win32/VirtualKeys.h"
#include "tests/game/GameTestSupport.h"
#include "tests/golden/GoldenImage.h"
#include "tests/platform/GraphicsFixture.h"
#include "tests/platform/InputTestFixture.h"

namespace {

// The clocks the time keeper reads, moved only by the test: a nanosecond
// counter, and a millisecond count that steps on every read (the time keeper's
// start-up measures the count's granularity by waiting for it to change).
class ScriptedClock : public host::MultimediaTimer {
public:
    static constexpr std::int64_t kFrequency = 1000000000;

    host::DWORD timeGetTime() override { return milliseconds.fetch_add(1) + 1; }
    host::BOOL QueryPerformanceCounter(host::LARGE_INTEGER* count) override {
        count->QuadPart = counter.load();
        return host::TRUE;
    }
    host::BOOL QueryPerformanceFrequency(host::LARGE_INTEGER* frequency) override {
        frequency->QuadPart = kFrequency;
        return host::TRUE;
    }
    void Sleep(host::DWORD ms) override { counter.fetch_add(std::int64_t(ms) * (kFrequency / 1000)); }
    void advance(double seconds) { counter.fetch_add(std::int64_t(std::ceil(seconds * double(kFrequency)))); }

private:
    std::atomic<host::DWORD> milliseconds{1000};
    std::atomic<std::int64_t> counter{0};
};

// The back buffer as 8-bit RGB (the engine's words hold red in the low byte).
golden::Picture backBuffer() {
    std::unique_ptr<MemoryImageFile> frame(vek->graphics->captureBackBuffer());
    if (frame == nullptr)
        return {};
    golden::Picture p = golden::blankPicture(frame->width, frame->height);
    for (int y = 0; y < p.height; ++y) {
        const std::uint32_t* row = frame->row(y);
        for (int x = 0; x < p.width; ++x) {
            std::uint8_t* o = p.at(x, y);
            o[0] = std::uint8_t(row[x]);
            o[1] = std::uint8_t(row[x] >> 8);
            o[2] = std::uint8_t(row[x] >> 16);
        }
    }
    return p;
}

// Optional settings of a run, for checking that the pictures do not depend on
// how the rasterizer draws them: VEK_GOLDEN_RASTER_THREADS (a count) and
// VEK_GOLDEN_KERNELS ("sse2", "avx2" or "avx512"; a set the processor lacks
// is left as it was).
void applyRasterSettingsFromEnvironment() {
    if (const char* threads = std::getenv("VEK_GOLDEN_RASTER_THREADS"))
        host::raster::setRasterThreads(std::atoi(threads));
    if (const char* kernels = std::getenv("VEK_GOLDEN_KERNELS")) {
        const std::string set(kernels);
        using host::raster::KernelIsa;
        for (const auto& [name, isa] : {std::pair{"sse2", KernelIsa::Sse2}, std::pair{"avx2", KernelIsa::Avx2},
                                        std::pair{"avx512", KernelIsa::Avx512}})
            if (set == name && isa <= host::raster::bestKernelIsa())
                host::raster::setKernelIsa(isa);
    }
}

class GameGoldenFrames : public gametest::GameFixture {
protected:
    void SetUp() override {
        // Whatever TearDown puts back is saved first, so that a skipped test leaves it as it was.
        savedArguments = commandLineArguments;
        savedThreads = host::raster::rasterThreads();
        savedKernels = host::raster::kernelIsa();
        savedDateReader = readLocalDate;
        if (!e2e::ensureProgramFiles())
            GTEST_SKIP() << "no generated data archive in " << e2e::programFolder();
        anyThreadFailed.store(false);
        commandLineArguments.clear();
        // The menu colours as a new process has them (earlier tests of this program set them):
        // the loading screen draws before its settings step sets them.
        GUIcolors = GUIcolorScheme{};
        applyRasterSettingsFromEnvironment();
        // Not the fireworks' day: the fireworks row turns them on itself.
        readLocalDate = [](std::int32_t* month, std::int32_t* day) {
            *month = 3;
            *day = 14;
        };
        VekInput::viewportSource = &VekInput::standardViewport;
        host::setInputDevices(&devices);
        // A 640 x 480 screen with the game borderless over it: the back buffer is the view, one to
        // one. Everything loaded at once: no frame shows a resource still loading.
        screen.desktop = IntRect(0, 0, 640, 480);
        screen.work = screen.desktop;
        screen.monitorList = {GraphicsWindow::Monitor{screen.desktop, true, true}};
        GraphicsWindow::install(&screen);
        std::filesystem::create_directories(home.dataFolder());
        std::ofstream(home.dataFolder() + "VN1.cfg", std::ios::binary)
            << "[Vek]\r\nloadMode=0\r\n[VekGraphics]\r\npresentation_desired.screenMode=1\r\n"
               "presentation_desired.borderless_qualityA=1\r\n";

        vek = new Vek;
        vek->clockSource = &clock;
        vek->start(nullptr, nullptr);
        vek->hasFocus = true;
        // The frame's wait is where time passes: to the end of the frame's period, at once.
        vek->timer.clock = [this] {
            const double due = vek->timer.lastFrameTime + vek->timer.interval;
            const double now = vek->timeKeeper->getMonotonicTime();
            if (now < due)
                clock.advance(due - now);
            return vek->timeKeeper->getMonotonicTime();
        };
        globalRandom.seed(20021224, 1);
        globalRandomPair.seed(0x5EED5EED5EEDULL, 0xC0FFEEULL);
        startGame();
        // The lowest frame rate the settings offer: the fewest frames to draw for each second
        // of the screens' timelines. Loading applies it.
        game->profile.maximumFps = PlayerProfile::kFpsLow;
    }
    void TearDown() override {
        if (vek != nullptr)
            vek->timer.clock = nullptr;
        GameFixture::TearDown();
        GraphicsWindow::install(nullptr);
        host::setInputDevices(nullptr);
        VekInput::viewportSource = &VekInput::engineViewport;
        readLocalDate = savedDateReader;
        host::raster::setRasterThreads(savedThreads);
        host::raster::setKernelIsa(savedKernels);
    }

    ContextManager& manager() { return *game->contextManager; }
    Context* top() { return dynamic_cast<Context*>(manager().lastChild); }
    double now() { return vek->timeKeeper->getMonotonicTime(); }

    void check(const std::string& row) { table.check(row, backBuffer()); }

    // Frames until `done` holds after one; false when it never does within the limit.
    bool runUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            tick();
            if (done())
                return true;
        }
        return false;
    }
    void runFor(double seconds) {
        const double end = now() + seconds;
        runUntil([&] { return now() >= end; });
    }
    // A screen's button (or text link) chosen, then the new top screen's opening played out.
    template <class Item>
    void open(Item* item) {
        ASSERT_NE(item, nullptr);
        item->bActivated = 1;
        tick();
        runFor(0.75);
    }
    void back() {
        top()->bFinished = 1;
        tick();
        runFor(0.5);
    }
    // A key's press frame, then its release frame.
    void press(std::uint8_t key) {
        devices.setVirtualKey(key, true);
        tick();
        devices.setVirtualKey(key, false);
        tick();
    }

    ScriptedClock clock;
    platformtest::ScriptedWindow screen;
    inputtest::ScriptedDevices devices;
    LocalDateReader savedDateReader = nullptr;
    int savedThreads = 0;
    host::raster::KernelIsa savedKernels = host::raster::KernelIsa::Scalar;
    golden::Table table{golden::sourceFolder() / "tests/golden/game",
                        std::filesystem::path(VEK_TEST_BUILD_DIR) / "golden-failures/game"};
};

template <class T>
T* childOf(const VekBase& parent) {
    for (BasicLink* c = parent.firstChild; c != nullptr; c = c->next)
        if (auto* t = dynamic_cast<T*>(static_cast<VekBase*>(c)))
            return t;
    return nullptr;
}

TEST_F(GameGoldenFrames, EveryScreenMatchesItsReferencePicture) {
    // Loading, in its first frame past the empty bar. Time passes only between frames here,
    // so every later step fits into the next frame's budget.
    ASSERT_TRUE(runUntil([&] {
        auto* loading = dynamic_cast<LoadingContext*>(manager().firstChild);
        return vek->loadingFinished || (loading != nullptr && loading->stepsDone > 1);
    }));
    ASSERT_FALSE(vek->loadingFinished) << "loading ended before a frame showed its bar";
    ASSERT_EQ(vek->graphics->gameWidth, 640);
    ASSERT_EQ(vek->graphics->gameHeight, 480);
    check("loading");
    ASSERT_TRUE(runUntil([] { return vek->loadingFinished; }));

    // The maker's logo fading in, shown, fading out.
    Context* logo = top();
    for (const auto& [t, row] : {std::pair{0.125, "makers-logo-fade-in"}, {1.0, "makers-logo"},
                                 {2.25, "makers-logo-fade-out"}}) {
        ASSERT_TRUE(runUntil([&] { return logo->time >= t; })) << row;
        check(row);
    }

    // The intro's moments on its own clock: caption, logo, Earth, balloon.
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<IntroStoryContext*>(manager().pTop) != nullptr; }));
    auto* intro = static_cast<IntroStoryContext*>(manager().pTop);
    for (const auto& [t, row] : {std::pair{3.0, "intro-presents"}, {8.0, "intro-logo"}, {31.0, "intro-earth"},
                                 {64.0, "intro-balloon"}}) {
        ASSERT_TRUE(runUntil([&] { return intro->time >= t; }, 10000)) << row;
        check(row);
    }
    intro->bFinished = 1;
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<ContextMainClassic*>(manager().pTop) != nullptr; }));
    auto* menu = static_cast<ContextMainClassic*>(manager().pTop);
    runFor(4.0); // the game logo has flashed in
    check("main-menu");
    // The fireworks, as on their day (while the puppet chickens are still far away), until the
    // last spark is out.
    menu->bFireworks = 1;
    runFor(2.5);
    check("main-menu-fireworks");
    menu->bFireworks = 0;
    ASSERT_TRUE(runUntil([&] { return menu->pRocketLayer->firstChild == nullptr; }));

    // Back on the main menu asks first; the second answer stays.
    press(static_cast<std::uint8_t>(host::VK_ESCAPE));
    auto* dialog = dynamic_cast<ConfirmDialog*>(top());
    ASSERT_NE(dialog, nullptr);
    runFor(0.75);
    check("confirm-dialog");
    open(dialog->pSecondButton);
    ASSERT_EQ(top(), menu);

    // Options and every screen below it.
    open(menu->pOptionsButton);
    auto* options = dynamic_cast<ContextOptions*>(top());
    ASSERT_NE(options, nullptr);
    check("options");
    open(options->pGameplayButton);
    check("options-gameplay");
    back();
    open(options->pSoundButton);
    check("options-sound");
    back();
    open(options->pGraphicsButton);
    auto* graphics = dynamic_cast<ContextGraphics*>(top());
    ASSERT_NE(graphics, nullptr);
    check("options-graphics");
    open(graphics->pAdvancedButton);
    check("options-graphics-advanced");
    back();
    back();
    open(options->pControlsButton);
    auto* controls = dynamic_cast<ContextControls*>(top());
    ASSERT_NE(controls, nullptr);
    check("controls");
    open(controls->pKeyboardButton);
    auto* keyboard = dynamic_cast<ContextKeyboard*>(top());
    ASSERT_NE(keyboard, nullptr);
    check("controls-keyboard");
    open(keyboard->pCustomizePlayer2);
    check("controls-key-bindings-player-2");
    auto* binding = childOf<MenuKeyBinding>(*top());
    ASSERT_NE(binding, nullptr);
    binding->bActivated = 1;
    tick();
    ASSERT_NE(dynamic_cast<ContextKeyCapture*>(top()), nullptr);
    runFor(0.75);
    check("controls-key-capture");
    back();
    back();
    back();
    open(controls->pMouseButton);
    check("controls-mouse");
    back();
    open(controls->pJoypadButton);
    auto* joypad = dynamic_cast<ContextJoypad*>(top());
    ASSERT_NE(joypad, nullptr);
    check("controls-joypad");
    open(joypad->pCustomizePlayer1);
    check("controls-joypad-bindings-player-1");
    back();
    back();
    back();
    back();
    ASSERT_EQ(top(), menu);

    // The information screens of the main menu.
    open(menu->pLegalButton);
    check("legal");
    back();
    open(menu->pCreditsButton);
    runFor(1.25); // the credits are rolling
    check("credits");
    back();
    open(menu->pUpsellButton);
    check("advertisement");
    back();
    ASSERT_EQ(top(), menu);

    // The classic game: its title with the high-score table, then with the
    // prompt, one player's play and the pause panel.
    for (std::int32_t i = 0; i < PlayerProfile::kHighScoreRows; ++i)
        game->profile.highScores[i].score = 500 - 100 * i;
    menu->startGame();
    tick();
    GameController* controller = game->gameController;
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(runUntil([&] { return controller->titleCounter >= 30; }));
    check("classic-title-high-scores");
    ASSERT_TRUE(runUntil([&] { return controller->titleCounter >= 110 && (vek->frameNumber / 8) % 2 == 0; }));
    check("classic-title-prompt");
    press(host::VK_SPACE);
    ASSERT_EQ(controller->state, GameController::kPlay);
    press(host::VK_LEFT); // the keys steer: the fighter leaves the pointer's control
    ASSERT_TRUE(runUntil([&] {
        return controller->waveController != nullptr &&
               controller->waveController->state == WaveController::kWaveInProgress &&
               controller->waveController->timeInState >= 80; // frames: the formation is in
    }));
    controller->players[0]->score = 12340;
    tick();
    check("classic-play");
    press(static_cast<std::uint8_t>(host::VK_ESCAPE));
    auto* panel = dynamic_cast<ClassicPausePanel*>(top());
    ASSERT_NE(panel, nullptr);
    runFor(0.75);
    check("classic-pause-panel");
    open(panel->pResumeButton);
    ASSERT_NE(dynamic_cast<ContextClassicGame*>(top()), nullptr) << "the panel closed over the game";

    // The fighter is lost with a score for the table: the name entry, typed with the keys.
    while (controller->players[0] != nullptr && controller->players[0]->lives > 0)
        controller->players[0]->die();
    ASSERT_TRUE(runUntil([&] { return controller->state == GameController::kHighScoreEntry; }));
    // "v" (row 3, column 3), "e", "k".
    for (const std::uint8_t key : {host::VK_UP, host::VK_UP, host::VK_RIGHT, host::VK_RIGHT, host::VK_RIGHT,
                                   host::VK_SPACE, host::VK_UP, host::VK_UP, host::VK_UP, host::VK_RIGHT,
                                   host::VK_SPACE, host::VK_DOWN, host::VK_SPACE})
        press(key);
    auto* editor = dynamic_cast<HighScoreEditor*>(static_cast<VekBase*>(controller->editorLayer.firstChild));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->name, U"vek");
    check("classic-name-entry");
    for (const std::uint8_t key : {host::VK_DOWN, host::VK_DOWN, host::VK_DOWN, host::VK_SPACE})
        press(key);
    ASSERT_TRUE(runUntil([&] { return controller->state == GameController::kTitle; }));
    press(static_cast<std::uint8_t>(host::VK_ESCAPE));
    ASSERT_TRUE(runUntil([&] { return manager().pTop == menu; }));

    table.finish();
}

} // namespace
