/*
 * Queues a call on the network role's stream and runs its body on the local side. While the body
 * runs, the role's two call flags tell which sides are running it, and send reads them to keep
 * nested calls from being queued twice. The forms without a role look up the current one and
 * assert that it exists.
 */
#include "engine/core/RPC.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/NetRole.h"
#include "engine/core/OutgoingMessage.h"
#include "engine/core/Packet.h"
#include "engine/core/VekBase.h"

ClassInfo& RPC::staticClassInfo() {
    // RPC has no base class, so the record is given its own address as base.
    static ClassInfo record(classNameHash(U"RPC"), U"RPC", &record, sizeof(RPC), &createAs<RPC, RPC>);
    return record;
}

ClassInfo* RPC::classInfo() const { return &staticClassInfo(); }

RPC::~RPC() = default;

void RPC::makeMessage() {
    runsOnServer = 1;
    runsOnClients = 1;
    clientMaySend = 0;
}

void RPC::serialize(Packet& stream) { stream.serializeObjectRef(target); }

void RPC::describeProperties(PropertyContainer*) {}

void RPC::execute() {}

void RPC::send() {
    NetRole* role = NetRole::current();
    VEK_ASSERT(role != nullptr);
    send(*role);
}

void RPC::executeLocal() {
    NetRole* role = NetRole::current();
    VEK_ASSERT(role != nullptr);
    executeLocal(*role);
}

void RPC::send(NetRole& role) {
    const bool client = role.isServer == 0;
    // Inside a call that the server runs too, a client's nested send is no error: it falls through
    // and queues nothing, because the server makes the same nested call itself.
    if (clientMaySend == 0 && client && runsOnServer != 0 && role.inServerCall == 0) {
        const VString targetClass = target != nullptr ? target->classInfo()->name : VString(U"NULL");
        VEK_ERROR(format(U"Can't call '^::^' client-side.", targetClass, classInfo()->name));
    }
    const bool serverTellsClients = !client && runsOnClients != 0 && role.inClientCall == 0;
    const bool clientTellsServer = clientMaySend != 0 && client && runsOnServer != 0 && role.inServerCall == 0;
    if (!serverTellsClients && !clientTellsServer) {
        return;
    }
    // The order is the stream format: kind, class, then target and arguments, since the body means
    // nothing until the class is known.
    Packet& stream = role.packet;
    std::uint8_t kind = kRemoteCallKind;
    stream.serializeKind(kind);
    role.statistics.currentSecond(role.now())->kindCounts[kind] += 1;
    ClassInfo* record = classInfo();
    stream.serializeClassRef(record);
    serialize(stream);
}

void RPC::executeLocal(NetRole& role) {
    if (role.isServer != 0 ? runsOnServer == 0 : runsOnClients == 0) {
        return;
    }
    // The old flags are kept in the call object, so a nested call must be a different object.
    savedInServerCall = role.inServerCall;
    savedInClientCall = role.inClientCall;
    NetRole* savedExecuting = NetRole::executing;
    role.inServerCall = runsOnServer;
    role.inClientCall = runsOnClients;
    NetRole::executing = &role;
    // Restores the role's flags however execute() ends.
    struct Restore {
        RPC& call;
        NetRole& role;
        NetRole* executing;
        ~Restore() {
            role.inServerCall = call.savedInServerCall;
            role.inClientCall = call.savedInClientCall;
            NetRole::executing = executing;
        }
    } restore{*this, role, savedExecuting};
    execute();
}
