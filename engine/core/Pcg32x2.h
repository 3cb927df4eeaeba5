#pragma once
// Two PCG32 streams side by side, giving 64-bit draws.

#include "engine/core/Pcg32.h"

class Pcg32x2 {
public:
    // The second stream's sequence is the first's with every other bit flipped,
    // so that the two streams differ.
    static constexpr std::uint64_t kSecondStreamMask = 0x2AAAAAAAAAAAAAAAULL;

    Pcg32 first;
    Pcg32 second;

    void seed(std::uint64_t initialState, std::uint64_t sequence);
    // High 32 bits from the first generator, low 32 from the second.
    std::uint64_t next64();
};

// The process-wide paired generator, seeded by the engine at start-up.
extern Pcg32x2 globalRandomPair;
