/*
 * Checks the colour type with eight bits per channel: its memory order, packed ARGB form,
 * interpolation, HSV conversion, alpha blending and random colours. Most tests walk a table of
 * inputs and literal results, and many of those results pin down that fractions are truncated, not
 * rounded. The random colour has no fixed result, so its test replays the same draws on a copy of
 * the global generator.
 */
#include "engine/core/Pcg32.h"
#include "engine/core/VColor.h"

#include <gtest/gtest.h>

#include <cstring>

// Found by argument lookup, so it must live beside VColor; file-local.
static std::ostream& operator<<(std::ostream& out, const VColor& c) {
    // Without the casts the channels would be printed as characters, not numbers.
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace {

TEST(VColorTest, MemoryOrderIsRedGreenBlueAlpha) {
    const VColor colour{0x11, 0x22, 0x33, 0x44};
    std::uint32_t word = 0;
    std::memcpy(&word, &colour, sizeof word);
    EXPECT_EQ(word, 0x44332211u); // 0xAABBGGRR on a little-endian machine
}

TEST(VColorTest, PackedArgbConvertsBothWays) {
    // From the top byte down the packed form is alpha FF, red 80, green 40, blue 20, which is not
    // the order of the word read from memory above.
    const VColor colour = VColor::fromArgb(0xFF804020u);
    EXPECT_EQ(colour, (VColor{0x80, 0x40, 0x20, 0xFF}));
    EXPECT_EQ(colour.toArgb(), 0xFF804020u);
    EXPECT_EQ(VColor::fromArgb(0x01020304u).toArgb(), 0x01020304u);
}

TEST(VColorTest, LerpTruncatesEachChannelAndDoesNotClampT) {
    struct Case {
        VColor from;
        VColor to;
        float t;
        VColor expected;
    };
    // In the fourth row green is 10 + 0.25 * 10 = 12.5 and becomes 12. In the last row red is 100
    // + 2 * 100 = 300, and 300 - 256 = 44.
    const Case cases[] = {
        {{0, 0, 0, 0}, {255, 255, 255, 255}, 0.0f, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {255, 255, 255, 255}, 1.0f, {255, 255, 255, 255}},
        {{0, 0, 0, 0}, {255, 100, 3, 255}, 0.5f, {127, 50, 1, 127}},
        {{200, 10, 0, 255}, {100, 20, 0, 255}, 0.25f, {175, 12, 0, 255}},
        // Toward a smaller value the float lands just above the next integer down.
        {{255, 0, 0, 0}, {0, 0, 0, 0}, 0.5f, {127, 0, 0, 0}},
        // t beyond [0, 1] extrapolates and keeps only the low 8 bits.
        {{100, 0, 0, 0}, {200, 0, 0, 0}, 2.0f, {44, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VColor::lerp(c.from, c.to, c.t), c.expected) << c.from << " -> " << c.to << " at " << c.t;
    }
}

TEST(VColorTest, ToHsv) {
    struct Case {
        VColor colour;
        HsvColor expected;
    };
    // Hue is a fraction of a full turn, so green lies at 1/3 and blue at 2/3. Greys and black have
    // no hue of their own and must give 0 for both hue and saturation.
    const Case cases[] = {
        {{255, 0, 0, 255}, {0.0f, 1.0f, 1.0f, 1.0f}},
        {{0, 255, 0, 255}, {1.0f / 3.0f, 1.0f, 1.0f, 1.0f}},
        {{0, 0, 255, 0}, {2.0f / 3.0f, 1.0f, 1.0f, 0.0f}},
        {{255, 255, 0, 255}, {1.0f / 6.0f, 1.0f, 1.0f, 1.0f}},
        {{255, 0, 255, 255}, {5.0f / 6.0f, 1.0f, 1.0f, 1.0f}},
        {{128, 128, 128, 51}, {0.0f, 0.0f, 128.0f / 255.0f, 0.2f}},
        {{0, 0, 0, 255}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {{255, 128, 0, 255}, {(128.0f / 255.0f) / 6.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        const HsvColor hsv = VColor::toHsv(c.colour);
        EXPECT_NEAR(hsv.hue, c.expected.hue, 1e-6) << c.colour;
        EXPECT_NEAR(hsv.saturation, c.expected.saturation, 1e-6) << c.colour;
        EXPECT_NEAR(hsv.value, c.expected.value, 1e-6) << c.colour;
        EXPECT_NEAR(hsv.alpha, c.expected.alpha, 1e-6) << c.colour;
    }
}

TEST(VColorTest, FromHsvCoversEverySectorWrapsHueAndClamps) {
    struct Case {
        HsvColor hsv;
        VColor expected;
    };
    // Hue times six gives the sector and the position in it: 5/12 becomes 2.5, half-way through
    // sector 2, so blue is 127.5 and is cut to 127. In the clamped row saturation and value drop
    // to 1 and alpha rises to 0.
    const Case cases[] = {
        {{0.0f, 1.0f, 1.0f, 1.0f}, {255, 0, 0, 255}},
        {{1.0f / 12.0f, 1.0f, 1.0f, 1.0f}, {255, 127, 0, 255}},  // sector 0
        {{0.25f, 1.0f, 1.0f, 1.0f}, {127, 255, 0, 255}},         // sector 1
        {{5.0f / 12.0f, 1.0f, 1.0f, 1.0f}, {0, 255, 127, 255}},  // sector 2
        {{0.5f, 1.0f, 1.0f, 1.0f}, {0, 255, 255, 255}},          // sector 3
        {{0.75f, 1.0f, 1.0f, 1.0f}, {127, 0, 255, 255}},         // sector 4
        {{11.0f / 12.0f, 1.0f, 1.0f, 1.0f}, {255, 0, 127, 255}}, // sector 5
        {{1.25f, 1.0f, 1.0f, 1.0f}, {127, 255, 0, 255}},         // wraps to 0.25
        {{-0.75f, 1.0f, 1.0f, 1.0f}, {127, 255, 0, 255}},        // wraps to 0.25
        {{0.3f, 0.0f, 0.5f, 0.5f}, {127, 127, 127, 127}},        // grey
        {{0.0f, 2.0f, 3.0f, -1.0f}, {255, 0, 0, 0}},             // clamped
        {{0.0f, 0.5f, 1.0f, 1.0f}, {255, 127, 127, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VColor::fromHsv(c.hsv), c.expected) << "hue " << c.hsv.hue;
    }
}

TEST(VColorTest, HsvRoundTripStaysWithinOneStep) {
    // The steps 15, 17 and 51 all divide 255, so each channel reaches both 0 and 255. That makes
    // 18 * 16 * 6 = 1728 colours.
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 17) {
            for (int b = 0; b < 256; b += 51) {
                const VColor colour{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255};
                const VColor back = VColor::fromHsv(VColor::toHsv(colour));
                // One step of tolerance is needed because fromHsv truncates: a float that lands
                // just below a whole number loses one.
                ASSERT_NEAR(back.r, r, 1) << colour;
                ASSERT_NEAR(back.g, g, 1) << colour;
                ASSERT_NEAR(back.b, b, 1) << colour;
                ASSERT_EQ(back.a, 255);
            }
        }
    }
}

TEST(VColorTest, BlendArgbOver) {
    struct Case {
        std::uint32_t destination;
        std::uint32_t source;
        std::uint32_t expected;
    };
    // Each channel is source * alpha / 255 plus destination * (255 - alpha) / 255. For red in the
    // fifth row that is 255 * 64 / 255 = 64 plus 16 * 191 / 255 = 11, which gives 75 or 0x4B;
    // adding before dividing would keep the lost fraction.
    const Case cases[] = {
        {0xFF000000u, 0x80FFFFFFu, 0xFF808080u},
        {0x12345678u, 0x00FFFFFFu, 0x12345678u}, // transparent source keeps the destination
        {0x12345678u, 0xFF010203u, 0xFF010203u}, // opaque source replaces it
        {0x00000000u, 0x80FF0000u, 0x80800000u}, // alpha builds up over transparency
        {0x40102030u, 0x40FF8000u, 0x6F4B3723u}, // each quotient truncated separately
        {0xFFFFFFFFu, 0x01000000u, 0xFFFEFEFEu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(blendArgbOver(c.destination, c.source), c.expected) << std::hex << c.destination << " " << c.source;
    }
}

TEST(VColorTest, RandomColourIsBrightOpaqueAndFollowsTheGlobalGenerator) {
    globalRandom.seed(2024, 7);
    // A copy, so drawing from it does not advance the global generator. It has to be taken after
    // the seeding and before the first colour.
    Pcg32 mirror = globalRandom;
    for (int i = 0; i < 300; ++i) {
        const VColor colour = randomColour();
        // Values 1 to 6 leave out 0 and 7, so at least one channel is full and at least one is
        // not. With 5, red and blue are 255 and green is drawn.
        const int k = mirror.nextBounded(6) + 1;
        // A number is drawn only for a channel whose bit is clear. One draw too many, or in
        // another order, would put the mirror out of step for the colours that follow.
        auto expect = [&](int bit) { return (k & bit) ? 255 : mirror.nextBounded(5) * 32; };
        const int r = expect(1);
        const int g = expect(2);
        const int b = expect(4);
        ASSERT_EQ(colour, (VColor{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255}));
        // A drawn channel is at most 4 * 32 = 128, so it cannot be mistaken for a full one.
        const int full = (r == 255) + (g == 255) + (b == 255);
        ASSERT_TRUE(full == 1 || full == 2) << colour;
    }
}

} // namespace
