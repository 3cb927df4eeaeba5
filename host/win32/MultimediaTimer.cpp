/*
 * Serves the real clocks by passing time, counter and sleep on to the free functions of host,
 * while period requests only go into a list guarded by a mutex.
 */
#include "host/win32/MultimediaTimer.h"

#include <algorithm>

#include "host/win32/Win32Clocks.h"

namespace host {

MMRESULT MultimediaTimer::timeGetDevCaps(TIMECAPS* caps, UINT size) {
    if (!caps || size != sizeof(TIMECAPS))
        return TIMERR_NOCANDO;
    caps->wPeriodMin = kPeriodMin;
    caps->wPeriodMax = kPeriodMax;
    return TIMERR_NOERROR;
}

// The system's sleeps are as fine as they get already; a period request is
// only book-kept, so that unbalanced begin and end calls can be seen.
MMRESULT MultimediaTimer::timeBeginPeriod(UINT period) {
    if (period < kPeriodMin || period > kPeriodMax)
        return TIMERR_NOCANDO;
    std::lock_guard<std::mutex> lock(mutex);
    // Equal periods are stored again, so beginning 5 twice needs two ends.
    periods.push_back(period);
    return TIMERR_NOERROR;
}

MMRESULT MultimediaTimer::timeEndPeriod(UINT period) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = std::find(periods.begin(), periods.end(), period);
    if (found == periods.end())
        return TIMERR_NOCANDO;
    // Removes only the oldest matching request.
    periods.erase(found);
    return TIMERR_NOERROR;
}

std::vector<UINT> MultimediaTimer::activePeriods() {
    std::lock_guard<std::mutex> lock(mutex);
    // The copy is made while the lock is held, so the caller's list does not change later.
    return periods;
}

// The host:: prefix here and below is needed: without it the member would call itself without end.
DWORD MultimediaTimer::timeGetTime() { return host::timeGetTime(); }

BOOL MultimediaTimer::QueryPerformanceCounter(LARGE_INTEGER* count) { return host::QueryPerformanceCounter(count); }

BOOL MultimediaTimer::QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    return host::QueryPerformanceFrequency(frequency);
}

void MultimediaTimer::Sleep(DWORD milliseconds) { host::Sleep(milliseconds); }

MultimediaTimer& MultimediaTimer::system() {
    static MultimediaTimer timer;
    return timer;
}

} // namespace host
