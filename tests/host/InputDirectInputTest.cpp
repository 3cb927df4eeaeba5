/*
 * Drives the DirectInput 8 and the older DirectInput interfaces against scripted devices, so that
 * states, failures and mouse capture can be set and observed without hardware. The fixtures
 * install the script before creating the interface and remove it after the last release, because a
 * device still calls into it when it is released. Most tests walk the same path: create a device,
 * set its data format, acquire it, then read, with failures injected between the steps. The tests
 * at the end run on the SDL device layer instead.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "host/input/DikCodes.h"
#include "host/input/IDirectInput8.h"
#include "host/input/IDirectInputDevice8.h"
#include "host/input/InputDevices.h"
#include "host/input/ScancodeTables.h"
#include "host/input/SdlInputDevices.h"

using namespace host;

namespace {

// Two joysticks, a keyboard and a mouse whose answers the test sets.
class TwoSticks : public InputDevices {
public:
    // Both sticks have the same objects: two axes with different ranges and non-adjacent offsets,
    // one hat and three buttons. An axis looked up by the wrong offset therefore shows up as a
    // wrong range or name.
    TwoSticks() {
        for (int i = 0; i < 2; ++i) {
            JoystickDescription d;
            d.instanceName = "Stick " + std::to_string(i);
            d.productName = "Product " + std::to_string(i);
            d.axes.push_back({DIJOFS_X, -10, 10, GUID_XAxis, "X Axis"});
            d.axes.push_back({DIJOFS_RZ, 0, 255, GUID_RzAxis, "Z Rotation"});
            d.hats = 1;
            d.buttons = 3;
            descriptions.push_back(d);
        }
        // One state serves both sticks, since readJoystick ignores the index.
        state.lX = 7;
        state.rgbButtons[2] = 0x80;
    }
    // A failure returns before the copy, so the caller's buffer stays as it was. On success down
    // must have room for kScancodeCount bytes.
    bool readKeys(std::uint8_t* down) override {
        if (keyboardFails) return false;
        std::copy(keys.begin(), keys.end(), down);
        return true;
    }
    // These are running totals per scancode, not presses since the last call. The caller has to
    // compare two readings to find a tap.
    void readKeyPresses(std::uint32_t* counts) override { std::copy(presses.begin(), presses.end(), counts); }
    int joystickCount() override { return int(descriptions.size()); }
    // at() throws for an index outside the list, so a bad index fails the test loudly.
    JoystickDescription describeJoystick(int index) override { return descriptions.at(std::size_t(index)); }
    // Each open and close is logged by index, which lets a test check when a device takes and
    // gives back its joystick.
    bool openJoystick(int index) override {
        opened.push_back(index);
        return true;
    }
    void closeJoystick(int index) override { closed.push_back(index); }
    HRESULT acquireJoystick(int) override { return acquireResult; }
    HRESULT pollJoystick(int) override { return readResult; }
    // Leaves out untouched on failure, so a test can tell whether the device passes that guarantee
    // on to its own caller.
    HRESULT readJoystick(int, DIJOYSTATE& out) override {
        if (readResult < 0) return readResult;
        out = state;
        return DI_OK;
    }
    void setCursorGrab(bool) override {}
    // Hands over running totals like readKeyPresses does. The totals are written even when the
    // result reports failure.
    bool readMouse(MouseTotals& totals) override {
        totals = mouse;
        return !mouseFails;
    }
    // Keeps the last request, so tests can see whether the mouse is captured at a given moment.
    void setMouseRelative(bool on) override { relative = on; }

    std::array<std::uint8_t, kScancodeCount> keys{};
    std::array<std::uint32_t, kScancodeCount> presses{};
    bool keyboardFails = false;
    MouseTotals mouse;
    bool mouseFails = false;
    bool relative = false;
    std::vector<JoystickDescription> descriptions;
    DIJOYSTATE state;
    HRESULT acquireResult = DI_OK;
    // Shared by pollJoystick and readJoystick: a negative value makes both fail.
    HRESULT readResult = DI_OK;
    std::vector<int> opened;
    std::vector<int> closed;
};

// Fixture for DirectInput 8 with the two scripted sticks. It owns one reference to dinput and one
// to device.
class DirectInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        setInputDevices(&sticks);
        void* created = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8, &created, nullptr), DI_OK);
        dinput = static_cast<IDirectInput8*>(created);
    }
    // The device goes before the interface, and the script is removed last because releasing a
    // device closes its joystick there. A test that releases device itself must set it to nullptr,
    // or it would be released twice.
    void TearDown() override {
        if (device != nullptr) device->Release();
        dinput->Release();
        setInputDevices(nullptr);
    }

    // Creates the device of stick 0 or 1 and stores it in the fixture, which releases it in
    // TearDown. A second call overwrites the pointer, so release the first device before that.
    IDirectInputDevice8* create(int index) {
        EXPECT_EQ(dinput->CreateDevice(IDirectInput8::instanceGuid(index), &device, nullptr), DI_OK);
        return device;
    }

    TwoSticks sticks;
    IDirectInput8* dinput = nullptr;
    IDirectInputDevice8* device = nullptr;
};

TEST_F(DirectInputTest, CreationChecksVersionInterfaceAndAggregation) {
    // A non-null start value makes it visible that a refused creation clears the output pointer.
    // It is only compared and must not be dereferenced.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8, &out, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0900, IID_IDirectInput8, &out, nullptr), DIERR_BETADIRECTINPUTVERSION);
    // GUID_XAxis names an axis, not an interface, so it stands in for an unknown interface id.
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, GUID_XAxis, &out, nullptr), DIERR_NOINTERFACE);
    int outer = 0;
    // A non-null outer object asks for aggregation. Any failure code will do, hence the test for a
    // negative HRESULT.
    EXPECT_LT(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8, &out, &outer), 0);
    EXPECT_EQ(out, nullptr);
}

// What listDevice collects, handed to it through pvRef. The default limit is far above the two
// scripted sticks, so it does not end the listing.
struct Listed {
    std::vector<std::string> names;
    int stopAfter = 100;
};

// The name is stored before the count is compared, so stopAfter = 1 records one device and then
// stops the enumeration.
BOOL listDevice(const DIDEVICEINSTANCEW* instance, void* pvRef) {
    auto* listed = static_cast<Listed*>(pvRef);
    listed->names.push_back(instance->tszInstanceName + " / " + instance->tszProductName);
    return int(listed->names.size()) >= listed->stopAfter ? DIENUM_STOP : DIENUM_CONTINUE;
}

TEST_F(DirectInputTest, GameControllersAreListedInOrderUntilTheCallbackStops) {
    Listed all;
    EXPECT_EQ(dinput->EnumDevices(DI8DEVCLASS_GAMECTRL, listDevice, &all, DIEDFL_ATTACHEDONLY), DI_OK);
    EXPECT_EQ(all.names, (std::vector<std::string>{"Stick 0 / Product 0", "Stick 1 / Product 1"}));
    Listed first;
    first.stopAfter = 1;
    dinput->EnumDevices(DI8DEVCLASS_GAMECTRL, listDevice, &first, DIEDFL_ATTACHEDONLY);
    EXPECT_EQ(first.names.size(), 1u);
    Listed keyboards;
    // Asking for another device class yields no entries, and the sticks must not leak into it.
    dinput->EnumDevices(3, listDevice, &keyboards, DIEDFL_ATTACHEDONLY);
    EXPECT_TRUE(keyboards.names.empty());
}

TEST_F(DirectInputTest, DevicesHoldTheirJoystickFromCreationToRelease) {
    IDirectInputDevice8* unknown = reinterpret_cast<IDirectInputDevice8*>(1);
    // An axis GUID matches no device. As with DirectInput8Create, the refused call has to clear
    // the pointer.
    EXPECT_EQ(dinput->CreateDevice(GUID_XAxis, &unknown, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(unknown, nullptr);
    create(1);
    // The joystick is opened by CreateDevice itself, before any data format or Acquire.
    EXPECT_EQ(sticks.opened, (std::vector<int>{1}));
    // Creation leaves one reference, AddRef makes it 2 and Release brings it back to 1. The
    // joystick stays open until the count reaches 0.
    EXPECT_EQ(device->AddRef(), 2u);
    EXPECT_EQ(device->Release(), 1u);
    EXPECT_TRUE(sticks.closed.empty());
    device->Release();
    // Keeps TearDown from releasing the device again.
    device = nullptr;
    EXPECT_EQ(sticks.closed, (std::vector<int>{1}));
}

TEST_F(DirectInputTest, StateNeedsFormatAndAcquisition) {
    create(0);
    DIJOYSTATE state;
    EXPECT_EQ(device->Acquire(), DIERR_INVALIDPARAM);  // no data format yet
    // The foreground flag alone is refused, because the exclusive or non-exclusive choice is
    // missing.
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_FOREGROUND), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE), DI_OK);
    // A format that does not match the joystick record is refused.
    DIDATAFORMAT small{sizeof(DIDATAFORMAT), 16};
    EXPECT_EQ(device->SetDataFormat(&small), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
    // A format alone is not enough: reading and polling both need Acquire first.
    EXPECT_EQ(device->GetDeviceState(sizeof(state), &state), DIERR_NOTACQUIRED);
    EXPECT_EQ(device->Poll(), DIERR_NOTACQUIRED);
    EXPECT_EQ(device->Acquire(), DI_OK);
    // Acquiring again succeeds without effect, so callers may repeat it.
    EXPECT_EQ(device->Acquire(), DI_NOEFFECT);
    // The format is locked while the device is acquired, even when it is the same one again.
    EXPECT_EQ(device->SetDataFormat(&c_dfDIJoystick), DIERR_ACQUIRED);
    // The size must be that of the record the format describes, and 16 bytes is not.
    EXPECT_EQ(device->GetDeviceState(16, &state), DIERR_INVALIDPARAM);
    ASSERT_EQ(device->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 7);
    EXPECT_EQ(state.rgbButtons[2], 0x80);

    // A lost joystick leaves the caller's record alone and must be acquired again.
    sticks.readResult = DIERR_INPUTLOST;
    // 99 differs from the scripted 7, so a partial or late copy into the caller's record would be
    // noticed.
    state.lX = 99;
    EXPECT_EQ(device->GetDeviceState(sizeof(state), &state), DIERR_INPUTLOST);
    EXPECT_EQ(state.lX, 99);
    EXPECT_FALSE(device->isAcquired());
    sticks.acquireResult = DIERR_UNPLUGGED;
    EXPECT_EQ(device->Acquire(), DIERR_UNPLUGGED);
    EXPECT_FALSE(device->isAcquired());
    // The failed Acquire left nothing to give up, so Unacquire reports no effect.
    EXPECT_EQ(device->Unacquire(), DI_NOEFFECT);
}

// The header says how dwObj is to be read. With DIPH_BYOFFSET it is an offset into the data
// format, which is why the format has to be set before the range can be found.
TEST_F(DirectInputTest, AxisRangesAreFoundByOffset) {
    create(0);
    DIPROPRANGE range;
    range.diph.dwSize = sizeof(DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    range.diph.dwHow = DIPH_BYOFFSET;
    range.diph.dwObj = DIJOFS_RZ;
    EXPECT_EQ(device->GetProperty(DIPROP_RANGE, &range.diph), DIERR_INVALIDPARAM);  // no format
    device->SetDataFormat(&c_dfDIJoystick);
    ASSERT_EQ(device->GetProperty(DIPROP_RANGE, &range.diph), DI_OK);
    // 0 to 255 is the range of the rotation axis. The X axis would have given -10 to 10.
    EXPECT_EQ(range.lMin, 0);
    EXPECT_EQ(range.lMax, 255);
    // The joystick format has a Y offset, but the scripted stick has no such axis, so the object
    // is not found.
    range.diph.dwObj = DIJOFS_Y;
    EXPECT_EQ(device->GetProperty(DIPROP_RANGE, &range.diph), DIERR_OBJECTNOTFOUND);
    EXPECT_EQ(device->GetProperty(7, &range.diph), DIERR_UNSUPPORTED);
}

// Parallel lists filled by listObject: entry k of both belongs to the same object.
struct Objects {
    std::vector<std::string> names;
    std::vector<DWORD> offsets;
};

BOOL listObject(const DIDEVICEOBJECTINSTANCEW* object, void* pvRef) {
    auto* objects = static_cast<Objects*>(pvRef);
    objects->names.push_back(object->tszName);
    objects->offsets.push_back(object->dwOfs);
    return DIENUM_CONTINUE;
}

TEST_F(DirectInputTest, ObjectsAreListedByType) {
    create(0);
    Objects axes;
    EXPECT_EQ(device->EnumObjects(listObject, &axes, DIDFT_AXIS), DI_OK);
    EXPECT_EQ(axes.names, (std::vector<std::string>{"X Axis", "Z Rotation"}));
    Objects all;
    device->EnumObjects(listObject, &all, DIDFT_ALL);
    // Axes come first, then hats, then buttons: 2 + 1 + 3 = 6 entries. The three buttons sit at
    // consecutive offsets.
    EXPECT_EQ(all.offsets, (std::vector<DWORD>{DIJOFS_X, DIJOFS_RZ, DIJOFS_POV0, DIJOFS_BUTTON0,
                                                DIJOFS_BUTTON0 + 1, DIJOFS_BUTTON0 + 2}));
}

// Fixture for the older interface, used for the system keyboard and mouse that TwoSticks also
// scripts. The release order matters here as well, since releasing an acquired mouse calls back
// into devices.
class SystemDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setInputDevices(&devices);
        ASSERT_EQ(DirectInputCreateA(nullptr, 0x0700, &dinput, nullptr), DI_OK);
    }
    void TearDown() override {
        if (device != nullptr) device->Release();
        dinput->Release();
        setInputDevices(nullptr);
    }

    TwoSticks devices;
    IDirectInput* dinput = nullptr;
    IDirectInputDevice* device = nullptr;
};

// 0x0700 is accepted in SetUp. 0x0800 counts as too new and 0x0200 as too old, and a refusal
// clears the pointer.
TEST_F(SystemDeviceTest, TheOlderCreationTakesVersionsUpToSeven) {
    IDirectInput* other = reinterpret_cast<IDirectInput*>(1);
    EXPECT_EQ(DirectInputCreateA(nullptr, 0x0800, &other, nullptr), DIERR_BETADIRECTINPUTVERSION);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(DirectInputCreateA(nullptr, 0x0200, &other, nullptr), DIERR_OLDDIRECTINPUTVERSION);
}

TEST_F(SystemDeviceTest, TheKeyboardReadsKeyBytesByDirectInputCode) {
    ASSERT_EQ(dinput->CreateDevice(GUID_SysKeyboard, &device, nullptr), DI_OK);
    // The keyboard accepts its own format and not the joystick's.
    EXPECT_EQ(device->SetDataFormat(&c_dfDIJoystick), DIERR_INVALIDPARAM);
    ASSERT_EQ(device->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    std::uint8_t keys[256];
    EXPECT_EQ(device->GetDeviceState(256, keys), DIERR_NOTACQUIRED);
    ASSERT_EQ(device->Acquire(), DI_OK);
    // The keyboard has nothing to poll, so an acquired device answers with no effect rather than
    // an error.
    EXPECT_EQ(device->Poll(), DI_NOEFFECT);
    // The script is indexed by SDL scancode and holds 1 for a held key. The device must translate
    // the index to a DIK code and the value to 0x80.
    devices.keys[SDL_SCANCODE_ESCAPE] = 1;
    devices.keys[SDL_SCANCODE_KP_ENTER] = 1;
    ASSERT_EQ(device->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
    EXPECT_EQ(keys[DIK_NUMPADENTER], 0x80);
    // The keypad's Enter has its own code and must not show up as the main Return key.
    EXPECT_EQ(keys[DIK_RETURN], 0);
    // A failed read keeps the caller's bytes and needs a new Acquire.
    devices.keyboardFails = true;
    EXPECT_EQ(device->GetDeviceState(256, keys), DIERR_INPUTLOST);
    EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
    devices.keyboardFails = false;
    // The keyboard works again, but the failed read dropped the acquisition, so reading is refused
    // until Acquire is called.
    EXPECT_EQ(device->GetDeviceState(256, keys), DIERR_NOTACQUIRED);
    EXPECT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->GetDeviceState(256, keys), DI_OK);
}

TEST_F(SystemDeviceTest, AKeyTappedBetweenTwoReadsIsDownAtTheNextReadOnly) {
    devices.presses[SDL_SCANCODE_X] = 3; // pressed before the device was taken: not a tap
    std::uint8_t keys[256];
    ASSERT_EQ(dinput->CreateDevice(GUID_SysKeyboard, &device, nullptr), DI_OK);
    ASSERT_EQ(device->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    // Acquire takes the current press totals as its baseline. X stands at 3 here and at the next
    // read, so the difference is 0 and no tap is reported.
    ASSERT_EQ(device->Acquire(), DI_OK);
    devices.keys[SDL_SCANCODE_LSHIFT] = 1; // held throughout
    devices.presses[SDL_SCANCODE_LSHIFT] += 1;
    devices.presses[SDL_SCANCODE_SPACE] += 2; // tapped twice, up again
    // Space went from 0 to 2 presses and is up again, so it reads as down through the counts
    // alone. Two taps within one interval still give a single 0x80.
    ASSERT_EQ(device->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_SPACE], 0x80);
    EXPECT_EQ(keys[DIK_LSHIFT], 0x80);
    EXPECT_EQ(keys[DIK_X], 0);
    // The previous read moved the baseline for Space to 2, so nothing new is left to report. Left
    // Shift is still down because it is held.
    ASSERT_EQ(device->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_SPACE], 0) << "a tap reads as down once";
    EXPECT_EQ(keys[DIK_LSHIFT], 0x80);
    devices.keys[SDL_SCANCODE_LSHIFT] = 0;
    // A released key without a new press reads as up at once. Its earlier press was already used
    // up by the first read.
    ASSERT_EQ(device->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_LSHIFT], 0);
    // Taps while the device is lost count from the next Acquire on.
    devices.keyboardFails = true;
    EXPECT_EQ(device->GetDeviceState(256, keys), DIERR_INPUTLOST);
    devices.presses[SDL_SCANCODE_SPACE] += 1;
    devices.keyboardFails = false;
    // The total for Space rose from 2 to 3 while the device was lost. The new Acquire starts from
    // 3, so the read below finds no tap.
    ASSERT_EQ(device->Acquire(), DI_OK);
    ASSERT_EQ(device->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_SPACE], 0);
}

TEST_F(SystemDeviceTest, TheMouseReportsMotionOrRunningSumsAndCapturesWhenExclusive) {
    ASSERT_EQ(dinput->CreateDevice(GUID_SysMouse, &device, nullptr), DI_OK);
    ASSERT_EQ(device->SetDataFormat(&c_dfDIMouse), DI_OK);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    DIPROPDWORD mode;
    mode.diph.dwSize = sizeof(DIPROPDWORD);
    mode.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    mode.diph.dwHow = DIPH_DEVICE;
    // 7 is neither the relative nor the absolute mode, so it must be refused.
    mode.dwData = 7;
    EXPECT_EQ(device->SetProperty(DIPROP_AXISMODE, &mode.diph), DIERR_INVALIDPARAM);
    mode.dwData = DIPROPAXISMODE_REL;
    ASSERT_EQ(device->SetProperty(DIPROP_AXISMODE, &mode.diph), DI_OK);

    // Movement from before Acquire. It becomes the baseline, so a later total of 130 is reported
    // as 130 - 100 = 30.
    devices.mouse.x = 100;
    ASSERT_EQ(device->Acquire(), DI_OK);
    // Exclusive access switches the mouse to relative mode at Acquire, not already when the
    // cooperative level is set.
    EXPECT_TRUE(devices.relative);
    // The axis mode is locked while the device is acquired, like the data format.
    EXPECT_EQ(device->SetProperty(DIPROP_AXISMODE, &mode.diph), DIERR_ACQUIRED);
    devices.mouse.x = 130;
    devices.mouse.y = -5;
    devices.mouse.wheel = 240;
    devices.mouse.buttons[1] = 1;
    DIMOUSESTATE state;
    ASSERT_EQ(device->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 30);
    EXPECT_EQ(state.lY, -5);
    EXPECT_EQ(state.lZ, 240);
    EXPECT_EQ(state.rgbButtons[0], 0);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    // The totals have not changed since the last read, so relative mode reports no motion.
    ASSERT_EQ(device->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 0);

    // Absolute mode: running sums, whose differences are the motion.
    EXPECT_EQ(device->Unacquire(), DI_OK);
    EXPECT_FALSE(devices.relative);
    mode.dwData = DIPROPAXISMODE_ABS;
    ASSERT_EQ(device->SetProperty(DIPROP_AXISMODE, &mode.diph), DI_OK);
    device->Acquire();
    devices.mouse.x = 150;
    ASSERT_EQ(device->GetDeviceState(sizeof(state), &state), DI_OK);
    // The total itself is reported, not the 20 moved since the earlier 130.
    EXPECT_EQ(state.lX, 150);
    // Released while acquired: the cursor is let go too.
    device->Release();
    // The fixture must not release the device a second time.
    device = nullptr;
    EXPECT_FALSE(devices.relative);
}

// Angles run clockwise from up, and a centred hat gives 0xFFFFFFFF rather than an angle. Up and
// right together are 1 + 2 = 3, which is 45 degrees or 4500.
TEST(SdlInputDevicesTest, HatsBecomeHundredthsOfADegree) {
    // SDL's hat bits: up 1, right 2, down 4, left 8.
    const std::pair<std::uint8_t, std::uint32_t> cases[] = {
        {0, 0xFFFFFFFFu}, {1, 0},     {3, 4500},  {2, 9000},  {6, 13500},
        {4, 18000},       {12, 22500}, {8, 27000}, {9, 31500},
    };
    for (const auto& c : cases) EXPECT_EQ(SdlInputDevices::hatToPov(c.first), c.second) << int(c.first);
}

// A tap whose key events SDL queues between two reads of the system keyboard
// on the SDL device layer, as a player's short press between two polls.
TEST(SdlInputDevicesTest, AKeyTappedBetweenPollsIsSeenAtTheNextPoll) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    // Makes sure no scripted devices are installed, so the keyboard below is read through SDL.
    setInputDevices(nullptr);
    IDirectInput* dinput = nullptr;
    ASSERT_EQ(DirectInputCreateA(nullptr, 0x0700, &dinput, nullptr), DI_OK);
    IDirectInputDevice* keyboard = nullptr;
    ASSERT_EQ(dinput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    // The device must be acquired before the events are pushed, since presses made earlier fall
    // into the baseline and do not count as taps.
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    // Queues a handmade key event. SDL_PushEvent does not change SDL's own table of held keys, so
    // the tap can be seen through the event alone.
    const auto push = [](Uint32 type, SDL_Scancode scancode, Uint8 repeat) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = scancode;
        event.key.repeat = repeat;
        SDL_PushEvent(&event);
    };
    std::uint8_t keys[256];
    push(SDL_KEYDOWN, SDL_SCANCODE_RETURN, 0);
    push(SDL_KEYUP, SDL_SCANCODE_RETURN, 0);
    push(SDL_KEYDOWN, SDL_SCANCODE_Z, 1); // a repeat is no new press
    // The window's message loop takes the events off the queue before the poll.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
    // The queue is already empty here, so the press must have been noted when the event was
    // pushed. Looking through the queue at read time would miss it.
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_RETURN], 0x80);
    EXPECT_EQ(keys[DIK_Z], 0);
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_RETURN], 0);
    // The device and its interface are released while the event subsystem is still running.
    keyboard->Release();
    dinput->Release();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(SdlInputDevicesTest, HeadlessDevicesAnswerWithoutHardware) {
    SdlInputDevices devices;
    // Filled with 0xFF so that 512 zeros prove that every byte was written, not merely left alone.
    std::vector<std::uint8_t> keys(512, 0xFF);
    EXPECT_TRUE(devices.readKeys(keys.data()));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), 0), 512);
    EXPECT_GE(devices.joystickCount(), 0);
    DIJOYSTATE state;
    // An index without a joystick must give a failure code rather than a state.
    EXPECT_LT(devices.readJoystick(99, state), 0);
    // Grabbing and letting go must work without a window, and the pair leaves the cursor free.
    devices.setCursorGrab(true);
    devices.setCursorGrab(false);
}

} // namespace
