/*
 * Runs one-shot timers that set an event when they fall due. A request puts an entry into a queue
 * ordered by due time and wakes the timer thread, which removes due entries and sets their events.
 * Queue, identifiers and the started flag are shared under one mutex. An entry co-owns its event
 * object, so closing the handle first does no harm.
 */
#include "host/win32/TimerEvent.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "host/win32/SyncEventObject.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// One thread for every timer of the process, started with the first timer and
// left running (detached) for the process's life: it sleeps until the
// earliest timer is due.
struct TimerThread {
    std::mutex mutex;
    std::condition_variable wake;
    // A multimap, since two timers may fall due at the same instant.
    std::multimap<Clock::time_point, std::pair<UINT, std::shared_ptr<SyncEventObject>>> due;
    UINT nextId = 1;
    bool started = false;

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (due.empty()) {
                wake.wait(lock);
                continue;
            }
            const auto first = due.begin();
            if (Clock::now() < first->first) {
                wake.wait_until(lock, first->first);
                continue;
            }
            // Copied out first, because the erase destroys the entry's own reference.
            const std::shared_ptr<SyncEventObject> event = first->second.second;
            due.erase(first);
            // Released while the event is set, so callers can add or cancel timers meanwhile and
            // the event's mutex is never taken under this one.
            lock.unlock();
            event->set();
            lock.lock();
        }
    }
};

TimerThread& timerThread() {
    // Never destroyed: the detached thread may still wait on it at exit.
    static auto* instance = new TimerThread;
    return *instance;
}

} // namespace

UINT timeSetEvent(UINT delayMs, UINT resolutionMs, HANDLE event, std::uintptr_t user, UINT flags) {
    // Bounds are inclusive. The resolution and user arguments have no effect.
    if ((flags & TIME_PERIODIC) != 0 || (flags & TIME_CALLBACK_EVENT_SET) == 0 ||
        delayMs < MultimediaTimer::kPeriodMin || delayMs > MultimediaTimer::kPeriodMax) {
        return 0;
    }
    std::shared_ptr<SyncEventObject> object = findEventObject(event);
    if (!object) {
        return 0;
    }
    TimerThread& timers = timerThread();
    std::lock_guard<std::mutex> lock(timers.mutex);
    if (!timers.started) {
        std::thread([&timers] { timers.run(); }).detach();
        timers.started = true;
    }
    UINT id = timers.nextId++;
    // The counter wraps to 0 after 0xFFFFFFFF, and 0 means refusal, so that value is skipped.
    if (id == 0) {
        id = timers.nextId++;
    }
    timers.due.emplace(Clock::now() + std::chrono::milliseconds(delayMs), std::make_pair(id, std::move(object)));
    // The new timer may be due before the one being waited for, so the thread must look again.
    timers.wake.notify_one();
    return id;
}

MMRESULT timeKillEvent(UINT timerId) {
    TimerThread& timers = timerThread();
    std::lock_guard<std::mutex> lock(timers.mutex);
    // A linear search, as the queue is ordered by time and not by identifier. An entry already
    // taken out for firing is no longer found.
    for (auto it = timers.due.begin(); it != timers.due.end(); ++it) {
        if (it->second.first == timerId) {
            timers.due.erase(it);
            return TIMERR_NOERROR;
        }
    }
    return TIMERR_NOCANDO;
}

} // namespace host
