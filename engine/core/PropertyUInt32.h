#pragma once
// A 32-bit unsigned member: 4 raw bytes on streams. Its text prints in decimal
// but is read back as hexadecimal (kept as the engine always did: "16" reads
// as 22).

#include <cstdint>

#include "engine/core/Property.h"

class PropertyUInt32 : public Property {
public:
    PropertyUInt32(VString name, std::uint32_t flags, std::uint32_t* member);

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serializeValue(Packet& stream) override;
    VString toString() override;
    void fromString(const VString& text) override;

    std::uint32_t* member;
};
