// tarnwick's start-up, headless and in archive mode: from the creation of
// the engine to its first drawn frame, and to the end of the game's loading
// (the last of the 78 loading steps). One iteration is one whole start, with
// a fresh data folder; the shut-down afterwards is not timed. The argument is
// the engine's load mode (0 loads every texture at once, 1 defers them).
//
//   bench_startup --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Vek.h"
#include "engine/render/gui/ContextManager.h"
#include "game/MMOGlobal.h"
#include "game/ProgramEntry.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point origin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - origin).count();
}

// A private data folder holding only the user settings with the load mode.
std::filesystem::path prepareDataFolder(std::int64_t loadMode) {
    const auto home = std::filesystem::temp_directory_path() / "vek-bench-startup";
    std::filesystem::remove_all(home);
    const auto folder = home / "Halvorn" / "VN1" / "hv" / "2";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "VN1.cfg", std::ios::binary) << "[Vek]\r\nloadMode=" << loadMode << "\r\n";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    return home;
}

void BM_StartUp(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double firstFrameSum = 0.0;
    double loadedSum = 0.0;
    std::int64_t starts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto home = prepareDataFolder(state.range(0));
        state.ResumeTiming();
        const auto origin = Clock::now();
        vek = new Vek;
        vek->start(nullptr, nullptr);
        vek->hasFocus = true;
        game = new MMOGlobal;
        game->initialise();
        double firstFrame = -1.0;
        for (int tick = 0; tick < 10000 && !vek->loadingFinished; ++tick) {
            vek->tick(game->contextManager);
            if (firstFrame < 0.0 && vek->presentationLevel == 3 && vek->frameNumber > 0) {
                firstFrame = millisecondsSince(origin);
            }
        }
        const double loaded = millisecondsSince(origin);
        state.PauseTiming();
        if (!vek->loadingFinished) {
            state.SkipWithError("loading did not finish");
        }
        shutdownEngine();
        std::filesystem::remove_all(home);
        state.ResumeTiming();
        firstFrameSum += firstFrame;
        loadedSum += loaded;
        ++starts;
    }
    state.counters["first_frame_ms"] = starts > 0 ? firstFrameSum / static_cast<double>(starts) : 0.0;
    state.counters["loaded_ms"] = starts > 0 ? loadedSum / static_cast<double>(starts) : 0.0;
}

BENCHMARK(BM_StartUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
