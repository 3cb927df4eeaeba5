#pragma once

#include <cstdint>

namespace classic {

// The program's millisecond clock on the performance counter.
class HiResClock {
public:
    HiResClock();

    // Milliseconds since the clock was made (the program's start); without a counter, the
    // multimedia timer's reading, which also counts from the program's start.
    std::int32_t nowMs() const;

    double secondsPerTick = 0.0;
    std::uint8_t valid = 0;
    std::int64_t originTicks = 0;
};

// The one clock every frame timer reads.
HiResClock& hiResClock();

} // namespace classic
