/*
 * Reads the held keys by scancode from the device layer and re-indexes them by virtual-key code or
 * by DIK_ code. Both functions write the caller's buffer only after a successful read, and no
 * state is kept between calls.
 */
#include "host/input/KeyboardState.h"

#include <array>
#include <cstring>

#include "host/input/InputDevices.h"
#include "host/input/ScancodeTables.h"
#include "host/win32/VirtualKeys.h"

namespace host {
namespace {

bool readScancodes(std::array<std::uint8_t, kScancodeCount>& down) {
    down.fill(0);
    return inputDevices().readKeys(down.data());
}

} // namespace

BOOL GetKeyboardState(std::uint8_t* keyState) {
    std::array<std::uint8_t, kScancodeCount> down;
    if (keyState == nullptr || !readScancodes(down)) {
        return FALSE;
    }
    std::memset(keyState, 0, 256);
    for (int scancode = 0; scancode < kScancodeCount; ++scancode) {
        const std::uint8_t vk = virtualKeyOfScancode(scancode);
        // Bytes are only set after the clear, so an unpressed right Shift cannot undo the
        // side-less code set by the left one.
        if (down[std::size_t(scancode)] != 0 && vk != 0) {
            keyState[vk] = 0x80;
            keyState[sidelessVirtualKey(vk)] = 0x80;
        }
    }
    return TRUE;
}

bool getKeyboardStateDik(std::uint8_t* keyState) {
    std::array<std::uint8_t, kScancodeCount> down;
    if (keyState == nullptr || !readScancodes(down)) {
        return false;
    }
    keyBytesByDik(down.data(), keyState);
    return true;
}

} // namespace host
