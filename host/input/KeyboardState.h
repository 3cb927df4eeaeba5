#pragma once
// The keyboard as a whole, read from the installed device layer: the Windows
// form by virtual-key code (GetKeyboardState) and the DirectInput form by DIK_
// code.

#include <cstdint>

#include "host/win32/Win32Types.h"

namespace host {

// Fills 256 bytes indexed by virtual-key code: bit 7 set while the key is
// down. Left and right modifiers have their own codes, and VK_SHIFT,
// VK_CONTROL and VK_MENU mirror either side, as Windows does, so callers that
// test only the side-less code keep working.
// FALSE (and the buffer untouched) when the keyboard cannot be read.
BOOL GetKeyboardState(std::uint8_t* keyState);

// Fills 256 bytes indexed by DIK_ code: 0x80 while the key is down. False
// when the keyboard cannot be read.
bool getKeyboardStateDik(std::uint8_t* keyState);

} // namespace host
