/*
 * Steps a 64-bit linear congruential state and permutes its previous value into 32 bits, from
 * which the other draws derive.
 */
#include "engine/core/Pcg32.h"

#include <cmath>

Pcg32 globalRandom;

void Pcg32::seed(std::uint64_t initialState, std::uint64_t sequence) {
    increment = (sequence << 1) | 1u;
    // Stepping from state 0 leaves just the increment, so that step folds into this sum.
    state = (initialState + increment) * kMultiplier + increment;
}

std::uint32_t Pcg32::next() {
    const std::uint64_t old = state;
    state = old * kMultiplier + increment;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rotation = static_cast<std::uint32_t>(old >> 59);
    // The mask turns a shift by 32, undefined at rotation 0, into 0.
    return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
}

float Pcg32::nextFloat() {
    return std::ldexp(static_cast<float>(next()), -32);
}

std::int32_t Pcg32::nextBounded(std::int32_t n) {
    if (n == 0) {
        return 0;
    }
    if (n > 0) {
        return static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(n));
    }
    // -n computed unsigned so that INT32_MIN does not overflow.
    const std::uint32_t bound = 0u - static_cast<std::uint32_t>(n);
    // n = -5 gives -4 to 0.
    return -static_cast<std::int32_t>(next() % bound);
}
