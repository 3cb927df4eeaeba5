#pragma once
// The kernel sets behind SpanKernels.h, one namespace per instruction set.
// Each hands out the same kinds of routine for the same pipeline choices, and
// every set writes exactly the same pixels: the scalar set states the
// arithmetic one pixel at a time and is the reference the others are tested
// against; SSE2 is the baseline of every x86-64 processor; the AVX2 and
// AVX-512 sets are compiled for their instruction sets function by function
// and only chosen when the processor has them.

#include "host/raster/SpanKernels.h"

namespace host::raster {

namespace scalar {
FetchFn selectFetch(FilterKind filter, bool powerOfTwo, bool perspective);
TintFn selectTint(bool perspective);
ShadeFn selectShade(PixelShaderKind shader, BlendKind blend, TintMode tint);
} // namespace scalar

namespace sse2 {
FetchFn selectFetch(FilterKind filter, bool powerOfTwo, bool perspective);
TintFn selectTint(bool perspective);
ShadeFn selectShade(PixelShaderKind shader, BlendKind blend, TintMode tint);
ShadeRowsFn selectShadeRows(PixelShaderKind shader, BlendKind blend, TintMode tint);
ShadeColumnsFn selectShadeColumns(PixelShaderKind shader, BlendKind blend, TintMode tint);
} // namespace sse2

namespace avx2 {
// Fetches the AVX2 set has no faster form of are the SSE2 set's, and so are the tints.
FetchFn selectFetch(FilterKind filter, bool powerOfTwo, bool perspective);
FetchRowsFn selectFetchRows(FilterKind filter, bool powerOfTwo);
FetchAlongRowsFn selectFetchAlongRows(FilterKind filter, bool powerOfTwo);
ShadeFn selectShade(PixelShaderKind shader, BlendKind blend, TintMode tint);
ShadeRowsFn selectShadeRows(PixelShaderKind shader, BlendKind blend, TintMode tint);
ShadeColumnsFn selectShadeColumns(PixelShaderKind shader, BlendKind blend, TintMode tint);
ShadeSpansFn selectShadeSpans(PixelShaderKind shader, BlendKind blend, TintMode tint);
} // namespace avx2

namespace avx512 {
// Its fetches and column routines hand what they have no faster form of to
// the AVX2 set's (of the fetches of several spans, it has the bilinear one),
// its tints are the SSE2 set's.
FetchFn selectFetch(FilterKind filter, bool powerOfTwo, bool perspective);
FetchRowsFn selectFetchRows(FilterKind filter, bool powerOfTwo);
FetchAlongRowsFn selectFetchAlongRows(FilterKind filter, bool powerOfTwo);
ShadeFn selectShade(PixelShaderKind shader, BlendKind blend, TintMode tint);
ShadeRowsFn selectShadeRows(PixelShaderKind shader, BlendKind blend, TintMode tint);
ShadeSpansFn selectShadeSpans(PixelShaderKind shader, BlendKind blend, TintMode tint);
ShadeColumnsFn selectShadeColumns(PixelShaderKind shader, BlendKind blend, TintMode tint);
} // namespace avx512

// Which way a bilinear span is filtered; every set makes the same choice, as
// the two ways round differently.
enum class BilinearWay : std::uint8_t {
    FourWeights, // each pixel weighs its four texels at once (weights summing to 256)
    Separable,   // texture columns blended vertically first, then pixels horizontally
};
inline BilinearWay bilinearWay(const SpanTex& s, bool perspective)
{
    const std::int64_t one = std::int64_t(1) << 32;
    return !perspective && s.dv == 0 && s.du > 0 && s.du < one ? BilinearWay::Separable : BilinearWay::FourWeights;
}

} // namespace host::raster
