// Explosions and smoke: the burst's cone and speeds, the particles' flight
// and life, the frames they are drawn with and the count's limit.

#include <gtest/gtest.h>

#include <cmath>

#include "game/classic/Directions.h"
#include "game/classic/Explosion.h"
#include "game/classic/Smoke.h"
#include "tests/game/ClassicFixture.h"

namespace classictest {
namespace {

class ClassicEffectsTest : public ClassicFixture {
protected:
    void SetUp() override {
        ClassicFixture::SetUp();
        fillDirectionTables();
    }
};

TEST_F(ClassicEffectsTest, EnergyPicksTheSparkRowAndThePuffFrame) {
    const struct {
        int energy, row, puff;
    } cases[] = {
        {1279, 0, 1}, {1025, 0, 4}, {1024, 0, 4}, {769, 0, 8}, {768, 1, 8}, {513, 1, 12},
        {512, 2, 12}, {257, 2, 16}, {256, 3, 16}, {1, 3, 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Explosion::sparkFrame(c.energy, 0, -100), 32 * c.row) << c.energy;
        EXPECT_EQ(Smoke::puffFrame(c.energy), c.puff) << c.energy;
    }
    // The column follows the current flight direction in 32 steps.
    EXPECT_EQ(Explosion::sparkFrame(1000, 100, 0), 8);
    EXPECT_EQ(Explosion::sparkFrame(100, 0, 100), 16 + 3 * 32);
    EXPECT_EQ(Explosion::sparkFrame(600, -100, 0), 24 + 32);
}

TEST_F(ClassicEffectsTest, ConeAndSpeedsOfABurst) {
    // All directions: every particle at its full random speed, 1 .. maxSpeed - 1.
    Explosion all(320, 240, 200, 512, 0, 256);
    for (int i = 0; i < all.count; ++i) {
        const Particle& p = all.particles[i];
        EXPECT_GE(p.energy, 1);
        EXPECT_LE(p.energy, 511);
        EXPECT_NEAR(std::hypot(p.velX, p.velY), p.energy, 1e-6);
        EXPECT_EQ(p.posX, 320);
        EXPECT_EQ(p.posY, 240);
    }
    // A narrow jet downwards: within 16 steps of 128, slower towards the edges,
    // the outermost particles spent before they show.
    Smoke jet(100, 100, 200, 1280, 128, 32);
    int spent = 0;
    for (int i = 0; i < jet.count; ++i) {
        const Particle& p = jet.particles[i];
        if (p.energy == 0) {
            ++spent;
            continue;
        }
        const int d = directionOf(p.velX, p.velY) - 128;
        EXPECT_LE(std::abs(d), 16) << i;
        EXPECT_LE(p.energy, (1.0 - (std::abs(d) - 1) / 16.0) * 1279 + 1) << "slower off the axis, particle " << i;
    }
    EXPECT_GT(spent, 0);
}

TEST_F(ClassicEffectsTest, ParticlesFlyWithGravityUntilTheirEnergyIsSpent) {
    startGame();
    // One spark far off the screen still runs its course: energy 100 lasts 4 frames.
    Explosion* burst = new Explosion(-1000, -1000, 1, 2, 0, 256);
    Particle& p = burst->particles[0];
    p.energy = 100;
    p.velX = 256;
    p.velY = -512;
    controller().explosionLayer.appendChild(burst);
    const double expectedY[] = {-1002, -1003.9375, -1005.8125, -1007.625};
    for (int frame = 0; frame < 4; ++frame) {
        controller().explosionLayer.process();
        EXPECT_DOUBLE_EQ(p.posX, -1000 + frame + 1.0);
        EXPECT_DOUBLE_EQ(p.posY, expectedY[frame]);
        EXPECT_EQ(burst->pendingDelete, 0);
    }
    EXPECT_EQ(p.energy, -28);
    // The pass that finds no live particle also destroys it, so burst is not read again.
    controller().explosionLayer.process();
    EXPECT_EQ(controller().explosionLayer.childCount, 0) << "deleted in the first frame without a live particle";

    // Nothing thrown: gone after its first frame.
    controller().explosionLayer.appendChild(new Smoke(10, 10, 0, 512, 0, 256));
    controller().explosionLayer.process();
    controller().explosionLayer.process();
    EXPECT_EQ(controller().explosionLayer.childCount, 0);
}

TEST_F(ClassicEffectsTest, CountIsClampedToTheParticleRecords) {
    EXPECT_EQ(Explosion(0, 0, 300, 512, 0, 256).count, 250);
    EXPECT_EQ(Smoke(0, 0, 250, 512, 0, 256).count, 250);
    EXPECT_EQ(Smoke(0, 0, -5, 512, 0, 256).count, 0);
}

}  // namespace
}  // namespace classictest
