#pragma once
// The engine's input service. The keyboard and up to four joysticks are read
// once per frame by the poll; mouse, wheel, touch and typed characters arrive
// from the window procedure between frames and are folded in by the next
// poll. Every key and joystick control becomes one of 448 input codes with a
// current and a previous state; presses become CodeEvent records (with
// auto-repeat), mouse buttons and wheel notches ButtonEvent records, and every
// gesture (a mouse button or a finger held down) a PointerTracker. Readers
// (pointer focus, GUI toolkit, game) read the public members after the poll
// and claim records so that one press is handled once.
//
// The devices come from host/input (DirectInput-style joysticks, the keyboard
// state); what the service needs of the graphics service (the game area's
// place in the window) comes through viewportSource, and the clock through
// clock, so tests and later services can supply both.

#include <cstdint>
#include <functional>

#include "engine/core/VString.h"
#include "engine/core/VekBase.h"
#include "host/input/DirectInputDefs.h"

class ButtonEvent;
class ClassInfo;
class CodeEvent;
class PointerTracker;

namespace host {
class IDirectInput8;
class IDirectInputDevice8;
} // namespace host

// Three floats: positions and motion in client pixels or game units.
struct Vec3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend Vec3f operator+(const Vec3f& a, const Vec3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3f operator-(const Vec3f& a, const Vec3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend bool operator==(const Vec3f& a, const Vec3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    float length() const;
};

// Where the game is shown in the window: the client area (width, height), the
// viewport inside it (left, top, right, bottom in client pixels, with bars
// around it) and the game resolution (game units, y growing upwards). The
// graphics service owns these numbers; the mappings are its window-to-game and
// game-to-window conversions.
struct PointerViewport {
    std::int32_t clientWidth = 640;
    std::int32_t clientHeight = 480;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 640;
    std::int32_t bottom = 480;
    std::int32_t gameWidth = 640;
    std::int32_t gameHeight = 480;

    // clamp false (trackers): the point is first held inside the client area,
    // then mapped without a clamp, so the bars map outside the game area.
    // clamp true (the uncaptured mouse): the point ends inside the game area,
    // with z 0.
    Vec3f windowToGame(const Vec3f& window, bool clamp) const;
    // A game point, held inside the game area, as a client-pixel point.
    Vec3f gameToWindow(const Vec3f& game) const;
    // The viewport centre, truncating toward zero.
    std::int32_t centreX() const { return (left + right) / 2; }
    std::int32_t centreY() const { return (top + bottom) / 2; }
};

class VekInput {
public:
    static constexpr int kInputCodeCount = 448;
    static constexpr int kKeyboardCodeCount = 256;
    static constexpr int kMaxJoysticks = 4;
    static constexpr int kCodesPerJoystick = 48;
    static constexpr int kJoystickButtonOffset = 16;
    static constexpr int kMouseButtonCount = 7;
    // Modifier value that matches any combination in the event queries.
    static constexpr std::int32_t kAnyModifiers = 8;

    // Starts the service: settings, DirectInput, joysticks, the pointer in the
    // middle of the game area and touch mode. A failing DirectInput call is fatal.
    VekInput();
    VekInput(const VekInput&) = delete;
    VekInput& operator=(const VekInput&) = delete;
    // Unacquires and releases the joysticks and DirectInput; logs nothing.
    virtual ~VekInput();

    static ClassInfo& staticClassInfo();
    virtual ClassInfo* classInfo() const;

    // The frame poll: keyboard, trackers and button events, mouse position,
    // wheel, joysticks, code events, navigation targets, typed text.
    void poll();

    // Stick and hat of joystick j as (x, y, 0) in -1..1, y up; zero when
    // joysticks are ignored or j is not in use.
    Vec3f joystickStick(int j);
    Vec3f joystickHat(int j);

    static host::BOOL callback_EnumDevices_helper(const host::DIDEVICEINSTANCEW* devInstance, void* pvRef);
    static host::BOOL callback_EnumObjects_helper(const host::DIDEVICEOBJECTINSTANCEW* objectInstance,
                                                  void* pvRef);
    host::BOOL onEnumDevice(const host::DIDEVICEINSTANCEW* devInstance);
    host::BOOL onEnumObject(const host::DIDEVICEOBJECTINSTANCEW* objectInstance);

    // --- The pointer: input mode, mouse position, capture, mouse and touch intake. ---
    // 1 mouse, 2 touch. Every change hides the system cursor once more and
    // tells every engine object (inputModeChanged).
    void setInputMode(std::int32_t mode);
    void setMouseCapture(bool on);
    // Puts the game pointer at a game point; the system cursor follows only in
    // mouse mode, uncaptured, while the window is active.
    void setMousePosition(const Vec3f& position);
    // Called from the window procedure, with x and y in client pixels; buttons
    // count 0 left, 1 right, 2 middle, then the two side ones. An uncaptured
    // move always counts and gives up any cursor warp that waits; captured,
    // moves are dropped until the cursor arrives near the centre it was sent to.
    void onMouseMove(std::int32_t x, std::int32_t y);
    void onMouseButtonDown(std::int32_t button);
    void onMouseButtonUp(std::int32_t button);
    void onMouseWheel(std::int32_t notches);
    // Touch contacts, already in client pixels.
    void onTouchDown(std::int32_t id, std::int32_t x, std::int32_t y);
    void onTouchMove(std::int32_t id, std::int32_t x, std::int32_t y);
    void onTouchUp(std::int32_t id, std::int32_t x, std::int32_t y);
    // The first live tracker with this touchId, or null.
    PointerTracker* findPointer(std::int32_t touchId);

    // --- Event queries. owner null matches any owner; modifiers 8 any combination. ---
    CodeEvent* findCodeEvent(const void* owner, std::int32_t code, std::int32_t modifiers);
    // Succeeds only in the poll in which the code went down.
    bool claimCodeEvent(const void* owner, std::int32_t code, std::int32_t modifiers);
    ButtonEvent* findButtonEvent(const void* owner, std::int32_t button);
    bool claimButtonEvent(const void* owner, std::int32_t button);

    // --- The presentation's steps between its active level 3 and level 2. ---
    // 3 -> 2: every tracker and event record goes, the buttons read up.
    void releaseInput();
    // 2 -> 3: active again; a captured mouse is re-centred.
    void resumeInput();

    // Where the viewport comes from: engineViewport unless a test installs
    // its own.
    static PointerViewport (*viewportSource)();
    // The graphics service's current presentation (client rectangle, viewport,
    // game resolution); standardViewport while there is no graphics service.
    static PointerViewport engineViewport();
    // A 640 x 480 client area showing the whole 640 x 480 game area.
    static PointerViewport standardViewport();

    // The engine's monotonic clock in seconds (the time keeper's).
    std::function<double()> clock;

    // --- Members, as the other services and the game read them. ---
    VString inputNames[kInputCodeCount];
    std::int32_t inputMode = 0;
    std::int32_t modifiers = 0;
    VekBase pointerTrackers;
    VekBase codeEvents;
    VekBase buttonEvents;
    VekBase navigationTargets;
    Vec3f mousePosition;
    Vec3f mouseDelta;
    float mouseSensitivity = 1.0f;
    std::uint8_t ignoreJoysticks = 0;
    std::int32_t lastDevice = 0;
    VString frameText;
    VString pendingText;
    std::uint8_t bTrackKeyboard = 1;
    std::uint8_t codeState[kInputCodeCount] = {};
    std::uint8_t previousCodeState[kInputCodeCount] = {};
    double autoRepeat_rate = 0.1;
    double autoRepeat_delay = 0.25;
    std::uint32_t vkToScanCode[256] = {};
    std::uint8_t bTrackJoystick = 1;
    std::int32_t numJoysticks = 0;
    double joystickDeadZone = 0.2;
    host::DIJOYSTATE joystickState[kMaxJoysticks];
    host::DIJOYSTATE joystickRangeMin[kMaxJoysticks];
    host::DIJOYSTATE joystickRangeMax[kMaxJoysticks];
    VString joystickName[kMaxJoysticks];
    std::int32_t mouseButtonState[kMouseButtonCount] = {};
    std::int32_t mouseButtonPressFrame[kMouseButtonCount] = {-1, -1, -1, -1, -1, -1, -1};
    std::int32_t windowMousePosition[2] = {};
    std::int32_t wheelNotches = 0;
    std::int32_t wheelNotchesDelivered = 0;
    std::uint8_t mouseCaptured = 0;
    host::IDirectInput8* dxInput = nullptr;
    host::IDirectInputDevice8* joystickDevice[kMaxJoysticks] = {};
    std::uint8_t windowActive = 0;
    std::uint8_t warpRequested = 0;
    std::uint8_t awaitingWarp = 0;
    std::int32_t warpTarget[2] = {};

private:
    void releaseDevices();
    void fillVirtualKeyTable();
    void readSettings();
    void startDirectInput();
    void enumerateJoysticks();
    void readAxisRanges(int n);

    void readKeyboard();
    void mouseButtonsToEvents();
    void updateMousePosition();
    void wheelToEvents();
    void clampMousePosition();
    void readJoysticks();
    void updateCodeEvents();
    void takeFrameText();

    ButtonEvent* liveButtonEvent(std::int32_t button);
    ButtonEvent* appendButtonEvent(std::int32_t button);
    PointerTracker* firstTracker();
    PointerTracker* appendTracker(std::int32_t touchId, const Vec3f& windowPosition);
    void sampleMove(PointerTracker* tracker, std::int32_t x, std::int32_t y);
    void endTracker(PointerTracker* tracker, std::int32_t x, std::int32_t y);
    void requestWarp(std::int32_t x, std::int32_t y);
    double now() const;
    static std::int32_t nextFrameNumber();
    static std::int32_t frameNumber();
};
