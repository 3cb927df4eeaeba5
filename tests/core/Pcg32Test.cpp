/*
 * Checks the Pcg32 random generator and its paired 64-bit form against known outputs, then checks
 * nextBounded and nextFloat against values worked out here from raw draws. A copy taken before the
 * tested call serves as a mirror: its next() yields the raw number that call consumes, so both
 * must start from the same state and advance together.
 */
#include "engine/core/Pcg32.h"
#include "engine/core/Pcg32x2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Pcg32KnownAnswer {
    std::uint64_t initialState;
    std::uint64_t sequence;
    std::vector<std::uint32_t> outputs;
};

// The reference demonstration's seed, and the seed the game's start-up self-test checks.
const Pcg32KnownAnswer kPcg32Answers[] = {
    {42, 54, {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e}},
    {12345, 6789, {0xA89F9FB1, 0x41D7AC4C}},
};

TEST(Pcg32Test, SeedAndNextGiveKnownAnswers) {
    for (const auto& answer : kPcg32Answers) {
        Pcg32 generator;
        generator.seed(answer.initialState, answer.sequence);
        for (std::size_t i = 0; i < answer.outputs.size(); ++i) {
            EXPECT_EQ(generator.next(), answer.outputs[i]) << "seed " << answer.initialState << " draw " << i;
        }
    }
}

TEST(Pcg32Test, SeedMatchesTheReferenceSeedingSteps) {
    // Reference: state 0, step, add the initial state, step.
    Pcg32 reference;
    // The shifted sequence gets its low bit set, so the increment is odd for every sequence: 54
    // becomes 109. An even increment would shorten the period.
    reference.increment = (54u << 1) | 1u;
    reference.state = 0;
    reference.next();
    reference.state += 42;
    reference.next();
    Pcg32 generator;
    generator.seed(42, 54);
    EXPECT_EQ(generator.state, reference.state);
    EXPECT_EQ(generator.increment, reference.increment);
}

TEST(Pcg32Test, PairedGeneratorGivesKnownAnswers) {
    Pcg32x2 pair;
    pair.seed(67890, 12345);
    EXPECT_EQ(pair.next64(), 0x6E2F89975C34DB0FULL);
    EXPECT_EQ(pair.next64(), 0xAFBD0EE74CFDEF24ULL);
    EXPECT_EQ(pair.second.increment, ((12345ULL ^ 0x2AAAAAAAAAAAAAAAULL) << 1) | 1u);
}

// A bound of zero has no remainder to take, so the call returns 0 and later draws are unaffected.
TEST(Pcg32Test, NextBoundedOfZeroDrawsNothing) {
    Pcg32 generator;
    generator.seed(7, 8);
    const Pcg32 before = generator;
    EXPECT_EQ(generator.nextBounded(0), 0);
    EXPECT_EQ(generator.state, before.state);
}

TEST(Pcg32Test, NextBoundedIsTheDirectModuloWithTheBoundsSign) {
    struct Case {
        std::int32_t n;
        std::int32_t low;
        std::int32_t high;
    };
    const Case cases[] = {{1, 0, 0},          {6, 0, 5},           {65536, 0, 65535}, {-10, -9, 0},
                          {-65536, -65535, 0}, {INT32_MIN, INT32_MIN + 1, 0}, {INT32_MAX, 0, INT32_MAX - 1}};
    for (const auto& c : cases) {
        Pcg32 generator;
        generator.seed(12345, 6789);
        Pcg32 mirror = generator;
        for (int round = 0; round < 50; ++round) {
            const std::int32_t value = generator.nextBounded(c.n);
            const std::uint32_t draw = mirror.next();
            // Unsigned subtraction yields the magnitude of INT32_MIN, 2147483648, which a signed
            // negation could not hold.
            const std::uint32_t bound = c.n > 0 ? std::uint32_t(c.n) : 0u - std::uint32_t(c.n);
            // The first draw is 0xA89F9FB1, or 2829033393, so n = 6 gives 3 and n = -10 gives -3.
            const std::int64_t expected = c.n > 0 ? std::int64_t(draw % bound) : -std::int64_t(draw % bound);
            ASSERT_EQ(value, expected) << "n=" << c.n;
            ASSERT_GE(value, c.low);
            ASSERT_LE(value, c.high);
        }
    }
}

TEST(Pcg32Test, NextFloatIsTheRoundedDrawTimesTwoToTheMinus32) {
    Pcg32 generator;
    generator.seed(42, 54);
    EXPECT_EQ(generator.nextFloat(), std::ldexp(static_cast<float>(0xa15c02b7u), -32));
    for (int i = 0; i < 1000; ++i) {
        const float value = generator.nextFloat();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
}

// An old state whose XSH-RR output is 0xFFFFFFFF: rotation bits (59..63) zero
// and bits 27..58 of (state ^ state >> 18) all set, built from the top down.
std::uint64_t stateWithTopOutput() {
    std::uint64_t state = 0;
    for (int bit = 58; bit >= 27; --bit) {
        // Bit b + 18 is already settled when working downwards. Bits 58 to 41 have a zero partner
        // and are set; bits 40 to 27 have a set partner and stay clear.
        const std::uint64_t partner = bit + 18 < 64 ? (state >> (bit + 18)) & 1u : 0u;
        state |= (partner ^ 1u) << bit;
    }
    return state;
}

TEST(Pcg32Test, NextFloatReachesOneForTheTopDraws) {
    Pcg32 generator;
    generator.state = stateWithTopOutput();
    Pcg32 mirror = generator;
    ASSERT_EQ(mirror.next(), 0xFFFFFFFFu);
    EXPECT_EQ(generator.nextFloat(), 1.0f);
    // 4294967168 lies halfway between the floats 4294967040 and 4294967296 and rounds to the even
    // one, 2^32. One less rounds down, so just the top 128 draws give 1.0.
    EXPECT_EQ(std::ldexp(static_cast<float>(4294967168u), -32), 1.0f);
    EXPECT_LT(std::ldexp(static_cast<float>(4294967167u), -32), 1.0f);
}

} // namespace
