#pragma once
// The byte layout of a WAD archive: a 16-byte header ("VEK WAD ", version,
// entry count), a table of 16-byte entries (name hash, data offset, size,
// stored size) and the entry data, each entry starting on a multiple of 8.
// Every integer is a little-endian u32, read and written field by field.

#include <cstdint>

namespace wad {

inline constexpr std::uint8_t kMagic[8] = {'V', 'E', 'K', ' ', 'W', 'A', 'D', ' '};
inline constexpr std::uint32_t kVersion = 4;
inline constexpr std::uint32_t kHeaderSize = 16;
inline constexpr std::uint32_t kEntrySize = 16;
inline constexpr std::uint32_t kAlignment = 8;

static_assert(sizeof(kMagic) + 4 + 4 == kHeaderSize, "magic, version and count fill the header");
static_assert(kHeaderSize % kAlignment == 0 && kEntrySize % kAlignment == 0,
              "the data after the table starts aligned");

// A deflate stream cannot expand beyond about 1032 times its length; a size
// that claims more is a damaged table, not a real entry.
inline constexpr std::uint64_t kMaxInflateRatio = 1032;

inline std::uint32_t readU32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

inline void writeU32(std::uint8_t* bytes, std::uint32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
    bytes[2] = static_cast<std::uint8_t>(value >> 16);
    bytes[3] = static_cast<std::uint8_t>(value >> 24);
}

// Where the data of the first entry begins in an archive of count entries.
inline constexpr std::uint64_t dataStart(std::uint64_t count) { return kHeaderSize + kEntrySize * count; }

} // namespace wad
