#pragma once
// The per-span stages of the rasterizer. A span of pixels is drawn in chunks of
// at most kChunk pixels: the fetch stage samples the texture into a small
// buffer (or hands back a pointer straight into the texture when the span
// reads texels one to one), the tint stage produces the interpolated colour,
// and the shade stage runs the pixel routine and the blend equation into the
// target. Each stage is chosen once per draw from a table of template
// instances, so the loops themselves never test pipeline state.

#include "host/raster/RasterTypes.h"

#include <cstddef>
#include <cstdint>

namespace host::raster {

inline constexpr int kChunk = 256;
static_assert(kChunk % 8 == 0);

struct TextureSource {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0; // in pixels
};

// Texture coordinates of one span, in texels. Affine spans use 32.32 fixed
// point (first pixel and per-pixel step); perspective spans interpolate u/w,
// v/w and 1/w and divide per pixel. The bilinear filter expects coordinates
// already moved by half a texel (texel centres at whole numbers).
struct SpanTex {
    std::int64_t u = 0, v = 0, du = 0, dv = 0;
    double uq = 0, vq = 0, q = 1, duq = 0, dvq = 0, dq = 0;
};

// Colour of one span: channel values (or value/w for perspective spans) at the
// first pixel and their per-pixel steps.
struct SpanTint {
    float c[4] = {1, 1, 1, 1};
    float dc[4] = {0, 0, 0, 0};
    float q = 1, dq = 0;
};

// A fetch's buffer holds kChunk texels (count <= kChunk), and it may write
// past the count up to the next multiple of 8 (kChunk is one).
using FetchFn = const std::uint32_t* (*)(const TextureSource& tex, const SpanTex& span, int first, int count,
                                         std::uint32_t* buffer);
// The texels of several spans of one affine primitive at once, all with the
// same steps (du, dv): span k starts at (u[k], v[k]) and has count[k] pixels
// (1..kChunk); its texels go to the buffer after those of the spans before
// it, each span starting a multiple of 8 texels on (and, as a FetchFn, it
// may write up to that multiple past its count).
using FetchRowsFn = void (*)(const TextureSource& tex, std::int64_t du, std::int64_t dv, const std::int64_t* u,
                             const std::int64_t* v, const int* count, int spans, std::uint32_t* buffer);
// The texels of `rows` rows of a rectangle that run along the texture's
// rows (dv = 0): every row starts at u and steps du, row r lies at
// v + r dvRow, and its texels go to out + r pitch (a row may be written up
// to the next multiple of 8 past its count, which pitch leaves room for).
// `chunk` says which chunk of their rows they are (count <= kChunk), for
// what a kernel keeps from one call to the next.
using FetchAlongRowsFn = void (*)(const TextureSource& tex, std::int64_t u, std::int64_t du, std::int64_t v,
                                  std::int64_t dvRow, int count, int rows, std::uint32_t* out, std::ptrdiff_t pitch,
                                  int chunk);
using TintFn = void (*)(const SpanTint& span, const float colorization[4], int first, int count,
                        std::uint32_t* out);
using ShadeFn = void (*)(std::uint32_t* dst, const std::uint32_t* texels, const std::uint32_t* tints,
                         std::uint32_t constTint, int count);

// The routine over `rows` rows of `count` pixels whose texels are a block of
// the texture read in place (a sprite drawn one to one), with one tint.
using ShadeRowsFn = void (*)(std::uint32_t* dst, std::ptrdiff_t dstPitch, const std::uint32_t* texels,
                             std::ptrdiff_t texelPitch, std::uint32_t constTint, int count, int rows);

// The textured routine over `rows` short rows whose texels are read through a
// column table (point sampling, the rows stepping down the texture only):
// pixel i of row r is lines[r][columns[i]], for i < count. With `padded` the
// target row goes on to the next multiple of 8 past the count and the blend
// leaves a pixel under a transparent texel exactly as it was: the last group
// is then written whole, its texels past the count transparent, instead of
// word by word.
using ShadeColumnsFn = void (*)(std::uint32_t* dst, std::ptrdiff_t dstPitch, const std::uint32_t* const* lines,
                                const int* columns, int count, bool padded, std::uint32_t constTint, int rows);

// The routine over `spans` spans of one primitive, one tint, whose texels lie
// in a buffer as a FetchRowsFn leaves them: span k has counts[k] pixels
// (1..kChunk) from dst[k], and its texels start a multiple of 8 texels after
// those of the span before (the texels past its count are of no account).
// One call for many short rows spares a call and the routine's set-up per row.
using ShadeSpansFn = void (*)(std::uint32_t* const* dst, const std::uint32_t* texels, const int* counts, int spans,
                              std::uint32_t constTint);

enum class TintMode : std::uint8_t { White, Constant, Varying, Count };

// The instruction sets the kernels come in, narrowest first. All of them
// write the same pixels; Scalar is the plain reference the vector sets are
// checked against. Avx512 (F, BW and VL) has the pixel routines and blends of
// its own, the fetches that gain most from it, and the AVX2 set's others.
enum class KernelIsa : std::uint8_t { Scalar, Sse2, Avx2, Avx512 };

// The widest set this processor (and the system, for AVX-512's registers) runs.
KernelIsa bestKernelIsa();
// The set that draws begun from now on use (at first the best one). A set the
// processor lacks falls back to the widest one it has.
void setKernelIsa(KernelIsa isa);
KernelIsa kernelIsa();
// "scalar", "SSE2", "AVX2" or "AVX-512", for reports.
const char* kernelIsaName(KernelIsa isa);

FetchFn selectFetch(FilterKind filter, bool powerOfTwo, bool perspective, KernelIsa isa = kernelIsa());
// Null where the set has no faster form than a FetchFn per span.
FetchRowsFn selectFetchRows(FilterKind filter, bool powerOfTwo, KernelIsa isa = kernelIsa());
// Null where the set has no faster form than a FetchFn per row.
FetchAlongRowsFn selectFetchAlongRows(FilterKind filter, bool powerOfTwo, KernelIsa isa = kernelIsa());
TintFn selectTint(bool perspective, KernelIsa isa = kernelIsa());
ShadeFn selectShade(PixelShaderKind shader, BlendKind blend, TintMode tint, KernelIsa isa = kernelIsa());
// The textured routine over several rows, white or constant tint, in the
// vector sets; null for anything else (draw row by row with selectShade).
ShadeRowsFn selectShadeRows(PixelShaderKind shader, BlendKind blend, TintMode tint, KernelIsa isa = kernelIsa());

// The textured routine over the spans a FetchRowsFn fetched, white or
// constant tint, in the sets that have a FetchRowsFn; null for anything else.
ShadeSpansFn selectShadeSpans(PixelShaderKind shader, BlendKind blend, TintMode tint, KernelIsa isa = kernelIsa());

// The textured routine over short rows through a column table, white or
// constant tint, in the vector sets; null for anything else.
ShadeColumnsFn selectShadeColumns(PixelShaderKind shader, BlendKind blend, TintMode tint,
                                  KernelIsa isa = kernelIsa());

// Routines whose output alpha is zero wherever the texel's alpha is zero.
constexpr bool alphaFollowsTexel(PixelShaderKind s)
{
    using K = PixelShaderKind;
    return s == K::Textured || s == K::GrayscaleFast || s == K::GrayscaleProper || s == K::OverlayColor ||
           s == K::GradientRampA;
}
// Whether a pixel whose texel is clear (alpha 0) leaves the target exactly
// as it was: such a routine under either alpha blend.
constexpr bool clearTexelsKeepTarget(PixelShaderKind s, BlendKind b)
{
    return alphaFollowsTexel(s) && b != BlendKind::Replace;
}

// Whether the routine samples the texture at all (solid and wireframe do not).
bool shaderReadsTexture(PixelShaderKind shader);

// Packs a colour of four floats in 0..1 into an RGBA8 word, rounding to nearest
// and clamping; NaN becomes 0. This is the one quantisation of colour values.
std::uint32_t packUnorm(const float rgba[4]);

} // namespace host::raster
