/*
 * Converts pixels to bytes, compresses all rows in a single zlib call and assembles the complete
 * PNG in memory before touching the disk, so a failed compression leaves no file behind. Each
 * section passes through chunk, which frames it with a length and a checksum.
 */
#pragma once

// Writes a 16-bit DirectDraw surface as an RGB PNG, so that a reviewer can look at the frames an
// end-to-end test checked.

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/ddraw/DirectDrawSurface.h"

namespace frame_capture {

inline void putBig32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// type must hold at least four characters; exactly four are copied, without the terminator.
inline void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and data but not the
    // length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Spreads a colour channel of `bits` bits over 0..255.
inline unsigned char expand(std::uint32_t value, int bits) {
    // Multiplying before dividing keeps the precision: for 5 bits, 16 gives 4080 / 31 = 131 and 31
    // gives 255.
    return static_cast<unsigned char>(value * 255 / ((1u << bits) - 1));
}

inline bool writePng(const host::DirectDrawSurface& surface, const std::filesystem::path& path) {
    const int w = surface.width(), h = surface.height();
    // A green mask of 0x07E0 means six green bits; any other mask is read as 5-5-5, ignoring the
    // top bit.
    const bool is565 = surface.format().dwGBitMask == 0x07E0;
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<std::size_t>(h) * (w * 3 + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < w; ++x) {
            const std::uint16_t p = surface.pixel(x, y);
            if (is565) {
                raw.push_back(expand(p >> 11, 5));
                raw.push_back(expand((p >> 5) & 0x3F, 6));
            } else {
                raw.push_back(expand((p >> 10) & 0x1F, 5));
                raw.push_back(expand((p >> 5) & 0x1F, 5));
            }
            raw.push_back(expand(p & 0x1F, 5));
        }
    }
    // Worst-case capacity going in; compress2 overwrites it with the actual length, to which
    // packed is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    putBig32(header, static_cast<std::uint32_t>(w));
    putBig32(header, static_cast<std::uint32_t>(h));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Flushing first makes a failed open or write show in the result.
    return static_cast<bool>(out.flush());
}

} // namespace frame_capture
