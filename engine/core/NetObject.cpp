/*
 * Supplies the class record of NetObject and adds the current role's UID counter to the properties
 * of the base class.
 */
#include "engine/core/NetObject.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/NetRole.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyInt.h"

ClassInfo& NetObject::staticClassInfo() {
    static ClassInfo record(ClassInfo::ByHash{}, classNameHash(U"NetObject"), &VekBase::staticClassInfo(),
                            sizeof(NetObject), &createAs<NetObject, BasicLink>);
    return record;
}

ClassInfo* NetObject::classInfo() const { return &staticClassInfo(); }

void NetObject::describeProperties(PropertyContainer* container) {
    VekBase::describeProperties(container);
    // Without a role there is no counter to carry.
    if (NetRole* role = NetRole::current()) {
        // The property points straight at the role's own counter, so reading it back changes the
        // role, and the role must outlive any use of the container.
        container->addChild(new PropertyInt(U"THEROLE->nextObjectUID", Property::kUnsignedVarInt,
                                            reinterpret_cast<std::int32_t*>(&role->nextObjectUID)));
    }
}

void NetObject::netHook0() {}

void NetObject::netHook1(void*) {}

void NetObject::netHook2(void*, void*) {}
