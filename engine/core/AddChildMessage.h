#pragma once
// Replicated VekBase::addChild: the object becomes the target's last child.

#include <cstdint>

#include "engine/core/RPC.h"

class AddChildMessage : public RPC {
public:
    AddChildMessage() { makeMessage(); }

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serialize(Packet& stream) override;
    void describeProperties(PropertyContainer* container) override;
    void execute() override;

    VekBase* object = nullptr;
};
