/*
 * Runs one frame for each child that is a ClassicObject, stepping over other kinds.
 */
#include "game/classic/VekListOwner.h"

#include "engine/core/BasicLink.h"

void VekListOwner::process() {
    for (ChildIterator it(this, ChildIterator::kDestroyPending); it.next();) {
        if (auto* member = dynamic_cast<ClassicObject*>(it.current)) {
            member->process();
        }
    }
}
