#pragma once
// A 64-bit signed member. The class is registered so that class numbers match
// between builds, but it has no operations: it neither streams nor prints.

#include <cstdint>

#include "engine/core/Property.h"

class PropertyInt64 : public Property {
public:
    PropertyInt64(VString name, std::uint32_t flags, std::int64_t* member);

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    std::int64_t* member;
};
