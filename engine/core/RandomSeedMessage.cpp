/*
 * Carries one seed to the role's shared generator, streamed after the target reference. Running it
 * through executeLocal matters, because that sets the role flags checked here.
 */
#include "engine/core/RandomSeedMessage.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/NetRole.h"
#include "engine/core/Packet.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyUInt32.h"

ClassInfo& RandomSeedMessage::staticClassInfo() {
    static ClassInfo record(ClassInfo::ByHash{}, classNameHash(U"RandomSeedMessage"), &RPC::staticClassInfo(),
                            sizeof(RandomSeedMessage), &createAs<RandomSeedMessage, RPC>);
    return record;
}

ClassInfo* RandomSeedMessage::classInfo() const { return &staticClassInfo(); }

void RandomSeedMessage::serialize(Packet& stream) {
    RPC::serialize(stream);
    stream.serializeRaw32(seed);
}

void RandomSeedMessage::describeProperties(PropertyContainer* container) {
    container->addChild(new PropertyUInt32(U"", 0, &seed));
}

void RandomSeedMessage::execute() {
    NetRole* role = NetRole::current();
    // Without a role there is no generator to seed, so the call quietly does nothing.
    if (role == nullptr) {
        return;
    }
    // In lockstep, seeding one side alone would make the sequences diverge. makeMessage sets both
    // sides, so an unchanged message passes when run by executeLocal.
    if (role->randomInLockstep != 0 && !(role->inServerCall != 0 && role->inClientCall != 0)) {
        assertFailed(U"Assertion failed.", U"???", U"???", U"NetRandom", __LINE__, kAssertionTemplate);
    }
    role->sharedRandom.seed(seed, 0);
}
