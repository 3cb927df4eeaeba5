#pragma once
// The thread's message queue, in Windows' order: messages posted to the queue
// come out first in, first out; the display's events (SDL) are turned into
// window messages when the queue is looked at; WM_QUIT is handed out only
// once nothing else is waiting. TranslateMessage turns the key presses of
// Enter, Backspace, Tab and Escape into WM_CHAR, as typed text arrives as
// WM_CHAR already (UTF-16 units, a pair for characters beyond the BMP).
//
// Mouse messages made from touch contacts carry the touch signature in their
// extra information (GetMessageExtraInfo), as on Windows; touch contacts
// themselves arrive as one WM_TOUCH per batch of display events.

#include <cstdint>

#include "host/win32/VirtualKeys.h"
#include "host/win32/Window.h"

namespace host {

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_POWERBROADCAST = 0x0218;
inline constexpr UINT WM_TOUCH = 0x0240;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_XBUTTONDOWN = 0x020B;
inline constexpr UINT WM_XBUTTONUP = 0x020C;

// WM_ACTIVATE states (low word of wParam; the high word is the minimised flag).
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;

// WM_SYSCOMMAND commands (wParam & 0xFFF0).
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_MONITORPOWER = 0xF170;

// WM_POWERBROADCAST events.
inline constexpr WPARAM PBT_APMSUSPEND = 4;
inline constexpr WPARAM PBT_APMRESUMEAUTOMATIC = 18;

// The extra buttons (high word of WM_XBUTTON* wParam).
inline constexpr WORD XBUTTON1 = 1;
inline constexpr WORD XBUTTON2 = 2;
inline constexpr int WHEEL_DELTA = 120;

// The signature in the extra information of mouse messages made from touch
// (after clearing its low 8 bits).
inline constexpr LPARAM MI_WP_SIGNATURE = 0xFF515700;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

struct MSG {
    HWND hwnd = nullptr;
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    LPARAM extraInfo = 0; // what GetMessageExtraInfo returns while it is handled
};

// Looks for a message (taking in the display's events first). With PM_REMOVE
// it is taken off the queue. FALSE when none waits. Window and range filters
// are not supported: pass null and 0, 0.
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// Waits for a message and takes it off the queue: 0 for WM_QUIT, else nonzero.
BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax);
// Posts WM_CHAR for the key-down of Enter, Backspace, Tab or Escape, taken
// off the queue next.
BOOL TranslateMessage(const MSG* message);
// Hands the message to its window's procedure; 0 for a message to no window.
LRESULT DispatchMessageW(const MSG* message);
// Appends a message to the queue. FALSE for a handle that is not a window.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts a message with extra information (the display's mouse messages).
BOOL postMessageWithExtraInfo(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LPARAM extraInfo);
// WM_QUIT with the exit code comes out once the queue is otherwise empty.
void PostQuitMessage(int exitCode);
// The extra information of the message last taken off the queue.
LPARAM GetMessageExtraInfo();
// Empties the queue and forgets a pending quit (tests, and a new run).
void resetMessageQueue();
// Messages waiting (without the pending quit).
int queuedMessageCount();

// Touch input.
using HTOUCHINPUT = LPARAM;
inline constexpr ULONG TWF_FINETOUCH = 0x1;
inline constexpr ULONG TWF_WANTPALM = 0x2;
inline constexpr DWORD TOUCHEVENTF_MOVE = 0x1;
inline constexpr DWORD TOUCHEVENTF_DOWN = 0x2;
inline constexpr DWORD TOUCHEVENTF_UP = 0x4;

// One contact of a touch batch, in hundredths of a screen pixel. Kept at the
// 40 bytes the program passes as the record size: the handle and the extra
// information are 32-bit values here.
struct TOUCHINPUT {
    LONG x = 0;
    LONG y = 0;
    std::uint32_t hSource = 0;
    DWORD dwID = 0;
    DWORD dwFlags = 0;
    DWORD dwMask = 0;
    DWORD dwTime = 0;
    std::uint32_t dwExtraInfo = 0;
    DWORD cxContact = 0;
    DWORD cyContact = 0;
};
static_assert(sizeof(TOUCHINPUT) == 40, "a touch record is 40 bytes");

BOOL RegisterTouchWindow(HWND window, ULONG flags);
// Copies up to count records of the batch; FALSE for an unknown handle or a
// record size other than sizeof(TOUCHINPUT).
BOOL GetTouchInputInfo(HTOUCHINPUT handle, UINT count, TOUCHINPUT* inputs, int recordSize);
BOOL CloseTouchInputHandle(HTOUCHINPUT handle);
// Posts WM_TOUCH for a batch of contacts (the display's touch events, tests).
BOOL postTouchBatch(HWND window, const TOUCHINPUT* inputs, UINT count);
// Batches not yet closed (for tests).
int openTouchBatches();

} // namespace host
