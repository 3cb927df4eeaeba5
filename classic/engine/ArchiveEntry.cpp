/*
 * Converts a directory record between its 88 bytes and an entry, assembling the integers byte by
 * byte so that the result does not depend on the machine's byte order.
 */
#include "classic/engine/ArchiveEntry.h"

#include <cstring>

namespace classic {

namespace {

int32_t getI32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void putI32(uint8_t* p, int32_t value) {
    uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

ArchiveEntry ArchiveEntry::read(const uint8_t* record) {
    ArchiveEntry entry;
    // A name without a NUL is taken as its 80 bytes; nothing past the field is read.
    const void* nul = std::memchr(record, 0, nameBytes);
    size_t length = nul ? size_t(static_cast<const uint8_t*>(nul) - record) : nameBytes;
    entry.name.assign(reinterpret_cast<const char*>(record), length);
    entry.offset = getI32(record + nameBytes);
    entry.size = getI32(record + nameBytes + 4);
    return entry;
}

void ArchiveEntry::write(uint8_t* record) const {
    std::memset(record, 0, nameBytes);
    // At most 79 bytes go over the zeroed field, so a NUL always ends the name; an 80-byte name
    // would lose its last byte.
    std::memcpy(record, name.data(), name.size() < nameBytes ? name.size() : nameBytes - 1);
    putI32(record + nameBytes, offset);
    putI32(record + nameBytes + 4, size);
}

}  // namespace classic
