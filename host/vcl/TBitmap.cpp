#include "host/vcl/TBitmap.h"

#include <algorithm>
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
    // The buffer grows with what the stream actually gives, never straight to the declared size:
    // a short file that claims a gigabyte costs no more than it holds.
    constexpr std::size_t firstStep = 64 * 1024;
    while (head.size() < declared) {
        const std::size_t have = head.size();
        const std::size_t want = std::min<std::size_t>(declared - have, std::max(firstStep, have));
        head.resize(have + want);
        stream.read(reinterpret_cast<char*>(head.data() + have), static_cast<std::streamsize>(want));
        if (stream.gcount() != static_cast<std::streamsize>(want))
            bad("file shorter than its size field");
    }
    return head;
}

// Where one colour sits in a pixel word of a bit-field bitmap, and how to
// widen it to eight bits.
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;

    std::uint32_t extract(std::uint32_t word) const {
        const std::uint32_t value = (word & mask) >> shift;
        if (width >= 8)
            return value >> (width - 8);
        const std::uint32_t top = (1u << width) - 1;
        return (value * 255 + top / 2) / top;
    }
};

// Only a non-empty run of adjacent bits can be widened to a colour byte.
bool contiguous(std::uint32_t mask) {
    if (mask == 0)
        return false;
    const std::uint32_t low = mask >> __builtin_ctz(mask);
    return (low & (low + 1)) == 0;
}

ChannelMask channelMask(std::uint32_t mask) {
    ChannelMask c;
    c.mask = mask;
    c.shift = __builtin_ctz(mask);
    c.width = __builtin_popcount(mask);
    return c;
}

// The red, green and blue masks of a BI_BITFIELDS bitmap. They follow a
// 40-byte information header and sit inside the longer ones at the same
// place; missing or unreadable masks are an error, not a guess.
bool readMasks(const std::vector<std::uint8_t>& d, std::uint32_t infoSize, std::uint32_t dataOffset,
               std::uint32_t masks[3]) {
    constexpr std::size_t at = fileHeaderSize + 40, end = at + 12;
    if (end > d.size() || (infoSize < 52 && dataOffset < end))
        return false;
    for (int i = 0; i < 3; ++i)
        masks[i] = u32(d, at + 4 * static_cast<std::size_t>(i));
    return true;
}

// "5-6-5" for masks of 5, 6 and 5 bits.
std::string maskLayout(const std::uint32_t masks[3]) {
    return std::to_string(__builtin_popcount(masks[0])) + "-" + std::to_string(__builtin_popcount(masks[1])) + "-" +
           std::to_string(__builtin_popcount(masks[2]));
}

// Sixteen-bit pixels are refused by what they are: 5-5-5 without bit fields,
// the layout of the masks with them.
[[noreturn]] void refuseSixteenBits(const std::vector<std::uint8_t>& d, std::uint32_t infoSize,
                                    std::uint32_t dataOffset, std::uint32_t compression) {
    std::uint32_t masks[3];
    if (compression == 0)
        bad("16-bit 5-5-5 pictures are not supported");
    if (compression == 3 && readMasks(d, infoSize, dataOffset, masks))
        bad("16-bit " + maskLayout(masks) + " pictures are not supported");
    bad("16-bit pictures are not supported");
}

[[noreturn]] void refuseCompression(std::uint32_t compression, std::uint32_t bits) {
    switch (compression) {
    case 1:
        bad("RLE8-compressed pictures are not supported");
    case 2:
        bad("RLE4-compressed pictures are not supported");
    case 3:
        bad("bit fields with " + std::to_string(bits) + " bits per pixel are not supported");
    case 4:
        bad("JPEG-compressed pictures are not supported");
    case 5:
        bad("PNG-compressed pictures are not supported");
    default:
        bad("compression method " + std::to_string(compression) + " is not supported");
    }
}

// The three colour masks of a 32-bit bit-field bitmap, checked.
std::vector<ChannelMask> bitFieldChannels(const std::vector<std::uint8_t>& d, std::uint32_t infoSize,
                                          std::uint32_t dataOffset) {
    std::uint32_t masks[3];
    if (!readMasks(d, infoSize, dataOffset, masks))
        bad("bit-field colour masks outside the header");
    if (!contiguous(masks[0]) || !contiguous(masks[1]) || !contiguous(masks[2]) ||
        (masks[0] & masks[1]) != 0 || (masks[0] & masks[2]) != 0 || (masks[1] & masks[2]) != 0)
        bad("bit-field colour masks that are empty, broken or overlapping are not supported");
    return {channelMask(masks[0]), channelMask(masks[1]), channelMask(masks[2])};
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
    if (bits == 16)
        refuseSixteenBits(d, infoSize, dataOffset, compression);
    if (compression != 0 && !(compression == 3 && bits == 32))
        refuseCompression(compression, bits);
    if (bits != 8 && bits != 24 && bits != 32)
        bad("unsupported bit count " + std::to_string(bits));
    // A plain 32-bit pixel is blue, green, red and an unused byte: the same
    // as bit fields with those masks.
    const std::vector<ChannelMask> channels = compression == 3
        ? bitFieldChannels(d, infoSize, dataOffset)
        : std::vector<ChannelMask>{channelMask(0x00FF0000u), channelMask(0x0000FF00u), channelMask(0x000000FFu)};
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
            } else if (bits == 24) {
                const std::size_t p = src + static_cast<std::size_t>(x) * 3;
                c = d[p + 2] | (d[p + 1] << 8) | (d[p] << 16);
            } else {
                const std::uint32_t word = u32(d, src + static_cast<std::size_t>(x) * 4);
                c = channels[0].extract(word) | (channels[1].extract(word) << 8) | (channels[2].extract(word) << 16);
            }
            pixels[static_cast<std::size_t>(y * w + x)] = c;
        }
    }
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    pixels_ = std::move(pixels);
}

} // namespace host
