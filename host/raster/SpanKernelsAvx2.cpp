// The AVX2 kernel set: the pixel routines and blends, four pixels per 128-bit
// half once widened to 16-bit lanes, eight per step (its texture fetches are
// in SpanKernelsAvx2Fetch.cpp). Only this file's functions are built for AVX2 (the
// target pragma below, not a flag for the whole program), and they are only
// called when the processor has it (SpanKernels.cpp). Nothing from a header
// is instantiated after the pragma, so no AVX2 copy of a shared inline
// function can stand in for the SSE2 program's.

#include "host/raster/KernelSets.h"
#include "host/raster/RowPrefetch.h"

#include <immintrin.h>

#include <cstdint>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace host::raster::avx2 {
namespace {

using V = __m256i;
constexpr int kLanes = 8;

inline V vzero() { return _mm256_setzero_si256(); }
inline V vload(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void vstore(std::uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
// Within each 128-bit half, as all AVX2 unpacks and packs work: pixels 0, 1, 4,
// 5 and 2, 3, 6, 7 widened, and packed back into their own order.
inline V lo8(V x) { return _mm256_unpacklo_epi8(x, _mm256_setzero_si256()); }
inline V hi8(V x) { return _mm256_unpackhi_epi8(x, _mm256_setzero_si256()); }
inline V pack16(V lo, V hi) { return _mm256_packus_epi16(lo, hi); }
inline V add16(V a, V b) { return _mm256_add_epi16(a, b); }
inline V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
inline V mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
inline V mulhiu16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
inline V min16(V a, V b) { return _mm256_min_epi16(a, b); }
inline V or_(V a, V b) { return _mm256_or_si256(a, b); }
inline V xor_(V a, V b) { return _mm256_xor_si256(a, b); }
template <int N>
inline V srl16(V x) { return _mm256_srli_epi16(x, N); }
template <int Imm>
inline V shuf16(V x) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, Imm), Imm); }
inline V set16(short x) { return _mm256_set1_epi16(x); }
inline V set32(std::uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
inline V rgbaLanes16(short r, short g, short b, short a)
{
    return _mm256_set_epi16(a, b, g, r, a, b, g, r, a, b, g, r, a, b, g, r);
}
// The alpha lanes of `alpha`, the colour lanes of `colour`.
inline V alphaFrom(V alpha, V colour) { return _mm256_blend_epi16(colour, alpha, 0x88); }
// Whether x has none, or all, of the bits of mask.
inline bool noBitsOf(V x, V mask) { return _mm256_testz_si256(x, mask); }
inline bool allBitsOf(V x, V mask) { return _mm256_testc_si256(x, mask); }
// Each pixel's alpha lane in all four of its lanes: one byte shuffle instead of two word shuffles.
inline V broadcastAlpha(V x)
{
    const V alphaBytes = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6, 7,
                                          14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(x, alphaBytes);
}

// The first `count` words of a group (0 < count < 8) under a mask: the words
// past them are neither read nor written, wherever they lie.
inline V firstWords(int count) { return _mm256_cmpgt_epi32(set32(static_cast<std::uint32_t>(count)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)); }
inline void copyIn(std::uint32_t* group, const std::uint32_t* from, int count)
{
    vstore(group, _mm256_maskload_epi32(reinterpret_cast<const int*>(from), firstWords(count)));
}
inline void copyOut(std::uint32_t* to, const std::uint32_t* group, int count)
{
    _mm256_maskstore_epi32(reinterpret_cast<int*>(to), firstWords(count), vload(group));
}

// Texels of a row at up to eight columns, put together from single loads
// (the gather instruction is slower than this on some processors). The
// columns are word offsets into the row, held in registers across rows; the
// lanes past `count` read column 0 and are then cleared (transparent).
struct ColumnSet {
    std::ptrdiff_t c[8];
    V keep; // all ones in the lanes within the count
    int count;
};
inline ColumnSet columnSet(const int* columns, int count)
{
    ColumnSet s;
    for (int i = 0; i < 8; ++i)
        s.c[i] = columns[i < count ? i : 0];
    s.keep = count == 8 ? set32(0xFFFFFFFFu) : firstWords(count);
    s.count = count;
    return s;
}
inline __m128i gatherFour(const std::uint32_t* line, const std::ptrdiff_t* c)
{
    return _mm_setr_epi32(static_cast<int>(line[c[0]]), static_cast<int>(line[c[1]]), static_cast<int>(line[c[2]]),
                          static_cast<int>(line[c[3]]));
}
inline __m128i gatherUpToFour(const std::uint32_t* line, const ColumnSet& s)
{
    if (s.count <= 2)
        return _mm_and_si128(_mm_insert_epi32(_mm_cvtsi32_si128(static_cast<int>(line[s.c[0]])),
                                              static_cast<int>(line[s.c[1]]), 1),
                             _mm256_castsi256_si128(s.keep));
    return _mm_and_si128(gatherFour(line, s.c), _mm256_castsi256_si128(s.keep));
}
inline V gatherColumns(const std::uint32_t* line, const ColumnSet& s)
{
    if (s.count <= 4)
        return _mm256_zextsi128_si256(gatherUpToFour(line, s));
    const V all = _mm256_inserti128_si256(_mm256_castsi128_si256(gatherFour(line, s.c)), gatherFour(line, s.c + 4), 1);
    return s.count == 8 ? all : _mm256_and_si256(all, s.keep);
}
// Up to four texels (the count) from each of two rows, one row a half.
inline V gatherHalves(const std::uint32_t* lineA, const std::uint32_t* lineB, const ColumnSet& s)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(gatherUpToFour(lineA, s)), gatherUpToFour(lineB, s), 1);
}
// The target words of two rows, one row a half.
inline V loadHalves(const std::uint32_t* a, const std::uint32_t* b)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), 1);
}
inline void storeHalves(std::uint32_t* a, std::uint32_t* b, V x)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a), _mm256_castsi256_si128(x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b), _mm256_extracti128_si256(x, 1));
}

// The alpha blend of packed pixels (s over d) with one multiply-add of bytes
// per channel pair: round((s sa + d (255 - sa)) / 255) for the colour and
// round((255 sa + da (255 - sa)) / 255) for the alpha, the very sums of the
// 16-bit form. The bytes are biased to signed (x - 128) for the multiply-add;
// as the two weights add up to 255 the bias comes back as one constant, and
// no sum leaves 16 signed bits.
constexpr bool kByteMadd = true;
// Made once per span: the compiler would otherwise build some of these
// constants again for every group of pixels. The empty asm statements hide
// their values from it, so they stay in registers.
struct ByteBlend {
    V bias = set32(0x80808080u);
    V sourceAlpha = set32(0xFF000000u);
    V flip = set16(static_cast<short>(0xFF00));
    // (sa, 255 - sa) in every 16-bit lane of a pixel, for the pixels of the
    // low and the high unpack.
    V alphaLo = _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7,
                                 7, 7, 7);
    V alphaHi = _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15, 11, 11, 11, 11, 11,
                                 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15);
    // + 255 * 128 undoes the bias, + 128 rounds; then / 255 as div255 does.
    V unbias = set16(static_cast<short>(0x8000));
    V by257 = set16(257);

    ByteBlend() { asm("" : "+x"(bias), "+x"(sourceAlpha), "+x"(flip), "+x"(alphaLo), "+x"(alphaHi), "+x"(unbias), "+x"(by257)); }

    V modulated(V s, V d) const
    {
        const V sx = xor_(or_(s, sourceAlpha), bias); // the source alpha byte weighs 255
        const V dx = xor_(d, bias);
        const V wLo = xor_(_mm256_shuffle_epi8(s, alphaLo), flip);
        const V wHi = xor_(_mm256_shuffle_epi8(s, alphaHi), flip);
        const V lo = _mm256_maddubs_epi16(wLo, _mm256_unpacklo_epi8(sx, dx));
        const V hi = _mm256_maddubs_epi16(wHi, _mm256_unpackhi_epi8(sx, dx));
        return pack16(mulhiu16(add16(lo, unbias), by257), mulhiu16(add16(hi, unbias), by257));
    }
};

#include "host/raster/ShadeBody.inc"
#include "host/raster/ShadeColumns.inc"

} // namespace

ShadeFn selectShade(PixelShaderKind shader, BlendKind blend, TintMode tint) { return shadeFor(shader, blend, tint); }

ShadeRowsFn selectShadeRows(PixelShaderKind shader, BlendKind blend, TintMode tint)
{
    return shadeRowsFor(shader, blend, tint);
}

ShadeColumnsFn selectShadeColumns(PixelShaderKind shader, BlendKind blend, TintMode tint)
{
    return shadeColumnsFor(shader, blend, tint);
}

ShadeSpansFn selectShadeSpans(PixelShaderKind shader, BlendKind blend, TintMode tint)
{
    return shadeSpansFor(shader, blend, tint);
}

} // namespace host::raster::avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
