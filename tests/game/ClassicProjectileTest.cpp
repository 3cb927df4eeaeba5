// Bullets, missiles, eggs, gift boxes, chicken legs and feathers: how each
// flies, hits, lands and ends.

#include <gtest/gtest.h>

#include <vector>

#include "game/classic/Bonus.h"
#include "game/classic/Bullet.h"
#include "game/classic/ChickenLeg.h"
#include "game/classic/Directions.h"
#include "game/classic/Egg.h"
#include "game/classic/Enemy.h"
#include "game/classic/Explosion.h"
#include "game/classic/Feather.h"
#include "game/classic/Missile.h"
#include "game/classic/Smoke.h"
#include "game/classic/Surface.h"
#include "game/classic/SurfaceChain.h"
#include "tests/game/ClassicFixture.h"

namespace classictest {
namespace {

// An enemy that only records the hits it receives.
class TargetEnemy : public Enemy {
public:
    // The delay goes to the Enemy base: 0 makes a target ready to be hit at once, a larger number
    // leaves it waiting.
    TargetEnemy(Surface* surface, double x, double y, int delay) : Enemy(delay) {
        this->surface = surface;
        this->x = x;
        this->y = y;
    }
    // Nothing moves and no delay runs down here, so a target stays where it was put however many
    // frames pass.
    void process() override {}
    // Only records the call and does not pass it on to the base, so a target outlives any damage
    // and can count repeated hits.
    void hit(std::int32_t playerIndex, std::int32_t damage) override { hits.push_back({playerIndex, damage}); }

    struct Hit {
        int player, damage;
    };
    std::vector<Hit> hits;
};

class ClassicProjectileTest : public ClassicFixture {
protected:
    void SetUp() override {
        ClassicFixture::SetUp();
        startGame();
    }

    // Appends to the end of the wave's list, so the order of the calls is the order in which the
    // targets stand there. The list takes the object over; tests keep the pointer only to read it.
    TargetEnemy* target(double x, double y, int delay = 0) {
        auto* enemy = new TargetEnemy(state.planetSurface, x, y, delay);
        wave().appendChild(enemy);
        return enemy;
    }

    // Gives back the pointer with its own type, so a test can read and set the fields of what it
    // has just added.
    template <typename T>
    T* put(VekListOwner& layer, T* object) {
        layer.appendChild(object);
        return object;
    }

    // Whether a member of a layer has ended: flagged, or already destroyed by
    // the layer's walk that passed it. Only a member still in the layer is read.
    static bool ended(const VekListOwner& layer, const ClassicObject* object) {
        // Compares addresses alone until it finds a match, because the pointer may refer to an
        // object the layer has already destroyed. An empty layer counts as ended.
        for (const BasicLink* member = layer.firstChild; member != nullptr; member = member->next) {
            if (member == object) {
                return object->pendingDelete != 0;
            }
        }
        return true;
    }
};

TEST_F(ClassicProjectileTest, BulletAcceleratesAndLeavesTheScreen) {
    Bullet* shot = put(controller().shotLayer, new Bullet(1, 320, 400, 0));
    EXPECT_EQ(shot->surface, state.crystalChain->getSurf(0));
    // Neighbouring directions share a picture: 16 shows number 2, and 252 shows number 0 again,
    // not 252 / 8 = 31, so the choice has to round and wrap.
    EXPECT_EQ(Bullet(0, 0, 0, 16).surface, state.crystalChain->getSurf(2));
    EXPECT_EQ(Bullet(0, 0, 0, 252).surface, state.crystalChain->getSurf(0));
    for (int n = 1; n <= 5; ++n) {
        controller().shotLayer.process();
        // The step grows by one pixel a frame: 1 + 2 + 3 + 4 + 5 = 15, which puts y at 385 after
        // five frames.
        EXPECT_NEAR(shot->y, 400 - n * (n + 1) / 2.0, 1e-3) << "after " << n << " frames";
        EXPECT_NEAR(shot->x, 320, 1e-2);
    }
    // After 28 frames at y -6 its lower edge is still on the screen; above it one frame later.
    for (int n = 6; n <= 28; ++n) controller().shotLayer.process();
    EXPECT_EQ(shot->pendingDelete, 0);
    // The 29th step is 29 pixels long and takes y from -6 to -35.
    controller().shotLayer.process();
    EXPECT_TRUE(ended(controller().shotLayer, shot));
}

TEST_F(ClassicProjectileTest, BulletHitsTheFirstReadyEnemyOnce) {
    // Stands first in the list, so the bullet would strike it before the others if the delay were
    // ignored.
    TargetEnemy* waiting = target(320, 380, 5);
    TargetEnemy* first = target(320, 385);
    // Same place as the target before it, so only the order in the list decides which one takes
    // the bullet.
    TargetEnemy* second = target(320, 385);
    Bullet* shot = put(controller().shotLayer, new Bullet(1, 320, 400, 0));
    controller().shotLayer.process();
    EXPECT_TRUE(waiting->hits.empty()) << "an enemy still waiting lets the bullet pass";
    ASSERT_EQ(first->hits.size(), 1u);
    EXPECT_EQ(first->hits[0].player, 1);
    EXPECT_EQ(first->hits[0].damage, 1);
    EXPECT_TRUE(second->hits.empty());
    EXPECT_TRUE(ended(controller().shotLayer, shot));
    ASSERT_EQ(controller().explosionLayer.childCount, 1);
    auto* spark = dynamic_cast<Explosion*>(controller().explosionLayer.lastChild);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->count, 10);
    // The bullet takes its first step of one pixel, 400 to 399, before it looks for enemies, and
    // the spark starts at the bullet's y rather than the enemy's 385.
    EXPECT_EQ(spark->particles[0].posY, 399);
}

TEST_F(ClassicProjectileTest, MissileHeadsForTheMiddleAndDetonatesAboveTheLine) {
    TargetEnemy* ready = target(100, 100);
    TargetEnemy* waiting = target(500, 100, 40);
    Missile* missile = put(controller().shotLayer, new Missile(0, 320, 400));
    EXPECT_EQ(missile->direction, 0);
    Missile* side = put(controller().shotLayer, new Missile(1, 120, 400));
    // From (120, 400) the offset (200, -200) leads to (320, 200), the point that missiles head
    // for.
    EXPECT_EQ(side->direction, directionOf(200, -200));
    // Ended before its first frame, so that its smoke and blast do not mix with the counts
    // expected of the other missile.
    side->pendingDelete = 1;
    int frames = 0;
    // The limit of 100 frames keeps a missile that never detonates from hanging the test; the
    // frame count below would then fail.
    while (!ended(controller().shotLayer, missile) && frames < 100) {
        controller().shotLayer.process();
        ++frames;
    }
    // 0.25 + 0.5 + ... : after n frames n(n + 1) / 8 pixels; past 200 pixels in frame 40.
    EXPECT_EQ(frames, 40);
    // Only the shot layer is run, so no puff ages or disappears and the layer still holds them
    // all.
    EXPECT_EQ(controller().trailLayer.childCount, 40) << "one smoke puff a frame";
    // The target stands at (100, 100), far from the blast near (320, 195): distance does not
    // matter.
    ASSERT_EQ(ready->hits.size(), 1u);
    EXPECT_EQ(ready->hits[0].damage, 50);
    EXPECT_EQ(waiting->hits.size(), 1u) << "every enemy receives the blast; waiting ones ignore it themselves";
    EXPECT_EQ(controller().background.shake, 15);
    auto* blast = dynamic_cast<Explosion*>(controller().explosionLayer.lastChild);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->count, 200);

    // Fired from above the line it detonates at once.
    Missile* high = put(controller().shotLayer, new Missile(0, 320, 150));
    controller().shotLayer.process();
    EXPECT_TRUE(ended(controller().shotLayer, high));
    EXPECT_EQ(ready->hits.size(), 2u);
}

TEST_F(ClassicProjectileTest, EggFallsLandsSplashesAndStays49Frames) {
    // Seven pixels a frame from 430 gives 437, 444 and 451, so the ground is reached in the third
    // frame.
    Egg* egg = put(controller().eggLayer, new Egg(200, 430, 7));
    controller().eggLayer.process();
    EXPECT_EQ(egg->y, 437);
    controller().eggLayer.process();
    EXPECT_EQ(egg->y, 444);
    EXPECT_EQ(egg->splat, 0);
    controller().eggLayer.process();
    EXPECT_EQ(egg->y, 451) << "landed";
    EXPECT_EQ(egg->splat, 1);
    EXPECT_EQ(egg->surface, state.eggChain->getSurf(1));
    int frames = 0;
    while (controller().eggLayer.childCount == 1 && frames < 100) {
        controller().eggLayer.process();
        ++frames;
    }
    EXPECT_EQ(frames, 49) << "49 frames on the ground; destroyed as the walk passes it";
}

TEST_F(ClassicProjectileTest, GiftBoxFallsFromARandomPhaseUntilBelowTheField) {
    // The starting value is random, so several boxes are made to check its range.
    for (int i = 0; i < 10; ++i) {
        Bonus box(100, 100);
        EXPECT_GE(box.fallSpeed, 2);
        EXPECT_LE(box.fallSpeed, 6);
    }
    Bonus* box = put(controller().bonusLayer, new Bonus(100, 490));
    // Replaces the random start, so the number of frames until the box is gone is fixed.
    box->fallSpeed = 6;
    controller().bonusLayer.process();
    EXPECT_EQ(box->pendingDelete, 0);
    controller().bonusLayer.process();
    EXPECT_TRUE(ended(controller().bonusLayer, box));
}

TEST_F(ClassicProjectileTest, ChickenLegBouncesComesToRestAndVanishes) {
    ChickenLeg* leg = put(controller().legLayer, new ChickenLeg(300, 400));
    // Thrown straight down at full speed.
    leg->velX = 0;
    leg->velY = 9;
    int bounces = 0;
    int frames = 0;
    // restTime stays 0 while the leg moves and is set when it comes to rest, which makes it the
    // end of the loop.
    while (leg->restTime == 0 && frames < 500) {
        const double before = leg->velY;
        controller().legLayer.process();
        // A bounce is a frame that begins with the leg falling and ends with it rising, hence the
        // speed saved before the step.
        if (before > 0 && leg->velY < 0) ++bounces;
        ++frames;
    }
    EXPECT_GE(bounces, 3);
    EXPECT_EQ(leg->velY, 0);
    EXPECT_EQ(leg->spinSpeed, 0);
    EXPECT_GE(leg->restTime, 10);
    EXPECT_LE(leg->restTime, 59);
    EXPECT_EQ(leg->surface, state.chickenLegChain->getSurf(leg->spinAngle / 8));
    const int rest = leg->restTime;
    // The leg must still be there before each of its rest frames and gone after the last: a
    // restTime of 10 means ten more frames.
    for (int i = 0; i < rest; ++i) {
        EXPECT_EQ(leg->pendingDelete, 0);
        controller().legLayer.process();
    }
    EXPECT_TRUE(ended(controller().legLayer, leg));

    // Thrown upwards it rises first.
    ChickenLeg* up = put(controller().legLayer, new ChickenLeg(300, 300));
    up->velX = 0;
    up->velY = -5;
    controller().legLayer.process();
    EXPECT_LT(up->y, 300);
}

TEST_F(ClassicProjectileTest, FeatherSettlesToSinkingTwoPixelsAFrame) {
    Feather* feather = put(controller().featherLayer, new Feather(300, 200));
    EXPECT_GE(feather->lifetime, 50);
    EXPECT_LE(feather->lifetime, 99);
    // One more than the random range allows, and fixed, so the frames run below, 20 + 1 + 79, use
    // it up exactly.
    feather->lifetime = 100;
    feather->velX = 7;
    feather->velY = -10;
    // Twenty frames are enough for both speeds to fade to exactly 0 from 7 and -10.
    for (int i = 0; i < 20; ++i) controller().featherLayer.process();
    EXPECT_EQ(feather->velX, 0);
    EXPECT_EQ(feather->velY, 0);
    const double x = feather->x;
    const double y = feather->y;
    controller().featherLayer.process();
    EXPECT_EQ(feather->x, x);
    // With both speeds at 0, the two pixels come from a steady sinking that is separate from velY.
    EXPECT_EQ(feather->y, y + 2);
    EXPECT_EQ(feather->surface, state.featherChain->getSurf(feather->flutter.value / 2));
    for (int i = 0; i < 79; ++i) controller().featherLayer.process();
    EXPECT_TRUE(ended(controller().featherLayer, feather)) << "after its lifetime";
}

}  // namespace
}  // namespace classictest
