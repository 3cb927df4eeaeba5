// The AVX2 texture fetches: eight pixels' texture coordinates stepped at once
// in 64-bit lanes (the same 32.32 sums as the one-pixel loops), then the
// texels read by a permute (magnified rows, where eight pixels fall within
// eight neighbouring texels), by index or by 64-bit gathers, and filtered
// with multiply-adds of bytes (four weights) or of 16-bit columns (the
// separable way), always to the very sums of the scalar set. Spans these do
// not cover (non-power-of-two textures turned or minified, perspective) go to
// the SSE2 set's fetches. As in SpanKernelsAvx2.cpp, only this file's
// functions are built for AVX2, and only called when the processor has it.

#include "host/raster/KernelSets.h"
#include "host/raster/TexelAddressing.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

// (Included here, so that its routine is built for this file's instructions.)
#include "host/raster/ColumnPairs.h"

namespace host::raster::avx2 {
namespace {

using V = __m256i;
constexpr std::int64_t kOne = std::int64_t(1) << 32;

// Texture coordinates of eight pixels, u + k du for k = 0..7, in 64-bit
// lanes: pixels 0, 1, 4, 5 in `a` and 2, 3, 6, 7 in `b`, so that the whole
// texel numbers of both (their high halves) come out in pixel order.
struct Lanes8 {
    V a, b;
    static Lanes8 start(std::int64_t u, std::int64_t du)
    {
        // u + (0, 1, 4, 5) du and two steps on, by adds of du, 2 du and 4 du
        // in the lanes that take them (fewer instructions than eight sums).
        const V step = _mm256_set1_epi64x(du);
        const V twice = _mm256_add_epi64(step, step);
        const V four = _mm256_add_epi64(twice, twice);
        const V a = _mm256_add_epi64(_mm256_set1_epi64x(u),
                                     _mm256_add_epi64(_mm256_and_si256(step, _mm256_setr_epi64x(0, -1, 0, -1)),
                                                      _mm256_and_si256(four, _mm256_setr_epi64x(0, 0, -1, -1))));
        return {a, _mm256_add_epi64(a, twice)};
    }
    // The whole texel numbers, floor(x / 2^32), of the eight pixels.
    V whole() const
    {
        return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0xDD));
    }
    // The fractions (low halves) of the eight pixels' coordinates.
    V fraction() const
    {
        return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0x88));
    }
    void advance(V step)
    {
        a = _mm256_add_epi64(a, step);
        b = _mm256_add_epi64(b, step);
    }
};

// Point sampling in any direction from a power-of-two texture: coordinates
// wrap with a mask. The eight texels are read one by one, by indices taken
// into general registers, which measured faster than a gather. The last
// group of a span is whole too: its lanes past the span read texels that
// exist (the mask wraps them) and land in the buffer's spare room. Several
// spans of a turned sprite share the set-up (a FetchRowsFn), which costs as
// much as a short span's texels. A row's offset, y * pitch, is a shift when
// the pitch is a power of two (ByShift: as it is for the textures read here),
// which costs less than a 32-bit multiply; the choice is made once, outside
// the loop.
template <bool ByShift>
[[gnu::always_inline]] inline void gatherPointRows(const TextureSource& t, std::int64_t du, std::int64_t dv,
                                                   const std::int64_t* us, const std::int64_t* vs, const int* counts,
                                                   int spans, std::uint32_t* out)
{
    const V xMask = _mm256_set1_epi32(t.width - 1), yMask = _mm256_set1_epi32(t.height - 1);
    const V pitch = _mm256_set1_epi32(t.pitch);
    const __m128i shift = _mm_cvtsi32_si128(__builtin_ctz(static_cast<unsigned>(t.pitch | 1 << 30)));
    const std::uint32_t* pixels = t.pixels;
    const Lanes8 uOffsets = Lanes8::start(0, du), vOffsets = Lanes8::start(0, dv);
    const V uStep = _mm256_set1_epi64x(8 * du), vStep = _mm256_set1_epi64x(8 * dv);
    for (int span = 0; span < spans; ++span) {
        Lanes8 u = uOffsets, v = vOffsets;
        u.advance(_mm256_set1_epi64x(us[span]));
        v.advance(_mm256_set1_epi64x(vs[span]));
        const int count = counts[span];
        for (int i = 0; i < count; i += 8) {
            const V x = _mm256_and_si256(u.whole(), xMask);
            const V y = _mm256_and_si256(v.whole(), yMask);
            const V row = ByShift ? _mm256_sll_epi32(y, shift) : _mm256_mullo_epi32(y, pitch);
            const V index = _mm256_add_epi32(row, x);
            // The indices two at a time through general registers: a 64-bit
            // move costs less than a 32-bit extract. (Storing the texels in
            // pairs measured slower than one by one, and so did loading the
            // indices back from a store of the vector: the loads wait for it.)
            const __m128i low = _mm256_castsi256_si128(index), high = _mm256_extracti128_si256(index, 1);
            const std::uint64_t pairs[4] = {static_cast<std::uint64_t>(_mm_cvtsi128_si64(low)),
                                            static_cast<std::uint64_t>(_mm_extract_epi64(low, 1)),
                                            static_cast<std::uint64_t>(_mm_cvtsi128_si64(high)),
                                            static_cast<std::uint64_t>(_mm_extract_epi64(high, 1))};
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k) {
                out[i + 2 * k] = pixels[static_cast<std::uint32_t>(pairs[k])];
                out[i + 2 * k + 1] = pixels[pairs[k] >> 32];
            }
            u.advance(uStep);
            v.advance(vStep);
        }
        out += (count + 7) & ~7;
    }
}

bool pitchIsPowerOfTwo(const TextureSource& t) { return t.pitch > 0 && (t.pitch & (t.pitch - 1)) == 0; }

void pointGatheredRows(const TextureSource& t, std::int64_t du, std::int64_t dv, const std::int64_t* us,
                       const std::int64_t* vs, const int* counts, int spans, std::uint32_t* out)
{
    if (pitchIsPowerOfTwo(t))
        gatherPointRows<true>(t, du, dv, us, vs, counts, spans, out);
    else
        gatherPointRows<false>(t, du, dv, us, vs, counts, spans, out);
}

// One span: the same loop, built for one span so that its start stays in
// registers.
void pointGathered(const TextureSource& t, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv,
                   int count, std::uint32_t* out)
{
    if (pitchIsPowerOfTwo(t))
        gatherPointRows<true>(t, du, dv, &u, &v, &count, 1, out);
    else
        gatherPointRows<false>(t, du, dv, &u, &v, &count, 1, out);
}

// Bilinear filtering along one texture row, magnified (0 < du < 1 texel), by
// columns as the other sets do it (BilinearWay::Separable): each texel column
// the span touches blended vertically into 8.7 fixed point, then each pixel
// blends two neighbouring columns. The columns are made one by one (a chunk
// magnified holds few), the pixels eight at a time: two pixels per register,
// one multiply-add each.
template <bool Pow2>
void bilinearMagnifiedRow(const TextureSource& t, std::int64_t u, std::int64_t v, std::int64_t du, int count,
                          std::uint32_t* out)
{
    const auto [rowA, rowB, fy] = bilinearRows<Pow2>(t, v);
    const int first = static_cast<int>(u >> 32);
    const int columns = bilinearColumns(u, du, count);
    // Pair k: columns k and k + 1 side by side, channel by channel, so that
    // one multiply-add weighs both.
    alignas(16) std::int16_t pair[(kChunk + 8) * 8];
    columnPairs(rowA, rowB, wrap<Pow2>(first, t.width), t.width, columns, fy, pair);
    const __m128i zero = _mm_setzero_si128();
    const V w256 = _mm256_set1_epi32(256);
    // The fractions' top bytes need only the low halves of the coordinates.
    const auto du32 = static_cast<std::uint32_t>(du);
    V fraction = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(u))),
                                  _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(du32)),
                                                     _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const V fractionStep = _mm256_set1_epi32(static_cast<int>(8 * du32));
    // Coordinates from the first column on, so that a pixel's pair lies
    // (r >> 32) * 16 bytes into the pairs: (r >> 28) with the fraction's
    // bits cleared.
    std::int64_t r = u - (static_cast<std::int64_t>(first) << 32);
    const char* pairBytes = reinterpret_cast<const char*>(pair);
    auto pairsOf = [&](std::int64_t a, std::int64_t b) { // pixels at a and b: their pairs, low and high half
        const auto* pa = reinterpret_cast<const __m128i*>(pairBytes + ((a >> 28) & ~std::int64_t(15)));
        const auto* pb = reinterpret_cast<const __m128i*>(pairBytes + ((b >> 28) & ~std::int64_t(15)));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(pa)), _mm_load_si128(pb), 1);
    };
    auto weighed = [&](V pairs, V w) { return _mm256_srli_epi32(_mm256_madd_epi16(pairs, w), 15); }; // rounded: see columnPairs
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const V fx = _mm256_srli_epi32(fraction, 24);
        const V w = _mm256_or_si256(_mm256_sub_epi32(w256, fx), _mm256_slli_epi32(fx, 16)); // (256 - fx, fx)
        // Register j holds pixels j and j + 4, so the packs below come out in order.
        const V p0 = weighed(pairsOf(r, r + 4 * du), _mm256_shuffle_epi32(w, 0x00));
        const V p1 = weighed(pairsOf(r + du, r + 5 * du), _mm256_shuffle_epi32(w, 0x55));
        const V p2 = weighed(pairsOf(r + 2 * du, r + 6 * du), _mm256_shuffle_epi32(w, 0xAA));
        const V p3 = weighed(pairsOf(r + 3 * du, r + 7 * du), _mm256_shuffle_epi32(w, 0xFF));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_packus_epi16(_mm256_packs_epi32(p0, p1), _mm256_packs_epi32(p2, p3)));
        fraction = _mm256_add_epi32(fraction, fractionStep);
        r += 8 * du;
    }
    u += du * i;
    for (; i < count; ++i, u += du) {
        const int k = static_cast<int>(u >> 32) - first;
        const int fx = static_cast<int>(static_cast<std::uint32_t>(u) >> 24);
        const __m128i p = _mm_load_si128(reinterpret_cast<const __m128i*>(pair + 8 * k));
        const __m128i sum = _mm_srli_epi32(_mm_madd_epi16(p, _mm_set1_epi32((256 - fx) | fx << 16)), 15);
        out[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(sum, zero), zero)));
    }
}

// Bilinear filtering in any direction from a power-of-two texture, each pixel
// weighing its four texels (BilinearWay::FourWeights), eight pixels a step.
// A pixel's two texels of a row are side by side in memory unless the row
// wraps between them, so each row pair comes in one 64-bit load, and one
// multiply-add of bytes weighs it: texels biased to signed as in the blend,
// the four weights (adding up to 256) as unsigned bytes. The one weight that
// can reach 256 is the top left's when fy = 0, where the bottom row weighs
// nothing: the bottom row is then the top row again and takes 1 of the 256.
inline V times255(V x) { return _mm256_sub_epi32(_mm256_slli_epi32(x, 8), x); }

// The constants of the multiply-add of texel pairs by byte weight pairs
// (see bilinearGathered): texels biased to signed bytes and the bias taken
// back with the rounding, a pair's two texels side by side channel by
// channel, and the shuffles that hand each pixel's channels its weight pairs
// from a lane of weights (top: bytes 0, 1; bottom: bytes 2, 3), the first
// two lanes of each half (A) or the last two (B).
struct PairWeighing {
    V bias = _mm256_set1_epi8(static_cast<char>(0x80));
    V unbias = _mm256_set1_epi16(static_cast<short>(0x8080)); // + 256 * 128 for the bias, + 128 to round
    V interleave = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3, 7, 8,
                                    12, 9, 13, 10, 14, 11, 15);
    V topA = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5,
                              4, 5);
    V topB = _mm256_add_epi8(topA, _mm256_set1_epi8(8));
    V bottomA = _mm256_add_epi8(topA, _mm256_set1_epi8(2));
    V bottomB = _mm256_add_epi8(topA, _mm256_set1_epi8(10));

    // (Written out, so that it is built for AVX2 as this file's functions are.)
    PairWeighing() {}
    // Texel pairs (64-bit lanes) ready for the multiply-add.
    V pairs(V texels) const { return _mm256_xor_si256(_mm256_shuffle_epi8(texels, interleave), bias); }
    // The pixels' 8-bit channels from their weighed sums.
    V channels(V sum) const { return _mm256_srli_epi16(_mm256_add_epi16(sum, unbias), 8); }
};

// Two pixels' texel pairs (each a texel and its right-hand neighbour, one
// 64-bit load), the pixels whose indices are the low and high halves of
// `indices`.
inline __m128i twoTexelPairs(const std::uint32_t* pixels, std::uint64_t indices)
{
    const auto pair = [pixels](std::uint64_t index) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + index));
    };
    return _mm_unpacklo_epi64(pair(indices & 0xFFFFFFFFu), pair(indices >> 32));
}

// Four pixels' texel pairs into the 64-bit lanes of a vector: those of `low`
// in the low half, those of `high` in the high half.
inline V texelPairs(const std::uint32_t* pixels, std::uint64_t low, std::uint64_t high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(twoTexelPairs(pixels, low)), twoTexelPairs(pixels, high),
                                   1);
}

// The same for the two pixels of `low` alone, in the low half (the high
// half left as anything).
inline V lowTexelPairs(const std::uint32_t* pixels, std::uint64_t low)
{
    return _mm256_castsi128_si256(twoTexelPairs(pixels, low));
}

// As gatherPointRows, several spans of one primitive share the set-up (a
// FetchRowsFn), and each span's last group is stored whole.
[[gnu::always_inline]] inline void gatherBilinearRows(const TextureSource& t, std::int64_t du, std::int64_t dv,
                                                      const std::int64_t* spanU, const std::int64_t* spanV,
                                                      const int* counts, int spans, std::uint32_t* out)
{
    const V xMask = _mm256_set1_epi32(t.width - 1), yMask = _mm256_set1_epi32(t.height - 1);
    const V pitch = _mm256_set1_epi32(t.pitch); // (a shift in place of the multiply measured slower here)
    const V one = _mm256_set1_epi32(1), w256 = _mm256_set1_epi32(256), round = _mm256_set1_epi32(128);
    // Weights for the pixels of registers [0 1 | 4 5] (A) and [2 3 | 6 7] (B).
    const PairWeighing k;
    const std::uint32_t* pixels = t.pixels;
    const Lanes8 uOffsets = Lanes8::start(0, du), vOffsets = Lanes8::start(0, dv);
    const V uStep = _mm256_set1_epi64x(8 * du), vStep = _mm256_set1_epi64x(8 * dv);
    for (int span = 0; span < spans; ++span) {
        Lanes8 us = uOffsets, vs = vOffsets;
        us.advance(_mm256_set1_epi64x(spanU[span]));
        vs.advance(_mm256_set1_epi64x(spanV[span]));
        const int count = counts[span];
        for (int i = 0; i < count; i += 8) {
            const V x0 = _mm256_and_si256(us.whole(), xMask);
            const V y0 = _mm256_and_si256(vs.whole(), yMask);
            const V fx = _mm256_srli_epi32(us.fraction(), 24);
            const V fy = _mm256_srli_epi32(vs.fraction(), 24);
            const V flat = _mm256_cmpeq_epi32(fy, _mm256_setzero_si256()); // -1 where fy = 0
            const V y1 = _mm256_and_si256(_mm256_add_epi32(_mm256_add_epi32(y0, one), flat), yMask);
            // The weights as byte pairs: top (w00, w10) = 256 - g + 255 w10 and
            // bottom (w01, w11) = g + 255 w11, with g = fy (the bottom row's
            // share; 1 when fy = 0), so w00 = 256 - g - w10 and w01 = g - w11.
            const V w11 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi16(fx, fy), round), 8);
            const V w10 = _mm256_sub_epi32(fx, w11);
            const V g = _mm256_sub_epi32(fy, flat);
            const V topWeights = _mm256_add_epi32(_mm256_sub_epi32(w256, g), times255(w10));
            const V bottomWeights = _mm256_add_epi32(g, times255(w11));
            const V w = _mm256_or_si256(topWeights, _mm256_slli_epi32(bottomWeights, 16));
            const V top = _mm256_add_epi32(_mm256_mullo_epi32(y0, pitch), x0);
            const V bottom = _mm256_add_epi32(_mm256_mullo_epi32(y1, pitch), x0);
            V pairs[4]; // the row pairs of pixels 0 1 4 5 and 2 3 6 7, top then bottom
            // Whether some pixel's right-hand texel wraps to the row's start.
            const bool wraps = _mm256_movemask_epi8(_mm256_cmpeq_epi32(x0, xMask)) != 0;
            if (count - i <= 4 && !wraps) {
                // A span's last four pixels or fewer: the texels of the first
                // four lanes only (their pixels 0 to 3 are the low halves),
                // which halves the loads, mostly from beyond the first-level
                // cache; the lanes past the span come out as anything, in the
                // buffer's spare room.
                const __m128i topLow = _mm256_castsi256_si128(top);
                const __m128i bottomLow = _mm256_castsi256_si128(bottom);
                const std::uint64_t t01 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(topLow));
                const std::uint64_t t23 = static_cast<std::uint64_t>(_mm_extract_epi64(topLow, 1));
                const std::uint64_t b01 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(bottomLow));
                const std::uint64_t b23 = static_cast<std::uint64_t>(_mm_extract_epi64(bottomLow, 1));
                pairs[0] = lowTexelPairs(pixels, t01);
                pairs[1] = lowTexelPairs(pixels, t23);
                pairs[2] = lowTexelPairs(pixels, b01);
                pairs[3] = lowTexelPairs(pixels, b23);
            } else if (!wraps) {
                // Each pixel's two texels are one 64-bit load, sixteen loads
                // by indices taken two at a time into general registers:
                // less time than four 64-bit gathers on the machines measured.
                const __m128i topLow = _mm256_castsi256_si128(top), topHigh = _mm256_extracti128_si256(top, 1);
                const __m128i bottomLow = _mm256_castsi256_si128(bottom);
                const __m128i bottomHigh = _mm256_extracti128_si256(bottom, 1);
                const std::uint64_t t01 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(topLow));
                const std::uint64_t t23 = static_cast<std::uint64_t>(_mm_extract_epi64(topLow, 1));
                const std::uint64_t t45 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(topHigh));
                const std::uint64_t t67 = static_cast<std::uint64_t>(_mm_extract_epi64(topHigh, 1));
                const std::uint64_t b01 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(bottomLow));
                const std::uint64_t b23 = static_cast<std::uint64_t>(_mm_extract_epi64(bottomLow, 1));
                const std::uint64_t b45 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(bottomHigh));
                const std::uint64_t b67 = static_cast<std::uint64_t>(_mm_extract_epi64(bottomHigh, 1));
                pairs[0] = texelPairs(pixels, t01, t45);
                pairs[1] = texelPairs(pixels, t23, t67);
                pairs[2] = texelPairs(pixels, b01, b45);
                pairs[3] = texelPairs(pixels, b23, b67);
            } else {
                alignas(32) int x[8], topIndex[8], bottomIndex[8];
                alignas(32) std::uint64_t p[16];
                _mm256_store_si256(reinterpret_cast<__m256i*>(x), x0);
                _mm256_store_si256(reinterpret_cast<__m256i*>(topIndex), top);
                _mm256_store_si256(reinterpret_cast<__m256i*>(bottomIndex), bottom);
                constexpr int order[8] = {0, 1, 4, 5, 2, 3, 6, 7};
                for (int k = 0; k < 8; ++k) {
                    const int j = order[k];
                    const int step = x[j] == t.width - 1 ? 1 - t.width : 1;
                    p[k] = pixels[topIndex[j]] | std::uint64_t(pixels[topIndex[j] + step]) << 32;
                    p[8 + k] = pixels[bottomIndex[j]] | std::uint64_t(pixels[bottomIndex[j] + step]) << 32;
                }
                for (int k = 0; k < 4; ++k)
                    pairs[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(p + 4 * k));
            }
            const V sumA = _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(w, k.topA), k.pairs(pairs[0])),
                                            _mm256_maddubs_epi16(_mm256_shuffle_epi8(w, k.bottomA), k.pairs(pairs[2])));
            const V sumB = _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(w, k.topB), k.pairs(pairs[1])),
                                            _mm256_maddubs_epi16(_mm256_shuffle_epi8(w, k.bottomB), k.pairs(pairs[3])));
            const V result = _mm256_packus_epi16(k.channels(sumA), k.channels(sumB));
            // (A last group's lanes past the span read texels that exist, the
            // coordinates being wrapped, and land in the buffer's spare room.)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), result);
            us.advance(uStep);
            vs.advance(vStep);
        }
        out += (count + 7) & ~7;
    }
}

void bilinearGathered(const TextureSource& t, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv,
                      int count, std::uint32_t* out)
{
    gatherBilinearRows(t, du, dv, &u, &v, &count, 1, out);
}

void bilinearGatheredRows(const TextureSource& t, std::int64_t du, std::int64_t dv, const std::int64_t* us,
                          const std::int64_t* vs, const int* counts, int spans, std::uint32_t* out)
{
    gatherBilinearRows(t, du, dv, us, vs, counts, spans, out);
}

// Bilinear filtering one texel per pixel along a row (a sprite drawn at its
// size at a fractional position): every pixel has the same four weights, so
// eight pixels are eight texels and their right-hand neighbours from each
// row, weighed with one multiply-add of bytes per row as bilinearGathered does.
// Returns the row itself when the span sits on texel centres.
template <bool Pow2>
const std::uint32_t* bilinearOneToOne(const TextureSource& t, std::int64_t u, std::int64_t v, int count,
                                      std::uint32_t* out)
{
    const OneToOneSpan s = oneToOneSpan<Pow2>(t, u, v);
    if (s.onCentres(count, t.width))
        return s.rowA + s.x;
    const V top = _mm256_set1_epi16(s.topPair());
    const V low = _mm256_set1_epi16(s.bottomPair());
    const V bias = _mm256_set1_epi8(static_cast<char>(0x80));
    const V unbias = _mm256_set1_epi16(static_cast<short>(0x8080));
    auto load = [=](const std::uint32_t* p) {
        return _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), bias);
    };
    // (The run holds the constants and the rows as values: by reference they
    // were read from memory again after every store.)
    const std::uint32_t* const rowA = s.rowA;
    const std::uint32_t* const rowB = s.rowB;
    const std::uint32_t* const bottom = s.bottom;
    oneToOneRuns<Pow2>(t, s, count, out, [=, &s](int offset, int i, int end) {
        const std::uint32_t* a = rowA + offset;
        const std::uint32_t* b = bottom + offset;
        for (; i + 8 <= end; i += 8) {
            const V a0 = load(a + i), a1 = load(a + i + 1), b0 = load(b + i), b1 = load(b + i + 1);
            // Pixels 0 1 4 5 in the low unpacks, 2 3 6 7 in the high ones.
            const V lo = _mm256_add_epi16(_mm256_maddubs_epi16(top, _mm256_unpacklo_epi8(a0, a1)),
                                          _mm256_maddubs_epi16(low, _mm256_unpacklo_epi8(b0, b1)));
            const V hi = _mm256_add_epi16(_mm256_maddubs_epi16(top, _mm256_unpackhi_epi8(a0, a1)),
                                          _mm256_maddubs_epi16(low, _mm256_unpackhi_epi8(b0, b1)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                                _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(lo, unbias), 8),
                                                    _mm256_srli_epi16(_mm256_add_epi16(hi, unbias), 8)));
        }
        for (; i < end; ++i)
            out[i] = fourWeightsPixel(rowA, rowB, offset + i, offset + i + 1, s.weights);
    });
    return out;
}

inline V loadEight(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// Sixteen neighbouring texels (two vectors, lo and hi) picked by index
// (0..15) into eight lanes: a permute of each vector, and bit 3 of the index
// (moved up to the sign bit) chooses between them.
inline V pickOfSixteen(V lo, V hi, V index)
{
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(lo, index)),
                                                 _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(hi, index)),
                                                 _mm256_castsi256_ps(_mm256_slli_epi32(index, 28))));
}

// Where the groups of eight pixels of a row point-sampled along the texture
// row read (0 < du <= 2 texels: magnified, or minified to half size at
// most): the texels of a group lie within sixteen from its first one's, so
// a group picks them from two vectors loaded from the row. The same for
// every row of a rectangle (they share u, du and the count), so found for
// the first row and kept for those after it.
struct PointColumns {
    std::int64_t u = 0, du = 0;
    int count = -1, width = 0;
    // Per group: the first of the sixteen texels it reads and how far on
    // the second eight start (0 in a texture narrower than sixteen, whose
    // groups then read eight), or kOffTheRow for a group whose texels do not
    // lie within the row (read one by one).
    static constexpr int kOffTheRow = -1;
    int base[kChunk / 8];
    int second[kChunk / 8];
    // Per group, each pixel's texel among the sixteen.
    alignas(32) std::int32_t index[kChunk / 8][8];

    template <bool Pow2>
    void find(std::int64_t firstU, std::int64_t step, int n, int w)
    {
        u = firstU, du = step, count = n, width = w;
        const Lanes8 offsets = Lanes8::start(0, du);
        for (int group = 0; group < (count + 7) / 8; ++group) {
            const std::int64_t at = u + 8 * group * du;
            const int pixels = std::min(8, count - 8 * group);
            const int x0 = wrap<Pow2>(static_cast<int>(at >> 32), width);
            const std::int64_t f = static_cast<std::uint32_t>(at);
            const int reach = static_cast<int>((f + (pixels - 1) * du) >> 32); // the last pixel's texel, from x0
            if (x0 + reach >= width || width < 8 || (width < 16 && reach >= 8)) {
                base[group] = kOffTheRow;
                continue;
            }
            // Texels ending at the row's end at the latest.
            const int span = width >= 16 ? 16 : 8;
            base[group] = std::min(x0, width - span);
            second[group] = span - 8;
            Lanes8 x = offsets;
            x.advance(_mm256_set1_epi64x(f));
            _mm256_store_si256(reinterpret_cast<__m256i*>(index[group]),
                               _mm256_add_epi32(x.whole(), _mm256_set1_epi32(x0 - base[group])));
        }
    }
};

// Point sampling along texture rows, magnified or minified to half size at
// most (0 < du <= 2 texels, not 1), for `rows` rows that all start at u, the
// row r at v + r dvRow, its texels at out + r pitch: each group of eight
// pixels picks its texels from the sixteen from its first (see
// PointColumns).
template <bool Pow2>
void pointAlongRows(const TextureSource& t, std::int64_t u, std::int64_t du, std::int64_t v, std::int64_t dvRow,
                    int count, int rows, std::uint32_t* out, std::ptrdiff_t pitch, int chunk)
{
    const PointColumns& columns = planFor<PointColumns, Pow2>(u, du, count, t.width, chunk);
    const int width = t.width;
    for (int r = 0; r < rows; ++r, v += dvRow, out += pitch) {
        const std::uint32_t* row =
            t.pixels + static_cast<std::ptrdiff_t>(wrap<Pow2>(static_cast<int>(v >> 32), t.height)) * t.pitch;
        for (int i = 0, group = 0; i < count; i += 8, ++group) {
            if (const int base = columns.base[group]; base != PointColumns::kOffTheRow) {
                const V index = _mm256_load_si256(reinterpret_cast<const __m256i*>(columns.index[group]));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                                    pickOfSixteen(loadEight(row + base), loadEight(row + base + columns.second[group]),
                                                  index));
                continue;
            }
            const int n = std::min(8, count - i);
            for (int k = 0; k < n; ++k)
                out[i + k] = row[wrap<Pow2>(static_cast<int>((u + (i + k) * du) >> 32), width)];
        }
    }
}

// Where the half-groups of a minified row read (see bilinearMinifiedRows):
// the same for every row of a rectangle, whose rows share u, du and the
// count, so it is found for the first row and kept for those after it.
struct MinifiedColumns {
    std::int64_t u = 0, du = 0;
    int count = -1, width = 0;
    // Per half of four pixels: the first of the eight texels it reads, or
    // kAcrossTheEnd for a half whose texels reach past the row's end (then
    // among the row's last eight and first eight, as one run of sixteen),
    // or in a texture narrower than eight, -2 less its first texel (read
    // through a copy).
    static constexpr int kAcrossTheEnd = -1;
    int base[kChunk / 4];
    // Per half, lanes (2k, 2k + 1): where pixel k's texel and the one to its
    // right lie among the eight (or the sixteen).
    alignas(32) std::int32_t index[kChunk / 4][8];
    // Per group of eight, the pixels' horizontal weights fx (the fractions'
    // top bytes) in the order [0 1 4 5 | 2 3 6 7].
    alignas(32) std::int32_t fx[kChunk / 8][8];
    // The four weights of every pixel for the rows' last few vertical
    // weights fy (a rectangle's rows, a texel and a fraction apart, take a
    // few values of fy in turn), as byte pairs: top (w00, w10) in the low
    // half of each lane, bottom (w01, w11) in the high half.
    struct Weights {
        int fy = -1;
        alignas(32) std::int32_t w[kChunk / 8][8];
    };
    WeightSets<Weights> weights;

    // The weights of the rows whose vertical weight is fy.
    const Weights& weightsFor(int fy)
    {
        if (const Weights* made = weights.find(fy))
            return *made;
        Weights& set = weights.claim(fy);
        // With fy = 0 the bottom row is the top row again and takes 1 of the
        // top left's weight, which as a byte cannot be 256 (see
        // bilinearGathered): top (w00, w10) = 256 - g + 255 w10, bottom
        // (w01, w11) = g + 255 w11, with g = fy or 1.
        const int g = fy == 0 ? 1 : fy;
        const V round = _mm256_set1_epi32(128), fyv = _mm256_set1_epi32(fy);
        const V topBase = _mm256_set1_epi32(256 - g), bottomBase = _mm256_set1_epi32(g);
        for (int group = 0; group < (count + 7) / 8; ++group) {
            const V f = _mm256_load_si256(reinterpret_cast<const __m256i*>(fx[group]));
            const V w11 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi16(f, fyv), round), 8);
            const V w10 = _mm256_sub_epi32(f, w11);
            _mm256_store_si256(reinterpret_cast<__m256i*>(set.w[group]),
                               _mm256_or_si256(_mm256_add_epi32(topBase, times255(w10)),
                                               _mm256_slli_epi32(_mm256_add_epi32(bottomBase, times255(w11)), 16)));
        }
        return set;
    }

    template <bool Pow2>
    void find(std::int64_t firstU, std::int64_t step, int n, int w)
    {
        u = firstU, du = step, count = n, width = w;
        weights.clear();
        const V steps = _mm256_setr_epi64x(0, du, 2 * du, 3 * du);
        const V secondOfPair = _mm256_setr_epi32(0, 1, 0, 1, 0, 1, 0, 1);
        const V order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
        const auto du32 = static_cast<std::uint32_t>(du);
        for (int half = 0; half < (count + 3) / 4; ++half) {
            const std::int64_t at = u + 4 * half * du;
            const int pixels = std::min(4, count - 4 * half);
            const int x0 = wrap<Pow2>(static_cast<int>(at >> 32), width);
            const std::int64_t f = static_cast<std::uint32_t>(at);
            int shift = 0;
            if (width < 8) {
                base[half] = -2 - x0;
            } else if (x0 + static_cast<int>((f + (pixels - 1) * du) >> 32) + 1 < width) {
                base[half] = std::min(x0, width - 8); // eight texels ending at the row's end at the latest
                shift = x0 - base[half];
            } else {
                base[half] = kAcrossTheEnd; // x0 is one of the last seven texels
                shift = x0 - (width - 8);
            }
            const V o = _mm256_srli_epi64(
                _mm256_add_epi64(_mm256_set1_epi64x(f + (static_cast<std::int64_t>(shift) << 32)), steps), 32);
            _mm256_store_si256(reinterpret_cast<__m256i*>(index[half]),
                               _mm256_add_epi32(_mm256_shuffle_epi32(o, 0xA0), secondOfPair));
        }
        for (int group = 0; group < (count + 7) / 8; ++group) {
            const auto first = static_cast<std::uint32_t>(u + 8 * group * du);
            const V fraction = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(first)),
                                                _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(du32)), order));
            _mm256_store_si256(reinterpret_cast<__m256i*>(fx[group]), _mm256_srli_epi32(fraction, 24));
        }
    }
};

// Bilinear filtering along texture rows, minified (1 < du < 2 texels), each
// pixel weighing its four texels (BilinearWay::FourWeights) as
// bilinearGathered does, but with no gather. Four pixels from a texel reach
// no further than seven texels on, so each half of a group of eight loads
// the eight texels from its first pixel's in each texture row, and one
// permute of them hands every pixel of the half its texel and the one to its
// right, side by side as the 64-bit gathers would. Every pixel of a row
// shares the rows' weight fy, and the rows (`rows` of them, as for
// pointAlongRows) share where they read.
template <bool Pow2>
void bilinearMinifiedRows(const TextureSource& t, std::int64_t u, std::int64_t du, std::int64_t v, std::int64_t dvRow,
                          int count, int rows, std::uint32_t* out, std::ptrdiff_t pitch, int chunk)
{
    MinifiedColumns& columns = planFor<MinifiedColumns, Pow2>(u, du, count, t.width, chunk);
    const int width = t.width;
    // The weights are in the pixel order [0 1 4 5 | 2 3 6 7], so that one
    // in-lane shuffle takes those of the first half's pairs [0 1 | 2 3] (A),
    // and one those of the second's [4 5 | 6 7] (B).
    const PairWeighing k;
    alignas(32) std::uint32_t wrapped[16];
    // The texels the rows read, to ask for a texture row ahead of its use.
    const int first = wrap<Pow2>(static_cast<int>(u >> 32), width);
    const int reach = static_cast<int>((static_cast<std::int64_t>(static_cast<std::uint32_t>(u)) + du * count) >> 32) + 2;
    for (int r = 0; r < rows; ++r, v += dvRow, out += pitch) {
        // Named copies, not a structured binding: the lambdas below capture them.
        const BilinearRows picked = bilinearRows<Pow2>(t, v);
        const std::uint32_t* const rowA = picked.top;
        const std::uint32_t* const rowB = picked.bottom;
        const int fy = picked.fy;
        const MinifiedColumns::Weights& weights = columns.weightsFor(fy);
        // As bytes, a bottom row weighing nothing (fy = 0) is the top row again
        // (see weightsFor).
        const std::uint32_t* bottom = fy == 0 ? rowA : rowB;
        prefetchTextureRow<Pow2>(t, v + 2 * dvRow, first, reach);
        // A half's texel pairs in each row, biased for the multiply-add.
        const auto pairs = [&](int half, V& top, V& low) __attribute__((always_inline)) {
            const V index = _mm256_load_si256(reinterpret_cast<const __m256i*>(columns.index[half]));
            V a, b;
            if (const int base = columns.base[half]; base >= 0) {
                a = _mm256_permutevar8x32_epi32(loadEight(rowA + base), index);
                b = _mm256_permutevar8x32_epi32(loadEight(bottom + base), index);
            } else if (base == MinifiedColumns::kAcrossTheEnd) {
                a = pickOfSixteen(loadEight(rowA + width - 8), loadEight(rowA), index);
                b = pickOfSixteen(loadEight(bottom + width - 8), loadEight(bottom), index);
            } else {
                for (int k = 0, x = -2 - base; k < 8; ++k, ++x) {
                    while (x >= width)
                        x -= width;
                    wrapped[k] = rowA[x];
                    wrapped[8 + k] = bottom[x];
                }
                a = _mm256_permutevar8x32_epi32(loadEight(wrapped), index);
                b = _mm256_permutevar8x32_epi32(loadEight(wrapped + 8), index);
            }
            top = k.pairs(a);
            low = k.pairs(b);
        };
        for (int i = 0, group = 0; i < count; i += 8, ++group) {
            V topFirst, lowFirst, topSecond = k.bias, lowSecond = k.bias;
            pairs(2 * group, topFirst, lowFirst);
            if (count - i > 4)
                pairs(2 * group + 1, topSecond, lowSecond);
            const V w = _mm256_load_si256(reinterpret_cast<const __m256i*>(weights.w[group]));
            const V sumA = _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(w, k.topA), topFirst),
                                            _mm256_maddubs_epi16(_mm256_shuffle_epi8(w, k.bottomA), lowFirst));
            const V sumB = _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(w, k.topB), topSecond),
                                            _mm256_maddubs_epi16(_mm256_shuffle_epi8(w, k.bottomB), lowSecond));
            // Packed as [0 1 4 5 | 2 3 6 7]: the middle quarters change places.
            const V packed = _mm256_packus_epi16(k.channels(sumA), k.channels(sumB));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(packed, 0xD8));
        }
    }
}

// Bilinear filtering along texture rows at exactly half size (two texels a
// pixel): every pixel of a row has the same four weights, and eight pixels
// read the sixteen texels from the first one's in order, so each texel pair
// is a 64-bit lane of a plain load. Otherwise as bilinearMinifiedRows.
template <bool Pow2>
void bilinearHalvedRows(const TextureSource& t, std::int64_t u, std::int64_t v, std::int64_t dvRow, int count,
                        int rows, std::uint32_t* out, std::ptrdiff_t pitch)
{
    const int width = t.width;
    const PairWeighing k;
    const auto pairs = [&](const std::uint32_t* p) __attribute__((always_inline)) { return k.pairs(loadEight(p)); };
    alignas(32) std::uint32_t wrapped[32];
    for (int r = 0; r < rows; ++r, v += dvRow, out += pitch) {
        // Every pixel's weights, as byte pairs, and the rows they read.
        const OneToOneSpan s = oneToOneSpan<Pow2>(t, u, v);
        const std::uint32_t* rowA = s.rowA;
        const std::uint32_t* bottom = s.bottom;
        const V top = _mm256_set1_epi16(s.topPair());
        const V low = _mm256_set1_epi16(s.bottomPair());
        for (int i = 0, first = s.x; i < count; i += 8, first += 16) {
            while (first >= width)
                first -= width;
            const std::uint32_t* a = rowA + first;
            const std::uint32_t* b = bottom + first;
            if (first + 16 > width) {
                // The group's texels reach past the row's end: in order, taken
                // from the row's start again.
                for (int k = 0, x = first; k < 16; ++k, ++x) {
                    while (x >= width)
                        x -= width;
                    wrapped[k] = rowA[x];
                    wrapped[16 + k] = bottom[x];
                }
                a = wrapped;
                b = wrapped + 16;
            }
            // Pixels [0 1 | 2 3] from the first eight texels, [4 5 | 6 7] from the next.
            const V sumA = _mm256_add_epi16(_mm256_maddubs_epi16(top, pairs(a)), _mm256_maddubs_epi16(low, pairs(b)));
            const V sumB =
                _mm256_add_epi16(_mm256_maddubs_epi16(top, pairs(a + 8)), _mm256_maddubs_epi16(low, pairs(b + 8)));
            const V packed = _mm256_packus_epi16(k.channels(sumA), k.channels(sumB));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(packed, 0xD8));
        }
    }
}

// The SSE2 set's fetch for what this set has no faster form of, chosen once.
template <FilterKind F, bool Pow2>
FetchFn sse2Fetch()
{
    static const FetchFn fetch = sse2::selectFetch(F, Pow2, false);
    return fetch;
}

template <bool Pow2>
const std::uint32_t* bilinearSpan(const TextureSource& t, const SpanTex& s, int first, int count,
                                  std::uint32_t* buffer)
{
    if (s.dv == 0 && s.du > 0 && s.du < kOne) {
        bilinearMagnifiedRow<Pow2>(t, s.u + s.du * first, s.v, s.du, count, buffer);
        return buffer;
    }
    if (s.dv == 0 && s.du == kOne)
        return bilinearOneToOne<Pow2>(t, s.u + s.du * first, s.v, count, buffer);
    if (s.dv == 0 && s.du == 2 * kOne) {
        bilinearHalvedRows<Pow2>(t, s.u + s.du * first, s.v, 0, count, 1, buffer, 0);
        return buffer;
    }
    if (s.dv == 0 && s.du > kOne && s.du < 2 * kOne) {
        bilinearMinifiedRows<Pow2>(t, s.u + s.du * first, s.du, s.v, 0, count, 1, buffer, 0, first / kChunk);
        return buffer;
    }
    if (Pow2) {
        bilinearGathered(t, s.u + s.du * first, s.v + s.dv * first, s.du, s.dv, count, buffer);
        return buffer;
    }
    return sse2Fetch<FilterKind::Bilinear, Pow2>()(t, s, first, count, buffer);
}

template <bool Pow2>
const std::uint32_t* pointSpan(const TextureSource& t, const SpanTex& s, int first, int count, std::uint32_t* buffer)
{
    const std::int64_t u = s.u + s.du * first;
    const std::int64_t v = s.v + s.dv * first;
    if (s.dv == 0 && s.du == kOne) {
        // One texel per pixel along a row: the row itself, unless it wraps.
        const int x0 = wrap<Pow2>(static_cast<int>(u >> 32), t.width);
        if (x0 + count <= t.width)
            return t.pixels + static_cast<std::ptrdiff_t>(wrap<Pow2>(static_cast<int>(v >> 32), t.height)) * t.pitch + x0;
    }
    if (s.dv == 0 && s.du > 0 && s.du <= 2 * kOne && s.du != kOne) {
        pointAlongRows<Pow2>(t, u, s.du, v, 0, count, 1, buffer, 0, first / kChunk);
        return buffer;
    }
    if (Pow2 && !(s.dv == 0 && s.du == kOne)) {
        pointGathered(t, u, v, s.du, s.dv, count, buffer);
        return buffer;
    }
    return sse2Fetch<FilterKind::Point, Pow2>()(t, s, first, count, buffer);
}

// The rows of a rectangle along the texture's rows, the shared part of each
// row's work done once for them all where a kernel can (minified, and point
// sampling magnified), else row by row through the span fetch.
template <FilterKind F, bool Pow2>
void fetchAlongRows(const TextureSource& t, std::int64_t u, std::int64_t du, std::int64_t v, std::int64_t dvRow,
                    int count, int rows, std::uint32_t* out, std::ptrdiff_t pitch, int chunk)
{
    if constexpr (F == FilterKind::Bilinear) {
        if (du > kOne && du < 2 * kOne) {
            bilinearMinifiedRows<Pow2>(t, u, du, v, dvRow, count, rows, out, pitch, chunk);
            return;
        }
        if (du == 2 * kOne) {
            bilinearHalvedRows<Pow2>(t, u, v, dvRow, count, rows, out, pitch);
            return;
        }
    } else {
        if (du > 0 && du <= 2 * kOne && du != kOne) {
            pointAlongRows<Pow2>(t, u, du, v, dvRow, count, rows, out, pitch, chunk);
            return;
        }
    }
    for (int r = 0; r < rows; ++r, v += dvRow, out += pitch) {
        SpanTex s;
        s.u = u, s.du = du, s.v = v, s.dv = 0;
        const std::uint32_t* texels =
            F == FilterKind::Bilinear ? bilinearSpan<Pow2>(t, s, 0, count, out) : pointSpan<Pow2>(t, s, 0, count, out);
        if (texels != out)
            std::copy(texels, texels + count, out);
    }
}

} // namespace

FetchAlongRowsFn selectFetchAlongRows(FilterKind filter, bool powerOfTwo)
{
    if (filter == FilterKind::Bilinear)
        return powerOfTwo ? &fetchAlongRows<FilterKind::Bilinear, true> : &fetchAlongRows<FilterKind::Bilinear, false>;
    return powerOfTwo ? &fetchAlongRows<FilterKind::Point, true> : &fetchAlongRows<FilterKind::Point, false>;
}

FetchRowsFn selectFetchRows(FilterKind filter, bool powerOfTwo)
{
    if (!powerOfTwo)
        return nullptr;
    return filter == FilterKind::Point ? &pointGatheredRows : &bilinearGatheredRows;
}

FetchFn selectFetch(FilterKind filter, bool powerOfTwo, bool perspective)
{
    if (filter == FilterKind::Point && !perspective)
        return powerOfTwo ? &pointSpan<true> : &pointSpan<false>;
    if (filter == FilterKind::Bilinear && !perspective)
        return powerOfTwo ? &bilinearSpan<true> : &bilinearSpan<false>;
    return sse2::selectFetch(filter, powerOfTwo, perspective);
}

} // namespace host::raster::avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
