#pragma once
// The replicated end of a registered object (NETDELETE): the role forgets the
// object, then it is deleted. VekBase::destroy sends it for registered objects.

#include <cstdint>

#include "engine/core/RPC.h"

class DestroyObjectMessage : public RPC {
public:
    DestroyObjectMessage() { makeMessage(); }

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serialize(Packet& stream) override;
    void describeProperties(PropertyContainer* container) override;
    void execute() override;

    VekBase* object = nullptr;
};
