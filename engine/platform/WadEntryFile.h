#pragma once
// A raw archive entry handed out as a file of its own: positions 0 to size
// map onto the entry's bytes inside the archive, and nothing before or after
// them can be read. The archive is opened for each entry file.

#include <cstdint>
#include <memory>

#include "engine/core/VFileBase.h"

class WadEntryFile : public VFileBase {
public:
    // archive must be open for reading; the entry [offset, offset + size)
    // must lie inside it (the archive's table was checked when it was read).
    WadEntryFile(std::unique_ptr<VFileBase> archive, std::uint32_t offset, std::uint32_t size);
    ~WadEntryFile() override;

    // Transfers min(remaining, count) bytes. When fewer than count are left and
    // mustReadAll is set, throws and transfers nothing.
    std::uint32_t read(void* buffer, std::uint32_t count, bool mustReadAll) override;
    // Positions outside 0..fileSize throw std::runtime_error and leave the
    // cursor where it was.
    void seek(std::int32_t position) override;
    // Always throws: entries are read-only.
    void write(const void* buffer, std::uint32_t count) override;

    std::int32_t readCursor = 0;

private:
    std::unique_ptr<VFileBase> archive;
    std::uint32_t entryOffset;
};
