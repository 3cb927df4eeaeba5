/*
 * Moves a reference between the referrers lists of its old and new targets, and tells the owner
 * when it becomes null.
 */
#include "engine/core/ObjectRef.h"

#include "engine/core/EngineEvent.h"
#include "engine/core/Vek.h"
#include "engine/core/VekBase.h"

ObjectRef::ObjectRef(VekBase* owner) : owner(owner) {}

ObjectRef::~ObjectRef() { assign(nullptr); }

void ObjectRef::assign(VekBase* newTarget) {
    VekBase* previous = target;
    // A link sits in one list at a time, so it must leave the old one first.
    if (previous != nullptr) {
        previous->referrers.unlinkChild(this);
    }
    target = newTarget;
    if (newTarget != nullptr) {
        newTarget->referrers.appendChild(this);
        return;
    }
    // Sent last, so the owner already sees null; replacing one target by another sends nothing.
    if (previous != nullptr && owner != nullptr) {
        EngineEvent event;
        event.kind = EngineEvent::kReferenceCleared;
        event.target = owner;
        event.pointerFocus = vek != nullptr ? vek->pointerFocus : nullptr;
        event.subject = this;
        VekBase::deliverEvent(owner, &event);
    }
}

void ObjectRef::destroyTarget() {
    if (target != nullptr) {
        target->destroy();
    }
}
