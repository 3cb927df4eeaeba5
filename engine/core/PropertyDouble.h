#pragma once
// A double member. On streams it travels as a float (4 raw bytes, or 16 bits with
// kHalfFloat), and the member takes the converted value in both directions so
// that writer and reader hold the same number afterwards.

#include <cstdint>

#include "engine/core/Property.h"

class PropertyDouble : public Property {
public:
    PropertyDouble(VString name, std::uint32_t flags, double* member);

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serializeValue(Packet& stream) override;
    VString toString() override;
    void fromString(const VString& text) override;

    double* member;
};
