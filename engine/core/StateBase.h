#pragma once
// A small state machine: the current state, the time spent in it, and a
// pending state that takes over when its countdown runs out. States are plain
// integers chosen by each user.

#include <cstdint>

class PropertyContainer;

class StateBase {
public:
    StateBase() = default;
    virtual ~StateBase();

    // Called when a countdown switches the state; nothing by default.
    virtual void stateChanged();
    // Adds state, timeInState, stateLeft and stateGoto to the container.
    virtual void describeProperties(PropertyContainer* container);

    // One step of the clock: timeInState grows; a positive stateLeft counts
    // down and, on reaching zero or below, switches to stateGoto and calls
    // stateChanged. stateLeft keeps its value <= 0 afterwards.
    void advanceState(double dt);

    std::int32_t state = 0;
    double timeInState = 0.0;
    double stateLeft = 0.0;
    std::int32_t stateGoto = 0;
};
