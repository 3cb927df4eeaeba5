/*
 * Counts the time spent in a state and makes one delayed switch when a countdown ends.
 */
#include "engine/core/StateBase.h"

#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyDouble.h"
#include "engine/core/PropertyInt.h"

StateBase::~StateBase() = default;

void StateBase::stateChanged() {}

void StateBase::describeProperties(PropertyContainer* container) {
    container->addChild(new PropertyInt(U"state", 0, &state));
    container->addChild(new PropertyDouble(U"timeInState", Property::kHalfFloat, &timeInState));
    container->addChild(new PropertyDouble(U"stateLeft", Property::kSkipOnReplication, &stateLeft));
    container->addChild(new PropertyInt(U"stateGoto", Property::kSkipOnReplication, &stateGoto));
}

void StateBase::advanceState(double dt) {
    timeInState += dt;
    if (stateLeft > 0.0) {
        stateLeft -= dt;
        // With stateLeft 0.05 and dt 0.1 the rest is -0.05: the switch happens and the overshoot
        // is dropped, not added to timeInState. The switch cannot repeat until stateLeft is made
        // positive again.
        if (stateLeft <= 0.0) {
            state = stateGoto;
            timeInState = 0.0;
            stateChanged();
        }
    }
}
