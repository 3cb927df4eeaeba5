#pragma once
// The network role: whether this program is the server or a client, the map of
// replicated objects, the stream the calls are written to, the shared random
// generator and the traffic statistics. The network layer holds the current
// role; this program never creates one, which leaves the replication layer
// idle (objects are deleted directly and nothing is sent).

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine/core/BasicLink.h"
#include "engine/core/OutgoingMessage.h"
#include "engine/core/Packet.h"
#include "engine/core/Pcg32.h"

class VekBase;

// The role's outgoing traffic, one record per second, oldest first.
class NetStatistics {
public:
    NetStatistics() = default;
    NetStatistics(const NetStatistics&) = delete;
    NetStatistics& operator=(const NetStatistics&) = delete;

    // The record of the second that holds `now`; a later time closes the last
    // record into the totals and opens the next consecutive second.
    OutgoingMessage* currentSecond(double now);

    BasicLink records;
    OutgoingMessage totals;
    std::int32_t maxSeconds = 60;
};

class NetRole {
public:
    explicit NetRole(bool server);
    NetRole(const NetRole&) = delete;
    NetRole& operator=(const NetRole&) = delete;
    virtual ~NetRole();

    // The role whose call is executing now, else the network layer's role;
    // null when there is none.
    static NetRole* current();

    // Hands out the next objectUID and enters the object into the map.
    std::int32_t registerObject(VekBase* object);
    // Takes the object out of the map and clears its objectUID; the object
    // itself stays alive. Null does nothing; an object without UID asserts.
    void unregisterObject(VekBase* object);
    // The same without the check.
    void forgetObject(VekBase* object);
    // Called by every registered object as it dies: no role keeps it in its
    // map afterwards, whichever role is current (or none).
    static void objectDying(VekBase* object);
    VekBase* findObject(std::int32_t uid) const;

    // Reads the calls on an incoming stream and runs each. A call is refused
    // (and the rest of the stream dropped) when the stream is malformed, names
    // a class that is not a remote call, has no target, or comes from a client
    // without being a call clients may send. False when anything was refused.
    bool receive(Packet& incoming);

    // A parent may adopt the child: both exist and the child is neither the
    // parent nor one of its ancestors. A child of another parent is unlinked.
    static bool prepareAdoption(VekBase* parent, VekBase* child);

    // Seconds for the traffic statistics.
    double now() const;

    std::uint8_t isServer;
    std::uint8_t inServerCall = 0;
    std::uint8_t inClientCall = 0;
    VekBase* rootObject = nullptr;
    Pcg32 sharedRandom;
    std::uint8_t randomInLockstep = 0;
    std::uint32_t nextObjectUID = 1;
    std::unordered_map<std::int32_t, VekBase*> objects;
    Packet packet;
    NetStatistics statistics;
    // The clock of the statistics; the engine's monotonic clock by default.
    std::function<double()> clock;

private:
    friend class RPC;
    // Set while one of this role's calls executes locally.
    static thread_local NetRole* executing;
    bool receiveOne(Packet& incoming);
};
