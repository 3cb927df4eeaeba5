#pragma once
// The frame-counting state machine of the classic controllers: a state
// scheduled by gotoState takes effect after the given number of ticks.

#include <cstdint>

class ClassicStateBase {
public:
    virtual ~ClassicStateBase() = default;

    // After each change of state.
    virtual void stateChanged() {}
    // One frame: timeInState grows; a scheduled state takes effect when its count runs out.
    void tick();
    // Schedules s in n frames, unless s is already the scheduled (or reached) state.
    void gotoState(std::int32_t s, std::int32_t n);

    std::int32_t state = 0;
    std::int32_t timeInState = 0;
    std::int32_t stateGoto = 0;
    std::int32_t stateLeft = 0;
};
