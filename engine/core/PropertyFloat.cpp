/*
 * Streams a float member in place, in one of two widths chosen by the property's flags, and
 * converts it to and from text.
 */
#include "engine/core/PropertyFloat.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Packet.h"

ClassInfo& PropertyFloat::staticClassInfo() {
    static ClassInfo record(classNameHash(U"PropertyFloat"), U"PropertyFloat", &Property::staticClassInfo(), sizeof(PropertyFloat), nullptr);
    return record;
}

ClassInfo* PropertyFloat::classInfo() const { return &staticClassInfo(); }

PropertyFloat::PropertyFloat(VString name, std::uint32_t flags, float* member) : Property(std::move(name), flags), member(member) {}

void PropertyFloat::serializeValue(Packet& stream) {
    if ((flags & kHalfFloat) != 0) {
        stream.serializeHalf(*member);
    } else {
        stream.serializeRawFloat(*member);
    }
}

// "%f" prints six decimals, so 0.0000001 becomes "0.000000" and does not survive a trip through
// text.
VString PropertyFloat::toString() { return printfText(U"%f", *member); }

void PropertyFloat::fromString(const VString& text) {
    float value = 0.0f;
    // Parsing goes through a local, so failed text cannot disturb the member.
    if (scanText(text, "%f", &value)) {
        *member = value;
    }
}
