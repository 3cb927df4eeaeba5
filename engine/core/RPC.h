#pragma once
// A remote call of the replication layer: names a target object, carries its
// arguments and knows on which sides it runs. Every replicated change is made
// by building a call, filling target and arguments, send() and then
// executeLocal(). Both need the network role (callers check for one first).

#include <cstdint>

class ClassInfo;
class NetRole;
class Packet;
class PropertyContainer;
class VekBase;

class RPC {
public:
    // The message kind of a remote call on the role's stream.
    static constexpr std::uint8_t kRemoteCallKind = 3;

    RPC() = default;
    RPC(const RPC&) = delete;
    RPC& operator=(const RPC&) = delete;
    virtual ~RPC();

    static ClassInfo& staticClassInfo();
    virtual ClassInfo* classInfo() const;
    // The target reference; message classes add their arguments after it.
    virtual void serialize(Packet& stream);
    virtual void describeProperties(PropertyContainer* container);
    virtual void execute();

    // Queues the call on the role's stream if this end is the sender. A client
    // trying to send a server-only call is a fatal error, not a silent drop.
    void send();
    void send(NetRole& role);
    // Runs execute() here when this side runs the call, with the role's call
    // flags set to the call's sides meanwhile.
    void executeLocal();
    void executeLocal(NetRole& role);
    VekBase* getTarget() const { return target; }

    std::uint8_t runsOnServer = 0;
    std::uint8_t runsOnClients = 0;
    std::uint8_t clientMaySend = 0;
    VekBase* target = nullptr;
    std::uint8_t savedInServerCall = 0;
    std::uint8_t savedInClientCall = 0;

protected:
    // The starting flags of every message class.
    void makeMessage();
};
