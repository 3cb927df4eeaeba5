/*
 * Counts a scheduled state down by one per tick and calls stateChanged() once the new state is in
 * place.
 */
#include "game/classic/ClassicStateBase.h"

void ClassicStateBase::tick() {
    timeInState += 1;
    if (stateLeft > 0) {
        stateLeft -= 1;
        if (stateLeft == 0) {
            state = stateGoto;
            timeInState = 0;
            stateChanged();
        }
    }
}

// n must be at least 1, since tick() ignores a count of 0. Repeating a request does not restart
// its countdown.
void ClassicStateBase::gotoState(std::int32_t s, std::int32_t n) {
    if (s != stateGoto) {
        stateGoto = s;
        stateLeft = n;
    }
}
