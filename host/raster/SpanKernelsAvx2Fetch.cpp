// The AVX2 texture fetches: eight pixels' texture coordinates stepped at once
// in 64-bit lanes (the same 32.32 sums as the one-pixel loops), then the
// texels read by a permute (magnified rows, where eight pixels fall within
// eight neighbouring texels) or by index. Spans these do not cover go to the
// SSE2 set's fetches. As in SpanKernelsAvx2.cpp, only this file's functions are
// built for AVX2, and only called when the processor has it.

#include "host/raster/KernelSets.h"

#include <immintrin.h>

#include <algorithm>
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
constexpr std::int64_t kOne = std::int64_t(1) << 32;

inline int wrapIndex(int x, int size)
{
    int r = x % size;
    return r < 0 ? r + size : r;
}

template <bool Pow2>
inline int wrap(int x, int size)
{
    if constexpr (Pow2)
        return x & (size - 1);
    else
        return wrapIndex(x, size);
}

// Texture coordinates of eight pixels, u + k du for k = 0..7, in 64-bit
// lanes: pixels 0, 1, 4, 5 in `a` and 2, 3, 6, 7 in `b`, so that the whole
// texel numbers of both (their high halves) come out in pixel order.
struct Lanes8 {
    V a, b;
    static Lanes8 start(std::int64_t u, std::int64_t du)
    {
        return {_mm256_setr_epi64x(u, u + du, u + 4 * du, u + 5 * du),
                _mm256_setr_epi64x(u + 2 * du, u + 3 * du, u + 6 * du, u + 7 * du)};
    }
    // The whole texel numbers, floor(x / 2^32), of the eight pixels.
    V whole() const
    {
        return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0xDD));
    }
    void advance(V step)
    {
        a = _mm256_add_epi64(a, step);
        b = _mm256_add_epi64(b, step);
    }
};

// Point sampling along one texture row, at most one texel per pixel (0 < du
// < 1 texel): the eight texels from the group's first one hold all the
// group's texels, and a permute hands each pixel its own.
template <bool Pow2>
void pointMagnifiedRow(const TextureSource& t, std::int64_t u, std::int64_t v, std::int64_t du, int count,
                       std::uint32_t* out)
{
    const std::uint32_t* row =
        t.pixels + static_cast<std::ptrdiff_t>(wrap<Pow2>(static_cast<int>(v >> 32), t.height)) * t.pitch;
    const int width = t.width;
    int i = 0;
    if (width >= 8) {
        // Offsets of the eight pixels from the group's first texel, from the
        // fraction of the first pixel's coordinate alone.
        const Lanes8 offsets = Lanes8::start(0, du);
        for (; i + 8 <= count; i += 8, u += 8 * du) {
            const int x0 = wrap<Pow2>(static_cast<int>(u >> 32), width);
            const std::int64_t fraction = static_cast<std::uint32_t>(u);
            const int last = x0 + static_cast<int>((fraction + 7 * du) >> 32);
            if (last < width) {
                // Eight texels ending at the row's end at the latest.
                const int base = std::min(x0, width - 8);
                Lanes8 x = offsets;
                x.advance(_mm256_set1_epi64x(fraction));
                const V index = _mm256_add_epi32(x.whole(), _mm256_set1_epi32(x0 - base));
                const V texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permutevar8x32_epi32(texels, index));
            } else {
                for (int k = 0; k < 8; ++k)
                    out[i + k] = row[wrap<Pow2>(static_cast<int>((u + k * du) >> 32), width)];
            }
        }
    }
    for (; i < count; ++i, u += du)
        out[i] = row[wrap<Pow2>(static_cast<int>(u >> 32), width)];
}

// Point sampling in any direction from a power-of-two texture: coordinates
// wrap with a mask. The eight texels are read one by one from the indices
// stored, which measured faster than a gather.
void pointGathered(const TextureSource& t, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv,
                   int count, std::uint32_t* out)
{
    const V xMask = _mm256_set1_epi32(t.width - 1), yMask = _mm256_set1_epi32(t.height - 1);
    const V pitch = _mm256_set1_epi32(t.pitch);
    const int* pixels = reinterpret_cast<const int*>(t.pixels);
    Lanes8 us = Lanes8::start(u, du), vs = Lanes8::start(v, dv);
    const V uStep = _mm256_set1_epi64x(8 * du), vStep = _mm256_set1_epi64x(8 * dv);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const V x = _mm256_and_si256(us.whole(), xMask);
        const V y = _mm256_and_si256(vs.whole(), yMask);
        const V index = _mm256_add_epi32(_mm256_mullo_epi32(y, pitch), x);
        alignas(32) int idx[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(idx), index);
        for (int k = 0; k < 8; ++k)
            out[i + k] = static_cast<std::uint32_t>(pixels[idx[k]]);
        us.advance(uStep);
        vs.advance(vStep);
    }
    u += du * i;
    v += dv * i;
    for (; i < count; ++i, u += du, v += dv)
        out[i] = t.pixels[static_cast<std::ptrdiff_t>(static_cast<int>(v >> 32) & (t.height - 1)) * t.pitch +
                          (static_cast<int>(u >> 32) & (t.width - 1))];
}

template <bool Pow2>
const std::uint32_t* pointSpan(const TextureSource& t, const SpanTex& s, int first, int count, std::uint32_t* buffer)
{
    const std::int64_t u = s.u + s.du * first;
    const std::int64_t v = s.v + s.dv * first;
    if (s.dv == 0 && s.du > 0 && s.du < kOne) {
        pointMagnifiedRow<Pow2>(t, u, v, s.du, count, buffer);
        return buffer;
    }
    if (Pow2 && !(s.dv == 0 && s.du == kOne)) {
        pointGathered(t, u, v, s.du, s.dv, count, buffer);
        return buffer;
    }
    // One to one along a row (mostly a pointer into the texture) and the rest.
    return sse2::selectFetch(FilterKind::Point, Pow2, false)(t, s, first, count, buffer);
}

} // namespace

FetchFn selectFetch(FilterKind filter, bool powerOfTwo, bool perspective)
{
    if (filter == FilterKind::Point && !perspective)
        return powerOfTwo ? &pointSpan<true> : &pointSpan<false>;
    return sse2::selectFetch(filter, powerOfTwo, perspective);
}

} // namespace host::raster::avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
