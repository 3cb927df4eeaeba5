#include "engine/core/VekTimer.h"

#include <chrono>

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
    const double remaining = (lastFrameTime + interval) - now();
    if (remaining > 0.0) {
        const auto ms = static_cast<host::UINT>(remaining * 1000.0);
        const host::UINT timer =
            host::timeSetEvent(ms, 1, event, 0, host::TIME_ONESHOT | host::TIME_CALLBACK_EVENT_SET);
        if (timer == 0) {
            sleepMs(ms);
        } else {
            const host::DWORD result = host::WaitForSingleObject(event, 1000);
            if (result == host::WAIT_TIMEOUT) {
                Vek::log(U"Warning: WaitForSingleObject timed out!");
            } else if (result != host::WAIT_OBJECT_0 && result != host::WAIT_ABANDONED) {
                errorFailed(format(U"Unknown result ^", HexArg(result, 8)), U"???", U"VekTimer", 52,
                            kErrorTemplate);
            }
        }
    }
    previousFrameTime = lastFrameTime;
    lastFrameTime = now();
}
