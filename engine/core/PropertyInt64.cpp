/*
 * Registers the class and holds the member's address; streaming and text calls land in Property's
 * empty defaults, so the member is never touched.
 */
#include "engine/core/PropertyInt64.h"

#include "engine/core/ClassInfo.h"

ClassInfo& PropertyInt64::staticClassInfo() {
    static ClassInfo record(classNameHash(U"PropertyInt64"), U"PropertyInt64", &Property::staticClassInfo(), sizeof(PropertyInt64), nullptr);
    return record;
}

ClassInfo* PropertyInt64::classInfo() const { return &staticClassInfo(); }

PropertyInt64::PropertyInt64(VString name, std::uint32_t flags, std::int64_t* member) : Property(std::move(name), flags), member(member) {}
