// The AVX-512 kernel set: the pixel routines and blends over sixteen pixels a
// step, four per 128-bit lane once widened, as in the AVX2 set. Blending is
// most of a frame's arithmetic, and on a processor that runs 512-bit
// operations at full width it takes half the steps. Its fetches are in
// SpanKernelsAvx512Fetch.cpp; the others, and the tints, are the other sets'
// (SpanKernels.cpp hands them out), where wider registers buy little. Only
// this file's functions are built for AVX-512 (the target pragma below), and
// they are only called when the processor and the system have it.

#include "host/raster/KernelSets.h"
#include "host/raster/RowPrefetch.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl")
#endif

namespace host::raster::avx512 {
namespace {

using V = __m512i;
constexpr int kLanes = 16;

inline V vzero() { return _mm512_setzero_si512(); }
inline V vload(const std::uint32_t* p) { return _mm512_loadu_si512(p); }
inline void vstore(std::uint32_t* p, V v) { _mm512_storeu_si512(p, v); }
// Within each 128-bit lane, as the unpacks and packs work: widened and packed
// back into their own order.
inline V lo8(V x) { return _mm512_unpacklo_epi8(x, _mm512_setzero_si512()); }
inline V hi8(V x) { return _mm512_unpackhi_epi8(x, _mm512_setzero_si512()); }
inline V pack16(V lo, V hi) { return _mm512_packus_epi16(lo, hi); }
inline V add16(V a, V b) { return _mm512_add_epi16(a, b); }
inline V sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
inline V mul16(V a, V b) { return _mm512_mullo_epi16(a, b); }
inline V mulhiu16(V a, V b) { return _mm512_mulhi_epu16(a, b); }
inline V min16(V a, V b) { return _mm512_min_epi16(a, b); }
inline V or_(V a, V b) { return _mm512_or_si512(a, b); }
inline V xor_(V a, V b) { return _mm512_xor_si512(a, b); }
template <int N>
inline V srl16(V x) { return _mm512_srli_epi16(x, N); }
template <int Imm>
inline V shuf16(V x) { return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(x, Imm), Imm); }
inline V set16(short x) { return _mm512_set1_epi16(x); }
inline V set32(std::uint32_t x) { return _mm512_set1_epi32(static_cast<int>(x)); }
// One pixel's four 16-bit lanes are 64 bits: the same word in every pixel.
inline V rgbaLanes16(short r, short g, short b, short a)
{
    const auto lane = [](short x, int shift) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(x)) << shift;
    };
    return _mm512_set1_epi64(static_cast<long long>(lane(r, 0) | lane(g, 16) | lane(b, 32) | lane(a, 48)));
}
// The alpha lanes (every fourth 16-bit lane) of `alpha`, the colour lanes of `colour`.
inline V alphaFrom(V alpha, V colour) { return _mm512_mask_blend_epi16(0x88888888u, colour, alpha); }
// Whether x has none, or all, of the bits of mask.
inline bool noBitsOf(V x, V mask) { return _mm512_test_epi32_mask(x, mask) == 0; }
inline bool allBitsOf(V x, V mask) { return _mm512_cmpneq_epi32_mask(_mm512_and_si512(x, mask), mask) == 0; }
// The same sixteen bytes in each 128-bit lane. (Through the zero-masking
// form: GCC 12's plain one starts from a register it leaves undefined, and
// warns of it.)
inline V perLane(__m128i x) { return _mm512_maskz_broadcast_i32x4(static_cast<__mmask16>(0xFFFF), x); }
// Each pixel's alpha lane in all four of its lanes.
inline V broadcastAlpha(V x)
{
    return _mm512_shuffle_epi8(x, perLane(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15)));
}

// The first `count` words of a group (0 < count <= 16) under a mask: the words
// past them are neither read nor written, wherever they lie.
inline __mmask16 firstWords(int count) { return static_cast<__mmask16>((1u << count) - 1); }
inline void copyIn(std::uint32_t* group, const std::uint32_t* from, int count)
{
    vstore(group, _mm512_maskz_loadu_epi32(firstWords(count), from));
}
inline void copyOut(std::uint32_t* to, const std::uint32_t* group, int count)
{
    _mm512_mask_storeu_epi32(to, firstWords(count), vload(group));
}

// The alpha blend with one multiply-add of bytes per channel pair, the very
// sums of the AVX2 set's (see there): the bytes biased to signed for the
// multiply-add, the bias taken back as one constant.
constexpr bool kByteMadd = true;
// Made once per span; the empty asm statement hides the constants' values
// from the compiler, so they stay in registers instead of being made again
// for every group of pixels.
struct ByteBlend {
    V bias = set32(0x80808080u);
    V sourceAlpha = set32(0xFF000000u);
    V flip = set16(static_cast<short>(0xFF00));
    // (sa, 255 - sa) in every 16-bit lane of a pixel, for the pixels of the
    // low and the high unpack.
    V alphaLo = perLane(_mm_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7));
    V alphaHi = perLane(_mm_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15));
    V unbias = set16(static_cast<short>(0x8000));
    V by257 = set16(257);

    ByteBlend()
    {
        asm("" : "+v"(bias), "+v"(sourceAlpha), "+v"(flip), "+v"(alphaLo), "+v"(alphaHi), "+v"(unbias), "+v"(by257));
    }

    V modulated(V s, V d) const
    {
        const V sx = xor_(or_(s, sourceAlpha), bias); // the source alpha byte weighs 255
        const V dx = xor_(d, bias);
        const V wLo = xor_(_mm512_shuffle_epi8(s, alphaLo), flip);
        const V wHi = xor_(_mm512_shuffle_epi8(s, alphaHi), flip);
        const V lo = _mm512_maddubs_epi16(wLo, _mm512_unpacklo_epi8(sx, dx));
        const V hi = _mm512_maddubs_epi16(wHi, _mm512_unpackhi_epi8(sx, dx));
        return pack16(mulhiu16(add16(lo, unbias), by257), mulhiu16(add16(hi, unbias), by257));
    }
};

#include "host/raster/ShadeBody.inc"

// Where a group of up to sixteen columns of a column table reads, when they
// lie within 32 texels of a row (short rows drawn at up to two texels a
// pixel, either way round): from `base`, under two masks that name only the
// texels the columns read (so nothing past the row is touched), picked by
// one two-register permute. The same for every row of the table.
struct ColumnWindow {
    int base = 0;
    __mmask16 low = 0, high = 0;
    V index;
};

// One lane's worth of sixteen, combined by Op (full-mask forms throughout, as
// GCC 12's plain reductions start from a register they leave undefined).
struct MinLanes {
    V operator()(V a, V b) const { return _mm512_maskz_min_epi32(0xFFFF, a, b); }
};
struct MaxLanes {
    V operator()(V a, V b) const { return _mm512_maskz_max_epi32(0xFFFF, a, b); }
};
struct OrLanes {
    V operator()(V a, V b) const { return _mm512_maskz_or_epi32(0xFFFF, a, b); }
};
template <class Op>
inline int reduceLanes(V x, Op op)
{
    x = op(x, _mm512_maskz_shuffle_i32x4(0xFFFF, x, x, _MM_SHUFFLE(1, 0, 3, 2)));
    x = op(x, _mm512_maskz_shuffle_i32x4(0xFFFF, x, x, _MM_SHUFFLE(2, 3, 0, 1)));
    x = op(x, _mm512_maskz_shuffle_epi32(0xFFFF, x, _MM_PERM_BADC));
    x = op(x, _mm512_maskz_shuffle_epi32(0xFFFF, x, _MM_PERM_CDAB));
    return _mm512_cvtsi512_si32(x);
}

inline bool columnWindow(const int* columns, int n, ColumnWindow& w)
{
    // (Lanes past the group's columns repeat its last: they are never written.)
    const V last = MinLanes()(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), set32(n - 1));
    const V group = _mm512_maskz_permutexvar_epi32(0xFFFF, last, _mm512_maskz_loadu_epi32(firstWords(n), columns));
    const int lowest = reduceLanes(group, MinLanes()), highest = reduceLanes(group, MaxLanes());
    if (highest - lowest >= 32)
        return false;
    w.index = _mm512_sub_epi32(group, set32(lowest));
    const auto used = static_cast<std::uint32_t>(
        reduceLanes(_mm512_maskz_sllv_epi32(0xFFFF, set32(1), w.index), OrLanes())); // the texels read
    w.base = lowest;
    w.low = static_cast<__mmask16>(used & 0xFFFF);
    w.high = static_cast<__mmask16>(used >> 16);
    return true;
}

// Short point-sampled rows through a column table (see ShadeColumnsFn), a
// group of sixteen columns down all the rows at a time: each row's texels
// by two masked loads and a permute where the group's columns lie close
// enough together (see ColumnWindow), else the AVX2 set's routine for the
// group. Every group is written to its count exactly.
template <BlendKind B, TintMode M>
void shadeColumns(std::uint32_t* dst, std::ptrdiff_t dstPitch, const std::uint32_t* const* lines, const int* columns,
                  int count, bool padded, std::uint32_t constTint, int rows)
{
    constexpr PixelShaderKind S = PixelShaderKind::Textured;
    static const ShadeColumnsFn spread = avx2::selectShadeColumns(S, B, M);
    const V constC = lo8(set32(constTint));
    const ByteBlend byteBlend;
    for (int i = 0; i < count; i += kLanes) {
        const int n = std::min(kLanes, count - i);
        ColumnWindow w;
        if (!columnWindow(columns + i, n, w)) {
            // The routine over rows may pad only a table's last group.
            spread(dst + i, dstPitch, lines, columns + i, n, padded && i + n == count, constTint, rows);
            continue;
        }
        std::uint32_t* d = dst + i;
        for (int r = 0; r < rows; ++r, d += dstPitch) {
            if (i == 0 && r + 1 < rows)
                prefetchRowBelowFixed(d, dstPitch, count, 4);
            const std::uint32_t* line = lines[r] + w.base;
            const V texels = _mm512_permutex2var_epi32(_mm512_maskz_loadu_epi32(w.low, line), w.index,
                                                       _mm512_maskz_loadu_epi32(w.high, line + 16));
            if (n == kLanes) {
                shadeTexelGroup<S, B, M>(d, texels, nullptr, constC, byteBlend);
            } else {
                alignas(64) std::uint32_t words[kLanes];
                copyIn(words, d, n);
                shadeTexelGroup<S, B, M>(words, texels, nullptr, constC, byteBlend);
                copyOut(d, words, n);
            }
        }
    }
}

#include "host/raster/ShadeColumnsFor.inc"

} // namespace

ShadeFn selectShade(PixelShaderKind shader, BlendKind blend, TintMode tint) { return shadeFor(shader, blend, tint); }

ShadeRowsFn selectShadeRows(PixelShaderKind shader, BlendKind blend, TintMode tint)
{
    return shadeRowsFor(shader, blend, tint);
}

ShadeSpansFn selectShadeSpans(PixelShaderKind shader, BlendKind blend, TintMode tint)
{
    return shadeSpansFor(shader, blend, tint);
}

ShadeColumnsFn selectShadeColumns(PixelShaderKind shader, BlendKind blend, TintMode tint)
{
    return shadeColumnsFor(shader, blend, tint);
}

} // namespace host::raster::avx512

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
