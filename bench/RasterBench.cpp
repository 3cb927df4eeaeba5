// Google Benchmark timings of the rasterizer alone on the benchmark scenes,
// point and bilinear sampling; the game-like frame is the budget to watch
// (a frame of the game at 1280 x 720 on one core).

#include "bench/OurRenderer.h"
#include "host/raster/WorkerPool.h"

#include <benchmark/benchmark.h>

namespace {

void drawScene(benchmark::State& state, bench::Scene scene, bool bilinear)
{
    host::raster::setRasterThreads(1); // one core: the draws are made as they come, no queue
    bench::OurRenderer renderer(bilinear);
    renderer.setScene(scene);
    for (auto _ : state) {
        renderer.drawFrame();
        benchmark::DoNotOptimize(renderer.pixels()[0]);
    }
}

} // namespace

BENCHMARK_CAPTURE(drawScene, sprites2000_point, bench::Scene::Sprites2000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, sprites2000_bilinear, bench::Scene::Sprites2000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, fullscreen20_point, bench::Scene::FullScreen20, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, fullscreen20_bilinear, bench::Scene::FullScreen20, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, rotated500_point, bench::Scene::Rotated500, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, rotated500_bilinear, bench::Scene::Rotated500, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, gameframe_point, bench::Scene::GameFrame, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, gameframe_bilinear, bench::Scene::GameFrame, true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
