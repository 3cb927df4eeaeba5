/*
 * Streams an int member in one of two variable-length forms and converts it to and from decimal
 * text.
 */
#include "engine/core/PropertyInt.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Packet.h"

ClassInfo& PropertyInt::staticClassInfo() {
    static ClassInfo record(classNameHash(U"PropertyInt"), U"PropertyInt", &Property::staticClassInfo(), sizeof(PropertyInt), nullptr);
    return record;
}

ClassInfo* PropertyInt::classInfo() const { return &staticClassInfo(); }

PropertyInt::PropertyInt(VString name, std::uint32_t flags, std::int32_t* member) : Property(std::move(name), flags), member(member) {}

void PropertyInt::serializeValue(Packet& stream) {
    if ((flags & kUnsignedVarInt) != 0) {
        // The unsigned form needs its own variable, copied back so that a value just read reaches
        // the member. A member of -1 travels as 4294967295 and returns as -1.
        auto value = static_cast<std::uint32_t>(*member);
        stream.serializeVarUInt(value);
        *member = static_cast<std::int32_t>(value);
    } else {
        stream.serializeVarInt(*member);
    }
}

VString PropertyInt::toString() { return printfText(U"%d", *member); }

void PropertyInt::fromString(const VString& text) {
    int value = 0;
    // Text without a leading number, such as "abc", keeps the old value.
    if (scanText(text, "%d", &value)) {
        *member = value;
    }
}
