/*
 * Steps a text label through delay, fade in, hold, fade out and removal, and checks its alpha, its
 * clock and whether a draw reaches the text. The label hangs under a parent of its own below the
 * engine's root, and the tests drive it by calling update and draw directly. Its alpha follows
 * elapsed time, which starts counting once the delay has run out and stops at the duration.
 */
#include <gtest/gtest.h>

#include "engine/render/gui/FadingTextLabel.h"
#include "tests/render/FontTestFixture.h"

namespace rendertest {
namespace {

class FadingTextLabelTest : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        font = &systemFont();
        parent = new VekBase();
        engine->rootObject->addChild(parent);
        label = new FadingTextLabel(1.0f, 2.0f, 0.0f, U"Once upon", font, VColor{10, 20, 30, 128},
                                    FontQuad2::kNoStringCache);
        parent->addChild(label);
    }

    void TearDown() override {
        // Only the parent is deleted; the label is its child. This comes before the base fixture
        // takes down the engine that both belong to.
        delete parent;
        FontFixture::TearDown();
    }

    // Whether a draw now reaches the text label (which then lays itself out).
    bool drawn() {
        // Set by hand because an earlier layout leaves the mark at 0, which would make a skipped
        // draw look like a real one.
        label->bDirty = 1;
        label->draw();
        return label->bDirty == 0;
    }

    void step(double dt, int times = 1) {
        for (int i = 0; i < times; ++i)
            label->update(0.0, dt);
    }

    FontQuad2* font = nullptr;
    VekBase* parent = nullptr;
    FadingTextLabel* label = nullptr;
};

TEST_F(FadingTextLabelTest, StartsShownWithTheLabelsArguments) {
    EXPECT_EQ(label->text, U"Once upon");
    EXPECT_EQ(label->pFont, font);
    EXPECT_EQ(label->flags, FontQuad2::kNoStringCache);
    EXPECT_FLOAT_EQ(label->position.y, 2.0f);
    EXPECT_EQ(label->bDeleteWhenDone, 1);
    EXPECT_EQ(label->duration, 999999.0);
    EXPECT_EQ(label->delay, 0.0);
    EXPECT_TRUE(drawn());
    // No fades: the colour's own alpha stays.
    step(0.5, 4);
    EXPECT_EQ(label->color.a, 128);
    EXPECT_DOUBLE_EQ(label->elapsed, 2.0);
}

TEST_F(FadingTextLabelTest, FadesInStaysAndFadesOut) {
    label->fadeIn = 1.0;
    label->duration = 5.0;
    label->fadeOut = 1.0;
    EXPECT_FALSE(drawn()) << "no flash before the first counted update";
    step(0.25);
    // The alpha is cut, not rounded: 0.25 x 255 = 63.75 gives 63, and half way 127.5 gives 127.
    EXPECT_EQ(label->color.a, 63);
    EXPECT_TRUE(drawn());
    step(0.25);
    EXPECT_EQ(label->color.a, 127);
    step(0.5);
    EXPECT_EQ(label->color.a, 255);
    step(0.5, 6);
    EXPECT_EQ(label->color.a, 255);
    step(0.5);
    EXPECT_EQ(label->color.a, 127);
    // Elapsed is now 4.9, so 0.1 of the last second remains: 0.1 x 255 = 25.5 gives 25. The next
    // step would reach 5.2 and is held at 5.
    step(0.4);
    EXPECT_EQ(label->color.a, 25);
    step(0.3);
    EXPECT_DOUBLE_EQ(label->elapsed, 5.0) << "stops at the duration";
    EXPECT_EQ(label->color.a, 0);
    EXPECT_FALSE(drawn());
    EXPECT_EQ(label->pendingDelete, 0);
    step(0.1);
    EXPECT_EQ(label->pendingDelete, 1) << "flagged at the update after the duration";
}

TEST_F(FadingTextLabelTest, WaitsOutItsDelay) {
    label->delay = 2.0;
    for (int i = 0; i < 3; ++i) {
        step(0.5);
        EXPECT_FALSE(drawn());
        EXPECT_EQ(label->elapsed, 0.0);
    }
    // Three steps of 0.5 have left 0.5 of the delay. This step overshoots it by 0.25, yet all 0.75
    // is counted as shown time.
    step(0.75);
    EXPECT_DOUBLE_EQ(label->elapsed, 0.75) << "the whole step counts once the delay runs out";
    EXPECT_TRUE(drawn());
}

TEST_F(FadingTextLabelTest, KeptWhenDoneIsUndrawnButStays) {
    label->bDeleteWhenDone = 0;
    label->duration = 1.0;
    step(0.6, 4);
    EXPECT_EQ(label->pendingDelete, 0);
    EXPECT_FALSE(drawn());
    // A longer duration puts the label back inside its lifetime, so that the hidden flag, and then
    // the zero alpha, is the sole reason for not drawing.
    label->duration = 10.0;
    label->hidden = 1;
    EXPECT_FALSE(drawn());
    label->hidden = 0;
    label->color.a = 0;
    EXPECT_FALSE(drawn()) << "fully transparent";
}

} // namespace
} // namespace rendertest
