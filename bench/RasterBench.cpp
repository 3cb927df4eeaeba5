// Google Benchmark timings of the rasterizer alone on the benchmark scenes,
// point and bilinear sampling; the game-like frame is the budget to watch
// (a frame of the game at 1280 x 720 on one core). Then the span kernels
// alone, per instruction set, in pixels per second.

#include "bench/OurRenderer.h"
#include "host/raster/SpanKernels.h"
#include "host/raster/WorkerPool.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using host::raster::FilterKind;
using host::raster::KernelIsa;
constexpr std::int64_t kOne = std::int64_t(1) << 32;

// Texels with every alpha, so that the blend's shortcuts for clear and opaque
// groups are taken as seldom as in a translucent layer.
std::vector<std::uint32_t> kernelTexels(int count)
{
    std::vector<std::uint32_t> t(static_cast<std::size_t>(count));
    std::uint32_t x = 12345;
    for (auto& texel : t) {
        x = x * 1664525u + 1013904223u;
        texel = x;
    }
    return t;
}

bool skipWithoutIsa(benchmark::State& state, KernelIsa isa)
{
    if (isa > host::raster::bestKernelIsa()) {
        state.SkipWithError("the processor lacks this instruction set");
        return true;
    }
    return false;
}

// One fetch kernel alone: 64-pixel spans (one chunk) from a 256 x 256
// texture, a texture row further each time; pixels per second.
void fetchKernel(benchmark::State& state, FilterKind filter, std::int64_t du, std::int64_t dv, KernelIsa isa,
                 int count = host::raster::kChunk)
{
    if (skipWithoutIsa(state, isa))
        return;
    const std::vector<std::uint32_t> texels = kernelTexels(256 * 256);
    const host::raster::TextureSource texture{texels.data(), 256, 256, 256};
    const host::raster::FetchFn fetch = host::raster::selectFetch(filter, true, false, isa);
    host::raster::SpanTex span;
    span.u = 10 * kOne + kOne / 3, span.v = 3 * kOne + kOne / 7, span.du = du, span.dv = dv;
    alignas(32) std::uint32_t buffer[host::raster::kChunk];
    for (auto _ : state) {
        benchmark::DoNotOptimize(fetch(texture, span, 0, count, buffer));
        benchmark::ClobberMemory();
        span.v += kOne;
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The alpha blend of a textured, untinted routine alone, over a 1280-pixel
// row, or along it in spans of `span` pixels (the short rows of turned
// sprites and glyphs, where the last few pixels of each span weigh); pixels
// per second.
void blendKernel(benchmark::State& state, KernelIsa isa, int span)
{
    if (skipWithoutIsa(state, isa))
        return;
    const std::vector<std::uint32_t> texels = kernelTexels(1280);
    std::vector<std::uint32_t> row(1280, 0xFF402010u);
    const host::raster::ShadeFn shade = host::raster::selectShade(
        host::raster::PixelShaderKind::Textured, host::raster::BlendKind::AlphaModulated, host::raster::TintMode::White,
        isa);
    const int spans = 1280 / span;
    for (auto _ : state) {
        for (int k = 0; k < spans; ++k)
            shade(row.data() + k * span, texels.data() + k * span, nullptr, 0xFFFFFFFFu, span);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * spans * span);
}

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
BENCHMARK_CAPTURE(drawScene, minified34_point, bench::Scene::Minified34, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, minified34_bilinear, bench::Scene::Minified34, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, minified12_bilinear, bench::Scene::Minified12, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, minified12_point, bench::Scene::Minified12, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, layers34_point, bench::Scene::Layers34, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, layers34_bilinear, bench::Scene::Layers34, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, layers12_point, bench::Scene::Layers12, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawScene, layers12_bilinear, bench::Scene::Layers12, true)->Unit(benchmark::kMillisecond);

// The kernels alone, for each vector set: where a scene's time goes.
#define KERNEL_BENCHMARKS(isa)                                                                                         \
    BENCHMARK_CAPTURE(fetchKernel, point_magnified_##isa, FilterKind::Point, kOne / 5, 0, KernelIsa::isa);            \
    BENCHMARK_CAPTURE(fetchKernel, point_rotated_##isa, FilterKind::Point, kOne * 7 / 10, kOne * 3 / 10,               \
                      KernelIsa::isa);                                                                                 \
    BENCHMARK_CAPTURE(fetchKernel, point_rotated_13_pixels_##isa, FilterKind::Point, kOne * 7 / 10, kOne * 3 / 10,     \
                      KernelIsa::isa, 13);                                                                             \
    BENCHMARK_CAPTURE(fetchKernel, bilinear_magnified_##isa, FilterKind::Bilinear, kOne / 5, 0, KernelIsa::isa);      \
    BENCHMARK_CAPTURE(fetchKernel, bilinear_one_to_one_##isa, FilterKind::Bilinear, kOne, 0, KernelIsa::isa);         \
    BENCHMARK_CAPTURE(fetchKernel, point_minified_3_4_##isa, FilterKind::Point, kOne * 4 / 3, 0, KernelIsa::isa);     \
    BENCHMARK_CAPTURE(fetchKernel, bilinear_minified_3_4_##isa, FilterKind::Bilinear, kOne * 4 / 3, 0, KernelIsa::isa); \
    BENCHMARK_CAPTURE(fetchKernel, bilinear_minified_1_2_##isa, FilterKind::Bilinear, 2 * kOne, 0, KernelIsa::isa);   \
    BENCHMARK_CAPTURE(fetchKernel, bilinear_rotated_##isa, FilterKind::Bilinear, kOne * 7 / 10, kOne * 3 / 10,         \
                      KernelIsa::isa);                                                                                 \
    BENCHMARK_CAPTURE(blendKernel, alpha_blend_##isa, KernelIsa::isa, 1280);                                          \
    BENCHMARK_CAPTURE(blendKernel, alpha_blend_spans_of_13_##isa, KernelIsa::isa, 13)
KERNEL_BENCHMARKS(Sse2);
KERNEL_BENCHMARKS(Avx2);
KERNEL_BENCHMARKS(Avx512);

BENCHMARK_MAIN();
