#pragma once
// Asking for the target lines of the next row of a span before drawing this
// one, shared by the row walks and the kernel sets' routines over several
// rows. Plain code, the same whatever a file is built for (include it before
// any target pragma).

#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>

namespace host::raster {
namespace {

// The span of `count` pixels from `row`, a pitch further on: blending waits
// on the target far more than on arithmetic. Only for short spans: along a
// long one the processor's own prefetcher already streams the rows, and the
// extra requests only queue behind it. (Always inlined: GCC takes a function
// that only prefetches for one without effects, and drops the calls.)
[[gnu::always_inline]] inline void prefetchRowBelow(const std::uint32_t* row, std::ptrdiff_t pitch, int count)
{
    if (count > 256)
        return;
    const char* from = reinterpret_cast<const char*>(row + pitch);
    const std::uintptr_t misalign = reinterpret_cast<std::uintptr_t>(from) & 63;
    const int lines = static_cast<int>((misalign + static_cast<std::uintptr_t>(count) * 4 + 63) >> 6);
    from -= misalign;
    for (int k = 0; k < lines; ++k)
        _mm_prefetch(from + 64 * k, _MM_HINT_T0);
}

// The same for rows whose length or alignment changes from one to the next
// (sprites at random places, the rows of a turned sprite): the turns of the
// loop above then change too, and the branch predictor misses them. Here
// `steps` requests 64 bytes apart and one for the row's last word, each
// clamped to that word, reach every line with no branch. Rows longer than
// that reaches take the loop.
[[gnu::always_inline]] inline void prefetchRowBelowFixed(const std::uint32_t* row, std::ptrdiff_t pitch, int count,
                                                         int steps)
{
    const int last = 4 * (count - 1);
    if (last > 64 * steps) {
        prefetchRowBelow(row, pitch, count);
        return;
    }
    const char* below = reinterpret_cast<const char*>(row + pitch);
#pragma GCC unroll 16
    for (int k = 0; k < steps; ++k)
        _mm_prefetch(below + (last < 64 * k ? last : 64 * k), _MM_HINT_T0);
    _mm_prefetch(below + last, _MM_HINT_T0);
}

} // namespace
} // namespace host::raster
