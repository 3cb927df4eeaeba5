#include "classic/game/PlayerKeys.h"

#include "classic/engine/VekInput.h"

namespace classic {

const int PlayerKeys::codes[actionCount][2][2] = {
    {{30, 0}, {75, 203}},  // left: A; keypad 4 or left arrow
    {{32, 0}, {77, 205}},  // right: D; keypad 6 or right arrow
    {{17, 0}, {72, 200}},  // up: W; keypad 8 or up arrow
    {{45, 0}, {80, 208}},  // down: X; keypad 2 or down arrow
    {{42, 0}, {54, 57}},   // fire: left shift; right shift or space
    {{29, 31}, {157, 28}}, // missile: left control or S; right control or return
};

bool PlayerKeys::held(const VekInput* input, int player, Action action) {
    if (input == nullptr)
        return false;
    for (int code : codes[action][player])
        if (code != 0 && input->isDown(code))
            return true;
    return false;
}

bool PlayerKeys::wentDown(const VekInput* input, int player, Action action) {
    if (input == nullptr)
        return false;
    for (int code : codes[action][player])
        if (code != 0 && input->isNewlyPressed(code))
            return true;
    return false;
}

} // namespace classic
