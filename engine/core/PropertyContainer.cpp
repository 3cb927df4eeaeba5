/*
 * Streams and describes a group by handing the call to each child property in list order. A nested
 * container is itself a child property, so whole trees are walked by the same virtual calls.
 */
#include "engine/core/PropertyContainer.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Packet.h"

ClassInfo& PropertyContainer::staticClassInfo() {
    static ClassInfo record(classNameHash(U"PropertyContainer"), U"PropertyContainer", &Property::staticClassInfo(),
                            sizeof(PropertyContainer), nullptr);
    return record;
}

ClassInfo* PropertyContainer::classInfo() const { return &staticClassInfo(); }

PropertyContainer::PropertyContainer(VString name, std::uint32_t flags) : Property(std::move(name), flags) {}

void PropertyContainer::serializeValue(Packet& stream) {
    for (ChildIterator it(this, 0); it.next();) {
        auto* child = dynamic_cast<Property*>(it.current);
        // Only the child's flags are tested, not the stream's: either skip flag leaves the child
        // out here on every stream.
        if (child == nullptr || (child->flags & (kSkipOnReplication | kSkipOnLocal)) != 0) {
            continue;
        }
        // A zero writing field means the stream is reading, so a child with both kWriteOnly and
        // kReadOnly never streams.
        if ((child->flags & kWriteOnly) != 0 && stream.writing == 0) {
            continue;
        }
        if ((child->flags & kReadOnly) != 0 && stream.writing != 0) {
            continue;
        }
        child->serializeValue(stream);
    }
}

VString PropertyContainer::toString() { return firstChild != nullptr ? VString(U"...") : VString(U"(empty)"); }

VString PropertyContainer::describeProperty() {
    VString text = name + U"(";
    for (ChildIterator it(this, 0); it.next();) {
        auto* child = dynamic_cast<Property*>(it.current);
        if (child == nullptr) {
            continue;
        }
        // A child with a sibling before it writes the comma first, so no trailing comma has to be
        // removed.
        if (child->prev != nullptr) {
            text += U",";
        }
        text += child->describeProperty();
    }
    return text + U")";
}
