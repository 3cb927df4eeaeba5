/*
 * Checks how held keys become virtual-key bytes and DirectInput bytes, and that window messages
 * name a key the same way. A scripted keyboard supplies the held scancodes, the state functions
 * translate them, and the tests look at single bytes of the 256-byte result. The message test also
 * pushes SDL events through the message queue and compares both routes key by key. The last tests
 * search the scancode tables directly and need no keyboard.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <set>

#include "host/input/DikCodes.h"
#include "host/input/InputDevices.h"
#include "host/input/KeyboardState.h"
#include "host/input/ScancodeTables.h"
#include "host/win32/MessageQueue.h"
#include "host/win32/VirtualKeys.h"
#include "host/win32/Window.h"

using namespace host;

namespace {

// A keyboard whose held keys (by scancode) the test sets; no joysticks.
class ScriptedKeyboard : public InputDevices {
public:
    // The failure path returns before writing, so any change to a caller's buffer after a failed
    // read comes from the code under test. down needs room for kScancodeCount bytes.
    bool readKeys(std::uint8_t* down) override {
        if (fails) return false;
        std::copy(keys.begin(), keys.end(), down);
        return true;
    }
    int joystickCount() override { return 0; }
    JoystickDescription describeJoystick(int) override { return {}; }
    // The joystick members exist to satisfy the interface and refuse each request, in line with
    // the count of 0.
    bool openJoystick(int) override { return false; }
    void closeJoystick(int) override {}
    HRESULT acquireJoystick(int) override { return DIERR_UNPLUGGED; }
    HRESULT pollJoystick(int) override { return DIERR_INPUTLOST; }
    HRESULT readJoystick(int, DIJOYSTATE&) override { return DIERR_INPUTLOST; }
    void setCursorGrab(bool) override {}

    std::array<std::uint8_t, kScancodeCount> keys{};
    bool fails = false;
};

// Installs the scripted keyboard for the length of one test. TearDown removes it before the member
// is destroyed, so no dangling pointer stays behind.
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
    // Either side sets the generic modifier: right Ctrl is enough for VK_CONTROL, while
    // VK_LCONTROL stays 0.
    EXPECT_EQ(state[VK_CONTROL], 0x80);
    EXPECT_EQ(state[VK_LSHIFT], 0x80);
    EXPECT_EQ(state[VK_SHIFT], 0x80);
    // No Alt key is held, so its generic byte has to stay clear.
    EXPECT_EQ(state[VK_MENU], 0);
    EXPECT_EQ(state['Q'], 0x80);
    EXPECT_EQ(state[VK_RETURN], 0x80);  // the pad's Enter is reported as Enter
    EXPECT_EQ(state['W'], 0);
}

// Unlike the virtual keys, DirectInput codes give the pad's Enter and the right Alt bytes of their
// own.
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
    // 0x55 is neither 0 nor 0x80, so both clearing the buffer and writing a key state over this
    // byte would be noticed.
    state[0x41] = 0x55;
    EXPECT_EQ(GetKeyboardState(state), FALSE);
    EXPECT_FALSE(getKeyboardStateDik(state));
    EXPECT_EQ(state[0x41], 0x55);
}

// A key's WM_KEYDOWN and the keyboard state name it with the same virtual
// key, by position: the desktop's layout (the key code) does not change it.
TEST_F(KeyboardStateTest, KeyMessagesAndKeyboardStateAgreeOnEveryKey) {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = "KeyboardStateTestWindow";
    RegisterClassExW(&windowClass); // 0 when an earlier test registered it
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, "keys", WS_POPUP, 0, 0, 16, 16, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    // Drops whatever creating and showing the window queued. Otherwise the first PeekMessageW
    // could return one of those messages instead of the key.
    resetMessageQueue();
    // One key seen by both routes. scancode and layoutKey go into the event, vk is expected from
    // both routes, and sidedVk is 0 for keys that are not modifiers. Rows whose layoutKey
    // disagrees with the position, such as scancode Q with the key code for a, fail if the
    // translation uses the layout.
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode layoutKey; // what the desktop's layout calls the key
        std::uint8_t vk;       // in the message; the keyboard state has it too
        std::uint8_t sidedVk;  // the state's own byte for a modifier's side
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 'A', 0},
        {SDL_SCANCODE_Q, SDLK_a, 'Q', 0}, // an AZERTY layout's A
        {SDL_SCANCODE_Z, SDLK_w, 'Z', 0},
        {SDL_SCANCODE_0, SDLK_0, '0', 0},
        {SDL_SCANCODE_1, SDLK_AMPERSAND, '1', 0},
        {SDL_SCANCODE_F1, SDLK_F1, VK_F1, 0},
        {SDL_SCANCODE_F12, SDLK_F12, VK_F1 + 11, 0},
        {SDL_SCANCODE_F15, SDLK_F15, VK_F1 + 14, 0},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN, 0},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN, 0},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE, 0},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK, 0},
        {SDL_SCANCODE_TAB, SDLK_TAB, VK_TAB, 0},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE, 0},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT, 0},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, VK_RIGHT, 0},
        {SDL_SCANCODE_UP, SDLK_UP, VK_UP, 0},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN, 0},
        {SDL_SCANCODE_KP_7, SDLK_KP_7, VK_NUMPAD0 + 7, 0},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_SHIFT, VK_LSHIFT},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_SHIFT, VK_RSHIFT},
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, VK_CONTROL, VK_LCONTROL},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_CONTROL, VK_RCONTROL},
        {SDL_SCANCODE_LALT, SDLK_LALT, VK_MENU, VK_LMENU},
        {SDL_SCANCODE_RALT, SDLK_RALT, VK_MENU, VK_RMENU},
    };
    // Key events carry SDL's window id, which ties them to the window made above.
    const Uint32 id = SDL_GetWindowID(sdlWindowOf(window));
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = id;
        event.key.keysym.scancode = c.scancode;
        event.key.keysym.sym = c.layoutKey;
        SDL_PushEvent(&event);
        MSG message;
        // PM_REMOVE takes the message off the queue, so the next case does not read it again. The
        // assertion stops the test if the event gave no message, since message would then hold
        // nothing to compare.
        ASSERT_NE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE), FALSE) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(message.message, WM_KEYDOWN) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(message.wParam, c.vk) << SDL_GetScancodeName(c.scancode);

        // Clears the key of the previous case, so that exactly one key is held for the count
        // below.
        keyboard.keys.fill(0);
        keyboard.keys[c.scancode] = 1;
        std::uint8_t state[256];
        ASSERT_EQ(GetKeyboardState(state), TRUE);
        EXPECT_EQ(state[c.vk], 0x80) << SDL_GetScancodeName(c.scancode);
        const int held = static_cast<int>(std::count(std::begin(state), std::end(state), 0x80));
        // An ordinary key sets one byte. A modifier sets two: left Shift gives VK_SHIFT and
        // VK_LSHIFT. A larger count would mean that a key leaks into another key's byte.
        EXPECT_EQ(held, c.sidedVk != 0 ? 2 : 1) << SDL_GetScancodeName(c.scancode);
        if (c.sidedVk != 0) {
            EXPECT_EQ(state[c.sidedVk], 0x80) << SDL_GetScancodeName(c.scancode);
        }
    }
    DestroyWindow(window);
    // Clears what destroying the window may have queued, so later tests start with an empty queue.
    resetMessageQueue();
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
    // Both codes must match at the same scancode. Looking up the virtual key alone would not do,
    // because VK_RETURN comes from the main Enter as well as the pad's, and just one of them has
    // DIK_RETURN.
    for (const auto& pair : sameName) {
        bool found = false;
        // The search ends at the first match. If none is found, the message names the failing pair
        // in decimal.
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
        // 0 means that the scancode has no DirectInput code. Many scancodes may share it, so it is
        // left out of the duplicate check.
        if (dik == 0) continue;
        keys += 1;
        // Only the two backslash positions and the two mute keys share a code.
        if (!seen.insert(dik).second) {
            // insert reports false when the code was seen before, so this runs for the second and
            // later scancodes with that code.
            EXPECT_TRUE(dik == DIK_BACKSLASH || dik == DIK_MUTE) << scancode;
        }
    }
    // Guards against a table that lost its entries, which would pass the duplicate check without
    // comparing anything. Scancodes that share a code are each counted.
    EXPECT_GT(keys, 120);
    // -1 and kScancodeCount lie just outside the valid range of 0 to kScancodeCount - 1. They must
    // give 0 instead of reading past the table, and so must a far larger number for virtual keys.
    EXPECT_EQ(dikOfScancode(-1), 0);
    EXPECT_EQ(dikOfScancode(kScancodeCount), 0);
    EXPECT_EQ(virtualKeyOfScancode(100000), 0);
}

} // namespace
