#pragma once
// Frame pacing. Periods are measured wait-end to wait-end, so a frame's work
// is part of its period rather than added to it. A frame that overruns skips
// its wait, and no later frame is shortened to catch up. The wait is a
// one-shot 1 ms multimedia timer signalling an event, so the main thread
// sleeps instead of spinning; a plain sleep is only the fall-back when no
// timer can be had.

#include <cstdint>
#include <functional>


class VekTimer {
public:
    // Creates the event (auto-reset, not signalled).
    VekTimer();
    VekTimer(const VekTimer&) = delete;
    VekTimer& operator=(const VekTimer&) = delete;
    ~VekTimer();

    // Waits until interval seconds after the end of the previous wait, then
    // moves the time stamps on. A wait that is not signalled within a second
    // is logged and given up; any other failure of the wait is fatal.
    void waitForNextFrame();

    // Monotonic seconds at which the last wait ended.
    double lastFrameTime = 0.0;
    // The value lastFrameTime had before.
    double previousFrameTime = 0.0;
    // The frame period in seconds.
    double interval = 0.001;
    // The event handle (host/win32 SyncEvent); kept as a plain pointer so that
    // the engine object's header pulls in no host header.
    void* event = nullptr;

    // The engine's clock (the time keeper's monotonic time); tests and the
    // pacing benchmark give their own.
    std::function<double()> clock;
    // The wait on the event (the host's WaitForSingleObject with the event and
    // a time-out in milliseconds); tests give their own to see every result.
    std::function<std::uint32_t(void*, std::uint32_t)> waitForEvent;

private:
    double now() const;
    // One-shot timer wait of whole milliseconds (a plain sleep without a timer).
    void waitMs(unsigned ms);
};
