// Every row of every settings screen, operated as a player operates it: the
// screens reached from Options by clicks, the row found by its caption (what
// the player reads), its arrows, box or bar clicked and pressed, a binding
// given a key or a joypad button through its prompt. Around each row the
// whole profile and every engine setting are snapshotted, the row's screen
// closed (where closing applies), and the two compared: exactly the fields the
// row names change, to the expected values. At the end of each group of rows
// Options closes (which saves), the program starts again from the saved files,
// and everything must be as it was before the save: the engine's settings
// file on its own, then the profile and the settings the game hands over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/ScreenSize.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/Skin.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/MenuBox.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/menu/ContextControls.h"
#include "game/menu/ContextGraphics.h"
#include "game/menu/ContextJoypad.h"
#include "game/menu/ContextKeyCapture.h"
#include "game/menu/ContextKeyboard.h"
#include "game/menu/ContextOptions.h"
#include "game/menu/MenuButtonBack.h"
#include "game/menu/MenuEnumBar.h"
#include "host/win32/VirtualKeys.h"
#include "tests/game/MenuTestSupport.h"
#include "tests/game/SettingsSnapshot.h"
#include "tests/platform/InputTestFixture.h"

namespace {

using settingstest::Difference;
using settingstest::Snapshot;

// A click on one of these buttons opens the next screen down from Options.
enum class Step { Gameplay, Controls, Graphics, Sound, Advanced, Keyboard, Mouse, Joypad, KeysP1, KeysP2, PadP1, PadP2 };

// The screen a row lies on, as the path of clicks from Options.
using Path = std::vector<Step>;
const Path kGameplay{Step::Gameplay};
const Path kGraphics{Step::Graphics};
const Path kAdvanced{Step::Graphics, Step::Advanced};
const Path kSound{Step::Sound};
const Path kKeyboard{Step::Controls, Step::Keyboard};
const Path kKeysP1{Step::Controls, Step::Keyboard, Step::KeysP1};
const Path kKeysP2{Step::Controls, Step::Keyboard, Step::KeysP2};
const Path kMouse{Step::Controls, Step::Mouse};
const Path kJoypad{Step::Controls, Step::Joypad};
const Path kPadP1{Step::Controls, Step::Joypad, Step::PadP1};
const Path kPadP2{Step::Controls, Step::Joypad, Step::PadP2};

// What the player does to the row: click its box; click an arrow n times;
// press on its bar where the value lies; open its prompt and press a key
// (virtual key) or a joypad button (its number on joypad 1); nothing.
enum class Op { Toggle, Right, Left, Drag, Key, Button, Nothing };

using Change = std::pair<std::string, std::string>;
Change profileField(const std::string& name, std::int64_t value) {
    return {"profile." + name, std::to_string(value)};
}
template <class T>
Change engineSetting(const std::string& name, T value) {
    return {"engine." + name, settingstest::text(value)};
}
// A 23-step setting as the engine receives it.
float fractionOf23(std::int32_t v) { return float(v) / 23.0f; }
std::uint32_t mixerVolume(std::int32_t v) { return std::uint32_t(fractionOf23(v) * 10000.0f); }

using Prepare = std::function<void(PlayerProfile&, VekGraphics&)>;

struct Row {
    const char* what;
    Path screen;
    std::int32_t caption; // the text key of the row's caption
    Op op;
    int arg; // clicks, bar value, virtual key or joypad button
    std::vector<Change> changes;
    Prepare prepare = nullptr; // run, and applied, before the snapshot
};

struct Group {
    const char* name;
    std::vector<Row> rows;
};

// Input codes of the keys the rows press.
constexpr int kDikM = 50, kDikN = 49, kDikI = 23, kDikK = 37, kDikJ = 36, kDikL = 38, kDikF = 33, kDikG = 34,
              kDikH = 35;
// Digits 1..6 are codes 2..7.
constexpr int kDik1 = 2;
// Joypad 1's buttons start at this code.
constexpr int kPad1Button0 = 256 + 16;

void threeFullScreenModes(PlayerProfile& p, VekGraphics& g) {
    g.videoModes.deleteChildren();
    g.addVideoMode(800, 600);
    g.addVideoMode(1024, 768);
    g.addVideoMode(1280, 720);
    p.videoModeWidth = 1024;
    p.videoModeHeight = 768;
    p.screenMode = 2;
}
void secondMonitor(PlayerProfile& p, VekGraphics& g) {
    const auto* first = static_cast<const ScreenSize*>(g.monitors.firstChild);
    IntRect right = first->rect();
    right.left += first->width;
    right.right += first->width;
    g.monitors.appendChild(new ScreenSize(right));
    p.screenMode = 1;
}

// clang-format off
const std::vector<Group> kTable = {
    {"gameplay and graphics", {
        {"Allow cheats box", kGameplay, TextKey::ALLOWCHEATS, Op::Toggle, 0, {profileField("allowCheats", 1)}},
        {"Detail: one step left", kGraphics, TextKey::DETAIL, Op::Left, 1, {profileField("detailLevel", 0)}},
    }},
    {"advanced graphics", {
        {"Closing without a change changes nothing", kAdvanced, TextKey::MAXIMUMFPS, Op::Nothing, 0, {}},
        {"Maximum frame rate: eleven steps right stop at 150", kAdvanced, TextKey::MAXIMUMFPS, Op::Right, 11,
         {profileField("maximumFps", 150), engineSetting("frameInterval", 1.0 / 150)}},
        {"Video mode: one step right", kAdvanced, TextKey::VIDEOMODE, Op::Right, 1,
         {profileField("videoModeWidth", 1280), profileField("videoModeHeight", 720),
          engineSetting("fullscreen_videoModeWidth", 1280), engineSetting("fullscreen_videoModeHeight", 720)},
         threeFullScreenModes},
        {"V-sync box", kAdvanced, TextKey::VSYNC, Op::Toggle, 0,
         {profileField("vsync", 0), engineSetting("bUseVSync", std::uint8_t(0))}},
        {"Window size: pressed at 12", kAdvanced, TextKey::WINDOWSIZE, Op::Drag, 12,
         {profileField("windowSize", 12), engineSetting("windowed_windowSizeA", fractionOf23(12))},
         [](PlayerProfile& p, VekGraphics&) { p.screenMode = 0; }},
        {"Window size is greyed while borderless", kAdvanced, TextKey::WINDOWSIZE, Op::Drag, 3, {},
         [](PlayerProfile& p, VekGraphics&) { p.screenMode = 1; }},
        {"Quality: pressed at 5", kAdvanced, TextKey::QUALITY, Op::Drag, 5,
         {profileField("borderlessQuality", 5), engineSetting("borderless_qualityA", fractionOf23(5))}},
        {"Monitor is greyed with one monitor", kAdvanced, TextKey::MONITOR, Op::Right, 1, {}},
        {"Monitor: one step right", kAdvanced, TextKey::MONITOR, Op::Right, 1,
         {profileField("monitor", 1), engineSetting("borderless_whichMonitor", 1)}, secondMonitor},
        {"Letterbox box", kAdvanced, TextKey::LETTERBOX, Op::Toggle, 0,
         {profileField("letterbox", 0), engineSetting("bAllowLetterbox", std::uint8_t(0))}},
        {"Bilinear filter box", kAdvanced, TextKey::BILINEARFILTER, Op::Toggle, 0,
         {profileField("bilinearFilter", 0), engineSetting("bBilinearFilter", std::uint8_t(0))}},
        {"Show frame rate box", kAdvanced, TextKey::SHOWFPS, Op::Toggle, 0,
         {profileField("showFps", 1), engineSetting("showFrameRate", std::uint8_t(1))}},
        {"Display: window to borderless", kAdvanced, TextKey::DISPLAY, Op::Right, 1,
         {profileField("screenMode", 1), engineSetting("screenMode", 1)},
         [](PlayerProfile& p, VekGraphics&) { p.screenMode = 0; }},
        {"Display stops at borderless without full-screen modes", kAdvanced, TextKey::DISPLAY, Op::Right, 1, {},
         [](PlayerProfile&, VekGraphics& g) { g.videoModes.deleteChildren(); }},
    }},
    {"sound", {
        {"Audio quality: one step left", kSound, TextKey::SOUNDQUALITY, Op::Left, 1,
         {profileField("soundQuality", 1), engineSetting("frequency", 22050)}},
        {"Sound volume: pressed at 10", kSound, TextKey::SOUNDVOLUME, Op::Drag, 10,
         {profileField("soundVolume", 10), engineSetting("sampleVolume", fractionOf23(10)),
          engineSetting("globalSampleVolume", mixerVolume(10))}},
        {"Music volume: one step left", kSound, TextKey::MUSICVOLUME, Op::Left, 1,
         {profileField("musicVolume", 12), engineSetting("streamVolume", fractionOf23(12)),
          engineSetting("globalStreamVolume", mixerVolume(12))}},
        {"Stereo panning box", kSound, TextKey::STEREOPANNING, Op::Toggle, 0,
         {profileField("stereoPanning", 0), engineSetting("bStereoPanning", std::uint8_t(0))}},
        {"In-game music box", kSound, TextKey::INGAMEMUSIC, Op::Toggle, 0, {profileField("inGameMusic", 0)}},
        {"Mute box", kSound, TextKey::MUTEAUDIO, Op::Toggle, 0,
         {profileField("muteAudio", 1), engineSetting("sampleVolume", 0.0f), engineSetting("streamVolume", 0.0f),
          engineSetting("globalSampleVolume", 0u), engineSetting("globalStreamVolume", 0u)}},
    }},
    {"keyboard", {
        {"In-game menu key", kKeyboard, TextKey::CONTROLSINGAMEMENU, Op::Key, 'M', {profileField("keyMenu", kDikM)}},
        {"Player 1 move up", kKeysP1, TextKey::CONTROLSUP, Op::Key, 'I', {profileField("keyUp[0]", kDikI)}},
        {"Player 1 move down", kKeysP1, TextKey::CONTROLSDOWN, Op::Key, 'K', {profileField("keyDown[0]", kDikK)}},
        {"Player 1 move left", kKeysP1, TextKey::CONTROLSLEFT, Op::Key, 'J', {profileField("keyLeft[0]", kDikJ)}},
        {"Player 1 move right", kKeysP1, TextKey::CONTROLSRIGHT, Op::Key, 'L', {profileField("keyRight[0]", kDikL)}},
        {"Player 1 fire", kKeysP1, TextKey::CONTROLSFIRE, Op::Key, 'F', {profileField("keyFire[0]", kDikF)}},
        {"Player 1 missile", kKeysP1, TextKey::CONTROLSMISSILE, Op::Key, 'G', {profileField("keyMissile[0]", kDikG)}},
        {"Player 2 move up", kKeysP2, TextKey::CONTROLSUP, Op::Key, '1', {profileField("keyUp[1]", kDik1)}},
        {"Player 2 move down", kKeysP2, TextKey::CONTROLSDOWN, Op::Key, '2', {profileField("keyDown[1]", kDik1 + 1)}},
        {"Player 2 move left", kKeysP2, TextKey::CONTROLSLEFT, Op::Key, '3', {profileField("keyLeft[1]", kDik1 + 2)}},
        {"Player 2 move right", kKeysP2, TextKey::CONTROLSRIGHT, Op::Key, '4',
         {profileField("keyRight[1]", kDik1 + 3)}},
        {"Player 2 fire", kKeysP2, TextKey::CONTROLSFIRE, Op::Key, '5', {profileField("keyFire[1]", kDik1 + 4)}},
        {"Player 2 missile", kKeysP2, TextKey::CONTROLSMISSILE, Op::Key, '6',
         {profileField("keyMissile[1]", kDik1 + 5)}},
        {"Escape in the prompt changes nothing", kKeysP1, TextKey::CONTROLSFIRE, Op::Key, host::VK_ESCAPE, {}},
        {"A control's own key changes nothing", kKeysP1, TextKey::CONTROLSDOWN, Op::Key, 'K', {}},
        {"Player 1 fire takes player 2's missile key", kKeysP1, TextKey::CONTROLSFIRE, Op::Key, '6',
         {profileField("keyFire[0]", kDik1 + 5), profileField("keyMissile[1]", 0)}},
        {"Player 2 move up takes the in-game menu key", kKeysP2, TextKey::CONTROLSUP, Op::Key, 'M',
         {profileField("keyUp[1]", kDikM), profileField("keyMenu", 0)}},
        {"The in-game menu key takes player 1's fire key", kKeyboard, TextKey::CONTROLSINGAMEMENU, Op::Key, '6',
         {profileField("keyMenu", kDik1 + 5), profileField("keyFire[0]", 0)}},
        {"Code 3 leaves joypad choices and mouse buttons of that number alone", kKeysP1, TextKey::CONTROLSRIGHT,
         Op::Key, '2', {profileField("keyRight[0]", kDik1 + 1), profileField("keyDown[1]", 0)},
         [](PlayerProfile& p, VekGraphics&) {
             p.joystickIndex[0] = 3;
             p.joystickIndex[1] = 2;
             p.mouseFireButton = 3;
             p.mouseMissileButton = 2;
         }},
        {"A key is taken from both joypads' in-game menu buttons", kKeysP1, TextKey::CONTROLSUP, Op::Key, 'N',
         {profileField("keyUp[0]", kDikN), profileField("joyMenu[0]", 0), profileField("joyMenu[1]", 0)},
         [](PlayerProfile& p, VekGraphics&) { p.joyMenu[0] = p.joyMenu[1] = kDikN; }},
    }},
    {"mouse", {
        {"Fire onto Missile's button swaps the two", kMouse, TextKey::CONTROLSFIRE, Op::Right, 1,
         {profileField("mouseFireButton", 4), profileField("mouseMissileButton", 3)},
         [](PlayerProfile& p, VekGraphics&) { p.mouseFireButton = 3; p.mouseMissileButton = 4; }},
        {"Missile: one step left", kMouse, TextKey::CONTROLSMISSILE, Op::Left, 1,
         {profileField("mouseMissileButton", 2)}},
        {"Mouse predictor: one step right", kMouse, TextKey::MOUSEPREDICTOR, Op::Right, 1,
         {profileField("mousePredictor", 3)}},
        {"Mouse sensitivity: pressed at 20", kMouse, TextKey::MOUSESENSITIVITY, Op::Drag, 20,
         {profileField("mouseSensitivity", 20), engineSetting("mouseSensitivity", fractionOf23(20) * 1.5f + 0.5f)}},
        {"Capture mouse box", kMouse, TextKey::MOUSECAPTURE, Op::Toggle, 0, {profileField("mouseCapture", 0)}},
        {"Mouse sensitivity is greyed without capture", kMouse, TextKey::MOUSESENSITIVITY, Op::Drag, 3, {}},
    }},
    {"joypad", {
        {"Dead zone: pressed at 4", kJoypad, TextKey::JOYSTICKDEADZONE, Op::Drag, 4,
         {profileField("joystickDeadZone", 4), engineSetting("joystickDeadZone", double(fractionOf23(4)) * 0.75)},
         [](PlayerProfile& p, VekGraphics&) {
             p.joystickIndex[0] = 0;
             p.joystickIndex[1] = 1;
         }},
        {"Player 1 takes player 2's joypad, which moves on", kPadP1, TextKey::DEVICE_JOYPAD, Op::Right, 1,
         {profileField("joystickIndex[0]", 1), profileField("joystickIndex[1]", 2)}},
        {"Player 1 joypad fire", kPadP1, TextKey::CONTROLSFIRE, Op::Button, 5,
         {profileField("joyFire[0]", kPad1Button0 + 5)}},
        {"Player 1 joypad missile", kPadP1, TextKey::CONTROLSMISSILE, Op::Button, 6,
         {profileField("joyMissile[0]", kPad1Button0 + 6)}},
        {"Player 1 joypad in-game menu", kPadP1, TextKey::CONTROLSINGAMEMENU, Op::Button, 8,
         {profileField("joyMenu[0]", kPad1Button0 + 8)}},
        {"Player 2 joypad fire takes a key", kPadP2, TextKey::CONTROLSFIRE, Op::Key, 'H',
         {profileField("joyFire[1]", kDikH)}},
        {"Player 2 joypad missile", kPadP2, TextKey::CONTROLSMISSILE, Op::Button, 9,
         {profileField("joyMissile[1]", kPad1Button0 + 9)}},
        {"Player 2 joypad in-game menu takes player 1's fire button", kPadP2, TextKey::CONTROLSINGAMEMENU, Op::Button,
         5, {profileField("joyMenu[1]", kPad1Button0 + 5), profileField("joyFire[0]", 0)}},
        {"Player 2 takes player 1's joypad, and player 1 moves on", kPadP2, TextKey::DEVICE_JOYPAD, Op::Left, 1,
         {profileField("joystickIndex[1]", 1), profileField("joystickIndex[0]", 2)}},
        {"Ignore all joypads box", kJoypad, TextKey::JOYSTICKIGNORE, Op::Toggle, 0,
         {profileField("ignoreJoysticks", 1), engineSetting("ignoreJoysticks", std::uint8_t(1))}},
    }},
};
// clang-format on

class SettingsRowBindingTest : public menutest::MenuFixture {
protected:
    void SetUp() override {
        devices.joysticks.push_back(inputtest::makeJoystick("Pad"));
        host::setInputDevices(&devices);
        MenuFixture::SetUp();
        if (!IsSkipped()) {
            unpaced();
        }
    }
    // The frame pacer's clock moves on a second at every reading, so no frame
    // waits out its period: the rows need the frames, not the time.
    static void unpaced() {
        vek->timer.clock = [seconds = 0.0]() mutable { return seconds += 1.0; };
    }
    void TearDown() override {
        MenuFixture::TearDown();
        host::setInputDevices(nullptr);
    }

    Snapshot now() { return settingstest::snapshot(game->profile, manager()); }

    // A new presentation is taken over a few frames, the mixer silent until
    // the engine is back at its top level.
    void settle() {
        tick();
        for (int i = 0; i < 10 && vek->presentationLevel != 3; ++i) {
            tick();
        }
        ASSERT_EQ(vek->presentationLevel, 3);
    }

    // The button of the top screen, when it is a Screen.
    template <class Screen>
    MenuButton* buttonOf(MenuButton* Screen::*button) {
        auto* screen = dynamic_cast<Screen*>(top());
        return screen != nullptr ? screen->*button : nullptr;
    }
    // The button on the top screen that takes the step.
    MenuButton* stepButton(Step step) {
        switch (step) {
        case Step::Gameplay: return buttonOf(&ContextOptions::pGameplayButton);
        case Step::Controls: return buttonOf(&ContextOptions::pControlsButton);
        case Step::Graphics: return buttonOf(&ContextOptions::pGraphicsButton);
        case Step::Sound: return buttonOf(&ContextOptions::pSoundButton);
        case Step::Advanced: return buttonOf(&ContextGraphics::pAdvancedButton);
        case Step::Keyboard: return buttonOf(&ContextControls::pKeyboardButton);
        case Step::Mouse: return buttonOf(&ContextControls::pMouseButton);
        case Step::Joypad: return buttonOf(&ContextControls::pJoypadButton);
        case Step::KeysP1: return buttonOf(&ContextKeyboard::pCustomizePlayer1);
        case Step::KeysP2: return buttonOf(&ContextKeyboard::pCustomizePlayer2);
        case Step::PadP1: return buttonOf(&ContextJoypad::pCustomizePlayer1);
        case Step::PadP2: return buttonOf(&ContextJoypad::pCustomizePlayer2);
        }
        return nullptr;
    }

    // Down one screen by its button; false when the top screen has no such
    // button or nothing opened.
    bool open(Step step) {
        MenuButton* button = stepButton(step);
        if (button == nullptr) {
            return false;
        }
        Context* below = top();
        clickItem(button);
        tick();
        path.push_back(step);
        return top() != below;
    }
    // Up one screen by its Back button.
    bool back() {
        auto* button = dynamic_cast<MenuButtonBack*>(top()->lastChild);
        if (button == nullptr) {
            return false;
        }
        Context* closing = top();
        clickItem(button);
        tick();
        if (!path.empty()) {
            path.pop_back();
        }
        return top() != closing;
    }
    // From the screen on top to the one at the end of the path.
    bool goTo(const Path& target) {
        while (path.size() > target.size() || !std::equal(path.begin(), path.end(), target.begin())) {
            if (!back()) {
                return false;
            }
        }
        while (path.size() < target.size()) {
            if (!open(target[path.size()])) {
                return false;
            }
        }
        return true;
    }

    // The one item on the top screen with the caption of the key.
    MenuItem* rowCaptioned(std::int32_t captionKey) {
        const VString caption = vek->textTable->text(captionKey);
        MenuItem* found = nullptr;
        int count = 0;
        for (BasicLink* c = top()->firstChild; c != nullptr; c = c->next) {
            auto* item = dynamic_cast<MenuItem*>(c);
            if (item != nullptr && item->pCaption != nullptr && item->pCaption->text == caption) {
                found = item;
                ++count;
            }
        }
        EXPECT_EQ(count, 1) << "rows captioned " << toUtf8(caption);
        return count == 1 ? found : nullptr;
    }

    // Opens the binding's prompt with a click, presses and lets go in the
    // next frame, well before the press could repeat (each call is a frame).
    void capture(MenuItem* binding, const std::function<void(bool)>& press) {
        clickItem(binding);
        tick();
        ASSERT_NE(dynamic_cast<ContextKeyCapture*>(top()), nullptr) << "the prompt is open";
        press(true);
        press(false);
        ticks(2);
        EXPECT_EQ(dynamic_cast<ContextKeyCapture*>(top()), nullptr) << "the prompt took the press";
    }

    void operate(const Row& row, MenuItem* item) {
        auto* arrows = dynamic_cast<MenuEnumNumber*>(item);
        switch (row.op) {
        case Op::Toggle: clickItem(item); break;
        case Op::Right:
        case Op::Left:
            ASSERT_NE(arrows, nullptr);
            for (int i = 0; i < row.arg; ++i) {
                clickItem(row.op == Op::Right ? arrows->pArrowRight : arrows->pArrowLeft);
            }
            break;
        case Op::Drag: {
            auto* bar = dynamic_cast<MenuEnumBar*>(item);
            ASSERT_NE(bar, nullptr);
            ASSERT_NE(bar->pValueBox->pSkin, nullptr);
            // The middle of the value's zone: the box is cut in maximum + 1 equal zones.
            const float s = bar->pValueBox->pSkin->width;
            const float zones = float(bar->maxValue - bar->minValue + 1);
            const float x = (float(row.arg - bar->minValue) + 0.5f) / zones * s - s / 2.0f;
            const Vec3f at = transformPoint(Vec3f{x, 0.0f, 0.0f}, bar->worldMatrix);
            pressAt(at.x, at.y);
            release();
            break;
        }
        case Op::Key:
            capture(item, [this, &row](bool down) {
                devices.setVirtualKey(std::uint8_t(row.arg), down);
                tick();
            });
            break;
        case Op::Button:
            capture(item, [this, &row](bool down) {
                devices.joysticks[0].state.rgbButtons[row.arg] = down ? 0x80 : 0;
                tick();
            });
            break;
        case Op::Nothing: break;
        }
    }

    // One row: to the screen above the row's, prepared, snapshotted; the row's
    // screen opened, the row operated, the screen closed; snapshotted again.
    void run(const Row& row) {
        const Path above(row.screen.begin(), row.screen.end() - 1);
        ASSERT_TRUE(goTo(above)) << "the screen above the row's";
        if (row.prepare) {
            row.prepare(game->profile, *vek->graphics);
            game->applySettings();
            settle();
        }
        const Snapshot before = now();
        ASSERT_TRUE(open(row.screen.back())) << "the row's screen";
        MenuItem* item = rowCaptioned(row.caption);
        ASSERT_NE(item, nullptr);
        operate(row, item);
        ASSERT_TRUE(back()) << "the row's screen closes";
        settle();
        const Difference changed = settingstest::difference(before, now());
        Difference expected;
        for (const Change& c : row.changes) {
            const auto was = before.find(c.first);
            ASSERT_NE(was, before.end()) << c.first << " is no field of the snapshot";
            expected[c.first] = {was->second, c.second};
        }
        EXPECT_EQ(changed, expected) << "changed:\n"
                                     << settingstest::describe(changed) << "expected:\n"
                                     << settingstest::describe(expected);
    }

    // Options closes (and saves), the program starts again from the saved
    // files; every field and setting is as it was before.
    void saveAndRestart() {
        ASSERT_TRUE(goTo({}));
        ASSERT_TRUE(back()) << "Options closes";
        const Snapshot saved = now();
        shutDown();
        startEngine();
        // The engine alone, before the game hands it the profile: what its
        // settings file gave it.
        Snapshot fromFile;
        settingstest::addEngine(fromFile);
        for (const auto& [name, value] : fromFile) {
            if (settingstest::keptInSettingsFile(name)) {
                EXPECT_EQ(value, saved.at(name)) << name << " read back from the settings file";
            }
        }
        startGame();
        unpaced();
        ASSERT_TRUE(loadAll());
        vek->input->setInputMode(1);
        vek->input->setMouseCapture(false);
        const Difference lost = settingstest::difference(saved, now());
        for (const auto& [name, values] : lost) {
            if (!settingstest::describesTheRun(name)) {
                ADD_FAILURE() << name << " was " << values.first << " when saved, " << values.second
                              << " after the restart";
            }
        }
    }

    inputtest::ScriptedDevices devices;
    Path path; // from Options to the screen on top
};

TEST_F(SettingsRowBindingTest, EveryRowChangesExactlyItsFieldsAndTheChangeSurvivesASaveAndARestart) {
    for (const Group& group : kTable) {
        SCOPED_TRACE(group.name);
        show(new ContextOptions);
        path.clear();
        // What the group's rows leave behind, the last row's value winning.
        std::map<std::string, std::string> left;
        for (const Row& row : group.rows) {
            SCOPED_TRACE(row.what);
            run(row);
            if (HasFatalFailure()) {
                return;
            }
            for (const Change& c : row.changes) {
                left[c.first] = c.second;
            }
        }
        // A later row's preparation must not undo what an earlier row is
        // checked for after the restart.
        const Snapshot end = now();
        for (const auto& [name, value] : left) {
            EXPECT_EQ(end.at(name), value) << name << " at the end of the group";
        }
        saveAndRestart();
        if (HasFatalFailure()) {
            return;
        }
        const Snapshot restarted = now();
        for (const auto& [name, value] : left) {
            EXPECT_EQ(restarted.at(name), value) << name << " after the restart";
        }
    }
}

} // namespace
