// The AVX-512 set's fetches where most of a scaled layer's or sprite's time
// goes: along texture rows, point sampling at up to two texels a pixel
// (sixteen pixels pick their texels from 32 neighbouring ones with one
// two-register permute), and bilinear filtering magnified more than 15/7
// times, one texel a pixel (a sprite at a fractional position), minified to
// half size at most, and at more than two texels a pixel (glyphs drawn
// small); and turned bilinear sprites whose rows are not short. Every other
// step goes to the AVX2 set's fetch, and the sums are the AVX2 set's, so are
// the pixels. As in the other AVX-512 file, only this file's functions are
// built for it, and only called when the processor has it.

#include "host/raster/KernelSets.h"
#include "host/raster/TexelAddressing.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl")
#endif

// (Included here, so that its routine is built for this file's instructions.)
#include "host/raster/ColumnPairs.h"

namespace host::raster::avx512 {
namespace {

using V = __m512i;
constexpr std::int64_t kOne = std::int64_t(1) << 32;
constexpr int kGroups = kChunk / 16;

inline V loadSixteen(const std::uint32_t* p) { return _mm512_loadu_si512(p); }
// The lanes of the first n of sixteen words (0 <= n <= 16).
inline __mmask16 firstWords(int n) { return static_cast<__mmask16>((1u << n) - 1); }
// The group's words: all sixteen, or the first `left` of them (a row may be
// written only up to the next multiple of 8 past its count).
inline void storeGroup(std::uint32_t* p, V x, int left)
{
    if (left >= 16)
        _mm512_storeu_si512(p, x);
    else
        _mm512_mask_storeu_epi32(p, firstWords(left), x);
}
// Sixteen texels of a row from column x on (0 <= x < width, width >= 16),
// the row read again from its start past its end: two loads under masks,
// which read nothing outside the lanes they fill.
inline V loadWrapping(const std::uint32_t* row, int x, int width)
{
    const int before = width - x; // texels up to the row's end
    if (before >= 16)
        return loadSixteen(row + x);
    if (before <= 0)
        return loadSixteen(row + x - width);
    const __mmask16 mask = firstWords(before);
    return _mm512_mask_loadu_epi32(_mm512_maskz_loadu_epi32(mask, row + x), static_cast<__mmask16>(~mask),
                                   row + x - width);
}

// The same sixteen bytes in each 128-bit lane, and sixteen words picked by
// index from one register: through the zero-masking forms, as GCC 12's plain
// ones start from a register they leave undefined (and warn of it).
inline V perLane(__m128i x) { return _mm512_maskz_broadcast_i32x4(static_cast<__mmask16>(0xFFFF), x); }
inline V pickOfSixteen(V index, V x)
{
    return _mm512_maskz_permutexvar_epi32(static_cast<__mmask16>(0xFFFF), index, x);
}

// Where the groups of sixteen pixels of a row point-sampled along the texture
// row read (0 < du <= 2 texels): the texels of a group lie within 32 from its
// first one's. The same for every row of a rectangle, so found for the first
// row and kept (one plan per chunk of a row, as the AVX2 set keeps its own).
struct PointColumns {
    std::int64_t u = 0, du = 0;
    int count = -1, width = 0;
    // Per group: the first of the 32 texels it reads, or kOffTheRow for a
    // group whose texels do not all lie within the row (read one by one).
    static constexpr int kOffTheRow = -1;
    int base[kGroups];
    // Per group, each pixel's texel among the 32.
    alignas(64) std::int32_t index[kGroups][16];

    template <bool Pow2>
    void find(std::int64_t firstU, std::int64_t step, int n, int w)
    {
        u = firstU, du = step, count = n, width = w;
        for (int group = 0; group < (count + 15) / 16; ++group) {
            const std::int64_t at = u + 16 * group * du;
            const int pixels = std::min(16, count - 16 * group);
            const int x0 = wrap<Pow2>(static_cast<int>(at >> 32), width);
            const std::int64_t f = static_cast<std::uint32_t>(at);
            const int reach = static_cast<int>((f + (pixels - 1) * du) >> 32); // the last pixel's texel, from x0
            if (width < 32 || x0 + reach >= width) {
                base[group] = kOffTheRow;
                continue;
            }
            // Texels ending at the row's end at the latest.
            base[group] = std::min(x0, width - 32);
            for (int k = 0; k < 16; ++k)
                index[group][k] = static_cast<int>((f + std::min(k, pixels - 1) * du) >> 32) + x0 - base[group];
        }
    }
};

// Point sampling along texture rows (0 < du <= 2 texels, not 1), `rows` rows
// that all start at u, row r at v + r dvRow, its texels at out + r pitch.
template <bool Pow2>
void pointAlongRows(const TextureSource& t, std::int64_t u, std::int64_t du, std::int64_t v, std::int64_t dvRow,
                    int count, int rows, std::uint32_t* out, std::ptrdiff_t pitch, int chunk)
{
    const PointColumns& columns = planFor<PointColumns, Pow2>(u, du, count, t.width, chunk);
    const int width = t.width;
    for (int r = 0; r < rows; ++r, v += dvRow, out += pitch) {
        const std::uint32_t* row =
            t.pixels + static_cast<std::ptrdiff_t>(wrap<Pow2>(static_cast<int>(v >> 32), t.height)) * t.pitch;
        for (int i = 0, group = 0; i < count; i += 16, ++group) {
            if (const int base = columns.base[group]; base != PointColumns::kOffTheRow) {
                const V index = _mm512_load_si512(columns.index[group]);
                const V texels =
                    _mm512_permutex2var_epi32(loadSixteen(row + base), index, loadSixteen(row + base + 16));
                storeGroup(out + i, texels, count - i);
                continue;
            }
            const int n = std::min(16, count - i);
            for (int k = 0; k < n; ++k)
                out[i + k] = row[wrap<Pow2>(static_cast<int>((u + (i + k) * du) >> 32), width)];
        }
    }
}

// The byte-pair weighing of texel pairs the bilinear kernels share, as the
// AVX2 set's: texels biased to signed bytes, a pair's two texels side by
// side channel by channel, the bias taken back with the rounding.
struct PairWeighing {
    V bias = _mm512_set1_epi8(static_cast<char>(0x80));
    V unbias = _mm512_set1_epi16(static_cast<short>(0x8080)); // + 256 * 128 for the bias, + 128 to round
    V interleave = perLane(_mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
    // Packed per 128-bit lane as [0 1 8 9 | 2 3 10 11 | 4 5 12 13 | 6 7 14 15]: back into order.
    V order = _mm512_setr_epi32(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);

    PairWeighing() {}
    V pairs(V texels) const { return _mm512_xor_si512(_mm512_shuffle_epi8(texels, interleave), bias); }
    V channels(V sum) const { return _mm512_srli_epi16(_mm512_add_epi16(sum, unbias), 8); }
    // Sixteen pixels from the sums of pixels 0 to 7 (A) and 8 to 15 (B).
    V pixels(V sumA, V sumB) const { return pickOfSixteen(order, _mm512_packus_epi16(channels(sumA), channels(sumB))); }
};

// Four-weight filtering of sixteen pixels, as the AVX2 set's turned sprites
// and minified rows weigh them: each pixel's two texels of a row as a pair side by side
// channel by channel (biased to signed bytes), weighed with one multiply-add
// of bytes per row. Pairs come in two registers, the pixels of lanes 0 and 1
// of each 128 bits (A) and of lanes 2 and 3 (B), so that the packs come out
// in pixel order.
struct FourWeighing {
    PairWeighing k;
    // A pixel's weights from its lane: top (w00, w10) in bytes 0 and 1,
    // bottom (w01, w11) in bytes 2 and 3.
    V topA = perLane(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    V topB = _mm512_add_epi8(topA, _mm512_set1_epi8(8));
    V bottomA = _mm512_add_epi8(topA, _mm512_set1_epi8(2));
    V bottomB = _mm512_add_epi8(topA, _mm512_set1_epi8(10));
    V w256 = _mm512_set1_epi32(256), round = _mm512_set1_epi32(128);

    FourWeighing() {}
    static V times255(V x) { return _mm512_sub_epi32(_mm512_maskz_slli_epi32(0xFFFF, x, 8), x); }
    // The byte-pair weights of pixels with fractions fx and fy, g being the
    // bottom row's share: fy, or 1 where fy = 0 (the bottom row is then the
    // top row again and takes 1 of the top left's 256).
    V weights(V fx, V fy, V g) const
    {
        const V w11 = _mm512_maskz_srli_epi32(0xFFFF, _mm512_add_epi32(_mm512_mullo_epi32(fx, fy), round), 8);
        const V w10 = _mm512_sub_epi32(fx, w11);
        const V top = _mm512_add_epi32(_mm512_sub_epi32(w256, g), times255(w10));
        const V bottom = _mm512_add_epi32(g, times255(w11));
        return _mm512_or_si512(top, _mm512_maskz_slli_epi32(0xFFFF, bottom, 16));
    }
    // Texel pairs as 64-bit loads leave them (a texel and its right-hand
    // neighbour), ready for the multiply-add.
    V pairs(V loaded) const { return k.pairs(loaded); }
    // The same from a texel and its right-hand neighbour apart, 16 each.
    V pairsA(V left, V right) const { return _mm512_xor_si512(_mm512_unpacklo_epi8(left, right), k.bias); }
    V pairsB(V left, V right) const { return _mm512_xor_si512(_mm512_unpackhi_epi8(left, right), k.bias); }
    // The weighed sums of the pixels whose pairs are in A registers, and in B.
    V sumA(V w, V topPairs, V bottomPairs) const
    {
        return _mm512_add_epi16(_mm512_maddubs_epi16(_mm512_shuffle_epi8(w, topA), topPairs),
                                _mm512_maddubs_epi16(_mm512_shuffle_epi8(w, bottomA), bottomPairs));
    }
    V sumB(V w, V topPairs, V bottomPairs) const
    {
        return _mm512_add_epi16(_mm512_maddubs_epi16(_mm512_shuffle_epi8(w, topB), topPairs),
                                _mm512_maddubs_epi16(_mm512_shuffle_epi8(w, bottomB), bottomPairs));
    }
    V pixels(V w, V topPairsA, V topPairsB, V bottomPairsA, V bottomPairsB) const
    {
        return _mm512_packus_epi16(k.channels(sumA(w, topPairsA, bottomPairsA)),
                                   k.channels(sumB(w, topPairsB, bottomPairsB)));
    }
};

// Where the halves of a minified row's groups read (see bilinearMinifiedRows),
// found for the first row of a rectangle and kept for the rows after it, as
// the AVX2 set's plan is.
struct MinifiedColumns {
    std::int64_t u = 0, du = 0;
    int count = -1, width = 0;
    // Per half of eight pixels: the first of the sixteen texels it reads, or
    // kAcrossTheEnd for a half whose texels reach past the row's end (then
    // among the row's last sixteen and first sixteen, as one run of 32).
    static constexpr int kAcrossTheEnd = -1;
    int base[kChunk / 8];
    // Per half, lanes (2k, 2k + 1): where pixel k's texel and the one to its
    // right lie among the sixteen (or the 32).
    alignas(64) std::int32_t index[kChunk / 8][16];
    // Per group of sixteen, the pixels' horizontal weights fx (the fractions'
    // top bytes) in the order the halves' pairs lie in the lanes:
    // [0 1 8 9 | 2 3 10 11 | 4 5 12 13 | 6 7 14 15].
    alignas(64) std::int32_t fx[kGroups][16];
    // The four weights of every pixel for the rows' last few vertical
    // weights fy, as byte pairs: top (w00, w10) in the low half of each
    // lane, bottom (w01, w11) in the high half.
    struct Weights {
        int fy = -1;
        alignas(64) std::int32_t w[kGroups][16];
    };
    WeightSets<Weights> weights;

    static constexpr int kLaneOrder[16] = {0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15};

    const Weights& weightsFor(int fy)
    {
        if (const Weights* made = weights.find(fy))
            return *made;
        Weights& set = weights.claim(fy);
        // With fy = 0 the bottom row is the top row again and takes 1 of the
        // top left's weight: top (w00, w10) = 256 - g + 255 w10, bottom
        // (w01, w11) = g + 255 w11, with g = fy or 1 (as the AVX2 set).
        const int g = fy == 0 ? 1 : fy;
        for (int group = 0; group < (count + 15) / 16; ++group)
            for (int k = 0; k < 16; ++k) {
                const int f = fx[group][k];
                const int w11 = (f * fy + 128) >> 8, w10 = f - w11;
                set.w[group][k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(256 - g + 255 * w10) |
                                                            static_cast<std::uint32_t>(g + 255 * w11) << 16);
            }
        return set;
    }

    template <bool Pow2>
    void find(std::int64_t firstU, std::int64_t step, int n, int w)
    {
        u = firstU, du = step, count = n, width = w;
        weights.clear();
        for (int half = 0; half < (count + 7) / 8; ++half) {
            const std::int64_t at = u + 8 * half * du;
            const int pixels = std::min(8, count - 8 * half);
            const int x0 = wrap<Pow2>(static_cast<int>(at >> 32), width);
            const std::int64_t f = static_cast<std::uint32_t>(at);
            int shift;
            if (x0 + static_cast<int>((f + (pixels - 1) * du) >> 32) + 1 < width) {
                base[half] = std::min(x0, width - 16); // sixteen texels ending at the row's end at the latest
                shift = x0 - base[half];
            } else {
                base[half] = kAcrossTheEnd; // the half's texels run on past the row's end
                shift = x0 - (width - 16);
            }
            for (int k = 0; k < 8; ++k) {
                const int o = static_cast<int>((f + k * du) >> 32) + shift;
                index[half][2 * k] = o;
                index[half][2 * k + 1] = o + 1;
            }
        }
        for (int group = 0; group < (count + 15) / 16; ++group)
            for (int k = 0; k < 16; ++k)
                fx[group][k] =
                    static_cast<int>(static_cast<std::uint32_t>(u + (16 * group + kLaneOrder[k]) * du) >> 24);
    }
};

// Bilinear filtering along texture rows, minified (1 < du < 2 texels), each
// pixel weighing its four texels as the AVX2 set's minified rows do: eight
// pixels from a texel reach no further than fifteen texels on, so each half
// of a group of sixteen loads the sixteen texels from its first pixel's in
// each texture row, and one permute hands every pixel its texel and the one
// to its right, side by side (a half that runs past the row's end picks them
// from the row's last sixteen and first sixteen, with one two-register
// permute). For textures at least sixteen texels wide.
template <bool Pow2>
void bilinearMinifiedRows(const TextureSource& t, std::int64_t u, std::int64_t du, std::int64_t v, std::int64_t dvRow,
                          int count, int rows, std::uint32_t* out, std::ptrdiff_t pitch, int chunk)
{
    MinifiedColumns& columns = planFor<MinifiedColumns, Pow2>(u, du, count, t.width, chunk);
    const int width = t.width;
    // The first half's pairs (pixels 0 to 7) go in A registers, the second's
    // in B; the weights lie in the lanes as the halves' pairs do.
    const FourWeighing f;
    const PairWeighing& k = f.k;
    // The texels the rows read, to ask for a texture row ahead of its use.
    const int first = wrap<Pow2>(static_cast<int>(u >> 32), width);
    const int reach =
        static_cast<int>((static_cast<std::int64_t>(static_cast<std::uint32_t>(u)) + du * count) >> 32) + 2;
    for (int r = 0; r < rows; ++r, v += dvRow, out += pitch) {
        const BilinearRows picked = bilinearRows<Pow2>(t, v);
        const std::uint32_t* const rowA = picked.top;
        const int fy = picked.fy;
        const MinifiedColumns::Weights& weights = columns.weightsFor(fy);
        // As bytes, a bottom row weighing nothing (fy = 0) is the top row again.
        const std::uint32_t* const bottom = fy == 0 ? rowA : picked.bottom;
        prefetchTextureRow<Pow2>(t, v + 2 * dvRow, first, reach);
        // A half's texel pairs in each row, biased for the multiply-add.
        const auto pairs = [&](int half, V& top, V& low) __attribute__((always_inline)) {
            const V index = _mm512_load_si512(columns.index[half]);
            if (const int base = columns.base[half]; base >= 0) {
                top = k.pairs(pickOfSixteen(index, loadSixteen(rowA + base)));
                low = k.pairs(pickOfSixteen(index, loadSixteen(bottom + base)));
            } else {
                top = k.pairs(_mm512_permutex2var_epi32(loadSixteen(rowA + width - 16), index, loadSixteen(rowA)));
                low = k.pairs(_mm512_permutex2var_epi32(loadSixteen(bottom + width - 16), index, loadSixteen(bottom)));
            }
        };
        for (int i = 0, group = 0; i < count; i += 16, ++group) {
            V topFirst, lowFirst, topSecond = k.bias, lowSecond = k.bias;
            pairs(2 * group, topFirst, lowFirst);
            if (count - i > 8)
                pairs(2 * group + 1, topSecond, lowSecond);
            const V w = _mm512_load_si512(weights.w[group]);
            storeGroup(out + i, k.pixels(f.sumA(w, topFirst, lowFirst), f.sumB(w, topSecond, lowSecond)), count - i);
        }
    }
}

// Bilinear filtering along texture rows at exactly half size: every pixel
// of a row has the same four weights, and sixteen pixels read the 32 texels
// from the first one's in order, so each texel pair is a 64-bit lane of a
// plain load. The texels biased to signed bytes and weighed by byte pairs
// in one multiply-add, the bias taken back with the rounding, as the AVX2
// set does it.
template <bool Pow2>
void bilinearHalvedRows(const TextureSource& t, std::int64_t u, std::int64_t v, std::int64_t dvRow, int count,
                        int rows, std::uint32_t* out, std::ptrdiff_t pitch)
{
    const int width = t.width;
    const PairWeighing k;
    alignas(64) std::uint32_t wrapped[64];
    for (int r = 0; r < rows; ++r, v += dvRow, out += pitch) {
        // Every pixel's weights, as byte pairs, and the rows they read.
        const OneToOneSpan s = oneToOneSpan<Pow2>(t, u, v);
        const std::uint32_t* rowA = s.rowA;
        const std::uint32_t* bottom = s.bottom;
        const V top = _mm512_set1_epi16(s.topPair());
        const V low = _mm512_set1_epi16(s.bottomPair());
        for (int i = 0, first = s.x; i < count; i += 16, first += 32) {
            while (first >= width)
                first -= width;
            // The group's 32 texels of each row: pixels 0 to 7 from the first
            // sixteen, 8 to 15 from the next. Where they reach past the row's
            // end they go on from its start again.
            V a0, a1, b0, b1;
            if (first + 32 <= width) {
                a0 = loadSixteen(rowA + first), a1 = loadSixteen(rowA + first + 16);
                b0 = loadSixteen(bottom + first), b1 = loadSixteen(bottom + first + 16);
            } else if (width >= 32) {
                a0 = loadWrapping(rowA, first, width), a1 = loadWrapping(rowA, first + 16, width);
                b0 = loadWrapping(bottom, first, width), b1 = loadWrapping(bottom, first + 16, width);
            } else {
                // A row narrower than the group: it wraps more than once.
                for (int n = 0, x = first; n < 32; ++n, ++x) {
                    while (x >= width)
                        x -= width;
                    wrapped[n] = rowA[x];
                    wrapped[32 + n] = bottom[x];
                }
                a0 = loadSixteen(wrapped), a1 = loadSixteen(wrapped + 16);
                b0 = loadSixteen(wrapped + 32), b1 = loadSixteen(wrapped + 48);
            }
            const V sumA =
                _mm512_add_epi16(_mm512_maddubs_epi16(top, k.pairs(a0)), _mm512_maddubs_epi16(low, k.pairs(b0)));
            const V sumB =
                _mm512_add_epi16(_mm512_maddubs_epi16(top, k.pairs(a1)), _mm512_maddubs_epi16(low, k.pairs(b1)));
            storeGroup(out + i, k.pixels(sumA, sumB), count - i);
        }
    }
}

// Bilinear filtering along one texture row magnified more than 15/7 times
// (0 < du < 7/15 texel: backgrounds and layers scaled up), the columns made
// as in the AVX2 set. Sixteen pixels' column pairs then lie within eight
// neighbouring pairs, two registers, from which one two-register permute
// gives a register the pairs of four pixels (j, j + 4, j + 8 and j + 12 in
// register j, so that the packs come out in pixel order), and one
// multiply-add weighs them. Each register's coordinates are stepped in its
// own order, one pixel per 128-bit lane, so that its pair indices and
// weights need no permute.
constexpr std::int64_t kMagnifiedFar = 7 * kOne / 15;

template <bool Pow2>
void bilinearMagnifiedRow(const TextureSource& t, std::int64_t u, std::int64_t v, std::int64_t du, int count,
                          std::uint32_t* out)
{
    const auto [rowA, rowB, fy] = bilinearRows<Pow2>(t, v);
    const int first = static_cast<int>(u >> 32);
    // (Eight pairs are read from a group's first: past the last column's
    // pair for the last group, whose lanes there are never picked.)
    alignas(64) std::int16_t pair[(kChunk + 16) * 8];
    columnPairs(rowA, rowB, wrap<Pow2>(first, t.width), t.width, bilinearColumns(u, du, count), fy, pair);
    // Register j's pixels from the group's first, both 64-bit halves of a lane.
    const auto offsets = [du](int j) {
        return _mm512_setr_epi64(j * du, j * du, (j + 4) * du, (j + 4) * du, (j + 8) * du, (j + 8) * du,
                                 (j + 12) * du, (j + 12) * du);
    };
    const V offset0 = offsets(0), offset1 = offsets(1), offset2 = offsets(2), offset3 = offsets(3);
    const V evenOdd = _mm512_setr_epi64(0, 1, 0, 1, 0, 1, 0, 1); // a pair's two 64-bit halves
    const V notOne = _mm512_set1_epi64(~std::int64_t(1));
    const V byte = _mm512_set1_epi64(0xFF), w256 = _mm512_set1_epi32(256);
    // Coordinates from the first column on: a pixel's pair is pair r >> 32.
    std::int64_t r = u - (static_cast<std::int64_t>(first) << 32);
    for (int i = 0; i < count; i += 16, r += 16 * du) {
        const int base = static_cast<int>(r >> 32);
        const V f = _mm512_set1_epi64(static_cast<std::uint32_t>(r));
        const V low = _mm512_loadu_si512(pair + 8 * base), high = _mm512_loadu_si512(pair + 8 * base + 32);
        // Register j's four pixels, weighed. (Written out four times below:
        // as a loop it went through memory.)
        const auto weighed = [&](V offset) __attribute__((always_inline)) {
            // The fraction plus the pixel's offset stays below 8 texels: its
            // whole part is the pair from the group's first, its bits 24 to
            // 31 the pixel's fx.
            const V at = _mm512_add_epi64(f, offset);
            const V index = _mm512_or_si512(_mm512_and_si512(_mm512_maskz_srli_epi64(0xFF, at, 31), notOne), evenOdd);
            const V fx = _mm512_and_si512(_mm512_maskz_srli_epi64(0xFF, at, 24), byte);
            // (256 - fx, fx) in every 32-bit lane of the pixel's 128.
            const V w = _mm512_maskz_shuffle_epi32(
                0xFFFF, _mm512_or_si512(_mm512_sub_epi32(w256, fx), _mm512_maskz_slli_epi32(0xFFFF, fx, 16)),
                _MM_PERM_CCAA);
            const V pairs = _mm512_permutex2var_epi64(low, index, high);
            return _mm512_maskz_srli_epi32(0xFFFF, _mm512_madd_epi16(pairs, w), 15); // rounded: see columnPairs
        };
        const V p0 = weighed(offset0), p1 = weighed(offset1), p2 = weighed(offset2), p3 = weighed(offset3);
        storeGroup(out + i, _mm512_packus_epi16(_mm512_packs_epi32(p0, p1), _mm512_packs_epi32(p2, p3)), count - i);
    }
}

// Bilinear filtering one texel per pixel along a row (a sprite drawn at its
// size at a fractional position), as the AVX2 set's: every pixel has the
// same four weights, so sixteen pixels are sixteen texels and their
// right-hand neighbours from each row, weighed with one multiply-add of bytes
// per row. A row's last few pixels are read and written under a mask, and a
// group whose texels run past the row's end reads them from its start again
// (a texture at least 16 texels wide: the AVX2 set draws narrower ones).
struct OneToOneWeights {
    V top, low;
    explicit OneToOneWeights(const OneToOneSpan& s)
        : top(_mm512_set1_epi16(s.topPair())), low(_mm512_set1_epi16(s.bottomPair()))
    {
    }
};

[[gnu::always_inline]] inline void oneToOneRow(const TextureSource& t, const OneToOneSpan& s, const OneToOneWeights& w,
                                               int count, std::uint32_t* out)
{
    const V bias = _mm512_set1_epi8(static_cast<char>(0x80));
    const V unbias = _mm512_set1_epi16(static_cast<short>(0x8080));
    const int width = t.width;
    const std::uint32_t* rowA = s.rowA;
    const std::uint32_t* bottom = s.bottom;
    for (int i = 0, x = s.x; i < count; i += 16) {
        const int n = std::min(16, count - i);
        const __mmask16 mask = firstWords(n);
        V a0, a1, b0, b1;
        if (x + n < width) {
            a0 = _mm512_maskz_loadu_epi32(mask, rowA + x), a1 = _mm512_maskz_loadu_epi32(mask, rowA + x + 1);
            b0 = _mm512_maskz_loadu_epi32(mask, bottom + x), b1 = _mm512_maskz_loadu_epi32(mask, bottom + x + 1);
        } else {
            const int next = x + 1 == width ? 0 : x + 1;
            a0 = loadWrapping(rowA, x, width), a1 = loadWrapping(rowA, next, width);
            b0 = loadWrapping(bottom, x, width), b1 = loadWrapping(bottom, next, width);
        }
        a0 = _mm512_xor_si512(a0, bias), a1 = _mm512_xor_si512(a1, bias);
        b0 = _mm512_xor_si512(b0, bias), b1 = _mm512_xor_si512(b1, bias);
        const V lo = _mm512_add_epi16(_mm512_maddubs_epi16(w.top, _mm512_unpacklo_epi8(a0, a1)),
                                      _mm512_maddubs_epi16(w.low, _mm512_unpacklo_epi8(b0, b1)));
        const V hi = _mm512_add_epi16(_mm512_maddubs_epi16(w.top, _mm512_unpackhi_epi8(a0, a1)),
                                      _mm512_maddubs_epi16(w.low, _mm512_unpackhi_epi8(b0, b1)));
        _mm512_mask_storeu_epi32(out + i, mask,
                                 _mm512_packus_epi16(_mm512_srli_epi16(_mm512_add_epi16(lo, unbias), 8),
                                                     _mm512_srli_epi16(_mm512_add_epi16(hi, unbias), 8)));
        x += 16;
        if (x >= width)
            x -= width;
    }
}

// A span one texel a pixel. Returns the row itself when the span sits on
// texel centres.
template <bool Pow2>
const std::uint32_t* bilinearOneToOne(const TextureSource& t, std::int64_t u, std::int64_t v, int count,
                                      std::uint32_t* out)
{
    const OneToOneSpan s = oneToOneSpan<Pow2>(t, u, v);
    if (s.onCentres(count, t.width))
        return s.rowA + s.x;
    oneToOneRow(t, s, OneToOneWeights(s), count, out);
    return out;
}

// Rows of such spans (a sprite at a fractional position): a row a texel
// below the one before has its weights and its columns, and reads the lower
// row of the one before as its upper.
template <bool Pow2>
void bilinearOneToOneRows(const TextureSource& t, std::int64_t u, std::int64_t v, std::int64_t dvRow, int count,
                          int rows, std::uint32_t* out, std::ptrdiff_t pitch)
{
    OneToOneSpan s = oneToOneSpan<Pow2>(t, u, v);
    OneToOneWeights weights(s);
    // (Kept apart from the span: testing its two fractions in place read
    // them back as one word just after they were copied, which stalled.)
    bool centred = s.fx == 0 && s.fy == 0;
    for (int r = 0; r < rows; ++r, out += pitch) {
        if (r > 0) {
            v += dvRow;
            if (dvRow == kOne) {
                s.nextRow(t);
            } else {
                s = oneToOneSpan<Pow2>(t, u, v);
                weights = OneToOneWeights(s);
                centred = s.fx == 0 && s.fy == 0;
            }
        }
        if (centred && s.x + count <= t.width)
            std::copy(s.rowA + s.x, s.rowA + s.x + count, out);
        else
            oneToOneRow(t, s, weights, count, out);
    }
}

// The texels of a row at sixteen columns.
inline V gatherTexels(const std::uint32_t* row, V x)
{
    return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, x, row, 4);
}

// Where the pixels of rows along the texture read when they step more than
// two texels (glyphs and sprites drawn small), found for the first row of a
// rectangle and kept for the rows after it: per pixel, its texel column
// and the one to its right (wrapped) and its horizontal weight fx. A group's
// lanes past the count repeat its last pixel, so that every lane reads a
// texel of the row.
struct SpreadColumns {
    std::int64_t u = 0, du = 0;
    int count = -1, width = 0;
    // Per group, whether a pixel's right-hand texel is the row's first.
    bool wraps[kGroups];
    alignas(64) std::int32_t left[kGroups][16];
    alignas(64) std::int32_t right[kGroups][16];
    alignas(64) std::int32_t fx[kGroups][16];

    template <bool Pow2>
    void find(std::int64_t firstU, std::int64_t step, int n, int w)
    {
        u = firstU, du = step, count = n, width = w;
        for (int group = 0; group < (count + 15) / 16; ++group) {
            wraps[group] = false;
            for (int k = 0; k < 16; ++k) {
                const std::int64_t at = u + std::min(16 * group + k, count - 1) * du;
                const int x = wrap<Pow2>(static_cast<int>(at >> 32), width);
                left[group][k] = x;
                right[group][k] = x + 1 == width ? 0 : x + 1;
                wraps[group] = wraps[group] || x + 1 == width;
                fx[group][k] = static_cast<int>(static_cast<std::uint32_t>(at) >> 24);
            }
        }
    }
};

// Bilinear filtering along texture rows at more than two texels a pixel,
// `rows` rows that all start at u (as bilinearMinifiedRows). A pixel's two
// texels of a row are one 64-bit load, gathered eight at a time, unless its
// right-hand texel wraps to the row's start (then four gathers of one texel
// each).
template <bool Pow2>
void bilinearSpreadRows(const TextureSource& t, std::int64_t u, std::int64_t du, std::int64_t v, std::int64_t dvRow,
                        int count, int rows, std::uint32_t* out, std::ptrdiff_t pitch, int chunk)
{
    const SpreadColumns& columns = planFor<SpreadColumns, Pow2>(u, du, count, t.width, chunk);
    const FourWeighing f;
    const V lanesA = _mm512_setr_epi32(0, 1, 4, 5, 8, 9, 12, 13, 0, 1, 4, 5, 8, 9, 12, 13);
    const V lanesB = _mm512_setr_epi32(2, 3, 6, 7, 10, 11, 14, 15, 2, 3, 6, 7, 10, 11, 14, 15);
    const int room = (count + 7) & ~7;
    for (int r = 0; r < rows; ++r, v += dvRow, out += pitch) {
        const auto [rowA, rowB, fy] = bilinearRows<Pow2>(t, v);
        const std::uint32_t* bottom = fy == 0 ? rowA : rowB;
        const V fyAll = _mm512_set1_epi32(fy), g = _mm512_set1_epi32(fy == 0 ? 1 : fy);
        for (int i = 0, group = 0; i < count; i += 16, ++group) {
            const V w = f.weights(_mm512_load_si512(columns.fx[group]), fyAll, g);
            const V left = _mm512_load_si512(columns.left[group]);
            V topA, topB, bottomA, bottomB;
            if (!columns.wraps[group]) {
                const auto gather = [&f, &left](const std::uint32_t* row, V lanes) {
                    const __m256i eight = _mm512_maskz_extracti64x4_epi64(0xF, pickOfSixteen(lanes, left), 0);
                    return f.pairs(_mm512_mask_i32gather_epi64(_mm512_setzero_si512(), 0xFF, eight, row, 4));
                };
                topA = gather(rowA, lanesA), topB = gather(rowA, lanesB);
                bottomA = gather(bottom, lanesA), bottomB = gather(bottom, lanesB);
            } else {
                const V right = _mm512_load_si512(columns.right[group]);
                const V tl = gatherTexels(rowA, left), tr = gatherTexels(rowA, right);
                const V bl = gatherTexels(bottom, left), br = gatherTexels(bottom, right);
                topA = f.pairsA(tl, tr), topB = f.pairsB(tl, tr);
                bottomA = f.pairsA(bl, br), bottomB = f.pairsB(bl, br);
            }
            storeGroup(out + i, f.pixels(w, topA, topB, bottomA, bottomB), room - i);
        }
    }
}

// Two pixels' texel pairs (a texel and its right-hand neighbour, one 64-bit
// load each) at the indices in the halves of `two`.
inline __m128i twoTexelPairs(const std::uint32_t* pixels, std::uint64_t two)
{
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + (two & 0xFFFFFFFFu))),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + (two >> 32))));
}

inline V fromQuarters(__m128i q0, __m128i q1, __m128i q2, __m128i q3)
{
    const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(q0), q1, 1);
    const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(q2), q3, 1);
    return _mm512_maskz_inserti64x4(0xFF, _mm512_maskz_inserti64x4(0xFF, _mm512_setzero_si512(), low, 0), high, 1);
}

// The texel pairs of the first n (1 to 16) of sixteen pixels at `index`
// (pixels in lane order), by 64-bit loads from indices taken two at a time
// into general registers: those of lanes 0 and 1 of each 128 bits into a,
// of lanes 2 and 3 into b. The quarters past the n pixels are left zero:
// a turned sprite drawn small has spans of a few pixels.
[[gnu::always_inline]] inline void texelPairs(const std::uint32_t* pixels, V index, int n, V& a, V& b)
{
    const auto low = [](__m128i q) { return static_cast<std::uint64_t>(_mm_cvtsi128_si64(q)); };
    const auto high = [](__m128i q) { return static_cast<std::uint64_t>(_mm_extract_epi64(q, 1)); };
    const __m128i zero = _mm_setzero_si128();
    __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero, b0 = zero, b1 = zero, b2 = zero, b3 = zero;
    const __m128i q0 = _mm512_maskz_extracti32x4_epi32(0xF, index, 0);
    a0 = twoTexelPairs(pixels, low(q0)), b0 = twoTexelPairs(pixels, high(q0));
    if (n > 4) {
        const __m128i q1 = _mm512_maskz_extracti32x4_epi32(0xF, index, 1);
        a1 = twoTexelPairs(pixels, low(q1)), b1 = twoTexelPairs(pixels, high(q1));
    }
    if (n > 8) {
        const __m128i q2 = _mm512_maskz_extracti32x4_epi32(0xF, index, 2);
        a2 = twoTexelPairs(pixels, low(q2)), b2 = twoTexelPairs(pixels, high(q2));
    }
    if (n > 12) {
        const __m128i q3 = _mm512_maskz_extracti32x4_epi32(0xF, index, 3);
        a3 = twoTexelPairs(pixels, low(q3)), b3 = twoTexelPairs(pixels, high(q3));
    }
    a = fromQuarters(a0, a1, a2, a3);
    b = fromQuarters(b0, b1, b2, b3);
}

// 0, d, 2 d, ... 7 d in 64-bit lanes.
inline V eightSteps(std::int64_t d) { return _mm512_setr_epi64(0, d, 2 * d, 3 * d, 4 * d, 5 * d, 6 * d, 7 * d); }

constexpr int kShortTurnedSpan = 12; // pixels on average

// Bilinear filtering in any direction from a power-of-two texture (a turned
// sprite), several spans of one primitive at a time (a FetchRowsFn), sixteen
// pixels a step. A pixel's two texels of a row are one 64-bit load unless
// its right-hand texel wraps to the row's start; a group with such a pixel
// gathers its four texels one by one.
void bilinearGatheredRows(const TextureSource& t, std::int64_t du, std::int64_t dv, const std::int64_t* spanU,
                          const std::int64_t* spanV, const int* counts, int spans, std::uint32_t* out)
{
    // Spans of a few pixels (a turned sprite drawn small: the menu's swarm)
    // fill few of sixteen lanes, and the AVX2 set's eight measured faster.
    int pixelCount = 0;
    for (int span = 0; span < spans; ++span)
        pixelCount += counts[span];
    if (pixelCount < kShortTurnedSpan * spans) {
        static const FetchRowsFn eightWide = avx2::selectFetchRows(FilterKind::Bilinear, true);
        eightWide(t, du, dv, spanU, spanV, counts, spans, out);
        return;
    }
    const V xMask = _mm512_set1_epi32(t.width - 1), yMask = _mm512_set1_epi32(t.height - 1);
    const V pitch = _mm512_set1_epi32(t.pitch), one = _mm512_set1_epi32(1);
    const FourWeighing f;
    // The whole texel numbers (high halves) and fractions (low halves) of
    // pixels 0 to 7 and 8 to 15, in pixel order.
    const V wholes = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    const V fractions = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const std::uint32_t* pixels = t.pixels;
    // Pixels 0 to 7 from a group's first (8 to 15 a half step on).
    const V uNear = eightSteps(du), vNear = eightSteps(dv);
    const V uHalf = _mm512_set1_epi64(8 * du), vHalf = _mm512_set1_epi64(8 * dv);
    const V uStep = _mm512_set1_epi64(16 * du), vStep = _mm512_set1_epi64(16 * dv);
    for (int span = 0; span < spans; ++span) {
        V u0 = _mm512_add_epi64(_mm512_set1_epi64(spanU[span]), uNear), u1 = _mm512_add_epi64(u0, uHalf);
        V v0 = _mm512_add_epi64(_mm512_set1_epi64(spanV[span]), vNear), v1 = _mm512_add_epi64(v0, vHalf);
        const int count = counts[span];
        const int room = (count + 7) & ~7;
        for (int i = 0; i < count; i += 16) {
            const V x0 = _mm512_and_si512(_mm512_permutex2var_epi32(u0, wholes, u1), xMask);
            const V y0 = _mm512_and_si512(_mm512_permutex2var_epi32(v0, wholes, v1), yMask);
            const V fx = _mm512_maskz_srli_epi32(0xFFFF, _mm512_permutex2var_epi32(u0, fractions, u1), 24);
            const V fy = _mm512_maskz_srli_epi32(0xFFFF, _mm512_permutex2var_epi32(v0, fractions, v1), 24);
            const __mmask16 flat = _mm512_cmpeq_epi32_mask(fy, _mm512_setzero_si512()); // fy = 0
            const V y1 = _mm512_and_si512(_mm512_mask_add_epi32(y0, static_cast<__mmask16>(~flat), y0, one), yMask);
            const V w = f.weights(fx, fy, _mm512_mask_mov_epi32(fy, flat, one));
            const V top = _mm512_mullo_epi32(y0, pitch), bottom = _mm512_mullo_epi32(y1, pitch);
            V topA, topB, bottomA, bottomB;
            const int n = std::min(16, count - i);
            if (_mm512_cmpeq_epi32_mask(x0, xMask) == 0) {
                texelPairs(pixels, _mm512_add_epi32(top, x0), n, topA, topB);
                texelPairs(pixels, _mm512_add_epi32(bottom, x0), n, bottomA, bottomB);
                topA = f.pairs(topA), topB = f.pairs(topB), bottomA = f.pairs(bottomA), bottomB = f.pairs(bottomB);
            } else {
                const V x1 = _mm512_and_si512(_mm512_add_epi32(x0, one), xMask);
                const V tl = gatherTexels(pixels, _mm512_add_epi32(top, x0));
                const V tr = gatherTexels(pixels, _mm512_add_epi32(top, x1));
                const V bl = gatherTexels(pixels, _mm512_add_epi32(bottom, x0));
                const V br = gatherTexels(pixels, _mm512_add_epi32(bottom, x1));
                topA = f.pairsA(tl, tr), topB = f.pairsB(tl, tr);
                bottomA = f.pairsA(bl, br), bottomB = f.pairsB(bl, br);
            }
            // Up to the span's room in the buffer (the next span's texels
            // start there).
            storeGroup(out + i, f.pixels(w, topA, topB, bottomA, bottomB), room - i);
            u0 = _mm512_add_epi64(u0, uStep), u1 = _mm512_add_epi64(u1, uStep);
            v0 = _mm512_add_epi64(v0, vStep), v1 = _mm512_add_epi64(v1, vStep);
        }
        out += room;
    }
}

// The AVX2 set's span fetch, for what this set has no form of.
template <FilterKind F, bool Pow2>
FetchFn avx2Fetch()
{
    static const FetchFn fetch = avx2::selectFetch(F, Pow2, false);
    return fetch;
}

// Bilinear spans along a row here (one texel a pixel, magnified more than 15/7
// times, minified to no less than half size), the rest the AVX2 set's.
template <bool Pow2>
const std::uint32_t* bilinearSpan(const TextureSource& t, const SpanTex& s, int first, int count,
                                  std::uint32_t* buffer)
{
    if (s.dv == 0 && s.du > 0 && s.du < kMagnifiedFar) {
        bilinearMagnifiedRow<Pow2>(t, s.u + s.du * first, s.v, s.du, count, buffer);
        return buffer;
    }
    if (s.dv == 0 && s.du == kOne && t.width >= 16)
        return bilinearOneToOne<Pow2>(t, s.u + s.du * first, s.v, count, buffer);
    if (s.dv == 0 && s.du > kOne && s.du < 2 * kOne && t.width >= 16) {
        bilinearMinifiedRows<Pow2>(t, s.u + s.du * first, s.du, s.v, 0, count, 1, buffer, 0, first / kChunk);
        return buffer;
    }
    return avx2Fetch<FilterKind::Bilinear, Pow2>()(t, s, first, count, buffer);
}

// Point-sampled spans along a row at up to two texels a pixel here (a
// texture at least 32 texels wide), the rest the AVX2 set's.
template <bool Pow2>
const std::uint32_t* pointSpan(const TextureSource& t, const SpanTex& s, int first, int count, std::uint32_t* buffer)
{
    if (s.dv == 0 && s.du > 0 && s.du <= 2 * kOne && s.du != kOne && t.width >= 32) {
        pointAlongRows<Pow2>(t, s.u + s.du * first, s.du, s.v, 0, count, 1, buffer, 0, first / kChunk);
        return buffer;
    }
    return avx2Fetch<FilterKind::Point, Pow2>()(t, s, first, count, buffer);
}

// The AVX2 set's fetch along rows, for the steps this set has no form of.
template <FilterKind F, bool Pow2>
FetchAlongRowsFn avx2FetchAlongRows()
{
    static const FetchAlongRowsFn fetch = avx2::selectFetchAlongRows(F, Pow2);
    return fetch;
}

template <FilterKind F, bool Pow2>
void fetchAlongRows(const TextureSource& t, std::int64_t u, std::int64_t du, std::int64_t v, std::int64_t dvRow,
                    int count, int rows, std::uint32_t* out, std::ptrdiff_t pitch, int chunk)
{
    if constexpr (F == FilterKind::Bilinear) {
        if (du > kOne && du < 2 * kOne && t.width >= 16) {
            bilinearMinifiedRows<Pow2>(t, u, du, v, dvRow, count, rows, out, pitch, chunk);
            return;
        }
        if (du == 2 * kOne) {
            bilinearHalvedRows<Pow2>(t, u, v, dvRow, count, rows, out, pitch);
            return;
        }
        if (du > 2 * kOne) {
            bilinearSpreadRows<Pow2>(t, u, du, v, dvRow, count, rows, out, pitch, chunk);
            return;
        }
        if (du == kOne && t.width >= 16) {
            bilinearOneToOneRows<Pow2>(t, u, v, dvRow, count, rows, out, pitch);
            return;
        }
        if (du > 0 && du < kMagnifiedFar) {
            for (int r = 0; r < rows; ++r, v += dvRow, out += pitch)
                bilinearMagnifiedRow<Pow2>(t, u, v, du, count, out);
            return;
        }
    } else {
        // (A texture narrower than 32 texels reads better eight at a time.)
        if (du > 0 && du <= 2 * kOne && du != kOne && t.width >= 32) {
            pointAlongRows<Pow2>(t, u, du, v, dvRow, count, rows, out, pitch, chunk);
            return;
        }
    }
    avx2FetchAlongRows<F, Pow2>()(t, u, du, v, dvRow, count, rows, out, pitch, chunk);
}

} // namespace

FetchFn selectFetch(FilterKind filter, bool powerOfTwo, bool perspective)
{
    if (perspective)
        return avx2::selectFetch(filter, powerOfTwo, perspective);
    if (filter == FilterKind::Bilinear)
        return powerOfTwo ? &bilinearSpan<true> : &bilinearSpan<false>;
    return powerOfTwo ? &pointSpan<true> : &pointSpan<false>;
}

FetchRowsFn selectFetchRows(FilterKind filter, bool powerOfTwo)
{
    if (filter == FilterKind::Bilinear && powerOfTwo)
        return &bilinearGatheredRows;
    return avx2::selectFetchRows(filter, powerOfTwo);
}

FetchAlongRowsFn selectFetchAlongRows(FilterKind filter, bool powerOfTwo)
{
    if (filter == FilterKind::Bilinear)
        return powerOfTwo ? &fetchAlongRows<FilterKind::Bilinear, true> : &fetchAlongRows<FilterKind::Bilinear, false>;
    return powerOfTwo ? &fetchAlongRows<FilterKind::Point, true> : &fetchAlongRows<FilterKind::Point, false>;
}

} // namespace host::raster::avx512

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
