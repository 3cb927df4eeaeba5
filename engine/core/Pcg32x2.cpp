/*
 * Seeds two generators with one state but different sequences, then advances both once for each
 * 64-bit draw.
 */
#include "engine/core/Pcg32x2.h"

Pcg32x2 globalRandomPair;

void Pcg32x2::seed(std::uint64_t initialState, std::uint64_t sequence) {
    first.seed(initialState, sequence);
    second.seed(initialState, sequence ^ kSecondStreamMask);
}

std::uint64_t Pcg32x2::next64() {
    const std::uint64_t high = first.next();
    const std::uint64_t low = second.next();
    return (high << 32) | low;
}
