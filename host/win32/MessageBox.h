#pragma once
// The message box. With a display it is a window of the program's own
// (MessageBoxWindow), modal to the whole program, that gives way to any request
// to end; without one (no X11/Wayland display, or SDL's offscreen/dummy video
// driver) the text goes to stderr, so a headless run never waits for a click
// that cannot come. An error box's text goes to stderr in either case, so it
// reaches a log or a terminal even when nobody looks at the screen.

#include "host/win32/Win32Types.h"

#include <functional>
#include <string>

namespace host {

// Buttons (the low four bits of the flags).
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNO = 0x4;
// Icons.
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
// Raise the box above other windows (every box is raised anyway).
inline constexpr UINT MB_SETFOREGROUND = 0x10000;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// What a box showed, handed to the observer below.
struct MessageBoxRecord {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT flags = 0;
};

// Shows text (UTF-8) with caption and waits for the answer when a display
// exists. Headless, the box is written to stderr as "[caption] text" (line
// breaks of the text become blanks) and the answer is the default button's
// (IDOK, or IDYES for MB_YESNO). The owner is recorded but not needed: the box
// is modal to the whole program. Boxes are shown only from the main thread; a
// box asked for on another thread goes to stderr.
int MessageBoxW(HWND owner, const std::string& text, const std::string& caption, UINT flags);

// True when boxes are written to stderr instead of shown: no display, SDL's
// offscreen or dummy video driver, or VEK_MESSAGEBOX=stderr in the environment
// (for runs on a virtual display that nobody watches). VEK_MESSAGEBOX=window
// shows the window whatever the driver (tests drive it with events).
bool messageBoxIsHeadless();

// Tests observe the boxes a run shows. An observer replaces the box (nothing is
// shown or printed) and its answer is returned; an empty function restores the
// normal behaviour. Returns the previous observer.
using MessageBoxObserver = std::function<int(const MessageBoxRecord&)>;
MessageBoxObserver setMessageBoxObserver(MessageBoxObserver observer);

} // namespace host
