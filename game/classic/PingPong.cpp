/*
 * Moves a value back and forth between two bounds, so 0 to 2 runs 0, 1, 2, 1, 0. When both bounds
 * are equal, the final clamps hold the value still.
 */
#include "game/classic/PingPong.h"

#include "engine/core/Pcg32.h"

void PingPong::init(std::int32_t minimum, std::int32_t maximum, bool randomStart) {
    min = minimum;
    max = maximum;
    value = randomStart ? min + globalRandom.nextBounded(max - min) : min;
    step = globalRandom.nextBounded(2) * 2 - 1;
}

void PingPong::advance() {
    if (value <= min) {
        step = 1;
    }
    if (value >= max) {
        step = -1;
    }
    value += step;
    if (value < min) {
        value = min;
    }
    if (value > max) {
        value = max;
    }
}
