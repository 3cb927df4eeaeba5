#pragma once
// The multimedia timer (device caps, period requests, the millisecond count)
// and the performance counter, as one replaceable clock. The time keeper reads
// every clock through a MultimediaTimer, so tests hand it a manual one.

#include <mutex>
#include <vector>

#include "host/win32/Win32Types.h"

namespace host {

using MMRESULT = UINT;
inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

struct TIMECAPS {
    UINT wPeriodMin = 0;
    UINT wPeriodMax = 0;
};

class MultimediaTimer {
public:
    virtual ~MultimediaTimer() = default;

    // The range of periods the timer accepts, in milliseconds. TIMERR_NOCANDO
    // for a null record or a size other than sizeof(TIMECAPS).
    virtual MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
    // Requests a timer period for the whole process; each request is ended by
    // timeEndPeriod with the same period. Periods outside the caps give
    // TIMERR_NOCANDO, as does ending a period that was not begun.
    virtual MMRESULT timeBeginPeriod(UINT period);
    virtual MMRESULT timeEndPeriod(UINT period);
    // Milliseconds since the program started.
    virtual DWORD timeGetTime();
    virtual BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
    virtual BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
    virtual void Sleep(DWORD milliseconds);

    // Periods begun and not yet ended, oldest first.
    std::vector<UINT> activePeriods();

    // The real clocks of the machine.
    static MultimediaTimer& system();

    // What this stand-in offers: periods of 1 ms up to 1,000,000 ms.
    static constexpr UINT kPeriodMin = 1;
    static constexpr UINT kPeriodMax = 1000000;

private:
    std::mutex mutex;
    std::vector<UINT> periods;
};

} // namespace host
