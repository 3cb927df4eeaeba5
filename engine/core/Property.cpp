/*
 * Supplies the defaults that concrete property kinds override: a plain property streams no value,
 * prints empty text and ignores text given to it. Its serialize visits child objects, while
 * serializeValue is a separate path for bare member values.
 */
#include "engine/core/Property.h"

#include <cstdio>

#include "engine/core/ClassInfo.h"
#include "engine/core/Format.h"
#include "engine/core/Packet.h"

ClassInfo& Property::staticClassInfo() {
    static ClassInfo record(classNameHash(U"Property"), U"Property", &VekBase::staticClassInfo(), sizeof(Property),
                            nullptr);
    return record;
}

ClassInfo* Property::classInfo() const { return &staticClassInfo(); }

Property::Property(VString name, std::uint32_t flags) : flags(flags), name(std::move(name)) {}

// A skip flag counts only with its matching stream bit, so a kSkipOnLocal property still passes on
// a stream without kLocal.
bool Property::skippedBy(const Packet& stream) const {
    return ((flags & kSkipOnReplication) != 0 && (stream.flags & Packet::kReplication) != 0) ||
           ((flags & kSkipOnLocal) != 0 && (stream.flags & Packet::kLocal) != 0);
}

void Property::serialize(Packet& stream) {
    if (skippedBy(stream)) {
        return;
    }
    for (ChildIterator it(this, 0); it.next();) {
        if (VekBase* child = asObject(it.current)) {
            child->serialize(stream);
        }
    }
}

void Property::serializeValue(Packet&) {}

VString Property::toString() { return VString(); }

void Property::fromString(const VString&) {}

VString Property::describeProperty() { return format(U"^=^", name, toString()); }

bool scanText(const VString& text, const char* scanfTemplate, void* value) {
    // The texts are parsed as the wide scanf of the platform would: numbers are
    // ASCII, so the UTF-8 form reads alike.
    std::string narrow;
    try {
        narrow = toUtf8(text);
    } catch (const std::exception&) {
        // Text that cannot be converted counts as unreadable instead of throwing at the caller.
        return false;
    }
    // Empty text gives EOF, not 1, and so fails; "12abc" with "%d" succeeds as 12.
    return std::sscanf(narrow.c_str(), scanfTemplate, value) == 1;
}
