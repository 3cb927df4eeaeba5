#pragma once
// The keyboard as a whole, read from the installed device layer: the Windows
// form by virtual-key code (GetKeyboardState) and the DirectInput form by DIK_
// code.

#include <cstdint>

#include "host/win32/Win32Types.h"

namespace host {

// Fills 256 bytes indexed by virtual-key code: bit 7 set while the key is
// down. Left and right modifiers have their own codes; the generic VK_SHIFT,
// VK_CONTROL and VK_MENU are set when either side is down, as Windows does.
// FALSE (and the buffer untouched) when the keyboard cannot be read.
BOOL GetKeyboardState(std::uint8_t* keyState);

// Fills 256 bytes indexed by DIK_ code: 0x80 while the key is down. False
// when the keyboard cannot be read.
bool getKeyboardStateDik(std::uint8_t* keyState);

} // namespace host
