#include "host/raster/KernelSets.h"
#include "host/raster/RowPrefetch.h"
#include "host/raster/TexelAddressing.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

// The SSE2 kernel set: two pixels per register once widened to 16-bit lanes,
// four per step. Every x86-64 processor has it, so it is also the fallback
// for the routines the AVX2 set does not have.
namespace host::raster::sse2 {
namespace {

using V = __m128i;
constexpr int kLanes = 4;

inline V vzero() { return _mm_setzero_si128(); }
inline V vload(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void vstore(std::uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline V lo8(V x) { return _mm_unpacklo_epi8(x, _mm_setzero_si128()); }
inline V hi8(V x) { return _mm_unpackhi_epi8(x, _mm_setzero_si128()); }
inline V pack16(V lo, V hi) { return _mm_packus_epi16(lo, hi); }
inline V add16(V a, V b) { return _mm_add_epi16(a, b); }
inline V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
inline V mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
inline V mulhiu16(V a, V b) { return _mm_mulhi_epu16(a, b); }
inline V min16(V a, V b) { return _mm_min_epi16(a, b); }
inline V and_(V a, V b) { return _mm_and_si128(a, b); }
inline V or_(V a, V b) { return _mm_or_si128(a, b); }
template <int N>
inline V srl16(V x) { return _mm_srli_epi16(x, N); }
template <int Imm>
inline V shuf16(V x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, Imm), Imm); }
inline V set16(short x) { return _mm_set1_epi16(x); }
inline V set32(std::uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
inline V rgbaLanes16(short r, short g, short b, short a) { return _mm_set_epi16(a, b, g, r, a, b, g, r); }
inline V cmpeq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
// The alpha lanes of `alpha`, the colour lanes of `colour`.
inline V alphaFrom(V alpha, V colour)
{
    const V mask = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    return _mm_or_si128(_mm_and_si128(mask, alpha), _mm_andnot_si128(mask, colour));
}
inline bool allSet(V x) { return _mm_movemask_epi8(x) == 0xFFFF; }
// Whether x has none, or all, of the bits of mask.
inline bool noBitsOf(V x, V mask) { return allSet(cmpeq32(and_(x, mask), vzero())); }
inline bool allBitsOf(V x, V mask) { return allSet(cmpeq32(and_(x, mask), mask)); }
// Each pixel's alpha lane in all four of its lanes.
inline V broadcastAlpha(V x) { return shuf16<0xFF>(x); }

// The first `count` words of a group, one by one.
inline void copyIn(std::uint32_t* group, const std::uint32_t* from, int count) { std::copy(from, from + count, group); }
inline void copyOut(std::uint32_t* to, const std::uint32_t* group, int count) { std::copy(group, group + count, to); }

// Texels of a row at up to four columns. The columns are word offsets into
// the row, held in registers across rows; the lanes past `count` read column
// 0 and are then cleared (transparent).
struct ColumnSet {
    std::ptrdiff_t c[4];
    V keep; // all ones in the lanes within the count
};
inline ColumnSet columnSet(const int* columns, int count)
{
    ColumnSet s;
    for (int i = 0; i < 4; ++i)
        s.c[i] = columns[i < count ? i : 0];
    s.keep = _mm_cmpgt_epi32(set32(static_cast<std::uint32_t>(count)), _mm_setr_epi32(0, 1, 2, 3));
    return s;
}
inline V gatherColumns(const std::uint32_t* line, const ColumnSet& s)
{
    return and_(_mm_setr_epi32(static_cast<int>(line[s.c[0]]), static_cast<int>(line[s.c[1]]),
                               static_cast<int>(line[s.c[2]]), static_cast<int>(line[s.c[3]])),
                s.keep);
}
// Up to two texels (the count) from each of two rows, one row a half.
inline V gatherHalves(const std::uint32_t* lineA, const std::uint32_t* lineB, const ColumnSet& s)
{
    return and_(_mm_setr_epi32(static_cast<int>(lineA[s.c[0]]), static_cast<int>(lineA[s.c[1]]),
                               static_cast<int>(lineB[s.c[0]]), static_cast<int>(lineB[s.c[1]])),
                _mm_unpacklo_epi64(s.keep, s.keep));
}
// The target words of two rows, one row a half.
inline V loadHalves(const std::uint32_t* a, const std::uint32_t* b)
{
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
}
inline void storeHalves(std::uint32_t* a, std::uint32_t* b, V x)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(a), x);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(b), _mm_unpackhi_epi64(x, x));
}

// SSE2 has no multiply-add of bytes: the alpha blend stays in 16-bit lanes.
constexpr bool kByteMadd = false;
struct ByteBlend {
    template <class = void>
    V modulated(V s, V d) const; // never instantiated here
};

#include "host/raster/ShadeBody.inc"
#include "host/raster/ShadeColumns.inc"

// ---- texture fetch ----

// Filters four texels with 8-bit fractions fx, fy. The four weights are whole
// numbers that add up to 256, so the weighted sum never leaves 16 bits.
inline std::uint32_t bilinearTexel(const TextureSource& t, int x0, int x1, int y0, int y1, int fx, int fy)
{
    const int w11 = (fx * fy + 128) >> 8;
    const int w10 = fx - w11;
    const int w01 = fy - w11;
    const int w00 = 256 - fx - fy + w11;
    const std::uint32_t* rowA = t.pixels + static_cast<std::ptrdiff_t>(y0) * t.pitch;
    const std::uint32_t* rowB = t.pixels + static_cast<std::ptrdiff_t>(y1) * t.pitch;
    const __m128i zero = _mm_setzero_si128();
    // Channels of the left and right texel side by side, so one multiply-add
    // weighs both: (c00 * w00 + c10 * w10) per channel in 32 bits.
    const __m128i top = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(rowA[x0])), _mm_cvtsi32_si128(static_cast<int>(rowA[x1]))),
        zero);
    const __m128i bottom = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(rowB[x0])), _mm_cvtsi32_si128(static_cast<int>(rowB[x1]))),
        zero);
    __m128i sum = _mm_add_epi32(_mm_madd_epi16(top, _mm_set1_epi32(w00 | w10 << 16)),
                                _mm_madd_epi16(bottom, _mm_set1_epi32(w01 | w11 << 16)));
    sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(128)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(sum, zero), zero)));
}

template <FilterKind F, bool Pow2>
inline std::uint32_t sampleFixed(const TextureSource& t, std::int64_t u, std::int64_t v)
{
    const int xi = static_cast<int>(u >> 32);
    const int yi = static_cast<int>(v >> 32);
    if constexpr (F == FilterKind::Point) {
        return t.pixels[static_cast<std::ptrdiff_t>(wrap<Pow2>(yi, t.height)) * t.pitch + wrap<Pow2>(xi, t.width)];
    } else {
        const int x0 = wrap<Pow2>(xi, t.width);
        const int y0 = wrap<Pow2>(yi, t.height);
        const int x1 = Pow2 ? (x0 + 1) & (t.width - 1) : (x0 + 1 == t.width ? 0 : x0 + 1);
        const int y1 = Pow2 ? (y0 + 1) & (t.height - 1) : (y0 + 1 == t.height ? 0 : y0 + 1);
        const int fx = static_cast<int>(static_cast<std::uint32_t>(u) >> 24);
        const int fy = static_cast<int>(static_cast<std::uint32_t>(v) >> 24);
        return bilinearTexel(t, x0, x1, y0, y1, fx, fy);
    }
}

// Texel coordinate (already in texels) to 32.32 fixed point; values too large
// to be meaningful (or NaN) read texel 0.
inline std::int64_t toFixed(double x)
{
    if (!(std::fabs(x) < 1.0e9))
        return 0;
    return static_cast<std::int64_t>(std::floor(x * 4294967296.0));
}

// Bilinear filtering where every pixel of the span has the same weights: one
// texel per pixel along a texture row, at any fraction (a sprite drawn at its
// own size at a fractional position). Four pixels per step, each the weighted
// sum of a 2 x 2 block sliding along two rows; the same sums as bilinearTexel.
// `count` pixels starting at texel column x, none reaching past the row's end.
inline void bilinearRowRun(const std::uint32_t* rowA, const std::uint32_t* rowB, int x, int count, int fx, int fy,
                           std::uint32_t* out)
{
    const int w11 = (fx * fy + 128) >> 8;
    const int w10 = fx - w11;
    const int w01 = fy - w11;
    const int w00 = 256 - fx - fy + w11;
    const __m128i zero = _mm_setzero_si128();
    const __m128i wTop = _mm_set1_epi32(w00 | w10 << 16);
    const __m128i wBottom = _mm_set1_epi32(w01 | w11 << 16);
    const __m128i round = _mm_set1_epi32(128);
    auto pixel = [&](__m128i top, __m128i bottom) { // 8 lanes: c0 c1 per channel, top and bottom row
        __m128i sum = _mm_add_epi32(_mm_madd_epi16(top, wTop), _mm_madd_epi16(bottom, wBottom));
        return _mm_srli_epi32(_mm_add_epi32(sum, round), 8);
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowA + x + i));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowA + x + i + 1));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowB + x + i));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowB + x + i + 1));
        const __m128i aLo = _mm_unpacklo_epi8(a0, a1), aHi = _mm_unpackhi_epi8(a0, a1);
        const __m128i bLo = _mm_unpacklo_epi8(b0, b1), bHi = _mm_unpackhi_epi8(b0, b1);
        const __m128i p0 = pixel(_mm_unpacklo_epi8(aLo, zero), _mm_unpacklo_epi8(bLo, zero));
        const __m128i p1 = pixel(_mm_unpackhi_epi8(aLo, zero), _mm_unpackhi_epi8(bLo, zero));
        const __m128i p2 = pixel(_mm_unpacklo_epi8(aHi, zero), _mm_unpacklo_epi8(bHi, zero));
        const __m128i p3 = pixel(_mm_unpackhi_epi8(aHi, zero), _mm_unpackhi_epi8(bHi, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3)));
    }
    for (; i < count; ++i) {
        const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(rowA[x + i])),
                                            _mm_cvtsi32_si128(static_cast<int>(rowA[x + i + 1])));
        const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(rowB[x + i])),
                                            _mm_cvtsi32_si128(static_cast<int>(rowB[x + i + 1])));
        const __m128i p = pixel(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        out[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(p, zero), zero)));
    }
}

// Bilinear filtering of a span that runs along one texture row (no rotation)
// with at most one texel per pixel (the texture drawn at its size or larger,
// as full-screen backgrounds are): the two rows are blended vertically once
// per texel the span touches, then each pixel blends two of those columns.
// Columns keep 15 bits (8.7 fixed point) so the horizontal blend fits the
// signed 16-bit multiply-add.
template <bool Pow2>
void bilinearAlongRow(const TextureSource& t, std::int64_t u, std::int64_t v, std::int64_t du, int count,
                      std::uint32_t* out)
{
    const auto [rowA, rowB, fy] = bilinearRows<Pow2>(t, v);
    const int first = static_cast<int>(u >> 32);
    const int columns = bilinearColumns(u, du, count);
    // Neighbouring columns side by side, channel by channel, so that one
    // multiply-add weighs a pixel's two columns: pair k is (k, k + 1).
    alignas(16) std::int16_t pair[(kChunk + 1) * 8];
    const __m128i zero = _mm_setzero_si128();
    const __m128i wy = _mm_set1_epi32((256 - fy) | fy << 16);
    __m128i previous = zero;
    for (int k = 0; k < columns; ++k) {
        const int x = wrap<Pow2>(first + k, t.width);
        const __m128i ab = _mm_unpacklo_epi8(
            _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(rowA[x])), _mm_cvtsi32_si128(static_cast<int>(rowB[x]))),
            zero);
        const __m128i c = _mm_packs_epi32(_mm_srli_epi32(_mm_madd_epi16(ab, wy), 1), zero);
        if (k > 0)
            _mm_store_si128(reinterpret_cast<__m128i*>(pair + 8 * (k - 1)), _mm_unpacklo_epi16(previous, c));
        previous = c;
    }
    const __m128i round = _mm_set1_epi32(1 << 14);
    const __m128i w256 = _mm_set1_epi32(256);
    auto weighed = [&](int k, __m128i w) {
        const __m128i p = _mm_load_si128(reinterpret_cast<const __m128i*>(pair + 8 * k));
        return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(p, w), round), 15);
    };
    int i = 0;
    // Four pixels a step: their fractions side by side make the four weight
    // pairs (256 - fx, fx) at once.
    for (; i + 4 <= count; i += 4) {
        const std::int64_t u1 = u + du, u2 = u1 + du, u3 = u2 + du;
        const int k0 = static_cast<int>(u >> 32) - first, k1 = static_cast<int>(u1 >> 32) - first;
        const int k2 = static_cast<int>(u2 >> 32) - first, k3 = static_cast<int>(u3 >> 32) - first;
        const __m128i fx = _mm_srli_epi32(_mm_set_epi32(static_cast<int>(u3), static_cast<int>(u2),
                                                        static_cast<int>(u1), static_cast<int>(u)),
                                          24);
        const __m128i w = _mm_or_si128(_mm_sub_epi32(w256, fx), _mm_slli_epi32(fx, 16));
        const __m128i p0 = weighed(k0, _mm_shuffle_epi32(w, 0x00));
        const __m128i p1 = weighed(k1, _mm_shuffle_epi32(w, 0x55));
        const __m128i p2 = weighed(k2, _mm_shuffle_epi32(w, 0xAA));
        const __m128i p3 = weighed(k3, _mm_shuffle_epi32(w, 0xFF));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3)));
        u = u3 + du;
    }
    for (; i < count; ++i) {
        const int k = static_cast<int>(u >> 32) - first;
        const int fx = static_cast<int>(static_cast<std::uint32_t>(u) >> 24);
        const __m128i p = weighed(k, _mm_set1_epi32((256 - fx) | fx << 16));
        out[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(p, zero), zero)));
        u += du;
    }
}

// General bilinear filtering (rotated or scaled spans), two pixels per step
// so that the two pixels' loads and multiply-adds overlap. Same sums as
// bilinearTexel.
template <bool Pow2>
int bilinearPairs(const TextureSource& t, std::int64_t& u, std::int64_t& v, std::int64_t du, std::int64_t dv,
                  int count, std::uint32_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(128);
    const std::uint32_t* pixels = t.pixels;
    const int width = t.width, height = t.height, pitch = t.pitch;
    auto lanes = [&](std::int64_t uu, std::int64_t vv) {
        const int xi = static_cast<int>(uu >> 32), yi = static_cast<int>(vv >> 32);
        const int x0 = wrap<Pow2>(xi, width), y0 = wrap<Pow2>(yi, height);
        const int x1 = Pow2 ? (x0 + 1) & (width - 1) : (x0 + 1 == width ? 0 : x0 + 1);
        const int y1 = Pow2 ? (y0 + 1) & (height - 1) : (y0 + 1 == height ? 0 : y0 + 1);
        const int fx = static_cast<int>(static_cast<std::uint32_t>(uu) >> 24);
        const int fy = static_cast<int>(static_cast<std::uint32_t>(vv) >> 24);
        const int w11 = (fx * fy + 128) >> 8;
        const int w10 = fx - w11, w01 = fy - w11, w00 = 256 - fx - fy + w11;
        const std::uint32_t* rowA = pixels + static_cast<std::ptrdiff_t>(y0) * pitch;
        const std::uint32_t* rowB = pixels + static_cast<std::ptrdiff_t>(y1) * pitch;
        const __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(rowA[x0])),
                                                                _mm_cvtsi32_si128(static_cast<int>(rowA[x1]))),
                                              zero);
        const __m128i bottom = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(rowB[x0])),
                                                                   _mm_cvtsi32_si128(static_cast<int>(rowB[x1]))),
                                                 zero);
        const __m128i sum = _mm_add_epi32(_mm_madd_epi16(top, _mm_set1_epi32(w00 | w10 << 16)),
                                          _mm_madd_epi16(bottom, _mm_set1_epi32(w01 | w11 << 16)));
        return _mm_srli_epi32(_mm_add_epi32(sum, round), 8);
    };
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        const __m128i p0 = lanes(u, v);
        const __m128i p1 = lanes(u + du, v + dv);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(_mm_packs_epi32(p0, p1), zero));
        u += 2 * du;
        v += 2 * dv;
    }
    return i;
}

template <FilterKind F, bool Pow2, bool Persp>
const std::uint32_t* fetchSpan(const TextureSource& t, const SpanTex& s, int first, int count, std::uint32_t* buffer)
{
    if constexpr (!Persp) {
        std::int64_t u = s.u + s.du * first;
        std::int64_t v = s.v + s.dv * first;
        // One texel per pixel along a row, sampled at texel centres: the span
        // reads the texture row itself (bilinear then weighs one texel only).
        const bool alignedFraction = F == FilterKind::Point ||
                                     (static_cast<std::uint32_t>(u) == 0 && static_cast<std::uint32_t>(v) == 0);
        if (s.dv == 0 && s.du == (std::int64_t(1) << 32) && alignedFraction) {
            const int x0 = wrap<Pow2>(static_cast<int>(u >> 32), t.width);
            if (x0 + count <= t.width) {
                const int y = wrap<Pow2>(static_cast<int>(v >> 32), t.height);
                return t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch + x0;
            }
        }
        int done = 0;
        if constexpr (F == FilterKind::Bilinear) {
            if (s.dv == 0 && s.du == (std::int64_t(1) << 32)) {
                const int x0 = wrap<Pow2>(static_cast<int>(u >> 32), t.width);
                const int y0 = wrap<Pow2>(static_cast<int>(v >> 32), t.height);
                const int y1 = y0 + 1 == t.height ? 0 : y0 + 1;
                // Pixels whose right-hand texel is still on the row; the rest wrap.
                done = std::max(0, std::min(count, t.width - 1 - x0));
                bilinearRowRun(t.pixels + static_cast<std::ptrdiff_t>(y0) * t.pitch,
                               t.pixels + static_cast<std::ptrdiff_t>(y1) * t.pitch, x0, done,
                               static_cast<int>(static_cast<std::uint32_t>(u) >> 24),
                               static_cast<int>(static_cast<std::uint32_t>(v) >> 24), buffer);
                u += s.du * done;
            } else if (s.dv == 0 && s.du > 0 && s.du <= (std::int64_t(1) << 32)) {
                bilinearAlongRow<Pow2>(t, u, v, s.du, count, buffer);
                return buffer;
            }
        }
        if constexpr (F == FilterKind::Point) {
            if (s.dv == 0) { // along one texture row: only the column changes
                const int y = wrap<Pow2>(static_cast<int>(v >> 32), t.height);
                const std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch;
                const int width = t.width;
                for (int i = 0; i < count; ++i) {
                    buffer[i] = row[wrap<Pow2>(static_cast<int>(u >> 32), width)];
                    u += s.du;
                }
                return buffer;
            }
        }
        if constexpr (F == FilterKind::Bilinear)
            done += bilinearPairs<Pow2>(t, u, v, s.du, s.dv, count - done, buffer + done);
        const TextureSource local = t; // a copy the stores below cannot alias
        for (int i = done; i < count; ++i) {
            buffer[i] = sampleFixed<F, Pow2>(local, u, v);
            u += s.du;
            v += s.dv;
        }
    } else {
        for (int i = 0; i < count; ++i) {
            const double k = first + i;
            const double q = s.q + s.dq * k;
            const double inv = 1.0 / q;
            buffer[i] = sampleFixed<F, Pow2>(t, toFixed((s.uq + s.duq * k) * inv), toFixed((s.vq + s.dvq * k) * inv));
        }
    }
    return buffer;
}

template <bool Persp>
void tintSpan(const SpanTint& s, const float colorization[4], int first, int count, std::uint32_t* out)
{
    const __m128 c0 = _mm_loadu_ps(s.c);
    const __m128 dc = _mm_loadu_ps(s.dc);
    const __m128 colz = _mm_loadu_ps(colorization);
    const __m128 scale = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 lo = _mm_setzero_ps();
    const __m128 hi = _mm_set1_ps(255.0f);
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < count; ++i) {
        const float k = static_cast<float>(first + i);
        __m128 c = _mm_add_ps(c0, _mm_mul_ps(dc, _mm_set1_ps(k)));
        if constexpr (Persp)
            c = _mm_mul_ps(c, _mm_set1_ps(1.0f / (s.q + s.dq * k)));
        // Same order of operations as packUnorm: (colour * colorization) * 255 + 0.5.
        __m128 x = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(c, colz), scale), half);
        x = _mm_min_ps(_mm_max_ps(x, lo), hi); // max first: NaN becomes 0
        __m128i n = _mm_cvttps_epi32(x);
        n = _mm_packs_epi32(n, zero);
        out[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(n, zero)));
    }
}

// ---- selection tables ----

template <FilterKind F>
FetchFn fetchFor(bool pow2, bool persp)
{
    if (pow2)
        return persp ? &fetchSpan<F, true, true> : &fetchSpan<F, true, false>;
    return persp ? &fetchSpan<F, false, true> : &fetchSpan<F, false, false>;
}

} // namespace

FetchFn selectFetch(FilterKind filter, bool powerOfTwo, bool perspective)
{
    return filter == FilterKind::Bilinear ? fetchFor<FilterKind::Bilinear>(powerOfTwo, perspective)
                                          : fetchFor<FilterKind::Point>(powerOfTwo, perspective);
}

TintFn selectTint(bool perspective) { return perspective ? &tintSpan<true> : &tintSpan<false>; }

ShadeFn selectShade(PixelShaderKind shader, BlendKind blend, TintMode tint) { return shadeFor(shader, blend, tint); }

ShadeRowsFn selectShadeRows(PixelShaderKind shader, BlendKind blend, TintMode tint)
{
    return shadeRowsFor(shader, blend, tint);
}

ShadeColumnsFn selectShadeColumns(PixelShaderKind shader, BlendKind blend, TintMode tint)
{
    return shadeColumnsFor(shader, blend, tint);
}

} // namespace host::raster::sse2
