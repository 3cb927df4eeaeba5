#pragma once
// Clocks and sleeping: the system time, the multimedia millisecond timer and
// the performance counter, on the C++ clocks.

#include "host/win32/Win32Types.h"

namespace host {

// Current UTC time as FILETIME ticks (system clock).
void GetSystemTimeAsFileTime(FILETIME* fileTime);

// Milliseconds since the program started (steady clock). Counting from start
// rather than from boot keeps the 32-bit count from wrapping within a run.
DWORD timeGetTime();

// Blocks the calling thread for at least that many milliseconds.
void Sleep(DWORD milliseconds);

// A steady high-resolution counter (nanoseconds) and its frequency.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

} // namespace host
