/*
 * Reads and writes the small binary tag that names a shader routine, its stage and its profile.
 * writeShaderTag appends the fields in file order; parseShaderTag walks the same order and gives
 * no tag as soon as a check fails. Both handle integers byte by byte, so the result does not
 * depend on the host's byte order.
 */
#include "host/d3d11/ShaderTag.h"

namespace host {
namespace {

constexpr std::uint32_t kVersion = 1;
// Names and profiles are short; anything longer is not one of ours.
constexpr std::uint32_t kMaxText = 256;

std::uint32_t readU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void writeU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

bool printable(std::string_view s)
{
    // Space, control characters and NUL fail. Bytes from 0x80 up fail too, whether char is signed
    // (negative, below 0x21) or unsigned (above 0x7E).
    for (char c : s)
        if (c < 0x21 || c > 0x7E)
            return false;
    return true;
}

} // namespace

std::optional<ShaderTag> parseShaderTag(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (!p || size < 20 || p[0] != 'V' || p[1] != 'S' || p[2] != 'H' || p[3] != 'D')
        return std::nullopt;
    if (readU32(p + 4) != kVersion)
        return std::nullopt;
    const std::uint32_t stage = readU32(p + 8);
    if (stage > 1)
        return std::nullopt;
    const std::uint32_t nameLength = readU32(p + 12);
    // Must pass before the profile length is read, because that field lies behind the name: a
    // 5-byte name puts it at bytes 21 to 24, so size must be at least 25.
    if (nameLength == 0 || nameLength > kMaxText || 20u + nameLength > size)
        return std::nullopt;
    const std::uint32_t profileLength = readU32(p + 16 + nameLength);
    // Equality refuses trailing bytes as well as a cut-off file. An empty profile passes, unlike
    // an empty name.
    if (profileLength > kMaxText || 20u + nameLength + profileLength != size)
        return std::nullopt;
    ShaderTag tag;
    tag.stage = static_cast<ShaderStage>(stage);
    tag.name.assign(reinterpret_cast<const char*>(p + 16), nameLength);
    tag.profile.assign(reinterpret_cast<const char*>(p + 20 + nameLength), profileLength);
    if (!printable(tag.name) || !printable(tag.profile))
        return std::nullopt;
    return tag;
}

std::vector<std::uint8_t> writeShaderTag(ShaderStage stage, std::string_view name, std::string_view profile)
{
    std::vector<std::uint8_t> out{'V', 'S', 'H', 'D'};
    writeU32(out, kVersion);
    writeU32(out, static_cast<std::uint32_t>(stage));
    writeU32(out, static_cast<std::uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    writeU32(out, static_cast<std::uint32_t>(profile.size()));
    out.insert(out.end(), profile.begin(), profile.end());
    return out;
}

std::vector<std::uint8_t> writeShaderTag(std::string_view name, std::string_view profile)
{
    const bool vertex = name.substr(0, 7) == "vertex.";
    return writeShaderTag(vertex ? ShaderStage::Vertex : ShaderStage::Pixel, name, profile);
}

} // namespace host
