/*
 * Turns DirectInput readings into plain key bytes and a mouse position. create() makes the devices
 * and takes a first reading; after that poll() shifts keys into prevKeys, reads new ones and adds
 * the mouse's movement. A key press is the difference between two polls, so it stays visible until
 * the next one. The wait methods loop over poll() and give up once the program is asked to end.
 */
#include "classic/engine/VekInput.h"

#include "classic/engine/DisplayContext.h"
#include "host/vcl/EndRequest.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace classic {

namespace {
constexpr char kInputSetUp[] = "Input::Input()";
}  // namespace

// The display must not be null, as it is used at once for the window and size. fatal_ is set
// before create() runs because the set-up steps report through it.
VekInput::VekInput(DisplayContext* owner, int flags)
    : VekBase(owner),
      fatal_([owner](const std::string& where, const std::string& text, int code) { owner->fatalError(where, text, code); }) {
    create(static_cast<host::HWND>(owner->window()), owner->displayWidth(), owner->displayHeight(), flags);
}

VekInput::VekInput(host::HWND window, int width, int height, int flags, FatalHandler fatal)
    : VekBase(nullptr), fatal_(std::move(fatal)) {
    create(window, width, height, flags);
}

void VekInput::create(host::HWND window, int width, int height, int flags) {
    // Flags 3 enables both devices and 1 the keyboard alone; with 0, poll() does nothing.
    useKeyboard = (flags & keyboardFlag) ? 1 : 0;
    useMouse = (flags & mouseFlag) ? 1 : 0;
    // The destructor does not run for an object whose constructor throws, so the clean-up has to
    // happen here.
    try {
        check(host::DirectInputCreateA(nullptr, 0x0700, &di, nullptr), "Cannot create DirectInput object");
        if (useKeyboard) createKeyboard(window);
        if (useMouse) createMouse(window);
    } catch (...) {
        // A fatal handler that returned: let go of what was made before unwinding.
        release();
        throw;
    }

    // The poll below copies these cleared keys into prevKeys: a key held now counts as newly pressed
    // until the next poll.
    std::memset(keys, 0, sizeof keys);
    poll();
    // Must follow the poll, which adds the mouse's first axis reading to the position; this
    // overwrites the result. A 640 by 480 mode starts at 320, 240.
    setMouse(width / 2, height / 2, 0);
    mouseMinX = 0;
    mouseMinY = 0;
    mouseMaxX = width;
    mouseMaxY = height;
    mouseScale = 1.0;
}

VekInput::~VekInput() { release(); }

void VekInput::release() {
    // A null di marks everything as released, so a second call does nothing. The devices go before
    // the DirectInput object that made them.
    if (!di) return;
    if (keyboard) {
        keyboard->Unacquire();
        keyboard->Release();
    }
    if (mouse) {
        mouse->Unacquire();
        mouse->Release();
    }
    di->Release();
    di = nullptr;
    keyboard = nullptr;
    mouse = nullptr;
}

void VekInput::check(host::HRESULT result, const char* text) {
    // Anything but DI_OK counts as failure, even a success code such as S_FALSE.
    if (result == host::DI_OK) return;
    if (fatal_) fatal_(kInputSetUp, text, result);
    throw std::runtime_error(std::string(kInputSetUp) + ": " + text);
}

void VekInput::createKeyboard(host::HWND window) {
    check(di->CreateDevice(host::GUID_SysKeyboard, &keyboard, nullptr), "Cannot create keyboard device");
    // DirectInput needs the data format before Acquire and refuses a new cooperative level on an
    // acquired device, so Acquire comes last.
    check(keyboard->SetDataFormat(&host::c_dfDIKeyboard), "Cannot set keyboard format");
    check(keyboard->SetCooperativeLevel(window, host::DISCL_NONEXCLUSIVE | host::DISCL_FOREGROUND),
          "Cannot set keyboard cooperative level");
    check(keyboard->Acquire(), "Cannot aquire keyboard (don't put this application in the background while it's loading)");
}

void VekInput::createMouse(host::HWND window) {
    check(di->CreateDevice(host::GUID_SysMouse, &mouse, nullptr), "Cannot create mouse device");
    check(mouse->SetDataFormat(&host::c_dfDIMouse), "Cannot set mouse format");
    check(mouse->SetCooperativeLevel(window, host::DISCL_EXCLUSIVE | host::DISCL_FOREGROUND),
          "Cannot set mouse cooperative level");
    // The axis mode can be changed only while the device is not acquired. With DIPH_DEVICE the
    // setting covers the whole device and dwObj must be 0.
    host::DIPROPDWORD axisMode;
    axisMode.diph.dwSize = sizeof(host::DIPROPDWORD);
    axisMode.diph.dwHeaderSize = sizeof(host::DIPROPHEADER);
    axisMode.diph.dwObj = 0;
    axisMode.diph.dwHow = host::DIPH_DEVICE;
    axisMode.dwData = host::DIPROPAXISMODE_ABS;
    check(mouse->SetProperty(host::DIPROP_AXISMODE, &axisMode.diph), "Cannot set mouse axis property to absolute");
    check(mouse->Acquire(), "Cannot aquire mouse");
}

void VekInput::poll() {
    if (useKeyboard) pollKeyboard();
    if (useMouse) pollMouse();
}

void VekInput::pollKeyboard() {
    // Copied even if the read below fails: both arrays are then equal, so held keys stay down but
    // none counts as newly pressed.
    std::memcpy(prevKeys, keys, sizeof keys);
    std::uint8_t now[256];
    // A failed read (the program is not in the foreground) keeps the last key bytes; the device is
    // taken again so that reading resumes once the program is active.
    if (keyboard->GetDeviceState(sizeof now, now) != host::DI_OK) {
        keyboard->Acquire();
        return;
    }
    std::memcpy(keys, now, sizeof keys);
}

void VekInput::pollMouse() {
    // A failed read leaves mouseState alone, so the next good one adds all the movement since.
    // With mouseScale 0.5, lX going from 100 to 130 moves mouseX by 15.
    const host::DIMOUSESTATE old = mouseState;
    host::DIMOUSESTATE now;
    if (mouse->GetDeviceState(sizeof now, &now) != host::DI_OK) {
        mouse->Acquire();
        return;
    }
    mouseState = now;
    // Absolute axes are running sums: the position moves by their change since the last reading.
    mouseX += (mouseState.lX - old.lX) * mouseScale;
    mouseY += (mouseState.lY - old.lY) * mouseScale;
    mouseZ += (mouseState.lZ - old.lZ) * mouseScale;
    // Both ends are included, so mouseX can equal the display width. std::clamp requires each
    // minimum to be no greater than its maximum; mouseZ has no limits.
    mouseX = std::clamp(mouseX, double(mouseMinX), double(mouseMaxX));
    mouseY = std::clamp(mouseY, double(mouseMinY), double(mouseMaxY));
}

bool VekInput::newKeyPressed(int* code) const {
    for (int i = 0; i < 256; ++i) {
        if (isNewlyPressed(i)) {
            if (code) *code = i;
            return true;
        }
    }
    // 256 is one past the last key code, so it cannot be mistaken for a key.
    if (code) *code = 256;
    return false;
}

bool VekInput::waitKey(int* code) {
    // The stored state is tested before any poll, so a press seen by the last poll returns at
    // once.
    while (!newKeyPressed(code)) {
        // The poll pumps the display's events, which is where a close is noticed.
        if (host::EndRequest::pending()) return false;
        if (betweenPolls) betweenPolls();
        poll();
    }
    return true;
}

bool VekInput::anyKeyDown() const {
    return std::any_of(std::begin(keys), std::end(keys), [](std::uint8_t k) { return (k & 0x80) != 0; });
}

void VekInput::waitAllReleased() {
    // Starts from a fresh reading, unlike waitKey. If reads fail while a key is down, its byte
    // stays set and the wait goes on until a read succeeds or the end is requested.
    poll();
    while (anyKeyDown() && !host::EndRequest::pending()) {
        if (betweenPolls) betweenPolls();
        poll();
    }
}

// Does not apply the limits; a position outside them is pulled in by the next successful mouse
// read.
void VekInput::setMouse(int x, int y, int z) {
    mouseX = x;
    mouseY = y;
    mouseZ = z;
}

}  // namespace classic
