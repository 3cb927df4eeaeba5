/*
 * Registers the class with its base class and a creator function, and adds pObject to what the
 * base class already serializes and describes.
 */
#include "engine/core/VekBasePointer.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Packet.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyPointer.h"

ClassInfo& VekBasePointer::staticClassInfo() {
    static ClassInfo record(classNameHash(U"VekBasePointer"), U"VekBasePointer", &VekBase::staticClassInfo(),
                            sizeof(VekBasePointer), &createAs<VekBasePointer, BasicLink>);
    return record;
}

ClassInfo* VekBasePointer::classInfo() const { return &staticClassInfo(); }

void VekBasePointer::serializeChildren(Packet& stream) {
    VekBase::serializeChildren(stream);
    // Written after the base class's part; a change of this order changes the layout of the
    // stream.
    stream.serializeObjectRef(pObject);
}

void VekBasePointer::describeProperties(PropertyContainer* container) {
    VekBase::describeProperties(container);
    container->addChild(new PropertyPointer(U"pObject", 0, &pObject, &VekBase::staticClassInfo()));
}
