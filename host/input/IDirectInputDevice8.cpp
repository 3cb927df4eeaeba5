#include "host/input/IDirectInputDevice8.h"

#include <cstring>

#include "host/input/InputDevices.h"

namespace host {
namespace {

constexpr DWORD kFirstPov = 32;
constexpr DWORD kFirstButton = 48;

bool matchesFilter(DWORD type, DWORD filter) { return filter == DIDFT_ALL || (type & filter) != 0; }

} // namespace

IDirectInputDevice8::IDirectInputDevice8(InputDevices& devices, int index) : devices(devices), index(index) {
    opened = true;
}

IDirectInputDevice8::~IDirectInputDevice8() {
    if (opened) {
        devices.closeJoystick(index);
    }
}

std::uint32_t IDirectInputDevice8::AddRef() { return ++references; }

std::uint32_t IDirectInputDevice8::Release() {
    const std::uint32_t left = --references;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT IDirectInputDevice8::SetCooperativeLevel(HWND, DWORD flags) {
    const DWORD sharing = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD focus = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    if ((sharing != DISCL_EXCLUSIVE && sharing != DISCL_NONEXCLUSIVE) ||
        (focus != DISCL_FOREGROUND && focus != DISCL_BACKGROUND)) {
        return DIERR_INVALIDPARAM;
    }
    cooperativeLevel = flags;
    return DI_OK;
}

HRESULT IDirectInputDevice8::SetDataFormat(const DIDATAFORMAT* format) {
    if (acquired) {
        return DIERR_ACQUIRED;
    }
    if (format == nullptr || format->dwDataSize != sizeof(DIJOYSTATE)) {
        return DIERR_INVALIDPARAM;
    }
    formatSet = true;
    return DI_OK;
}

HRESULT IDirectInputDevice8::GetProperty(REFGUID_PROPERTY property, DIPROPHEADER* header) {
    if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER)) {
        return DIERR_INVALIDPARAM;
    }
    if (property != DIPROP_RANGE) {
        return DIERR_UNSUPPORTED;
    }
    if (header->dwSize != sizeof(DIPROPRANGE) || header->dwHow != DIPH_BYOFFSET || !formatSet) {
        return DIERR_INVALIDPARAM;
    }
    for (const JoystickAxis& axis : devices.describeJoystick(index).axes) {
        if (axis.offset == header->dwObj) {
            auto* range = reinterpret_cast<DIPROPRANGE*>(header);
            range->lMin = axis.min;
            range->lMax = axis.max;
            return DI_OK;
        }
    }
    return DIERR_OBJECTNOTFOUND;
}

HRESULT IDirectInputDevice8::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, void* pvRef, DWORD flags) {
    if (callback == nullptr) {
        return DIERR_INVALIDPARAM;
    }
    const JoystickDescription description = devices.describeJoystick(index);
    std::vector<DIDEVICEOBJECTINSTANCEW> objects;
    for (const JoystickAxis& axis : description.axes) {
        objects.push_back({sizeof(DIDEVICEOBJECTINSTANCEW), axis.type, axis.offset, DIDFT_ABSAXIS, axis.name});
    }
    for (int hat = 0; hat < description.hats; ++hat) {
        objects.push_back({sizeof(DIDEVICEOBJECTINSTANCEW), GUID_POV, kFirstPov + DWORD(hat) * 4, DIDFT_POV,
                           "Hat Switch"});
    }
    for (int button = 0; button < description.buttons; ++button) {
        objects.push_back({sizeof(DIDEVICEOBJECTINSTANCEW), GUID_Button, kFirstButton + DWORD(button),
                           DIDFT_PSHBUTTON, "Button " + std::to_string(button)});
    }
    for (const DIDEVICEOBJECTINSTANCEW& object : objects) {
        if (matchesFilter(object.dwType, flags) && callback(&object, pvRef) == DIENUM_STOP) {
            break;
        }
    }
    return DI_OK;
}

HRESULT IDirectInputDevice8::Acquire() {
    if (!formatSet) {
        return DIERR_INVALIDPARAM;
    }
    if (acquired) {
        return DI_NOEFFECT;
    }
    const HRESULT result = devices.acquireJoystick(index);
    acquired = result >= 0;
    return result;
}

HRESULT IDirectInputDevice8::Unacquire() {
    if (!acquired) {
        return DI_NOEFFECT;
    }
    acquired = false;
    return DI_OK;
}

HRESULT IDirectInputDevice8::Poll() {
    if (!acquired) {
        return DIERR_NOTACQUIRED;
    }
    const HRESULT result = devices.pollJoystick(index);
    if (result < 0) {
        acquired = false;
    }
    return result;
}

HRESULT IDirectInputDevice8::GetDeviceState(DWORD size, void* data) {
    if (data == nullptr || size != sizeof(DIJOYSTATE)) {
        return DIERR_INVALIDPARAM;
    }
    if (!acquired) {
        return DIERR_NOTACQUIRED;
    }
    DIJOYSTATE state;
    const HRESULT result = devices.readJoystick(index, state);
    if (result < 0) {
        acquired = false;
        return result;
    }
    std::memcpy(data, &state, sizeof(DIJOYSTATE));
    return DI_OK;
}

} // namespace host
