#include "classic/game/StateBase.h"

namespace classic {

StateBase::StateBase(int initialState) : state(initialState), timeInState(0), stateGoto(initialState), stateLeft(0) {}

void StateBase::update() {
    timeInState += 1;
    if (stateLeft <= 0) return;
    stateLeft -= 1;
    if (stateLeft != 0) return;
    state = stateGoto;
    timeInState = 0;
    stateChanged();
}

void StateBase::gotoState(int newState, int delay) {
    // A delay of 0 (no caller passes one) leaves the switch pending forever, as update() only counts
    // down from a positive value.
    if (newState == stateGoto) return;
    stateGoto = newState;
    stateLeft = delay;
}

}  // namespace classic
