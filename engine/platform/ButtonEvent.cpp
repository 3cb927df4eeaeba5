/*
 * Moves one button record through its states: update advances it by one state per call, and
 * enterState recomputes the flags through stateChanged.
 */
#include "engine/platform/ButtonEvent.h"

ButtonEvent::ButtonEvent(std::int32_t button) : button(button) {}

ButtonEvent::~ButtonEvent() = default;

void ButtonEvent::update(double time, double dt) {
    VekBase::update(time, dt);
    if (state == kPressed) {
        enterState(kHeld);
    } else if (state == kReleased) {
        pendingDelete = 1;
    }
}

void ButtonEvent::stateChanged() {
    justPressed = state == kPressed ? 1 : 0;
    justReleased = state == kReleased ? 1 : 0;
    down = state == kPressed || state == kHeld ? 1 : 0;
}

void ButtonEvent::enterState(std::int32_t s) {
    if (stateGoto == s) {
        return;
    }
    state = s;
    stateGoto = s;
    timeInState = 0.0;
    stateLeft = 0.0;
    // Comes last because the flags are derived from the state set above.
    stateChanged();
}
