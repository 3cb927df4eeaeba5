#pragma once
// Records, identifiers, flags and result codes of the DirectInput-style
// interface (host/input/IDirectInput8.h): joysticks, and the system keyboard
// and mouse. Texts cross the host layer
// as UTF-8, so the device and object names are std::string.

#include <cstdint>
#include <string>

#include "host/win32/ResultNames.h"
#include "host/win32/Win32Types.h"

namespace host {

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend bool operator==(const GUID& a, const GUID& b) {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) {
            return false;
        }
        for (int i = 0; i < 8; ++i) {
            if (a.Data4[i] != b.Data4[i]) {
                return false;
            }
        }
        return true;
    }
};

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

// The joystick record of c_dfDIJoystick: 80 bytes, in this field order.
struct DIJOYSTATE {
    std::int32_t lX = 0;
    std::int32_t lY = 0;
    std::int32_t lZ = 0;
    std::int32_t lRx = 0;
    std::int32_t lRy = 0;
    std::int32_t lRz = 0;
    std::int32_t rglSlider[2] = {};
    std::uint32_t rgdwPOV[4] = {};   // hundredths of a degree clockwise from up; centred = 0xFFFFFFFF
    std::uint8_t rgbButtons[32] = {}; // 0x80 while pressed
};
static_assert(sizeof(DIJOYSTATE) == 80, "DIJOYSTATE is 80 bytes");

// Byte offsets of the eight axes in DIJOYSTATE, in field order.
constexpr DWORD DIJOFS_X = 0;
constexpr DWORD DIJOFS_Y = 4;
constexpr DWORD DIJOFS_Z = 8;
constexpr DWORD DIJOFS_RX = 12;
constexpr DWORD DIJOFS_RY = 16;
constexpr DWORD DIJOFS_RZ = 20;
constexpr DWORD DIJOFS_SLIDER0 = 24;
constexpr DWORD DIJOFS_SLIDER1 = 28;
constexpr DWORD DIJOFS_POV0 = 32;
constexpr DWORD DIJOFS_BUTTON0 = 48;

// The mouse record of c_dfDIMouse: 16 bytes. Axes are relative motion or,
// in absolute axis mode, running sums; the wheel counts 120 a notch.
struct DIMOUSESTATE {
    std::int32_t lX = 0;
    std::int32_t lY = 0;
    std::int32_t lZ = 0;
    std::uint8_t rgbButtons[4] = {};  // 0x80 while pressed: left, right, middle, first extra
};
static_assert(sizeof(DIMOUSESTATE) == 16, "DIMOUSESTATE is 16 bytes");

struct DIDATAFORMAT {
    DWORD dwSize = 0;
    DWORD dwDataSize = 0;
};
// The data formats the stand-in supports: 80-byte DIJOYSTATE, 256 key bytes
// indexed by DIK_ code (0x80 while down), 16-byte DIMOUSESTATE.
extern const DIDATAFORMAT c_dfDIJoystick;
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;

struct DIPROPHEADER {
    DWORD dwSize = 0;
    DWORD dwHeaderSize = 0;
    DWORD dwObj = 0;
    DWORD dwHow = 0;
};

struct DIPROPRANGE {
    DIPROPHEADER diph;
    std::int32_t lMin = 0;
    std::int32_t lMax = 0;
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData = 0;
};
static_assert(sizeof(DIPROPHEADER) == 16 && sizeof(DIPROPRANGE) == 24 && sizeof(DIPROPDWORD) == 20,
              "DirectInput property sizes");

// Property identifiers (GetProperty's and SetProperty's first argument).
using REFGUID_PROPERTY = std::uintptr_t;
constexpr REFGUID_PROPERTY DIPROP_AXISMODE = 2;
constexpr REFGUID_PROPERTY DIPROP_RANGE = 4;
constexpr DWORD DIPROPAXISMODE_ABS = 0;
constexpr DWORD DIPROPAXISMODE_REL = 1;

constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;

struct DIDEVICEINSTANCEW {
    DWORD dwSize = 0;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType = 0;
    std::string tszInstanceName;
    std::string tszProductName;
};

struct DIDEVICEOBJECTINSTANCEW {
    DWORD dwSize = 0;
    GUID guidType;
    DWORD dwOfs = 0;
    DWORD dwType = 0;
    std::string tszName;
};

using LPDIENUMDEVICESCALLBACKW = BOOL (*)(const DIDEVICEINSTANCEW* devInstance, void* pvRef);
using LPDIENUMDEVICEOBJECTSCALLBACKW = BOOL (*)(const DIDEVICEOBJECTINSTANCEW* objectInstance, void* pvRef);

constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

constexpr DWORD DI8DEVCLASS_ALL = 0;
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x1;

// Object types (EnumObjects' filter and the type of each object).
constexpr DWORD DIDFT_ALL = 0x0;
constexpr DWORD DIDFT_RELAXIS = 0x1;
constexpr DWORD DIDFT_ABSAXIS = 0x2;
constexpr DWORD DIDFT_AXIS = 0x3;
constexpr DWORD DIDFT_PSHBUTTON = 0x4;
constexpr DWORD DIDFT_BUTTON = 0xC;
constexpr DWORD DIDFT_POV = 0x10;

constexpr DWORD DISCL_EXCLUSIVE = 0x1;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
constexpr DWORD DISCL_FOREGROUND = 0x4;
constexpr DWORD DISCL_BACKGROUND = 0x8;

constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1;
constexpr HRESULT DIERR_GENERIC = HRESULT(0x80004005u);
constexpr HRESULT DIERR_UNSUPPORTED = HRESULT(0x80004001u);
constexpr HRESULT DIERR_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT DIERR_DEVICENOTREG = HRESULT(0x80040154u);
constexpr HRESULT DIERR_NOTFOUND = HRESULT(0x80070002u);
constexpr HRESULT DIERR_OBJECTNOTFOUND = HRESULT(0x80070002u);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = HRESULT(0x80070005u);
constexpr HRESULT DIERR_NOTACQUIRED = HRESULT(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = HRESULT(0x8007001Eu);
constexpr HRESULT DIERR_INVALIDPARAM = HRESULT(0x80070057u);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = HRESULT(0x8007047Eu);
constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = HRESULT(0x80070481u);
constexpr HRESULT DIERR_ACQUIRED = HRESULT(0x800700AAu);
constexpr HRESULT DIERR_UNPLUGGED = HRESULT(0x80040209u);

// Interface, device and object-type identifiers.
extern const GUID IID_IDirectInput8;
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID GUID_XAxis;
extern const GUID GUID_YAxis;
extern const GUID GUID_ZAxis;
extern const GUID GUID_RxAxis;
extern const GUID GUID_RyAxis;
extern const GUID GUID_RzAxis;
extern const GUID GUID_Slider;
extern const GUID GUID_Button;
extern const GUID GUID_Key;
extern const GUID GUID_POV;
extern const GUID GUID_Unknown;

} // namespace host
