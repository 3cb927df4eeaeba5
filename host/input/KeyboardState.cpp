#include "host/input/KeyboardState.h"

#include <array>
#include <cstring>

#include "host/input/InputDevices.h"
#include "host/input/ScancodeTables.h"
#include "host/input/VirtualKeys.h"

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
        if (down[std::size_t(scancode)] != 0 && vk != 0) {
            keyState[vk] = 0x80;
        }
    }
    const auto either = [&](std::uint8_t left, std::uint8_t right) {
        return static_cast<std::uint8_t>((keyState[left] | keyState[right]) & 0x80);
    };
    keyState[VK_SHIFT] = either(VK_LSHIFT, VK_RSHIFT);
    keyState[VK_CONTROL] = either(VK_LCONTROL, VK_RCONTROL);
    keyState[VK_MENU] = either(VK_LMENU, VK_RMENU);
    return TRUE;
}

bool getKeyboardStateDik(std::uint8_t* keyState) {
    std::array<std::uint8_t, kScancodeCount> down;
    if (keyState == nullptr || !readScancodes(down)) {
        return false;
    }
    std::memset(keyState, 0, 256);
    for (int scancode = 0; scancode < kScancodeCount; ++scancode) {
        const std::uint8_t dik = dikOfScancode(scancode);
        if (down[std::size_t(scancode)] != 0 && dik != 0) {
            keyState[dik] = 0x80;
        }
    }
    return true;
}

} // namespace host
