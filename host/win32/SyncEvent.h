#pragma once
// Events: a flag that threads wait on, set by another thread or by a timer.
// An auto-reset event lets one waiter through per SetEvent and clears itself;
// a manual-reset event stays set until ResetEvent.

#include <cstdint>

#include "host/win32/Win32Types.h"

namespace host {

using HANDLE = void*;

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
inline constexpr DWORD WAIT_ABANDONED = 0x00000080;
inline constexpr DWORD WAIT_TIMEOUT = 0x00000102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Null never fails here; the name is not supported (must be null).
HANDLE CreateEventW(void* securityAttributes, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// WAIT_OBJECT_0 when the event is (or becomes) set within the time,
// WAIT_TIMEOUT otherwise, WAIT_FAILED for a handle that is not an open event.
DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds);
// Closes an event; a timer that still holds it signals nothing visible.
BOOL CloseHandle(HANDLE event);
// Events created and not yet closed (for tests).
int openEventCount();

} // namespace host
