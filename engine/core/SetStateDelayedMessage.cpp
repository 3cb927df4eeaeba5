/*
 * Carries a state number and a delay to the target and applies them in one of three ways. A zero
 * delay switches at once on whichever side runs it; on a server any other delay arms the countdown
 * or, if negative, switches now; elsewhere only stateGoto is recorded. A null target makes execute
 * do nothing.
 */
#include "engine/core/SetStateDelayedMessage.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/NetRole.h"
#include "engine/core/Packet.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyDouble.h"
#include "engine/core/PropertyInt.h"
#include "engine/core/VekBase.h"

ClassInfo& SetStateDelayedMessage::staticClassInfo() {
    static ClassInfo record(ClassInfo::ByHash{}, classNameHash(U"SetStateDelayedMessage"), &RPC::staticClassInfo(),
                            sizeof(SetStateDelayedMessage), &createAs<SetStateDelayedMessage, RPC>);
    return record;
}

ClassInfo* SetStateDelayedMessage::classInfo() const { return &staticClassInfo(); }

void SetStateDelayedMessage::serialize(Packet& stream) {
    RPC::serialize(stream);
    stream.serializeVarInt(state);
    // delay is a double, so a float stands in for the call and is copied back; without the copy a
    // received delay would be lost.
    auto converted = static_cast<float>(delay);
    stream.serializeHalf(converted);
    delay = converted;
}

void SetStateDelayedMessage::describeProperties(PropertyContainer* container) {
    container->addChild(new PropertyInt(U"", 0, &state));
    container->addChild(new PropertyDouble(U"", Property::kHalfFloat, &delay));
}

namespace {

// Sets one of the role's call flags for the length of a scope, restoring it
// also when the scope is left by an exception.
class FlagOverride {
public:
    // A null flag turns both constructor and destructor into no-ops, so execute can declare one
    // even without a current NetRole.
    FlagOverride(std::uint8_t* flag, std::uint8_t value) : flag(flag), saved(flag != nullptr ? *flag : 0) {
        if (flag != nullptr) {
            *flag = value;
        }
    }
    ~FlagOverride() {
        if (flag != nullptr) {
            *flag = saved;
        }
    }
    FlagOverride(const FlagOverride&) = delete;
    FlagOverride& operator=(const FlagOverride&) = delete;

private:
    std::uint8_t* flag;
    std::uint8_t saved;
};

} // namespace

void SetStateDelayedMessage::execute() {
    VekBase* object = target;
    if (object == nullptr) {
        return;
    }
    NetRole* role = NetRole::current();
    if (delay == 0.0) {
        if (object->stateGoto == state) {
            return;
        }
        // All four fields are set before stateChanged runs, so the hook sees the new state with
        // its time at 0 and no countdown pending.
        object->stateGoto = state;
        object->timeInState = 0.0;
        object->stateLeft = 0.0;
        object->state = state;
        object->stateChanged();
        return;
    }
    if (role != nullptr && role->isServer != 0) {
        if (object->stateGoto == state) {
            return;
        }
        // Calls that stateChanged sends must reach the clients.
        FlagOverride clientCall(&role->inClientCall, 0);
        object->stateGoto = state;
        object->stateLeft = delay;
        // A negative stateLeft does not count as a running countdown, so the switch has to be made
        // here; a positive delay leaves state as it is for now.
        if (delay < 0.0) {
            object->state = state;
            object->timeInState = 0.0;
            object->stateChanged();
        }
        return;
    }
    FlagOverride serverCall(role != nullptr ? &role->inServerCall : nullptr, 0);
    object->stateGoto = state;
}
