#pragma once
// A pointer member: on streams an object reference, a resource name (with
// kResource) or, on local streams that allow it, the raw pointer (with
// kRawPointer); as text the resource name, "^" and the address, or "NULL".

#include <cstdint>

#include "engine/core/Property.h"

class PropertyPointer : public Property {
public:
    PropertyPointer(VString name, std::uint32_t flags, VekBase** member, ClassInfo* pointeeClass);

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    void serializeValue(Packet& stream) override;
    VString toString() override;
    // A resource name sets that resource and a text reading as 0 sets null.
    // Other text is ignored, so a stray number can never become an address.
    void fromString(const VString& text) override;
    // "name:Class<uid>" or "name:NULL".
    VString describeProperty() override;
    // Every path that changes the member ends here.
    virtual void set(VekBase* value);

    VekBase** member;
    ClassInfo* pointeeClass;
};
