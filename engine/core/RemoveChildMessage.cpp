/*
 * Detaches one object from its parent on the sides that run the call, with the parent as target
 * and the child as the only argument.
 */
#include "engine/core/RemoveChildMessage.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Packet.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyPointer.h"
#include "engine/core/VekBase.h"

ClassInfo& RemoveChildMessage::staticClassInfo() {
    static ClassInfo record(ClassInfo::ByHash{}, classNameHash(U"RemoveChildMessage"), &RPC::staticClassInfo(), sizeof(RemoveChildMessage),
                            &createAs<RemoveChildMessage, RPC>);
    return record;
}

ClassInfo* RemoveChildMessage::classInfo() const { return &staticClassInfo(); }

void RemoveChildMessage::serialize(Packet& stream) {
    // The target goes first, then the child; reading uses this same method, so both ends agree.
    RPC::serialize(stream);
    stream.serializeObjectRef(object);
}

void RemoveChildMessage::describeProperties(PropertyContainer* container) {
    container->addChild(new PropertyPointer(U"", 0, &object, &VekBase::staticClassInfo()));
}

void RemoveChildMessage::execute() {
    // The parent test leaves an object alone if it now hangs elsewhere, so removeChild only ever
    // sees a real child of target.
    if (target != nullptr && object != nullptr && object->parent == target) {
        target->removeChild(object);
    }
}
