/*
 * Pins the name hash to known values: each step multiplies by 33 and adds one code unit, so "a"
 * gives 5381 * 33 + 97 = 177670.
 */
#include "engine/core/NameHash.h"

#include <gtest/gtest.h>

namespace {

TEST(NameHashTest, Djb2KnownAnswers) {
    struct Case {
        const char32_t* text;
        std::uint32_t hash;
    };
    // The whole code unit is added, not just its low byte: 177573 + 0x6C34 = 205273.
    const Case cases[] = {
        {U"", 5381u},
        {U"a", 177670u},
        {U"hello", 261238937u},
        {U"VekBase", 3542034566u}, // wraps modulo 2^32
        {U"\u6C34", 205273u},      // one code unit above the byte range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hashVString(c.text, kNameHashSeed), c.hash);
    }
}

TEST(NameHashTest, SeedContinuesAHashOverPieces) {
    // The hash of one piece is the seed for the next, so a name can be hashed in parts.
    EXPECT_EQ(hashVString(U"lo", hashVString(U"hel", kNameHashSeed)), hashVString(U"hello", kNameHashSeed));
    EXPECT_EQ(hashVString(U"", 1234u), 1234u);
}

TEST(NameHashTest, HashStopsAtTheFirstNul) {
    const char32_t text[] = {U'a', U'\0', U'b', U'\0'};
    EXPECT_EQ(hashVString(text, kNameHashSeed), 177670u);
}

} // namespace
