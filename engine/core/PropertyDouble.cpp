/*
 * Narrows a double to a float for streams, and converts it to and from text at full double type.
 */
#include "engine/core/PropertyDouble.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Packet.h"

ClassInfo& PropertyDouble::staticClassInfo() {
    static ClassInfo record(classNameHash(U"PropertyDouble"), U"PropertyDouble", &Property::staticClassInfo(), sizeof(PropertyDouble), nullptr);
    return record;
}

ClassInfo* PropertyDouble::classInfo() const { return &staticClassInfo(); }

PropertyDouble::PropertyDouble(VString name, std::uint32_t flags, double* member) : Property(std::move(name), flags), member(member) {}

void PropertyDouble::serializeValue(Packet& stream) {
    // The narrowed copy is stored back even when writing, so a member of 0.1 becomes about
    // 0.100000001 on the sending side too.
    auto value = static_cast<float>(*member);
    if ((flags & kHalfFloat) != 0) {
        stream.serializeHalf(value);
    } else {
        stream.serializeRawFloat(value);
    }
    *member = value;
}

VString PropertyDouble::toString() { return printfText(U"%f", *member); }

void PropertyDouble::fromString(const VString& text) {
    double value = 0.0;
    // "%lf" matches the double it fills; unreadable text leaves the member as it was.
    if (scanText(text, "%lf", &value)) {
        *member = value;
    }
}
