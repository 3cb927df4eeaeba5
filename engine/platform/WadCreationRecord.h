#pragma once
// A file recorded during an archive-creation run: which archive it goes to,
// and, while the archive is written, the bytes to store and the zero bytes
// that align them.

#include <cstdint>

#include "engine/core/ByteBlock.h"
#include "engine/core/VString.h"

struct WadCreationRecord {
    VString name;
    std::uint32_t nameHash = 0;
    VString archiveName;
    std::uint32_t size = 0;
    std::uint32_t storedSize = 0;
    ByteBlock data;
    std::uint32_t gapBytes = 0;
};
