#pragma once
// Texel addressing shared by the vector kernel sets: plain integer code, the
// same whatever a file is built for. Internal to each file that
// includes it (an unnamed namespace), so a copy built for AVX2 can never be
// the one a plain SSE2 caller links to.

#include "host/raster/SpanKernels.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace host::raster {
namespace {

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

// The two texture rows a bilinear span at 32.32 row coordinate v blends, and
// the 8-bit weight of the lower one.
struct BilinearRows {
    const std::uint32_t* top;
    const std::uint32_t* bottom;
    int fy;
};

template <bool Pow2>
inline BilinearRows bilinearRows(const TextureSource& t, std::int64_t v)
{
    const int y0 = wrap<Pow2>(static_cast<int>(v >> 32), t.height);
    const int y1 = y0 + 1 == t.height ? 0 : y0 + 1;
    return {t.pixels + static_cast<std::ptrdiff_t>(y0) * t.pitch, t.pixels + static_cast<std::ptrdiff_t>(y1) * t.pitch,
            static_cast<int>(static_cast<std::uint32_t>(v) >> 24)};
}

// Texel columns a span of count pixels from u, du apart, touches when each
// pixel also reads the column to its right.
inline int bilinearColumns(std::int64_t u, std::int64_t du, int count)
{
    return static_cast<int>((u + du * (count - 1)) >> 32) - static_cast<int>(u >> 32) + 2;
}

// The plan of rows that start at u and step du (count pixels in a texture
// width texels wide), kept from call to call: a rectangle's rows come in
// chunks of kChunk pixels, so a plan is kept for each of the first few
// chunks of a row, and found afresh for rows of another start or step.
template <class Plan, bool Pow2>
Plan& planFor(std::int64_t u, std::int64_t du, int count, int width, int chunk)
{
    constexpr int kPlans = 8;
    thread_local Plan plans[kPlans];
    Plan& plan = plans[chunk % kPlans];
    if (plan.u != u || plan.du != du || plan.count != count || plan.width != width)
        plan.template find<Pow2>(u, du, count, width);
    return plan;
}

// Asks for the texture row below the one row v reads first, from column
// `first` over `reach` texels (to the row's end at most): rows drawn from
// several large textures in turn leave the texels far from the core, and the
// processor's own prefetcher, following the target's rows, starts late.
template <bool Pow2>
[[gnu::always_inline]] inline void prefetchTextureRow(const TextureSource& t, std::int64_t v, int first, int reach)
{
    const int y = wrap<Pow2>(static_cast<int>(v >> 32) + 1, t.height);
    const char* from = reinterpret_cast<const char*>(t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch + first);
    const char* end = from + 4 * static_cast<std::ptrdiff_t>(std::min(reach, t.width - first));
    for (; from < end; from += 64)
        _mm_prefetch(from, _MM_HINT_T0);
}

// One pixel of four-weight filtering, texel columns x0 and x1 of two rows
// (the weights add up to 256).
inline std::uint32_t fourWeightsPixel(const std::uint32_t* rowA, const std::uint32_t* rowB, int x0, int x1,
                                      const int w[4])
{
    const std::uint32_t c[4] = {rowA[x0], rowA[x1], rowB[x0], rowB[x1]};
    std::uint32_t out = 0;
    for (int ch = 0; ch < 32; ch += 8) {
        int sum = 128;
        for (int k = 0; k < 4; ++k)
            sum += static_cast<int>(c[k] >> ch & 0xFF) * w[k];
        out |= static_cast<std::uint32_t>(sum >> 8) << ch;
    }
    return out;
}

} // namespace
} // namespace host::raster
