#pragma once
// One-shot multimedia timer events: after the delay a timer thread sets an
// event (TIME_CALLBACK_EVENT_SET). Periodic timers and callbacks to functions
// are not offered; the program uses neither.

#include "host/win32/MultimediaTimer.h"
#include "host/win32/SyncEvent.h"

namespace host {

inline constexpr UINT TIME_ONESHOT = 0x0000;
inline constexpr UINT TIME_PERIODIC = 0x0001;
inline constexpr UINT TIME_CALLBACK_EVENT_SET = 0x0010;

// A timer identifier (never 0), or 0 when the request is refused: a periodic
// timer, no TIME_CALLBACK_EVENT_SET, a handle that is not an open event, or a
// delay outside the timer's periods (so a delay of 0 is refused, as on Windows).
UINT timeSetEvent(UINT delayMs, UINT resolutionMs, HANDLE event, std::uintptr_t user, UINT flags);
// Cancels a timer that has not fired; TIMERR_NOCANDO otherwise.
MMRESULT timeKillEvent(UINT timerId);

} // namespace host
