// The text scroller on the loaded game: lines rising by velocity x dt (ten
// times faster while input is held, only with fast-forward), the fade bands
// at both edges and the deletion above the top, the line pitches and label
// counts by detail level, the two-column layout in both reading orders, and
// the credits' lines.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLabel.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/TextScrollerContext.h"
#include "tests/game/MenuTestSupport.h"

namespace {

class TextScrollerTest : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // A skip in the base SetUp() only returns from that function and this one carries on, so
        // the check keeps game from being used when the fixture did not load it.
        if (!IsSkipped()) {
            game->profile.detailLevel = 0; // one label a medium line
        }
    }
    void TearDown() override {
        vek->input->codeEvents.destroyChildren();
        if (vek != nullptr && vek->textTable != nullptr) {
            // The two-column test leaves the flag at 1, and a failed ASSERT may leave a test
            // early, so it is reset here for whichever test follows.
            vek->textTable->rightToLeft = 0;
        }
        MenuFixture::TearDown();
    }

    // Lists the labels in the order they were added, so back() is the newest. Labels flagged for
    // deletion are still included until the container drops them, and a child that is no TextLabel
    // would appear as null.
    static std::vector<TextLabel*> labels(const TextScrollerContext& scroller) {
        std::vector<TextLabel*> out;
        for (BasicLink* c = scroller.lineContainer->firstChild; c != nullptr; c = c->next) {
            out.push_back(dynamic_cast<TextLabel*>(c));
        }
        return out;
    }
    // Multiplied in double and narrowed once at the end; a font 20 high gives a pitch of 23.
    static float mediumPitch() { return float(1.15 * double(game->fontMedium->height)); }
};

TEST_F(TextScrollerTest, TheViewHasItsTopEdgeAtZeroAndTheFirstLineHalfALargeLineBelowTheMiddle) {
    TextScrollerContext scroller(Vec3f{0.0f, 20.0f, 0.0f}, 0);
    const int h = viewHeight();
    const Camera& camera = *scroller.pCamera;
    // eye.z times aspect is half the view's height with a negative sign. For a view 480 high both
    // eye.y and that product are -240: their difference is 0, the top edge, and their sum -480,
    // the bottom edge.
    EXPECT_FLOAT_EQ(camera.eye.y - camera.eye.z * camera.aspect, 0.0f);
    EXPECT_FLOAT_EQ(camera.eye.y + camera.eye.z * camera.aspect, float(-h));
    // With a view 480 high and a large font 40 high the first line starts at -240 - 20 = -260.
    EXPECT_FLOAT_EQ(scroller.nextLineY, float(-(h / 2) - game->fontLarge->height / 2));
    EXPECT_EQ(scroller.bDeleteWhenClosed, 1);
    EXPECT_EQ(scroller.firstChild, scroller.lineContainer);
}

// At velocity 40 a step of 0.02 moves a line by 0.8. The held step adds 8.0 with fast-forward,
// giving 8.8, and otherwise another 0.8, giving 1.6. The last step adds 0.8 in both runs, so the
// speed-up must end with the input.
TEST_F(TextScrollerTest, LinesRiseByVelocityTimesTheStepAndTenTimesFasterWhileInputIsHeldWithFastForward) {
    for (const std::uint8_t fastForward : {std::uint8_t(0), std::uint8_t(1)}) {
        SCOPED_TRACE(int(fastForward));
        TextScrollerContext scroller(Vec3f{0.0f, 40.0f, 0.0f}, fastForward);
        scroller.addLine(U"line", U"");
        TextLabel* line = labels(scroller).back();
        const float y0 = line->position.y;
        scroller.onUpdate(0.0, 0.02);
        EXPECT_NEAR(line->position.y - y0, 0.8f, 1e-4f);
        // The key stays down until codeEvents is emptied below, so that call stands in for letting
        // go of it.
        holdKey(57);
        scroller.onUpdate(0.0, 0.02);
        EXPECT_NEAR(line->position.y - y0, fastForward != 0 ? 8.8f : 1.6f, 1e-3f);
        vek->input->codeEvents.destroyChildren();
        scroller.onUpdate(0.0, 0.02);
        EXPECT_NEAR(line->position.y - y0, fastForward != 0 ? 9.6f : 2.4f, 1e-3f);
    }
}

// At velocity 20 half a second is 10 units: the held step covers 100 and the step after the
// release 10 more, 110 in total.
TEST_F(TextScrollerTest, AHeldMouseButtonOrTouchAlsoCountsAsInput) {
    TextScrollerContext scroller(Vec3f{0.0f, 20.0f, 0.0f}, 1);
    scroller.addLine(U"line", U"");
    TextLabel* line = labels(scroller).back();
    // The pointer is placed and a tick run before the press, and another tick after it, so that
    // the input has taken in the press when onUpdate() looks at it.
    moveTo(0.0f, 0.0f);
    tick();
    vek->input->onMouseButtonDown(0);
    tick();
    const float y0 = line->position.y;
    scroller.onUpdate(0.0, 0.5);
    EXPECT_NEAR(line->position.y - y0, 100.0f, 1e-3f);
    vek->input->onMouseButtonUp(0);
    // The scroller is never added to a screen, so these ticks settle the input without moving the
    // line; only the direct onUpdate() calls do. The expected 110 depends on that.
    ticks(3);
    scroller.onUpdate(0.0, 0.5);
    EXPECT_NEAR(line->position.y - y0, 110.0f, 1e-3f);
}

TEST_F(TextScrollerTest, LinesFadeInAboveTheBottomFadeOutBelowTheTopAndGoOnceWellAboveIt) {
    // top 0, bottom -480.
    struct Case {
        float y;
        int alpha;
    };
    // Both bands are 128 units long. At the top alpha falls from 255 at -128 to 0 at the edge; at
    // the bottom it rises from 0 at -448, which is 32 above the edge, to 255 at -320. Halfway the
    // value is 127.5, cut to 127. Beyond the bands it stays at 0 or 255.
    const Case cases[] = {
        {-128.0f, 255}, {-64.0f, 127}, {0.0f, 0}, {10.0f, 0}, {-384.0f, 127}, {-320.0f, 255},
        {-448.0f, 0},   {-460.0f, 0}, {-200.0f, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextScrollerContext::alphaAt(c.y, 0.0f, -480.0f), c.alpha) << c.y;
    }

    // Zero velocity and zero steps keep the lines where the test puts them, so only the fading and
    // the deletion are at work.
    TextScrollerContext scroller(Vec3f{0.0f, 0.0f, 0.0f}, 0);
    const int h = viewHeight();
    for (int i = 0; i < 4; ++i) {
        scroller.addLine(U"x", U"");
    }
    auto lines = labels(scroller);
    lines[0]->color = VColor{10, 20, 30, 255};
    lines[0]->position.y = -64.0f;
    // At the edge itself a line is hidden but kept; the next one, at 64.5, is far enough above to
    // be flagged for deletion.
    lines[1]->position.y = 0.0f;
    lines[2]->position.y = 64.5f;
    // 96 above the bottom edge is 64 into the band that starts at 32, so again half of 255.
    lines[3]->position.y = float(-h + 96);
    scroller.onUpdate(0.0, 0.0);
    EXPECT_EQ(lines[0]->color, (VColor{10, 20, 30, 127})) << "only the alpha byte changes";
    EXPECT_EQ(lines[0]->hidden, 0);
    EXPECT_EQ(lines[1]->hidden, 1);
    EXPECT_EQ(lines[1]->pendingDelete, 0);
    EXPECT_EQ(lines[2]->pendingDelete, 1);
    EXPECT_EQ(lines[3]->color.a, 127);
    // Deletion takes two passes: the first update flags the line and the second removes it.
    // lines[2] must not be used from here on.
    scroller.onUpdate(0.0, 0.0);
    EXPECT_EQ(labels(scroller).size(), 3u) << "the flagged line is gone in the next pass";
}

TEST_F(TextScrollerTest, LinePitchesAndLabelCountsFollowTheFontsAndTheDetailLevel) {
    for (const std::int32_t detail : {0, 1}) {
        SCOPED_TRACE(detail);
        // Replaces the 0 that SetUp() stored. A title has five labels at either level, while a
        // medium line has one at level 0 and two at level 1, hence 6 or 7 in all.
        game->profile.detailLevel = detail;
        TextScrollerContext scroller(Vec3f{0.0f, 20.0f, 0.0f}, 0);
        float y = scroller.nextLineY;
        scroller.addTitleLine(U"");
        EXPECT_EQ(labels(scroller).size(), 5u);
        EXPECT_FLOAT_EQ(scroller.nextLineY, y - float(1.15 * double(game->fontLarge->height)));
        y = scroller.nextLineY;
        // Empty texts still add their labels and move nextLineY on, which is how blank lines make
        // space.
        scroller.addLine(U"", U"");
        EXPECT_EQ(labels(scroller).size(), detail == 0 ? 6u : 7u);
        EXPECT_NEAR(scroller.nextLineY, y - mediumPitch(), 1e-3f);
    }
}

TEST_F(TextScrollerTest, TheTitleIsAWhiteLargeLineOverFourBlurredCopiesFartherBack) {
    TextScrollerContext scroller(Vec3f{0.0f, 20.0f, 0.0f}, 0);
    scroller.addTitleLine(U"Title");
    const auto title = labels(scroller);
    ASSERT_EQ(title.size(), 5u);
    // Larger z is farther back. The labels are added from the back to the front, getting lighter,
    // and the sharp white one comes last at depth 0, which is why the credits test reads the title
    // from lines[4].
    const float depths[] = {8.0f, 6.0f, 4.0f, 2.0f, 0.0f};
    const VColor colours[] = {{0, 0, 64, 255}, {64, 64, 64, 255}, {128, 128, 128, 255}, {160, 160, 160, 255},
                              {255, 255, 255, 255}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(title[i]->position.z, depths[i]);
        EXPECT_EQ(title[i]->color, colours[i]);
        EXPECT_EQ(title[i]->pFont, i < 4 ? game->fontLargeBlurred : game->fontLarge);
        EXPECT_EQ(title[i]->flags, 18u);
        EXPECT_EQ(title[i]->text, U"Title");
    }
}

TEST_F(TextScrollerTest, LinesAreBlankCentredOrTwoColumnsAroundTheCentreSwappedWhenReadingRightToLeft) {
    TextScrollerContext scroller(Vec3f{0.0f, 20.0f, 0.0f}, 0);
    scroller.addLine(U"", U"");
    scroller.addLine(U"Centred", U"");
    scroller.addLine(U"Left", U"Right");
    // Applies to lines added from here on; the one added just before keeps its left-to-right
    // layout.
    vek->textTable->rightToLeft = 1;
    scroller.addLine(U"Left", U"Right");
    const auto lines = labels(scroller);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]->text, U"");
    EXPECT_EQ(lines[0]->flags, 18u);
    EXPECT_EQ(lines[1]->text, U"Centred");
    EXPECT_EQ(lines[1]->flags, 2u);
    EXPECT_FLOAT_EQ(lines[1]->position.x, 0.0f);
    EXPECT_EQ(lines[2]->text, U"Left      Right");
    EXPECT_EQ(lines[2]->flags, 17u);
    // Both columns are one string with six spaces between them. Moving it left by the width of the
    // first text and three of the spaces puts the middle of the gap at x = 0: if "Left   "
    // measures 70, the line starts at -70.
    EXPECT_FLOAT_EQ(lines[2]->position.x, -float(game->fontMedium->measure(U"Left   ").width));
    EXPECT_EQ(lines[3]->text, U"Right      Left");
    // Read from the right, the two texts change places, so the width to shift by is that of "Right
    // ", the text now standing first.
    EXPECT_FLOAT_EQ(lines[3]->position.x, -float(game->fontMedium->measure(U"Right   ").width));
}

TEST_F(TextScrollerTest, TheCreditsAreTheTitleTheCopyrightLineAndTwoColumnsOfNames) {
    TextScrollerContext scroller(Vec3f{0.0f, 20.0f, 0.0f}, 0);
    fillCreditsText(&scroller);
    const auto lines = labels(scroller);
    ASSERT_EQ(lines.size(), 5u + 7u);
    TextTable& t = *vek->textTable;
    EXPECT_EQ(lines[4]->text, t.text(TextKey::VORNAK));
    const VString copyright = lines[6]->text;
    EXPECT_NE(copyright.find(t.text(TextKey::QUORLIN)), VString::npos);
    EXPECT_NE(copyright.find(t.text(TextKey::HALVORN)), VString::npos);
    EXPECT_EQ(copyright.find(U'^'), VString::npos);
    // Centred on the screen, the line must leave a little room at both edges of the view.
    EXPECT_LE(game->fontMedium->measure(copyright).width, viewWidth() - 16)
        << "the copyright line runs off the screen: the game's font is too wide for the layout";
    // Six of the seven spaces are the gap between the columns. The extra one keeps the line in two
    // columns, as an empty right-hand text would have centred it with flags 2 instead of 17.
    EXPECT_EQ(lines[8]->text, t.text(TextKey::CREDITS1A1) + U"       ");
    EXPECT_EQ(lines[10]->text, t.text(TextKey::CREDITS1A3) + U"      " + t.text(TextKey::CREDITS1B));
    EXPECT_EQ(lines[11]->text, t.text(TextKey::CREDITS2A) + U"      " + t.text(TextKey::CREDITS2B1));
    // The left column's texts all end three spaces left of the centre.
    for (int i : {8, 9, 10, 11}) {
        EXPECT_EQ(lines[i]->flags, 17u);
    }
}

} // namespace
