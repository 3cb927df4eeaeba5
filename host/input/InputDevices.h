#pragma once
// The device layer under the input stand-ins: what the keyboard and the
// joysticks offer right now, and the cursor's confinement to the window. SDL2 provides it in the
// program (SdlInputDevices); tests install a scripted one, so the whole path
// from device states through the DirectInput-style objects and the keyboard
// state to the engine's input service runs without hardware.

#include <cstdint>
#include <string>
#include <vector>

#include "host/input/DirectInputDefs.h"

namespace host {

// The system mouse since the device layer started: motion summed in pixels,
// the wheel summed in 120ths of a notch, and the buttons held now (left,
// right, middle, first extra; non-zero while down).
struct MouseTotals {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t wheel = 0;
    std::uint8_t buttons[4] = {};
};

// One absolute axis of a joystick: where its value sits in DIJOYSTATE, the
// range of its values, its object type and its display name.
struct JoystickAxis {
    DWORD offset = 0;
    std::int32_t min = 0;
    std::int32_t max = 0;
    GUID type;
    std::string name;
};

// What a joystick is and what it has. At most 8 axes (the DIJOYSTATE axis
// fields), 4 hats and 32 buttons count.
struct JoystickDescription {
    std::string instanceName;
    std::string productName;
    std::vector<JoystickAxis> axes;
    int hats = 0;
    int buttons = 0;
};

class InputDevices {
public:
    virtual ~InputDevices() = default;

    // The keys held now, one byte per scancode (kScancodeCount bytes, non-zero
    // while down). False when the keyboard cannot be read.
    virtual bool readKeys(std::uint8_t* down) = 0;
    // Every key's presses counted so far, one running count per scancode
    // (kScancodeCount values), up to the last readKeys: a key that went down
    // and up again between two reads shows as a changed count although it is
    // not held. Key repeats do not count. A layer that knows only the held
    // keys keeps every count at 0.
    virtual void readKeyPresses(std::uint32_t* presses);

    // Joysticks attached now, indexed 0 ... count-1 in the order they were
    // opened by the system.
    virtual int joystickCount() = 0;
    virtual JoystickDescription describeJoystick(int index) = 0;
    // A device object holds its joystick open from creation to release.
    virtual bool openJoystick(int index) = 0;
    virtual void closeJoystick(int index) = 0;
    // Whether the joystick can be taken now (DI_OK), or why not.
    virtual HRESULT acquireJoystick(int index) = 0;
    // Brings the joystick's state up to date; fails once it is unplugged.
    virtual HRESULT pollJoystick(int index) = 0;
    // The joystick's state: axes as raw values within their ranges, hats in
    // hundredths of a degree (0xFFFFFFFF centred), buttons 0x80 while held.
    virtual HRESULT readJoystick(int index, DIJOYSTATE& state) = 0;

    // Keeps the cursor inside the focused window (captured mouse) or frees it.
    virtual void setCursorGrab(bool on) = 0;

    // The system mouse; false when it cannot be read. A layer without a mouse
    // keeps these defaults.
    virtual bool readMouse(MouseTotals& totals) {
        totals = MouseTotals();
        return true;
    }
    // Relative mode: the cursor is hidden and held in the window while every
    // motion still counts (an exclusive mouse device).
    virtual void setMouseRelative(bool on) {}
};

// The installed device layer, else the SDL2 one.
InputDevices& inputDevices();
// Installs a device layer (not owned; it must outlive its use); null puts
// back SDL2. Device objects created before keep the layer they were made on.
void setInputDevices(InputDevices* devices);

} // namespace host
