/*
 * Adds up performance-counter steps into elapsed, which getMonotonicTime advances under the mutex
 * and returns. The constructor calibrates first, which sets the timer period and the first counter
 * reading that later steps build on. checkClockJump turns the running time into a frame time and
 * step and compares calendar readings. presentationChanged stops the clock through bFrozen and
 * restarts it from a fresh counter reading.
 */
#include "engine/core/TimeKeeper.h"

#include <algorithm>

#include "engine/core/ClassInfo.h"
#include "engine/core/Format.h"
#include "engine/core/Vek.h"

namespace {

// Calendar steps up to this many seconds between two frames are normal.
constexpr std::int64_t kAllowedForwardStep = 3;

} // namespace

ClassInfo& TimeKeeper::staticClassInfo() {
    static ClassInfo record(classNameHash(U"TimeKeeper"), U"TimeKeeper", &record, sizeof(TimeKeeper), nullptr);
    return record;
}

ClassInfo* TimeKeeper::classInfo() const { return &staticClassInfo(); }

TimeKeeper::TimeKeeper(host::MultimediaTimer& multimediaTimer, CalendarClock calendarClock)
    : timer(multimediaTimer), calendar(calendarClock) {
    calendarSeconds.store(calendar());
    Vek::log(U"Starting...");
    calibrate();
    Vek::log(U"Started.");
}

// Windows wants each timeBeginPeriod matched by a timeEndPeriod with the same value, hence the
// stored timerPeriod.
TimeKeeper::~TimeKeeper() { timer.timeEndPeriod(timerPeriod); }

std::int64_t TimeKeeper::readCounter() {
    host::LARGE_INTEGER counter{0};
    timer.QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

void TimeKeeper::calibrate() {
    host::TIMECAPS caps;
    // A failure leaves both at 0; the finest period, 1 ms, is asked for then.
    const bool capsKnown = timer.timeGetDevCaps(&caps, sizeof caps) == host::TIMERR_NOERROR;
    Vek::log(format(U"Multimedia timer granularity: wPeriodMin=^", caps.wPeriodMin));
    Vek::log(format(U"Multimedia timer granularity: wPeriodMax=^", caps.wPeriodMax));
    // Raised to at least 1, then capped at the maximum: a range of 0 to 20 gives 1, a range of 5
    // to 20 gives 5.
    timerPeriod = capsKnown ? std::min(std::max<std::uint32_t>(1, caps.wPeriodMin), caps.wPeriodMax) : 1u;
    timer.timeBeginPeriod(timerPeriod);
    Vek::log(format(U"Using a timer granularity of ^ ms.", static_cast<std::int32_t>(timerPeriod)));

    host::LARGE_INTEGER frequency{0};
    timer.QueryPerformanceFrequency(&frequency);
    counterFrequency = frequency.QuadPart;
    Vek::log(format(U"HPC frequency: ^ Hz.", static_cast<std::int64_t>(counterFrequency)));
    // This baseline must be set before measureSleepGranularity calls getMonotonicTime, or the
    // first step would be the counter's whole value.
    lastCounter = readCounter();

    // This logs the multimedia timer's reading, not the monotonic clock's.
    const double now = timer.timeGetTime() / 1000.0;
    Vek::log(format(U"getMonotonicTime() current value: ^", now));
    measureTimerGranularity();
    measureSleepGranularity();
}

void TimeKeeper::measureTimerGranularity() {
    double smallest = 999.0;
    for (int i = 0; i < 4; ++i) {
        const double start = timer.timeGetTime() / 1000.0;
        double reading = start;
        // Spins until the reading changes, so the difference is one tick wherever in the tick the
        // pass began. The timer passed in must therefore advance by itself.
        while (reading == start)
            reading = timer.timeGetTime() / 1000.0;
        smallest = std::min(smallest, reading - start);
    }
    Vek::log(format(U"getMonotonicTime() granularity: ^ ms", smallest * 1000.0));
}

void TimeKeeper::measureSleepGranularity() {
    double smallest = 999.0;
    for (int i = 0; i < 4; ++i) {
        // This first sleep is not measured; it lets the measured one begin right after a wake-up.
        timer.Sleep(1);
        const double before = getMonotonicTime();
        timer.Sleep(1);
        smallest = std::min(smallest, getMonotonicTime() - before);
    }
    Vek::log(format(U"sleep() granularity: ^ ms.", DoubleArg(3, smallest * 1000.0)));
}

double TimeKeeper::getMonotonicTime() {
    if (bFrozen.load())
        return elapsed.load();
    std::lock_guard<std::mutex> lock(mutex);
    // Only the counts since the last reading are converted, so a changed frequency does not
    // rescale time already added. For example, 25000 counts at 10000000 Hz add 0.0025 seconds.
    const std::int64_t now = readCounter();
    // A counter without a frequency cannot be read as time; it stands still.
    const double step = counterFrequency > 0
                            ? static_cast<double>(now - lastCounter) / static_cast<double>(counterFrequency)
                            : 0.0;
    const double before = elapsed.load();
    if (before + step < before) {
        // The counter went backwards: count on from a fresh reading.
        lastCounter = readCounter();
    } else {
        lastCounter = now;
        elapsed.store(before + step);
    }
    // The limit starts at 0, so the first check comes as soon as any time has passed, and later
    // ones at least a second of running time apart.
    if (elapsed.load() > nextFrequencyCheck) {
        host::LARGE_INTEGER frequency{0};
        timer.QueryPerformanceFrequency(&frequency);
        if (frequency.QuadPart != counterFrequency) {
            counterFrequency = frequency.QuadPart;
            Vek::log(format(U"HPC frequency changed to: ^ Hz.", static_cast<std::int64_t>(counterFrequency)));
        }
        nextFrequencyCheck = elapsed.load() + 1.0;
    }
    return elapsed.load();
}

void TimeKeeper::checkClockJump() {
    const double now = getMonotonicTime();
    // The step needs the previous frameTime, so it is stored before that is overwritten. The first
    // call measures from 0.
    frameDelta.store(now - frameTime.load());
    frameTime.store(now);
    const std::int64_t seconds = calendar();
    const std::int64_t step = seconds - calendarSeconds.load();
    // A step of 3 passes in silence, 4 is logged as forwards and -1 as backwards. The reading is
    // then stored, so one jump is logged once.
    if (step < 0)
        Vek::log(format(U"System clock has jumped backwards ^ seconds.", step));
    else if (step > kAllowedForwardStep)
        Vek::log(format(U"System clock has jumped forwards ^ seconds.", step));
    calendarSeconds.store(seconds);
}

void TimeKeeper::presentationChanged(std::int32_t fromLevel, std::int32_t toLevel) {
    // With ticking while paused the clock runs on at level 2 (inactive) and
    // stops only below it; otherwise it stops as soon as level 3 is left.
    const std::int32_t runningLevel = vek->bTickWhilePaused ? 2 : 3;
    // With ticking while paused, 2 to 1 freezes and 1 to 2 thaws; without it, 3 to 2 and 2 to 3.
    // Other moves leave bFrozen alone, so levels are expected to change one at a time.
    if (fromLevel == runningLevel && toLevel == runningLevel - 1) {
        bFrozen.store(true);
    } else if (fromLevel == runningLevel - 1 && toLevel == runningLevel) {
        std::lock_guard<std::mutex> lock(mutex);
        // lastCounter still dates from before the freeze; without a new reading the next call
        // would add the whole frozen stretch.
        lastCounter = readCounter();
        bFrozen.store(false);
    }
}
