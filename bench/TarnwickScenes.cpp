#include "bench/TarnwickScenes.h"

#include "engine/core/Vek.h"
#include "engine/platform/GraphicsWindow.h"
#include "engine/render/gui/ContextManager.h"
#include "game/ClassicPausePanel.h"
#include "game/MMOGlobal.h"
#include "game/ProgramEntry.h"
#include "game/classic/GameController.h"
#include "game/classic/WaveController.h"
#include "game/menu/ContextMain.h"
#include "game/menu/ContextOptions.h"
#include "host/raster/WorkerPool.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace bench {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

const std::string kIntro = "tarnwick: intro story", kMenu = "tarnwick: main menu", kOptions = "tarnwick: options",
                  kPlay = "tarnwick: classic, two players", kPause = "tarnwick: classic, pause panel";

// One display of 1280 x 720, as the desktop the program starts on.
class Desktop : public GraphicsWindow {
public:
    void desktopSize(std::int32_t& width, std::int32_t& height) override
    {
        width = kWidth;
        height = kHeight;
    }
    bool workArea(IntRect& area) override
    {
        area = IntRect(0, 0, kWidth, kHeight);
        return true;
    }
    std::vector<Monitor> monitors() override { return {Monitor{IntRect(0, 0, kWidth, kHeight), true, true}}; }
};

// A data folder of its own, empty: the program starts with its defaults.
std::filesystem::path freshDataFolder()
{
    const auto home = std::filesystem::temp_directory_path() / "vek-bench-recorded-frames";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    return home;
}

Context* topScreen() { return static_cast<Context*>(game->contextManager->lastChild); }

void tick() { vek->tick(game->contextManager); }

void ticks(int n)
{
    for (int i = 0; i < n; ++i)
        tick();
}

// Ticks until `done`, at most `limit` of them.
bool ticksUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit && !done(); ++i)
        tick();
    return done();
}

// Ticks for `seconds` of the program's time (frames come at the program's
// own pace, about a hundredth of a second each).
void run(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
        tick();
}

std::string gOnly;

bool wanted(const std::string& scene) { return scene.find(gOnly) != std::string::npos; }

void record(FrameRecording& recording, const std::string& scene, int frames)
{
    if (!wanted(scene))
        return;
    for (int i = 0; i < frames; ++i) {
        recording.startFrame(scene);
        tick();
    }
    recording.stop();
}

bool tarnwickFailed(const char* what)
{
    std::fprintf(stderr, "tarnwick: %s\n", what);
    return false;
}

} // namespace

bool recordTarnwickScenes(FrameRecording& recording, int framesPerScene, const std::string& only)
{
    gOnly = only;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto home = freshDataFolder();
    Desktop desktop;
    GraphicsWindow::install(&desktop);
    // Draws reach the queue (and the recording) only with more than one thread.
    host::raster::setRasterThreads(2);
    vek = new Vek;
    vek->start(nullptr, nullptr);
    vek->hasFocus = true;
    game = new MMOGlobal;
    game->initialise();
    bool ok = ticksUntil([] { return vek->loadingFinished != 0; }, 3000);
    if (!ok)
        tarnwickFailed("the loading did not finish (is the generated data in the program folder?)");
    // Above the loading screen: the main menu, the intro story and the
    // maker's logo. The logo closed, the intro runs to the Earth ringed by
    // its chickens under the rising story text (it brings the Earth in at
    // 16 s and the chickens at 26 s, and sends them away at 41 s).
    if (ok && dynamic_cast<ContextMain*>(topScreen()) == nullptr && wanted(kIntro)) {
        topScreen()->bFinished = 1;
        std::printf("(the intro story runs to 36 s...)\n");
        std::fflush(stdout);
        run(36.0);
        record(recording, kIntro, framesPerScene);
    }
    if (ok) {
        for (int screens = 0; screens < 2 && dynamic_cast<ContextMain*>(topScreen()) == nullptr; ++screens) {
            topScreen()->bFinished = 1;
            tick();
        }
        ok = dynamic_cast<ContextMain*>(topScreen()) != nullptr || tarnwickFailed("the main menu did not come up");
    }
    auto* menu = ok ? dynamic_cast<ContextMain*>(topScreen()) : nullptr;
    if (ok && wanted(kMenu)) {
        std::printf("(the main menu's chickens fly in for 17 s...)\n");
        std::fflush(stdout);
        run(17.0); // the chickens fly in over 16 s
        record(recording, kMenu, framesPerScene);
    }
    if (ok && wanted(kOptions)) {
        game->contextManager->push(new ContextOptions);
        ticks(60);
        record(recording, kOptions, framesPerScene);
        topScreen()->bFinished = 1;
        ticks(30);
        ok = topScreen() == menu || tarnwickFailed("the options screen did not close");
    }
    if (ok && (wanted(kPlay) || wanted(kPause))) {
        menu->startGame();
        ticks(30);
        GameController* controller = game->gameController;
        ok = controller != nullptr || tarnwickFailed("the classic game did not start");
        if (ok) {
            controller->gotoState(GameController::kPlay, 1);
            controller->joinPlayer(0);
            controller->joinPlayer(1);
            ok = ticksUntil([&] {
                     return controller->waveController != nullptr &&
                            controller->waveController->state == WaveController::kWaveInProgress &&
                            controller->waveController->timeInState > 40;
                 }, 600) ||
                 tarnwickFailed("the first wave did not come");
        }
        if (ok) {
            record(recording, kPlay, framesPerScene);
            game->contextManager->push(new ClassicPausePanel);
            ticks(30);
            record(recording, kPause, framesPerScene);
        }
    }
    shutdownEngine();
    GraphicsWindow::install(nullptr);
    host::raster::setRasterThreads(0);
    std::filesystem::remove_all(home);
    return ok;
}

} // namespace bench
