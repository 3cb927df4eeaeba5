#pragma once
// The engine's one source of time: a monotonic clock in seconds built on the
// performance counter, the per-frame time and step, a watch on the calendar
// clock for jumps, and a clock that stands still while the program is not
// presented, so that time spent away from the game never counts as elapsed.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/core/PlatformUtils.h"
#include "engine/core/VekBase.h"
#include "host/win32/MultimediaTimer.h"

class TimeKeeper : public VekBase {
public:
    using CalendarClock = std::int64_t (*)();

    // Sets the multimedia-timer period for the run, calibrates and logs what
    // the machine offers. Tests pass their own timer and calendar clock.
    explicit TimeKeeper(host::MultimediaTimer& timer = host::MultimediaTimer::system(),
                        CalendarClock calendar = &getCurrentTime);
    ~TimeKeeper() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // Seconds of running time since construction, never decreasing, standing
    // still while frozen. Callable from any thread.
    double getMonotonicTime();
    // The per-frame update: frame time and step, and the calendar-clock watch.
    void checkClockJump();
    // Freezes and thaws the clock with the presentation level, by the engine's
    // bTickWhilePaused setting as it stands at the call.
    void presentationChanged(std::int32_t fromLevel, std::int32_t toLevel) override;

    // Written by the main thread only; read from any thread as whole values.
    std::atomic<std::int64_t> calendarSeconds{0};
    std::atomic<double> frameTime{0.0};
    std::atomic<double> frameDelta{0.0};

    // Guarded by mutex while the clock runs; read without it while frozen.
    std::atomic<double> elapsed{0.0};
    std::int64_t counterFrequency = 0;
    std::int64_t lastCounter = 0;
    std::uint32_t timerPeriod = 0;
    double nextFrequencyCheck = 0.0;
    std::atomic<bool> bFrozen{false};
    std::mutex mutex;

private:
    std::int64_t readCounter();
    void calibrate();
    void measureTimerGranularity();
    void measureSleepGranularity();

    host::MultimediaTimer& timer;
    CalendarClock calendar;
};
