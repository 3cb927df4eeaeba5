/*
 * Turns the device layer's state into DirectInput-style answers for one joystick, keyboard or
 * mouse; the kind fixed at construction picks the path through the calls. A caller sets the data
 * format, then acquires, then reads, and the format, cooperative level and axis mode can change
 * only while the device is not acquired. For keyboard and mouse, Acquire stores the layer's
 * running counts as a baseline, which successful reads compare with and move forward. A failed
 * read or joystick poll clears the acquired flag, so further reads are refused until Acquire
 * succeeds again.
 */
#include "host/input/IDirectInputDevice8.h"

#include <cstring>

#include "host/input/InputDevices.h"
#include "host/input/ScancodeTables.h"

namespace host {
namespace {

// Byte offsets within DIJOYSTATE: eight 4-byte axis fields take 0 to 31, four 4-byte hats take 32
// to 47, and the buttons follow at one byte each.
constexpr DWORD kFirstPov = 32;
constexpr DWORD kFirstButton = 48;

// DIDFT_ALL is 0 in DirectInput, so the bit test alone would match nothing for it.
bool matchesFilter(DWORD type, DWORD filter) { return filter == DIDFT_ALL || (type & filter) != 0; }

DWORD formatSize(IDirectInputDevice8::Kind kind) {
    switch (kind) {
    case IDirectInputDevice8::Kind::Keyboard: return c_dfDIKeyboard.dwDataSize;
    case IDirectInputDevice8::Kind::Mouse: return c_dfDIMouse.dwDataSize;
    default: return c_dfDIJoystick.dwDataSize;
    }
}

// Keeps the low 32 bits of a 64-bit value, so a large running sum wraps instead of sticking at a
// limit: 2147483648 becomes -2147483648.
std::int32_t low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

} // namespace

IDirectInputDevice8::IDirectInputDevice8(InputDevices& devices, Kind kind, int index)
    : devices(devices), kind(kind), index(index), dataSize(formatSize(kind)) {}

// Reached through Release at zero. A mouse released while still acquired and exclusive must free
// the cursor here, and closeJoystick pairs with the openJoystick that IDirectInput8::CreateDevice
// made.
IDirectInputDevice8::~IDirectInputDevice8() {
    if (acquired && exclusiveMouse()) {
        devices.setMouseRelative(false);
    }
    if (kind == Kind::Joystick) {
        devices.closeJoystick(index);
    }
}

bool IDirectInputDevice8::exclusiveMouse() const {
    return kind == Kind::Mouse && (cooperativeLevel & DISCL_EXCLUSIVE) != 0;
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
    // The level must not change while acquired, because Unacquire asks exclusiveMouse() again to
    // decide whether relative mode has to be switched off.
    if (acquired) {
        return DIERR_ACQUIRED;
    }
    // Comparing the masked bits with each single flag refuses both extremes: neither flag gives 0
    // and both flags give their union, and neither result equals one flag.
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
    // Only the size is compared; the reads fill the fixed layout of the device's kind.
    if (format == nullptr || format->dwDataSize != dataSize) {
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
    if (kind != Kind::Joystick) {
        return DIERR_UNSUPPORTED;
    }
    // The dwSize check is what permits the cast to DIPROPRANGE below, and dwObj is taken as a
    // field offset: 8 asks for the axis stored in lZ.
    if (header->dwSize != sizeof(DIPROPRANGE) || header->dwHow != DIPH_BYOFFSET || !formatSet) {
        return DIERR_INVALIDPARAM;
    }
    // The loop binds to a member of the returned temporary, which keeps the whole description
    // alive until the loop ends.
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

HRESULT IDirectInputDevice8::SetProperty(REFGUID_PROPERTY property, const DIPROPHEADER* header) {
    if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER)) {
        return DIERR_INVALIDPARAM;
    }
    if (property != DIPROP_AXISMODE || kind != Kind::Mouse) {
        return DIERR_UNSUPPORTED;
    }
    if (acquired) {
        return DIERR_ACQUIRED;
    }
    const auto* mode = reinterpret_cast<const DIPROPDWORD*>(header);
    // The size is tested first, so mode->dwData is read only when the caller's structure is large
    // enough to hold it.
    if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE || header->dwObj != 0 ||
        (mode->dwData != DIPROPAXISMODE_ABS && mode->dwData != DIPROPAXISMODE_REL)) {
        return DIERR_INVALIDPARAM;
    }
    axisMode = mode->dwData;
    return DI_OK;
}

HRESULT IDirectInputDevice8::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, void* pvRef, DWORD flags) {
    if (callback == nullptr) {
        return DIERR_INVALIDPARAM;
    }
    // Keyboard and mouse succeed without a callback.
    if (kind != Kind::Joystick) {
        return DI_OK;
    }
    const JoystickDescription description = devices.describeJoystick(index);
    std::vector<DIDEVICEOBJECTINSTANCEW> objects;
    for (const JoystickAxis& axis : description.axes) {
        objects.push_back({sizeof(DIDEVICEOBJECTINSTANCEW), axis.type, axis.offset, DIDFT_ABSAXIS, axis.name});
    }
    for (int hat = 0; hat < description.hats; ++hat) {
        // Each hat field is 4 bytes wide, so hat 1 sits at 32 + 4 = 36; button 5 below sits at 48
        // + 5 = 53.
        objects.push_back({sizeof(DIDEVICEOBJECTINSTANCEW), GUID_POV, kFirstPov + DWORD(hat) * 4, DIDFT_POV,
                           "Hat Switch"});
    }
    for (int button = 0; button < description.buttons; ++button) {
        objects.push_back({sizeof(DIDEVICEOBJECTINSTANCEW), GUID_Button, kFirstButton + DWORD(button),
                           DIDFT_PSHBUTTON, "Button " + std::to_string(button)});
    }
    for (const DIDEVICEOBJECTINSTANCEW& object : objects) {
        // The filter is tested first, so the callback sees matching objects only and cannot stop
        // the listing on a skipped one.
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
    // Repeating Acquire leaves the baseline alone, so motion and taps since the first call still
    // arrive at the next read.
    if (acquired) {
        return DI_NOEFFECT;
    }
    if (kind == Kind::Mouse) {
        // Relative motion counts from here.
        devices.readMouse(lastRead);
        if (exclusiveMouse()) {
            devices.setMouseRelative(true);
        }
        acquired = true;
        return DI_OK;
    }
    if (kind == Kind::Keyboard) {
        // Taps count from here.
        devices.readKeyPresses(lastPresses.data());
        acquired = true;
        return DI_OK;
    }
    // The layer decides whether the joystick can be taken; failure codes are negative, so the flag
    // is set on success only.
    const HRESULT result = devices.acquireJoystick(index);
    acquired = result >= 0;
    return result;
}

HRESULT IDirectInputDevice8::Unacquire() {
    if (!acquired) {
        return DI_NOEFFECT;
    }
    acquired = false;
    if (exclusiveMouse()) {
        devices.setMouseRelative(false);
    }
    return DI_OK;
}

HRESULT IDirectInputDevice8::Poll() {
    if (!acquired) {
        return DIERR_NOTACQUIRED;
    }
    if (kind != Kind::Joystick) {
        // Keyboard and mouse are not polled devices.
        return DI_NOEFFECT;
    }
    // This only has the layer refresh the joystick; the values are fetched by GetDeviceState.
    const HRESULT result = devices.pollJoystick(index);
    if (result < 0) {
        acquired = false;
    }
    return result;
}

HRESULT IDirectInputDevice8::GetDeviceState(DWORD size, void* data) {
    if (data == nullptr || size != dataSize) {
        return DIERR_INVALIDPARAM;
    }
    if (!acquired) {
        return DIERR_NOTACQUIRED;
    }
    if (kind == Kind::Keyboard) {
        return readKeyboard(static_cast<std::uint8_t*>(data));
    }
    if (kind == Kind::Mouse) {
        // Read into a local first, so the caller's buffer stays untouched when the read fails. The
        // joystick path below does the same.
        DIMOUSESTATE mouse;
        const HRESULT result = readMouse(mouse);
        if (result >= 0) {
            std::memcpy(data, &mouse, sizeof(mouse));
        }
        return result;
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

HRESULT IDirectInputDevice8::readKeyboard(std::uint8_t* keys) {
    std::uint8_t down[kScancodeCount] = {};
    if (!devices.readKeys(down)) {
        acquired = false;
        return DIERR_INPUTLOST;
    }
    std::array<std::uint32_t, kScancodeCount> presses;
    // Must follow readKeys: the SDL layer pumps events there, and that pump can raise the counts.
    // Asked for earlier, a tap found by the pump would show one read late.
    devices.readKeyPresses(presses.data());
    for (int scancode = 0; scancode < kScancodeCount; ++scancode) {
        // A count of 3 at the last read and 4 now marks the key as down even if it is already up;
        // the next read compares 4 with 4 and shows the held state alone. Testing for a
        // difference, not for a larger value, also survives the counter wrapping to 0.
        if (presses[std::size_t(scancode)] != lastPresses[std::size_t(scancode)]) {
            down[scancode] = 1;
        }
    }
    lastPresses = presses;
    keyBytesByDik(down, keys);
    return DI_OK;
}

HRESULT IDirectInputDevice8::readMouse(DIMOUSESTATE& state) {
    MouseTotals now;
    if (!devices.readMouse(now)) {
        acquired = false;
        return DIERR_INPUTLOST;
    }
    if (axisMode == DIPROPAXISMODE_ABS) {
        state.lX = low32(now.x);
        state.lY = low32(now.y);
        state.lZ = low32(now.wheel);
    } else {
        // Motion since the previous read or Acquire: totals of 100 then 130 give 30, and a further
        // read without motion gives 0. Subtracting in 64 bits before the cut keeps the difference
        // right when the totals no longer fit in 32 bits.
        state.lX = low32(now.x - lastRead.x);
        state.lY = low32(now.y - lastRead.y);
        state.lZ = low32(now.wheel - lastRead.wheel);
    }
    for (int b = 0; b < 4; ++b) {
        state.rgbButtons[b] = now.buttons[b] != 0 ? 0x80 : 0;
    }
    lastRead = now;
    return DI_OK;
}

} // namespace host
