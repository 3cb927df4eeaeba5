#pragma once
// Sets the target's state at once (timeInState 0), without stateChanged.

#include <cstdint>

#include "engine/core/RPC.h"

class SetStateMessage : public RPC {
public:
    SetStateMessage() { makeMessage(); }

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serialize(Packet& stream) override;
    void describeProperties(PropertyContainer* container) override;
    void execute() override;

    std::int32_t state = 0;
};
