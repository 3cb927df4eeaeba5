#pragma once
// Texel addressing shared by the vector kernel sets (wrapping, the rows a
// bilinear span blends, the plans kept for rows along the texture, the
// weights of a span one texel a pixel): plain integer code, the same whatever
// a file is built for. Internal to each file that includes it (an unnamed
// namespace), so a copy built for AVX2 or AVX-512 can never be the one a
// plain SSE2 caller links to.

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

// What a bilinear span one texel a pixel along a row shares with every pixel
// (a sprite drawn at its size at a fractional position; so does a span at
// exactly two texels a pixel): its two texture rows and the same four
// weights (adding up to 256). As byte pairs for a multiply-add, a bottom row
// weighing nothing (fy = 0) is the top row again and takes 1 of the top
// left's weight (which could be 256): `g` is the bottom row's share and
// `bottom` the row it reads.
struct OneToOneSpan {
    int x = 0; // the first pixel's texel column
    int y = 0; // the upper row's index
    int fx = 0, fy = 0, g = 0;
    int weights[4] = {};
    const std::uint32_t* rowA = nullptr;
    const std::uint32_t* rowB = nullptr;
    const std::uint32_t* bottom = nullptr;
    // The four weights as byte pairs per row: top (w00, w10), bottom (w01, w11).
    short topPair() const { return static_cast<short>((256 - g - weights[1]) | weights[1] << 8); }
    short bottomPair() const { return static_cast<short>((g - weights[3]) | weights[3] << 8); }
    // Whether the span reads its upper row's texels as they stand.
    bool onCentres(int count, int width) const { return fx == 0 && fy == 0 && x + count <= width; }
    // The span a texel row below: the same weights and columns.
    void nextRow(const TextureSource& t)
    {
        y = y + 1 == t.height ? 0 : y + 1;
        rowA = rowB;
        rowB = t.pixels + static_cast<std::ptrdiff_t>(y + 1 == t.height ? 0 : y + 1) * t.pitch;
        bottom = fy == 0 ? rowA : rowB;
    }
};

template <bool Pow2>
inline OneToOneSpan oneToOneSpan(const TextureSource& t, std::int64_t u, std::int64_t v)
{
    OneToOneSpan s;
    s.x = wrap<Pow2>(static_cast<int>(u >> 32), t.width);
    const int y0 = wrap<Pow2>(static_cast<int>(v >> 32), t.height);
    s.y = y0;
    s.fx = static_cast<int>(static_cast<std::uint32_t>(u) >> 24);
    s.fy = static_cast<int>(static_cast<std::uint32_t>(v) >> 24);
    s.rowA = t.pixels + static_cast<std::ptrdiff_t>(y0) * t.pitch;
    s.rowB = t.pixels + static_cast<std::ptrdiff_t>(y0 + 1 == t.height ? 0 : y0 + 1) * t.pitch;
    const int w11 = (s.fx * s.fy + 128) >> 8;
    s.weights[0] = 256 - s.fx - s.fy + w11;
    s.weights[1] = s.fx - w11;
    s.weights[2] = s.fy - w11;
    s.weights[3] = w11;
    s.g = s.fy == 0 ? 1 : s.fy;
    s.bottom = s.fy == 0 ? s.rowA : s.rowB;
    return s;
}

// The span's pixels in runs whose right-hand texels are on the row, each
// followed by the one pixel whose right-hand texel wraps to the row's start:
// run(offset, i, end) makes pixels i to end - 1, pixel k reading texel
// columns offset + k and offset + k + 1. (Plain code: a kernel's run, built
// for its instruction set, is called, not inlined; a span has one run, or a
// few where it wraps.)
template <bool Pow2, class Run>
inline void oneToOneRuns(const TextureSource& t, const OneToOneSpan& s, int count, std::uint32_t* out, Run&& run)
{
    for (int i = 0; i < count;) {
        const int column = wrap<Pow2>(s.x + i, t.width);
        const int end = i + std::min(count - i, t.width - 1 - column);
        run(column - i, i, end);
        i = end;
        if (i < count) {
            out[i] = fourWeightsPixel(s.rowA, s.rowB, t.width - 1, 0, s.weights);
            ++i;
        }
    }
}

// The weights a row plan keeps for the last few vertical weights fy (a
// rectangle's rows, a texel and a fraction apart, take a few values of fy in
// turn), the oldest set given up for a new one. A Set has `int fy`.
template <class Set>
struct WeightSets {
    static constexpr int kSets = 4;
    Set sets[kSets];
    int next = 0;
    // The set made for fy, or null.
    const Set* find(int fy) const
    {
        for (const Set& set : sets)
            if (set.fy == fy)
                return &set;
        return nullptr;
    }
    // The oldest set, handed to fy (its weights to be made again).
    Set& claim(int fy)
    {
        Set& set = sets[next];
        next = (next + 1) % kSets;
        set.fy = fy;
        return set;
    }
    void clear()
    {
        for (Set& set : sets)
            set.fy = -1;
    }
};

} // namespace
} // namespace host::raster
