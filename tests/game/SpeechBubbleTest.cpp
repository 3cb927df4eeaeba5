// The intro's speech balloon on the loaded resources: its show time, its size
// for short and long texts, where it sits around its tail tip mirrored and
// not, its text in a right-to-left language, and a captured frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/platform/MemoryImageFile.h"
#include "engine/render/Context.h"
#include "engine/render/GridSkin.h"
#include "engine/text/TextTable.h"
#include "game/SpeechBubble.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/PngWriter.h"

namespace {

class SpeechBubbleTest : public gametest::LoadedGameFixture {};

// World y grows upwards here, so bottom is the smaller and top the larger value.
struct Extent {
    float left, right, bottom, top;
};

// The panel's corners in world coordinates.
Extent panelExtent(SpeechBubble& bubble) {
    // The cast is unchecked and relies on the bubble's skin being a GridSkin. The corners come
    // from worldMatrix, so updateTransform() has to run after the position is set and before this
    // call.
    auto& grid = static_cast<GridSkin&>(*bubble.pSkin);
    // Starting inside out lets the first vertex set all four sides. Taking the minimum and maximum
    // over every vertex also gives left < right when the matrix mirrors the panel.
    Extent e{1e9f, -1e9f, 1e9f, -1e9f};
    for (std::int32_t k = 0; k < grid.columns * grid.rows; ++k) {
        const Vertex& v = grid.vertices[k];
        const Vec3f p = transformPoint(Vec3f{v.x, v.y, v.z}, bubble.worldMatrix);
        e.left = std::min(e.left, p.x);
        e.right = std::max(e.right, p.x);
        e.bottom = std::min(e.bottom, p.y);
        e.top = std::max(e.top, p.y);
    }
    return e;
}

VString repeated(const VString& piece, int times) {
    VString s;
    for (int i = 0; i < times; ++i) {
        s += piece;
    }
    return s;
}

TEST_F(SpeechBubbleTest, ShowTimeGrowsWithTheTextWithinItsBoundsAndAnEmptyTextEndsIt) {
    // With 0 seconds given, the time follows from the length: 10 characters are held at the lower
    // bound of 2.5, 40 characters give 4.0, and 72 stop at the upper bound of 6.0. A given time is
    // taken as it is, except that an empty text gives 0 even when 3 seconds were asked for.
    const struct {
        VString text;
        double seconds;
        double shown;
    } cases[] = {
        {U"0123456789", 0.0, 2.5},      {repeated(U"abcd ", 8), 0.0, 4.0}, {repeated(U"abcdefg ", 9) , 0.0, 6.0},
        {U"Uhh...", 4.0, 4.0},          {U"", 3.0, 0.0},
    };
    for (const auto& c : cases) {
        SpeechBubble bubble(0);
        bubble.setText(c.text, c.seconds);
        EXPECT_DOUBLE_EQ(bubble.timeLeft, c.shown) << c.text.size() << " characters";
    }

    // An expired balloon leaves its parent at the next update; one that is
    // kept draws nothing.
    Context screen;
    // Handed to the screen with addChild() and not freed by the test, which no longer touches the
    // pointer after the update that removes it.
    auto* bubble = new SpeechBubble(0);
    bubble->setText(U"Short", 0.5);
    screen.addChild(bubble);
    // The qualified call runs VekBase's own update and bypasses any override. A quarter of the
    // half second is used up, so the balloon must still be there.
    screen.VekBase::update(0.0, 0.25);
    EXPECT_EQ(screen.childCount, 1);
    bubble->setText(U"", 0.0);
    screen.VekBase::update(0.0, 0.01);
    EXPECT_EQ(screen.childCount, 0);
}

TEST_F(SpeechBubbleTest, ThePanelFitsTheTextWiderThanTallUpToHalfTheScreen) {
    // The half-screen limit of 320 checked at the end follows from this width.
    ASSERT_EQ(vek->graphics->gameWidth, 640);
    SpeechBubble shortOne(0);
    shortOne.setText(U"Hi!", 0.0);
    ASSERT_LE(shortOne.text.contentHeight, 24.0f) << "one line of the small font";
    EXPECT_FLOAT_EQ(shortOne.text.wrapWidth, 48.0f);
    // The wrap width of 48 plus 4 is 52, and the borders add 20. The height stays at its minimum:
    // at most 24 + 4 = 28, raised to 48, plus 20 gives 68.
    EXPECT_FLOAT_EQ(shortOne.pSkin->width, 72.0f);
    EXPECT_FLOAT_EQ(shortOne.pSkin->height, 68.0f);

    // Each chosen width sits on the 48-unit ladder with height <= width / 2,
    // and one step narrower that no longer holds.
    for (const VString& text : {VString(U"I'll have the chicken burger."), VString(U"Would you like fries with that?"),
                                repeated(U"chicken ", 12)}) {
        SpeechBubble bubble(0);
        bubble.setText(text, 0.0);
        const float w = bubble.text.wrapWidth;
        EXPECT_EQ(std::fmod(w, 48.0f), 0.0f) << w;
        EXPECT_LE(bubble.text.contentHeight, w / 2.0f);
        // More than one step, so that the narrower width tried below is not zero.
        EXPECT_GT(w, 48.0f);
        // The inner size is rounded down to an even number: a wrap width of 144 gives 2 *
        // trunc(148 / 2) = 148, and 168 with the borders.
        EXPECT_FLOAT_EQ(bubble.pSkin->width, 2.0f * std::trunc((w + 4.0f) / 2.0f) + 20.0f);
        EXPECT_FLOAT_EQ(bubble.pSkin->height,
                        std::max(2.0f * std::trunc((bubble.text.contentHeight + 4.0f) / 2.0f), 48.0f) + 20.0f);
        // The width is written straight into the field, so the test has to mark the text dirty
        // itself before building it again.
        bubble.text.wrapWidth = w - 48.0f;
        bubble.text.bDirty = 1;
        bubble.text.build();
        EXPECT_GT(bubble.text.contentHeight, (w - 48.0f) / 2.0f) << "a narrower step was tall enough";
    }

    // A text far too long for any width stops at half the screen, though
    // half of 640 is no step of 48.
    SpeechBubble longest(0);
    // The last whole step below the limit is 6 * 48 = 288; the expected 320 shows that the limit
    // itself is used, and 320 + 4 + 20 gives the panel's 344.
    longest.setText(repeated(U"chicken burger with fries ", 40), 0.0);
    EXPECT_FLOAT_EQ(longest.text.wrapWidth, 320.0f);
    EXPECT_FLOAT_EQ(longest.pSkin->width, 344.0f);
}

TEST_F(SpeechBubbleTest, TheTailTipSitsOnThePositionAndTheTextAtThePanelCentre) {
    for (std::uint8_t mirrored : {0, 1}) {
        SpeechBubble bubble(mirrored);
        bubble.setText(U"Would you like fries with that?", 0.0);
        bubble.position = Vec3f{70.0f, 40.0f, 0.0f};
        bubble.updateTransform();
        const float width = bubble.pSkin->width;
        const float height = bubble.pSkin->height;
        const Extent e = panelExtent(bubble);
        // The tip lies 10 units in from the panel's edge, on the left normally and on the right
        // when mirrored. For a panel 100 wide at x = 70 that is 60 to 160, or -20 to 80 mirrored.
        const float left = mirrored != 0 ? 70.0f - (width - 10.0f) : 70.0f - 10.0f;
        EXPECT_FLOAT_EQ(e.left, left) << "mirrored " << int(mirrored);
        EXPECT_FLOAT_EQ(e.right, left + width);
        EXPECT_FLOAT_EQ(e.bottom, 40.0f);
        EXPECT_FLOAT_EQ(e.top, 40.0f + height);
        // The text's position is compared with world coordinates directly: it is not relative to
        // the balloon.
        EXPECT_FLOAT_EQ(bubble.text.position.x, left + width / 2.0f);
        EXPECT_FLOAT_EQ(bubble.text.position.y, 40.0f + height / 2.0f);
        EXPECT_GT(bubble.text.worldMatrix.at(0, 0), 0.0f) << "the text itself is never mirrored";

        // The borders keep the image's sizes: 28 on the tail side, 19 elsewhere.
        auto& grid = static_cast<GridSkin&>(*bubble.pSkin);
        // These are the vertices before worldMatrix is applied, so the wide tail column is the
        // first one for both values of mirrored. Row 0 is the top row, hence the upper row minus
        // the lower.
        EXPECT_FLOAT_EQ(grid.vertexAt(0, 1).x - grid.vertexAt(0, 0).x, 28.0f);
        EXPECT_FLOAT_EQ(grid.vertexAt(0, 3).x - grid.vertexAt(0, 2).x, 19.0f);
        EXPECT_FLOAT_EQ(grid.vertexAt(0, 0).y - grid.vertexAt(1, 0).y, 19.0f);
        EXPECT_FLOAT_EQ(grid.vertexAt(2, 0).y - grid.vertexAt(3, 0).y, 19.0f);
    }
}

TEST_F(SpeechBubbleTest, RightToLeftTextReadsFromTheRightInsideAMirroredPanel) {
    // The flag is raised only around setText() and cleared before anything is checked, so the
    // order of the words must hold without it, and later tests do not inherit it.
    vek->textTable->rightToLeft = 1;
    SpeechBubble bubble(1);
    bubble.setText(U"\u05D0\u05E0\u05D9 \u05E8\u05D5\u05E6\u05D4 \u05D4\u05DE\u05D1\u05D5\u05E8\u05D2\u05E8 \u05E9\u05DC \u05D4\u05E2\u05D5\u05E3", 0.0);
    vek->textTable->rightToLeft = 0;
    bubble.position = Vec3f{-120.0f, -60.0f, 0.0f};
    bubble.updateTransform();
    bubble.text.build();
    const Extent e = panelExtent(bubble);
    // Stops the test here if the text was not split into words, since wordX[0] and wordX[1] are
    // read below without a check.
    ASSERT_GE(bubble.text.childCount, 4);
    std::vector<float> wordX;
    // The words hang under the text in reading order, so the first child is the word to be read
    // first. Each centre must keep at least 10 units from every side of the panel.
    for (BasicLink* node = bubble.text.firstChild; node != nullptr; node = node->next) {
        auto* word = static_cast<Renderable*>(node);
        const Vec3f at = word->boundsCentre;
        EXPECT_GT(at.x, e.left + 10.0f);
        EXPECT_LT(at.x, e.right - 10.0f);
        EXPECT_GT(at.y, e.bottom + 10.0f);
        EXPECT_LT(at.y, e.top - 10.0f);
        wordX.push_back(at.x);
    }
    EXPECT_GT(wordX[0], wordX[1]) << "the first word on the right";
}

} // namespace
