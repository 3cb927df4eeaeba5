#pragma once
// A DirectInput-style device on the device layer (InputDevices): a joystick,
// the system keyboard (256 key bytes by DIK_ code) or the system mouse
// (DIMOUSESTATE; relative motion, or running sums in absolute axis mode; an
// exclusive mouse puts the cursor in relative mode while acquired). It follows
// the rules callers rely on: no state before the data format is set and the
// device acquired; a failed read unacquires it, so the caller's Acquire
// decides when reading resumes. Reference counted: Release() deletes it at
// zero and lets go of its joystick.
//
// A key pressed and let go between two reads of the keyboard reads as down
// once, at the next read, so a tap shorter than the caller's polling interval
// is not lost; presses made before Acquire do not count.

#include <array>
#include <atomic>

#include "host/input/DirectInputDefs.h"
#include "host/input/InputDevices.h"
#include "host/input/ScancodeTables.h"

namespace host {


class IDirectInputDevice8 {
public:
    enum class Kind { Joystick, Keyboard, Mouse };

    // index: the joystick's; unused for keyboard and mouse.
    IDirectInputDevice8(InputDevices& devices, Kind kind, int index);
    IDirectInputDevice8(const IDirectInputDevice8&) = delete;
    IDirectInputDevice8& operator=(const IDirectInputDevice8&) = delete;

    std::uint32_t AddRef();
    std::uint32_t Release();

    // Exactly one of DISCL_EXCLUSIVE / DISCL_NONEXCLUSIVE and one of
    // DISCL_FOREGROUND / DISCL_BACKGROUND.
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    // Only the format of the device's kind; not while acquired.
    HRESULT SetDataFormat(const DIDATAFORMAT* format);
    // DIPROP_RANGE of one joystick axis, addressed by its DIJOYSTATE offset.
    HRESULT GetProperty(REFGUID_PROPERTY property, DIPROPHEADER* header);
    // DIPROP_AXISMODE of the whole mouse (DIPROPAXISMODE_ABS or _REL); not
    // while acquired.
    HRESULT SetProperty(REFGUID_PROPERTY property, const DIPROPHEADER* header);
    // Axes, hats and buttons whose type matches the filter (DIDFT_ALL: every one).
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, void* pvRef, DWORD flags);
    HRESULT Acquire();
    HRESULT Unacquire();
    HRESULT Poll();
    HRESULT GetDeviceState(DWORD size, void* data);

    Kind deviceKind() const { return kind; }
    int joystickIndex() const { return index; }
    bool isAcquired() const { return acquired; }

private:
    ~IDirectInputDevice8();
    HRESULT readKeyboard(std::uint8_t* keys);
    HRESULT readMouse(DIMOUSESTATE& state);
    bool exclusiveMouse() const;

    InputDevices& devices;
    Kind kind;
    int index;
    DWORD dataSize;
    DWORD axisMode = DIPROPAXISMODE_REL;
    MouseTotals lastRead;
    // The keyboard's press counts at the last read (InputDevices::readKeyPresses).
    std::array<std::uint32_t, kScancodeCount> lastPresses{};
    bool formatSet = false;
    bool acquired = false;
    DWORD cooperativeLevel = 0;
    std::atomic<std::uint32_t> references{1};
};

} // namespace host
