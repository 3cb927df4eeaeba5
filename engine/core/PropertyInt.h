#pragma once
// A 32-bit signed member: a signed variable-length integer on streams (an unsigned
// one with kUnsignedVarInt), decimal text.

#include <cstdint>

#include "engine/core/Property.h"

class PropertyInt : public Property {
public:
    PropertyInt(VString name, std::uint32_t flags, std::int32_t* member);

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serializeValue(Packet& stream) override;
    VString toString() override;
    void fromString(const VString& text) override;

    std::int32_t* member;
};
