#pragma once
// A value that runs between two bounds and back by one step a call: animation
// phases of chickens, feathers, the boss and the shield, and the formation's
// sway. Its owner sets all four fields (see init).

#include <cstdint>

struct PingPong {
    // min and max given, value min + random(max - min) when randomStart is
    // set (else min), step -1 or +1 at random; draws in that order.
    void init(std::int32_t minimum, std::int32_t maximum, bool randomStart);
    // Turns at the bounds, steps, and keeps the value inside them.
    void advance();

    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t value = 0;
    std::int32_t step = 1;
};
