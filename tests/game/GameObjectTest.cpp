// The game object on a started engine: the loading screen and its 78 steps
// over the generated archive, the pacing of the steps, the settings it pushes
// into the engine, the back input ignored while loading, the self-test and
// the saves at the end.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Pcg32.h"
#include "engine/core/VekException.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/VekAudio.h"
#include "engine/platform/VekInput.h"
#include "engine/render/ContextBlender.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontQuad2.h"
#include "game/ContextMainClassic.h"
#include "game/IntroStoryContext.h"
#include "game/Loader.h"
#include "game/classic/ClassicGameState.h"
#include "game/LoadingBar.h"
#include "game/LoadingContext.h"
#include "host/audio/Bass.h"
#include "host/win32/VirtualKeys.h"
#include "tests/game/GameTestSupport.h"
#include "tests/platform/InputTestFixture.h"

namespace {

using gametest::GameFixture;

// Starts the game object on the fixture's engine, drives it frame by frame with tick() or
// loadAll(), and reads the outcome back from the globals vek and game, the named resources, the
// log and the data folder. The pacing test calls onUpdate() directly on a subclass with a scripted
// clock, so no real time enters it. The self-test cases run without the fixture's engine. Because
// most state here is global, a test that swaps the input devices, the file mode or the working
// folder puts them back before it ends.
VekBase* resource(const char32_t* name) { return vek->resourceManager->find(name, false); }

// Looks only at the bottom of the screen stack. That still finds the loading screen after loading,
// since later screens are put above it. The result is null when another kind of screen is there,
// so callers assert before they use it.
LoadingContext* loadingScreen() { return dynamic_cast<LoadingContext*>(game->contextManager->firstChild); }

TEST_F(GameFixture, TheLoadingScreenFillsItsBarStepByStepAndEndsWithTheMakersLogoOnTop) {
    startGame();
    // Checked before the first tick: these three must come from initialise() itself, not from a
    // loading step.
    ASSERT_NE(resource(U"gui-game-loadingBar:1"), nullptr);
    ASSERT_NE(resource(U"mousePointer:0"), nullptr);
    ASSERT_NE(resource(U"musicMenu"), nullptr);
    LoadingContext* loading = loadingScreen();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->totalSteps, 78);

    // The first two frames are pinned at one step each. From the third frame on the number depends
    // on elapsed time, so the test then goes straight to the end with loadAll().
    tick();
    EXPECT_EQ(loading->stepsDone, 1);
    EXPECT_FLOAT_EQ(loading->bar->progress, 1.0f / 78.0f);
    tick();
    EXPECT_EQ(loading->stepsDone, 2);
    EXPECT_FLOAT_EQ(loading->bar->progress, 2.0f / 78.0f);
    EXPECT_DOUBLE_EQ(vek->timer.interval, 0.01) << "step 2 applied the profile's 100 frames a second";

    // loadAll() gives up after 600 ticks and returns false, so a loading screen that stalls fails
    // here instead of hanging the test.
    ASSERT_TRUE(loadAll());
    EXPECT_EQ(loading->stepsDone, 78);
    EXPECT_FLOAT_EQ(loading->bar->progress, 1.0f);
    EXPECT_TRUE(loading->bFinished);
    EXPECT_NE(resource(U"starfieldVN1"), nullptr);
    EXPECT_NE(resource(U"bmp_sky"), nullptr);
    EXPECT_NE(resource(U"starfieldVN1"), resource(U"bmp_sky")) << "one file, two textures";
    for (const char32_t* name : {U"halvornmark:0", U"logo:1", U"puppet_chicken", U"ui-icons32x32:15", U"wav_shot",
                                 U"fontTiny0to31Tex1", U"fontTiny0to31Tex1.charmap", U"fontLarge0to31Tex1",
                                 U"fontTTF", U"fontTiny", U"fontSmall", U"fontMedium", U"fontLarge",
                                 U"fontLargeBlurred"}) {
        EXPECT_NE(resource(name), nullptr) << toUtf8(name);
    }
    EXPECT_EQ(resource(U"fontTiny0to31Tex2"), nullptr) << "the generated fonts have one page";
    EXPECT_NE(game->fontLargeBlurred, nullptr);
    EXPECT_EQ(game->fontLargeBlurred->outlineRadius, 1);
    EXPECT_NE(game->menuBackdrop, nullptr);
    EXPECT_NE(game->menuOverlay, nullptr);
    EXPECT_NE(game->themeStandard, nullptr);
    // The classic part: the classic objects' state is the game object's, filled at the end of loading.
    EXPECT_EQ(classicGameState, static_cast<ClassicGameState*>(game));
    EXPECT_NE(classicGame().skySurface, nullptr);
    EXPECT_NE(classicGame().highscoreBoxChain, nullptr);
    EXPECT_NE(classicGame().sndHarley, nullptr);
    EXPECT_NE(classicGame().fontTinyHandle, nullptr);
    // Compares addresses, not values: the manager must point at the flag inside the profile set's
    // current entry, so that a change through the pointer lands in the profile set.
    EXPECT_EQ(game->contextManager->profile.pSelectAgainHints, &game->profileSet.current().confirmHintsShown);

    // The finished loading screen stays at the bottom, the main menu waits
    // above it and the intro above the menu; the maker's logo is on top.
    ASSERT_EQ(game->contextManager->childCount, 4);
    EXPECT_EQ(game->contextManager->firstChild, loading);
    EXPECT_NE(dynamic_cast<ContextMainClassic*>(game->contextManager->firstChild->next), nullptr);
    EXPECT_NE(dynamic_cast<IntroStoryContext*>(game->contextManager->lastChild->prev), nullptr);
    auto* logo = dynamic_cast<Context*>(game->contextManager->lastChild);
    ASSERT_NE(logo, nullptr);
    EXPECT_DOUBLE_EQ(logo->duration, 3.5);
    EXPECT_EQ(logo->bCloseOnAnyInput, 1);
    // The literals are split because an unbroken run of question marks before the parenthesis
    // would contain a trigraph, which compilers that honour trigraphs replace before they join
    // strings. The pieces join to a plain three-question-mark function name.
    e2e::expectInOrder(logLines(), {"??" "?(): Changing profile to 0...", "??" "?(): Loading resources...",
                                    "??" "?(): Global initialization complete at t="});
}

TEST_F(GameFixture, TheBackInputDoesNothingWhileLoading) {
    inputtest::ScriptedDevices devices;
    host::setInputDevices(&devices);
    // A scope guard: the deleter frees nothing, it only takes the scripted devices out again, also
    // when an ASSERT returns early. The pointer must not be null or the deleter would not run. It
    // is declared after the devices, so it is destroyed first and the host never keeps a pointer
    // to a dead object.
    const std::unique_ptr<void, void (*)(void*)> systemDevicesAfterwards(&devices,
                                                                         [](void*) { host::setInputDevices(nullptr); });
    startGame();
    // Uses up step 1, so that the key press below falls into the frame of step 2.
    tick();
    devices.setVirtualKey(host::VK_ESCAPE, true);
    tick(); // the frame of step 2, which loads nothing: the press is all it sees
    LoadingContext* loading = loadingScreen();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->stepsDone, 2);
    EXPECT_FALSE(loading->bFinished);
    // The back input must close neither the loading screen nor the manager that holds it, and no
    // dialog may appear above it.
    EXPECT_FALSE(game->contextManager->bFinished);
    EXPECT_EQ(game->contextManager->lastChild, loading);
    EXPECT_EQ(loading->bShowPointer, 0);
    EXPECT_EQ(loading->bHideFpsText, 1);
    devices.setVirtualKey(host::VK_ESCAPE, false);
}

TEST_F(GameFixture, TheFireKeySkipsTheMakersLogoThenTheIntroToTheMainMenu) {
    inputtest::ScriptedDevices devices;
    host::setInputDevices(&devices);
    const std::unique_ptr<void, void (*)(void*)> systemDevicesAfterwards(&devices,
                                                                         [](void*) { host::setInputDevices(nullptr); });
    startGame();
    ASSERT_TRUE(loadAll());
    // One more frame after the last step, before any key is pressed, to show that the logo stays
    // up without input.
    tick();
    ASSERT_EQ(game->contextManager->childCount, 4);
    // One press frame and one release frame. The release matters: without it the second call would
    // find the key still held instead of newly pressed.
    const auto fire = [&] {
        devices.setVirtualKey(host::VK_SPACE, true);
        tick();
        devices.setVirtualKey(host::VK_SPACE, false);
        tick();
    };
    fire();
    // The logo went at once; the intro beneath it starts.
    ASSERT_EQ(game->contextManager->childCount, 3);
    auto* intro = dynamic_cast<IntroStoryContext*>(game->contextManager->lastChild);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(game->contextManager->pTop, intro);
    fire();
    // Fire again ends the intro; the main menu beneath it is on top.
    EXPECT_EQ(game->contextManager->childCount, 2);
    EXPECT_NE(dynamic_cast<ContextMainClassic*>(game->contextManager->lastChild), nullptr);
    EXPECT_FALSE(game->contextManager->bFinished);
}

TEST_F(GameFixture, TheEngineSettingsDecideThePresentationFieldsAtEveryStart) {
    // Written after SetUp started the engine but before startGame(), because initialise() is what
    // carries these fields into the profile. Values set later would not be seen by the checks
    // below.
    Presentation& desired = vek->graphics->presentation_desired;
    desired.screenMode = Presentation::kBorderless;
    desired.windowed_windowSizeA = 0.5f;
    desired.borderless_qualityA = 1.5f;
    desired.bUseVSync = 1;
    desired.fullscreen_videoModeWidth = 1280;
    startGame();
    EXPECT_EQ(game->profile.screenMode, Presentation::kBorderless);
    // 0.5 x 23 is 11.5, which must round up to 12; cutting off the fraction would give 11. The
    // quality of 1.5 is limited to 1 and so gives 23, where an unlimited value would give 35.
    EXPECT_EQ(game->profile.windowSize, 12) << "0.5 x 23, rounded";
    EXPECT_EQ(game->profile.borderlessQuality, 23) << "clamped to 1 first";
    EXPECT_EQ(game->profile.vsync, 1);
    EXPECT_EQ(game->profile.videoModeWidth, 1280);
}

TEST_F(GameFixture, ApplySettingsMapsTheProfileOntoTheEngine) {
    startGame();
    PlayerProfile& p = game->profile;
    // One row is a set of profile values followed by what the engine must hold after
    // applySettings(). The sliders run from 0 to 23, and the rows cover both ends and a point
    // between.
    struct Case {
        std::int32_t soundQuality, soundVolume, musicVolume;
        std::uint8_t mute;
        std::int32_t windowSize, deadZone, sensitivity, fps;
        // expected
        std::int32_t storedQuality, frequency;
        std::uint32_t sampleConfig, streamConfig;
        float windowA;
        double deadZoneValue;
        float sensitivityValue;
    };
    // In the first row music 13 gives 13 / 23 x 10000 = 5652 and quality 7 is limited to 2, which
    // selects 44100 Hz. In the second, quality -1 is raised to 0, giving 11025 Hz. The third has
    // both volumes at full but mute set, so both channels must read 0; its sensitivity is 11 / 23
    // x 1.5 + 0.5, about 1.217.
    const Case cases[] = {
        {7, 23, 13, 0, 23, 23, 0, 50, 2, 44100, 10000, 5652, 1.0f, 0.75, 0.5f},
        {-1, 0, 23, 0, 0, 0, 23, 150, 0, 11025, 0, 10000, 0.0f, 0.0, 2.0f},
        {1, 23, 23, 1, 11, 9, 11, 25, 1, 22050, 0, 0, 11.0f / 23.0f, 9.0 / 23.0 * 0.75, 11.0f / 23.0f * 1.5f + 0.5f},
    };
    for (const Case& c : cases) {
        p.soundQuality = c.soundQuality;
        p.soundVolume = c.soundVolume;
        p.musicVolume = c.musicVolume;
        p.muteAudio = c.mute;
        p.windowSize = c.windowSize;
        // Shares the window size's value, so a single expected fraction serves both the window
        // size and the borderless quality.
        p.borderlessQuality = c.windowSize;
        p.joystickDeadZone = c.deadZone;
        p.mouseSensitivity = c.sensitivity;
        p.maximumFps = c.fps;
        // The mute column also drives these two flags, the second one inverted. They always differ
        // within a row, so a mix-up of the two would show.
        p.showFps = c.mute;
        p.confirmTwice = static_cast<std::uint8_t>(1 - c.mute);
        game->applySettings();
        // The limited quality is written back into the profile, not just used for the engine.
        EXPECT_EQ(p.soundQuality, c.storedQuality);
        EXPECT_EQ(vek->audio->frequency, c.frequency);
        EXPECT_EQ(host::BASS_GetConfig(host::BASS_CONFIG_GVOL_SAMPLE), c.sampleConfig);
        EXPECT_EQ(host::BASS_GetConfig(host::BASS_CONFIG_GVOL_STREAM), c.streamConfig);
        EXPECT_FLOAT_EQ(vek->graphics->presentation_desired.windowed_windowSizeA, c.windowA);
        EXPECT_FLOAT_EQ(vek->graphics->presentation_desired.borderless_qualityA, c.windowA);
        EXPECT_NEAR(vek->input->joystickDeadZone, c.deadZoneValue, 1e-6);
        EXPECT_FLOAT_EQ(vek->input->mouseSensitivity, c.sensitivityValue);
        EXPECT_DOUBLE_EQ(vek->timer.interval, 1.0 / c.fps);
        // Applying a frame rate also levels the two frame times, so the time between them is zero
        // afterwards.
        EXPECT_DOUBLE_EQ(vek->timer.lastFrameTime, vek->timer.previousFrameTime);
        EXPECT_EQ(game->contextManager->profile.bShowFrameRate, c.mute);
        EXPECT_EQ(game->contextManager->profile.bConfirmChoices, 1 - c.mute);
    }
    // Changed after the loop and applied once more, to check that bindings and mouse settings
    // reach the classic game's profile through applySettings() as well.
    p.keyFire[1] = 77;
    p.mousePredictor = 3;
    game->applySettings();
    EXPECT_EQ(classicProfile().keyFire[1], 77) << "the classic game reads the bindings as applied";
    EXPECT_EQ(classicProfile().mousePredictor, 3);
}

// A loading screen whose steps cost what a test says, under a clock the test keeps.
class PacedLoading : public LoadingContext {
public:
    // 79 entries for 78 steps: steps are numbered from 1 and index this directly, so entry 0 is
    // unused.
    std::vector<double> costs = std::vector<double>(79, 0.0);
    double clock = 100.0;
    std::vector<std::int32_t> ran;
    // Must be set before the last step runs, since runStep() uses it without a check.
    VekBase* pushTarget = nullptr;

protected:
    // The loading screen reads its time through this method, so the costs that runStep() adds to
    // the clock are the only time it sees pass.
    double now() const override { return clock; }
    void runStep(std::int32_t number) override {
        ran.push_back(number);
        clock += costs[static_cast<std::size_t>(number)];
        if (number == kStepCount) {
            pushTarget->addChild(new Context); // as the last step pushes the game's screens
        }
    }
};

TEST_F(GameFixture, AFrameStartsNoStepAfterAQuarterSecondAndTheBarShowsStepsDone) {
    startGame();
    // Takes the place of the context manager: the loading screen and the screen pushed by the last
    // step become neighbours in it, as in the real stack.
    VekBase stack;
    auto* loading = new PacedLoading;
    loading->pushTarget = &stack;
    stack.addChild(loading);
    for (double& cost : loading->costs) {
        cost = 0.1;
    }
    struct Frame {
        std::int32_t stepsAfter;
    };
    // One step in the first frame and step 2 alone in the second, whatever
    // the time; then steps start while less than 0.25 s went by: 0, 0.1, 0.2.
    const Frame frames[] = {{1}, {2}, {5}, {8}};
    // The update's own time arguments stay zero, so the pacing seen here comes from now() alone.
    // In the third frame steps 3, 4 and 5 start at 0, 0.1 and 0.2 s, and at 0.3 s no further one
    // does. The limit lies well between two sums, so rounding cannot tip the result.
    for (const Frame& f : frames) {
        loading->onUpdate(0.0, 0.0);
        EXPECT_EQ(loading->stepsDone, f.stepsAfter);
        EXPECT_FLOAT_EQ(loading->bar->progress, static_cast<float>(f.stepsAfter) / 78.0f);
    }
    // Step 9 is the first of its frame, so it starts at 0 s and runs; afterwards 5 s have gone by
    // and step 10 has to wait.
    loading->costs[9] = 5.0; // a step far past the deadline still runs to its end
    loading->onUpdate(0.0, 0.0);
    EXPECT_EQ(loading->stepsDone, 9);
    // With no cost the clock stands still and the deadline is never reached, so steps 10 to 78 all
    // run in a single update.
    for (double& cost : loading->costs) {
        cost = 0.0;
    }
    loading->onUpdate(0.0, 0.0); // fast steps: everything, and the frame of the push ends at once
    EXPECT_EQ(loading->stepsDone, 78);
    EXPECT_EQ(loading->ran.size(), 78u) << "each step ran once";
    loading->onUpdate(0.0, 0.0);
    EXPECT_EQ(loading->ran.size(), 78u) << "nothing after the last step";
}

TEST_F(GameFixture, AFontWithoutItsFirstPageEndsTheProgramNamingTheLoader) {
    startGame();
    // The whole message is compared, so the file name, line number and build label in it are fixed
    // too. Only a VekException is caught; any other type fails the test.
    try {
        loadFontPages(U"fontNone", U"", U"font-none-0to31");
        FAIL() << "a font without pages was accepted";
    } catch (const VekException& error) {
        EXPECT_EQ(toUtf8(error.message), "Error: `Assertion failed.` Statement: `???` Function: `???` File: `Loader` "
                                         "Line: `350` Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
    }
}

TEST_F(GameFixture, FontPagesAreRegisteredUpToTheFirstMissingOne) {
    // Two loose pages made from a generated one, read as loose files.
    const std::filesystem::path source = std::filesystem::path(e2e::programFolder()) / ".." / "data" / "gfx" / "font";
    // The loose tree is optional, so the test is skipped rather than failed when it has not been
    // generated.
    if (!std::filesystem::exists(source / "font-tiny-0to31-1.tga")) {
        GTEST_SKIP() << "no generated loose tree";
    }
    startGame();
    const std::filesystem::path pages = std::filesystem::path(home.root) / "gfx" / "font";
    std::filesystem::create_directories(pages);
    // Both pages are copies of the same picture and differ only in their number. Each has its
    // character map and settings file beside it, named by adding a suffix to the full picture
    // name.
    for (const char* page : {"1", "2"}) {
        for (const char* suffix : {"", ".charmap", ".ini"}) {
            std::filesystem::copy_file(source / (std::string("font-tiny-0to31-1.tga") + suffix),
                                       pages / (std::string("test-0to31-") + page + ".tga" + suffix));
        }
    }
    // Folder and file mode are switched only after startGame(), which still needs the usual
    // archive, and only around the one call. Both are global to the process and are restored
    // before the checks.
    const auto previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(home.root);
    const std::uint32_t previousMode = vek->fileManager->mode;
    vek->fileManager->mode = FileManager::kModeLoose;
    loadFontPages(U"testFont", U"", U"test-0to31");
    vek->fileManager->mode = previousMode;
    std::filesystem::current_path(previousFolder);
    for (const char32_t* name : {U"testFont1", U"testFont1.charmap", U"testFont2", U"testFont2.charmap"}) {
        EXPECT_NE(resource(name), nullptr) << toUtf8(name);
    }
    // A gap after page 1 simply ends the numbering, whereas a missing first page raises an error,
    // as the test above shows.
    EXPECT_EQ(resource(U"testFont3"), nullptr);
    EXPECT_EQ(resource(U"testFont3.charmap"), nullptr);
}

TEST_F(GameFixture, TheEndOfTheRunSavesProfileAndProfileSetAndKeepsTheInstallId) {
    startGame();
    ASSERT_TRUE(loadAll());
    // Copied now, because the game object is gone after shutDown().
    const std::uint64_t installId = game->profile.installId;
    game->save();
    EXPECT_GE(e2e::findLine(logLines(), "??" "?(): Saving."), 0);
    // Shut down inside the test so that the files can be examined afterwards; TearDown calls the
    // same function a second time.
    shutDown();
    EXPECT_TRUE(std::filesystem::exists(home.dataFolder() + "VN1.hst"));
    EXPECT_TRUE(std::filesystem::exists(home.dataFolder() + "VN1.pro"));
    EXPECT_TRUE(std::filesystem::exists(home.dataFolder() + "VN1.cfg"));
    EXPECT_EQ(classicGameState, nullptr);
    EXPECT_EQ(classicProfileState, nullptr);
    // Built after the shut-down and with no load call, so the constructor itself has to come up
    // with the same id.
    PlayerProfile again;
    EXPECT_EQ(again.installId, installId);
}

TEST(SelfTest, PassesOnTheEnginesUtilitiesAndLeavesTheGlobalGeneratorAsItWas) {
    // Declared before the game object so that the private data folder outlives it.
    logtest::TempDataHome home;
    MMOGlobal global;
    // Generators are compared by value: next() changes the one it is called on, so the draws are
    // made from copies and the global generator is not advanced by the test itself.
    const Pcg32 before = globalRandom;
    EXPECT_NO_THROW(global.selfTest());
    Pcg32 after = globalRandom;
    Pcg32 expected = before;
    EXPECT_EQ(after.next(), expected.next());
}

TEST(SelfTest, AFailedCheckNamesItsSourceAndLine) {
    // The line number is an argument, not the place of the call: the 383 passed in is the 383 the
    // message must show. A check that holds returns quietly.
    EXPECT_NO_THROW(MMOGlobal::selfTestCheck(true, 383));
    try {
        MMOGlobal::selfTestCheck(false, 383);
        FAIL() << "a failed check returned";
    } catch (const VekException& error) {
        EXPECT_EQ(toUtf8(error.message), "Error: `Assertion failed.` Statement: `???` Function: `???` File: "
                                         "`MMOGlobal` Line: `383` Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
    }
}

} // namespace
