#pragma once
// Name entry for a player who made the high-score table: letter boxes six
// across and five down, the last row ending with a blank, "del" and "end".
// The player moves through it with their own controls (player 1 may also use
// the mouse). "end" writes name and score into the profile's five-row table
// and saves the profile.

#include <cstdint>

#include "engine/core/VString.h"
#include "game/classic/ClassicObject.h"

class HighScoreEditor : public ClassicObject {
public:
    static constexpr std::int32_t kMaxNameLength = 10;
    static constexpr std::int32_t kColumns = 6;
    static constexpr std::int32_t kRows = 5;

    HighScoreEditor(std::int32_t index, std::int32_t score, bool mouseEditing);

    // One frame: cursor keys with wrap, fire on the cursor's cell, then the
    // grid, the texts and (mouse editing) the pointer's nearest cell.
    void process() override;

    // The text of the cell in row r, column c: a letter, " ", "del" or "end".
    static VString cellText(std::int32_t r, std::int32_t c);
    // Inserts a row below every row whose score is not lower; a score that
    // beats none is dropped. Returns the row written, or -1.
    static std::int32_t insertScore(const VString& name, std::int32_t score);

    VString name;
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t index = 0;
    std::int32_t score = 0;
    std::uint8_t mouseEditing = 0;

private:
    void moveCursor();
    void press();
    // Draws the grid and returns the cell nearest to the pointer as r * 6 + c.
    std::int32_t drawGrid() const;
    void drawTexts() const;
};
