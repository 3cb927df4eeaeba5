#pragma once
// Shader tag files: what the shader archive holds where compiled shader
// objects would be. Drawing is done by the built-in routines of host/raster,
// so a "compiled shader" only names the routine to use.
//
// Byte layout (integers are 32-bit little-endian, texts ASCII without NUL):
//   offset 0       4  magic "VSHD"
//   offset 4       4  format version, 1
//   offset 8       4  stage: 0 vertex, 1 pixel
//   offset 12      4  name length L
//   offset 16      L  shader name, e.g. "pixel.overlaycolor"
//   offset 16+L    4  profile length P
//   offset 20+L    P  profile, e.g. "ps_5_0"
// Nothing follows. A file with another magic, version or stage, with lengths
// that do not match its size, or naming no built-in routine of its stage is
// refused by CreateVertexShader / CreatePixelShader / CreateInputLayout with
// E_INVALIDARG. The vertex tag also serves as the input-layout blob.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class ShaderStage : std::uint32_t { Vertex = 0, Pixel = 1 };

struct ShaderTag {
    ShaderStage stage = ShaderStage::Pixel;
    std::string name;
    std::string profile;
};

// Parses a tag file; none when the bytes are not a well-formed tag (the name
// is not checked against the routines here).
std::optional<ShaderTag> parseShaderTag(const void* data, std::size_t size);

// The bytes of a tag file, for the asset generator.
std::vector<std::uint8_t> writeShaderTag(ShaderStage stage, std::string_view name, std::string_view profile);
// Same, with the stage taken from the name: "vertex." names are vertex
// shaders, all others pixel shaders.
std::vector<std::uint8_t> writeShaderTag(std::string_view name, std::string_view profile);

} // namespace host
