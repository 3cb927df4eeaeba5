/*
 * Keeps each role's map from UIDs to objects, runs the calls that arrive in a packet and rolls the
 * traffic records over. Each role enters itself in one shared list, which lets a dying object
 * leave the maps of all of them. Incoming data goes from receive to receiveOne, which decodes and
 * checks one call completely before running it.
 */
#include "engine/core/NetRole.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/RPC.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "engine/core/VekBase.h"
#include "engine/core/VekException.h"
#include "engine/core/VekNetwork.h"

// Thread-local, so a call that executes on one thread does not change what current returns on
// another.
thread_local NetRole* NetRole::executing = nullptr;

namespace {

// Every role alive, so a dying object can leave all their maps.
std::vector<NetRole*>& liveRoles() {
    // Built on first use, so a role constructed during static initialisation already finds the
    // list.
    static std::vector<NetRole*> roles;
    return roles;
}

// The engine's clock (the time keeper's), or a steady clock before it exists.
double engineSeconds() {
    if (vek != nullptr && vek->timeKeeper != nullptr) {
        return vek->timeKeeper->getMonotonicTime();
    }
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

OutgoingMessage* NetStatistics::currentSecond(double now) {
    auto* last = static_cast<OutgoingMessage*>(records.lastChild);
    if (last == nullptr) {
        auto* record = new OutgoingMessage();
        record->start = now;
        record->end = now + record->length;
        records.appendChild(record);
        return record;
    }
    if (now <= last->end) {
        return last;
    }
    // Only closed records are in totals; the one still being filled must be added separately for a
    // full sum.
    last->addTo(totals);
    auto* record = new OutgoingMessage();
    record->start = last->end;
    record->end = record->start + record->length;
    records.appendChild(record);
    // The counts of a dropped record were added to totals when it closed. The loop ends because
    // deleting a record also takes it out of the list.
    while (records.childCount > maxSeconds) {
        delete records.firstChild;
    }
    return record;
}

NetRole::NetRole(bool server) : isServer(server ? 1 : 0), clock(&engineSeconds) {
    // The outgoing packet is open for writing from the start, so calls can be appended without
    // further setup.
    packet.role = this;
    packet.beginWrite(Packet::kReplication);
    liveRoles().push_back(this);
}

NetRole::~NetRole() {
    auto& roles = liveRoles();
    roles.erase(std::remove(roles.begin(), roles.end(), this), roles.end());
    // The objects outlive the role: they are simply no longer registered.
    for (auto& [uid, object] : objects) {
        // With -1 the object passes the check in registerObject again and may join another role.
        object->objectUID = -1;
    }
}

void NetRole::objectDying(VekBase* object) {
    for (NetRole* role : liveRoles()) {
        const auto found = role->objects.find(object->objectUID);
        // Each role counts UIDs from 1 by itself, so UID 5 can name a different object in another
        // role. Comparing the pointer keeps that other object registered.
        if (found != role->objects.end() && found->second == object) {
            role->objects.erase(found);
        }
        if (role->rootObject == object) {
            role->rootObject = nullptr;
        }
    }
}

NetRole* NetRole::current() {
    // A running call must see the role that runs it, even when the network layer holds another or
    // none.
    if (executing != nullptr) {
        return executing;
    }
    return vek != nullptr && vek->network != nullptr ? vek->network->role : nullptr;
}

double NetRole::now() const { return clock ? clock() : 0.0; }

std::int32_t NetRole::registerObject(VekBase* object) {
    // An object has a single objectUID, so it can be registered with one role at a time. UIDs
    // start at 1 because 0 stands for null in a packet.
    VEK_ASSERT(object != nullptr && object->objectUID < 1);
    const auto uid = static_cast<std::int32_t>(nextObjectUID++);
    object->objectUID = uid;
    objects[uid] = object;
    return uid;
}

void NetRole::unregisterObject(VekBase* object) {
    if (object == nullptr) {
        return;
    }
    if (object->objectUID < 1) {
        assertFailed(U"Assertion failed.", U"???", U"???", U"NetRole", __LINE__, kAssertionTemplate);
    }
    forgetObject(object);
}

// The map entry goes only if it really is this object, but the UID is cleared in either case.
void NetRole::forgetObject(VekBase* object) {
    const auto found = objects.find(object->objectUID);
    if (found != objects.end() && found->second == object) {
        objects.erase(found);
    }
    object->objectUID = -1;
}

VekBase* NetRole::findObject(std::int32_t uid) const {
    const auto found = objects.find(uid);
    return found == objects.end() ? nullptr : found->second;
}

bool NetRole::prepareAdoption(VekBase* parent, VekBase* child) {
    if (parent == nullptr || child == nullptr) {
        return false;
    }
    // The walk starts at the parent itself, so it also catches parent and child being the same. It
    // runs before the unlinking, so a refusal leaves the tree unchanged.
    for (BasicLink* node = parent; node != nullptr; node = node->parent) {
        if (node == child) {
            return false;
        }
    }
    if (child->parent != nullptr) {
        child->parent->unlinkChild(child);
    }
    // The child now has no parent; linking it to the new one is left to the caller.
    return true;
}

bool NetRole::receive(Packet& incoming) {
    incoming.role = this;
    // Calls run as they are read, so those ahead of a refused one have already taken effect and
    // are not undone.
    while (!incoming.atEnd()) {
        if (!receiveOne(incoming)) {
            return false;
        }
    }
    return true;
}

// Every check records its reason in refusal, and both exception handlers do the same, so one place
// logs and stops the stream.
bool NetRole::receiveOne(Packet& incoming) {
    std::unique_ptr<RPC> call;
    VString refusal;
    try {
        std::uint8_t kind = 0;
        incoming.serializeKind(kind);
        if (incoming.hasFailed() || kind != RPC::kRemoteCallKind) {
            refusal = format(U"Unknown message kind ^.", static_cast<std::uint32_t>(kind));
        } else {
            ClassInfo* record = nullptr;
            incoming.serializeClassRef(record);
            // Only message classes may be created from the wire: never the
            // call base itself, never an object class.
            if (record == nullptr || record == &RPC::staticClassInfo() || !record->isKindOf(&RPC::staticClassInfo()) ||
                record->factory == nullptr) {
                refusal = U"Not a remote call class.";
            } else {
                call.reset(record->create<RPC>());
                call->serialize(incoming);
                if (incoming.hasFailed()) {
                    refusal = format(U"Malformed call ^.", record->name);
                } else if (call->target == nullptr) {
                    // The limit on what may be sent applies on the server only; a client accepts
                    // any remote call class with a target.
                    refusal = format(U"Call ^ without a target.", record->name);
                } else if (isServer != 0 && call->clientMaySend == 0) {
                    refusal = format(U"Call ^ may not be sent by a client.", record->name);
                }
            }
        }
    } catch (const VekException& error) {
        refusal = error.message;
    } catch (const std::exception& error) {
        refusal = fromUtf8(error.what(), true);
    }
    if (!refusal.empty()) {
        Vek::log(format(U"Refused an incoming call: ^", refusal));
        // Nothing in the stream tells where the next call begins, so reading cannot resume after a
        // bad one.
        incoming.markFailed();
        return false;
    }
    // Runs outside the try block, so an exception from the call itself reaches the caller of
    // receive instead of counting as a refusal.
    call->executeLocal(*this);
    return true;
}
