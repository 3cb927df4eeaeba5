/*
 * Sets up and steps a bouncing counter; a starting step other than 1 or -1 lasts only until a
 * bound is reached, where advance() replaces it with a unit step.
 */
#include "classic/game/PingPong.h"

#include <algorithm>
#include <cstdlib>

namespace classic {

void PingPong::init(int minValue, int maxValue, int start, int stepValue) {
    min = minValue;
    max = maxValue;
    if (start == -1) {
        // rand() % 0 would divide by zero: equal bounds have only one value.
        value = max == min ? min : min + std::rand() % (max - min);
    } else if (start == 0) {
        value = min;
    } else {
        value = start;
    }
    step = stepValue == 0 ? (std::rand() % 2) * 2 - 1 : stepValue;
}

void PingPong::advance() {
    if (value <= min) step = 1;
    if (value >= max) step = -1;
    value += step;
    // With equal bounds the step ends up as -1, and the clamp brings the value back.
    value = std::clamp(value, std::min(min, max), std::max(min, max));
}

}  // namespace classic
