#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace classic {

// One 88-byte directory record of the classic archive: an 80-byte NUL-terminated name, then the
// absolute offset and the size of the file's bytes, both little-endian i32. The reader and the
// packer share this code so the two can never disagree on the layout.
class ArchiveEntry {
public:
    static constexpr size_t nameBytes = 80;
    static constexpr size_t recordBytes = 88;

    std::string name;  // bytes up to the first NUL (all 80 when there is none)
    int32_t offset = 0;
    int32_t size = 0;

    // Decodes one record from exactly recordBytes bytes.
    static ArchiveEntry read(const uint8_t* record);
    // Encodes into exactly recordBytes bytes; the name must be shorter than nameBytes so that its
    // NUL fits (the packer checks this before calling).
    void write(uint8_t* record) const;
};

static_assert(ArchiveEntry::recordBytes == ArchiveEntry::nameBytes + 8);

}  // namespace classic
