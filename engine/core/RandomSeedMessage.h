#pragma once
// Reseeds the role's shared generator on every side. While the role keeps its
// random numbers in lockstep, only a call that runs on both sides may do so.

#include <cstdint>

#include "engine/core/RPC.h"

class RandomSeedMessage : public RPC {
public:
    RandomSeedMessage() { makeMessage(); }

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serialize(Packet& stream) override;
    void describeProperties(PropertyContainer* container) override;
    void execute() override;

    std::uint32_t seed = 0;
};
