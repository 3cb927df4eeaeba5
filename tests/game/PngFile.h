/*
 * Builds a complete PNG in memory and saves it in one go. Pixels are cut to three bytes each,
 * compressed as a single zlib stream and framed by chunk, which relies on putU32 for big-endian
 * numbers. Bytes are appended in file order, so the order of the calls is the layout of the file.
 */
#pragma once
// Frames that tests capture, written as PNG files (8-bit RGB, alpha dropped)
// for a reviewer to look at.

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/MemoryImageFile.h"

namespace pngfile {

inline void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

inline void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    putU32(out, std::uint32_t(data.size()));
    // Taken after the length, because the checksum covers type and data but not the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Writes the image (rows top first, pixels R, G, B, A in memory); false when it failed.
inline bool write(const MemoryImageFile& image, const std::filesystem::path& path) {
    std::vector<std::uint8_t> raw;
    raw.reserve(std::size_t(image.height) * (std::size_t(image.width) * 3 + 1));
    for (int y = 0; y < image.height; ++y) {
        // Filter byte 0, an unfiltered row; a row of 2 pixels takes 1 + 2 * 3 = 7 bytes.
        raw.push_back(0);
        const auto* row = reinterpret_cast<const std::uint8_t*>(image.row(y));
        for (int x = 0; x < image.width; ++x) raw.insert(raw.end(), row + 4 * x, row + 4 * x + 3);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    // packedSize goes in as the capacity and comes back as the bytes used.
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) return false;
    packed.resize(packedSize);
    std::vector<std::uint8_t> header;
    putU32(header, std::uint32_t(image.width));
    putU32(header, std::uint32_t(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    // Flushing brings a late write error into the result.
    return bool(file.flush());
}

}  // namespace pngfile
