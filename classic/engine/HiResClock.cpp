#include "classic/engine/HiResClock.h"

#include "host/win32/Win32Clocks.h"

namespace classic {

HiResClock::HiResClock() {
    host::LARGE_INTEGER frequency{};
    if (host::QueryPerformanceFrequency(&frequency) && frequency.QuadPart != 0) {
        secondsPerTick = 1.0 / static_cast<double>(frequency.QuadPart);
        valid = 1;
        host::LARGE_INTEGER count{};
        host::QueryPerformanceCounter(&count);
        originTicks = count.QuadPart;
    }
}

std::int32_t HiResClock::nowMs() const {
    // Without a counter the game would freeze on a clock that never moves; the coarser
    // multimedia timer keeps the frames paced.
    if (!valid)
        return static_cast<std::int32_t>(host::timeGetTime());
    host::LARGE_INTEGER count{};
    host::QueryPerformanceCounter(&count);
    // From the program's start rather than the machine's: a machine that has run for weeks would
    // otherwise overflow the 32-bit milliseconds the frame timer subtracts.
    const auto ticks = static_cast<double>(count.QuadPart - originTicks);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(ticks * secondsPerTick * 1000.0));
}

HiResClock& hiResClock() {
    static HiResClock clock;
    return clock;
}

} // namespace classic
