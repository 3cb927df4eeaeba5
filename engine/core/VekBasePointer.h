#pragma once
// A replicated pointer to another object: an engine object whose one member,
// pObject, travels as an object reference after its replicated children.

#include "engine/core/VekBase.h"

class VekBasePointer : public VekBase {
public:
    VekBasePointer() = default;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serializeChildren(Packet& stream) override;
    void describeProperties(PropertyContainer* container) override;

    VekBase* pObject = nullptr;
};
