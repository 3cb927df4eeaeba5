#pragma once
// Replicated change to a pending state: at once (delay 0 or negative) or after
// a countdown of `delay` seconds of updates. Clients only learn the pending
// state; the server's switch reaches them through its own messages.

#include <cstdint>

#include "engine/core/RPC.h"

class SetStateDelayedMessage : public RPC {
public:
    SetStateDelayedMessage() { makeMessage(); }

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serialize(Packet& stream) override;
    void describeProperties(PropertyContainer* container) override;
    void execute() override;

    std::int32_t state = 0;
    double delay = 0.0;
};
