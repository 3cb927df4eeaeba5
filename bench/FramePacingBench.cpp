// Frame pacing of the engine timer: one iteration is one frame of simulated
// work followed by the pacing wait. The reported period should sit at the
// interval while the work is shorter than it (the wait takes up the rest) and
// at the work's own length when the work is longer (no wait, nothing made up).
// 1000 frames a second with no work is the engine before the game sets its
// frame rate: the wait must still sleep (cpu_percent far below 100).
//
//   bench_frame_pacing --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/VekTimer.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of this thread: a wait that sleeps adds next to nothing, one that spins adds its whole length.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double secondsSince(Clock::time_point origin) {
    return std::chrono::duration<double>(Clock::now() - origin).count();
}

// Busy work of the given length, as a frame's update and drawing.
void work(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
    }
}

// Arguments: frames per second of the interval, work per frame in ms.
void BM_FramePacing(benchmark::State& state) {
    const double interval = 1.0 / static_cast<double>(state.range(0));
    const double workSeconds = static_cast<double>(state.range(1)) / 1000.0;
    const auto origin = Clock::now();
    VekTimer timer;
    timer.clock = [origin] { return secondsSince(origin); };
    timer.interval = interval;
    timer.lastFrameTime = timer.clock();
    double worst = 0.0;
    double sum = 0.0;
    std::int64_t frames = 0;
    const double cpu0 = threadCpuSeconds();
    const double wall0 = secondsSince(origin);
    for (auto _ : state) {
        work(workSeconds);
        timer.waitForNextFrame();
        const double period = timer.lastFrameTime - timer.previousFrameTime;
        worst = std::max(worst, period);
        sum += period;
        ++frames;
    }
    const double expected = std::max(interval, workSeconds);
    const double wall = secondsSince(origin) - wall0;
    // Share of a core the frame loop used: the work plus whatever the wait spent.
    state.counters["cpu_percent"] = wall > 0 ? (threadCpuSeconds() - cpu0) / wall * 100.0 : 0.0;
    state.counters["interval_ms"] = interval * 1000.0;
    state.counters["period_ms"] = frames > 0 ? sum / static_cast<double>(frames) * 1000.0 : 0.0;
    state.counters["worst_ms"] = worst * 1000.0;
    state.counters["error_ms"] = frames > 0 ? std::fabs(sum / static_cast<double>(frames) - expected) * 1000.0 : 0.0;
}

BENCHMARK(BM_FramePacing)
    ->Args({60, 0})
    ->Args({60, 5})
    ->Args({60, 20})
    ->Args({120, 2})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
