#pragma once
// A network layer with a server role and a client role made by the test, each
// with a mirrored object registered under the same UID: what the program's
// replication layer needs, though the program itself never creates a role.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/NetRole.h"
#include "engine/core/Packet.h"
#include "engine/core/RPC.h"
#include "engine/core/SetStateMessage.h"
#include "engine/core/VekNetwork.h"
#include "tests/core/VekFixture.h"

// An object that counts state changes and can send a call from its hooks.
struct Replicated : VekBase {
    void stateChanged() override {
        ++stateChanges;
        if (sendOnStateChange) {
            sendSetState(100 + stateChanges);
        }
    }
    void remoteHook1() override {
        ++hook1Calls;
        sendSetState(42);
    }
    void sendSetState(std::int32_t value) {
        SetStateMessage message;
        message.target = this;
        message.state = value;
        message.send();
    }
    int stateChanges = 0;
    int hook1Calls = 0;
    bool sendOnStateChange = false;
};

class NetFixture : public VekFixture {
protected:
    void SetUp() override {
        VekFixture::SetUp();
        ClassRegistry::instance().finalize();
        network = std::make_unique<VekNetwork>();
        vek->network = network.get();
        serverRole = std::make_unique<NetRole>(true);
        clientRole = std::make_unique<NetRole>(false);
        serverRoot = new VekBase();
        clientRoot = new VekBase();
        server().rootObject = serverRoot;
        client().rootObject = clientRoot;
        server().registerObject(serverRoot);
        client().registerObject(clientRoot);
        serverObject = new Replicated();
        clientObject = new Replicated();
        serverRoot->addChild(serverObject);
        clientRoot->addChild(clientObject);
        server().registerObject(serverObject);
        client().registerObject(clientObject);
        use(server());
    }
    void TearDown() override {
        // Without a role the registered objects may be deleted directly.
        network->role = nullptr;
        delete serverRoot;
        delete clientRoot;
        serverRole.reset();
        clientRole.reset();
        vek->network = nullptr;
        network.reset();
        VekFixture::TearDown();
    }

    NetRole& server() { return *serverRole; }
    NetRole& client() { return *clientRole; }
    void use(NetRole& role) { network->role = &role; }
    // What the server wrote so far, handed to the client as one stream.
    bool deliverToClient() {
        Packet incoming;
        incoming.beginRead(server().packet.data(), server().packet.flags);
        server().packet.beginWrite(server().packet.flags);
        use(client());
        const bool accepted = client().receive(incoming);
        use(server());
        return accepted;
    }

    std::unique_ptr<VekNetwork> network;
    std::unique_ptr<NetRole> serverRole;
    std::unique_ptr<NetRole> clientRole;
    VekBase* serverRoot = nullptr;
    VekBase* clientRoot = nullptr;
    Replicated* serverObject = nullptr;
    Replicated* clientObject = nullptr;
};
