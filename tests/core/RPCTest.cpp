/*
 * Checks how calls on replicated objects run on the server, travel in its packet and run again on
 * the client. A typical test fills a message, puts it on the server's stream with send(), runs it
 * on the spot with executeLocal(), and then compares the object and the packet bytes.
 * deliverToClient() replays that packet on the client's counterpart object. The tests work on the
 * fixture's serverObject and clientObject, so one that destroys either of them also clears the
 * pointer.
 */
#include <gtest/gtest.h>

#include "engine/core/ClassInfo.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/DestroyObjectMessage.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/RandomSeedMessage.h"
#include "engine/core/RemoteHook1Message.h"
#include "engine/core/SetStateDelayedMessage.h"
#include "engine/core/VekException.h"
#include "tests/core/NetTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using RPCTest = NetFixture;

// The expected packets hold the class number as one byte. Without the range check a number such as
// 300 would be cut to 44 by the cast.
std::uint8_t rpcClassByte(ClassInfo& record) {
    EXPECT_LT(record.classId, 128);
    return static_cast<std::uint8_t>(record.classId);
}

} // namespace

TEST_F(RPCTest, ServerSendsAndRunsSetStateClientRunsItFromTheStream) {
    SetStateMessage message;
    message.target = serverObject;
    message.state = 5;
    serverObject->timeInState = 3.0;
    message.send();
    message.executeLocal();
    EXPECT_EQ(5, serverObject->state);
    EXPECT_EQ(0.0, serverObject->timeInState);
    // Setting a state directly does not count as a state change here; the delayed message below
    // does.
    EXPECT_EQ(0, serverObject->stateChanges);
    // Kind 3 in a group byte, the class number, the target's UID, the state.
    EXPECT_EQ((Bytes{0x03, rpcClassByte(SetStateMessage::staticClassInfo()), 0x02, 0x05}), server().packet.data());
    EXPECT_EQ(1u, server().statistics.currentSecond(server().now())->kindCounts[3]);
    EXPECT_EQ(0, server().inServerCall);
    EXPECT_EQ(0, server().inClientCall);

    // A non-zero time is planted first, so the 0.0 below proves that the replayed call reset it.
    clientObject->timeInState = 2.0;
    EXPECT_TRUE(deliverToClient());
    EXPECT_EQ(5, clientObject->state);
    EXPECT_EQ(0.0, clientObject->timeInState);
    EXPECT_EQ(0, clientObject->stateChanges);
}

// Clients run the hook themselves and make its nested call there, so sending the nested call as
// well would apply it twice.
TEST_F(RPCTest, CallsInsideACallThatClientsRunAreNotSentAgain) {
    RemoteHook1Message hook;
    hook.target = serverObject;
    hook.send();
    hook.executeLocal();
    EXPECT_EQ(1, serverObject->hook1Calls);
    // Only the hook call is on the stream: its nested SetState is not echoed.
    EXPECT_EQ((Bytes{0x03, rpcClassByte(RemoteHook1Message::staticClassInfo()), 0x02}), server().packet.data());
}

// The three steps share one object and build on each other: the state goes from 1 to 6 at once,
// then from 6 to 8 by countdown.
TEST_F(RPCTest, DelayedStateOnTheServer) {
    SetStateDelayedMessage message;
    message.target = serverObject;

    // Delay 0 with the pending state already equal: nothing, even though the
    // current state differs.
    serverObject->state = 1;
    // State 1 and pending state 4 differ, so an unchanged state shows that the message is compared
    // with stateGoto, not with state.
    serverObject->stateGoto = 4;
    message.state = 4;
    message.delay = 0.0;
    message.executeLocal();
    EXPECT_EQ(1, serverObject->state);
    EXPECT_EQ(0, serverObject->stateChanges);

    // Negative delay switches at once, and calls made by stateChanged reach
    // the clients.
    serverObject->sendOnStateChange = true;
    message.state = 6;
    message.delay = -1.0;
    message.executeLocal();
    EXPECT_EQ(6, serverObject->state);
    EXPECT_EQ(1, serverObject->stateChanges);
    EXPECT_EQ(-1.0, serverObject->stateLeft);
    EXPECT_FALSE(server().packet.data().empty());
    // Switched off again so that the change at the end of the countdown makes no further call.
    serverObject->sendOnStateChange = false;

    // A positive delay starts the countdown of the updates.
    message.state = 8;
    message.delay = 2.5;
    message.executeLocal();
    EXPECT_EQ(6, serverObject->state);
    EXPECT_EQ(8, serverObject->stateGoto);
    // A delay of 2.5 in steps of 0.5 takes five updates: four leave 0.5 to go, and the fifth
    // switches the state.
    for (int i = 0; i < 4; ++i) {
        serverObject->update(0.0, 0.5);
    }
    EXPECT_EQ(6, serverObject->state);
    serverObject->update(0.0, 0.5);
    EXPECT_EQ(8, serverObject->state);
    EXPECT_EQ(2, serverObject->stateChanges);
}

TEST_F(RPCTest, DelayedStateOnAClientOnlyRecordsThePendingState) {
    // Makes the client the current side, so executeLocal() takes the client's path: stateGoto is
    // stored, while state and stateLeft stay as they were.
    use(client());
    SetStateDelayedMessage message;
    message.target = clientObject;
    message.state = 3;
    message.delay = 1.0;
    message.executeLocal();
    EXPECT_EQ(3, clientObject->stateGoto);
    EXPECT_EQ(0, clientObject->state);
    EXPECT_EQ(0.0, clientObject->stateLeft);
    EXPECT_EQ(0, client().inServerCall);
}

TEST_F(RPCTest, DelayTravelsAsAHalfFloat) {
    SetStateDelayedMessage message;
    message.target = serverObject;
    message.state = 2;
    message.delay = 0.1;
    message.send();
    // send() rounds the delay in the message itself to single precision, so a local run after it
    // uses the rounded value, not the original 0.1.
    EXPECT_EQ(static_cast<double>(0.1f), message.delay);
    EXPECT_TRUE(deliverToClient());
    EXPECT_EQ(2, clientObject->stateGoto);
}

TEST_F(RPCTest, DestroyingARegisteredObjectOnTheServer) {
    ObjectRef watch;
    watch.assign(serverObject);
    // Copied now because the object is gone after destroy(), while its number is still needed for
    // the lookups and the packet.
    const std::int32_t uid = serverObject->objectUID;
    serverObject->destroy();
    EXPECT_EQ(nullptr, watch.get());
    EXPECT_EQ(nullptr, server().findObject(uid));
    // Kind 3, the destroy message's class, the role's root object, the object.
    EXPECT_EQ((Bytes{0x03, rpcClassByte(DestroyObjectMessage::staticClassInfo()),
                     static_cast<std::uint8_t>(serverRoot->objectUID), static_cast<std::uint8_t>(uid)}),
              server().packet.data());
    serverObject = nullptr;

    EXPECT_TRUE(deliverToClient());
    EXPECT_EQ(nullptr, client().findObject(uid));
    // The replayed call also takes the object out of its parent's child list.
    EXPECT_EQ(0, clientRoot->childCount);
    clientObject = nullptr;
}

TEST_F(RPCTest, ClientMayNotDestroyRegisteredObjectsOnItsOwn) {
    use(client());
    try {
        // The exception must come before anything is deleted; the lookup after the catch block
        // relies on the object still being alive.
        clientObject->destroy();
        FAIL() << "a client deleted a replicated object";
    } catch (const VekException& error) {
        const VString expected = U"Can't call 'VekBase::" + DestroyObjectMessage::staticClassInfo().name + U"' client-side.";
        EXPECT_NE(VString::npos, error.message.find(expected));
    }
    EXPECT_EQ(clientObject, client().findObject(clientObject->objectUID));

    // Inside the local run of a call that the server runs, it may.
    RemoteHook1Message carrier;
    // The override places destroy() inside the run of a call, which is the one difference from the
    // refused attempt above.
    struct DestroyOnHook : Replicated {
        void remoteHook1() override { destroy(); }
    };
    auto* doomed = new DestroyOnHook();
    clientRoot->addChild(doomed);
    client().registerObject(doomed);
    carrier.target = doomed;
    carrier.executeLocal();
    // One child is left, clientObject; the doomed one has been removed.
    EXPECT_EQ(1, clientRoot->childCount);
}

TEST_F(RPCTest, WithoutARoleObjectsAreDeletedDirectly) {
    network->role = nullptr;
    const int before = liveObjects();
    auto* object = new VekBase();
    // The UID makes the object look registered, yet with no role there is nobody to tell, and both
    // ways of deleting must free it.
    object->objectUID = 12;
    object->destroy();
    auto* deleted = new VekBase();
    deleted->objectUID = 13;
    delete deleted;
    EXPECT_EQ(before, liveObjects());
}

TEST_F(RPCTest, DirectDeletionOfARegisteredObjectIsReportedAndForgotten) {
    const std::int32_t uid = serverObject->objectUID;
    // Bypasses destroy(). The server must still drop its entry, or findObject() would return a
    // dangling pointer.
    delete serverObject;
    serverObject = nullptr;
    EXPECT_EQ(nullptr, server().findObject(uid));
}

TEST_F(RPCTest, SharedRandomReseedsOnlyInLockstepCalls) {
    RandomSeedMessage message;
    message.target = serverObject;
    message.seed = 42;
    server().randomInLockstep = 1;
    message.executeLocal();
    Pcg32 expected;
    expected.seed(42, 0);
    // Equal first draws show that the shared generator was seeded with the message's 42 and a
    // second argument of 0.
    EXPECT_EQ(expected.next(), server().sharedRandom.next());

    // Run outside a call that both sides run: the assertion of the lockstep.
    EXPECT_THROW(message.execute(), VekException);
    server().randomInLockstep = 0;
    EXPECT_NO_THROW(message.execute());
}

TEST_F(RPCTest, UnregisteredObjectsAreDeletedDirectlyEvenWithARole) {
    // Never registered, so destroy() deletes it at once and puts nothing in the packet.
    auto* local = new Replicated();
    serverRoot->addChild(local);
    ObjectRef watch;
    watch.assign(local);
    local->destroy();
    EXPECT_EQ(nullptr, watch.get());
    EXPECT_TRUE(server().packet.data().empty());
}
