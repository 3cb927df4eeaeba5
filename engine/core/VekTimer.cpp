#include "engine/core/VekTimer.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "host/win32/SyncEvent.h"
#include "host/win32/TimerEvent.h"

VekTimer::VekTimer() : event(host::CreateEventW(nullptr, host::FALSE, host::FALSE, nullptr)) {}

VekTimer::~VekTimer() {
    if (event != nullptr) {
        host::CloseHandle(event);
    }
}

double VekTimer::now() const {
    if (clock) {
        return clock();
    }
    if (vek != nullptr && vek->timeKeeper != nullptr) {
        return vek->timeKeeper->getMonotonicTime();
    }
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void VekTimer::waitForNextFrame() {
    const double due = lastFrameTime + interval;
    const double remaining = due - now();
    if (remaining > 0.0) {
        const auto ms = static_cast<host::UINT>(remaining * 1000.0);
        // Whole milliseconds on the timer; a wait shorter than one has no
        // timer (it would be refused and the fall-back would not sleep at all).
        if (ms > 0) {
            waitMs(ms);
        }
        // The fraction of a millisecond the timer cannot express is slept
        // out as well, so a period of 1/60 s lasts 16.67 ms and not 16.
        const double rest = due - now();
        if (rest > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(rest, 0.001)));
        }
    }
    previousFrameTime = lastFrameTime;
    lastFrameTime = now();
}

void VekTimer::waitMs(unsigned ms) {
    const host::UINT timer = host::timeSetEvent(ms, 1, event, 0, host::TIME_ONESHOT | host::TIME_CALLBACK_EVENT_SET);
    if (timer == 0) {
        sleepMs(ms);
        return;
    }
    const host::DWORD result = waitForEvent ? waitForEvent(event, 1000) : host::WaitForSingleObject(event, 1000);
    if (result == host::WAIT_TIMEOUT) {
        Vek::log(U"Warning: WaitForSingleObject timed out!");
    } else if (result != host::WAIT_OBJECT_0 && result != host::WAIT_ABANDONED) {
        errorFailed(format(U"Unknown result ^", HexArg(result, 8)), U"???", U"VekTimer", 52, kErrorTemplate);
    }
}
