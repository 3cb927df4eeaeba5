/*
 * Turns keyboard, mouse, touch and joystick activity into state and event lists that game code can
 * query and claim. The window's callbacks record positions, button states, wheel notches and
 * trackers between ticks; poll then combines them with the keyboard and joystick state it reads
 * itself. Keys and joystick controls share the codeState array, so one comparison with the
 * previous array finds the presses of both. Cursor moves are only requested here, through
 * warpTarget and warpRequested, while awaitingWarp tells onMouseMove that the cursor may not have
 * arrived yet. Input mode 1 is the mouse and 2 is touch.
 */
#include "engine/platform/VekInput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/MemoryIniFile.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "engine/platform/ButtonEvent.h"
#include "engine/platform/CodeEvent.h"
#include "engine/platform/PointerTracker.h"
#include "engine/platform/Presentation.h"
#include "engine/platform/VekGraphics.h"
#include "host/input/DikCodes.h"
#include "host/input/IDirectInput8.h"
#include "host/input/IDirectInputDevice8.h"
#include "host/input/InputDevices.h"
#include "host/input/KeyboardState.h"
#include "host/win32/Cursor.h"
#include "host/win32/VirtualKeys.h"

using namespace host;

namespace {

const VString kInputSection = U"VekInput";

// --- Settings: a missing key is first written with its default, then read. ---

MemoryIniFile* settingsFile() { return vek != nullptr ? vek->settings : nullptr; }

std::uint8_t readBoolSetting(const VString& key, bool fallback) {
    MemoryIniFile* file = settingsFile();
    if (file == nullptr) {
        return fallback ? 1 : 0;
    }
    if (!file->hasKey(kInputSection, key)) {
        file->setBool(kInputSection, key, fallback);
    }
    return file->getBool(kInputSection, key) ? 1 : 0;
}

// Like every value read from the settings, the number is kept within what the
// service can use (lowest ... highest); one that is no finite number gives the default.
double readDoubleSetting(const VString& key, double fallback, double lowest, double highest) {
    MemoryIniFile* file = settingsFile();
    if (file == nullptr) {
        return fallback;
    }
    if (!file->hasKey(kInputSection, key)) {
        file->setDouble(kInputSection, key, fallback);
    }
    const double value = file->getDouble(kInputSection, key);
    // The finite check has to come first, because clamping a NaN gives NaN back. With limits of
    // 0.0 and 1.0, a stored 1.7 becomes 1.0, while an infinite value gives the fallback.
    return std::isfinite(value) ? std::clamp(value, lowest, highest) : fallback;
}

// --- Small arithmetic. ---

float clampInputUnit(float value) { return std::clamp(value, -1.0f, 1.0f); }

Vec3f clampedPlanar(Vec3f v) { return {clampInputUnit(v.x), clampInputUnit(v.y), 0.0f}; }

// Lets loops treat the axes alike by number, 0 to 7. The order must agree with kAxisNames and with
// the offsets in readAxisRanges, and the index is not checked.
std::int32_t* axisField(DIJOYSTATE& state, int axis) {
    std::int32_t* fields[8] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                               &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
    return fields[axis];
}

const char32_t* const kAxisNames[8] = {U"lX",  U"lY",  U"lZ",           U"lRx",
                                       U"lRy", U"lRz", U"rglSlider[0]", U"rglSlider[1]"};

// A joystick record as the start-up log writes it.
VString describeJoyState(const DIJOYSTATE& s) {
    VString text = format(U"lX=^ lY=^ lZ=^ lRx=^ lRy=^ lRz=^ rglSlider[2]=^ ^ rgdwPOV[4]=^ ^ ^ ^  rgbButtons[32]=",
                          s.lX, s.lY, s.lZ, s.lRx, s.lRy, s.lRz, s.rglSlider[0], s.rglSlider[1], s.rgdwPOV[0],
                          s.rgdwPOV[1], s.rgdwPOV[2], s.rgdwPOV[3]);
    for (int b = 0; b < 32; ++b) {
        if (b > 0) {
            text += U' ';
        }
        const std::uint32_t value = s.rgbButtons[b];
        if (value < 10) {
            text += U'0';
        }
        text += format(U"^", value);
    }
    return text;
}

// The modifier combination from which of shift, control and alt are held.
std::int32_t modifierValue(bool shift, bool control, bool alt) {
    // Pairs are tested before single keys, since control with alt would otherwise be taken for
    // control alone. The results are plain numbers and not bit flags: 0 none, 1 shift, 2 control,
    // 3 alt, 4 control and alt, 5 shift and control, 6 shift and alt, 7 all three.
    if (control && alt) {
        return shift ? 7 : 4;
    }
    if (control) {
        return shift ? 5 : 2;
    }
    if (alt) {
        return shift ? 6 : 3;
    }
    return shift ? 1 : 0;
}

// Variation selectors, skin-tone modifiers, tags, the zero-width joiner and
// the two gender signs: the parts of emoji sequences that the game's fonts
// cannot draw and that would otherwise reach text fields on their own.
bool droppedFromText(char32_t c) {
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0000 && c <= 0xE007F) ||
           c == 0x200D || c == 0x2640 || c == 0x2642;
}

// The first child of a list root that is not marked for deletion.
template <class T>
T* firstLive(VekBase& root) {
    // Nodes marked for deletion can still be linked, so the search steps over them. The cast is
    // unchecked: the list must hold nothing but T.
    for (BasicLink* node = root.firstChild; node != nullptr; node = node->next) {
        if (node->pendingDelete == 0) {
            return static_cast<T*>(node);
        }
    }
    return nullptr;
}

double fallbackClock() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// --- Vec3f and PointerViewport -------------------------------------------------------------

float Vec3f::length() const { return std::sqrt(x * x + y * y + z * z); }

namespace {

// A fraction of a span; a span of zero width gives 0.
float fraction(float value, float from, float to) { return to != from ? (value - from) / (to - from) : 0.0f; }

} // namespace

// Window y runs downwards and game y upwards, so the vertical fraction is taken from bottom to
// top. Without clamp, the point is held inside the client area but may land outside the game area;
// with clamp, the result is held to the game area and z becomes 0. For a viewport from 100 to 900
// and a game width of 400, x = 50 gives the fraction -0.0625 and so -25, or 0 with clamp.
Vec3f PointerViewport::windowToGame(const Vec3f& window, bool clamp) const {
    float x = window.x;
    float y = window.y;
    if (!clamp) {
        x = std::clamp(x, 0.0f, float(clientWidth));
        y = std::clamp(y, 0.0f, float(clientHeight));
    }
    float fx = fraction(x, float(left), float(right));
    float fy = fraction(y, float(bottom), float(top));
    if (clamp) {
        fx = std::clamp(fx, 0.0f, 1.0f);
        fy = std::clamp(fy, 0.0f, 1.0f);
        return {float(gameWidth) * fx, float(gameHeight) * fy, 0.0f};
    }
    return {float(gameWidth) * fx, float(gameHeight) * fy, window.z};
}

// Reverses windowToGame for points inside the game area; points outside are first brought to its
// edge. A game size of zero gives the fraction 0 and thus the left or bottom edge.
Vec3f PointerViewport::gameToWindow(const Vec3f& game) const {
    const float fx = std::clamp(fraction(game.x, 0.0f, float(gameWidth)), 0.0f, 1.0f);
    const float fy = std::clamp(fraction(game.y, 0.0f, float(gameHeight)), 0.0f, 1.0f);
    return {float(left) + float(right - left) * fx, float(bottom) + float(top - bottom) * fy, 0.0f};
}

PointerViewport VekInput::standardViewport() { return PointerViewport(); }

PointerViewport VekInput::engineViewport() {
    const VekGraphics* graphics = vek != nullptr ? vek->graphics : nullptr;
    if (graphics == nullptr) {
        return standardViewport();
    }
    const Presentation& current = graphics->presentation_current;
    PointerViewport viewport;
    viewport.clientWidth = current.windowRect.width();
    viewport.clientHeight = current.windowRect.height();
    viewport.left = current.viewport.left;
    viewport.top = current.viewport.top;
    viewport.right = current.viewport.right;
    viewport.bottom = current.viewport.bottom;
    viewport.gameWidth = graphics->gameWidth;
    viewport.gameHeight = graphics->gameHeight;
    return viewport;
}

PointerViewport (*VekInput::viewportSource)() = &VekInput::engineViewport;

// --- Class record, start and end -------------------------------------------------------------

ClassInfo& VekInput::staticClassInfo() {
    static ClassInfo record(classNameHash(U"VekInput"), U"VekInput", &record, sizeof(VekInput), nullptr);
    return record;
}

ClassInfo* VekInput::classInfo() const { return &staticClassInfo(); }

VekInput::VekInput() {
    clock = [] {
        TimeKeeper* keeper = vek != nullptr ? vek->timeKeeper : nullptr;
        return keeper != nullptr ? keeper->getMonotonicTime() : fallbackClock();
    };
    Vek::log(U"Starting...");
    for (int i = 0; i < kMaxJoysticks; ++i) {
        joystickName[i] = format(U"(^) --", i + 1);
    }
    fillVirtualKeyTable();
    // Has to run before the devices are started, because bTrackJoystick decides whether joysticks
    // are enumerated.
    readSettings();
    try {
        startDirectInput();
        if (bTrackJoystick != 0) {
            enumerateJoysticks();
        }
    } catch (...) {
        // A fatal start ends the program; what was created is still let go.
        releaseDevices();
        throw;
    }
    const PointerViewport viewport = viewportSource();
    mousePosition = {float(viewport.gameWidth / 2), float(viewport.gameHeight / 2), 0.0f};
    // Touch until the mouse is used.
    setInputMode(2);
    Vek::log(U"Started.");
}

VekInput::~VekInput() { releaseDevices(); }

// Also called when the constructor fails, since the destructor does not run then. The devices go
// first and the DirectInput object that created them last. A null dxInput means that there is
// nothing to release, so a second call does nothing.
void VekInput::releaseDevices() {
    if (dxInput == nullptr) {
        return;
    }
    for (IDirectInputDevice8*& device : joystickDevice) {
        // Slots at and above numJoysticks are null, except one whose set-up failed.
        if (device != nullptr) {
            device->Unacquire();
            device->Release();
            device = nullptr;
        }
    }
    dxInput->Release();
    dxInput = nullptr;
}

// Fills the map from Windows virtual keys to DirectInput scan codes, which readKeyboard uses as
// indices into codeState. An entry of 0 means that the key has no code and is skipped there.
void VekInput::fillVirtualKeyTable() {
    for (int i = 0; i <= 9; ++i) {
        // Virtual keys for digits are consecutive, but scan codes follow the keyboard's layout,
        // where 0 comes after 9, so each digit needs its own entry. The same holds for the letters
        // below.
        static const std::uint8_t digits[10] = {DIK_0, DIK_1, DIK_2, DIK_3, DIK_4,
                                                DIK_5, DIK_6, DIK_7, DIK_8, DIK_9};
        vkToScanCode[VK_0 + i] = digits[i];
    }
    static const std::uint8_t letters[26] = {DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I,
                                             DIK_J, DIK_K, DIK_L, DIK_M, DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R,
                                             DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z};
    for (int i = 0; i < 26; ++i) {
        vkToScanCode[VK_A + i] = letters[i];
    }
    static const std::uint8_t functionKeys[15] = {DIK_F1, DIK_F2,  DIK_F3,  DIK_F4,  DIK_F5,
                                                  DIK_F6, DIK_F7,  DIK_F8,  DIK_F9,  DIK_F10,
                                                  DIK_F11, DIK_F12, DIK_F13, DIK_F14, DIK_F15};
    for (int i = 0; i < 15; ++i) {
        vkToScanCode[VK_F1 + i] = functionKeys[i];
    }
    static const std::uint8_t pad[10] = {DIK_NUMPAD0, DIK_NUMPAD1, DIK_NUMPAD2, DIK_NUMPAD3, DIK_NUMPAD4,
                                         DIK_NUMPAD5, DIK_NUMPAD6, DIK_NUMPAD7, DIK_NUMPAD8, DIK_NUMPAD9};
    for (int i = 0; i <= 9; ++i) {
        vkToScanCode[VK_NUMPAD0 + i] = pad[i];
    }
    static const std::uint8_t pairs[][2] = {
        {VK_MULTIPLY, DIK_MULTIPLY}, {VK_ADD, DIK_ADD},       {VK_SUBTRACT, DIK_SUBTRACT},
        {VK_DECIMAL, DIK_DECIMAL},   {VK_DIVIDE, DIK_DIVIDE}, {VK_BACK, DIK_BACK},
        {VK_TAB, DIK_TAB},           {VK_RETURN, DIK_RETURN}, {VK_PAUSE, DIK_PAUSE},
        {VK_CAPITAL, DIK_CAPITAL},   {VK_ESCAPE, DIK_ESCAPE}, {VK_SPACE, DIK_SPACE},
        {VK_PRIOR, DIK_PRIOR},       {VK_NEXT, DIK_NEXT},     {VK_END, DIK_END},
        {VK_HOME, DIK_HOME},         {VK_LEFT, DIK_LEFT},     {VK_UP, DIK_UP},
        {VK_RIGHT, DIK_RIGHT},       {VK_DOWN, DIK_DOWN},     {VK_INSERT, DIK_INSERT},
        {VK_DELETE, DIK_DELETE},     {VK_NUMLOCK, DIK_NUMLOCK}, {VK_SCROLL, DIK_SCROLL},
        {VK_LSHIFT, DIK_LSHIFT},     {VK_RSHIFT, DIK_RSHIFT}, {VK_LCONTROL, DIK_LCONTROL},
        {VK_RCONTROL, DIK_RCONTROL}, {VK_LMENU, DIK_LMENU},   {VK_RMENU, DIK_RMENU},
        {VK_OEM_1, DIK_SEMICOLON},   {VK_OEM_PLUS, DIK_EQUALS}, {VK_OEM_COMMA, DIK_COMMA},
        {VK_OEM_MINUS, DIK_MINUS},   {VK_OEM_PERIOD, DIK_PERIOD}, {VK_OEM_2, DIK_SLASH},
        {VK_OEM_3, DIK_GRAVE},       {VK_OEM_4, DIK_LBRACKET}, {VK_OEM_5, DIK_BACKSLASH},
        {VK_OEM_6, DIK_RBRACKET},    {VK_OEM_7, DIK_APOSTROPHE},
    };
    for (const auto& pair : pairs) {
        vkToScanCode[pair[0]] = pair[1];
    }
}

void VekInput::readSettings() {
    bTrackKeyboard = readBoolSetting(U"bTrackKeyboard", true);
    bTrackJoystick = readBoolSetting(U"bTrackJoystick", true);
    // A dead zone is a share of the stick's travel; repeat times do not run backwards.
    const double longest = std::numeric_limits<double>::max();
    joystickDeadZone = readDoubleSetting(U"joystickDeadZone", 0.2, 0.0, 1.0);
    autoRepeat_rate = readDoubleSetting(U"autoRepeat_rate", 0.1, 0.0, longest);
    autoRepeat_delay = readDoubleSetting(U"autoRepeat_delay", 0.25, 0.0, longest);
}

void VekInput::startDirectInput() {
    // The engine object does not keep a program instance handle; the
    // DirectInput stand-in has no use for one.
    void* created = nullptr;
    VEK_CHECK_RESULT(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8, &created, nullptr),
                     U"DirectInput8Create(vek->hAppInstance, DIRECTINPUT_VERSION, IID_IDirectInput8, "
                     U"(LPVOID*)&dxInput, NULL)");
    dxInput = static_cast<IDirectInput8*>(created);
}

// EnumDevices calls onEnumDevice before it returns, so numJoysticks is final when the second loop
// starts. That loop only lists the axes of the accepted devices for the log.
void VekInput::enumerateJoysticks() {
    VEK_CHECK_RESULT(dxInput->EnumDevices(DI8DEVCLASS_GAMECTRL, callback_EnumDevices_helper, this,
                                          DIEDFL_ATTACHEDONLY),
                     U"dxInput->EnumDevices(DI8DEVCLASS_GAMECTRL, callback_EnumDevices_helper, this, "
                     U"DIEDFL_ATTACHEDONLY)");
    if (numJoysticks == 0) {
        Vek::log(U"Did not find any joysticks.");
    }
    for (int i = 0; i < numJoysticks; ++i) {
        Vek::log(format(U"Enumerating axes for device ^: '^'", i, joystickName[i]));
        VEK_CHECK_RESULT(joystickDevice[i]->EnumObjects(callback_EnumObjects_helper, this, DIDFT_AXIS),
                         U"joystickDevice[i]->EnumObjects(callback_EnumObjects_helper, this, DIDFT_AXIS)");
    }
}

BOOL VekInput::callback_EnumDevices_helper(const DIDEVICEINSTANCEW* devInstance, void* pvRef) {
    return static_cast<VekInput*>(pvRef)->onEnumDevice(devInstance);
}

BOOL VekInput::callback_EnumObjects_helper(const DIDEVICEOBJECTINSTANCEW* objectInstance, void* pvRef) {
    return static_cast<VekInput*>(pvRef)->onEnumObject(objectInstance);
}

BOOL VekInput::onEnumDevice(const DIDEVICEINSTANCEW* devInstance) {
    const VString instanceName = fromUtf8(devInstance->tszInstanceName, true);
    const VString productName = fromUtf8(devInstance->tszProductName, true);
    Vek::log(format(U"Enumerating joystick: ^ (^)", instanceName, productName));
    if (numJoysticks >= kMaxJoysticks) {
        Vek::log(U"Too many joysticks.");
        return DIENUM_CONTINUE;
    }
    const int n = numJoysticks;
    VEK_CHECK_RESULT(dxInput->CreateDevice(devInstance->guidInstance, &joystickDevice[n], nullptr),
                     U"dxInput->CreateDevice(devInstance->guidInstance, &(joystickDevice[numJoysticks]), NULL)");
    const HWND window = vek != nullptr ? static_cast<HWND>(vek->hWindowHandle) : nullptr;
    // Foreground access gives input only while the window is in front, and non-exclusive access
    // leaves the device to other programs too. Losing the foreground therefore loses the device,
    // which readJoysticks answers with Acquire.
    VEK_CHECK_RESULT(joystickDevice[n]->SetCooperativeLevel(window, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE),
                     U"joystickDevice[numJoysticks]->SetCooperativeLevel(vek->hWindowHandle, DISCL_FOREGROUND | "
                     U"DISCL_NONEXCLUSIVE)");
    // DirectInput needs a data format before a device can be acquired. This one lays the data out
    // as DIJOYSTATE, which the offsets in readAxisRanges and the GetDeviceState call in
    // readJoysticks rely on.
    VEK_CHECK_RESULT(joystickDevice[n]->SetDataFormat(&c_dfDIJoystick),
                     U"joystickDevice[numJoysticks]->SetDataFormat(&c_dfDIJoystick)");
    readAxisRanges(n);
    Vek::log(format(U"Ranges (min): ^.", describeJoyState(joystickRangeMin[n])));
    Vek::log(format(U"Ranges (max): ^.", describeJoyState(joystickRangeMax[n])));
    Vek::log(format(U"Using '^' as joystick ^.", instanceName, n));
    joystickName[n] = format(U"(^) ^", n + 1, productName);
    // Counted only when the set-up is complete, so loops up to numJoysticks do not meet a
    // half-prepared device. Displayed names count from 1, while slots and the log line above count
    // from 0.
    numJoysticks += 1;
    return DIENUM_CONTINUE;
}

// An axis whose range cannot be read keeps the minimum and maximum it had. joystickStick later
// takes equal limits on X or Y as a stick it cannot use.
void VekInput::readAxisRanges(int n) {
    static const DWORD offsets[8] = {DIJOFS_X,  DIJOFS_Y,  DIJOFS_Z,       DIJOFS_RX,
                                     DIJOFS_RY, DIJOFS_RZ, DIJOFS_SLIDER0, DIJOFS_SLIDER1};
    for (int axis = 0; axis < 8; ++axis) {
        DIPROPRANGE range;
        range.diph.dwSize = sizeof(DIPROPRANGE);
        range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        range.diph.dwHow = DIPH_BYOFFSET;
        range.diph.dwObj = offsets[axis];
        if (joystickDevice[n]->GetProperty(DIPROP_RANGE, &range.diph) >= 0) {
            *axisField(joystickRangeMin[n], axis) = range.lMin;
            *axisField(joystickRangeMax[n], axis) = range.lMax;
            Vek::log(format(U"\t^: ^-^", kAxisNames[axis], range.lMin, range.lMax));
        } else {
            Vek::log(format(U"\t^: Can't get range.", kAxisNames[axis]));
        }
    }
}

BOOL VekInput::onEnumObject(const DIDEVICEOBJECTINSTANCEW* objectInstance) {
    static const struct {
        const GUID* guid;
        const char32_t* name;
    } kinds[] = {
        {&GUID_XAxis, U"GUID_XAxis"},   {&GUID_YAxis, U"GUID_YAxis"},   {&GUID_ZAxis, U"GUID_ZAxis"},
        {&GUID_RxAxis, U"GUID_RxAxis"}, {&GUID_RyAxis, U"GUID_RyAxis"}, {&GUID_RzAxis, U"GUID_RzAxis"},
        {&GUID_Slider, U"GUID_Slider"}, {&GUID_Button, U"GUID_Button"}, {&GUID_Key, U"GUID_Key"},
        {&GUID_POV, U"GUID_POV"},       {&GUID_Unknown, U"GUID_Unknown"},
    };
    for (const auto& kind : kinds) {
        if (objectInstance->guidType == *kind.guid) {
            Vek::log(format(U"\t^", kind.name));
            break;
        }
    }
    return DIENUM_CONTINUE;
}

// --- The frame poll ----------------------------------------------------------------------------

void VekInput::poll() {
    // The previous states are taken for every code, keyboard tracking or not,
    // so that a held joystick button is one press and not one per frame.
    std::copy(std::begin(codeState), std::end(codeState), std::begin(previousCodeState));
    if (bTrackKeyboard != 0) {
        readKeyboard();
    }
    // Existing trackers and events are updated before new input is turned into events, so an event
    // appended in this poll gets its first update in the next one.
    pointerTrackers.update(0.0, 0.0);
    buttonEvents.update(0.0, 0.0);
    mouseButtonsToEvents();
    updateMousePosition();
    wheelToEvents();
    clampMousePosition();
    if (bTrackJoystick != 0) {
        readJoysticks();
    }
    // Has to follow both the keyboard and the joysticks, because it compares the complete
    // codeState with the copy taken at the start of the poll.
    updateCodeEvents();
    navigationTargets.destroyChildren();
    takeFrameText();
}

void VekInput::readKeyboard() {
    std::uint8_t keys[256] = {};
    // When the keyboard cannot be read, the codes, their previous states and the code events are
    // all dropped, so no key stays stuck. A key held through the failure then counts as a new
    // press.
    if (GetKeyboardState(keys) == FALSE) {
        std::fill(std::begin(codeState), std::end(codeState), std::uint8_t(0));
        std::fill(std::begin(previousCodeState), std::end(previousCodeState), std::uint8_t(0));
        codeEvents.destroyChildren();
        return;
    }
    for (int vk = 0; vk < 256; ++vk) {
        const std::uint32_t code = vkToScanCode[vk];
        if (code == 0) {
            continue;
        }
        // The high bit of a key's byte says that it is down; the low bit is the toggle state of
        // keys such as Caps Lock and is left out.
        const std::uint8_t down = (keys[vk] >> 7) & 1;
        codeState[code] = down;
        if (down != 0) {
            lastDevice = 3;
        }
    }
    const bool shift = codeState[DIK_LSHIFT] != 0 || codeState[DIK_RSHIFT] != 0;
    const bool control = codeState[DIK_LCONTROL] != 0 || codeState[DIK_RCONTROL] != 0;
    const bool alt = codeState[DIK_LMENU] != 0 || codeState[DIK_RMENU] != 0;
    modifiers = modifierValue(shift, control, alt);
}

// A button state is 0 for up, 1 for down and 2 for pressed and released between two polls. State 2
// still gives an event now and is then set back to 0, so the next poll releases that event.
void VekInput::mouseButtonsToEvents() {
    for (int b = 0; b < kMouseButtonCount; ++b) {
        const std::int32_t s = mouseButtonState[b];
        if (s == 0) {
            if (ButtonEvent* event = liveButtonEvent(b)) {
                event->enterState(ButtonEvent::kReleased);
            }
        } else if (liveButtonEvent(b) == nullptr) {
            appendButtonEvent(b);
        }
        if (s == 2) {
            mouseButtonState[b] = 0;
        }
    }
}

void VekInput::updateMousePosition() {
    const Vec3f old = mousePosition;
    const PointerViewport viewport = viewportSource();
    if (inputMode == 1 && mouseCaptured != 0) {
        if (windowActive != 0) {
            // While captured, the cursor serves as a motion sensor: its offset from the viewport's
            // centre moves the pointer, and it is then sent back. With sensitivity 1 and scale 2,
            // a cursor 10 pixels right of the centre moves the pointer 5 units. The y difference
            // is taken the other way round because window y runs downwards.
            const std::int32_t cx = viewport.centreX();
            const std::int32_t cy = viewport.centreY();
            // The art scale is 1 or 2 once the engine has read it; never divide by less than 1.
            const float scale = float(std::max<std::int32_t>(vek != nullptr ? vek->hq2x_generic : 1, 1));
            const float s = mouseSensitivity / scale;
            mousePosition.x += float(windowMousePosition[0] - cx) * s;
            mousePosition.y += float(cy - windowMousePosition[1]) * s;
            // The stored position is set to the centre together with the request; otherwise the
            // next poll would count the same offset again if no new move arrived.
            if (windowMousePosition[0] != cx || windowMousePosition[1] != cy) {
                windowMousePosition[0] = warpTarget[0] = cx;
                windowMousePosition[1] = warpTarget[1] = cy;
                warpRequested = 1;
            }
            // The cursor's return to the centre is then an ordinary move.
            awaitingWarp = 0;
        }
    } else if (inputMode == 1) {
        const Vec3f window{float(windowMousePosition[0]), float(windowMousePosition[1]), 0.0f};
        mousePosition = viewport.windowToGame(window, true);
    } else if (inputMode == 2) {
        if (PointerTracker* tracker = firstTracker()) {
            mousePosition = tracker->gamePosition;
        }
    }
    mouseDelta = mousePosition - old;
}

// onMouseWheel only adds up notches; a poll hands out at most one, as button 5 or 6 by direction,
// and waits while an event of that button is still live. If wheelNotches is 3 ahead, it takes at
// least three polls to catch up, and fast turning is spread out rather than lost.
void VekInput::wheelToEvents() {
    if (wheelNotchesDelivered < wheelNotches && liveButtonEvent(5) == nullptr) {
        appendButtonEvent(5);
        wheelNotchesDelivered += 1;
    }
    if (wheelNotches < wheelNotchesDelivered && liveButtonEvent(6) == nullptr) {
        appendButtonEvent(6);
        wheelNotchesDelivered -= 1;
    }
}

// Runs after updateMousePosition, so mouseDelta still holds the full motion of a captured mouse
// when the pointer itself stops at the edge of the game area.
void VekInput::clampMousePosition() {
    const PointerViewport viewport = viewportSource();
    mousePosition.x = std::clamp(mousePosition.x, 0.0f, float(viewport.gameWidth));
    mousePosition.y = std::clamp(mousePosition.y, 0.0f, float(viewport.gameHeight));
}

void VekInput::readJoysticks() {
    for (int j = 0; j < numJoysticks; ++j) {
        // While joysticks are ignored, the device is not read and its stick, hat and buttons count
        // as zero. The loop still runs, so that codes held until then are cleared and their events
        // end.
        if (ignoreJoysticks == 0) {
            joystickDevice[j]->Poll();
            if (joystickDevice[j]->GetDeviceState(sizeof(DIJOYSTATE), &joystickState[j]) != 0) {
                // Not acquired yet, or lost: take it again and read in the next poll.
                joystickDevice[j]->Acquire();
            }
        }
        // Hat and stick are added, so either can work the four direction codes, and both together
        // are limited to 1. A component has to pass 0.5: with a dead zone of 0.2, a raw 0.6
        // rescales to 0.5 and is not yet a direction, while 0.7 rescales to 0.625 and is.
        const Vec3f v = clampedPlanar(joystickHat(j) + joystickStick(j));
        // Each joystick has its own block of codes behind those of the keyboard: up, down, left
        // and right, then the 32 buttons from kJoystickButtonOffset.
        const int base = kKeyboardCodeCount + kCodesPerJoystick * j;
        codeState[base + 0] = v.y > 0.5f ? 1 : 0;
        codeState[base + 1] = v.y < -0.5f ? 1 : 0;
        codeState[base + 2] = v.x < -0.5f ? 1 : 0;
        codeState[base + 3] = v.x > 0.5f ? 1 : 0;
        bool anyButton = false;
        for (int b = 0; b < 32; ++b) {
            const bool down = ignoreJoysticks == 0 && joystickState[j].rgbButtons[b] != 0;
            codeState[base + kJoystickButtonOffset + b] = down ? 1 : 0;
            anyButton = anyButton || down;
        }
        if (anyButton || v.length() > 0.5f) {
            lastDevice = 4;
        }
    }
}

// An event is created with pressed set, and the next poll clears that. The poll that finds the
// code up sets released, and the one after it marks the event for deletion, so queries between
// polls can see both the press and the release.
void VekInput::updateCodeEvents() {
    codeEvents.update(now(), 0.0);
    for (ChildIterator it(&codeEvents, ChildIterator::kDestroyPending | ChildIterator::kIncludeDisabled);
         it.next();) {
        auto* event = static_cast<CodeEvent*>(it.current);
        if (event->released != 0) {
            event->pendingDelete = 1;
            continue;
        }
        event->pressed = 0;
        if (codeState[event->code] == 0) {
            event->released = 1;
            event->held = 0;
        }
    }
    // New events are added after the loop above, which would otherwise clear pressed at once. A
    // press is a code that is 1 now and was 0 in the copied state; a held key is 1 in both and
    // gives no further event.
    for (int c = 0; c < kInputCodeCount; ++c) {
        if (codeState[c] != 1 || previousCodeState[c] != 0) {
            continue;
        }
        auto* event = new CodeEvent();
        event->code = c;
        event->modifiers = modifiers;
        event->pressed = 1;
        event->fired = 1;
        event->held = 1;
        // autoRepeat_rate is stored as a period, not as a number of repeats per second. With the
        // default settings, the first repeat is due 0.25 after the press and the period is 0.1.
        event->nextRepeatTime = now() + autoRepeat_delay;
        event->repeatPeriod = autoRepeat_rate;
        codeEvents.appendChild(event);
    }
}

void VekInput::takeFrameText() {
    // Text gathered since the last poll is handed over whole, so it is seen for one poll only, and
    // a poll without typing leaves frameText empty.
    frameText = pendingText;
    pendingText.clear();
    frameText.erase(std::remove_if(frameText.begin(), frameText.end(), droppedFromText), frameText.end());
}

// --- Joystick vectors --------------------------------------------------------------------------

Vec3f VekInput::joystickStick(int j) {
    if (ignoreJoysticks != 0 || j < 0 || j >= numJoysticks) {
        return Vec3f();
    }
    const DIJOYSTATE& min = joystickRangeMin[j];
    const DIJOYSTATE& max = joystickRangeMax[j];
    // Equal limits leave no span to measure against, and the divisions below would be by zero.
    if (min.lX == max.lX || min.lY == max.lY) {
        return Vec3f();
    }
    const DIJOYSTATE& state = joystickState[j];
    // Raw values are brought to 0 to 1 within their range and then to -1 to 1, with y turned round
    // because DirectInput's y grows downwards. In a range of 0 to 65535, an lX of 49151 gives nx =
    // 0.75 and x = 0.5, nearly exactly.
    const double nx = std::clamp(double(state.lX - min.lX) / double(max.lX - min.lX), 0.0, 1.0);
    const double ny = std::clamp(double(state.lY - min.lY) / double(max.lY - min.lY), 0.0, 1.0);
    const float x = float(2.0 * nx - 1.0);
    const float y = float(1.0 - 2.0 * ny);
    // This test takes the sum of both axes, while rescale below takes the dead zone off each axis
    // by itself. With a dead zone of 0.2, x = y = 0.15 passes here with a sum of 0.3, but both
    // then rescale to 0.
    if (double(std::fabs(x)) + double(std::fabs(y)) <= joystickDeadZone) {
        return Vec3f();
    }
    const float dz = float(joystickDeadZone);
    const auto rescale = [dz](float value) {
        // Stretches the travel beyond the dead zone back to the full range, so that motion starts
        // from 0 without a jump: with 0.2, 0.6 becomes 0.5 and 1.0 stays 1.0. A dead zone of 1
        // would divide by zero and gives 0 instead.
        const float a = dz == 1.0f ? 0.0f : std::clamp((std::fabs(value) - dz) / (1.0f - dz), 0.0f, 1.0f);
        return value > 0.0f ? a : -a;
    };
    return clampedPlanar({rescale(x), rescale(y), 0.0f});
}

Vec3f VekInput::joystickHat(int j) {
    if (ignoreJoysticks != 0 || j < 0 || j >= numJoysticks) {
        return Vec3f();
    }
    Vec3f v;
    // Hat angles are hundredths of a degree, clockwise from up. The ranges overlap so that
    // diagonals set two axes: 4500 is up and right, 9000 is right alone. The value DirectInput
    // gives for a centred hat lies far above 42999 and matches none of them.
    for (std::uint32_t p : joystickState[j].rgdwPOV) {
        if (p < 6000 || (p >= 30001 && p <= 42999)) {
            v.y += 1.0f;
        }
        if (p >= 12001 && p <= 23999) {
            v.y -= 1.0f;
        }
        if (p >= 21001 && p <= 32999) {
            v.x -= 1.0f;
        }
        if (p >= 3001 && p <= 14999) {
            v.x += 1.0f;
        }
    }
    return clampedPlanar(v);
}

// --- The pointer -------------------------------------------------------------------------------

std::int32_t VekInput::frameNumber() { return vek != nullptr ? vek->frameNumber : 0; }

// Window messages arrive between ticks: their effects count from the next one.
std::int32_t VekInput::nextFrameNumber() { return frameNumber() + 1; }

double VekInput::now() const { return clock ? clock() : fallbackClock(); }

void VekInput::setInputMode(std::int32_t mode) {
    if (mode == inputMode) {
        return;
    }
    Vek::log(format(U"Setting input mode to ^", mode));
    inputMode = mode;
    // The game draws its own pointer; the system cursor stays hidden.
    ShowCursor(FALSE);
    // In mode 1 this asks for the cursor to be moved to where the pointer already is, so a switch
    // from touch to mouse does not make the pointer jump. It needs the new inputMode to be set
    // first.
    setMousePosition(mousePosition);
    if (vek == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(vek->objectListMutex);
    Vek::log(format(U"Notifying ^ objects.", vek->objectList.childCount));
    // A handler may delete other objects, its neighbour on the list included.
    vek->forEachListedObject([](ObjectListNode& node) { node.owner->inputModeChanged(); });
}

void VekInput::setMouseCapture(bool on) {
    if ((mouseCaptured != 0) == on) {
        return;
    }
    mouseCaptured = on ? 1 : 0;
    Vek::log(format(U"Setting mouse capture to ^", on));
    // Keep the cursor inside the window while it drives the pointer.
    inputDevices().setCursorGrab(on);
    if (inputMode != 1) {
        return;
    }
    // Leaving capture puts the cursor back where the game's pointer is. mouseCaptured is already 0
    // here, without which setMousePosition would not ask for the move.
    if (!on) {
        setMousePosition(mousePosition);
        return;
    }
    const PointerViewport viewport = viewportSource();
    windowMousePosition[0] = viewport.centreX();
    windowMousePosition[1] = viewport.centreY();
    requestWarp(viewport.centreX(), viewport.centreY());
}

void VekInput::setMousePosition(const Vec3f& position) {
    mousePosition = position;
    mouseDelta = Vec3f();
    // While captured, the cursor is kept at the centre by updateMousePosition, and an inactive
    // window should not move the user's cursor, so only the game position changes in those cases.
    if (inputMode != 1 || mouseCaptured != 0 || windowActive == 0) {
        return;
    }
    const Vec3f window = viewportSource().gameToWindow(position);
    windowMousePosition[0] = std::int32_t(window.x);
    windowMousePosition[1] = std::int32_t(window.y);
    requestWarp(windowMousePosition[0], windowMousePosition[1]);
}

// Only records the request; whoever reads warpRequested makes the move. awaitingWarp lets
// onMouseMove recognise moves that may date from before it.
void VekInput::requestWarp(std::int32_t x, std::int32_t y) {
    warpTarget[0] = x;
    warpTarget[1] = y;
    warpRequested = 1;
    awaitingWarp = 1;
}

void VekInput::onMouseMove(std::int32_t x, std::int32_t y) {
    if (awaitingWarp != 0 && mouseCaptured == 0) {
        // The player's own move wins over a pointer placed by the program:
        // the display reports the cursor's arrival in order, after anything
        // it saw before the warp, and reports nothing at all when the cursor
        // already stood on the target, so no later move can be told apart as
        // stale. A warp still to be made is given up: the cursor stays where
        // the player put it.
        warpRequested = 0;
        awaitingWarp = 0;
    } else if (awaitingWarp != 0) {
        // Captured, the pointer moves by the cursor's offset from the
        // viewport centre: moves from before the cursor was centred would be
        // counted as motion.
        const PointerViewport viewport = viewportSource();
        // A viewport narrower than 20 pixels would make every move look stale
        // and the wait endless; a move onto the target always ends it.
        const std::int32_t d = std::max((viewport.right - viewport.left) / 20, 1);
        // The tolerance is a twentieth of the viewport's width, on both axes: 40 pixels for a
        // width of 800. A move that far from the target is dropped, and the warp is asked for
        // again.
        if (std::abs(x - warpTarget[0]) >= d || std::abs(y - warpTarget[1]) >= d) {
            windowMousePosition[0] = warpTarget[0];
            windowMousePosition[1] = warpTarget[1];
            requestWarp(warpTarget[0], warpTarget[1]);
            return;
        }
        awaitingWarp = 0;
    }
    windowMousePosition[0] = x;
    windowMousePosition[1] = y;
    if (inputMode == 1) {
        if (PointerTracker* tracker = firstTracker()) {
            sampleMove(tracker, x, y);
        }
    }
}

// The first move after a tick shifts the last sample into the previous one, and later moves
// overwrite only the current sample. If moves A, B and C arrive between two ticks, the previous
// position stays the one before A and the current one ends at C, so the pair spans the whole
// motion.
void VekInput::sampleMove(PointerTracker* tracker, std::int32_t x, std::int32_t y) {
    const std::int32_t next = nextFrameNumber();
    // Several moves between two ticks keep the earliest previous sample.
    if (tracker->moveFrame != next) {
        tracker->previousSampleTime = tracker->sampleTime;
        tracker->previousWindowPosition = tracker->windowPosition;
        tracker->moveFrame = next;
    }
    tracker->sampleTime = now();
    tracker->windowPosition.x = float(x);
    tracker->windowPosition.y = float(y);
}

void VekInput::onMouseButtonDown(std::int32_t button) {
    if (button < 0 || button >= 5) {
        return;
    }
    lastDevice = 1;
    mouseButtonState[button] = 1;
    mouseButtonPressFrame[button] = frameNumber();
    if (inputMode != 1 || button != 0) {
        return;
    }
    // In mouse mode, button 0 acts as a touch with id 0. Older trackers are dropped first, so the
    // new one is the one that firstTracker finds.
    pointerTrackers.destroyChildren();
    appendTracker(0, {float(windowMousePosition[0]), float(windowMousePosition[1]), 0.0f});
}

void VekInput::onMouseButtonUp(std::int32_t button) {
    if (button < 0 || button >= 5) {
        return;
    }
    // Pressed and released before any tick saw it: still one press and release.
    mouseButtonState[button] = mouseButtonPressFrame[button] == frameNumber() ? 2 : 0;
    if (inputMode != 1) {
        return;
    }
    if (PointerTracker* tracker = firstTracker()) {
        endTracker(tracker, windowMousePosition[0], windowMousePosition[1]);
    }
}

// Giving up the touch id means that findPointer no longer matches, so a new touch with the same id
// gets a tracker of its own. The tracker itself stays in the list, where releaseFrame shows the
// next tick that it has ended.
void VekInput::endTracker(PointerTracker* tracker, std::int32_t x, std::int32_t y) {
    tracker->previousSampleTime = tracker->sampleTime;
    tracker->sampleTime = now();
    tracker->releaseFrame = nextFrameNumber();
    tracker->touchId = -1;
    tracker->windowPosition.x = float(x);
    tracker->windowPosition.y = float(y);
}

void VekInput::onMouseWheel(std::int32_t notches) {
    wheelNotches += notches;
    lastDevice = 1;
}

void VekInput::onTouchDown(std::int32_t id, std::int32_t x, std::int32_t y) {
    // A press with an id still in use means that no release was seen for the old touch. It is
    // ended here, so later moves for this id reach the new tracker.
    if (PointerTracker* previous = findPointer(id)) {
        previous->releaseFrame = nextFrameNumber();
        previous->touchId = -1;
    }
    lastDevice = 2;
    setInputMode(2);
    appendTracker(id, {float(x), float(y), 0.0f});
}

void VekInput::onTouchMove(std::int32_t id, std::int32_t x, std::int32_t y) {
    if (PointerTracker* tracker = findPointer(id)) {
        sampleMove(tracker, x, y);
    }
}

void VekInput::onTouchUp(std::int32_t id, std::int32_t x, std::int32_t y) {
    if (PointerTracker* tracker = findPointer(id)) {
        endTracker(tracker, x, y);
    }
}

PointerTracker* VekInput::appendTracker(std::int32_t touchId, const Vec3f& windowPosition) {
    auto* tracker = new PointerTracker();
    tracker->sampleTime = now();
    tracker->previousSampleTime = tracker->sampleTime;
    tracker->pressFrame = nextFrameNumber();
    tracker->touchId = touchId;
    tracker->windowPosition = windowPosition;
    tracker->previousWindowPosition = windowPosition;
    tracker->startWindowPosition = windowPosition;
    pointerTrackers.appendChild(tracker);
    return tracker;
}

PointerTracker* VekInput::firstTracker() { return firstLive<PointerTracker>(pointerTrackers); }

PointerTracker* VekInput::findPointer(std::int32_t touchId) {
    for (BasicLink* node = pointerTrackers.firstChild; node != nullptr; node = node->next) {
        auto* tracker = static_cast<PointerTracker*>(node);
        if (node->pendingDelete == 0 && tracker->touchId == touchId) {
            return tracker;
        }
    }
    return nullptr;
}

// --- Event queries -----------------------------------------------------------------------------

CodeEvent* VekInput::findCodeEvent(const void* owner, std::int32_t code, std::int32_t modifiers) {
    for (BasicLink* node = codeEvents.firstChild; node != nullptr; node = node->next) {
        auto* event = static_cast<CodeEvent*>(node);
        if (node->pendingDelete != 0 || event->code != code) {
            continue;
        }
        // The modifiers compared are those stored at the press, not those held now; kAnyModifiers
        // skips the test.
        if (modifiers != kAnyModifiers && event->modifiers != modifiers) {
            continue;
        }
        // An unclaimed event is visible to everyone, a claimed one only to its owner. A query with
        // a null owner ignores claims.
        if (owner == nullptr || event->owner == nullptr || event->owner == owner) {
            return event;
        }
    }
    return nullptr;
}

// A claim works only until the next poll, which clears pressed. From then on the event is hidden
// from other owners, but its own owner can still find it to follow the hold and the release.
bool VekInput::claimCodeEvent(const void* owner, std::int32_t code, std::int32_t modifiers) {
    CodeEvent* event = findCodeEvent(owner, code, modifiers);
    if (event == nullptr || event->pressed == 0) {
        return false;
    }
    event->owner = owner;
    return true;
}

ButtonEvent* VekInput::findButtonEvent(const void* owner, std::int32_t button) {
    for (BasicLink* node = buttonEvents.firstChild; node != nullptr; node = node->next) {
        auto* event = static_cast<ButtonEvent*>(node);
        if (node->pendingDelete != 0 || event->button != button) {
            continue;
        }
        if (owner == nullptr || event->owner == nullptr || event->owner == owner) {
            return event;
        }
    }
    return nullptr;
}

bool VekInput::claimButtonEvent(const void* owner, std::int32_t button) {
    ButtonEvent* event = findButtonEvent(owner, button);
    if (event == nullptr || event->justPressed == 0) {
        return false;
    }
    event->owner = owner;
    return true;
}

// Unlike findButtonEvent, this takes no account of owners: the poll has to find an event whoever
// claimed it, or it would append a second one for a button already held.
ButtonEvent* VekInput::liveButtonEvent(std::int32_t button) {
    for (BasicLink* node = buttonEvents.firstChild; node != nullptr; node = node->next) {
        auto* event = static_cast<ButtonEvent*>(node);
        if (node->pendingDelete == 0 && event->button == button) {
            return event;
        }
    }
    return nullptr;
}

ButtonEvent* VekInput::appendButtonEvent(std::int32_t button) {
    auto* event = new ButtonEvent(button);
    buttonEvents.appendChild(event);
    event->enterState(ButtonEvent::kPressed);
    return event;
}

// --- Presentation steps ------------------------------------------------------------------------

void VekInput::releaseInput() {
    // Drops the trackers and events in progress when input is released. codeState is left alone,
    // so this step by itself does not turn a held key into a new press. With windowActive at 0,
    // captured motion and cursor requests stop until resumeInput.
    pointerTrackers.destroyChildren();
    codeEvents.destroyChildren();
    buttonEvents.destroyChildren();
    std::fill(std::begin(mouseButtonState), std::end(mouseButtonState), 0);
    windowActive = 0;
}

void VekInput::resumeInput() {
    windowActive = 1;
    // The cursor may have been anywhere in the meantime, and its offset from the centre would
    // count as motion, so a captured mouse starts again from the centre, as in setMouseCapture.
    if (inputMode == 1 && mouseCaptured != 0) {
        const PointerViewport viewport = viewportSource();
        windowMousePosition[0] = viewport.centreX();
        windowMousePosition[1] = viewport.centreY();
        requestWarp(viewport.centreX(), viewport.centreY());
    }
}
