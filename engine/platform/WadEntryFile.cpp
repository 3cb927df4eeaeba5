/*
 * Shifts positions by entryOffset and clips reads to the entry's size, so the wrapped archive file
 * seems to begin and end with the entry. The archive's own position must stay at entryOffset +
 * readCursor, because read continues from wherever the archive stands.
 */
#include "engine/platform/WadEntryFile.h"

#include <stdexcept>
#include <string>

WadEntryFile::WadEntryFile(std::unique_ptr<VFileBase> archiveFile, std::uint32_t offset, std::uint32_t size)
    : archive(std::move(archiveFile)), entryOffset(offset) {
    fileSize = static_cast<std::int32_t>(size);
    archive->seek(static_cast<std::int32_t>(entryOffset));
}

WadEntryFile::~WadEntryFile() = default;

std::uint32_t WadEntryFile::read(void* buffer, std::uint32_t count, bool mustReadAll) {
    // In a 100-byte entry with the cursor at 90, a request for 20 bytes is cut to 10, or throws
    // when mustReadAll is set.
    const std::uint32_t remaining = static_cast<std::uint32_t>(fileSize - readCursor);
    if (count > remaining) {
        if (mustReadAll) {
            throw std::runtime_error("Read past the end of an archive entry (" + std::to_string(count) +
                                     " bytes wanted, " + std::to_string(remaining) + " left).");
        }
        count = remaining;
    }
    if (count == 0)
        return 0;
    const std::uint32_t got = archive->read(buffer, count, mustReadAll);
    // Counts the bytes delivered, not those requested, so a short read keeps both positions in
    // step.
    readCursor += static_cast<std::int32_t>(got);
    return got;
}

void WadEntryFile::seek(std::int32_t position) {
    if (position < 0 || position > fileSize)
        throw std::runtime_error("Seek outside an archive entry (position " + std::to_string(position) + ").");
    // The archive moves first: if its seek throws, readCursor is still unchanged.
    archive->seek(static_cast<std::int32_t>(entryOffset + static_cast<std::uint32_t>(position)));
    readCursor = position;
}

void WadEntryFile::write(const void*, std::uint32_t) {
    throw std::runtime_error("Archive entries are read-only.");
}
