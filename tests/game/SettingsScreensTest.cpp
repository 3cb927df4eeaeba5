// The settings screens on the loaded game, over a scripted keyboard and one
// scripted joypad: the Sound screen's live volumes, mute and notch sound; the
// key-binding conflict rule and the capture prompt against scripted presses
// (Escape, a joypad direction, the opening key held into auto-repeat, a mouse
// click, a key behind a held one); the graphics screens' enabled rows and the
// video mode taken only when the screen closes; the mouse-button swap; the
// joypad clash rule; and frames of each screen opened from the main menu, every
// text of which lies within the view.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/ScreenSize.h"
#include "engine/platform/Sound.h"
#include "engine/platform/VekAudio.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/QuadSoup.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/render/gui/MenuItem.h"
#include "engine/platform/ResourceManager.h"
#include "game/menu/ContextControls.h"
#include "game/menu/ContextGraphics.h"
#include "game/menu/ContextGraphicsAdvanced.h"
#include "game/menu/ContextJoypad.h"
#include "game/menu/ContextJoypadBindings.h"
#include "game/menu/ContextKeyCapture.h"
#include "game/menu/ContextKeyboard.h"
#include "game/menu/ContextMain.h"
#include "game/menu/ContextMouse.h"
#include "game/menu/ContextOptions.h"
#include "game/menu/ContextSound.h"
#include "game/menu/MenuCheckbox.h"
#include "game/menu/MenuEnum.h"
#include "game/menu/MenuEnumBar.h"
#include "game/menu/MenuKeyBinding.h"
#include "host/audio/Bass.h"
#include "host/win32/VirtualKeys.h"
#include "tests/game/MenuTestSupport.h"
#include "tests/platform/InputTestFixture.h"

namespace {

// Codes as the profile's bindings and the input records hold them. Keyboard keys and joypad
// controls share one number space, so a single binding field can hold either: keyFire[0] goes from
// 57 to 256 when a joypad direction is captured.
constexpr std::int32_t kDikEscape = 1;
constexpr std::int32_t kDikP = 25;
constexpr std::int32_t kDikReturn = 28;
constexpr std::int32_t kDikSpace = 57;
constexpr std::int32_t kJoypad1Up = 256;
// Windows virtual keys, the numbering in which the scripted keyboard is driven. The game reports
// the same press under its other code: Enter goes in as 0x0D and arrives as 28.
constexpr std::uint8_t kVkReturn = 0x0D;
constexpr std::uint8_t kVkEscape = 0x1B;
constexpr std::uint8_t kVkP = 'P';

// The menu fixture plus a scripted joypad and a hand-moved repeat clock. Tests write the profile
// or a widget's flags directly and then run frames, because the screens act on those flags during
// a tick.
class SettingsScreensTest : public menutest::MenuFixture {
protected:
    // Every text on the top screen lies within the view's width: the rows' captions stand right-
    // aligned left of their widgets, and one too wide for the layout's font runs off the edge.
    void expectTextsInsideTheView() {
        // World x is 0 in the middle of the view, so a view 800 wide allows text from -400 to 400.
        const float half = float(viewWidth()) / 2.0f;
        // A depth-first walk of the top screen with its own stack; screens covered by it are not
        // visited.
        std::vector<BasicLink*> pending{top()};
        while (!pending.empty()) {
            BasicLink* node = pending.back();
            pending.pop_back();
            for (BasicLink* c = node->firstChild; c != nullptr; c = c->next) {
                pending.push_back(c);
            }
            // An item's three layers are members, pushed by address besides its ordinary children,
            // so that labels hanging under them are measured too.
            if (auto* item = dynamic_cast<MenuItem*>(node)) {
                pending.insert(pending.end(), {&item->contentLayer, &item->dimLayer, &item->labelLayer});
            }
            auto* label = dynamic_cast<TextLabel*>(node);
            // The label's own hidden flag and text decide whether it is measured. Its children are
            // already on the stack by now, so they are still checked when it is skipped.
            if (label == nullptr || label->hidden != 0 || label->text.empty()) {
                continue;
            }
            // The soup's centre and width are in the label's own space: centre 10 and width 40
            // give ends at -10 and 30. Both ends go through the world matrix, so scaling and
            // offsets from the parents count.
            const QuadSoup& s = label->soup();
            const float left = transformPoint(Vec3f{s.centre.x - s.width / 2, s.centre.y, s.centre.z},
                                              label->worldMatrix).x;
            const float right = transformPoint(Vec3f{s.centre.x + s.width / 2, s.centre.y, s.centre.z},
                                               label->worldMatrix).x;
            // Narrowed to char for the failure message; the check itself does not depend on it.
            const std::string shown(label->text.begin(), label->text.end());
            EXPECT_GE(left, -half) << shown;
            EXPECT_LE(right, half) << shown;
        }
    }

    // The joypad and the devices are installed before the base set-up runs, so whatever it starts
    // already finds them.
    void SetUp() override {
        devices.joysticks.push_back(inputtest::makeJoystick("Pad"));
        host::setInputDevices(&devices);
        MenuFixture::SetUp();
        // The base set-up may end without a running game, hence the null checks. The clock reads
        // repeatSeconds through this fixture on each call, so moving that field is enough to move
        // the clock.
        if (vek != nullptr && vek->input != nullptr) {
            vek->input->clock = [this] { return repeatSeconds; };
        }
    }
    // The reverse of SetUp: the base is torn down while the devices are still installed, and the
    // global pointer is cleared before the devices member is destroyed with the fixture.
    void TearDown() override {
        MenuFixture::TearDown();
        host::setInputDevices(nullptr);
    }

    PlayerProfile& profile() { return game->profile; }
    // Asks BASS itself for its global level, on a scale of 0 to 10000, so the tests see what
    // reached the library and not just what the game stored.
    static std::uint32_t globalVolume(std::uint32_t option) { return host::BASS_GetConfig(option); }
    // Tests compare this time before and after an action to tell whether the notch was played. A
    // missing sound gives -1 both times, which fails a check that the time has grown.
    static double notchPlayedAt() {
        auto* notch = dynamic_cast<Sound*>(vek->resourceManager->find(U"ui_sliderNotch", true));
        return notch != nullptr ? notch->lastPlayTime : -1.0;
    }
    // The change of state and the frame that notices it go together. Where the key must go down in
    // the same frame as something else, tests call setVirtualKey directly and let a later tick
    // pick it up.
    void key(std::uint8_t vk, bool down) {
        devices.setVirtualKey(vk, down);
        tick();
    }
    // Keeps the keys as they are until the auto-repeat delay has passed.
    // Key repeats run on the test's own clock, which moves only here: a
    // slow run (under a sanitizer) reaches no repeat before its time.
    void holdPastRepeatDelay() {
        repeatSeconds += 0.3;
        tick();
    }
    // Opens the binding's prompt as its activation does; the prompt is the
    // top screen after the next frame.
    ContextKeyCapture* openPrompt(MenuKeyBinding* binding) {
        binding->bActivated = 1;
        tick();
        // Null when the top screen is not a capture prompt, so callers assert the result before
        // using it.
        return dynamic_cast<ContextKeyCapture*>(top());
    }

    inputtest::ScriptedDevices devices;
    // Time in seconds as the input's clock reports it. GoogleTest builds a new fixture for each
    // test, so it starts from 0 every time.
    double repeatSeconds = 0.0;
};

// --- Sound ------------------------------------------------------------------

TEST_F(SettingsScreensTest, VolumeStepsReachTheMixerAtOnceAndMuteHoldsBothGlobalVolumesAtZero) {
    auto* sound = show(new ContextSound);
    VekAudio& audio = *vek->audio;
    struct Case {
        std::int32_t steps;
        std::uint32_t global;
    };
    // A bar has steps 0 to 23 and the global level is the truncated share of 10000: 13 / 23 *
    // 10000 = 5652.17, which becomes 5652, and step 23 gives the full 10000.
    for (const Case& c : {Case{0, 0}, Case{13, 5652}, Case{23, 10000}}) {
        profile().soundVolume = c.steps;
        profile().musicVolume = c.steps;
        // Writing the profile does not reach the mixer by itself; the flag tells the screen that a
        // bar moved. Just the sound bar is flagged here, yet the stream volume must follow as
        // well.
        sound->pSoundVolumeBar->bChanged = 1;
        tick();
        EXPECT_EQ(globalVolume(host::BASS_CONFIG_GVOL_SAMPLE), c.global) << c.steps;
        EXPECT_FLOAT_EQ(audio.sampleVolume, float(c.steps) / 23.0f);
        EXPECT_EQ(globalVolume(host::BASS_CONFIG_GVOL_STREAM), c.global) << c.steps;
    }

    // Mute: a bar step still changes the profile and plays the notch, but
    // nothing is heard; unmuting restores what the bars show.
    profile().muteAudio = 0;
    profile().soundVolume = 10;
    MenuCheckbox* mute = nullptr;
    for (BasicLink* c = sound->firstChild; c != nullptr; c = c->next) {
        // The screen may hold several checkboxes, so the mute box is recognised by the profile
        // field it points at.
        if (auto* box = dynamic_cast<MenuCheckbox*>(c); box != nullptr && box->pbValue == &profile().muteAudio) {
            mute = box;
        }
    }
    ASSERT_NE(mute, nullptr);
    mute->activate();
    // No tick comes between activate() and these reads: muting has to take effect at once and not
    // in the next frame.
    EXPECT_EQ(globalVolume(host::BASS_CONFIG_GVOL_SAMPLE), 0u);
    EXPECT_EQ(globalVolume(host::BASS_CONFIG_GVOL_STREAM), 0u);
    const double before = notchPlayedAt();
    // The bar's own flag is cleared first, so the step that follows comes from the arrow alone and
    // takes the volume from 10 to 11.
    sound->pSoundVolumeBar->bActivated = 0;
    sound->pSoundVolumeBar->pArrowRight->bActivated = 1;
    tick();
    EXPECT_EQ(profile().soundVolume, 11);
    EXPECT_GT(notchPlayedAt(), before) << "the notch plays, unheard";
    EXPECT_EQ(globalVolume(host::BASS_CONFIG_GVOL_SAMPLE), 0u);
    mute->activate();
    // Unmuting applies the step made while muted: 11 / 23 * 10000 = 4782.6, truncated to 4782, and
    // not the level of step 10 that held before.
    EXPECT_EQ(globalVolume(host::BASS_CONFIG_GVOL_SAMPLE), std::uint32_t(11.0f / 23.0f * 10000.0f));
}

// The screen deals with one changed bar per frame. The other bar's flag stays set and serves as
// the reminder, so its change is delayed by a frame but not lost.
TEST_F(SettingsScreensTest, BothBarsInOneFrameApplyTheSoundBarFirstAndTheMusicBarInTheNextFrame) {
    auto* sound = show(new ContextSound);
    const double before = notchPlayedAt();
    profile().soundVolume = 5;
    profile().musicVolume = 7;
    sound->pSoundVolumeBar->bChanged = 1;
    sound->pMusicVolumeBar->bChanged = 1;
    tick();
    EXPECT_GT(notchPlayedAt(), before);
    EXPECT_EQ(sound->pMusicVolumeBar->bChanged, 1) << "left for the next frame";
    tick();
    EXPECT_EQ(sound->pMusicVolumeBar->bChanged, 0);
    // Step 7 gives 7 / 23 * 10000 = 3043.5, truncated to 3043.
    EXPECT_EQ(globalVolume(host::BASS_CONFIG_GVOL_STREAM), std::uint32_t(7.0f / 23.0f * 10000.0f));

    // The music bar plays nothing of its own.
    const double afterSound = notchPlayedAt();
    profile().musicVolume = 8;
    sound->pMusicVolumeBar->bChanged = 1;
    tick();
    // Exact equality suits these times: with no new play the stored value is the very same number.
    EXPECT_EQ(notchPlayedAt(), afterSound);
}

TEST_F(SettingsScreensTest, StereoPanningIsHandedOverWhenTheSoundScreenClosesNotWhenItIsCovered) {
    auto* sound = show(new ContextSound);
    // Panning must be on to begin with, or finding 0 at the end would prove nothing.
    ASSERT_EQ(vek->audio->bStereoPanning, 1);
    profile().stereoPanning = 0;
    profile().soundQuality = 0;
    // A screen pushed and finished straight away covers the Sound screen until the next tick
    // removes it. That separates being covered from being closed.
    pushBlankScreen()->bFinished = 1;
    EXPECT_EQ(vek->audio->bStereoPanning, 1) << "covered only";
    tick();
    ASSERT_EQ(top(), sound);
    sound->bFinished = 1;
    tick();
    EXPECT_EQ(vek->audio->bStereoPanning, 0);
    // Sound quality 0 selects a rate of 11025 Hz. It is stored at close together with the panning.
    EXPECT_EQ(vek->audio->frequency, 11025) << "for the next start";
}

// --- Key bindings -----------------------------------------------------------

TEST_F(SettingsScreensTest, ACapturedCodeIsTakenFromEveryOtherControlOfBothPlayers) {
    PlayerProfile& p = profile();
    // The defaults must be in place before the table is built, because two of its rows read their
    // code out of the profile.
    p.resetBindings();
    struct Case {
        const char* what;
        std::int32_t* target;
        std::int32_t code;
        std::int32_t* cleared; // null: nothing else changes
    };
    const Case cases[] = {
        {"player 1's fire takes player 2's missile key", &p.keyFire[0], p.keyMissile[1], &p.keyMissile[1]},
        {"a joypad control takes the in-game menu key", &p.joyFire[0], kDikP, &p.keyMenu},
        {"a key takes player 2's joypad fire button", &p.keyUp[0], 320, &p.joyFire[1]},
        {"the control's own key changes nothing", &p.keyDown[0], p.keyDown[0], nullptr},
    };
    // Every code field, the joypad choices and the mouse buttons.
    const std::vector<std::int32_t*> fields = {
        &p.keyUp[0],   &p.keyUp[1],      &p.keyDown[0],    &p.keyDown[1],        &p.keyLeft[0],
        &p.keyLeft[1], &p.keyRight[0],   &p.keyRight[1],   &p.keyFire[0],        &p.keyFire[1],
        &p.keyMissile[0], &p.keyMissile[1], &p.joyFire[0], &p.joyFire[1],        &p.joyMissile[0],
        &p.joyMissile[1], &p.joyMenu[0],  &p.joyMenu[1],   &p.keyMenu,           &p.joystickIndex[0],
        &p.joystickIndex[1], &p.mouseFireButton, &p.mouseMissileButton};
    for (const Case& c : cases) {
        // Each case starts from the defaults again, since the one before it has changed a binding
        // and may have cleared another.
        p.resetBindings();
        std::vector<std::int32_t> expected;
        for (std::int32_t* f : fields) {
            // The expected values are copied before the call: the target gets the code, the
            // control that loses it gets 0, which means unbound, and the rest keep theirs. In the
            // second case joyFire[0] becomes 25 and keyMenu becomes 0.
            expected.push_back(f == c.target ? c.code : f == c.cleared ? 0 : *f);
        }
        MenuKeyBinding::bindExclusively(p, c.target, c.code);
        // Comparing all the listed fields also catches a clearing that goes too far. The joypad
        // choices and mouse buttons are small numbers but not key codes, so they must stay as they
        // are.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(*fields[i], expected[i]) << c.what << ", field " << i;
        }
    }
}

TEST_F(SettingsScreensTest, ThePromptTakesTheNextKeyOrJoypadPressEscapeCancelsAndAClickNeverEndsIt) {
    profile().resetBindings();
    auto* screen = pushBlankScreen();
    auto* binding = new MenuKeyBinding(0.0f, 72.0f, 0.0f, U"Fire", &profile().keyFire[0], 336.0f);
    screen->addChild(binding);
    tick();
    EXPECT_EQ(binding->pValueLabel->text, vek->input->inputNames[kDikSpace]);
    EXPECT_EQ(binding->width, 188);

    // Escape: closes the prompt, changes nothing, and is not the screen's Back.
    ContextKeyCapture* prompt = openPrompt(binding);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->bShowPointer, 0);
    EXPECT_EQ(prompt->title, U"Fire");
    EXPECT_EQ(prompt->pFirstButton, nullptr);
    key(kVkEscape, true);
    // The press is seen in the frame run by key(); one more frame lets the closed prompt leave
    // before the top screen is read.
    tick();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(profile().keyFire[0], kDikSpace);
    // Escape is let go before the next prompt opens, because a press that comes behind a key still
    // held is ignored there.
    key(kVkEscape, false);

    // A mouse click does not end it; a joypad direction is bound.
    prompt = openPrompt(binding);
    ASSERT_NE(prompt, nullptr);
    clickAt(200.0f, -200.0f);
    EXPECT_EQ(top(), prompt);
    // The axis rests at 500, the value put back below; 0 pushes the stick up, which the input
    // reports as code 256.
    devices.joysticks[0].state.lY = 0;
    tick();
    tick();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(profile().keyFire[0], kJoypad1Up);
    EXPECT_EQ(binding->pValueLabel->text, vek->input->inputNames[kJoypad1Up]);
    // Back to the centre, followed by a frame, so the direction does not stay held.
    devices.joysticks[0].state.lY = 500;
    tick();
}

TEST_F(SettingsScreensTest, TheOpeningKeyIsBoundOnlyWhenHeldIntoAutoRepeatAndAKeyBehindAHeldOneIsIgnored) {
    profile().resetBindings();
    auto* screen = pushBlankScreen();
    auto* binding = new MenuKeyBinding(0.0f, 72.0f, 0.0f, U"Missile", &profile().keyMissile[0], 336.0f);
    screen->addChild(binding);
    // A known starting value that is not Enter, so finding 28 later can only come from the
    // capture.
    profile().keyMissile[0] = kDikSpace;
    tick();

    // Enter goes down in the frame that opens the prompt and stays down; P,
    // pressed and let go behind it, is ignored; Enter's auto-repeat is taken.
    devices.setVirtualKey(kVkReturn, true);
    ContextKeyCapture* prompt = openPrompt(binding);
    ASSERT_NE(prompt, nullptr);
    // The menu navigation that activated the item has claimed the press.
    auto* enter = static_cast<CodeEvent*>(vek->input->codeEvents.firstChild);
    ASSERT_NE(enter, nullptr);
    ASSERT_EQ(enter->code, kDikReturn);
    // The test opens the prompt through the item's flag and not through navigation, so it marks
    // the press as claimed by hand. The prompt has to pass over this claimed press until it
    // repeats.
    enter->owner = &manager();
    tick();
    key(kVkP, true);
    key(kVkP, false);
    tick();
    EXPECT_EQ(top(), prompt) << "neither the opening press nor a key behind it";
    // The clock has stood still so far, so none of the frames above could produce a repeat. This
    // step makes the Enter still held count as a fresh press.
    holdPastRepeatDelay();
    tick();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(profile().keyMissile[0], kDikReturn);
    EXPECT_EQ(profile().keyMissile[1], 15) << "player 2's Tab untouched";
    key(kVkReturn, false);
    tick();

    // Let go before its repeat, the opening key is not bound; a press after
    // its record is gone is (P, taken from the in-game menu).
    devices.setVirtualKey(kVkReturn, true);
    prompt = openPrompt(binding);
    ASSERT_NE(prompt, nullptr);
    // Enter comes up with the repeat clock unmoved, so it never repeats. The two further frames
    // let its record go, after which P is no longer behind another key.
    key(kVkReturn, false);
    tick();
    tick();
    EXPECT_EQ(top(), prompt);
    key(kVkP, true);
    tick();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(profile().keyMissile[0], kDikP);
    EXPECT_EQ(profile().keyMenu, 0);
    key(kVkP, false);
    tick();
}

// --- Graphics ---------------------------------------------------------------

TEST_F(SettingsScreensTest, AdvancedOptionsEnableTheRowsOfTheChosenWindowMode) {
    VekGraphics& graphics = *vek->graphics;
    // The machine's own modes are replaced with a known list, so full screen can be offered
    // wherever the test runs.
    graphics.videoModes.deleteChildren();
    graphics.addVideoMode(800, 600);
    graphics.addVideoMode(1024, 768);
    // The number of monitors is taken from the machine, so the monitor row's expected state in
    // mode 1 depends on where the test runs.
    const bool twoMonitors = ContextGraphicsAdvanced::monitorCount() >= 2;
    auto* screen = show(new ContextGraphicsAdvanced);
    struct Case {
        std::int32_t mode;
        std::uint8_t size, video, quality, monitor, letterbox, vsync; // 1: enabled
    };
    // The columns follow the struct: size, video, quality, monitor, letterbox, vsync. Mode 0
    // enables the window size alone, mode 1 quality and letterbox plus the monitor row where there
    // are two, mode 2 video mode, letterbox and vsync.
    const Case cases[] = {
        {0, 1, 0, 0, 0, 0, 0},
        {1, 0, 0, 1, std::uint8_t(twoMonitors ? 1 : 0), 1, 0},
        {2, 0, 1, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        profile().screenMode = c.mode;
        // The mode is written straight to the profile with no flag set, so one frame must be
        // enough for the screen to work out its rows again.
        tick();
        EXPECT_EQ(screen->pWindowSizeItem->bDisabled, 1 - c.size) << c.mode;
        EXPECT_EQ(screen->pVideoModeItem->bDisabled, 1 - c.video) << c.mode;
        EXPECT_EQ(screen->pQualityItem->bDisabled, 1 - c.quality) << c.mode;
        EXPECT_EQ(screen->pMonitorItem->bDisabled, 1 - c.monitor) << c.mode;
        EXPECT_EQ(screen->pLetterboxItem->bDisabled, 1 - c.letterbox) << c.mode;
        EXPECT_EQ(screen->pVSyncItem->bDisabled, 1 - c.vsync) << c.mode;
    }
    // Closing this screen applies the profile, so mode 0 is put back first; otherwise the last
    // case's mode 2 would be applied.
    profile().screenMode = 0;
    screen->bFinished = 1;
    tick();
}

TEST_F(SettingsScreensTest, TheChosenVideoModeIsStoredAndAppliedOnlyWhenAdvancedOptionsClose) {
    VekGraphics& graphics = *vek->graphics;
    graphics.videoModes.deleteChildren();
    graphics.addVideoMode(800, 600);
    graphics.addVideoMode(1024, 768);
    graphics.addVideoMode(1280, 720);
    // The desired size is the middle entry of three, so an index left at the first or set to the
    // last entry would be noticed.
    graphics.presentation_desired.fullscreen_videoModeWidth = 1024;
    graphics.presentation_desired.fullscreen_videoModeHeight = 768;
    profile().videoModeWidth = 1024;
    profile().videoModeHeight = 768;
    auto* screen = show(new ContextGraphicsAdvanced);
    ASSERT_EQ(screen->modeLabels.size(), 3u);
    EXPECT_EQ(screen->videoModeIndex, 1) << "the desired size";
    EXPECT_EQ(screen->pVideoModeItem->pValueLabel->text, screen->modeLabels[1]);

    screen->videoModeIndex = 2;
    const float sizeBefore = graphics.presentation_desired.windowed_windowSizeA;
    // Picks the end of the range farther from the current size, so applying it must make a
    // difference: a current 0.8 gives step 0, a current 0.3 gives step 23, which is 1.0.
    profile().windowSize = sizeBefore > 0.5f ? 0 : 23;
    pushBlankScreen()->bFinished = 1;
    tick();
    ASSERT_EQ(top(), screen);
    EXPECT_EQ(profile().videoModeWidth, 1024) << "covering applies nothing";
    // The size is compared as well as the mode, to show that being covered holds back the whole
    // set of choices and not one of them.
    EXPECT_EQ(graphics.presentation_desired.windowed_windowSizeA, sizeBefore);
    screen->bFinished = 1;
    tick();
    EXPECT_EQ(profile().videoModeWidth, 1280);
    EXPECT_EQ(profile().videoModeHeight, 720);
    EXPECT_EQ(graphics.presentation_desired.fullscreen_videoModeWidth, 1280);
    EXPECT_FLOAT_EQ(graphics.presentation_desired.windowed_windowSizeA, float(profile().windowSize) / 23.0f);

    // No full-screen mode: no full-screen choice, "(unavailable)", and the
    // profile's size left as it was.
    graphics.videoModes.deleteChildren();
    screen = show(new ContextGraphicsAdvanced);
    EXPECT_EQ(screen->bVideoModesAvailable, 0);
    ASSERT_EQ(screen->modeLabels.size(), 1u);
    EXPECT_EQ(screen->modeLabels[0], U"(unavailable)");
    // Mode 2 is forced through the profile, though the row does not offer it; even then the video
    // mode row must stay disabled while the list is empty.
    profile().screenMode = 2;
    tick();
    EXPECT_EQ(screen->pVideoModeItem->bDisabled, 1);
    profile().screenMode = 1;
    tick();
    for (BasicLink* c = screen->firstChild; c != nullptr; c = c->next) {
        if (auto* row = dynamic_cast<MenuEnum*>(c); row != nullptr && row->piValue == &profile().screenMode) {
            // A highest value of 1 leaves choices 0 and 1, so mode 2 cannot be reached with the
            // arrows.
            EXPECT_EQ(row->maxValue, 1);
        }
    }
    screen->bFinished = 1;
    tick();
    EXPECT_EQ(profile().videoModeWidth, 1280);
    // The screen above closed with mode 1 and applied it, so mode 0 has to be both stored and
    // applied again.
    profile().screenMode = 0;
    game->applySettings();
}

// --- Controls ---------------------------------------------------------------

TEST_F(SettingsScreensTest, PickingTheOtherControlsMouseButtonSwapsTheTwo) {
    profile().mouseFireButton = 0;
    profile().mouseMissileButton = 1;
    auto* mouse = show(new ContextMouse);
    std::vector<MenuEnum*> rows;
    for (BasicLink* c = mouse->firstChild; c != nullptr; c = c->next) {
        // The Fire and Missile rows share text key base 296, which tells them from any other enum
        // row. They are collected in child order, so rows[0] is Fire.
        if (auto* row = dynamic_cast<MenuEnum*>(c); row != nullptr && row->textKeyBase == 296) {
            rows.push_back(row);
        }
    }
    ASSERT_EQ(rows.size(), 2u);
    rows[0]->pArrowRight->bActivated = 1; // Fire to Right-click
    tick();
    EXPECT_EQ(profile().mouseFireButton, 1);
    EXPECT_EQ(profile().mouseMissileButton, 0) << "Missile takes Fire's old button";
    // No sequence of presses makes the two equal.
    for (int i = 0; i < 20; ++i) {
        MenuEnum* row = rows[std::size_t(i % 2)];
        (i % 3 == 0 ? row->pArrowLeft : row->pArrowRight)->bActivated = 1;
        tick();
        ASSERT_NE(profile().mouseFireButton, profile().mouseMissileButton) << i;
    }
}

TEST_F(SettingsScreensTest, MouseSensitivityIsGreyedWithoutCaptureAndAppliedOnEachChange) {
    profile().mouseCapture = 0;
    profile().mouseSensitivity = 11;
    auto* mouse = show(new ContextMouse);
    EXPECT_EQ(mouse->pSensitivityBar->bDisabled, 1);
    mouse->pCaptureCheckbox->activate();
    // activate() changes the checkbox's value; the flag is what the screen looks at in its next
    // frame to update the bar.
    mouse->pCaptureCheckbox->bActivated = 1;
    tick();
    EXPECT_EQ(mouse->pSensitivityBar->bDisabled, 0);
    // Steps 0 to 23 map onto 0.5 to 2.0: step 11 gives 11 / 23 * 1.5 + 0.5 = 1.217, and step 12
    // below gives 1.283.
    EXPECT_NEAR(vek->input->mouseSensitivity, 11.0f / 23.0f * 1.5f + 0.5f, 1e-5);
    mouse->pSensitivityBar->pArrowRight->bActivated = 1;
    tick();
    EXPECT_NEAR(vek->input->mouseSensitivity, 12.0f / 23.0f * 1.5f + 0.5f, 1e-5);
}

TEST_F(SettingsScreensTest, TheJoypadClashMovesTheOtherPlayerOnAndTheDeadZoneWaitsForTheJoypadScreenToClose) {
    struct Case {
        std::int32_t player, first, second, firstAfter, secondAfter;
    };
    // The player whose screen closes keeps the choice, and the other moves to the next of four
    // joypads on a clash: 0 goes to 1, and 3 wraps round to 0.
    const Case cases[] = {
        {0, 0, 0, 0, 1}, // leaving player 1's screen moves player 2
        {1, 0, 0, 1, 0}, // leaving player 2's screen moves player 1
        {0, 3, 3, 3, 0}, // joypad 4 wraps to joypad 1
        {0, 0, 2, 0, 2}, // no clash, no change
    };
    for (const Case& c : cases) {
        profile().joystickIndex[0] = c.first;
        profile().joystickIndex[1] = c.second;
        auto* screen = show(new ContextJoypadBindings(c.player));
        // Four names are listed although one joypad is plugged in, so the indices 0 to 3 all
        // remain valid choices.
        ASSERT_EQ(screen->joystickNames.size(), 4u);
        EXPECT_EQ(screen->joystickNames[0], vek->input->joystickName[0]);
        screen->bFinished = 1;
        tick();
        EXPECT_EQ(profile().joystickIndex[0], c.firstAfter) << c.player << c.first << c.second;
        EXPECT_EQ(profile().joystickIndex[1], c.secondAfter) << c.player << c.first << c.second;
    }

    const double zone = vek->input->joystickDeadZone;
    auto* joypad = show(new ContextJoypad);
    // The new dead zone is written before the bindings screen opens on top, so opening and closing
    // that screen both get the chance to apply it too early.
    profile().joystickDeadZone = 23;
    joypad->pCustomizePlayer1->bActivated = 1;
    tick();
    tick();
    auto* bindings = dynamic_cast<ContextJoypadBindings*>(top());
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(vek->input->joystickDeadZone, zone);
    bindings->bFinished = 1;
    tick();
    EXPECT_EQ(vek->input->joystickDeadZone, zone) << "only covered";
    joypad->bFinished = 1;
    tick();
    // Step 23, the top of the bar, stands for a dead zone of 0.75.
    EXPECT_DOUBLE_EQ(vek->input->joystickDeadZone, 0.75);
}

TEST_F(SettingsScreensTest, KeyBindingRowsStayAtFixedHeightsWhileTitleAndBackFollowTheGrid) {
    // The argument 1 is a player index and means the second player, as the check on keyMissile[1]
    // below confirms.
    auto* screen = buildKeyBindingScreen(new MenuScreenContext, 1);
    show(screen);
    std::vector<float> heights;
    for (BasicLink* c = screen->firstChild; c != nullptr; c = c->next) {
        if (auto* row = dynamic_cast<MenuKeyBinding*>(c)) {
            heights.push_back(row->position.y);
        }
    }
    // Six rows 48 apart, from 72 down to 72 - 5 * 48 = -168. These whole numbers are exact in a
    // float, so plain equality works.
    EXPECT_EQ(heights, (std::vector<float>{72.0f, 24.0f, -24.0f, -72.0f, -120.0f, -168.0f}));
    // The screen's last child is not a key row; the child before it must be the missile row of the
    // chosen player.
    auto* last = dynamic_cast<MenuKeyBinding*>(screen->lastChild->prev);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->piBoundCode, &profile().keyMissile[1]);
}

// --- End to end -------------------------------------------------------------

TEST_F(SettingsScreensTest, EverySettingsScreenOpensFromTheMenusAndIsCapturedIntoTheBuildFolder) {
    // The maker's logo, then the intro.
    for (int screens = 0; screens < 2 && dynamic_cast<ContextMain*>(top()) == nullptr; ++screens) {
        // At most two screens are finished, and the loop stops early once the main menu is on top.
        top()->bFinished = 1;
        ticks(2);
    }
    auto* menu = dynamic_cast<ContextMain*>(top());
    ASSERT_NE(menu, nullptr);
    const auto open = [this](MenuButton* button) {
        // Two frames let the activation be acted on and the new screen come to the top before the
        // caller checks its type.
        button->bActivated = 1;
        ticks(2);
    };
    const auto back = [this] {
        // Closes whatever is on top, so each open() needs its own back(); the check against
        // options at the end shows that they balance.
        top()->bFinished = 1;
        tick();
    };
    open(menu->pOptionsButton);
    auto* options = dynamic_cast<ContextOptions*>(top());
    ASSERT_NE(options, nullptr);

    open(options->pSoundButton);
    ASSERT_NE(dynamic_cast<ContextSound*>(top()), nullptr);
    // The picture and the bounds check both come after twenty frames, so they see the screen past
    // its opening frames. The other screens are treated the same way.
    ticks(20);
    capture("screen-sound.png");
    expectTextsInsideTheView();
    back();

    open(options->pGraphicsButton);
    auto* graphics = dynamic_cast<ContextGraphics*>(top());
    ASSERT_NE(graphics, nullptr);
    ticks(20);
    capture("screen-graphics.png");
    expectTextsInsideTheView();
    open(graphics->pAdvancedButton);
    ASSERT_NE(dynamic_cast<ContextGraphicsAdvanced*>(top()), nullptr);
    ticks(20);
    capture("screen-graphics-advanced.png");
    expectTextsInsideTheView();
    back();
    back();

    open(options->pControlsButton);
    auto* controls = dynamic_cast<ContextControls*>(top());
    ASSERT_NE(controls, nullptr);
    open(controls->pKeyboardButton);
    auto* keyboard = dynamic_cast<ContextKeyboard*>(top());
    ASSERT_NE(keyboard, nullptr);
    ticks(20);
    capture("screen-keyboard.png");
    expectTextsInsideTheView();
    open(keyboard->pCustomizePlayer1);
    ticks(20);
    capture("screen-key-bindings.png");
    expectTextsInsideTheView();
    // The first child is not a key row, so the walk takes the second.
    auto* binding = dynamic_cast<MenuKeyBinding*>(top()->firstChild->next);
    ASSERT_NE(binding, nullptr);
    ASSERT_NE(openPrompt(binding), nullptr);
    ticks(20);
    capture("screen-key-capture.png");
    // Three screens close here: the prompt, the bindings and the Keyboard screen. That brings
    // Controls back to the top for the mouse button.
    back();
    back();
    back();
    open(controls->pMouseButton);
    ASSERT_NE(dynamic_cast<ContextMouse*>(top()), nullptr);
    ticks(20);
    capture("screen-mouse.png");
    expectTextsInsideTheView();
    back();
    open(controls->pJoypadButton);
    auto* joypad = dynamic_cast<ContextJoypad*>(top());
    ASSERT_NE(joypad, nullptr);
    ticks(20);
    capture("screen-joypad.png");
    expectTextsInsideTheView();
    open(joypad->pCustomizePlayer2);
    ASSERT_NE(dynamic_cast<ContextJoypadBindings*>(top()), nullptr);
    ticks(20);
    capture("screen-joypad-bindings.png");
    expectTextsInsideTheView();
    // Closes the bindings, the Joypad screen and Controls in turn, which should leave Options.
    back();
    back();
    back();
    EXPECT_EQ(top(), options);
}

// A music volume, a window mode and a key binding changed on their screens
// are saved when Options closes and are back, and applied, after a restart.
TEST_F(SettingsScreensTest, VolumeWindowModeAndBindingSurviveARestart) {
    auto* options = show(new ContextOptions);
    options->pSoundButton->bActivated = 1;
    ticks(2);
    auto* sound = dynamic_cast<ContextSound*>(top());
    ASSERT_NE(sound, nullptr);
    profile().musicVolume = 5;
    // The value and the flag together stand in for a step on the bar, so the volume is applied as
    // well as stored.
    sound->pMusicVolumeBar->bChanged = 1;
    tick();
    sound->bFinished = 1;
    tick();
    auto* advanced = show(new ContextGraphicsAdvanced);
    profile().screenMode = ContextGraphicsAdvanced::kBorderless;
    tick();
    advanced->bFinished = 1;
    tick();
    // Code 30 is chosen because player 2's left uses it by default. The save then has to carry a
    // control that was cleared as well as one that was set.
    MenuKeyBinding::bindExclusively(profile(), &profile().keyFire[0], 30);
    // Saving hangs on Options closing, so it must be the top screen again before it is finished.
    ASSERT_EQ(top(), options);
    options->bFinished = 1;
    tick(); // Options closes and saves

    restart();
    ASSERT_TRUE(loadAll());
    EXPECT_EQ(profile().musicVolume, 5);
    // The profile's value shows that the setting was loaded; this one, 5 / 23 or about 0.217,
    // shows that it was also applied without any screen being opened.
    EXPECT_FLOAT_EQ(vek->audio->streamVolume, 5.0f / 23.0f);
    EXPECT_EQ(profile().screenMode, ContextGraphicsAdvanced::kBorderless);
    EXPECT_EQ(vek->graphics->presentation_desired.screenMode, ContextGraphicsAdvanced::kBorderless);
    EXPECT_EQ(profile().keyFire[0], 30);
    // A cleared control must come back as 0 and not fall back to its default key.
    EXPECT_EQ(profile().keyLeft[1], 0) << "A was player 2's left";
}

} // namespace
