/*
 * Runs one player's name entry a frame at a time, with row and column as the cursor shared by the
 * keys, the fire button and the mouse. Each frame moves the cursor first, then lets fire act on
 * the cell under it, and only then draws boxes and labels. With mouse editing the cell found while
 * drawing becomes the cursor for the next frame, overriding the keys. Choosing "end" stores the
 * result in the profile and marks the editor for deletion.
 */
#include "game/classic/HighScoreEditor.h"

#include <cstdlib>

#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "game/classic/ClassicGameState.h"
#include "game/classic/ClassicSound.h"
#include "game/classic/ClassicText.h"
#include "game/classic/HighScoreEntry.h"
#include "game/classic/PlayerControls.h"
#include "game/classic/Surface.h"
#include "game/classic/SurfaceChain.h"

using namespace PlayerControls;

namespace {

constexpr std::uint32_t kEditorWhite = 0xffffffffu;
constexpr std::int32_t kLastRow = HighScoreEditor::kRows - 1;
constexpr std::int32_t kDelColumn = 3;
constexpr std::int32_t kEndColumn = 4;

// The last row has five cells.
std::int32_t columnsIn(std::int32_t r) { return r == kLastRow ? 5 : HighScoreEditor::kColumns; }

}  // namespace

HighScoreEditor::HighScoreEditor(std::int32_t index, std::int32_t score, bool mouseEditing)
    : index(index), score(score), mouseEditing(mouseEditing ? 1 : 0) {}

// Letters run row by row, so row 2, column 3 gives 'a' + 15, which is "p". The last row starts at
// 'a' + 24 and therefore has room for "y" and "z" before the three special cells.
VString HighScoreEditor::cellText(std::int32_t r, std::int32_t c) {
    if (r == kLastRow && c >= 2) {
        return c == 2 ? U" " : c == kDelColumn ? U"del" : U"end";
    }
    return VString(1, static_cast<char32_t>(U'a' + kColumns * r + c));
}

// The strict comparison places an equal score below the older one: 300 entering 500, 400, 300,
// 200, 100 returns 3, and the 100 falls off the table.
std::int32_t HighScoreEditor::insertScore(const VString& name, std::int32_t score) {
    HighScoreEntry* rows = classicProfile().highScores;
    for (std::int32_t i = 0; i < 5; ++i) {
        if (rows[i].score < score) {
            // Shifting from the bottom up copies each row before it is overwritten.
            for (std::int32_t k = 4; k > i; --k) {
                rows[k] = rows[k - 1];
            }
            rows[i].name.assign(name);
            rows[i].score = score;
            return i;
        }
    }
    return -1;
}

void HighScoreEditor::process() {
    moveCursor();
    if (firePressed(index, mouseEditing != 0)) {
        press();
    }
    const std::int32_t nearest = drawGrid();
    drawTexts();
    if (mouseEditing != 0) {
        // A click acts on the cell nearest to the pointer in the frame before.
        row = nearest / kColumns;
        column = nearest % kColumns;
        const ClassicGameState& game = classicGame();
        game.mousePredictorChain->getSurf(0)->draw(game.mouseX, game.mouseY);
    }
}

void HighScoreEditor::moveCursor() {
    const ClassicProfile& p = classicProfile();
    if (codeWentDown(p.keyLeft[index]) || codeWentDown(joystickDirection(index, 2))) column -= 1;
    if (codeWentDown(p.keyRight[index]) || codeWentDown(joystickDirection(index, 3))) column += 1;
    if (codeWentDown(p.keyUp[index]) || codeWentDown(joystickDirection(index, 0))) row -= 1;
    if (codeWentDown(p.keyDown[index]) || codeWentDown(joystickDirection(index, 1))) row += 1;
    // One correction is enough, because key and joystick together move the cursor at most two
    // cells a frame on an axis.
    if (column < 0) column += kColumns;
    if (column > kColumns - 1) column -= kColumns;
    if (row < 0) row += kRows;
    if (row > kLastRow) row -= kRows;
    // Runs after the wrap because the last row lacks column 5: stepping left from column 0 there,
    // or down from column 5, lands on "end".
    if (row == kLastRow && column > kEndColumn) column = kEndColumn;
}

void HighScoreEditor::press() {
    if (row == kLastRow && column == kDelColumn) {
        if (!name.empty()) {
            name.pop_back();
        }
        return;
    }
    if (row == kLastRow && column == kEndColumn) {
        playSoundCentred(classicGame().sndGetBonus);
        // The row must be in the table before the save, or the stored profile would miss it. The
        // save function is optional and is skipped when unset.
        insertScore(name, score);
        if (classicProfile().saveProfile) {
            classicProfile().saveProfile();
        }
        pendingDelete = 1;
        return;
    }
    // A full name ignores further letters, although the key sound below still plays.
    if (static_cast<std::int32_t>(name.size()) < kMaxNameLength) {
        name += cellText(row, column);
    }
    playSoundCentred(classicGame().sndShot);
}

// Distance is the sum of the horizontal and vertical gaps. A best of -1 means no cell measured
// yet, and a tie keeps the earlier cell.
std::int32_t HighScoreEditor::drawGrid() const {
    const ClassicGameState& game = classicGame();
    std::int32_t nearest = 0;
    std::int32_t best = -1;
    for (std::int32_t r = 0; r < kRows; ++r) {
        for (std::int32_t c = 0; c < columnsIn(r); ++c) {
            // The second player's grid lies 8 cells, or 320 pixels, to the right. drawTexts
            // repeats this formula, so both must change together to keep labels on their boxes.
            const std::int32_t x = 40 * (c + 8 * index) + 60;
            const std::int32_t y = 220 + 40 * r;
            const bool lit = r == row && c == column && vek->frameNumber % 2 == 0;
            game.highscoreBoxChain->getSurf(lit ? 1 : 0)->draw(x, y);
            const std::int32_t distance = std::abs(x - game.mouseX) + std::abs(y - game.mouseY);
            if (best < 0 || distance < best) {
                best = distance;
                nearest = r * kColumns + c;
            }
        }
    }
    return nearest;
}

void HighScoreEditor::drawTexts() const {
    const ClassicGameState& game = classicGame();
    const double x = 320 * index + 40;
    drawClassicText(game.fontMediumHandle, 17, kEditorWhite, x, 140, format(U"well done! ^ points!", score));
    VString shown = name;
    // The caret shows for five frames and hides for five, and disappears once no more letters fit.
    if (static_cast<std::int32_t>(name.size()) < kMaxNameLength && (vek->frameNumber / 5) % 2 == 0) {
        shown += U"_";
    }
    drawClassicText(game.fontLargeHandle, 17, kEditorWhite, x, 170, shown);
    for (std::int32_t r = 0; r < kRows; ++r) {
        for (std::int32_t c = 0; c < columnsIn(r); ++c) {
            drawClassicText(game.fontMediumHandle, 18, kEditorWhite, 40 * (c + 8 * index) + 60, 220 + 40 * r,
                            cellText(r, c));
        }
    }
}
