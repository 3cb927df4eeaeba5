// Our rasterizer (through the graphics face) against SDL's software renderer
// and pixman on the same scenes, in one run: the renderers take turns frame by
// frame, so a disturbance from other work on the machine falls on all of them
// alike, and each scene prints the fastest and the median frame of each, for
// our rasterizer on one thread and on all of its threads. Point sampling is
// the like-for-like comparison (SDL's software renderer samples the nearest
// texel); bilinear is the engine's default and is printed beside it, with the
// full-screen layer's rate in Mpixel/s. Last, the time from start-up to the
// first presented frame and the cost of a present, through the swap chain
// into a window.
//
// Run by hand: bench_raster_vs_sdl [frames] (under xvfb-run for the window part).

#include "bench/OurRenderer.h"
#include "bench/PixmanRenderer.h"
#include "bench/PresentBench.h"
#include "bench/SdlRenderer.h"
#include "host/raster/SpanKernels.h"
#include "host/raster/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    std::vector<double> ms;
    void add(const std::function<void()>& frame)
    {
        const auto t0 = Clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    double min() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

const char* isaName(host::raster::KernelIsa isa)
{
    return isa == host::raster::KernelIsa::Avx2 ? "AVX2" : isa == host::raster::KernelIsa::Sse2 ? "SSE2" : "scalar";
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const int allThreads = host::raster::rasterThreads();
    bench::OurRenderer ours(false);
    bench::OurRenderer oursBilinear(true);
    bench::SdlRenderer sdl;
    bench::PixmanRenderer pixman(false);
    bench::PixmanRenderer pixmanBilinear(true);
    std::printf("%d x %d target, %d frames per renderer taken in turns; min / median ms per frame\n", bench::kWidth,
                bench::kHeight, frames);
    std::printf("kernels: %s; all threads = %d (of %u hardware threads)\n\n",
                isaName(host::raster::kernelIsa()), allThreads, std::thread::hardware_concurrency());
    std::printf("%-40s %8s %15s %15s %15s %9s %9s %15s %15s\n", "scene", "threads", "ours point", "SDL", "pixman point",
                "SDL/ours", "pix/ours", "ours bilinear", "pixman bilin.");
    for (bench::Scene s : {bench::Scene::Sprites2000, bench::Scene::FullScreen20, bench::Scene::Rotated500,
                           bench::Scene::GameFrame}) {
        ours.setScene(s);
        oursBilinear.setScene(s);
        sdl.setScene(s);
        pixman.setScene(s);
        pixmanBilinear.setScene(s);
        for (int threads : {1, allThreads}) {
            // All threads through the default setting, as the programs run.
            host::raster::setRasterThreads(threads == allThreads ? 0 : threads);
            Timing a, b, c, d, e;
            // One frame of each first: caches, textures and worker threads warm.
            ours.drawFrame(), oursBilinear.drawFrame(), sdl.drawFrame(), pixman.drawFrame(), pixmanBilinear.drawFrame();
            for (int i = 0; i < frames; ++i) {
                a.add([&] { ours.drawFrame(); });
                b.add([&] { sdl.drawFrame(); });
                c.add([&] { pixman.drawFrame(); });
                d.add([&] { oursBilinear.drawFrame(); });
                e.add([&] { pixmanBilinear.drawFrame(); });
            }
            std::printf("%-40s %8d %6.2f / %6.2f %6.2f / %6.2f %6.2f / %6.2f %8.2fx %8.2fx %6.2f / %6.2f %6.2f / %6.2f\n",
                        bench::sceneName(s), threads, a.min(), a.median(), b.min(), b.median(), c.min(), c.median(),
                        b.median() / a.median(), c.median() / a.median(), d.min(), d.median(), e.min(), e.median());
            if (s == bench::Scene::FullScreen20) {
                const double pixels = 20.0 * bench::kWidth * bench::kHeight;
                std::printf("%-40s %8d   full-screen layer, bilinear: ours %.0f Mpixel/s (median %.0f), pixman %.0f\n",
                            "", threads, pixels / d.min() / 1000.0, pixels / d.median() / 1000.0,
                            pixels / e.median() / 1000.0);
            }
        }
        if (allThreads == 1)
            std::printf("(one hardware thread: the all-threads rows repeat the one-thread rows)\n");
    }
    // Each kernel set on its own, frames in turns, one thread.
    if (host::raster::bestKernelIsa() == host::raster::KernelIsa::Avx2) {
        std::printf("\nkernel sets, one thread, min / median ms:\n");
        host::raster::setRasterThreads(1);
        for (bench::Scene s : {bench::Scene::Sprites2000, bench::Scene::FullScreen20, bench::Scene::Rotated500,
                               bench::Scene::GameFrame}) {
            ours.setScene(s);
            oursBilinear.setScene(s);
            Timing sse2, avx2, sse2b, avx2b;
            for (int i = 0; i < frames; ++i) {
                host::raster::setKernelIsa(host::raster::KernelIsa::Sse2);
                sse2.add([&] { ours.drawFrame(); });
                sse2b.add([&] { oursBilinear.drawFrame(); });
                host::raster::setKernelIsa(host::raster::KernelIsa::Avx2);
                avx2.add([&] { ours.drawFrame(); });
                avx2b.add([&] { oursBilinear.drawFrame(); });
            }
            std::printf("%-40s point SSE2 %6.2f / %6.2f  AVX2 %6.2f / %6.2f   bilinear SSE2 %6.2f / %6.2f  AVX2 %6.2f / %6.2f\n",
                        bench::sceneName(s), sse2.min(), sse2.median(), avx2.min(), avx2.median(), sse2b.min(),
                        sse2b.median(), avx2b.min(), avx2b.median());
        }
    }
    host::raster::setRasterThreads(0);
    std::printf("\n");
    bench::reportPresentation();
    return 0;
}
