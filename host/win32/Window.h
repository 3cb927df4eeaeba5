#pragma once
// The top-level window: window classes, one SDL window per created window,
// showing and minimising, the default window procedure, client and screen
// coordinates and the system cursor's position.
//
// Activation follows what Windows does rather than what the display offers:
// showing a window makes it the active one and sends WM_ACTIVATE at once, so
// a program whose engine starts on its first focused tick also starts on a
// virtual display without a window manager and on SDL's offscreen driver,
// which never report focus. Focus reported later by the display (another
// window taking it, minimising) arrives as further WM_ACTIVATE messages.

#include <cstdint>
#include <string>
#include <vector>

#include "host/win32/Win32Types.h"

struct SDL_Window;

namespace host {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = std::uint16_t;
using WORD = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Window styles the program uses.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_POPUP = 0x80000000;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_RESTORE = 9;

// The stock arrow cursor and the program's icon resource.
inline constexpr int IDC_ARROW = 32512;

struct WNDCLASSEXW {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    HINSTANCE hInstance = nullptr;
    int iconResource = 0;   // the icon resource's identifier (no icon files here)
    int cursor = IDC_ARROW; // a stock cursor identifier
    DWORD backgroundColour = 0; // the solid background brush, 0x00BBGGRR
    std::string lpszClassName;
};

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
// The signed coordinates packed into a mouse message's lParam.
constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(value))); }
constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(value))); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16); }
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<WORD>(low)) |
                               (static_cast<std::uint32_t>(static_cast<WORD>(high)) << 16));
}

// Registers a class by name; 0 when the name is empty or already taken.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
// A window of a registered class: null when the class is unknown or SDL
// cannot make the window. The window stays hidden until ShowWindow.
HWND CreateWindowExW(DWORD exStyle, const std::string& className, const std::string& title, DWORD style, int x,
                     int y, int width, int height, HWND parent, void* menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY to the window's procedure, then closes the SDL window.
BOOL DestroyWindow(HWND window);
// Returns whether the window was visible before. Showing a window that is not
// active activates it and sends WM_ACTIVATE (minimised flag set for
// SW_SHOWMINIMIZED); SW_HIDE deactivates it.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
// The active window of this program, or null.
HWND GetActiveWindow();
// Moves and sizes the window (screen position of the client area, client size).
BOOL SetWindowPos(HWND window, int x, int y, int width, int height);
BOOL GetClientRect(HWND window, RECT* rect);
// Where the window is: its client area's screen rectangle as the display has
// placed it, so far as SDL has heard (not the last place asked for).
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL SetWindowTextW(HWND window, const std::string& title);
// The window's style (GWL_STYLE only): WS_POPUP makes the window borderless,
// its absence gives it the display's frame again. Returns the previous style;
// 0 for an unknown window or index.
inline constexpr int GWL_STYLE = -16;
LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);
std::string GetWindowTextW(HWND window);
// What the default window procedure does: WM_CLOSE destroys the window;
// everything else answers 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure directly (no queue).
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Client pixels to screen pixels and back, by the window's position.
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Moves the system cursor to a screen point.
BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(POINT* point);

// The SDL window behind a handle (the swap chain's lookup); null for an
// unknown handle.
SDL_Window* sdlWindowOf(HWND window);
// The handle of an SDL window id; null when no window of ours has it.
HWND windowOfSdlId(std::uint32_t id);

// Clears the window with its class's background colour while nothing else
// draws into it (no renderer on it yet); nothing on a headless display.
void paintWindowBackground(HWND window);

// Every window that exists, oldest first.
std::vector<HWND> topLevelWindows();

// The window class a window was created with (its procedure), for the queue.
WNDPROC windowProcedureOf(HWND window);

// Focus as the display reports it, turned into WM_ACTIVATE messages posted to
// the window: gained or lost, and minimised or restored.
void windowFocusChanged(HWND window, bool active);
void windowMinimisedChanged(HWND window, bool minimised);

} // namespace host
