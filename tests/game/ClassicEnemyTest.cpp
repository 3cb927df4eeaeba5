// Chickens, asteroids, the boss and the planet: hit points, what a hit and a
// death give and to whom, the flight patterns, and the boss's path.

#include <gtest/gtest.h>

#include "game/classic/Asteroid.h"
#include "game/classic/Boss.h"
#include "game/classic/Bullet.h"
#include "game/classic/Chicken.h"
#include "game/classic/Directions.h"
#include "game/classic/Egg.h"
#include "game/classic/Planet.h"
#include "game/classic/Player.h"
#include "game/classic/Surface.h"
#include "game/classic/SurfaceChain.h"
#include "tests/game/ClassicFixture.h"

namespace classictest {
namespace {

// Puts two players and a wave controller into a game whose states are held still, so the enemies a
// test spawns are the ones it deals with. Tests drive an enemy either directly, through its own
// process(), hit() and touchPlayer(), or through the wave's process(), which also frees enemies
// marked with pendingDelete. A marked enemy can therefore still be read until the wave runs again.
class ClassicEnemyTest : public ClassicFixture {
protected:
    void SetUp() override {
        // The base must come first: it loads the assets and sets the game state, and startGame()
        // then makes the controller that the players are inserted into.
        ClassicFixture::SetUp();
        startGame();
        for (int i = 0; i < 2; ++i) {
            controller().insertPlayer(i, new Player(i));
        }
    }

    // The wave takes the enemy over, so tests do not delete it. The pointer comes back in its own
    // type for direct access to the fields.
    template <typename T>
    T* spawn(T* enemy) {
        wave().appendChild(enemy);
        return enemy;
    }

    Player& player(int i) { return *controller().players[i]; }
};

TEST_F(ClassicEnemyTest, ChickenHitPointsHitsAndDeath) {
    // The system has to be set before the chicken is made, since its hit points are fixed then: 3
    // in system 2, against 1 in system 0.
    wave().system = 2;
    Chicken* chicken = spawn(new Chicken(100, 100, 0, 1, 0));
    EXPECT_EQ(chicken->hitPoints, 3);
    // A formation chicken starts far outside the field, so it is moved to a known place to make
    // the upward throw of 5 pixels measurable.
    chicken->x = 100;
    chicken->y = 100;
    chicken->hit(1, 1);
    EXPECT_EQ(chicken->y, 95) << "every hit throws it upwards";
    EXPECT_EQ(chicken->hitPoints, 2);
    chicken->hit(1, 1);
    EXPECT_EQ(controller().legLayer.childCount, 0);
    chicken->hit(1, 1);
    EXPECT_EQ(chicken->pendingDelete, 1);
    // The points go to the player named in the hit's first argument. A chicken is worth 1200 in
    // system 2 and 1000 in system 0.
    EXPECT_EQ(player(1).score, 1200);
    EXPECT_EQ(player(0).score, 0);
    EXPECT_EQ(controller().legLayer.childCount, 1);
    EXPECT_EQ(controller().explosionLayer.childCount, 1);
    chicken->hit(1, 1);
    EXPECT_EQ(player(1).score, 1200) << "a second hit in the same frame gives nothing";
    EXPECT_EQ(controller().legLayer.childCount, 1);

    // Points for a player who has left are lost.
    wave().system = 0;
    Chicken* other = spawn(new Chicken(100, 100, 0, 1, 0));
    // Deleting the player does not clear the controller's pointer, so it is set to null by hand.
    // The hit below must cope with that null.
    delete controller().players[1];
    controller().players[1] = nullptr;
    other->hit(1, 5);
    EXPECT_EQ(other->pendingDelete, 1);
}

TEST_F(ClassicEnemyTest, WaitingChickenIsInertUntilItsDelayRunsOut) {
    Chicken* chicken = spawn(new Chicken(100, 100, 0, 1, 600));
    const double x = chicken->x;
    const double y = chicken->y;
    for (int i = 0; i < 599; ++i) wave().process();
    EXPECT_EQ(chicken->x, x);
    EXPECT_EQ(chicken->y, y);
    EXPECT_EQ(controller().eggLayer.childCount, 0) << "no eggs while waiting";
    EXPECT_EQ(wave().minX, 640) << "no formation report while waiting";
    // Damage of 5 would kill this chicken with its single hit point, but while it waits the hit is
    // ignored.
    chicken->hit(0, 5);
    EXPECT_EQ(chicken->hitPoints, 1);
    // The 600th pass only brings the delay to 0. The chicken first flies, and reports to the
    // formation, in the pass after it.
    wave().process();
    EXPECT_EQ(chicken->delay, 0);
    wave().process();
    // The report gives the chicken's column in the formation, 100, and not its x, which is still
    // far to the left at this point.
    EXPECT_EQ(wave().minX, 100);
    EXPECT_EQ(wave().maxX, 100);
    EXPECT_NE(chicken->y, y);
}

TEST_F(ClassicEnemyTest, ChickensAndTheBossLayEggsWithTheirDrawsInOrder) {
    wave().system = 3;
    Chicken* chicken = spawn(new Chicken(100, 100, 0, 1, 0));
    // Each frame a chicken draws random(500); an egg follows a 0 with its fall speed.
    Pcg32 twin = globalRandom;
    int frame = 0;
    for (; frame < 5000 && controller().eggLayer.childCount == 0; ++frame) {
        const bool lays = twin.nextBounded(500) == 0;
        chicken->process();
        ASSERT_EQ(controller().eggLayer.childCount, lays ? 1 : 0) << "frame " << frame;
    }
    ASSERT_EQ(controller().eggLayer.childCount, 1);
    auto* egg = static_cast<Egg*>(controller().eggLayer.lastChild);
    // The loop stops right after the draw that came up 0, so the copy's next number is the one the
    // egg used. Fall speeds run from 2 to 9.
    EXPECT_EQ(egg->fallSpeed, twin.nextBounded(8) + 2);
    EXPECT_EQ(egg->x, static_cast<int>(chicken->x));
    EXPECT_EQ(egg->y, static_cast<int>(chicken->y));
    // The layer is emptied because the boss's loop runs only while it holds no egg.
    controller().eggLayer.deleteChildren();

    // The boss: random(10), then speed, y offset and x offset.
    Boss* boss = spawn(new Boss(2));
    boss->posX = 300;
    boss->posY = 150;
    // Copied afresh, so that numbers drawn while the boss was being made do not matter.
    twin = globalRandom;
    for (frame = 0; frame < 500 && controller().eggLayer.childCount == 0; ++frame) {
        const bool lays = twin.nextBounded(10) == 0;
        boss->process();
        ASSERT_EQ(controller().eggLayer.childCount, lays ? 1 : 0) << "frame " << frame;
    }
    ASSERT_EQ(controller().eggLayer.childCount, 1);
    egg = static_cast<Egg*>(controller().eggLayer.lastChild);
    // Three separate statements fix the order of the draws; swapping them would pair the numbers
    // with the wrong values.
    const int speed = twin.nextBounded(8) + 2;
    const int dy = twin.nextBounded(50);
    const int dx = twin.nextBounded(100);
    EXPECT_EQ(egg->fallSpeed, speed);
    // The x offset runs from -50 to 49 around the boss, and the y offset from 0 to 49 below its y.
    EXPECT_EQ(egg->x, static_cast<int>(boss->x + dx - 50));
    EXPECT_EQ(egg->y, static_cast<int>(boss->y + dy));
}

TEST_F(ClassicEnemyTest, TouchKillsTheChickenForTheTouchingPlayerWhoDiesToo) {
    Chicken* chicken = spawn(new Chicken(100, 100, 0, 1, 0));
    chicken->touchPlayer(0);
    EXPECT_EQ(chicken->pendingDelete, 1);
    EXPECT_EQ(player(0).score, 1000);
    EXPECT_EQ(player(0).lives, 2);
    EXPECT_EQ(player(1).lives, 3);
}

TEST_F(ClassicEnemyTest, FlightPatternsEaseTowardsTheirGoals) {
    // Formation: start far out, half-way to (target + sway) each frame.
    wave().formation.value = 30;
    Chicken* formation = spawn(new Chicken(100, 60, 0, 1, 0));
    EXPECT_EQ(formation->x, (100 - 288) * 10);
    EXPECT_EQ(formation->y, -240);
    formation->process();
    // Worked out: the start is -1880 and the goal 100 + 30 = 130, so the first frame ends at (130
    // - 1880) / 2 = -875. For y it is (60 - 240) / 2 = -90.
    EXPECT_EQ(formation->x, (130 + (100 - 288) * 10) * 0.5);
    EXPECT_EQ(formation->y, (60 - 240) * 0.5);
    // The distance of 2010 pixels halves in each pass, so after 60 more it is far below the
    // tolerance.
    for (int i = 0; i < 60; ++i) formation->process();
    EXPECT_NEAR(formation->x, 130, 1e-6);
    EXPECT_NEAR(formation->y, 60, 1e-6);

    // Dives start at their point and move `system + 5` pixels a frame along 112 or 144.
    wave().system = 1;
    Chicken* right = spawn(new Chicken(200, 0, 3, 5, 0));
    Chicken* left = spawn(new Chicken(200, 0, 3, 6, 0));
    EXPECT_EQ(right->x, 200);
    EXPECT_EQ(right->radius, 6);
    // Direction 128 points straight down in a circle of 256 steps. The two dives lean 16 steps, or
    // 22.5 degrees, to either side of it.
    EXPECT_EQ(right->angle1, 112);
    EXPECT_EQ(left->angle1, 144);
    right->process();
    left->process();
    EXPECT_GT(right->targetX, 200);
    EXPECT_LT(left->targetX, 200);
    EXPECT_EQ(right->targetY, 5);
    // Heading 112 is row 14 in steps of 8, and each row holds eight flap pictures.
    EXPECT_EQ(right->surface, state.chickenAttackChain->getSurf(14 * 8 + right->flap.value));

    // Below the field a chicken ends.
    Chicken* falling = spawn(new Chicken(300, 600, 0, 3, 0));
    falling->y = 1000;
    // Called directly, process() only marks the chicken, so it can still be read in the next line.
    falling->process();
    EXPECT_EQ(falling->pendingDelete, 1);
}

TEST_F(ClassicEnemyTest, AtMostOneGiftBoxPerWave) {
    for (int i = 0; i < 300; ++i) {
        // Chickens and asteroids share the wave's one gift. With this many kills a box is sure to
        // have been due more than once, so a missing limit would show.
        Chicken* chicken = spawn(new Chicken(100, 100, 0, 1, 0));
        chicken->hit(0, 1);
    }
    for (int i = 0; i < 100; ++i) {
        Asteroid* rock = spawn(new Asteroid(100, 100, 128, Asteroid::kRock, 1, 2, 5));
        rock->hit(0, 10);
    }
    EXPECT_EQ(wave().bonusDropped, 1);
    EXPECT_EQ(controller().bonusLayer.childCount, 1);
}

TEST_F(ClassicEnemyTest, AsteroidHitPointsBySizeAndSystem) {
    const struct {
        int system, small, hitPoints;
    } cases[] = {{0, 1, 5}, {0, 0, 10}, {1, 1, 10}, {3, 0, 10}};
    for (const auto& c : cases) {
        wave().system = c.system;
        Asteroid* rock = spawn(new Asteroid(100, 100, 128, Asteroid::kFire, c.small, 2, 5));
        EXPECT_EQ(rock->hitPoints, c.hitPoints);
        // One hit fewer than the hit points must leave the rock alive, which pins the number from
        // both sides.
        for (int i = 1; i < c.hitPoints; ++i) rock->hit(0, 1);
        EXPECT_EQ(rock->pendingDelete, 0);
        rock->hit(0, 1);
        EXPECT_EQ(rock->pendingDelete, 1) << "dies from " << c.hitPoints << " bullet hits";
    }
    // Points by its speed; a touch costs the fighter and spares the rock.
    wave().system = 0;
    Asteroid* rock = spawn(new Asteroid(300, 100, 128, Asteroid::kRock, 0, 4, 1));
    EXPECT_EQ(rock->surface->width, state.asteroidBigRockChain->getSurf(0)->width);
    // Taken before the touch, so the 700 at the end also shows that the touch itself gave no
    // points.
    const int before = player(0).score;
    rock->touchPlayer(0);
    EXPECT_EQ(player(0).lives, 2);
    EXPECT_EQ(rock->pendingDelete, 0);
    rock->hit(0, 50);
    // The rock falls straight down at speed 4, so this is (4 + 3) * 100 = 700.
    EXPECT_EQ(player(0).score - before, (static_cast<int>(rock->velX + rock->velY) + 3) * 100);
    EXPECT_EQ(player(0).score - before, 700);
}

TEST_F(ClassicEnemyTest, AsteroidTrailsAndLeavingThePlayField) {
    Asteroid* rock = spawn(new Asteroid(300, 100, 128, Asteroid::kRock, 1, 8, 1));
    rock->process();
    EXPECT_EQ(controller().trailLayer.childCount, 1) << "a trail while on screen at high detail";
    controller().highDetail = 0;
    rock->process();
    EXPECT_EQ(controller().trailLayer.childCount, 1);
    // The rock falls 8 pixels a frame and passes from 495 to 503, below the 480 rows of the field.
    rock->posY = 495;
    rock->process();
    EXPECT_EQ(rock->pendingDelete, 1);
    // Direction 0 is straight up: from -39 the rock moves 2 pixels to -41 and has left at the top.
    Asteroid* rising = spawn(new Asteroid(300, -39, 0, Asteroid::kRock, 1, 2, 1));
    rising->process();
    EXPECT_EQ(rising->pendingDelete, 1);
}

TEST_F(ClassicEnemyTest, BossTurnsTheShortWayAndWrapsItsWaypoints) {
    fillDirectionTables();
    Boss* boss = spawn(new Boss(0));
    EXPECT_EQ(boss->posY, -100);
    EXPECT_EQ(boss->hitPoints, 40);
    // The first waypoint (320, 200) lies in direction 10; the heading is 250.
    boss->posX = 320 - 200 * dirX[10];
    boss->posY = 200 - 200 * dirY[10];
    boss->heading = 250;
    bool passedTop = false;
    int previous = boss->heading;
    for (int i = 0; i < 10; ++i) {
        boss->process();
        // The heading may drop only where it wraps from the top of the range to 0. A drop anywhere
        // else means the boss turned the long way.
        if (boss->heading < previous) {
            EXPECT_GE(previous, 250);
            passedTop = true;
        } else {
            EXPECT_LT(boss->heading, 256);
        }
        previous = boss->heading;
    }
    EXPECT_TRUE(passedTop);
    EXPECT_LE(boss->heading, 10);

    // Waypoint 4 is the last one, and the boss is placed close enough to reach it, so the index
    // goes back to 0. At x = 600 it is far from waypoint 0 and must keep it.
    boss->waypoint = 4;
    boss->posX = 210;
    boss->posY = 205;
    boss->process();
    EXPECT_EQ(boss->waypoint, 0);
    boss->posX = 600;
    boss->process();
    EXPECT_EQ(boss->waypoint, 0);
}

TEST_F(ClassicEnemyTest, BossDeathSequence) {
    wave().system = 1;
    Boss* boss = spawn(new Boss(1));
    EXPECT_EQ(boss->hitPoints, 50);
    // Two hit points left give one hit that wounds and one that kills.
    boss->hitPoints = 2;
    boss->x = 300;
    boss->y = 200;
    boss->hit(0, 1);
    EXPECT_EQ(player(0).score, 250);
    EXPECT_EQ(controller().featherLayer.childCount, 2);
    EXPECT_EQ(boss->pendingDelete, 0);
    boss->hit(0, 1);
    EXPECT_EQ(boss->pendingDelete, 1);
    // Two hits at 250 points make 500, and the death adds 11000.
    EXPECT_EQ(player(0).score, 500 + 11000);
    EXPECT_EQ(controller().legLayer.childCount, 20);
    EXPECT_EQ(controller().explosionLayer.childCount, 11);
    EXPECT_EQ(controller().featherLayer.childCount, 24);
    EXPECT_EQ(controller().background.shake, 20);
    // Whether a gift falls is left to chance, so none and one are both right.
    EXPECT_LE(controller().bonusLayer.childCount, 1);
    boss->hit(0, 1);
    EXPECT_EQ(player(0).score, 11500) << "no more hits once dead";
    // A dead boss still costs a player who touches it a fighter until the wave frees it.
    boss->touchPlayer(1);
    EXPECT_EQ(player(1).lives, 2);
}

TEST_F(ClassicEnemyTest, PlanetGlidesInAbsorbsShotsAndSinksWhenAlone) {
    Planet* planet = spawn(new Planet(320, 200));
    // The delay of 10000 keeps this chicken waiting, so the planet has company and stays in place
    // until the test removes it.
    Chicken* last = spawn(new Chicken(100, 100, 0, 1, 10000));
    for (int i = 0; i < 200; ++i) wave().process();
    EXPECT_NEAR(planet->y, 200, 1e-3);
    // The shot starts 100 pixels below the planet's centre and flies up into it.
    Bullet* shot = new Bullet(0, 320, 300, 0);
    controller().shotLayer.appendChild(shot);
    const std::int32_t explosionsBefore = controller().explosionLayer.childCount;
    // The pass that stops the shot also frees it: only the layer is read after it.
    for (int i = 0; i < 20 && controller().shotLayer.childCount > 0; ++i) controller().shotLayer.process();
    EXPECT_EQ(controller().shotLayer.childCount, 0);
    EXPECT_GT(controller().explosionLayer.childCount, explosionsBefore) << "stopped by the planet, not off screen";
    EXPECT_EQ(player(0).score, 0);
    // The next pass of the wave frees the chicken, so neither enemy pointer is read from here on,
    // and the loop goes by the wave's child count.
    last->pendingDelete = 1;
    int frames = 0;
    while (wave().childCount > 0 && frames < 500) {
        wave().process();
        ++frames;
    }
    EXPECT_EQ(wave().childCount, 0) << "sank away once it was the only enemy";
}

}  // namespace
}  // namespace classictest
