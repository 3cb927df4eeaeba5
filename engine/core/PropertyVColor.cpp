/*
 * Packs a colour into one word for streams and text, and unpacks that word to set the member.
 */
#include "engine/core/PropertyVColor.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Packet.h"

ClassInfo& PropertyVColor::staticClassInfo() {
    static ClassInfo record(classNameHash(U"PropertyVColor"), U"PropertyVColor", &Property::staticClassInfo(), sizeof(PropertyVColor), nullptr);
    return record;
}

ClassInfo* PropertyVColor::classInfo() const { return &staticClassInfo(); }

PropertyVColor::PropertyVColor(VString name, std::uint32_t flags, VColor* member) : Property(std::move(name), flags), member(member) {}

void PropertyVColor::serializeValue(Packet& stream) {
    // Packing before the call and unpacking after it lets the same lines serve both writing and
    // reading.
    std::uint32_t word = member->toArgb();
    stream.serializeRaw32(word);
    *member = VColor::fromArgb(word);
}

// Zero padding keeps all eight digits, so a colour with alpha 0 prints as "00ff8000".
VString PropertyVColor::toString() { return printfText(U"%08x", member->toArgb()); }

void PropertyVColor::fromString(const VString& text) {
    unsigned word = 0;
    // Six digits such as "ff0000" leave the top byte zero, giving alpha 0.
    if (scanText(text, "%x", &word)) {
        *member = VColor::fromArgb(word);
    }
}
