#pragma once
// The keyboard's physical keys (SDL scancodes, by position on a US layout) as
// DirectInput key codes: the one table from SDL's key numbers to DIK_ codes.
// Left and right modifiers stay apart; the numeric pad keeps its own codes
// whatever the state of Num Lock, and its Enter is DIK_NUMPADENTER, as scan
// codes are.
//
// Each key takes one conversion per step, each step with one table:
// - tarnwick: SDL scancode -> virtual key (host/win32/VirtualKeys, through
//   GetKeyboardState, which the engine input service reads once a frame) ->
//   DirectInput code (the input service's own table from virtual keys, the
//   only one of its kind) -> the engine's input codes and code events.
// - vornak: SDL scancode -> DirectInput code (this table, through the
//   DirectInput keyboard device's GetDeviceState). The device also reports a
//   key that went down and up between two reads as down at the next read.
// - Window messages, in both programs: an SDL key event becomes WM_KEYDOWN /
//   WM_KEYUP carrying the virtual key of the same table as GetKeyboardState
//   (modifiers without their side); TranslateMessage turns Enter, Backspace,
//   Tab and Escape into WM_CHAR, and typed text comes as WM_CHAR from SDL's
//   text events, in the desktop's layout. Neither program reads keys from
//   WM_KEYDOWN itself.

#include <cstdint>

namespace host {

// Scancodes run from 0 to kScancodeCount - 1.
constexpr int kScancodeCount = 512;

// The DIK_ code of a scancode; 0 for a key DirectInput has no code for and
// for any value outside the range.
std::uint8_t dikOfScancode(int scancode);

// Fills 256 key bytes indexed by DIK_ code (0x80 while down) from
// kScancodeCount bytes indexed by scancode (non-zero while down).
void keyBytesByDik(const std::uint8_t* down, std::uint8_t* keys);

} // namespace host
