/*
 * Carries a front-of-list insertion as a remote call: the object reference travels after the base
 * call's own data, and execution hands it to the target once NetRole::prepareAdoption agrees.
 */
#include "engine/core/AddChildFirstMessage.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Packet.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyPointer.h"
#include "engine/core/VekBase.h"
#include "engine/core/NetRole.h"

ClassInfo& AddChildFirstMessage::staticClassInfo() {
    // Registered by hash, so the record's name is "_" and eight hexadecimal digits, not the
    // readable text hashed here.
    static ClassInfo record(ClassInfo::ByHash{}, classNameHash(U"AddChildFirstMessage"), &RPC::staticClassInfo(), sizeof(AddChildFirstMessage),
                            &createAs<AddChildFirstMessage, RPC>);
    return record;
}

ClassInfo* AddChildFirstMessage::classInfo() const { return &staticClassInfo(); }

void AddChildFirstMessage::serialize(Packet& stream) {
    RPC::serialize(stream);
    stream.serializeObjectRef(object);
}

void AddChildFirstMessage::describeProperties(PropertyContainer* container) {
    container->addChild(new PropertyPointer(U"", 0, &object, &VekBase::staticClassInfo()));
}

void AddChildFirstMessage::execute() {
    if (NetRole::prepareAdoption(target, object)) {
        target->addChildFirst(object);
    }
}
