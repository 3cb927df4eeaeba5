#pragma once
// The DirectInput-style root object: lists the attached joysticks as game
// controllers and creates device objects for them and for the system
// keyboard and mouse. Reference counted: Release() deletes it at zero.

#include <atomic>

#include "host/input/DirectInputDefs.h"

namespace host {

class IDirectInputDevice8;
class InputDevices;

class IDirectInput8 {
public:
    explicit IDirectInput8(InputDevices& devices);
    IDirectInput8(const IDirectInput8&) = delete;
    IDirectInput8& operator=(const IDirectInput8&) = delete;

    std::uint32_t AddRef();
    std::uint32_t Release();

    // Calls back once per joystick (game controllers, or all devices) until
    // the callback returns DIENUM_STOP.
    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKW callback, void* pvRef, DWORD flags);
    // A device object for GUID_SysKeyboard, GUID_SysMouse or the joystick
    // whose guidInstance was listed.
    HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8** device, void* outer);

    // The instance identifier of joystick index.
    static GUID instanceGuid(int index);

private:
    ~IDirectInput8() = default;

    InputDevices& devices;
    std::atomic<std::uint32_t> references{1};
};

// Creates the root object on the installed device layer (inputDevices()).
// version must be DIRECTINPUT_VERSION, riid IID_IDirectInput8 and outer null.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, const GUID& riid, void** out, void* outer);

// The older interface that DirectInputCreateA hands out offers the same calls.
using IDirectInput = IDirectInput8;
using IDirectInputDevice = IDirectInputDevice8;

// The same root object for callers of the older interface: version 0x0300 to
// 0x0700; outer must be null.
HRESULT DirectInputCreateA(HINSTANCE instance, DWORD version, IDirectInput** out, void* outer);

} // namespace host
