#pragma once
// The keyboard's physical keys (SDL scancodes, by position on a US layout) as
// DirectInput key codes and as Windows virtual-key codes. Left and right
// modifiers stay apart in both tables; the numeric pad keeps its own codes
// whatever the state of Num Lock, as scan codes do.

#include <cstdint>

namespace host {

// Scancodes run from 0 to kScancodeCount - 1.
constexpr int kScancodeCount = 512;

// The DIK_ code of a scancode; 0 for a key DirectInput has no code for and
// for any value outside the range.
std::uint8_t dikOfScancode(int scancode);

// The VK_ code of a scancode; 0 when there is none. The numeric-pad Enter
// gives VK_RETURN, as Windows reports it.
std::uint8_t virtualKeyOfScancode(int scancode);

} // namespace host
