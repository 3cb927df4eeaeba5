/*
 * Sends a single state number and writes it straight into the target, leaving stateGoto and
 * stateLeft alone, so a countdown already set there stays pending. A null target makes execute do
 * nothing.
 */
#include "engine/core/SetStateMessage.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Packet.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyInt.h"
#include "engine/core/VekBase.h"

ClassInfo& SetStateMessage::staticClassInfo() {
    static ClassInfo record(ClassInfo::ByHash{}, classNameHash(U"SetStateMessage"), &RPC::staticClassInfo(), sizeof(SetStateMessage),
                            &createAs<SetStateMessage, RPC>);
    return record;
}

ClassInfo* SetStateMessage::classInfo() const { return &staticClassInfo(); }

void SetStateMessage::serialize(Packet& stream) {
    RPC::serialize(stream);
    stream.serializeVarInt(state);
}

void SetStateMessage::describeProperties(PropertyContainer* container) {
    container->addChild(new PropertyInt(U"", 0, &state));
}

void SetStateMessage::execute() {
    if (target != nullptr) {
        target->state = state;
        // The time restarts even when the new state equals the old one.
        target->timeInState = 0.0;
    }
}
