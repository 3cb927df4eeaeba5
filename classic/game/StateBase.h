#pragma once

namespace classic {

// A frame-counting state machine with delayed transitions. The game and wave controllers embed it and
// call update() once per frame; a switch requested with gotoState happens after the given number of
// updates, and stateChanged() tells the owner that it did.
class StateBase {
public:
    explicit StateBase(int initialState);
    virtual ~StateBase() = default;

    // Called after every transition; the owner reacts to the new state here.
    virtual void stateChanged() {}

    void update();
    // Requests a switch after `delay` frames. A request for the state already pending (or reached)
    // is ignored, so repeating it every frame does not restart the countdown.
    void gotoState(int newState, int delay);

    int state;
    int timeInState;
    int stateGoto;
    int stateLeft;
};

}  // namespace classic
