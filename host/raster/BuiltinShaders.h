#pragma once
// The shader routines built into the rasterizer, found by the names the
// engine's shader files carry: one vertex routine ("vertex.my") and the pixel
// routines of PixelShaderKind.

#include "host/raster/RasterTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace host::raster {

inline constexpr std::string_view kEngineVertexShaderName = "vertex.my";

std::optional<PixelShaderKind> pixelShaderByName(std::string_view name);
std::string_view pixelShaderName(PixelShaderKind kind);

// Byte layout of the engine's vertex: POSITION 3 x f32 at 0, COLOR 4 x u8 (R, G,
// B, A, unsigned normalised) at 12, TEXCOORD 2 x f32 at 16; 24 bytes.
inline constexpr int kEngineVertexStride = 24;

// "vertex.my": position = (x, y, z, 1) * world * view * projection, the
// matrices being 16 floats row after row for row vectors (translation in the
// fourth row); colour and texture coordinates pass through. The three
// matrices are multiplied once per draw (world * view * projection) and each
// vertex is then transformed by the product.
class EngineVertexShader {
public:
    EngineVertexShader(const float world[16], const float view[16], const float projection[16]);
    ClipVertex run(const std::uint8_t* vertex) const;
    // run on `count` vertices `stride` bytes apart, into out[0 .. count - 1]
    // (written in place: a vertex handed back would be copied again).
    void runAll(const std::uint8_t* first, std::size_t stride, std::size_t count, ClipVertex* out) const;

private:
    float m_[16];
};

} // namespace host::raster
