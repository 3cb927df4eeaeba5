#pragma once

#include <cstdint>
#include <string>

#include "classic/engine/VekBase.h"

namespace classic {

// The name entry of one player whose final score made the table: a grid of 29 letter cells (a to
// z, a blank, "del" and "end") walked with the player's direction keys; fire types the cell under
// the cursor. "end" inserts the name and score into the game controller's table.
class HighScoreEditor : public VekBase {
public:
    static constexpr int maxNameLength = 10;

    HighScoreEditor(DisplayContext* display, int index, int score);

    void process() override;

    // The text of a cell: a letter, " ", "del" or "end".
    static std::string cellText(int row, int column);

    std::string name;
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t index;
    std::int32_t score;

private:
    void moveCursor();
    void act();
    void draw();
};

} // namespace classic
