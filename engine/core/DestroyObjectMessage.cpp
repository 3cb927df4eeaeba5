/*
 * Carries a reference to one object and ends that object when executed. serialize() and
 * describeProperties() both expose the same object field, which execute() then reads.
 */
#include "engine/core/DestroyObjectMessage.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Packet.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyPointer.h"
#include "engine/core/VekBase.h"
#include "engine/core/NetRole.h"

ClassInfo& DestroyObjectMessage::staticClassInfo() {
    static ClassInfo record(ClassInfo::ByHash{}, classNameHash(U"DestroyObjectMessage"), &RPC::staticClassInfo(), sizeof(DestroyObjectMessage),
                            &createAs<DestroyObjectMessage, RPC>);
    return record;
}

ClassInfo* DestroyObjectMessage::classInfo() const { return &staticClassInfo(); }

void DestroyObjectMessage::serialize(Packet& stream) {
    RPC::serialize(stream);
    stream.serializeObjectRef(object);
}

void DestroyObjectMessage::describeProperties(PropertyContainer* container) {
    container->addChild(new PropertyPointer(U"", 0, &object, &VekBase::staticClassInfo()));
}

void DestroyObjectMessage::execute() {
    if (object == nullptr) {
        return;
    }
    // With no current role there is nothing to unregister from, but the object is still deleted.
    if (NetRole* role = NetRole::current()) {
        // Has to precede the delete, so the role is handed an object that still exists.
        role->unregisterObject(object);
    }
    delete object;
}
