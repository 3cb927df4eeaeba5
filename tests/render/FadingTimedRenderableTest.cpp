/*
 * Steps a timed renderable through delay, fades, end and removal, with a skin that counts draw
 * calls in place of real drawing. The helper step runs one update and one draw, so a test sees
 * both the new alpha and whether anything was drawn. Flagging and destruction are separate: the
 * object marks itself in its own update, and the parent's next update removes it. Past its
 * duration it is still drawn, unlike while its delay runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Skin.h"
#include "engine/render/TimedRenderable.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// Counts calls without drawing. The using declaration keeps the other overloads of draw visible,
// which the override would otherwise hide.
class CountingSkin : public Skin {
public:
    using Skin::draw;
    void draw(Renderable*) override { ++draws; }
    int draws = 0;
};

class FadingTimedRenderableTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        newFileManager(FileManager::kModeLoose);
        writeLooseShaders();
        startDevice();
        skin = std::make_unique<CountingSkin>();
        parent = new VekBase();
        engine->rootObject->addChild(parent);
        timed = new TimedRenderable();
        parent->addChild(timed);
        timed->setSkin(skin.get());
        timed->noBounds = 1;
    }

    void TearDown() override {
        // The renderable holds a plain pointer to the skin, so it goes first with its parent, then
        // the skin, and the engine last.
        delete parent;
        skin.reset();
        RenderFixture::TearDown();
    }

    // One update, then a draw; true when the skin was drawn.
    bool step(double dt) {
        timed->update(0.0, dt);
        return drawn();
    }
    bool drawn() {
        const int before = skin->draws;
        timed->draw();
        return skin->draws > before;
    }

    std::unique_ptr<CountingSkin> skin; // made once the engine object exists
    VekBase* parent = nullptr;
    TimedRenderable* timed = nullptr;
};

TEST_F(FadingTimedRenderableTest, StartsShownAtOnceForAVeryLongTime) {
    EXPECT_EQ(timed->bDeleteWhenDone, 1);
    EXPECT_EQ(timed->delay, 0.0);
    EXPECT_EQ(timed->duration, 999999.0);
    EXPECT_EQ(timed->fadeIn, 0.0);
    EXPECT_EQ(timed->fadeOut, 0.0);
    EXPECT_EQ(timed->elapsed, 0.0);
    // The class has no record of its own and reports that of Renderable.
    EXPECT_EQ(timed->classInfo(), &Renderable::staticClassInfo());
    EXPECT_TRUE(drawn()) << "without a fade it is drawn before its first update";
}

// Fade in over the first second, hold, fade out over the last second; the
// update after the end flags it, and the parent's next update destroys it.
TEST_F(FadingTimedRenderableTest, FadesInHoldsFadesOutAndRemovesItself) {
    timed->fadeIn = 1.0;
    timed->duration = 5.0;
    timed->fadeOut = 1.0;
    EXPECT_FALSE(drawn()) << "never drawn at full alpha before the first counted update";
    // Twenty updates of 0.25 make 5 seconds. The alpha is the cut product with 255: 0.25, 0.5 and
    // 0.75 give 63, 127 and 191. Update 16 lands on 4.0, where the fade out begins at full alpha,
    // and update 20 ends at 0. Steps of 0.25 are exact in binary, so elapsed can be compared
    // exactly.
    const std::vector<int> expected = {63, 127, 191, 255, 255, 255, 255, 255, 255, 255,
                                       255, 255, 255, 255, 255, 255, 191, 127, 63, 0};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(step(0.25));
        EXPECT_EQ(timed->color.a, expected[i]) << "update " << i + 1;
    }
    EXPECT_EQ(timed->elapsed, 5.0);
    EXPECT_EQ(timed->pendingDelete, 0);
    EXPECT_TRUE(step(0.25)) << "drawn until it is deleted";
    EXPECT_EQ(timed->pendingDelete, 1);
    EXPECT_EQ(timed->elapsed, 5.0);
    // Taken before the parent's update, to show that the object also leaves the engine's list and
    // not just its parent.
    const std::int32_t objects = engine->objectList.childCount;
    parent->update(0.0, 0.25);
    EXPECT_EQ(parent->childCount, 0);
    EXPECT_LT(engine->objectList.childCount, objects);
    // The parent has destroyed the object, so the pointer must not be used again.
    timed = nullptr;
}

// The delay counts down undrawn; the update in which it runs out already
// counts its whole step as shown time.
TEST_F(FadingTimedRenderableTest, DelayHidesItAndTheLastDelayStepCountsWhole) {
    timed->delay = 2.0;
    timed->fadeIn = 1.0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(step(0.5));
        EXPECT_EQ(timed->elapsed, 0.0);
    }
    EXPECT_TRUE(step(0.5));
    EXPECT_EQ(timed->delay, 0.0);
    EXPECT_EQ(timed->elapsed, 0.5);
    EXPECT_EQ(timed->color.a, 127);
}

TEST_F(FadingTimedRenderableTest, WithoutFadesTheAlphaIsForcedOpaque) {
    // Alpha 128 is set to show that it is overwritten, while the other three channels stay. A
    // fading text label keeps its own alpha in this case.
    timed->color = VColor{10, 20, 30, 128};
    timed->duration = 1.0;
    EXPECT_TRUE(step(0.1));
    EXPECT_EQ(timed->color, (VColor{10, 20, 30, 255}));
}

TEST_F(FadingTimedRenderableTest, AnOvershootingLastStepEndsAtAlphaZero) {
    timed->duration = 1.0;
    timed->fadeOut = 1.0;
    // Half of the fade remains, giving 127. The next step takes elapsed to 1.25, where the ratio
    // would be 1 - 1.25 = -0.25.
    step(0.5);
    EXPECT_EQ(timed->color.a, 127);
    EXPECT_TRUE(step(0.75));
    EXPECT_EQ(timed->elapsed, 1.25) << "not capped at the duration";
    EXPECT_EQ(timed->color.a, 0) << "the negative ratio counts as 0";
}

TEST_F(FadingTimedRenderableTest, KeptWhenDoneStaysDrawnWithItsLastAlpha) {
    timed->bDeleteWhenDone = 0;
    timed->duration = 1.0;
    timed->fadeOut = 2.0;
    step(1.0);
    EXPECT_EQ(timed->color.a, 0);
    // A value that no fade step would give here, so any later write to the alpha would show.
    timed->color.a = 40;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(step(1.0));
        EXPECT_EQ(timed->pendingDelete, 0);
        EXPECT_EQ(timed->color.a, 40) << "done: the alpha is no longer touched";
        EXPECT_EQ(timed->elapsed, 1.0);
    }
    timed->hidden = 1;
    EXPECT_FALSE(drawn()) << "the renderable drawing still skips a hidden one";
}

// Its children and state timer run first, as for any engine object.
TEST_F(FadingTimedRenderableTest, TheEngineObjectUpdateRunsFirst) {
    auto* child = new TimedRenderable();
    timed->addChild(child);
    // A long delay keeps the object itself waiting, so the advance of the child and of timeInState
    // shows that the base update does not depend on the delay.
    timed->delay = 5.0;
    timed->update(0.0, 0.5);
    EXPECT_EQ(child->elapsed, 0.5);
    EXPECT_EQ(timed->timeInState, 0.5);
}

} // namespace
} // namespace rendertest
