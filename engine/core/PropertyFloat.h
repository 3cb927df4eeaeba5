#pragma once
// A float member: 4 raw bytes on streams, or 16 bits with kHalfFloat.

#include <cstdint>

#include "engine/core/Property.h"

class PropertyFloat : public Property {
public:
    PropertyFloat(VString name, std::uint32_t flags, float* member);

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serializeValue(Packet& stream) override;
    VString toString() override;
    void fromString(const VString& text) override;

    float* member;
};
