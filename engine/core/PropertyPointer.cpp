/*
 * Carries an object pointer through streams and text. The property's flags and the stream together
 * pick one of three encodings, while text goes through the current resource directory when there
 * is one. New values are stored through the virtual set, so a derived class can step in on each
 * change.
 */
#include "engine/core/PropertyPointer.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Format.h"
#include "engine/core/Packet.h"
#include "engine/core/ResourceDirectory.h"

ClassInfo& PropertyPointer::staticClassInfo() {
    static ClassInfo record(classNameHash(U"PropertyPointer"), U"PropertyPointer", &Property::staticClassInfo(),
                            sizeof(PropertyPointer), nullptr);
    return record;
}

ClassInfo* PropertyPointer::classInfo() const { return &staticClassInfo(); }

PropertyPointer::PropertyPointer(VString name, std::uint32_t flags, VekBase** member, ClassInfo* pointeeClass)
    : Property(std::move(name), flags), member(member), pointeeClass(pointeeClass) {}

void PropertyPointer::set(VekBase* value) { *member = value; }

void PropertyPointer::serializeValue(Packet& stream) {
    VekBase* value = *member;
    // Raw form needs the flag, a local stream and noRawPointers at zero. If one is missing, a
    // kRawPointer property falls back to an object reference, even with kResource set, because the
    // next test excludes it.
    if ((flags & kRawPointer) != 0 && (stream.flags & Packet::kLocal) != 0 && stream.noRawPointers == 0) {
        stream.serializeRawPointer(value);
    } else if ((flags & kResource) != 0 && (flags & kRawPointer) == 0) {
        stream.serializeResourceObject(value);
    } else {
        stream.serializeObjectRef(value);
    }
    set(value);
}

VString PropertyPointer::toString() {
    VekBase* value = *member;
    if (ResourceDirectory* directory = ResourceDirectory::current(); directory != nullptr && value != nullptr) {
        VString resourceName = directory->nameOf(value);
        if (!resourceName.empty()) {
            return resourceName;
        }
    }
    if (value == nullptr) {
        return U"NULL";
    }
    // format uses ^ as its placeholder, so the literal caret is made by printfText and passed in
    // as an argument.
    return format(U"^", printfText(U"^%p", static_cast<const void*>(value)));
}

void PropertyPointer::fromString(const VString& text) {
    if (ResourceDirectory* directory = ResourceDirectory::current()) {
        // Names are tried before numbers, so a resource called "0" wins over the null reading.
        if (VekBase* resource = directory->find(text, false)) {
            set(resource);
            return;
        }
    }
    unsigned long long number = 0;
    // "0" and "0x0" clear the member; "1f" parses but is ignored.
    if (scanText(text, "%llx", &number) && number == 0) {
        set(nullptr);
    }
}

VString PropertyPointer::describeProperty() {
    VekBase* value = *member;
    if (value == nullptr) {
        return format(U"^:NULL", name);
    }
    return format(U"^:^^", name, value->classInfo()->name, value->objectUID);
}
