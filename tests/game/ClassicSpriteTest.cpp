// The classic sprite layer: chained atlas frames, a sprite's on-screen and
// collision tests, the direction tables and the ping-pong value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/classic/Directions.h"
#include "game/classic/PingPong.h"
#include "game/classic/Sprite.h"
#include "game/classic/Surface.h"
#include "game/classic/SurfaceChain.h"
#include "game/classic/VekListOwner.h"
#include "tests/game/ClassicFixture.h"

namespace classictest {
namespace {

// Checks how a sprite is shown, moved through its frames and tested against the screen and other
// sprites, with the direction tables and the ping-pong value alongside. Frames are surfaces that
// carry their own size, hot spot, delay and next pointer, so linking a chain decides what a sprite
// shows after the present frame. Those fields are written in place. Tests that relink or resize
// frames therefore take a chain of their own from freshChain, while the loaded chains in state are
// mostly read for their geometry.
class ClassicSpriteTest : public ClassicFixture {
protected:
    void TearDown() override {
        // The chain is built on a texture handed to owner, so it goes before the base fixture is
        // torn down. Left to the unique_ptr, it would live until the fixture object itself is
        // destroyed, which is after TearDown.
        chain.reset();
        ClassicFixture::TearDown();
    }

    // A fresh chain of the 8 feather frames (each atlas frame becomes a surface once).
    SurfaceChain& freshChain() {
        texture = new Texture(U"gfx/vn1/feather.tga", 1, 0);
        owner->appendChild(texture);
        // Replacing the pointer destroys the previous chain, so a reference from an earlier call
        // must not be used after this.
        chain = std::make_unique<SurfaceChain>(texture);
        return *chain;
    }

    Texture* texture = nullptr;
    std::unique_ptr<SurfaceChain> chain;
};

TEST_F(ClassicSpriteTest, LinkChainsFramesFromStartAndEndsHoldsOrLoops) {
    // Mode 0 ends the chain with null, modes 1 and 5 let the last frame repeat itself, and mode 2
    // goes back to the start frame. For {2, 3, 3} frames 0 to 2 keep pointing at themselves, 3 to
    // 6 point at their neighbour and 7 points at 3.
    const struct {
        int mode, start;
        int lastNext;  // -1 null, otherwise the frame index
    } cases[] = {
        {0, 0, -1}, {0, 1, -1}, {1, 1, 7}, {2, 0, 0}, {2, 3, 3}, {5, 1, 7},
    };
    for (const auto& c : cases) {
        // Dropped first because the assignment in freshChain would otherwise build the new chain
        // while the old one still exists.
        chain.reset();
        SurfaceChain& frames = freshChain();
        ASSERT_EQ(frames.count, 8);
        for (int i = 0; i < 8; ++i) {
            ASSERT_EQ(frames.getSurf(i)->next, frames.getSurf(i)) << "unlinked frames repeat themselves";
        }
        frames.link(c.mode, c.start);
        for (int i = 0; i < c.start; ++i) {
            EXPECT_EQ(frames.getSurf(i)->next, frames.getSurf(i)) << "frames before start keep their own";
        }
        for (int i = c.start; i < 7; ++i) {
            EXPECT_EQ(frames.getSurf(i)->next, frames.getSurf(i + 1)) << "mode " << c.mode << " frame " << i;
        }
        EXPECT_EQ(frames.getSurf(7)->next, c.lastNext < 0 ? nullptr : frames.getSurf(c.lastNext))
            << "mode " << c.mode << " start " << c.start;
    }
}

TEST_F(ClassicSpriteTest, FrameGeometryComesFromTheAtlasAndBadIndicesAreFatal) {
    SurfaceChain& frames = freshChain();
    const Surface& frame = *frames.getSurf(0);
    EXPECT_EQ(frame.width, 12);
    EXPECT_EQ(frame.height, 12);
    EXPECT_EQ(frame.hotX, 6);
    EXPECT_EQ(frame.hotY, 6);
    EXPECT_EQ(frame.delay, 1);
    EXPECT_EQ(frame.collisionScale, 1.0);
    EXPECT_NE(platformtest::fatalText([&] { frames.getSurf(8); }).find("Requested surface at index 8, only 0-7 present"),
              std::string::npos);
    EXPECT_NE(platformtest::fatalText([&] { frames.getSurf(-1); }).find("Requested surface at index -1, only 0-7 present"),
              std::string::npos);
    // The start index of link is checked like the index of getSurf: with 8 frames, 8 is already
    // one too many.
    EXPECT_NE(platformtest::fatalText([&] { frames.link(1, 8); }).find("Requested surface at index 8"),
              std::string::npos);
    // The asset set-up of loading: collision scales, sky hot spot, the egg's hold.
    EXPECT_EQ(state.fighterChain->getSurf(3)->collisionScale, 0.5);
    EXPECT_EQ(state.crystalChain->getSurf(0)->collisionScale, 0.25);
    EXPECT_EQ(state.skySurface->hotX, 0);
    EXPECT_EQ(state.skySurface->height, 480);
    // The first egg frame follows itself, so animation alone does not leave it; something else has
    // to set another surface. The last frame holds in the same way.
    EXPECT_EQ(state.eggChain->getSurf(0)->next, state.eggChain->getSurf(0));
    EXPECT_EQ(state.eggChain->getSurf(state.eggChain->count - 1)->next, state.eggChain->getSurf(state.eggChain->count - 1));
    EXPECT_EQ(state.giftboxChain->getSurf(31)->next, state.giftboxChain->getSurf(0));
    EXPECT_EQ(state.chickenChain2, nullptr);
}

TEST_F(ClassicSpriteTest, LoadingStopsAtTheFirstMissingResource) {
    ResourceManager partial;
    // An empty manager makes the first lookup fail, so the name in the message shows which
    // resource is asked for first.
    vek->resourceManager = &partial;
    ClassicGameState other;
    const std::string text = platformtest::fatalText([&] { loadClassicAssets(other, nullptr, nullptr, nullptr, nullptr); });
    EXPECT_NE(text.find("Could not find resource 'bmp_sky'."), std::string::npos) << text;
    // Releasing must also cope with a state whose loading broke off half-way.
    releaseClassicAssets(other);
    EXPECT_EQ(other.classicResources, nullptr);
    // partial is a local object, so the engine has to point back at the fixture's manager before
    // the test returns. The checks above are EXPECTs, so a failing one still gets here.
    vek->resourceManager = &resources;
}

TEST_F(ClassicSpriteTest, AnimationShowsEachFrameForItsDelayAndEndsWithoutSuccessor) {
    SurfaceChain& frames = freshChain();
    frames.link(0, 0);
    frames.getSurf(2)->delay = 3;
    VekListOwner layer;
    // The layer owns the sprite and deletes it when the animation ends, so the pointer is not
    // valid after the loop.
    auto* sprite = new Sprite(frames.getSurf(0), 100, 100);
    layer.appendChild(sprite);
    // Frames 0, 1 once, frame 2 three times, frames 3..7 once: 10 frames, then gone.
    const int shown[] = {0, 1, 2, 2, 2, 3, 4, 5, 6, 7};
    for (int expected : shown) {
        // An ASSERT, because the next line would read a destroyed sprite if the layer had dropped
        // it too early.
        ASSERT_EQ(layer.childCount, 1);
        EXPECT_EQ(sprite->surface, frames.getSurf(expected));
        layer.process();
    }
    EXPECT_EQ(layer.childCount, 0) << "flagged in its last frame and destroyed as the walk moved on";

    // A hidden sprite neither draws nor animates; a lone frame repeats for ever.
    Sprite hidden(frames.getSurf(0), 0, 0);
    // Frame 0 has a delay of 1, so a visible sprite would already be on frame 1 after a single
    // process.
    hidden.hidden = 1;
    hidden.process();
    EXPECT_EQ(hidden.surface, frames.getSurf(0));
    Sprite lone(state.heartSurface, 0, 0);
    for (int i = 0; i < 5; ++i) lone.process();
    EXPECT_EQ(lone.surface, state.heartSurface);
    EXPECT_EQ(lone.pendingDelete, 0);
}

TEST_F(ClassicSpriteTest, OnScreenTestsOnlyTheTwoEdgesOfEachAxis) {
    // The fighter frame is 48 x 40 with its hot spot in the middle.
    Surface* fighter = state.fighterChain->getSurf(4);
    // The hot spot puts the edges at x - 24 and x + 24, and at y - 20 and y + 20. One edge per
    // axis within the 640 x 480 screen is enough: at x = -24 the right edge is at 0 and counts, at
    // -25 it is at -1. At x = 663 the left edge is at 639, at 664 it is at 640 and outside.
    const struct {
        double x, y;
        bool onScreen;
    } cases[] = {
        {320, 240, true},  {0, 240, true},     {-24, 240, true},  {-25, 240, false}, {663, 240, true},
        {664, 240, false}, {320, -20, true},   {320, -21, false}, {320, 499, true},  {320, 500, false},
    };
    for (const auto& c : cases) {
        Sprite s(fighter, c.x, c.y);
        EXPECT_EQ(s.isOnScreen(), c.onScreen) << c.x << ", " << c.y;
    }
    // The scroll counts unless the sprite is absolute.
    state.scrollY = -30;
    Sprite low(fighter, 320, 480);
    // The scroll is subtracted: 480 + 30 puts the sprite at 510 and its top edge at 490, below the
    // screen. Without the scroll the top edge is at 460 and visible.
    EXPECT_FALSE(low.isOnScreen());
    low.absolute = 1;
    EXPECT_TRUE(low.isOnScreen());
    state.scrollY = 0;

    // Wider than the screen: both edges outside, so not drawn, but it animates.
    SurfaceChain& frames = freshChain();
    frames.link(2, 0);
    // Written to the fresh chain, since changing a loaded surface would alter it for its other
    // users. With the hot spot at 350 the edges fall at -30 and 670.
    frames.getSurf(0)->width = 700;
    frames.getSurf(0)->hotX = 350;
    Sprite wide(frames.getSurf(0), 320, 240);
    EXPECT_FALSE(wide.isOnScreen());
    wide.process();
    EXPECT_EQ(wide.surface, frames.getSurf(1));
    Sprite none(nullptr, 320, 240);
    EXPECT_FALSE(none.isOnScreen());
}

TEST_F(ClassicSpriteTest, CirclesCollideOnlyWhenTheyOverlap) {
    // Hearts are 10 x 10: radius 5. Egg splashes are 28 x 14: radius 14 on both axes.
    Surface* heart = state.heartSurface;
    Surface* splash = state.eggChain->getSurf(1);
    // The radius is half the larger side times the collision scale, and the distance must be
    // strictly less than the sum of both radii. Two hearts need less than 10. A splash and a heart
    // need less than 14 + 5 = 19, so 18.5 collides although half the splash's height is just 7.
    const struct {
        Surface* a;
        double ax, ay;
        Surface* b;
        double bx, by;
        bool collide;
    } cases[] = {
        {heart, 100, 100, heart, 110, 100, false},     // touching
        {heart, 100, 100, heart, 109.5, 100, true},
        {heart, 100, 100, heart, 107, 107, true},      // 9.9 apart
        {heart, 100, 100, heart, 108, 108, false},     // 11.3 apart
        {splash, 100, 100, heart, 100, 118.5, true},   // the larger side counts vertically too
        {splash, 100, 100, heart, 100, 119, false},
        {heart, 100, 100, nullptr, 100, 100, false},
    };
    for (const auto& c : cases) {
        Sprite a(c.a, c.ax, c.ay);
        Sprite b(c.b, c.bx, c.by);
        EXPECT_EQ(a.collides(b), c.collide) << c.bx << ", " << c.by;
        EXPECT_EQ(b.collides(a), c.collide) << "symmetric " << c.bx << ", " << c.by;
    }
    // The fighter's collision scale of 0.5: 48 x 40 gives radius 12.
    Sprite fighter(state.fighterChain->getSurf(4), 100, 100);
    // 24 * 0.5 + 5 = 17, so 16.5 overlaps and 17 merely touches.
    EXPECT_TRUE(fighter.collides(Sprite(heart, 116.5, 100)));
    EXPECT_FALSE(fighter.collides(Sprite(heart, 117, 100)));
}

TEST_F(ClassicSpriteTest, DirectionsRunClockwiseFromUp) {
    fillDirectionTables();
    // A full turn has 256 steps and y grows downwards, so right is 64, down is 128 and right-down
    // is 96. A dx as small as 0.01 counts as vertical; with dy = 0 the answer is then down.
    const struct {
        double dx, dy;
        int direction;
    } cases[] = {
        {0.01, -5, 0}, {0.01, 0, 128}, {1, 0, 64}, {0, 1, 128}, {0, -1, 0}, {1, 1, 96},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(directionOf(c.dx, c.dy), c.direction) << c.dx << ", " << c.dy;
    }
    EXPECT_NEAR(dirX[64], 1.0, 1e-3);
    EXPECT_NEAR(dirY[128], 1.0, 1e-3);
    for (int i = 0; i < 256; ++i) {
        const int d = directionOf(dirX[i], dirY[i]);
        ASSERT_GE(d, 0);
        ASSERT_LE(d, 255);
        // Within one step, except next to the vertical, where |dx| < 0.05 snaps to 0 or 128.
        const int apart = std::min(std::abs(d - i), 256 - std::abs(d - i));
        // The distance is taken around the circle, so 255 against 0 is 1 and not 255. Two steps
        // from the vertical the sine is about 0.049, below the snapping limit, so 2 gives 0 and
        // 126 gives 128. Three steps away it is about 0.074 and no longer snaps.
        EXPECT_LE(apart, i % 128 == 2 || i % 128 == 126 ? 2 : 1) << i << " gives " << d;
    }
    // Both values fit 32 frames of 8 directions with halves rounded up: 252 / 8 = 31.5 becomes 32
    // and wraps to 0, while -12 / 8 = -1.5 becomes -1 and wraps to 31.
    EXPECT_EQ(directionFrame(252), 0) << "the frame of a direction wraps";
    EXPECT_EQ(directionFrame(-12), 31);
}

TEST_F(ClassicSpriteTest, PingPongReversesAtItsBounds) {
    // In order: min, max, value, step. The value already stands at its maximum with a step of +1,
    // so the first advance has to turn round and gives 8, not 10.
    PingPong p{0, 9, 9, 1};
    const int expected[] = {8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
    for (int v : expected) {
        p.advance();
        EXPECT_EQ(p.value, v);
    }
    PingPong outside{2, 4, 9, 1};
    outside.advance();
    EXPECT_EQ(outside.value, 4) << "a value past the bounds is pulled back";
    // With equal bounds there is no room to turn, and the value must not leave them.
    PingPong fixed{3, 3, 3, 1};
    fixed.advance();
    EXPECT_EQ(fixed.value, 3);

    // Owners start at min or at a random value; the step is -1 or +1.
    for (int i = 0; i < 20; ++i) {
        PingPong r;
        r.init(0, 15, true);
        EXPECT_GE(r.value, 0);
        // The upper bound is exclusive for a random start, so 15 itself is not drawn.
        EXPECT_LT(r.value, 15);
        EXPECT_TRUE(r.step == 1 || r.step == -1);
        PingPong m;
        m.init(0, 80, false);
        EXPECT_EQ(m.value, 0);
    }
}

}  // namespace
}  // namespace classictest
