/*
 * Checks two helpers: one maps a vector to one of 256 headings, with 0 up and the count rising
 * clockwise, the other walks a value to and fro between two bounds. The heading tables are filled
 * before the round trip reads dirX and dirY, and init sets up a PingPong before advance moves it.
 */
#include "classic/game/Direction.h"
#include "classic/game/PingPong.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

TEST(ClassicDirection, TableOfCases) {
    // A dy of 0 counts as down near the vertical: (0.01, 0) gives 128, not 0.
    struct Case {
        double dx, dy;
        int expected;
    } cases[] = {
        {0.01, -5, 0},   {0.01, 0, 128}, {0, 3, 128},    {1, 0, 64},    {-1, 0, 192},
        {0.5, 3, 121},  // |dx| ≥ 0.05: from the arctangent, not straight down
        {1, -1, 31},     {-1, -1, 225},  // the rounded constants truncate just short of 32
        {-0.049, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classic::directionOf(c.dx, c.dy), c.expected) << c.dx << ", " << c.dy;
    }
}

TEST(ClassicDirection, AgreesWithTheTables) {
    classic::fillDirectionTables();
    EXPECT_NEAR(classic::dirX[0], 0.0, 1e-3);
    EXPECT_NEAR(classic::dirY[0], -1.0, 1e-3);
    EXPECT_NEAR(classic::dirX[64], 1.0, 1e-3);
    EXPECT_NEAR(classic::dirY[128], 1.0, 1e-3);
    for (int i = 0; i < 256; ++i) {
        int d = classic::directionOf(classic::dirX[i], classic::dirY[i]);
        int distance = std::abs(d - i);
        // Headings wrap at 256, so 255 returned for 0 is min(255, 1) = 1 away.
        distance = std::min(distance, 256 - distance);
        // Directions within 0.05 of vertical snap straight up or down (2 away for 2, 126, 130, 254).
        EXPECT_LE(distance, std::fabs(classic::dirX[i]) < 0.05 ? 2 : 1) << "direction " << i << " came back as " << d;
        EXPECT_GE(d, 0);
        EXPECT_LE(d, 255);
    }
}

TEST(ClassicPingPong, BouncesBetweenItsBounds) {
    classic::PingPong p;
    p.init(0, 3, 0, 1);
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        p.advance();
        seen.push_back(p.value);
    }
    // Both bounds are reached and shown once per turn, so 0 to 3 repeats after 6 steps.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2, 1, 0, 1, 2}));

    p.init(0, 9, 9, 1);
    p.advance();
    EXPECT_EQ(p.value, 8) << "at the maximum the step turns down";
    p.advance();
    EXPECT_EQ(p.value, 7);
}

TEST(ClassicPingPong, InitialisationRules) {
    std::srand(7);
    for (int i = 0; i < 50; ++i) {
        classic::PingPong p;
        // A step of 0 asks for a random direction; below, a start of -1 asks for a random value
        // with the maximum excluded, here 0 to 8.
        p.init(0, 80, 0, 0);
        EXPECT_EQ(p.value, 0);
        EXPECT_TRUE(p.step == 1 || p.step == -1);
        p.init(0, 9, -1, 0);
        EXPECT_GE(p.value, 0);
        EXPECT_LT(p.value, 9);
    }
    classic::PingPong p;
    p.init(4, 4, -1, 0);
    EXPECT_EQ(p.value, 4) << "equal bounds: no random draw modulo zero";
    p.init(2, 10, 7, -1);
    EXPECT_EQ(p.value, 7);
    EXPECT_EQ(p.step, -1);
}
