#pragma once
// A colour member: one 0xAARRGGBB word as 4 raw bytes on streams, and eight
// lower-case hexadecimal digits aarrggbb as text.

#include <cstdint>

#include "engine/core/Property.h"
#include "engine/core/VColor.h"

class PropertyVColor : public Property {
public:
    PropertyVColor(VString name, std::uint32_t flags, VColor* member);

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serializeValue(Packet& stream) override;
    VString toString() override;
    void fromString(const VString& text) override;

    VColor* member;
};
