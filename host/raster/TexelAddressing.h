#pragma once
// Texel addressing shared by the SSE2 and AVX2 kernel sets: plain integer
// code, the same whatever a file is built for. Internal to each file that
// includes it (an unnamed namespace), so a copy built for AVX2 can never be
// the one a plain SSE2 caller links to.

#include "host/raster/SpanKernels.h"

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

} // namespace
} // namespace host::raster
