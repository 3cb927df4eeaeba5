#pragma once
// The PCG32 random generator: 64-bit state, XSH-RR output, one stream chosen
// by the odd increment.

#include <cstdint>

class Pcg32 {
public:
    static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;

    std::uint64_t state = 0;
    std::uint64_t increment = 1;

    // Same result as the reference seeding: state 0, step, add the initial
    // state, step.
    void seed(std::uint64_t initialState, std::uint64_t sequence);
    std::uint32_t next();
    // [0, 1], both ends included: draws that round up to 2^32 give exactly 1.
    float nextFloat();
    // next() mod n (sign of n carried to the result); 0 without a draw for n = 0.
    std::int32_t nextBounded(std::int32_t n);
};

// The process-wide generator: seeded by the engine at start-up, used by the
// random colours, the sealed saves and the game. Not synchronised.
extern Pcg32 globalRandom;
