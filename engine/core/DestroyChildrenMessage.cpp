/*
 * Gives the message its class record, with RPC as parent and a factory, and carries out the
 * request on the target it inherits.
 */
#include "engine/core/DestroyChildrenMessage.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/VekBase.h"

ClassInfo& DestroyChildrenMessage::staticClassInfo() {
    static ClassInfo record(ClassInfo::ByHash{}, classNameHash(U"DestroyChildrenMessage"), &RPC::staticClassInfo(), sizeof(DestroyChildrenMessage),
                            &createAs<DestroyChildrenMessage, RPC>);
    return record;
}

ClassInfo* DestroyChildrenMessage::classInfo() const { return &staticClassInfo(); }


void DestroyChildrenMessage::execute() {
    // A message whose target is null does nothing.
    if (target != nullptr) {
        target->destroyChildren();
    }
}
