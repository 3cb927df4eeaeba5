#pragma once

#include <cstdint>

namespace classic {

// The program's millisecond clock on the performance counter.
class HiResClock {
public:
    HiResClock();

    // Milliseconds since the counter's origin; without a counter, the multimedia timer's reading.
    std::int32_t nowMs() const;

    double secondsPerTick = 0.0;
    std::uint8_t valid = 0;
};

// The one clock every frame timer reads.
HiResClock& hiResClock();

} // namespace classic
