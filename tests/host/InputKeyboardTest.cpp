#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <set>

#include "host/input/DikCodes.h"
#include "host/input/InputDevices.h"
#include "host/input/KeyboardState.h"
#include "host/input/ScancodeTables.h"
#include "host/input/VirtualKeys.h"

using namespace host;

namespace {

// A keyboard whose held keys (by scancode) the test sets; no joysticks.
class ScriptedKeyboard : public InputDevices {
public:
    bool readKeys(std::uint8_t* down) override {
        if (fails) return false;
        std::copy(keys.begin(), keys.end(), down);
        return true;
    }
    int joystickCount() override { return 0; }
    JoystickDescription describeJoystick(int) override { return {}; }
    bool openJoystick(int) override { return false; }
    void closeJoystick(int) override {}
    HRESULT acquireJoystick(int) override { return DIERR_UNPLUGGED; }
    HRESULT pollJoystick(int) override { return DIERR_INPUTLOST; }
    HRESULT readJoystick(int, DIJOYSTATE&) override { return DIERR_INPUTLOST; }
    void setCursorGrab(bool) override {}

    std::array<std::uint8_t, kScancodeCount> keys{};
    bool fails = false;
};

class KeyboardStateTest : public ::testing::Test {
protected:
    void SetUp() override { setInputDevices(&keyboard); }
    void TearDown() override { setInputDevices(nullptr); }
    ScriptedKeyboard keyboard;
};

TEST_F(KeyboardStateTest, VirtualKeysKeepLeftAndRightApartAndSetTheGenericModifier) {
    keyboard.keys[SDL_SCANCODE_RCTRL] = 1;
    keyboard.keys[SDL_SCANCODE_LSHIFT] = 1;
    keyboard.keys[SDL_SCANCODE_Q] = 1;
    keyboard.keys[SDL_SCANCODE_KP_ENTER] = 1;
    std::uint8_t state[256];
    ASSERT_EQ(GetKeyboardState(state), TRUE);
    EXPECT_EQ(state[VK_RCONTROL], 0x80);
    EXPECT_EQ(state[VK_LCONTROL], 0);
    EXPECT_EQ(state[VK_CONTROL], 0x80);
    EXPECT_EQ(state[VK_LSHIFT], 0x80);
    EXPECT_EQ(state[VK_SHIFT], 0x80);
    EXPECT_EQ(state[VK_MENU], 0);
    EXPECT_EQ(state['Q'], 0x80);
    EXPECT_EQ(state[VK_RETURN], 0x80);  // the pad's Enter is reported as Enter
    EXPECT_EQ(state['W'], 0);
}

TEST_F(KeyboardStateTest, DirectInputCodesKeepThePadEnterApart) {
    keyboard.keys[SDL_SCANCODE_KP_ENTER] = 1;
    keyboard.keys[SDL_SCANCODE_RALT] = 1;
    std::uint8_t state[256];
    ASSERT_TRUE(getKeyboardStateDik(state));
    EXPECT_EQ(state[DIK_NUMPADENTER], 0x80);
    EXPECT_EQ(state[DIK_RETURN], 0);
    EXPECT_EQ(state[DIK_RMENU], 0x80);
    EXPECT_EQ(state[DIK_LMENU], 0);
}

TEST_F(KeyboardStateTest, AFailedReadLeavesTheBufferAndSaysSo) {
    keyboard.fails = true;
    std::uint8_t state[256];
    state[0x41] = 0x55;
    EXPECT_EQ(GetKeyboardState(state), FALSE);
    EXPECT_FALSE(getKeyboardStateDik(state));
    EXPECT_EQ(state[0x41], 0x55);
}

TEST(ScancodeTablesTest, EveryKeyOfTheEngineTableIsReachableWithTheSameName) {
    // Virtual key and DirectInput code named alike must come from one scancode.
    const std::pair<std::uint8_t, std::uint8_t> sameName[] = {
        {'A', DIK_A},           {'Z', DIK_Z},           {'0', DIK_0},          {'9', DIK_9},
        {VK_F1, DIK_F1},        {VK_F1 + 14, DIK_F15},  {VK_NUMPAD0, DIK_NUMPAD0}, {VK_NUMPAD9, DIK_NUMPAD9},
        {VK_MULTIPLY, DIK_MULTIPLY}, {VK_ADD, DIK_ADD}, {VK_SUBTRACT, DIK_SUBTRACT}, {VK_DECIMAL, DIK_DECIMAL},
        {VK_DIVIDE, DIK_DIVIDE}, {VK_BACK, DIK_BACK},   {VK_TAB, DIK_TAB},     {VK_PAUSE, DIK_PAUSE},
        {VK_CAPITAL, DIK_CAPITAL}, {VK_ESCAPE, DIK_ESCAPE}, {VK_SPACE, DIK_SPACE}, {VK_PRIOR, DIK_PRIOR},
        {VK_NEXT, DIK_NEXT},    {VK_END, DIK_END},      {VK_HOME, DIK_HOME},   {VK_LEFT, DIK_LEFT},
        {VK_UP, DIK_UP},        {VK_RIGHT, DIK_RIGHT},  {VK_DOWN, DIK_DOWN},   {VK_INSERT, DIK_INSERT},
        {VK_DELETE, DIK_DELETE}, {VK_NUMLOCK, DIK_NUMLOCK}, {VK_SCROLL, DIK_SCROLL}, {VK_LSHIFT, DIK_LSHIFT},
        {VK_RSHIFT, DIK_RSHIFT}, {VK_LCONTROL, DIK_LCONTROL}, {VK_RCONTROL, DIK_RCONTROL},
        {VK_LMENU, DIK_LMENU},  {VK_RMENU, DIK_RMENU},  {VK_OEM_1, DIK_SEMICOLON}, {VK_OEM_PLUS, DIK_EQUALS},
        {VK_OEM_COMMA, DIK_COMMA}, {VK_OEM_MINUS, DIK_MINUS}, {VK_OEM_PERIOD, DIK_PERIOD},
        {VK_OEM_2, DIK_SLASH},  {VK_OEM_3, DIK_GRAVE},  {VK_OEM_4, DIK_LBRACKET}, {VK_OEM_5, DIK_BACKSLASH},
        {VK_OEM_6, DIK_RBRACKET}, {VK_OEM_7, DIK_APOSTROPHE}, {VK_RETURN, DIK_RETURN},
    };
    for (const auto& pair : sameName) {
        bool found = false;
        for (int scancode = 0; scancode < kScancodeCount && !found; ++scancode) {
            found = virtualKeyOfScancode(scancode) == pair.first && dikOfScancode(scancode) == pair.second;
        }
        EXPECT_TRUE(found) << "VK " << int(pair.first) << " / DIK " << int(pair.second);
    }
}

TEST(ScancodeTablesTest, DistinctKeysGetDistinctCodesAndOutOfRangeGetsNone) {
    std::set<int> seen;
    int keys = 0;
    for (int scancode = 0; scancode < kScancodeCount; ++scancode) {
        const int dik = dikOfScancode(scancode);
        if (dik == 0) continue;
        keys += 1;
        // Only the two backslash positions and the two mute keys share a code.
        if (!seen.insert(dik).second) {
            EXPECT_TRUE(dik == DIK_BACKSLASH || dik == DIK_MUTE) << scancode;
        }
    }
    EXPECT_GT(keys, 120);
    EXPECT_EQ(dikOfScancode(-1), 0);
    EXPECT_EQ(dikOfScancode(kScancodeCount), 0);
    EXPECT_EQ(virtualKeyOfScancode(100000), 0);
}

} // namespace
