/*
 * Streams an unsigned member as a fixed-size word and converts it to and from text.
 */
#include "engine/core/PropertyUInt32.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Packet.h"

ClassInfo& PropertyUInt32::staticClassInfo() {
    static ClassInfo record(classNameHash(U"PropertyUInt32"), U"PropertyUInt32", &Property::staticClassInfo(), sizeof(PropertyUInt32), nullptr);
    return record;
}

ClassInfo* PropertyUInt32::classInfo() const { return &staticClassInfo(); }

PropertyUInt32::PropertyUInt32(VString name, std::uint32_t flags, std::uint32_t* member) : Property(std::move(name), flags), member(member) {}

// The raw form costs the same four bytes for small and large values alike.
void PropertyUInt32::serializeValue(Packet& stream) { stream.serializeRaw32(*member); }

VString PropertyUInt32::toString() { return printfText(U"%u", *member); }

void PropertyUInt32::fromString(const VString& text) {
    unsigned value = 0;
    // "ff" and "0xff" both give 255; text with no hexadecimal digit at the start leaves the member
    // unchanged.
    if (scanText(text, "%x", &value)) {
        *member = value;
    }
}
