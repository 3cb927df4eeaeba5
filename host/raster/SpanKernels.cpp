/*
 * Decides which instruction set the span kernels use and hands out function pointers from the
 * matching kernel set. The processor is examined once, and the result both starts the process-wide
 * choice and caps any later one. The select functions take the set as an argument instead of
 * reading that choice, so pointers already handed out stay as they are when it changes. Some
 * return null where a set has no such routine, and callers must test for that. Two small helpers
 * on shaders and colour packing are shared by the sets.
 */
#include "host/raster/KernelSets.h"

#include <algorithm>
#include <atomic>

namespace host::raster {
namespace {

KernelIsa detectIsa()
{
#if defined(__x86_64__) || defined(__i386__)
    // All three AVX-512 parts must be present; a processor with only some of them falls through to
    // the AVX2 test.
    __builtin_cpu_init();
    // (The checks of AVX-512 include the system's saving its registers.)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl"))
        return KernelIsa::Avx512;
    if (__builtin_cpu_supports("avx2"))
        return KernelIsa::Avx2;
#endif
    return KernelIsa::Sse2;
}

std::atomic<KernelIsa>& chosenIsa()
{
    // Being local to the function, it is built on first use, so it is ready even if called while
    // other globals are being initialised.
    static std::atomic<KernelIsa> isa{bestKernelIsa()};
    return isa;
}

} // namespace

KernelIsa bestKernelIsa()
{
    static const KernelIsa best = detectIsa();
    return best;
}

void setKernelIsa(KernelIsa isa)
{
    // A request above what the processor can run is lowered to the best it has, since running
    // unsupported instructions would crash. This relies on the enumerators being declared from
    // least to most capable.
    chosenIsa().store(std::min(isa, bestKernelIsa()));
}

// Relaxed order is enough because the value stands alone: no other data is published along with
// it.
KernelIsa kernelIsa() { return chosenIsa().load(std::memory_order_relaxed); }

const char* kernelIsaName(KernelIsa isa)
{
    switch (isa) {
    case KernelIsa::Scalar: return "scalar";
    case KernelIsa::Sse2: return "SSE2";
    case KernelIsa::Avx2: return "AVX2";
    default: return "AVX-512";
    }
}

FetchFn selectFetch(FilterKind filter, bool powerOfTwo, bool perspective, KernelIsa isa)
{
    if (isa == KernelIsa::Scalar)
        return scalar::selectFetch(filter, powerOfTwo, perspective);
    if (isa == KernelIsa::Avx512)
        return avx512::selectFetch(filter, powerOfTwo, perspective);
    if (isa == KernelIsa::Avx2)
        return avx2::selectFetch(filter, powerOfTwo, perspective);
    return sse2::selectFetch(filter, powerOfTwo, perspective);
}

// Scalar and SSE2 get null here, and likewise for selectFetchAlongRows and selectShadeSpans.
FetchRowsFn selectFetchRows(FilterKind filter, bool powerOfTwo, KernelIsa isa)
{
    if (isa == KernelIsa::Avx512)
        return avx512::selectFetchRows(filter, powerOfTwo);
    return isa == KernelIsa::Avx2 ? avx2::selectFetchRows(filter, powerOfTwo) : nullptr;
}

FetchAlongRowsFn selectFetchAlongRows(FilterKind filter, bool powerOfTwo, KernelIsa isa)
{
    if (isa == KernelIsa::Avx512)
        return avx512::selectFetchAlongRows(filter, powerOfTwo);
    return isa == KernelIsa::Avx2 ? avx2::selectFetchAlongRows(filter, powerOfTwo) : nullptr;
}

TintFn selectTint(bool perspective, KernelIsa isa)
{
    // The vector sets all share the SSE2 tint routine, so AVX2 and AVX-512 have none of their own
    // to choose.
    return isa == KernelIsa::Scalar ? scalar::selectTint(perspective) : sse2::selectTint(perspective);
}

ShadeFn selectShade(PixelShaderKind shader, BlendKind blend, TintMode tint, KernelIsa isa)
{
    if (isa == KernelIsa::Scalar)
        return scalar::selectShade(shader, blend, tint);
    if (isa == KernelIsa::Avx512)
        return avx512::selectShade(shader, blend, tint);
    if (isa == KernelIsa::Avx2)
        return avx2::selectShade(shader, blend, tint);
    return sse2::selectShade(shader, blend, tint);
}

ShadeRowsFn selectShadeRows(PixelShaderKind shader, BlendKind blend, TintMode tint, KernelIsa isa)
{
    // Unlike the fetches over rows, SSE2 has this one; only Scalar returns null.
    if (isa == KernelIsa::Scalar)
        return nullptr;
    if (isa == KernelIsa::Avx512)
        return avx512::selectShadeRows(shader, blend, tint);
    if (isa == KernelIsa::Avx2)
        return avx2::selectShadeRows(shader, blend, tint);
    return sse2::selectShadeRows(shader, blend, tint);
}

ShadeColumnsFn selectShadeColumns(PixelShaderKind shader, BlendKind blend, TintMode tint, KernelIsa isa)
{
    if (isa == KernelIsa::Scalar)
        return nullptr;
    if (isa == KernelIsa::Avx512)
        return avx512::selectShadeColumns(shader, blend, tint);
    if (isa == KernelIsa::Avx2)
        return avx2::selectShadeColumns(shader, blend, tint);
    return sse2::selectShadeColumns(shader, blend, tint);
}

ShadeSpansFn selectShadeSpans(PixelShaderKind shader, BlendKind blend, TintMode tint, KernelIsa isa)
{
    if (isa == KernelIsa::Avx512)
        return avx512::selectShadeSpans(shader, blend, tint);
    return isa == KernelIsa::Avx2 ? avx2::selectShadeSpans(shader, blend, tint) : nullptr;
}

bool shaderReadsTexture(PixelShaderKind shader)
{
    // Tested by exclusion, so a shader kind added later counts as reading the texture until it is
    // listed here.
    return shader != PixelShaderKind::Solid && shader != PixelShaderKind::Wireframe;
}

std::uint32_t packUnorm(const float rgba[4])
{
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        // Rounds and clamps just as the scalar tintSpan does, so a constant colour packs to the
        // same bytes: 0.5 gives 128, and 1.0 gives 255.5, cut to 255.
        float x = rgba[i] * 255.0f + 0.5f;
        x = x > 0.0f ? x : 0.0f; // NaN fails the test and becomes 0
        x = x < 255.0f ? x : 255.0f;
        word |= static_cast<std::uint32_t>(static_cast<int>(x)) << (8 * i);
    }
    return word;
}

} // namespace host::raster
