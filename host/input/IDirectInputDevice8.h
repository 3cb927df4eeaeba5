#pragma once
// A DirectInput-style joystick device on the device layer (InputDevices). It
// follows the rules callers rely on: no state before the data format is set
// and the device acquired; a failed read unacquires it, so the caller's
// Acquire decides when reading resumes. Reference counted: Release() deletes
// it at zero and lets go of the joystick.

#include <atomic>

#include "host/input/DirectInputDefs.h"

namespace host {

class InputDevices;

class IDirectInputDevice8 {
public:
    IDirectInputDevice8(InputDevices& devices, int index);
    IDirectInputDevice8(const IDirectInputDevice8&) = delete;
    IDirectInputDevice8& operator=(const IDirectInputDevice8&) = delete;

    std::uint32_t AddRef();
    std::uint32_t Release();

    // Exactly one of DISCL_EXCLUSIVE / DISCL_NONEXCLUSIVE and one of
    // DISCL_FOREGROUND / DISCL_BACKGROUND.
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    // Only the 80-byte joystick format; not while acquired.
    HRESULT SetDataFormat(const DIDATAFORMAT* format);
    // DIPROP_RANGE of one axis, addressed by its DIJOYSTATE offset.
    HRESULT GetProperty(REFGUID_PROPERTY property, DIPROPHEADER* header);
    // Axes, hats and buttons whose type matches the filter (DIDFT_ALL: every one).
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, void* pvRef, DWORD flags);
    HRESULT Acquire();
    HRESULT Unacquire();
    HRESULT Poll();
    HRESULT GetDeviceState(DWORD size, void* data);

    int joystickIndex() const { return index; }
    bool isAcquired() const { return acquired; }

private:
    ~IDirectInputDevice8();

    InputDevices& devices;
    int index;
    bool opened = false;
    bool formatSet = false;
    bool acquired = false;
    DWORD cooperativeLevel = 0;
    std::atomic<std::uint32_t> references{1};
};

} // namespace host
