#pragma once
// An engine object whose serialization carries the network role's next-UID
// counter, so that a peer that reads it hands out the same UIDs afterwards.
// Its three hooks are for subclasses and empty here.

#include "engine/core/VekBase.h"

class NetObject : public VekBase {
public:
    NetObject() = default;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void describeProperties(PropertyContainer* container) override;

    virtual void netHook0();
    virtual void netHook1(void* argument);
    virtual void netHook2(void* first, void* second);
};
