/*
 * Runs the replication layer with a server and a client in one process and checks what crosses
 * between them. Objects are created in pairs and registered at the same point on both sides, so
 * that both get the same UID and a stream written by one role finds its counterpart in the other.
 * Calls collect in the server's packet until deliverToClient hands them over, while other tests
 * build their own Packet and give it a role. The fixture leaves the server as the current role,
 * and a test that receives as the client has to switch first.
 */
#include <gtest/gtest.h>

#include "engine/core/AddChildMessage.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/NetObject.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/VekBasePointer.h"
#include "engine/core/VekException.h"
#include "tests/core/NetTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using NetRoleTest = NetFixture;

// Fits the hand-written streams below only while the class number is under 128, because larger
// numbers take more than one byte in a stream.
std::uint8_t classByte(ClassInfo& record) { return static_cast<std::uint8_t>(record.classId); }

} // namespace

TEST(NetStatisticsTest, RecordsCoverConsecutiveSeconds) {
    Vek engine;
    Vek* previous = vek;
    vek = &engine;
    {
        // The inner scope destroys the statistics while the local engine is still the current one.
        NetStatistics statistics;
        OutgoingMessage* first = statistics.currentSecond(10.0);
        first->kindCounts[3] = 2;
        EXPECT_EQ(first, statistics.currentSecond(10.4));
        // Records follow each other without gaps, one per call: 12.7 lies past the record for 10
        // to 11, yet the call opens the one for 11 to 12 and not the one for 12 to 13.
        OutgoingMessage* next = statistics.currentSecond(12.7);
        EXPECT_NE(first, next);
        EXPECT_EQ(11.0, next->start);
        EXPECT_EQ(12.0, next->end);
        // What was counted in the first record is part of the totals once the next record exists.
        EXPECT_EQ(2u, statistics.totals.kindCounts[3]);

        statistics.maxSeconds = 3;
        // Seven more calls, 13.0 to 19.0, go well past the limit of three, so older records have
        // to be dropped.
        for (double t = 13.0; t < 20.0; t += 1.0) {
            statistics.currentSecond(t);
        }
        EXPECT_EQ(3, statistics.records.childCount);
    }
    vek = previous;
}

TEST_F(NetRoleTest, RegistrationHandsOutUIDs) {
    auto* object = new VekBase();
    serverRoot->addChild(object);
    const std::int32_t uid = server().registerObject(object);
    EXPECT_EQ(uid, object->objectUID);
    EXPECT_EQ(object, server().findObject(uid));
    server().unregisterObject(object);
    EXPECT_EQ(-1, object->objectUID);
    EXPECT_EQ(nullptr, server().findObject(uid));
    // Unregistering an object without a UID is an assertion failure.
    EXPECT_THROW(server().unregisterObject(object), VekException);
    // Null must pass without an exception, unlike the object without a UID above.
    server().unregisterObject(nullptr);
}

TEST_F(NetRoleTest, ReceivedCallsMayCreateOnlyMessageClasses) {
    // A call is laid out as the kind, the class number, the target's UID and then the arguments,
    // here one state value. Each case breaks one part of that; 0xFF 0x7F, for example, is the
    // class number 127 + 127 * 128 = 16383.
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const std::uint8_t target = static_cast<std::uint8_t>(clientObject->objectUID);
    const Case cases[] = {
        {"message kind other than 3", {0x02, classByte(SetStateMessage::staticClassInfo()), target, 0x01}},
        {"an object class", {0x03, classByte(VekBasePointer::staticClassInfo()), target}},
        {"the call base", {0x03, classByte(RPC::staticClassInfo()), target}},
        {"a class without a record", {0x03, 0xFF, 0x7F, target}},
        {"an unknown target", {0x03, classByte(SetStateMessage::staticClassInfo()), 0x7F, 0x01}},
        {"no target", {0x03, classByte(SetStateMessage::staticClassInfo()), 0x00, 0x01}},
        {"a truncated call", {0x03, classByte(SetStateMessage::staticClassInfo()), target}},
    };
    use(client());
    // Counted before the loop, so a message object left over from any of the cases shows up in the
    // comparison at the end.
    const int objectsBefore = liveObjects();
    for (const Case& c : cases) {
        Packet incoming;
        incoming.beginRead(c.bytes, Packet::kReplication);
        EXPECT_FALSE(client().receive(incoming)) << c.what;
        EXPECT_EQ(0, clientObject->state) << c.what;
    }
    // Nothing was created or left behind by the refused calls.
    EXPECT_EQ(objectsBefore, liveObjects());
    EXPECT_EQ(1, clientRoot->childCount);
}

TEST_F(NetRoleTest, ServerRefusesCallsClientsMayNotSend) {
    Packet incoming;
    // A well-formed call that would set the state to 9, so the refusal comes from the direction of
    // the call and not from its bytes.
    incoming.beginRead({0x03, classByte(SetStateMessage::staticClassInfo()),
                        static_cast<std::uint8_t>(serverObject->objectUID), 0x09},
                       Packet::kReplication);
    EXPECT_FALSE(server().receive(incoming));
    EXPECT_EQ(0, serverObject->state);
}

TEST_F(NetRoleTest, SeveralCallsShareOneStream) {
    auto* serverChild = new VekBase();
    auto* clientChild = new VekBase();
    serverRoot->addChild(serverChild);
    clientRoot->addChild(clientChild);
    // Both children are registered as the next object of their role, which gives them the UID that
    // the message relies on.
    server().registerObject(serverChild);
    client().registerObject(clientChild);

    AddChildMessage add;
    add.target = serverObject;
    add.object = serverChild;
    add.send();
    // send only writes the call for the client, so the server carries out the same change on its
    // own tree here.
    add.executeLocal();
    serverObject->sendSetState(7);
    EXPECT_EQ(serverObject, serverChild->parent);

    // Both calls are still in the server's packet and arrive as one stream, so reading the first
    // must stop exactly where the second begins.
    EXPECT_TRUE(deliverToClient());
    EXPECT_EQ(clientObject, clientChild->parent);
    EXPECT_EQ(7, clientObject->state);
}

// The root is already the parent of serverObject, so accepting it as a child would close a cycle.
// Both parent links must stay as they were.
TEST_F(NetRoleTest, AddingAnAncestorAsChildIsRefused) {
    AddChildMessage add;
    add.target = serverObject;
    add.object = serverRoot;
    add.executeLocal();
    EXPECT_EQ(nullptr, serverRoot->parent);
    EXPECT_EQ(serverRoot, serverObject->parent);
}

TEST_F(NetRoleTest, ReplicationStreamsCarryOnlyRegisteredChildren) {
    auto* registered = new VekBase();
    auto* local = new VekBase();
    // The unregistered child comes first, so the writer has to skip it and still reach the
    // registered one.
    serverObject->addChild(local);
    serverObject->addChild(registered);
    server().registerObject(registered);
    auto* mirror = new VekBase();
    clientRoot->addChild(mirror);
    client().registerObject(mirror);
    // The stream can only name a child by UID, so the rest of the test means nothing unless the
    // two match.
    ASSERT_EQ(registered->objectUID, mirror->objectUID);

    Packet stream;
    stream.role = &server();
    stream.beginWrite(Packet::kReplication);
    serverObject->serialize(stream);

    Packet reader;
    // UIDs are looked up in the reader's role, which is why it has to be the client here.
    reader.role = &client();
    reader.beginRead(stream.data(), Packet::kReplication);
    clientObject->serialize(reader);
    EXPECT_FALSE(reader.hasFailed());
    EXPECT_TRUE(reader.atEnd());
    // Reading moved the mirror here from clientRoot, where it was attached before.
    EXPECT_EQ(clientObject, mirror->parent);
    EXPECT_EQ(1, clientObject->childCount);
}

TEST_F(NetRoleTest, TaggedStreamsMarkEveryObject) {
    Packet stream;
    stream.role = &server();
    stream.beginWrite(Packet::kReplication | Packet::kTagged);
    serverObject->serialize(stream);
    const Bytes bytes = stream.data();
    // state (varint), timeInState (half), the marker, the has-children bit.
    ASSERT_EQ(8u, bytes.size());
    // One byte of state and two of timeInState put the marker at bytes 3 to 6, and the
    // has-children bit takes byte 7: 1 + 2 + 4 + 1 = 8.
    EXPECT_EQ((Bytes{0xFB, 0xFC, 0xFD, 0xFE}), Bytes(bytes.begin() + 3, bytes.begin() + 7));

    Bytes damaged = bytes;
    // One wrong marker byte must raise an exception instead of only marking the reader as failed.
    damaged[3] = 0;
    Packet reader;
    reader.beginRead(damaged, Packet::kReplication | Packet::kTagged);
    EXPECT_THROW(clientObject->serialize(reader), VekException);
}

TEST_F(NetRoleTest, NetObjectsCarryTheRoleCounter) {
    NetObject object;
    PropertyContainer container(U"n", 0);
    object.describeProperties(&container);
    // Set after the properties were described, so the container has to read the counter when it
    // serializes and not keep an earlier copy. 300 is 2 * 128 + 44, which gives 0xAC and 0x02.
    server().nextObjectUID = 300;
    Packet stream;
    stream.beginWrite(Packet::kReplication);
    container.serializeValue(stream);
    // state, timeInState, then the counter as an unsigned varint.
    EXPECT_EQ((Bytes{0x00, 0x00, 0x00, 0xAC, 0x02}), stream.data());
    EXPECT_NE(VString::npos, container.describeProperty().find(U"THEROLE->nextObjectUID=300"));
}

TEST_F(NetRoleTest, PointerObjectsReplicateTheirTarget) {
    auto* pointer = new VekBasePointer();
    auto* mirror = new VekBasePointer();
    serverRoot->addChild(pointer);
    clientRoot->addChild(mirror);
    server().registerObject(pointer);
    client().registerObject(mirror);
    // Only the server's pointer is set. The stream carries the target as a UID, and the client's
    // role turns it into clientObject, so no server address reaches the client.
    pointer->pObject = serverObject;

    Packet stream;
    stream.role = &server();
    stream.beginWrite(Packet::kReplication);
    pointer->serializeChildren(stream);
    Packet reader;
    reader.role = &client();
    reader.beginRead(stream.data(), Packet::kReplication);
    mirror->serializeChildren(reader);
    EXPECT_EQ(clientObject, mirror->pObject);
}
