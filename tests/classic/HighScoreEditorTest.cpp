#include "classic/game/HighScoreEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "classic/engine/Surface.h"
#include "classic/game/HighScoreFile.h"
#include "host/ddraw/DirectDrawSurface.h"
#include "tests/classic/GameFixture.h"

namespace {

using namespace classic;

constexpr int keyW = 17, keyA = 30, keyD = 32, keyX = 45, keyShift = 42;

// The game in its name entry with one editor for player 1.
class NameEntry : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (IsSkipped())
            return;
        startGame();
        game().state = game().stateGoto = GameController::highScoreEntry;
        game().stateLeft = 0;
        editor = new HighScoreEditor(&display(), 0, 95000);
        game().editorLayer->children.append(editor);
    }
    void press(int key) {
        frame({key});
        frame();
    }

    HighScoreEditor* editor = nullptr;
};

TEST_F(NameEntry, CursorWrapsAndTheBottomRowEndsAtEnd) {
    struct Step {
        int key, row, column;
    } steps[] = {
        {keyA, 0, 5}, // left from column 0 wraps to 5
        {keyD, 0, 0}, // and back
        {keyA, 0, 5}, {keyX, 1, 5}, {keyX, 2, 5}, {keyX, 3, 5},
        {keyX, 4, 4}, // the bottom row has five cells: "end" is the last
        {keyX, 0, 4}, // down from the bottom row wraps to the top
        {keyW, 4, 4}, // and up again
    };
    for (const Step& s : steps) {
        press(s.key);
        EXPECT_EQ(editor->row, s.row) << s.key;
        EXPECT_EQ(editor->column, s.column) << s.key;
    }
}

TEST_F(NameEntry, TenLettersAtMostDelRemovesOneAndEndEntersTheName) {
    for (int i = 0; i < 11; ++i)
        press(keyShift); // "a", eleven times
    EXPECT_EQ(editor->name, std::string(10, 'a'));
    press(keyW); // bottom row, column 0: "y"
    for (int i = 0; i < 3; ++i)
        press(keyD);
    EXPECT_EQ(HighScoreEditor::cellText(editor->row, editor->column), "del");
    press(keyShift);
    EXPECT_EQ(editor->name, std::string(9, 'a'));
    press(keyD);
    frame({keyShift}); // "end"
    EXPECT_EQ(countOf(game().editorLayer), 0);
    EXPECT_EQ(game().highScoreNames[1], std::string(9, 'a'));
    EXPECT_EQ(game().highScoreValues[1], 95000);
    frame();
    EXPECT_EQ(game().state, GameController::title); // no editor left
}

TEST_F(NameEntry, EndWritesTheScoreFileAtOnce) {
    press(keyShift); // "a"
    press(keyW);     // bottom row, column 0
    for (int i = 0; i < 4; ++i)
        press(keyD);
    ASSERT_EQ(HighScoreEditor::cellText(editor->row, editor->column), "end");
    EXPECT_FALSE(std::filesystem::exists(scoreFile()));
    frame({keyShift});
    // Written while the game goes on, not only when the program ends.
    std::string names[5];
    std::int32_t scores[5] = {};
    ASSERT_EQ(HighScoreFile::load(scoreFile().string(), names, scores).outcome, HighScoreFile::Outcome::loaded);
    EXPECT_EQ(names[1], "a");
    EXPECT_EQ(scores[1], 95000);
}

TEST_F(NameEntry, CursorCellIsFilledOnEvenFramesOnly) {
    Surface* sky = form().skySurface;
    form().skySurface = nullptr; // a black background
    const host::DirectDrawSurface& back = *display().back->dds;
    const std::uint16_t white = back.match(0xFFFFFF);
    for (int i = 0; i < 4; ++i) {
        const bool even = display().frameCount % 2 == 0;
        frame();
        // Inside the cursor cell (70, 200)-(108, 238), clear of its letter and its outline.
        EXPECT_EQ(back.pixel(75, 220) == white, even) << "frame " << i;
        EXPECT_EQ(back.pixel(70, 220), white); // the outline of every cell
        EXPECT_EQ(back.pixel(115, 220), 0);    // the next cell is never filled
    }
    form().skySurface = sky;
}

} // namespace
