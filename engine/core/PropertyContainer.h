#pragma once
// A group of properties: its children are the properties of one object or of
// one nested part of it. Writing and reading a tree built by the same code
// visit the same properties in the same order, so the stream carries no
// names, tags or counts of its own.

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
