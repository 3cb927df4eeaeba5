/*
 * Carries an insertion at the end of a child list as a remote call: the object reference follows
 * the base call's data in the stream, and execution passes it to the target if the adoption check
 * succeeds.
 */
#include "engine/core/AddChildMessage.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Packet.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyPointer.h"
#include "engine/core/VekBase.h"
#include "engine/core/NetRole.h"

ClassInfo& AddChildMessage::staticClassInfo() {
    static ClassInfo record(ClassInfo::ByHash{}, classNameHash(U"AddChildMessage"), &RPC::staticClassInfo(), sizeof(AddChildMessage),
                            &createAs<AddChildMessage, RPC>);
    return record;
}

ClassInfo* AddChildMessage::classInfo() const { return &staticClassInfo(); }

void AddChildMessage::serialize(Packet& stream) {
    RPC::serialize(stream);
    stream.serializeObjectRef(object);
}

void AddChildMessage::describeProperties(PropertyContainer* container) {
    container->addChild(new PropertyPointer(U"", 0, &object, &VekBase::staticClassInfo()));
}

void AddChildMessage::execute() {
    // A false result skips the insertion, and nothing is reported from here.
    if (NetRole::prepareAdoption(target, object)) {
        target->addChild(object);
    }
}
