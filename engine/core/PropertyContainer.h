#pragma once
// A group of properties: its children are the properties of one object or of
// one nested part of it. The stream holds bare values, no names, tags or
// counts: it relies on reader and writer building the same tree and so
// walking it in the same order.

#include <cstdint>

#include "engine/core/Property.h"

class PropertyContainer : public Property {
public:
    PropertyContainer(VString name, std::uint32_t flags);

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // The children in order, leaving out those flagged kSkipOnReplication or
    // kSkipOnLocal, kWriteOnly ones when reading and kReadOnly ones when writing.
    void serializeValue(Packet& stream) override;
    // "..." with children, "(empty)" without.
    VString toString() override;
    // "name(a=1,b=2)".
    VString describeProperty() override;
};
