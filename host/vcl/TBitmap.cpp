#include "host/vcl/TBitmap.h"

#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>

namespace host {

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::int64_t maxSide = 32768;

std::uint32_t u16(const std::vector<std::uint8_t>& d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at] | (d[at + 1] << 8));
}

std::uint32_t u32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return u16(d, at) | (u16(d, at + 2) << 16);
}

[[noreturn]] void bad(const std::string& why) { throw std::runtime_error("Bitmap image is not valid: " + why); }

// Reads what the stream holds from its position on, up to the size the header
// declares (a BMP inside an archive is followed by other files).
std::vector<std::uint8_t> readFile(std::istream& stream) {
    std::vector<std::uint8_t> head(fileHeaderSize);
    stream.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    if (stream.gcount() != static_cast<std::streamsize>(head.size()))
        bad("file shorter than its header");
    if (head[0] != 'B' || head[1] != 'M')
        bad("no BM signature");
    const std::uint32_t declared = u32(head, 2);
    if (declared < fileHeaderSize + 40 || declared > (1u << 30))
        bad("file size field out of range");
    head.resize(declared);
    stream.read(reinterpret_cast<char*>(head.data() + fileHeaderSize),
                static_cast<std::streamsize>(declared - fileHeaderSize));
    if (stream.gcount() != static_cast<std::streamsize>(declared - fileHeaderSize))
        bad("file shorter than its size field");
    return head;
}

} // namespace

void TBitmap::LoadFromStream(std::istream& stream) {
    const std::vector<std::uint8_t> d = readFile(stream);
    const std::uint32_t dataOffset = u32(d, 10);
    const std::uint32_t infoSize = u32(d, 14);
    if (infoSize < 40 || fileHeaderSize + infoSize > d.size())
        bad("info header size out of range");
    const std::int64_t w = static_cast<std::int32_t>(u32(d, 18));
    const std::int64_t rawH = static_cast<std::int32_t>(u32(d, 22));
    const std::uint32_t planes = u16(d, 26), bits = u16(d, 28), compression = u32(d, 30);
    if (planes != 1)
        bad("plane count is not 1");
    if (compression != 0 && !(compression == 3 && bits == 32))
        bad("compressed pictures are not supported");
    if (bits != 8 && bits != 24 && bits != 32)
        bad("unsupported bit count " + std::to_string(bits));
    const bool topDown = rawH < 0;
    const std::int64_t h = std::llabs(rawH);
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
        bad("picture size out of range");

    std::vector<std::uint32_t> palette;
    if (bits == 8) {
        std::uint32_t colours = u32(d, 46);
        if (colours == 0 || colours > 256)
            colours = 256;
        const std::size_t at = fileHeaderSize + infoSize;
        if (at + colours * 4u > dataOffset || at + colours * 4u > d.size())
            bad("palette outside the file");
        for (std::uint32_t i = 0; i < colours; ++i)
            palette.push_back(d[at + i * 4 + 2] | (d[at + i * 4 + 1] << 8) | (d[at + i * 4] << 16));
    }
    const std::uint64_t stride = ((static_cast<std::uint64_t>(w) * bits + 31) / 32) * 4;
    if (dataOffset < fileHeaderSize + infoSize || dataOffset + stride * static_cast<std::uint64_t>(h) > d.size())
        bad("pixel data outside the file");

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
    for (std::int64_t row = 0; row < h; ++row) {
        const std::size_t src = dataOffset + static_cast<std::size_t>(stride * static_cast<std::uint64_t>(row));
        const std::int64_t y = topDown ? row : h - 1 - row;
        for (std::int64_t x = 0; x < w; ++x) {
            std::uint32_t c;
            if (bits == 8) {
                const std::uint8_t index = d[src + static_cast<std::size_t>(x)];
                if (index >= palette.size())
                    bad("palette index out of range");
                c = palette[index];
            } else {
                const std::size_t p = src + static_cast<std::size_t>(x) * (bits / 8);
                c = d[p + 2] | (d[p + 1] << 8) | (d[p] << 16);
            }
            pixels[static_cast<std::size_t>(y * w + x)] = c;
        }
    }
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    pixels_ = std::move(pixels);
}

} // namespace host
