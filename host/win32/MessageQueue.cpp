/*
 * Drains SDL's events into window messages and keeps them, together with posted messages, in one
 * queue for the whole process. PeekMessageW and GetMessageW first run pumpDisplayEvents, whose
 * helpers append to the back, and then takeMessage reads the front. A pending quit is a flag
 * beside the queue, and touch contacts are batches beside it, whose handle travels in the lParam
 * of WM_TOUCH. The mutex is not recursive, so no function here may call another that locks it
 * while holding it.
 */
#include "host/win32/MessageQueue.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace host {
namespace {

// The mutex guards all the other fields. Quit is a flag and not a queued message, so that messages
// posted after PostQuitMessage still come out before WM_QUIT.
struct Queue {
    std::mutex mutex;
    std::deque<MSG> messages;
    bool quitPending = false;
    int quitCode = 0;
    // Changes only when a message is taken off; a look with PM_NOREMOVE and WM_QUIT leave it as it
    // was.
    LPARAM currentExtraInfo = 0;
    std::map<HTOUCHINPUT, std::vector<TOUCHINPUT>> touchBatches;
    // Not put back by resetMessageQueue, so a handle kept from before a reset does not match a
    // later batch.
    HTOUCHINPUT nextTouchHandle = 1;
};

Queue& queue() {
    // Built on the first call, so the queue can be used whatever the order of static
    // initialisation.
    static Queue instance;
    return instance;
}

// Messages can be posted before SDL is up; their time is then 0. Either subsystem is enough, as
// SDL_WasInit returns those of the asked flags that are running.
DWORD messageTime() { return SDL_WasInit(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0 ? SDL_GetTicks() : 0; }

// Typed text as WM_CHAR messages, one per UTF-16 unit.
void postText(HWND window, const char* utf8) {
    // Unsigned, because where char is signed a byte of 0x80 or more would be negative and pass the
    // ASCII test below.
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    while (*bytes != 0) {
        std::uint32_t point = 0;
        int extra = 0;
        if (*bytes < 0x80) {
            point = *bytes;
        } else if ((*bytes & 0xE0) == 0xC0) {
            point = *bytes & 0x1F;
            extra = 1;
        } else if ((*bytes & 0xF0) == 0xE0) {
            point = *bytes & 0x0F;
            extra = 2;
        } else {
            point = *bytes & 0x07;
            extra = 3;
        }
        ++bytes;
        // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as
        // 0x20AC. The loop also stops at the terminating zero, so a sequence cut short does not
        // read past the end.
        for (; extra > 0 && (*bytes & 0xC0) == 0x80; --extra, ++bytes) {
            point = (point << 6) | (*bytes & 0x3F);
        }
        // Decoding goes on at the byte that broke the sequence: of C3 41 the C3 is dropped and the
        // 41 still comes out as A.
        if (extra != 0 || point > 0x10FFFF) {
            continue; // a broken sequence from the display: skipped
        }
        // Beyond the BMP the point is split into a surrogate pair, high half first: 0x1F600 less
        // 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
        if (point >= 0x10000) {
            point -= 0x10000;
            PostMessageW(window, WM_CHAR, 0xD800 + (point >> 10), 1);
            PostMessageW(window, WM_CHAR, 0xDC00 + (point & 0x3FF), 1);
        } else {
            PostMessageW(window, WM_CHAR, point, 1);
        }
    }
}

// SDL gives this mouse id to the mouse events it makes from touch. The 0x80 lies in the low byte
// that a receiver clears before it compares the signature.
LPARAM mouseExtraInfo(Uint32 which) { return which == SDL_TOUCH_MOUSEID ? (MI_WP_SIGNATURE | 0x80) : 0; }

// Builds the button flags that Windows puts in the low word of a mouse message's wParam; left and
// middle held together give 0x0011.
WPARAM heldButtons() {
    const Uint32 state = SDL_GetMouseState(nullptr, nullptr);
    WPARAM keys = 0;
    keys |= (state & SDL_BUTTON_LMASK) != 0 ? 0x0001 : 0;
    keys |= (state & SDL_BUTTON_RMASK) != 0 ? 0x0002 : 0;
    keys |= (state & SDL_BUTTON_MMASK) != 0 ? 0x0010 : 0;
    keys |= (state & SDL_BUTTON_X1MASK) != 0 ? 0x0020 : 0;
    keys |= (state & SDL_BUTTON_X2MASK) != 0 ? 0x0040 : 0;
    return keys;
}

void postButton(HWND window, const SDL_MouseButtonEvent& event) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    UINT message = 0;
    WPARAM wParam = heldButtons();
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2:
        message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
        // Both extra buttons share one message, so the button's number goes into the high word: X2
        // with only its own flag set gives 0x00020040.
        wParam = MAKEWPARAM(static_cast<WORD>(wParam), event.button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2);
        break;
    default:
        return;
    }
    postMessageWithExtraInfo(window, message, wParam, MAKELPARAM(event.x, event.y), mouseExtraInfo(event.which));
}

void postWheel(HWND window, const SDL_MouseWheelEvent& event) {
    int notches = event.y;
    // With a flipped direction SDL reports the opposite sign; negating it gives the usual one
    // back.
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED) {
        notches = -notches;
    }
    POINT point;
    // A wheel message carries the cursor's screen position, unlike the button and move messages,
    // which carry the client position SDL reports.
    GetCursorPos(&point);
    // The receiver reads the high word as a signed 16-bit number, so one notch down is -120,
    // stored as 0xFF88.
    const auto delta = static_cast<WORD>(static_cast<std::int16_t>(notches * WHEEL_DELTA));
    postMessageWithExtraInfo(window, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(heldButtons()), delta),
                             MAKELPARAM(point.x, point.y), mouseExtraInfo(event.which));
}

// A finger on the window, in hundredths of a screen pixel.
TOUCHINPUT touchRecordOf(HWND window, const SDL_TouchFingerEvent& event) {
    TOUCHINPUT record;
    RECT client;
    GetClientRect(window, &client);
    POINT origin;
    ClientToScreen(window, &origin);
    // SDL gives finger positions as fractions of the window. With a client area 800 wide whose
    // left edge is at screen x 100, 0.5 becomes (100 + 400) * 100 = 50000.
    record.x = static_cast<LONG>((origin.x + event.x * static_cast<float>(client.right)) * 100.0f);
    record.y = static_cast<LONG>((origin.y + event.y * static_cast<float>(client.bottom)) * 100.0f);
    // SDL's touch and finger ids are 64-bit; the low 32 bits are kept, the same for a finger's
    // down, move and up.
    record.hSource = static_cast<std::uint32_t>(event.touchId);
    record.dwID = static_cast<DWORD>(event.fingerId);
    record.dwFlags = event.type == SDL_FINGERDOWN ? TOUCHEVENTF_DOWN
                     : event.type == SDL_FINGERUP ? TOUCHEVENTF_UP
                                                  : TOUCHEVENTF_MOVE;
    record.dwTime = event.timestamp;
    return record;
}

// Input whose SDL window is not known here goes to the active window. The result can still be
// null, so callers test it.
HWND windowOfEvent(Uint32 windowId) {
    HWND window = windowOfSdlId(windowId);
    return window != nullptr ? window : GetActiveWindow();
}

void postWindowEvent(const SDL_WindowEvent& event) {
    // No fallback to the active window here: the close event of some other SDL window would
    // otherwise close the active one.
    HWND window = windowOfSdlId(event.windowID);
    if (window == nullptr) {
        return;
    }
    // Focus, minimising and repainting are handled at once, during the pump; only the close
    // request is queued and waits its turn behind earlier messages.
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        windowFocusChanged(window, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        windowFocusChanged(window, false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        windowMinimisedChanged(window, true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        windowMinimisedChanged(window, false);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        paintWindowBackground(window);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        PostMessageW(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void postKey(const SDL_KeyboardEvent& event) {
    HWND window = windowOfEvent(event.windowID);
    if (window == nullptr) {
        return;
    }
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool down = event.type == SDL_KEYDOWN;
    // TranslateMessage accepts WM_KEYDOWN only, so a key pressed with Alt, such as Alt+Enter,
    // gives no WM_CHAR there.
    const UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // Bit 0 is a repeat count of 1, bits 16 to 23 hold SDL's scancode and bit 30 marks
    // auto-repeat: Enter, scancode 0x28, gives 0x40280001 when held.
    const LPARAM lParam = 1 | (static_cast<LPARAM>(event.keysym.scancode & 0xFF) << 16) |
                          (event.repeat != 0 ? (LPARAM{1} << 30) : 0);
    // The key by position, from the same table as the keyboard state; the
    // layout matters only for the typed text that SDL_TEXTINPUT carries.
    PostMessageW(window, message, sidelessVirtualKey(virtualKeyOfScancode(event.keysym.scancode)), lParam);
}

void postCloseToEveryWindow() {
    // The closes are only queued, so no window handles its WM_CLOSE while this loop walks the
    // list.
    for (HWND window : topLevelWindows()) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
}

// Turns the display's waiting events into queued messages. Touch contacts of
// one look at the queue become one WM_TOUCH batch per window.
void pumpDisplayEvents() {
    // Without video there are no display events to take, but the queue still serves posted
    // messages.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    // SDL_PeepEvents does not gather events itself, so this must come first. SDL allows it only on
    // the thread that set up video, which binds PeekMessageW and GetMessageW to that thread too.
    SDL_PumpEvents();
    std::map<HWND, std::vector<TOUCHINPUT>> touches;
    SDL_Event events[64];
    // Takes up to 64 events at a time until none is left: 100 waiting events come as 64, then 36,
    // then 0, which ends the loop.
    for (;;) {
        const int count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (count <= 0) {
            break;
        }
        for (int i = 0; i < count; ++i) {
            const SDL_Event& event = events[i];
            switch (event.type) {
            case SDL_WINDOWEVENT:
                postWindowEvent(event.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                postKey(event.key);
                break;
            case SDL_QUIT:
                // The session asks the program to end (SIGINT or SIGTERM, or
                // the desktop logging out): every window is asked to close,
                // so the program shuts down as when its window is closed.
                postCloseToEveryWindow();
                break;
            case SDL_TEXTINPUT:
                if (HWND window = windowOfEvent(event.text.windowID)) {
                    postText(window, event.text.text);
                }
                break;
            case SDL_MOUSEMOTION:
                if (HWND window = windowOfEvent(event.motion.windowID)) {
                    postMessageWithExtraInfo(window, WM_MOUSEMOVE, heldButtons(),
                                             MAKELPARAM(event.motion.x, event.motion.y),
                                             mouseExtraInfo(event.motion.which));
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (HWND window = windowOfEvent(event.button.windowID)) {
                    postButton(window, event.button);
                }
                break;
            case SDL_MOUSEWHEEL:
                if (HWND window = windowOfEvent(event.wheel.windowID)) {
                    postWheel(window, event.wheel);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                // Contacts go to the active window and are dropped when there is none.
                if (HWND window = GetActiveWindow()) {
                    touches[window].push_back(touchRecordOf(window, event.tfinger));
                }
                break;
            default:
                break; // joysticks are polled, everything else is not used
            }
        }
    }
    // Posted after the loop, so WM_TOUCH stands behind the key and mouse messages of the same
    // look.
    for (const auto& [window, records] : touches) {
        postTouchBatch(window, records.data(), static_cast<UINT>(records.size()));
    }
}

bool takeMessage(MSG* message, bool remove) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (!q.messages.empty()) {
        *message = q.messages.front();
        if (remove) {
            q.messages.pop_front();
            q.currentExtraInfo = message->extraInfo;
        }
        return true;
    }
    if (q.quitPending) {
        *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, messageTime(), 0};
        // Clearing the flag makes each quit come out once; a mere look leaves it pending.
        if (remove) {
            q.quitPending = false;
        }
        return true;
    }
    return false;
}

} // namespace

BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    if (message == nullptr) {
        return FALSE;
    }
    pumpDisplayEvents();
    return takeMessage(message, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    if (message == nullptr) {
        return FALSE;
    }
    for (;;) {
        pumpDisplayEvents();
        if (takeMessage(message, true)) {
            return message->message == WM_QUIT ? FALSE : TRUE;
        }
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            // With a null pointer the event stays in SDL's queue for the next pump. Posting a
            // message does not wake this wait, so the 10 ms limit bounds how long one from another
            // thread goes unnoticed.
            SDL_WaitEventTimeout(nullptr, 10);
        } else {
            // Keeps the loop from spinning when there is no display to wait on.
            SDL_Delay(1);
        }
    }
}

BOOL TranslateMessage(const MSG* message) {
    if (message == nullptr || message->message != WM_KEYDOWN) {
        return FALSE;
    }
    WPARAM character = 0;
    switch (message->wParam) {
    case VK_RETURN:
        character = 0x0D;
        break;
    case VK_BACK:
        character = 0x08;
        break;
    case VK_TAB:
        character = 0x09;
        break;
    case VK_ESCAPE:
        character = 0x1B;
        break;
    // Other characters arrive through SDL_TEXTINPUT; making them here as well would type them
    // twice.
    default:
        return FALSE;
    }
    // The character of a key comes out next, before text typed after the key
    // that already waits in the queue, as on Windows, where posted messages
    // are taken before the next key of the input queue.
    if (message->hwnd != nullptr && !IsWindow(message->hwnd)) {
        return FALSE;
    }
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    // Goes straight to the front and so bypasses postMessageWithExtraInfo, which is why the window
    // is checked above.
    q.messages.push_front(MSG{message->hwnd, WM_CHAR, character, message->lParam, messageTime(), 0});
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) {
        return 0;
    }
    // Runs without the queue's lock, so the window procedure is free to post messages.
    return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return postMessageWithExtraInfo(window, message, wParam, lParam, 0);
}

BOOL postMessageWithExtraInfo(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LPARAM extraInfo) {
    // A null window is accepted: GetMessageW hands such a message to its caller, but
    // DispatchMessageW passes it to no procedure.
    if (window != nullptr && !IsWindow(window)) {
        return FALSE;
    }
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.messages.push_back(MSG{window, message, wParam, lParam, messageTime(), extraInfo});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    // A second call before WM_QUIT is taken replaces the code and does not add another quit.
    q.quitPending = true;
    q.quitCode = exitCode;
}

LPARAM GetMessageExtraInfo() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.currentExtraInfo;
}

void resetMessageQueue() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    // Events still waiting inside SDL are not touched; they reach the queue at the next look.
    q.messages.clear();
    q.quitPending = false;
    q.quitCode = 0;
    q.currentExtraInfo = 0;
    q.touchBatches.clear();
}

int queuedMessageCount() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return static_cast<int>(q.messages.size());
}

// Keeps no record: WM_TOUCH is posted whether or not the window was registered.
BOOL RegisterTouchWindow(HWND window, ULONG flags) { return IsWindow(window); }

BOOL GetTouchInputInfo(HTOUCHINPUT handle, UINT count, TOUCHINPUT* inputs, int recordSize) {
    if (inputs == nullptr || recordSize != static_cast<int>(sizeof(TOUCHINPUT))) {
        return FALSE;
    }
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    const auto found = q.touchBatches.find(handle);
    if (found == q.touchBatches.end()) {
        return FALSE;
    }
    // Of three contacts a count of 2 copies two; a count of 5 copies three, leaves the other
    // records as they were and still returns TRUE. The batch stays open either way.
    const std::size_t n = std::min<std::size_t>(count, found->second.size());
    for (std::size_t i = 0; i < n; ++i) {
        inputs[i] = found->second[i];
    }
    return TRUE;
}

BOOL CloseTouchInputHandle(HTOUCHINPUT handle) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    // Closing the same handle a second time gives FALSE.
    return q.touchBatches.erase(handle) != 0 ? TRUE : FALSE;
}

BOOL postTouchBatch(HWND window, const TOUCHINPUT* inputs, UINT count) {
    // The upper limit keeps the count within the low word of wParam, where receivers of WM_TOUCH
    // read it.
    if (!IsWindow(window) || inputs == nullptr || count == 0 || count > 0xFFFF) {
        return FALSE;
    }
    HTOUCHINPUT handle = 0;
    {
        // The inner block frees the mutex before PostMessageW locks it again. The batch is stored
        // first, so its handle is valid as soon as the message can be taken.
        Queue& q = queue();
        std::lock_guard<std::mutex> lock(q.mutex);
        handle = q.nextTouchHandle++;
        q.touchBatches[handle].assign(inputs, inputs + count);
    }
    return PostMessageW(window, WM_TOUCH, count, handle);
}

int openTouchBatches() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return static_cast<int>(q.touchBatches.size());
}

} // namespace host
