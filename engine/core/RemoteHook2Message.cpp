/*
 * Passes a replicated call on to the target's second hook, with nothing on the stream beyond the
 * inherited target reference.
 */
#include "engine/core/RemoteHook2Message.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/VekBase.h"

ClassInfo& RemoteHook2Message::staticClassInfo() {
    static ClassInfo record(ClassInfo::ByHash{}, classNameHash(U"RemoteHook2Message"), &RPC::staticClassInfo(), sizeof(RemoteHook2Message),
                            &createAs<RemoteHook2Message, RPC>);
    return record;
}

ClassInfo* RemoteHook2Message::classInfo() const { return &staticClassInfo(); }


void RemoteHook2Message::execute() {
    // Nothing happens when the target is null.
    if (target != nullptr) {
        target->remoteHook2();
    }
}
