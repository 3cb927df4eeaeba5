/*
 * Serves a memory buffer through the engine's file interface. The creator fills the buffer, then
 * read() copies from readCursor and advances it, while seek() repositions it.
 */
#include "engine/core/VFileMemory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/core/Format.h"

namespace {

[[noreturn]] void fail(const VString& text) { throw std::runtime_error(toUtf8(text)); }

} // namespace

VFileMemory::VFileMemory(std::int32_t size) {
    if (size < 0)
        fail(format(U"Negative VFileMemory size (^)", size));
    fileSize = size;
    // make_unique zeroes the array, so bytes the creator leaves unfilled read as 0.
    bytes = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size));
}

std::uint32_t VFileMemory::read(void* buffer, std::uint32_t count, bool mustReadAll) {
    // Clamped because readCursor is public and may lie past the end. With fileSize 10, readCursor
    // 8 and count 5, two bytes are copied.
    const std::int64_t remaining = std::max<std::int64_t>(0, std::int64_t(fileSize) - readCursor);
    const auto available = static_cast<std::uint32_t>(std::min<std::int64_t>(remaining, count));
    if (available < count && mustReadAll) {
        fail(format(U"fread on VFileMemory failed (fileSize=^, requested=^, read=^, readCursor=^)", fileSize, count,
                    available, readCursor));
    }
    if (available > 0)
        std::memcpy(buffer, bytes.get() + readCursor, available);
    readCursor += static_cast<std::int32_t>(available);
    return available;
}

void VFileMemory::seek(std::int32_t position) {
    // position == fileSize is allowed; the next read then finds 0 bytes.
    if (position < 0 || position > fileSize)
        fail(format(U"seek(^) on VFileMemory out of range (fileSize=^)", position, fileSize));
    readCursor = position;
}

void VFileMemory::write(const void*, std::uint32_t) { throw std::runtime_error("Attempt to write to a VFileMemory"); }
