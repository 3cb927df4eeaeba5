#pragma once
// One entry of an opened archive, as the file manager keeps it: where the
// bytes of a name are. The record for an archive's own name (its guard
// against being opened twice) has zero offset and sizes.

#include <cstdint>

#include "engine/core/VString.h"

struct WadEntry {
    VString archivePath;
    std::uint32_t nameHash = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t storedSize = 0;

    // Raw entries hold the file's bytes as they are; others one zlib stream.
    bool isRaw() const { return storedSize == size; }
};
