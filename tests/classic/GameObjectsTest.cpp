#include <gtest/gtest.h>

#include "classic/game/Asteroid.h"
#include "classic/game/Background.h"
#include "classic/game/Boss.h"
#include "classic/game/Bullet.h"
#include "classic/game/Chicken.h"
#include "classic/game/Direction.h"
#include "classic/game/Egg.h"
#include "classic/game/Explosion.h"
#include "classic/game/Feather.h"
#include "classic/game/Planet.h"
#include "classic/game/Player.h"
#include "classic/game/Smoke.h"
#include "classic/game/WaveController.h"
#include "tests/classic/GameFixture.h"

namespace {

using namespace classic;

// A game with player 1 in it, so that there are layers, a wave controller and someone to score.
class GameObjects : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (IsSkipped())
            return;
        startGame().joinPlayer(0);
        wave = game().waveController;
    }
    // An enemy of the wave, as the wave controller spawns them.
    template <class T>
    T* spawn(T* enemy) {
        wave->children.append(enemy);
        return enemy;
    }

    WaveController* wave = nullptr;
};

TEST_F(GameObjects, PlanetComesToRestAt191AndSinksAwayOnceAlone) {
    auto* planet = spawn(new Planet(&display(), 320, 200));
    auto* chicken = spawn(new Chicken(&display(), 0, 0, 3, 4, 1000)); // keeps the planet company
    for (int i = 0; i < 200; ++i)
        planet->process();
    EXPECT_EQ(planet->y, 191); // truncation stops the glide short of 200
    wave->children.remove(chicken);
    delete chicken;
    int frames = 0;
    while (!planet->dead && frames < 200) {
        planet->process();
        ++frames;
    }
    EXPECT_TRUE(planet->dead);
    EXPECT_GT(planet->y, 580);
}

TEST_F(GameObjects, SecondBulletOfAFrameStopsOnTheDeadChickenAndScoresNothing) {
    auto* chicken = spawn(new Chicken(&display(), 320, 200, 0, 1, 0));
    chicken->x = 320;
    chicken->y = 200;
    ASSERT_EQ(chicken->hitPoints, 1);
    Bullet* first = new Bullet(&display(), 0, 320, 206, 0);
    Bullet* second = new Bullet(&display(), 0, 320, 206, 0);
    game().shotLayer->children.append(first);
    game().shotLayer->children.append(second);
    first->process();
    second->process();
    EXPECT_TRUE(first->dead);
    EXPECT_TRUE(second->dead); // spent on the dead chicken
    EXPECT_TRUE(chicken->dead);
    EXPECT_EQ(game().players[0]->score, 1000); // (system + 10) x 100, once
    EXPECT_EQ(chicken->y, 195);                // knocked back by the first hit only
    EXPECT_EQ(countOf(game().legLayer), 1);
    EXPECT_EQ(countOfType<Explosion>(game().explosionLayer), 2); // one puff per spent bullet
    EXPECT_EQ(countOfType<Smoke>(game().explosionLayer), 1);
}

TEST_F(GameObjects, ChickensEaseOnWholePixelsAndAreKnockedBackFivePixels) {
    auto* chicken = spawn(new Chicken(&display(), 50, 60, 0, 1, 0));
    ASSERT_EQ(wave->formation.value, 0);
    EXPECT_EQ(chicken->x, -2380); // flies in from (tx - 288) x 10, -4 x ty
    EXPECT_EQ(chicken->y, -240);
    const int xs[] = {-1165, -557, -253, -101, -25, 12, 31, 40};
    const int ys[] = {-90, -15, 22, 41, 50, 55, 57, 58};
    for (int i = 0; i < 8; ++i) {
        chicken->process();
        EXPECT_EQ(chicken->x, xs[i]) << "frame " << i + 1; // halved towards zero
        EXPECT_EQ(chicken->y, ys[i]) << "frame " << i + 1;
    }
    for (int i = 0; i < 20; ++i)
        chicken->process();
    EXPECT_EQ(chicken->x, 49); // (50 + 49) / 2 = 49: it settles a pixel short
    EXPECT_EQ(chicken->y, 59);
    chicken->hitPoints = 2;
    chicken->hit(0, 1);
    EXPECT_EQ(chicken->y, 54);
    chicken->process();
    EXPECT_EQ(chicken->y, 57);
}

TEST_F(GameObjects, DetailOffDropsAsteroidTrailsAndBossFeathersOnly) {
    for (const int detail : {1, 0}) {
        SCOPED_TRACE(detail);
        game().highDetail = static_cast<std::uint8_t>(detail);
        game().trailLayer->children.deleteAll();
        game().featherLayer->children.deleteAll();
        auto* rock = spawn(new Asteroid(&display(), 320, 100, 128, Asteroid::rock, 0, 8, 1));
        rock->process();
        EXPECT_EQ(countOf(game().trailLayer), detail);
        auto* boss = spawn(new Boss(&display(), 0));
        boss->hit(0, 1);
        EXPECT_EQ(countOfType<Feather>(game().featherLayer), 2 * detail);
        boss->hitPoints = 1;
        boss->hit(0, 1);
        EXPECT_EQ(countOfType<Feather>(game().featherLayer), 24 * detail); // 2 more, and 20 at death
        EXPECT_EQ(game().background->shake, 20); // the rest of the death is the same
        EXPECT_EQ(countOf(game().legLayer), 20);
        game().legLayer->children.deleteAll();
        game().background->shake = 0;
    }
}

TEST_F(GameObjects, BossWrapsItsPathAndTurnsThroughTheShorterSide) {
    auto* boss = spawn(new Boss(&display(), 0));
    // Close to the last waypoint of path 0: the next one is the first again.
    boss->waypoint = 4;
    boss->posX = 205;
    boss->posY = 205;
    boss->process();
    EXPECT_EQ(boss->waypoint, 0);
    // Heading 250 and a waypoint in direction 10: the turn goes up through 255 and 0.
    boss->waypoint = 1; // (540, 200)
    boss->posX = 540 - 2000 * dirX[10];
    boss->posY = 200 - 2000 * dirY[10];
    boss->heading = 250;
    int previous = boss->heading;
    bool wrapped = false;
    for (int i = 0; i < 40; ++i) {
        boss->process();
        const int step = (boss->heading - previous + 256) % 256;
        EXPECT_LE(step, 2) << "frame " << i; // forward by a truncated tenth of the gap
        wrapped = wrapped || boss->heading < previous;
        previous = boss->heading;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_LE(boss->heading, 10);
}

TEST(ClassicParticles, FrameChoiceBySpeedDirectionAndEnergy) {
    struct Case {
        double velX, velY;
        int energy, spark, smoke;
    } cases[] = {
        {0, -100, 1279, 0, 1},      // strongest: row 0 (not a negative row), smoke frame 1
        {100, 0, 769, 8, 8},        // facing right: 64 / 8; still row 0
        {100, 0, 768, 8 + 32, 8},   // row 1 from 768 down
        {0, 100, 257, 16 + 64, 16}, // facing down, row 2
        {0, 100, 256, 16 + 96, 16}, // row 3
        {-100, 0, 1, 24 + 96, 20},  // weakest: last row, oldest puff
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Explosion::frameIndex(c.velX, c.velY, c.energy), c.spark) << c.energy;
        EXPECT_EQ(Smoke::frameIndex(c.energy), c.smoke) << c.energy;
    }
}

TEST_F(GameObjects, ParticleBurstsCapTheirCountAndEndOnceSpent) {
    Explosion none(&display(), 100, 100, 0, 512, 0, 256, 1);
    none.process();
    EXPECT_TRUE(none.dead); // nothing thrown: gone on its first frame
    Smoke many(&display(), 100, 100, 400, 512, 0, 256, 1);
    EXPECT_EQ(many.burst.count, 250);
    // A spread of 0 counts as 2: a particle either flies in the given direction or sits on the
    // edge of the cone with no energy.
    Explosion jet(&display(), 100, 100, 20, 1280, 64, 0, 1);
    for (int i = 0; i < jet.burst.count; ++i) {
        const ParticleBurst::Particle& p = jet.burst.particles[i];
        if (p.energy > 0) {
            EXPECT_NEAR(directionOf(p.velX, p.velY), 64, 1);
        }
    }
    int frames = 0;
    while (!jet.dead && frames < 100) {
        jet.process();
        ++frames;
    }
    EXPECT_TRUE(jet.dead);
    EXPECT_LE(frames, 41); // at most 40 frames of life, then the frame that finds none
}

TEST_F(GameObjects, EggLandsBelow450AndLiesThere49Frames) {
    auto* egg = new Egg(&display(), 100, 440, 5);
    game().eggLayer->children.append(egg);
    int frames = 0;
    while (!egg->dead && frames < 100) {
        egg->process();
        ++frames;
        if (frames == 2) {
            EXPECT_EQ(egg->splat, 0) << "at 450 it still falls";
        }
        if (frames == 3) {
            EXPECT_EQ(egg->splat, 1) << "landed at 455";
        }
    }
    EXPECT_EQ(frames, 3 + 49);
    EXPECT_EQ(egg->y, 455);
}

} // namespace
