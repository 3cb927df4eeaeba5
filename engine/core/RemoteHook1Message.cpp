/*
 * Forwards a replicated call to its target object; it has no arguments, so the inherited serialize
 * streams the target alone.
 */
#include "engine/core/RemoteHook1Message.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/VekBase.h"

ClassInfo& RemoteHook1Message::staticClassInfo() {
    static ClassInfo record(ClassInfo::ByHash{}, classNameHash(U"RemoteHook1Message"), &RPC::staticClassInfo(), sizeof(RemoteHook1Message),
                            &createAs<RemoteHook1Message, RPC>);
    return record;
}

ClassInfo* RemoteHook1Message::classInfo() const { return &staticClassInfo(); }


void RemoteHook1Message::execute() {
    // A null target turns the call into a no-op.
    if (target != nullptr) {
        target->remoteHook1();
    }
}
