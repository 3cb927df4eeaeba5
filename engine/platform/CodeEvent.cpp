/*
 * Numbers records in the order they are made and turns a held code into repeat pulses.
 */
#include "engine/platform/CodeEvent.h"

std::int32_t CodeEvent::serialCounter = 0;

CodeEvent::CodeEvent() : serial(serialCounter++) {}

CodeEvent::~CodeEvent() = default;

void CodeEvent::update(double time, double dt) {
    VekBase::update(time, dt);
    if (held != 0 && time >= nextRepeatTime) {
        fired = 1;
        nextRepeatTime = time + repeatPeriod;
    } else {
        // Ends the pulse on the next update without a repeat.
        fired = 0;
    }
}

// The record's state machine is not used.
void CodeEvent::stateChanged() {}
