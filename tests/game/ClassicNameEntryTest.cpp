// The messenger's two lines (delay, duration, blink) and the high-score name
// entry: the grid's cursor and its wrap, the ten-letter name, "del" and
// "end", where a score goes into the table, two players one after the other,
// and picking cells with the mouse.

#include <gtest/gtest.h>

#include <string>

#include "game/classic/HighScoreEditor.h"
#include "tests/game/ClassicPlayFixture.h"

namespace classictest {
namespace {

// Codes that player 1's editor (index 0) answers to. Player 2's editor ignores them and is driven
// with 32 and 31 to move and 42 to fire.
constexpr int kLeft = 203, kRight = 205, kUp = 200, kDown = 208, kFire = 57;

class ClassicNameEntryTest : public ClassicPlayFixture {
protected:
    // The editor goes straight into the controller's editor layer, which takes it over, so a test
    // must not delete it. The reference is good only until whole controller frames drop an editor
    // that has ended.
    HighScoreEditor& open(int index, int score, bool mouse = false) {
        auto* editor = new HighScoreEditor(index, score, mouse);
        controller().editorLayer.appendChild(editor);
        return *editor;
    }
    // One frame of the editor alone, with the given key down.
    void key(HighScoreEditor& editor, int code) {
        press(code);
        // Only this editor runs, not the controller. Other open editors miss the key, and an
        // editor that has just ended stays in its layer, so its pendingDelete can still be read.
        editor.process();
        input->codeEvents.deleteChildren();
        input->buttonEvents.deleteChildren();
    }
    // Puts the cursor on a cell without any key, so a test does not depend on the moves that would
    // lead there.
    void moveTo(HighScoreEditor& editor, int r, int c) {
        editor.row = r;
        editor.column = c;
    }
    // Reads the stored bytes up to their terminating zero, so it relies on the row having one.
    std::string name(int row) { return reinterpret_cast<const char*>(rows[row].name.bytes); }
};

TEST_F(ClassicNameEntryTest, MessengerLinesWaitShowAndBlink) {
    // Delay 15 and duration 20 leave frames 0 to 14 blank, show the line in frames 15 to 34 and
    // leave 35 to 39 blank again.
    messenger->setMessage(U"get ready!", 15, 20, 0);
    std::string shown;
    for (int frame = 0; frame < 40; ++frame) {
        messenger->process();
        shown += messenger->messageShown != 0 ? '#' : '.';
    }
    EXPECT_EQ(shown, std::string(15, '.') + std::string(20, '#') + std::string(5, '.'));

    // Blink 1 and 50 frames: shown while the remaining duration is even.
    messenger->setSubMessage(U"asteroids incoming!", 0, 50, 1);
    int visible = 0;
    for (int frame = 0; frame < 60; ++frame) {
        messenger->process();
        if (frame < 50) {
            // Frame 0 still has 50 frames remaining, which is even, so the line shows; frame 1 has
            // 49 and hides it.
            EXPECT_EQ(messenger->subShown, frame % 2 == 0 ? 1 : 0) << frame;
        }
        visible += messenger->subShown;
    }
    // The even counts from 50 down to 2 make 25 shown frames. The ten frames after the line has
    // run out must add nothing.
    EXPECT_EQ(visible, 25);

    // A new message cuts the one showing off.
    messenger->setMessage(U"warning!", 0, 50, 0);
    messenger->process();
    messenger->setMessage(U"game over!", 10, 100, 1);
    messenger->process();
    // The new line's delay of 10 comes first: the old text vanishes at once, and the duration is
    // still the full 100 because it does not run down during the delay.
    EXPECT_EQ(messenger->messageShown, 0);
    EXPECT_EQ(messenger->messageDuration, 100);
}

TEST_F(ClassicNameEntryTest, CursorWrapsAroundTheGrid) {
    HighScoreEditor& editor = open(0, 70000);
    struct Case {
        int row, column, code, toRow, toColumn;
    };
    // Rows 0 to 3 have six cells, row 4 only five. The results match wrapping over six columns and
    // then limiting row 4 to column 4: left from (4,0) gives column 5, cut to 4, and right from
    // (4,4) stays put.
    const Case cases[] = {
        {0, 5, kRight, 0, 0}, {0, 0, kLeft, 0, 5}, {0, 2, kUp, 4, 2},   {4, 1, kDown, 0, 1},
        {3, 5, kDown, 4, 4},  {4, 4, kRight, 4, 4}, {4, 0, kLeft, 4, 4}, {0, 5, kUp, 4, 4},
    };
    for (const Case& c : cases) {
        moveTo(editor, c.row, c.column);
        key(editor, c.code);
        EXPECT_EQ(editor.row, c.toRow) << "from " << c.row << "," << c.column << " by " << c.code;
        EXPECT_EQ(editor.column, c.toColumn) << "from " << c.row << "," << c.column << " by " << c.code;
    }
    // Player 2 steers with W, A, S, D.
    HighScoreEditor& second = open(1, 65000);
    key(second, 32);
    key(second, 31);
    EXPECT_EQ(second.column, 1);
    EXPECT_EQ(second.row, 1);
    // Row 4 is where the last case, up from (0,5), left this cursor.
    EXPECT_EQ(editor.row, 4) << "player 1's cursor stays";
}

TEST_F(ClassicNameEntryTest, CellsHoldLettersBlankDelAndEnd) {
    // Letters run on row by row, six to a row: (3,5) is 3 * 6 + 5 = 23, counted from a = 0, which
    // is x, and (4,1) is 25, which is z.
    EXPECT_EQ(HighScoreEditor::cellText(0, 0), U"a");
    EXPECT_EQ(HighScoreEditor::cellText(3, 5), U"x");
    EXPECT_EQ(HighScoreEditor::cellText(4, 1), U"z");
    EXPECT_EQ(HighScoreEditor::cellText(4, 2), U" ");
    EXPECT_EQ(HighScoreEditor::cellText(4, 3), U"del");
    EXPECT_EQ(HighScoreEditor::cellText(4, 4), U"end");
}

TEST_F(ClassicNameEntryTest, TenLettersDelAndEnd) {
    HighScoreEditor& editor = open(0, 85000);
    moveTo(editor, 4, 3);
    key(editor, kFire);
    EXPECT_EQ(editor.name, U"") << "del on an empty name does nothing";
    moveTo(editor, 1, 1);  // "h"
    for (int i = 0; i < 11; ++i) {
        key(editor, kFire);
    }
    EXPECT_EQ(editor.name, U"hhhhhhhhhh") << "the eleventh letter is not added";
    moveTo(editor, 4, 3);
    key(editor, kFire);
    EXPECT_EQ(editor.name, U"hhhhhhhhh");
    moveTo(editor, 4, 2);
    key(editor, kFire);
    EXPECT_EQ(editor.name, U"hhhhhhhhh ");
    EXPECT_EQ(saves, 0);

    moveTo(editor, 4, 4);
    key(editor, kFire);
    EXPECT_EQ(editor.pendingDelete, 1);
    EXPECT_EQ(saves, 1) << "the profile is saved as the entry ends";
    // 85000 falls between 90000 in row 1 and 80000 in row 2, so it takes row 2 and the rows below
    // move down by one.
    EXPECT_EQ(name(1), "empty");
    EXPECT_EQ(name(2), "hhhhhhhhh ");
    EXPECT_EQ(rows[2].score, 85000);
    EXPECT_EQ(rows[3].score, 80000);
    EXPECT_EQ(rows[4].score, 70000) << "the last row dropped out";
}

TEST_F(ClassicNameEntryTest, InsertionGoesBelowEqualScoresAndTwoEditorsTakeTurns) {
    rows[1].score = 90000;
    // The score equals the one already there; the name is what tells the old row from the new one.
    rows[1].name.assign(U"first");
    HighScoreEditor& one = open(0, 90000);
    HighScoreEditor& two = open(1, 60001);
    moveTo(one, 4, 4);
    key(one, kFire);
    EXPECT_EQ(name(1), "first");
    EXPECT_EQ(name(2), "");
    EXPECT_EQ(rows[2].score, 90000) << "an equal score goes below";
    EXPECT_EQ(rows[4].score, 70000);

    // The second compares against the table as the first left it.
    moveTo(two, 4, 4);
    press(42);  // player 2's fire
    two.process();
    EXPECT_EQ(rows[4].score, 70000) << "a score above no row is not inserted";
    EXPECT_EQ(saves, 2) << "but the profile is saved all the same";

    // An ended editor is only marked for deletion; it takes controller frames to remove it from
    // the layer.
    frames(2);
    EXPECT_EQ(controller().editorLayer.childCount, 0);
}

TEST_F(ClassicNameEntryTest, LongNamesAreCutToTheRowsBytes) {
    // The return value is the row taken, here the top one. Of the 300 letters 127 fit, 254 bytes,
    // since one more would leave no byte for the zero.
    EXPECT_EQ(HighScoreEditor::insertScore(VString(300, U'\u00e9'), 200000), 0);
    EXPECT_EQ(name(0).size(), 254u) << "two-byte letters, at most 255 bytes with room for the zero";
}

TEST_F(ClassicNameEntryTest, TheMousePicksTheNearestCell) {
    HighScoreEditor& editor = open(0, 70000, true);
    // Cells lie 40 apart from (60, 220). The pointer at (155, 248) is 15 from column 2 and 25 from
    // column 3, 12 from row 1 and 28 from row 0.
    state.mouseX = 60 + 40 * 2 + 15;
    state.mouseY = 220 + 40 * 1 - 12;
    editor.process();
    EXPECT_EQ(editor.row, 1);
    EXPECT_EQ(editor.column, 2);
    click(0);
    editor.process();
    EXPECT_EQ(editor.name, U"i") << "a click acts on the cell found in the frame before";
    // Halfway between two cells the first found wins.
    state.mouseX = 80;
    state.mouseY = 220;
    editor.process();
    EXPECT_EQ(editor.column, 0);
}

}  // namespace
}  // namespace classictest
