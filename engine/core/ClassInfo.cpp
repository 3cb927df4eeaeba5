/*
 * Fills in a class record and hands it to a registry as part of construction, so a record is
 * registered as soon as it exists. The public constructors differ only in where the name and
 * registry come from. Kind tests then follow the parent links upward.
 */
#include "engine/core/ClassInfo.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/NameHash.h"

ClassInfo::ClassInfo(std::uint32_t nameHash, VString name, ClassInfo* parent, std::uint32_t objectSize,
                     Factory factory)
    : ClassInfo(ClassRegistry::instance(), nameHash, std::move(name), parent, objectSize, factory) {}

ClassInfo::ClassInfo(ByHash, std::uint32_t nameHash, ClassInfo* parent, std::uint32_t objectSize, Factory factory)
    : ClassInfo(ClassRegistry::instance(), nameHash, hashName(nameHash), parent, objectSize, factory) {}

ClassInfo::ClassInfo(ClassRegistry& registry, std::uint32_t nameHash, VString name, ClassInfo* parent,
                     std::uint32_t objectSize, Factory factory)
    : name(std::move(name)), nameHash(nameHash), objectSize(objectSize), factory(factory) {
    registerInto(registry, parent);
}

ClassInfo::~ClassInfo() = default;

void ClassInfo::registerInto(ClassRegistry& registry, ClassInfo* parentRecord) {
    // A root class names itself as its parent.
    parent = parentRecord == this ? nullptr : parentRecord;
    // Stays -1 until ClassRegistry::finalize numbers the records.
    classId = -1;
    firstChild = nullptr;
    nextSibling = nullptr;
    registry.add(this);
}

bool ClassInfo::isKindOf(const ClassInfo* base) const {
    // Root records have a null parent, which ends the walk; a null base therefore yields false.
    for (const ClassInfo* record = this; record != nullptr; record = record->parent) {
        if (record == base) {
            return true;
        }
    }
    return false;
}

VString ClassInfo::hashName(std::uint32_t nameHash) {
    static constexpr char32_t kDigits[] = U"0123456789abcdef";
    VString text(9, U'_');
    for (int i = 0; i < 8; ++i) {
        // Digits are filled from the right: for 0x2d933d1f, i = 0 writes "f" at index 8 and i = 7
        // writes "2" at index 1, giving "_2d933d1f". Leading zeros are kept.
        text[8 - i] = kDigits[(nameHash >> (4 * i)) & 0xF];
    }
    return text;
}
