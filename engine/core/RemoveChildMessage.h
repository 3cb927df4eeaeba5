#pragma once
// Replicated VekBase::removeChild: the object leaves the target's children (it is not deleted).

#include <cstdint>

#include "engine/core/RPC.h"

class RemoveChildMessage : public RPC {
public:
    RemoveChildMessage() { makeMessage(); }

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serialize(Packet& stream) override;
    void describeProperties(PropertyContainer* container) override;
    void execute() override;

    VekBase* object = nullptr;
};
