/*
 * Puts together the classic form, display and game objects by hand, plays up to the first wave and
 * records frames from there. The set-up runs in a fixed order: display, input, archive, asset
 * lists, assets, then controller and messenger, since later stages use what earlier ones made. The
 * display takes its time from a counter that its own wait callback advances, so frame pacing costs
 * no real time. What was built is taken down again whether or not the wave came.
 */
#include "bench/VornakScenes.h"

#include "classic/TForm1.h"
#include "classic/engine/VekDX.h"
#include "classic/engine/VekFileManager.h"
#include "classic/engine/VekInput.h"
#include "classic/engine/VekListOwner.h"
#include "classic/game/GameController.h"
#include "classic/game/Messenger.h"
#include "classic/game/WaveController.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace bench {
namespace {

// The display's clock, moved on by its own waits: frames come as fast as
// they are made, each a frame period later on the game's clock.
std::int32_t gClock = 5000;

bool vornakFailed(const char* what)
{
    std::fprintf(stderr, "vornak: %s\n", what);
    return false;
}

} // namespace

bool recordVornakPlay(BlitRecording& recording, int frames)
{
    // With the last argument at 0, a driver already named in the environment is kept.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The bench lies in the program folder, beside the archive.
    const auto archive = std::filesystem::canonical("/proc/self/exe").parent_path() / classic::TForm1::archiveName;
    if (!std::filesystem::exists(archive))
        return vornakFailed("no generated Vornak.dat in the program folder");
    // The controller's score file goes to a temporary folder, so a run leaves the real high scores
    // alone.
    const auto scores = std::filesystem::temp_directory_path() / "vek-bench-vornak";
    std::filesystem::create_directories(scores);
    auto form = std::make_unique<classic::TForm1>();
    classic::Form1 = form.get();
    form->display = new classic::VekDX(
        form.get(), 0, 640, 480, 16, [] { return gClock; }, [](std::int32_t ms) { gClock += ms; });
    classic::VekDX& display = *form->display;
    display.frameTimer.start(classic::TForm1::framePeriodMs);
    display.createInput(classic::VekInput::keyboardFlag);
    display.fileManager().open(archive.string());
    form->fontList = new classic::VekListOwner(&display);
    form->imageList = new classic::VekListOwner(&display);
    form->soundList = new classic::VekListOwner(&display);
    form->loadAssets();
    auto* controller = new classic::GameController(&display, (scores / classic::GameController::scoreFileName).string());
    form->gameController = controller;
    display.children.append(controller);
    form->messenger = new classic::Messenger(&display);
    display.children.append(form->messenger);
    for (int i = 0; i < 30; ++i)
        display.process();
    controller->gotoState(classic::GameController::play, 1);
    controller->joinPlayer(0);
    controller->joinPlayer(1);
    bool ok = false;
    // Gives up after 2000 frames. The wave controller is read afresh in each pass because it may
    // still be null.
    for (int i = 0; i < 2000 && !ok; ++i) {
        display.process();
        const classic::WaveController* wave = controller->waveController;
        ok = wave != nullptr && wave->state == classic::WaveController::inProgress && wave->timeInState > 60;
    }
    if (ok) {
        for (int i = 0; i < frames; ++i) {
            recording.startFrame("vornak: play, two players");
            display.process();
        }
        recording.stop();
    } else {
        vornakFailed("the first wave did not come");
    }
    // The game objects go while the display, the assets and Form1 still exist. The form then frees
    // its lists and display, Form1 is cleared so that it does not dangle, and the score folder
    // goes last because the controller's end writes to it.
    display.children.deleteAll();
    form.reset();
    classic::Form1 = nullptr;
    std::filesystem::remove_all(scores);
    return ok;
}

} // namespace bench
