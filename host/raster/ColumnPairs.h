#pragma once
// The vertical half of separable bilinear filtering, shared by the AVX2 and
// AVX-512 fetches (128-bit SSSE3 code: included only by files built for one
// of them). Internal to each file that includes it, as TexelAddressing.h.

#include "host/raster/SpanKernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

namespace host::raster {
namespace {

// The vertical half of separable filtering for `columns` texel columns from
// column x of two rows (wrapping at the row's end): column k is
// ((256 - fy) a + fy b) >> 1 per channel, and pair k (eight 16-bit lanes at
// pair + 8 k) holds columns k and k + 1 channel by channel. Four columns a
// step with one multiply-add of bytes per two columns: as in the blend, the
// bytes are biased to signed and the bias comes back as one constant (the
// weights add up to 256). A weight of 256 does not fit a byte, so fy = 0
// weighs the top row twice, 255 and 1. Each column also carries the rounding
// of the horizontal half: 64 more, which the pixels' weights (adding up to
// 256) turn into the 1 << 14 their sums round with.
inline void columnPairs(const std::uint32_t* rowA, const std::uint32_t* rowB, int x, int width, int columns, int fy,
                        std::int16_t* pair)
{
    // Columns in steps of four, plus the four after the last for its pairs.
    const int steps = (columns + 3) / 4;
    const int need = 4 * steps + 4;
    alignas(16) std::uint32_t copyA[kChunk + 16], copyB[kChunk + 16];
    if (fy == 0) {
        rowB = rowA;
        fy = 1;
    }
    const std::uint32_t* a = rowA + x;
    const std::uint32_t* b = rowB + x;
    if (x + need > width) { // the row wraps (or ends) within reach: copy the texels in order
        for (int k = 0; k < need;) {
            const int run = std::min(need - k, width - x);
            std::copy(rowA + x, rowA + x + run, copyA + k);
            std::copy(rowB + x, rowB + x + run, copyB + k);
            k += run;
            x = 0;
        }
        a = copyA;
        b = copyB;
    }
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i weights = _mm_set1_epi16(static_cast<short>((256 - fy) | fy << 8));
    const __m128i unbias = _mm_set1_epi16(static_cast<short>(0x8000 + 128)); // + 128 halved: the 64
    auto four = [&](int k, __m128i& lo, __m128i& hi) { // columns k, k + 1 and k + 2, k + 3
        const __m128i ta = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k)), bias);
        const __m128i tb = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k)), bias);
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_maddubs_epi16(weights, _mm_unpacklo_epi8(ta, tb)), unbias), 1);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_maddubs_epi16(weights, _mm_unpackhi_epi8(ta, tb)), unbias), 1);
    };
    __m128i lo, hi;
    four(0, lo, hi);
    for (int s = 0; s < steps; ++s) {
        __m128i nextLo, nextHi;
        four(4 * s + 4, nextLo, nextHi);
        const __m128i mid = _mm_alignr_epi8(hi, lo, 8);      // columns k + 1, k + 2
        const __m128i after = _mm_alignr_epi8(nextLo, hi, 8); // columns k + 3, k + 4
        __m128i* p = reinterpret_cast<__m128i*>(pair + 32 * s);
        _mm_store_si128(p, _mm_unpacklo_epi16(lo, mid));
        _mm_store_si128(p + 1, _mm_unpackhi_epi16(lo, mid));
        _mm_store_si128(p + 2, _mm_unpacklo_epi16(hi, after));
        _mm_store_si128(p + 3, _mm_unpackhi_epi16(hi, after));
        lo = nextLo;
        hi = nextHi;
    }
}

} // namespace
} // namespace host::raster
