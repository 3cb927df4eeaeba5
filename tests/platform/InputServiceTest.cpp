/*
 * Runs the input service on scripted keys, joysticks and settings and checks what it reports. A
 * test fills `devices` and `settings` first, because start() builds the service and the settings
 * and joysticks are read while it is built. Then tick() moves the frame and polls once, and the
 * results are read back from the code states, the event lists and the log. A joystick is only
 * acquired by its first poll, so tests that need its state tick at least twice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/VekException.h"
#include "host/input/DikCodes.h"
#include "host/win32/VirtualKeys.h"
#include "tests/platform/InputTestFixture.h"

using namespace inputtest;

namespace {

class InputServiceTest : public InputFixture {};

// First code of joystick 0. Offsets 0 to 3 are the directions (0 up, 2 left, 3 right) and the
// buttons begin at offset 16, so button 3 has code 256 + 16 + 3 = 275.
constexpr int kJoy0 = 256;

TEST_F(InputServiceTest, MissingSettingsAreWrittenWithTheirDefaultsAndUsed) {
    start();
    EXPECT_EQ(settings->getString(U"VekInput", U"bTrackKeyboard"), U"Yes");
    EXPECT_EQ(settings->getString(U"VekInput", U"bTrackJoystick"), U"Yes");
    EXPECT_DOUBLE_EQ(settings->getDouble(U"VekInput", U"joystickDeadZone"), 0.2);
    EXPECT_DOUBLE_EQ(settings->getDouble(U"VekInput", U"autoRepeat_rate"), 0.1);
    EXPECT_DOUBLE_EQ(settings->getDouble(U"VekInput", U"autoRepeat_delay"), 0.25);
    EXPECT_EQ(input->bTrackKeyboard, 1);
    EXPECT_DOUBLE_EQ(input->joystickDeadZone, 0.2);
    // Started in touch mode with the pointer in the middle of the game area.
    EXPECT_EQ(input->inputMode, 2);
    EXPECT_EQ(input->mousePosition, (Vec3f{320.0f, 240.0f, 0.0f}));
    EXPECT_EQ(countLog("Did not find any joysticks."), 1);
    EXPECT_EQ(countLog("Setting input mode to 2"), 1);
    EXPECT_EQ(countLog("Started."), 1);
}

TEST_F(InputServiceTest, PresentSettingsAreReadAsWritten) {
    settings->setString(U"VekInput", U"bTrackKeyboard", U"no");
    settings->setString(U"VekInput", U"joystickDeadZone", U"0.35");
    settings->setString(U"VekInput", U"autoRepeat_delay", U"0.5");
    start();
    EXPECT_EQ(input->bTrackKeyboard, 0);  // only a capital Y reads as yes
    EXPECT_DOUBLE_EQ(input->joystickDeadZone, 0.35);
    EXPECT_DOUBLE_EQ(input->autoRepeat_delay, 0.5);
    EXPECT_EQ(settings->getString(U"VekInput", U"bTrackKeyboard"), U"no");
}

TEST_F(InputServiceTest, SettingsOutsideTheirRangeAreHeldInsideIt) {
    settings->setString(U"VekInput", U"joystickDeadZone", U"1.5");
    settings->setString(U"VekInput", U"autoRepeat_rate", U"-1");
    // This overflows a double, so it has no nearest value in the range to be held at. The default
    // 0.25 is used instead, while 1.5 and -1 above are clamped to 1.0 and 0.0.
    settings->setString(U"VekInput", U"autoRepeat_delay", U"1e999");
    start();
    EXPECT_DOUBLE_EQ(input->joystickDeadZone, 1.0);
    EXPECT_DOUBLE_EQ(input->autoRepeat_rate, 0.0);
    EXPECT_DOUBLE_EQ(input->autoRepeat_delay, 0.25) << "no finite number: the default";
    // start() builds the new service before its assignment destroys the old one. Without this
    // reset two services would exist at once on the same engine and devices.
    input.reset();
    settings->setString(U"VekInput", U"joystickDeadZone", U"-0.3");
    start();
    EXPECT_DOUBLE_EQ(input->joystickDeadZone, 0.0);
}

TEST_F(InputServiceTest, JoystickTrackingOffEnumeratesNothing) {
    settings->setBool(U"VekInput", U"bTrackJoystick", false);
    devices.joysticks.push_back(makeJoystick("Pad"));
    // The button is held down, so the code state checked below would turn to 1 if the pad were
    // read after all.
    devices.joysticks[0].state.rgbButtons[0] = 0x80;
    start();
    // One poll would prove nothing, since even a tracked joystick gives its first state on the
    // second.
    tick();
    tick();
    EXPECT_EQ(input->numJoysticks, 0);
    EXPECT_EQ(devices.joysticks[0].users, 0);
    for (int j = 0; j < 4; ++j) {
        // All four slots get a placeholder name even though none is filled: j = 0 gives "(1) --"
        // and j = 3 gives "(4) --".
        EXPECT_EQ(input->joystickName[j], U"(" + VString(1, char32_t(U'1' + j)) + U") --");
    }
    EXPECT_EQ(input->codeState[kJoy0 + 16], 0);
    // The message about finding none belongs to the enumeration, which is skipped here altogether
    // rather than run with an empty result.
    EXPECT_EQ(countLog("Did not find any joysticks."), 0);
}

TEST_F(InputServiceTest, JoysticksAreSetUpInOrderAndLogged) {
    devices.joysticks.push_back(makeJoystick("Left Pad"));
    devices.joysticks.push_back(makeJoystick("Right Pad", 2));  // only X and Y
    // Index 1 is the Y axis. Its uneven range, -100 to 1000, shows that minimum and maximum are
    // kept per joystick and per axis.
    devices.joysticks[1].description.axes[1].min = -100;
    start();
    ASSERT_EQ(input->numJoysticks, 2);
    EXPECT_EQ(input->joystickName[0], U"(1) Left Pad Product");
    EXPECT_EQ(input->joystickName[1], U"(2) Right Pad Product");
    EXPECT_EQ(input->joystickName[2], U"(3) --");
    EXPECT_EQ(input->joystickRangeMin[1].lY, -100);
    EXPECT_EQ(input->joystickRangeMax[1].lY, 1000);
    // An axis without a range leaves its minimum and maximum at 0, and the log reports it with
    // "Can't get range."
    EXPECT_EQ(input->joystickRangeMax[1].lZ, 0);

    const std::vector<std::string> log = logTexts();
    // Compares whole log lines, so tabs, spacing and the final full stop in the texts below all
    // count.
    const auto has = [&](const std::string& text) { return std::find(log.begin(), log.end(), text) != log.end(); };
    EXPECT_TRUE(has("Enumerating joystick: Left Pad (Left Pad Product)"));
    EXPECT_TRUE(has("\tlX: 0-1000"));
    EXPECT_TRUE(has("\tlY: -100-1000"));
    EXPECT_TRUE(has("\tlZ: Can't get range."));
    EXPECT_TRUE(has("\trglSlider[1]: Can't get range."));
    EXPECT_TRUE(has("Using 'Right Pad' as joystick 1."));
    EXPECT_TRUE(has("Enumerating axes for device 0: '(1) Left Pad Product'"));
    EXPECT_TRUE(has("\tGUID_XAxis"));
    EXPECT_TRUE(has("\tGUID_RzAxis"));
    // Builds 32 zero bytes separated by single spaces, with none before the first or after the
    // last.
    std::string buttons;
    for (int b = 0; b < 32; ++b) buttons += b == 0 ? "00" : " 00";
    EXPECT_TRUE(has("Ranges (min): lX=0 lY=-100 lZ=0 lRx=0 lRy=0 lRz=0 rglSlider[2]=0 0 rgdwPOV[4]=0 0 0 0  "
                    "rgbButtons[32]=" + buttons + "."));
}

TEST_F(InputServiceTest, AFifthControllerIsLoggedAndIgnored) {
    for (int i = 0; i < 6; ++i) devices.joysticks.push_back(makeJoystick("Pad " + std::to_string(i)));
    start();
    EXPECT_EQ(input->numJoysticks, 4);
    // Six pads for four slots leave two over, and each of them logs the message. The enumeration
    // goes on after the first refusal, which is why Pad 5 still has its own line.
    EXPECT_EQ(countLog("Too many joysticks."), 2);
    EXPECT_EQ(countLog("Enumerating joystick: Pad 5 (Pad 5 Product)"), 1);
    EXPECT_EQ(devices.joysticks[4].users, 0);
    input.reset();
    // `users` rises on open and falls on close. Zero for each pad means that those opened were
    // closed exactly once and that the two refused ones were not closed at all, which would give
    // -1.
    for (const ScriptedJoystick& joystick : devices.joysticks) EXPECT_EQ(joystick.users, 0);
}

TEST_F(InputServiceTest, AJoystickThatCannotBeCreatedIsFatal) {
    devices.joysticks.push_back(makeJoystick("Broken"));
    devices.joysticks[0].opens = false;
    // The message itself is checked, so the exception is caught by hand. It leaves start() while
    // the service is being built, and `input` stays null.
    try {
        start();
        FAIL() << "no fatal error";
    } catch (const VekException& error) {
        const std::string text = toUtf8(error.message);
        EXPECT_NE(text.find("Statement: `dxInput->CreateDevice(devInstance->guidInstance, "
                            "&(joystickDevice[numJoysticks]), NULL)`"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("File: `VekInput`"), std::string::npos) << text;
    }
    // A service that failed halfway through its construction must not stay linked in the engine's
    // object list.
    EXPECT_EQ(vek->objectList.childCount, 0);
}

// Keys held together and the value expected for them. The value is a number for the combination
// and not a bit mask: Shift is 1 and Alt is 3, but both together are 6. Left and right keys count
// alike, and holding both Shift keys is still 1.
struct ModifierCase {
    std::vector<std::uint8_t> keys;
    std::int32_t modifiers;
};

TEST_F(InputServiceTest, ModifiersFollowTheHeldKeys) {
    using namespace host;
    const ModifierCase cases[] = {
        {{}, 0},
        {{VK_LSHIFT}, 1},
        {{VK_LSHIFT, VK_RSHIFT}, 1},
        {{VK_RCONTROL}, 2},
        {{VK_LMENU}, 3},
        {{VK_LCONTROL, VK_RMENU}, 4},
        {{VK_LCONTROL, VK_RSHIFT}, 5},
        {{VK_RMENU, VK_LSHIFT}, 6},
        {{VK_LCONTROL, VK_LMENU, VK_LSHIFT}, 7},
    };
    start();
    for (const ModifierCase& c : cases) {
        // Lets go of the previous case's keys, which would otherwise add to this combination.
        devices.keys.fill(0);
        for (std::uint8_t vk : c.keys) devices.setVirtualKey(vk, true);
        tick();
        EXPECT_EQ(input->modifiers, c.modifiers) << c.keys.size();
    }
}

TEST_F(InputServiceTest, KeysReachTheirDirectInputCodes) {
    using namespace host;
    start();
    devices.setVirtualKey('A', true);
    devices.setVirtualKey(VK_RETURN, true);  // the main Enter; the pad's Enter reports the same key
    devices.setVirtualKey(VK_RCONTROL, true);
    tick();
    EXPECT_EQ(input->codeState[DIK_A], 1);
    EXPECT_EQ(input->codeState[DIK_RETURN], 1);
    EXPECT_EQ(input->codeState[DIK_RCONTROL], 1);
    EXPECT_EQ(input->codeState[DIK_LCONTROL], 0);
    // The keyboard is device 3 here; a joystick button sets 4 in the acquire test further down.
    EXPECT_EQ(input->lastDevice, 3);
    int mapped = 0;
    for (std::uint32_t code : input->vkToScanCode) mapped += code != 0 ? 1 : 0;
    // Pins the number of virtual keys that have a code, so an entry added to or lost from the
    // table shows up even if no other check names it.
    EXPECT_EQ(mapped, 102);
    // Shift without a side has no code of its own, and a code of 0 means that the key is unmapped.
    EXPECT_EQ(input->vkToScanCode[VK_SHIFT], 0u);
    EXPECT_EQ(input->vkToScanCode[VK_OEM_102], 0u);
    EXPECT_EQ(input->vkToScanCode[VK_OEM_7], DIK_APOSTROPHE);
}

TEST_F(InputServiceTest, AFailedKeyboardReadClearsStatesAndEvents) {
    start();
    devices.setVirtualKey('Q', true);
    tick();
    ASSERT_EQ(codeEvents().size(), 1u);
    // The scripted read now returns false and leaves the caller's buffer untouched. The service
    // must treat this as no key held instead of keeping the states of the last good read.
    devices.keyboardFails = true;
    tick();
    EXPECT_EQ(input->codeState[host::DIK_Q], 0);
    EXPECT_TRUE(codeEvents().empty());
    devices.keyboardFails = false;
    tick();
    // The key still held reads as a new press.
    ASSERT_EQ(codeEvents().size(), 1u);
    EXPECT_EQ(codeEvents()[0]->pressed, 1);
}

TEST_F(InputServiceTest, JoystickIsAcquiredByThePollAndReadFromTheNext) {
    devices.joysticks.push_back(makeJoystick("Pad"));
    devices.joysticks[0].state.rgbButtons[3] = 0x80;
    start();
    tick();
    // The first poll only takes the device, so the held button is not seen until the second one.
    EXPECT_EQ(devices.joysticks[0].acquires, 1);
    EXPECT_EQ(input->codeState[kJoy0 + 16 + 3], 0);
    tick();
    EXPECT_EQ(input->codeState[kJoy0 + 16 + 3], 1);
    EXPECT_EQ(input->lastDevice, 4);
    // A lost device keeps its last state and is taken again.
    devices.joysticks[0].readResult = host::DIERR_INPUTLOST;
    // The button is let go while the device is lost. The state still showing it pressed therefore
    // comes from the last good read and not from a new one.
    devices.joysticks[0].state.rgbButtons[3] = 0;
    tick();
    EXPECT_EQ(input->codeState[kJoy0 + 16 + 3], 1);
    EXPECT_EQ(input->joystickState[0].rgbButtons[3], 0x80);
    // One acquire at the start and one after the loss, so the successful poll in between took
    // nothing.
    EXPECT_EQ(devices.joysticks[0].acquires, 2);
}

TEST_F(InputServiceTest, HatAndStickSetTheDirectionCodes) {
    devices.joysticks.push_back(makeJoystick("Pad"));
    // Hat angles are hundredths of a degree clockwise from up, so 4500 is 45 degrees, which sets
    // up and right together.
    devices.joysticks[1 - 1].state.rgdwPOV[0] = 4500;
    // The far right end of the 0 to 1000 range, while lY stays centred at 500. The up code can
    // thus only come from the hat.
    devices.joysticks[0].state.lX = 1000;
    start();
    ticks(2);
    EXPECT_EQ(input->codeState[kJoy0 + 0], 1);  // up
    EXPECT_EQ(input->codeState[kJoy0 + 1], 0);
    EXPECT_EQ(input->codeState[kJoy0 + 2], 0);
    EXPECT_EQ(input->codeState[kJoy0 + 3], 1);  // right
    EXPECT_EQ(input->joystickHat(0), (Vec3f{1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(input->joystickStick(0), (Vec3f{1.0f, 0.0f, 0.0f}));
}

TEST_F(InputServiceTest, IgnoredJoysticksReadNothing) {
    devices.joysticks.push_back(makeJoystick("Pad"));
    devices.joysticks[0].state.rgbButtons[0] = 0x80;
    // Fully left, which would set direction code 2 if the joystick were read.
    devices.joysticks[0].state.lX = 0;
    start();
    input->ignoreJoysticks = 1;
    ticks(3);
    EXPECT_EQ(devices.joysticks[0].reads, 0);
    EXPECT_EQ(input->codeState[kJoy0 + 16], 0);
    EXPECT_EQ(input->codeState[kJoy0 + 2], 0);
    EXPECT_TRUE(codeEvents().empty());
    EXPECT_EQ(input->joystickStick(0), Vec3f());
    // An index without a joystick behind it gives a zero vector too, not an error.
    EXPECT_EQ(input->joystickHat(5), Vec3f());
}

TEST_F(InputServiceTest, AHeldJoystickButtonIsOnePressWithoutKeyboardTracking) {
    settings->setBool(U"VekInput", U"bTrackKeyboard", false);
    devices.joysticks.push_back(makeJoystick("Pad"));
    devices.joysticks[0].state.rgbButtons[5] = 0x80;
    start();
    // The button is first read on the second poll and held to the sixth, 4/60 or about 0.07
    // seconds, which is well short of the 0.25 auto-repeat delay.
    ticks(6);
    ASSERT_EQ(codeEvents().size(), 1u);
    EXPECT_EQ(codeEvents()[0]->code, kJoy0 + 16 + 5);
    // The event stays listed while the button is held, but its pressed flag is 0 again by the
    // sixth poll.
    EXPECT_EQ(codeEvents()[0]->pressed, 0);
}

struct StickCase {
    double x;  // stick position, -1 ... 1 (y up)
    double y;
    Vec3f expected;
};

TEST_F(InputServiceTest, StickDeadZoneAndRescaling) {
    // With the default dead zone of 0.2, the part beyond it is stretched back to the full range:
    // 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5, and 1.0 stays 1.0.
    const StickCase cases[] = {
        {0.15, 0.1, {0.0f, 0.0f, 0.0f}},  // sum above the dead zone, each axis below it
        {0.1, 0.1, {0.0f, 0.0f, 0.0f}},   // sum inside the dead zone
        {0.6, 0.0, {0.5f, 0.0f, 0.0f}},
        {-0.6, 0.0, {-0.5f, 0.0f, 0.0f}},
        {0.0, 1.0, {0.0f, 1.0f, 0.0f}},
        {0.0, -1.0, {0.0f, -1.0f, 0.0f}},
    };
    devices.joysticks.push_back(makeJoystick("Pad"));
    start();
    for (const StickCase& c : cases) {
        devices.joysticks[0].state.lX = int(std::lround((c.x + 1.0) * 500.0));
        // Raw Y grows downwards, so the sign is turned: y = 1 becomes 0 and y = -1 becomes 1000. X
        // keeps its direction, with 0.6 becoming 800.
        devices.joysticks[0].state.lY = int(std::lround((1.0 - c.y) * 500.0));
        ticks(2);
        const Vec3f v = input->joystickStick(0);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5) << c.x << "," << c.y;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5) << c.x << "," << c.y;
        EXPECT_EQ(v.z, 0.0f);
    }
}

TEST_F(InputServiceTest, AStickWithoutRangeReadsZeroButItsButtonsWork) {
    devices.joysticks.push_back(makeJoystick("Pad", 1));  // no Y axis range
    // X is pushed fully right and has a valid range, yet the stick must read zero on both axes
    // because Y has none.
    devices.joysticks[0].state.lX = 1000;
    devices.joysticks[0].state.rgbButtons[1] = 0x80;
    devices.joysticks[0].state.rgdwPOV[0] = 27000;
    start();
    ticks(2);
    EXPECT_EQ(input->joystickStick(0), Vec3f());
    EXPECT_EQ(input->codeState[kJoy0 + 16 + 1], 1);
    EXPECT_EQ(input->codeState[kJoy0 + 2], 1);  // the hat still points left
}

TEST_F(InputServiceTest, HatDirections) {
    // Diagonals give a full 1 on both axes and are not shortened to unit length. 0xFFFFFFFF is the
    // centred hat, and 36000, a whole turn, counts as up just like 0.
    const std::pair<std::uint32_t, Vec3f> cases[] = {
        {0, {0, 1, 0}},          {4500, {1, 1, 0}},     {9000, {1, 0, 0}},      {13500, {1, -1, 0}},
        {18000, {0, -1, 0}},     {22500, {-1, -1, 0}},  {27000, {-1, 0, 0}},    {31500, {-1, 1, 0}},
        {0xFFFFFFFFu, {0, 0, 0}}, {36000, {0, 1, 0}},
    };
    devices.joysticks.push_back(makeJoystick("Pad"));
    start();
    for (const auto& c : cases) {
        devices.joysticks[0].state.rgdwPOV[0] = c.first;
        ticks(2);
        EXPECT_EQ(input->joystickHat(0), c.second) << c.first;
    }
}

TEST_F(InputServiceTest, TypedTextDropsJoinersSelectorsAndGenderSigns) {
    start();
    input->pendingText = U"a\u200D\u2640";
    tick();
    EXPECT_EQ(input->frameText, U"a");
    EXPECT_TRUE(input->pendingText.empty());
    // The skin tone, variation selector, tag character and both male signs go, while the thumb and
    // the plain letters stay in order.
    input->pendingText = U"\U0001F44D\U0001F3FD\uFE0Fb\U000E0067\u2642\u2642c";
    tick();
    EXPECT_EQ(input->frameText, U"\U0001F44Dbc");
    // Nothing was typed since the last poll, so the text of the earlier frame must not linger.
    tick();
    EXPECT_TRUE(input->frameText.empty());
}

TEST_F(InputServiceTest, ThePollClearsNavigationTargets) {
    start();
    input->navigationTargets.appendChild(new VekBase());
    input->navigationTargets.appendChild(new VekBase());
    tick();
    EXPECT_EQ(input->navigationTargets.childCount, 0);
}

TEST_F(InputServiceTest, LeavingTheActiveLevelDropsAllRecords) {
    start();
    devices.setVirtualKey('W', true);
    input->setInputMode(1);
    input->onMouseButtonDown(0);
    tick();
    input->resumeInput();
    EXPECT_EQ(input->windowActive, 1);
    // The test never releases W or the mouse button, so the empty lists and the zero button state
    // have to come from the service itself.
    input->releaseInput();
    EXPECT_TRUE(codeEvents().empty());
    EXPECT_TRUE(buttonEvents().empty());
    EXPECT_TRUE(trackers().empty());
    EXPECT_EQ(input->mouseButtonState[0], 0);
    EXPECT_EQ(input->windowActive, 0);
}

} // namespace
