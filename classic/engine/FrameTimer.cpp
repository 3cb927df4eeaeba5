/*
 * Sleeps until a period has passed since the stored start time, which start() sets and every
 * wait() moves on.
 */
#include "classic/engine/FrameTimer.h"

#include "classic/engine/HiResClock.h"
#include "host/win32/Win32Clocks.h"

namespace classic {

FrameTimer::FrameTimer(Clock clock, Sleeper sleeper) : clock_(std::move(clock)), sleeper_(std::move(sleeper)) {
    if (!clock_)
        clock_ = [] { return hiResClock().nowMs(); };
    if (!sleeper_)
        sleeper_ = [](std::int32_t ms) { host::Sleep(static_cast<host::DWORD>(ms)); };
}

void FrameTimer::start(std::int32_t newPeriod) {
    startMs = clock_();
    period = newPeriod;
}

void FrameTimer::wait() {
    // With startMs 1000 and period 38, a clock at 1025 leaves 13 ms; at 1050 the result is -12 and
    // no sleep follows.
    const std::int32_t remaining = startMs + period - clock_();
    if (remaining > 0)
        sleeper_(remaining);
    startMs = clock_();
}

std::int32_t FrameTimer::elapsed() const { return clock_() - startMs; }

} // namespace classic
