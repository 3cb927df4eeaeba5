#pragma once
// Replicated VekBase::addChildFirst: the object becomes the target's first child.

#include <cstdint>

#include "engine/core/RPC.h"

class AddChildFirstMessage : public RPC {
public:
    AddChildFirstMessage() { makeMessage(); }

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serialize(Packet& stream) override;
    void describeProperties(PropertyContainer* container) override;
    void execute() override;

    VekBase* object = nullptr;
};
