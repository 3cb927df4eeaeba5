#pragma once
// Windows virtual-key codes, and the one conversion from SDL's keys to them.
// A virtual key is the index of a key in the 256-byte keyboard state that
// GetKeyboardState fills (host/input/KeyboardState.h) and the wParam of a
// key's WM_KEYDOWN / WM_KEYUP (host/win32/MessageQueue.h); both take it from
// virtualKeyOfScancode, so a key reads the same in either.

#include <cstdint>

namespace host {

constexpr std::uint8_t VK_BACK = 0x08;
constexpr std::uint8_t VK_TAB = 0x09;
constexpr std::uint8_t VK_CLEAR = 0x0C;
constexpr std::uint8_t VK_RETURN = 0x0D;
constexpr std::uint8_t VK_SHIFT = 0x10;
constexpr std::uint8_t VK_CONTROL = 0x11;
constexpr std::uint8_t VK_MENU = 0x12;
constexpr std::uint8_t VK_PAUSE = 0x13;
constexpr std::uint8_t VK_CAPITAL = 0x14;
constexpr std::uint8_t VK_KANA = 0x15;
constexpr std::uint8_t VK_KANJI = 0x19;
constexpr std::uint8_t VK_ESCAPE = 0x1B;
constexpr std::uint8_t VK_CONVERT = 0x1C;
constexpr std::uint8_t VK_NONCONVERT = 0x1D;
constexpr std::uint8_t VK_SPACE = 0x20;
constexpr std::uint8_t VK_PRIOR = 0x21;
constexpr std::uint8_t VK_NEXT = 0x22;
constexpr std::uint8_t VK_END = 0x23;
constexpr std::uint8_t VK_HOME = 0x24;
constexpr std::uint8_t VK_LEFT = 0x25;
constexpr std::uint8_t VK_UP = 0x26;
constexpr std::uint8_t VK_RIGHT = 0x27;
constexpr std::uint8_t VK_DOWN = 0x28;
constexpr std::uint8_t VK_SELECT = 0x29;
constexpr std::uint8_t VK_EXECUTE = 0x2B;
constexpr std::uint8_t VK_SNAPSHOT = 0x2C;
constexpr std::uint8_t VK_INSERT = 0x2D;
constexpr std::uint8_t VK_DELETE = 0x2E;
constexpr std::uint8_t VK_HELP = 0x2F;
// VK_0 ... VK_9 are '0' ... '9' and VK_A ... VK_Z are 'A' ... 'Z'.
constexpr std::uint8_t VK_0 = 0x30;
constexpr std::uint8_t VK_9 = 0x39;
constexpr std::uint8_t VK_A = 0x41;
constexpr std::uint8_t VK_Z = 0x5A;
constexpr std::uint8_t VK_LWIN = 0x5B;
constexpr std::uint8_t VK_RWIN = 0x5C;
constexpr std::uint8_t VK_APPS = 0x5D;
constexpr std::uint8_t VK_SLEEP = 0x5F;
constexpr std::uint8_t VK_NUMPAD0 = 0x60;
constexpr std::uint8_t VK_NUMPAD9 = 0x69;
constexpr std::uint8_t VK_MULTIPLY = 0x6A;
constexpr std::uint8_t VK_ADD = 0x6B;
constexpr std::uint8_t VK_SEPARATOR = 0x6C;
constexpr std::uint8_t VK_SUBTRACT = 0x6D;
constexpr std::uint8_t VK_DECIMAL = 0x6E;
constexpr std::uint8_t VK_DIVIDE = 0x6F;
constexpr std::uint8_t VK_F1 = 0x70;   // VK_F1 ... VK_F24 are consecutive
constexpr std::uint8_t VK_F24 = 0x87;
constexpr std::uint8_t VK_NUMLOCK = 0x90;
constexpr std::uint8_t VK_SCROLL = 0x91;
constexpr std::uint8_t VK_LSHIFT = 0xA0;
constexpr std::uint8_t VK_RSHIFT = 0xA1;
constexpr std::uint8_t VK_LCONTROL = 0xA2;
constexpr std::uint8_t VK_RCONTROL = 0xA3;
constexpr std::uint8_t VK_LMENU = 0xA4;
constexpr std::uint8_t VK_RMENU = 0xA5;
constexpr std::uint8_t VK_BROWSER_BACK = 0xA6;
constexpr std::uint8_t VK_BROWSER_FORWARD = 0xA7;
constexpr std::uint8_t VK_BROWSER_REFRESH = 0xA8;
constexpr std::uint8_t VK_BROWSER_STOP = 0xA9;
constexpr std::uint8_t VK_BROWSER_SEARCH = 0xAA;
constexpr std::uint8_t VK_BROWSER_FAVORITES = 0xAB;
constexpr std::uint8_t VK_BROWSER_HOME = 0xAC;
constexpr std::uint8_t VK_VOLUME_MUTE = 0xAD;
constexpr std::uint8_t VK_VOLUME_DOWN = 0xAE;
constexpr std::uint8_t VK_VOLUME_UP = 0xAF;
constexpr std::uint8_t VK_MEDIA_NEXT_TRACK = 0xB0;
constexpr std::uint8_t VK_MEDIA_PREV_TRACK = 0xB1;
constexpr std::uint8_t VK_MEDIA_STOP = 0xB2;
constexpr std::uint8_t VK_MEDIA_PLAY_PAUSE = 0xB3;
constexpr std::uint8_t VK_LAUNCH_MAIL = 0xB4;
constexpr std::uint8_t VK_LAUNCH_MEDIA_SELECT = 0xB5;
constexpr std::uint8_t VK_LAUNCH_APP2 = 0xB7;
constexpr std::uint8_t VK_OEM_1 = 0xBA;       // ;:
constexpr std::uint8_t VK_OEM_PLUS = 0xBB;    // =+
constexpr std::uint8_t VK_OEM_COMMA = 0xBC;
constexpr std::uint8_t VK_OEM_MINUS = 0xBD;
constexpr std::uint8_t VK_OEM_PERIOD = 0xBE;
constexpr std::uint8_t VK_OEM_2 = 0xBF;       // /?
constexpr std::uint8_t VK_OEM_3 = 0xC0;       // `~
constexpr std::uint8_t VK_OEM_4 = 0xDB;       // [{
constexpr std::uint8_t VK_OEM_5 = 0xDC;       // \|
constexpr std::uint8_t VK_OEM_6 = 0xDD;       // ]}
constexpr std::uint8_t VK_OEM_7 = 0xDE;       // '"
constexpr std::uint8_t VK_OEM_102 = 0xE2;     // the extra key left of Z on ISO keyboards

// The virtual key of a physical key (an SDL scancode); 0 for a key Windows
// has no code for and for any value outside SDL's scancodes.
//
// By position, as on a US layout, whatever layout the desktop uses: the
// engine binds controls to where keys sit (its table from virtual keys to
// DirectInput codes, which are positional), and typed text, which does
// follow the layout, arrives apart as WM_CHAR. Left and right modifiers keep
// their own codes; the numeric pad keeps its own codes whatever the state of
// Num Lock, as scan codes do; the pad's Enter gives VK_RETURN, as Windows
// reports it.
std::uint8_t virtualKeyOfScancode(int scancode);

// VK_SHIFT, VK_CONTROL or VK_MENU for either side's key of the modifier,
// else the key itself: window messages name a modifier without its side,
// and the keyboard state marks the sideless code while either side is down.
std::uint8_t sidelessVirtualKey(std::uint8_t virtualKey);

} // namespace host
