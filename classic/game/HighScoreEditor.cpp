/*
 * Lets one player spell a name on a grid of cells, using that player's own keys. Each frame moves
 * the cursor, then applies fire to the cell it reached, then draws the result. Choosing "end"
 * passes the name and score to the game controller, has the table saved and marks the editor dead,
 * which in time lets the controller return to the title.
 */
#include "classic/game/HighScoreEditor.h"

#include <algorithm>
#include <string>

#include "classic/engine/Sound.h"
#include "classic/engine/SpriteFont.h"
#include "classic/engine/Surface.h"
#include "classic/engine/VekDX.h"
#include "classic/game/GameAccess.h"
#include "classic/game/GameController.h"
#include "classic/game/PlayerKeys.h"
#include "classic/game/RoundRect.h"

namespace classic {

namespace {

constexpr int lastRow = 4;
constexpr int blankColumn = 2;
constexpr int delColumn = 3;
constexpr int endColumn = 4;
constexpr int gridTop = 200;
constexpr int cellPitch = 40;
// Two less than the pitch, which leaves a gap of 2 pixels between cells.
constexpr int cellSize = 38;
constexpr int cornerSize = 10;

} // namespace

HighScoreEditor::HighScoreEditor(DisplayContext* display, int player, int points)
    : VekBase(display), index(player), score(points) {}

std::string HighScoreEditor::cellText(int r, int c) {
    if (r == lastRow && c == blankColumn)
        return " ";
    if (r == lastRow && c == delColumn)
        return "del";
    if (r == lastRow && c == endColumn)
        return "end";
    // Six letters to a row: row 2, column 3 is 'a' + 15 = 'p', and row 4, column 1 is 'z'.
    return std::string(1, static_cast<char>('a' + 6 * r + c));
}

void HighScoreEditor::moveCursor() {
    const VekInput* input = gameInput();
    if (PlayerKeys::wentDown(input, index, PlayerKeys::left))
        --column;
    if (PlayerKeys::wentDown(input, index, PlayerKeys::right))
        ++column;
    if (PlayerKeys::wentDown(input, index, PlayerKeys::up))
        --row;
    if (PlayerKeys::wentDown(input, index, PlayerKeys::down))
        ++row;
    // Wraps around the six columns of a full row; a single step past the edge needs just one
    // correction.
    if (column < 0)
        column += 6;
    if (column > 5)
        column -= 6;
    if (row < 0)
        row += 5;
    if (row > lastRow)
        row -= 5;
    // The last row has only five cells. Coming down from column 5 lands on "end", and so does
    // stepping left from column 0, which first wraps to 5.
    if (row == lastRow)
        column = std::clamp(column, 0, endColumn);
}

void HighScoreEditor::act() {
    if (!PlayerKeys::wentDown(gameInput(), index, PlayerKeys::fire))
        return;
    TForm1& f = form();
    if (row == lastRow && column == delColumn) {
        // Removing a character from an empty string is undefined, so "del" then does nothing.
        if (!name.empty())
            name.pop_back();
    } else if (row == lastRow && column == endColumn) {
        // Saved at once, not only when the program ends, so that a run that ends any other way
        // (a crash, the display gone) keeps the name.
        f.sndSpace->playOnce();
        if (GameController* g = game()) {
            g->insertHighScore(name, score);
            g->saveHighScores();
        }
        dead = 1;
    } else {
        // With ten characters in place further letters are ignored, though the key sound still
        // plays.
        if (static_cast<int>(name.size()) < maxNameLength)
            name += cellText(row, column);
        f.sndTr3_239->playOnce();
    }
}

void HighScoreEditor::draw() {
    Surface* back = display != nullptr ? display->backSurface() : nullptr;
    if (back == nullptr)
        return;
    TForm1& f = form();
    // The grids start at x = 70 and x = 340, so both players' editors fit side by side.
    const int x0 = 270 * index + 70;
    const bool cursorLit = frameNumber() % 2 == 0;
    const std::uint32_t white = back->colorMatch(host::RGB(255, 255, 255));
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c < (r == lastRow ? 5 : 6); ++c) {
            const int left = x0 + cellPitch * c, top = gridTop + cellPitch * r;
            const bool filled = r == row && c == column && cursorLit;
            RoundRect::draw(*back, left, top, left + cellSize, top + cellSize, cornerSize, white, filled);
        }
    f.fontSmall->draw(*back, x0, 140, "well done! " + std::to_string(score) + " points!", 0);
    f.fontLarge->draw(*back, x0, 160, name, 0);
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c < (r == lastRow ? 5 : 6); ++c) {
            const std::string text = cellText(r, c);
            // Longer words start further left, to sit within the cell.
            const int inset = text.size() > 1 ? 10 : 15;
            f.fontSmall->draw(*back, x0 + cellPitch * c + inset, gridTop + cellPitch * r + 11, text, 0);
        }
}

void HighScoreEditor::process() {
    moveCursor();
    act();
    draw();
}

} // namespace classic
