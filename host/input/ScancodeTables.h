#pragma once
// The keyboard's physical keys (SDL scancodes, by position on a US layout) as
// DirectInput key codes and as Windows virtual-key codes: one table, one row
// per key, the only place SDL's key numbers are turned into Windows ones. Left
// and right modifiers stay apart in both columns; the numeric pad keeps its
// own codes whatever the state of Num Lock, as scan codes do.
//
// The path a key takes:
// - tarnwick: SDL scancode -> virtual key (this table, through
//   GetKeyboardState) -> DirectInput code (the engine input service's own
//   virtual-key table, which the engine defines) -> input code events.
// - vornak: SDL scancode -> DirectInput code (this table, through the
//   DirectInput keyboard device's state).
// - Window messages: a key's WM_KEYDOWN carries the virtual key only for the
//   keys TranslateMessage turns into characters (host/win32's message queue,
//   by SDL key code, which knows the layout); typed text comes as WM_CHAR.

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
