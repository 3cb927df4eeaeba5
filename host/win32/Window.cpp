/*
 * Keeps a table of window classes and a list of live windows, and ties each handle to one SDL
 * window and one procedure. A class has to be registered before a window of it can be created.
 * State changes the program makes through ShowWindow or DestroyWindow call the procedure at once,
 * while focus and minimise changes reported from outside are posted as messages. Handles are
 * checked against the live list before use. The table, the list and the active window are shared
 * without a lock, so the calls belong on one thread.
 */
#include "host/win32/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "host/win32/Cursor.h"
#include "host/win32/MessageQueue.h"

namespace host {

// The record behind a handle, allocated by CreateWindowExW and freed by DestroyWindow. The three
// state flags hold what was last requested or reported; they are not read back from SDL.
struct HWND__ {
    SDL_Window* sdl = nullptr;
    WNDPROC procedure = nullptr;
    std::string title;
    DWORD style = 0;
    bool visible = false;
    bool active = false;
    bool minimised = false;
    // Set before any message of the destruction goes out, so a procedure that calls DestroyWindow
    // again gets FALSE instead of a second delete.
    bool destroying = false;
};

namespace {

struct WindowClassRecord {
    WNDPROC procedure = nullptr;
    DWORD backgroundColour = 0;
};

// A static inside the function is built on first use, so a class can be registered even while
// other globals are still being initialised.
std::map<std::string, WindowClassRecord>& windowClasses() {
    static std::map<std::string, WindowClassRecord> classes;
    return classes;
}

// Kept in creation order, which topLevelWindows passes on to its callers.
std::vector<HWND>& liveWindows() {
    static std::vector<HWND> windows;
    return windows;
}

HWND activeWindow = nullptr;

// A null driver means SDL video is not running, which counts as headless too.
bool headlessVideo() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// Tells the window's procedure about activation at once, as Windows does when
// a window is shown, hidden or minimised by the program itself.
void sendActivation(HWND window, WORD state, bool minimised) {
    SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(state, minimised ? 1 : 0), 0);
}

// The previous window hears of its loss before the new one hears of its gain. The new window's
// flags are written before its message goes out, because the procedure runs inside that call and
// may query them.
void activate(HWND window, bool minimised) {
    if (activeWindow != nullptr && activeWindow != window && IsWindow(activeWindow)) {
        activeWindow->active = false;
        sendActivation(activeWindow, WA_INACTIVE, activeWindow->minimised);
    }
    activeWindow = window;
    window->active = true;
    window->minimised = minimised;
    sendActivation(window, WA_ACTIVE, minimised);
}

// State is cleared first, so a procedure that calls GetActiveWindow while handling the message no
// longer gets this window.
void deactivate(HWND window) {
    window->active = false;
    if (activeWindow == window) {
        activeWindow = nullptr;
    }
    sendActivation(window, WA_INACTIVE, window->minimised);
}

} // namespace

// The class's background brush until something draws into the window: a
// short-lived renderer clears it, and nothing is done once the swap chain has
// its own renderer on the window (or on a display nobody sees).
void paintWindowBackground(HWND window) {
    if (!IsWindow(window) || window->sdl == nullptr || headlessVideo() || SDL_GetRenderer(window->sdl) != nullptr) {
        return;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window->sdl, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        return;
    }
    DWORD colour = 0;
    // The record keeps no class name, so the class is recognised by its procedure. Classes that
    // need different backgrounds therefore need different procedures.
    for (const auto& [name, record] : windowClasses()) {
        if (record.procedure == window->procedure) {
            colour = record.backgroundColour;
        }
    }
    // Red sits in the lowest byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
    SDL_SetRenderDrawColor(renderer, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    // SDL allows a window one renderer at a time, so this one must go before another can be
    // created.
    SDL_DestroyRenderer(renderer);
}

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName.empty() ||
        windowClasses().count(windowClass->lpszClassName) != 0) {
        return 0;
    }
    windowClasses()[windowClass->lpszClassName] = {windowClass->lpfnWndProc, windowClass->backgroundColour};
    // Classes are only ever added, so the count after insertion serves as the identifier: 1 for
    // the first class, 2 for the second.
    return static_cast<ATOM>(windowClasses().size());
}

HWND CreateWindowExW(DWORD exStyle, const std::string& className, const std::string& title, DWORD style, int x,
                     int y, int width, int height, HWND parent, void* menu, HINSTANCE instance, void* param) {
    const auto found = windowClasses().find(className);
    if (found == windowClasses().end() || width <= 0 || height <= 0) {
        return nullptr;
    }
    // SDL counts these initialisations. Each window holds one, given back in DestroyWindow, or
    // below when the SDL window cannot be made.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    // Windows show pictures drawn by the CPU: SDL is to give window surfaces
    // the display server's own framebuffer, not an OpenGL texture (without a
    // GPU, a software OpenGL drawing every frame again). SDL settles this at
    // the first window surface of the process, which the background paint
    // below may already ask for. The environment's setting still wins.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if ((style & WS_POPUP) != 0) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    // Each axis is tested separately, so a caller can fix one coordinate and leave the other to
    // the display.
    const int left = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
    const int top = y == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), left, top, width, height, flags);
    if (sdl == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The cursor's display counter may have changed before video ran.
    SDL_ShowCursor(cursorVisible() ? SDL_ENABLE : SDL_DISABLE);
    HWND window = new HWND__;
    window->sdl = sdl;
    window->procedure = found->second.procedure;
    window->title = title;
    window->style = style;
    // IsWindow accepts the handle only from here on, when its fields are already filled in.
    liveWindows().push_back(window);
    return window;
}

// The order matters: the deactivation and WM_DESTROY go out while the handle is still live, so the
// procedure can use it. The SDL window is then closed before the video count is released, since
// the last release shuts video down.
BOOL DestroyWindow(HWND window) {
    if (!IsWindow(window) || window->destroying) {
        return FALSE;
    }
    window->destroying = true;
    if (window->active) {
        deactivate(window); // as Windows does: the window loses activation first
    }
    SendMessageW(window, WM_DESTROY, 0, 0);
    auto& windows = liveWindows();
    // Taken off the list before it is freed, so that later calls with the old handle fail in
    // IsWindow.
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    SDL_DestroyWindow(window->sdl);
    delete window;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
    if (!IsWindow(window)) {
        return FALSE;
    }
    const BOOL wasVisible = window->visible ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(window->sdl);
        window->visible = false;
        if (window->active) {
            deactivate(window);
        }
        break;
    case SW_SHOWMINIMIZED:
        SDL_ShowWindow(window->sdl);
        SDL_MinimizeWindow(window->sdl);
        window->visible = true;
        activate(window, true);
        break;
    // Every command other than hide and show-minimised lands here, so SW_SHOWNORMAL, SW_SHOW and
    // SW_RESTORE behave alike.
    default: {
        // Read now because activate overwrites the flag.
        const bool wasMinimised = window->minimised;
        SDL_ShowWindow(window->sdl);
        if (wasMinimised) {
            SDL_RestoreWindow(window->sdl);
        }
        window->visible = true;
        // A window minimised by SW_SHOWMINIMIZED is still active, so the second test is what sends
        // WM_ACTIVATE with the minimised flag cleared on restore. Showing an active, unminimised
        // window again sends nothing.
        if (!window->active || wasMinimised) {
            activate(window, false);
        }
        // The procedure may have destroyed the window during activate; the paint function checks
        // the handle again before touching it.
        paintWindowBackground(window);
        break;
    }
    }
    return wasVisible;
}

// Compares pointer values only and never reads through the handle, so it can be asked about a
// window that has been destroyed.
BOOL IsWindow(HWND window) {
    const auto& windows = liveWindows();
    return window != nullptr && std::find(windows.begin(), windows.end(), window) != windows.end() ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) { return IsWindow(window) && window->visible ? TRUE : FALSE; }

BOOL IsIconic(HWND window) { return IsWindow(window) && window->minimised ? TRUE : FALSE; }

HWND GetActiveWindow() { return activeWindow; }

BOOL SetWindowPos(HWND window, int x, int y, int width, int height) {
    // Bad sizes are refused before either SDL call, so a failed request does not move the window.
    if (!IsWindow(window) || width <= 0 || height <= 0) {
        return FALSE;
    }
    SDL_SetWindowPosition(window->sdl, x, y);
    SDL_SetWindowSize(window->sdl, width, height);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!IsWindow(window) || rect == nullptr) {
        return FALSE;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

// Right and bottom lie just past the last pixel: a 640 by 480 window at (100, 50) gives 100, 50,
// 740, 530.
BOOL GetWindowRect(HWND window, RECT* rect) {
    if (!IsWindow(window) || rect == nullptr) {
        return FALSE;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &width, &height);
    *rect = RECT{x, y, x + width, y + height};
    return TRUE;
}

BOOL SetWindowTextW(HWND window, const std::string& title) {
    if (!IsWindow(window)) {
        return FALSE;
    }
    window->title = title;
    SDL_SetWindowTitle(window->sdl, title.c_str());
    return TRUE;
}

LONG GetWindowLongW(HWND window, int index) {
    if (!IsWindow(window) || index != GWL_STYLE) {
        return 0;
    }
    // WS_POPUP is the top bit, so a popup's style comes back negative; test bits, not the sign.
    return static_cast<LONG>(window->style);
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
    if (!IsWindow(window) || index != GWL_STYLE) {
        return 0;
    }
    const LONG previous = static_cast<LONG>(window->style);
    window->style = static_cast<DWORD>(value);
    // Of all the style bits, only WS_POPUP changes the SDL window here; the others are just stored
    // for GetWindowLongW.
    SDL_SetWindowBordered(window->sdl, (window->style & WS_POPUP) != 0 ? SDL_FALSE : SDL_TRUE);
    return previous;
}

std::string GetWindowTextW(HWND window) { return IsWindow(window) ? window->title : std::string(); }

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        DestroyWindow(window);
    }
    // The low four bits of a system command are reserved by Windows and must be masked off before
    // comparing. Posting WM_CLOSE, rather than destroying here, lets the window's own procedure
    // see the request first.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

// The procedure runs before this returns and may destroy the window, so a caller that goes on
// using the handle has to check it again.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(window) || window->procedure == nullptr) {
        return 0;
    }
    return window->procedure(window, message, wParam, lParam);
}

// With the window at (100, 50), client point (10, 20) becomes (110, 70); ScreenToClient subtracts
// the same offset.
BOOL ClientToScreen(HWND window, POINT* point) {
    if (!IsWindow(window) || point == nullptr) {
        return FALSE;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    point->x += x;
    point->y += y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!IsWindow(window) || point == nullptr) {
        return FALSE;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    point->x -= x;
    point->y -= y;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return FALSE;
    }
    // Offscreen and dummy displays have no pointer to move; the request still
    // succeeds, as it does on a locked Windows desktop.
    if (!headlessVideo()) {
        SDL_WarpMouseGlobal(x, y);
    }
    return TRUE;
}

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return FALSE;
    }
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    *point = POINT{x, y};
    return TRUE;
}

SDL_Window* sdlWindowOf(HWND window) { return IsWindow(window) ? window->sdl : nullptr; }

// An SDL event can outlive its window, so callers must expect null for an id that was valid
// earlier.
HWND windowOfSdlId(std::uint32_t id) {
    for (HWND window : liveWindows()) {
        if (SDL_GetWindowID(window->sdl) == id) {
            return window;
        }
    }
    return nullptr;
}

// The list is returned as a copy, so a caller can destroy windows while walking it, but should
// check each handle before use.
std::vector<HWND> topLevelWindows() { return liveWindows(); }

WNDPROC windowProcedureOf(HWND window) { return IsWindow(window) ? window->procedure : nullptr; }

void windowFocusChanged(HWND window, bool active) {
    // ShowWindow has usually set the flag already, so the display's later report of the same focus
    // is dropped instead of repeating WM_ACTIVATE.
    if (!IsWindow(window) || window->active == active) {
        return;
    }
    window->active = active;
    if (active) {
        activeWindow = window;
    } else if (activeWindow == window) {
        activeWindow = nullptr;
    }
    PostMessageW(window, WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, window->minimised ? 1 : 0), 0);
}

// Updates the active flag as well, so a focus report that follows with the same news finds nothing
// to change. Minimising an active window from the display thus posts one WA_INACTIVE, with the
// high word set to 1.
void windowMinimisedChanged(HWND window, bool minimised) {
    if (!IsWindow(window) || window->minimised == minimised) {
        return;
    }
    window->minimised = minimised;
    // A minimised window is no longer the one the user works in; restoring
    // it makes it active again.
    window->active = !minimised;
    if (minimised && activeWindow == window) {
        activeWindow = nullptr;
    } else if (!minimised) {
        activeWindow = window;
    }
    PostMessageW(window, WM_ACTIVATE, MAKEWPARAM(minimised ? WA_INACTIVE : WA_ACTIVE, minimised ? 1 : 0), 0);
}

} // namespace host
