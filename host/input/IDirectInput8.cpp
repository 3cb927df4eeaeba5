/*
 * Implements listing and creation of devices and the two factory functions. A joystick is known to
 * callers only by an identifier computed from its index, so no list of handed-out identifiers is
 * kept: EnumDevices encodes the index, and CreateDevice recomputes the identifiers and compares.
 * CreateDevice opens a joystick on the device layer before its device object exists, and that
 * object's destructor closes it again. The factories check their arguments first, then hand out an
 * object whose single initial reference belongs to the caller.
 */
#include "host/input/IDirectInput8.h"

#include "host/input/IDirectInputDevice8.h"
#include "host/input/InputDevices.h"

namespace host {
namespace {

constexpr HRESULT kNoAggregation = HRESULT(0x80040110u);

// Instance identifiers: a fixed family with the joystick's index in Data4.
constexpr std::uint32_t kInstanceFamily = 0x6A6F7973;  // "joys"

// Differs from the instance identifier in Data2, so CreateDevice, which compares with instance
// identifiers, does not accept it.
GUID productGuid(int index) {
    GUID guid = IDirectInput8::instanceGuid(index);
    guid.Data2 = 0x5052;  // "PR"
    return guid;
}

} // namespace

IDirectInput8::IDirectInput8(InputDevices& devices) : devices(devices) {}

std::uint32_t IDirectInput8::AddRef() { return ++references; }

std::uint32_t IDirectInput8::Release() {
    // The new count is kept in a local because no member may be read after the delete.
    const std::uint32_t left = --references;
    if (left == 0) {
        delete this;
    }
    return left;
}

GUID IDirectInput8::instanceGuid(int index) {
    GUID guid;
    guid.Data1 = kInstanceFamily;
    guid.Data2 = 0x494E;  // "IN"
    guid.Data3 = 0x5354;  // "ST"
    // Stores the index with its high byte first: index 258 (0x0102) puts 0, 0, 1, 2 into Data4[4]
    // to Data4[7].
    for (int i = 0; i < 4; ++i) {
        guid.Data4[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(index) >> (8 * (3 - i)));
    }
    return guid;
}

HRESULT IDirectInput8::EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKW callback, void* pvRef, DWORD) {
    if (callback == nullptr) {
        return DIERR_INVALIDPARAM;
    }
    if (deviceClass != DI8DEVCLASS_GAMECTRL && deviceClass != DI8DEVCLASS_ALL) {
        return DI_OK;
    }
    const int count = devices.joystickCount();
    for (int index = 0; index < count; ++index) {
        const JoystickDescription description = devices.describeJoystick(index);
        // The record lives for one pass of the loop, so a callback must copy what it wants to
        // keep.
        DIDEVICEINSTANCEW instance;
        instance.dwSize = sizeof(DIDEVICEINSTANCEW);
        instance.guidInstance = instanceGuid(index);
        instance.guidProduct = productGuid(index);
        instance.dwDevType = DI8DEVTYPE_JOYSTICK;
        instance.tszInstanceName = description.instanceName;
        instance.tszProductName = description.productName;
        if (callback(&instance, pvRef) == DIENUM_STOP) {
            break;
        }
    }
    return DI_OK;
}

HRESULT IDirectInput8::CreateDevice(const GUID& instance, IDirectInputDevice8** device, void* outer) {
    if (device == nullptr) {
        return DIERR_INVALIDPARAM;
    }
    *device = nullptr;
    if (outer != nullptr) {
        return kNoAggregation;
    }
    // The system devices belong to no joystick, hence index -1, and need no open on the layer.
    if (instance == GUID_SysKeyboard || instance == GUID_SysMouse) {
        const auto kind = instance == GUID_SysKeyboard ? IDirectInputDevice8::Kind::Keyboard
                                                       : IDirectInputDevice8::Kind::Mouse;
        *device = new IDirectInputDevice8(devices, kind, -1);
        return DI_OK;
    }
    // The identifier is looked up among the joysticks attached now; one whose index has passed the
    // present count is reported as not registered.
    const int count = devices.joystickCount();
    for (int index = 0; index < count; ++index) {
        if (instanceGuid(index) == instance) {
            if (!devices.openJoystick(index)) {
                return DIERR_DEVICENOTREG;
            }
            *device = new IDirectInputDevice8(devices, IDirectInputDevice8::Kind::Joystick, index);
            return DI_OK;
        }
    }
    return DIERR_DEVICENOTREG;
}

HRESULT DirectInput8Create(HINSTANCE, DWORD version, const GUID& riid, void** out, void* outer) {
    if (out == nullptr) {
        return DIERR_INVALIDPARAM;
    }
    *out = nullptr;
    if (outer != nullptr) {
        return kNoAggregation;
    }
    if (version < DIRECTINPUT_VERSION) {
        return DIERR_OLDDIRECTINPUTVERSION;
    }
    if (version > DIRECTINPUT_VERSION) {
        return DIERR_BETADIRECTINPUTVERSION;
    }
    if (!(riid == IID_IDirectInput8)) {
        return DIERR_NOINTERFACE;
    }
    *out = new IDirectInput8(inputDevices());
    return DI_OK;
}

HRESULT DirectInputCreateA(HINSTANCE, DWORD version, IDirectInput** out, void* outer) {
    if (out == nullptr) {
        return DIERR_INVALIDPARAM;
    }
    *out = nullptr;
    if (outer != nullptr) {
        return kNoAggregation;
    }
    // Accepts a range where DirectInput8Create wants one exact version: 0x0500 passes, 0x0800 is
    // refused as too new.
    if (version < 0x0300) {
        return DIERR_OLDDIRECTINPUTVERSION;
    }
    if (version > 0x0700) {
        return DIERR_BETADIRECTINPUTVERSION;
    }
    *out = new IDirectInput8(inputDevices());
    return DI_OK;
}

} // namespace host
