// Our rasterizer (through the graphics face) against SDL's software renderer
// and pixman on the same scenes, in one run. Each comparison's two renderers
// take turns frame by frame, so a disturbance from other work on the machine
// falls on both alike: ours against SDL, ours against pixman, and the same
// with bilinear filtering. Each scene prints the fastest and the median frame
// of each, for our rasterizer on one thread and on all of its threads. Point
// sampling is the like-for-like comparison (SDL's software renderer samples
// the nearest texel); bilinear is the engine's default and is printed beside
// it, with the full-screen layer's rate in Mpixel/s.
//
// Then all five renderers take turns in one rotation, one thread: each frame
// then starts after four others have each written a 3.7 MB target of their
// own, so its target comes from memory and the dirty lines of the frame
// before are written back during it. That costs every renderer about the
// same time, which weighs most on the fastest frames; it is printed apart.
// Last, the time from start-up to the first presented frame and the cost of
// a present, through the swap chain into a window.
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

// Each renderer's frames, the renderers taking turns frame by frame.
std::vector<Timing> inTurns(int frames, const std::vector<std::function<void()>>& renderers)
{
    std::vector<Timing> t(renderers.size());
    for (int i = 0; i < frames; ++i)
        for (std::size_t r = 0; r < renderers.size(); ++r)
            t[r].add(renderers[r]);
    return t;
}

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
    auto setScene = [&](bench::Scene s) {
        ours.setScene(s);
        oursBilinear.setScene(s);
        sdl.setScene(s);
        pixman.setScene(s);
        pixmanBilinear.setScene(s);
    };
    std::printf("%d x %d target, %d frames per renderer, the two renderers of each comparison taking turns; min / "
                "median ms per frame\n",
                bench::kWidth, bench::kHeight, frames);
    std::printf("kernels: %s; all threads = %d (of %u hardware threads)\n\n",
                isaName(host::raster::kernelIsa()), allThreads, std::thread::hardware_concurrency());
    std::printf("%-40s %8s %15s %15s %15s %9s %9s %15s %15s\n", "scene", "threads", "ours point", "SDL", "pixman point",
                "SDL/ours", "pix/ours", "ours bilinear", "pixman bilin.");
    for (bench::Scene s : {bench::Scene::Sprites2000, bench::Scene::FullScreen20, bench::Scene::Rotated500,
                           bench::Scene::GameFrame}) {
        setScene(s);
        for (int threads : {1, allThreads}) {
            // All threads through the default setting, as the programs run.
            host::raster::setRasterThreads(threads == allThreads ? 0 : threads);
            // One frame of each first: caches, textures and worker threads warm.
            ours.drawFrame(), oursBilinear.drawFrame(), sdl.drawFrame(), pixman.drawFrame(), pixmanBilinear.drawFrame();
            const auto vsSdl = inTurns(frames, {[&] { ours.drawFrame(); }, [&] { sdl.drawFrame(); }});
            const auto vsPixman = inTurns(frames, {[&] { ours.drawFrame(); }, [&] { pixman.drawFrame(); }});
            const auto bilinear =
                inTurns(frames, {[&] { oursBilinear.drawFrame(); }, [&] { pixmanBilinear.drawFrame(); }});
            const Timing &a = vsSdl[0], &b = vsSdl[1], &c = vsPixman[1], &d = bilinear[0], &e = bilinear[1];
            std::printf("%-40s %8d %6.2f / %6.2f %6.2f / %6.2f %6.2f / %6.2f %8.2fx %8.2fx %6.2f / %6.2f %6.2f / %6.2f\n",
                        bench::sceneName(s), threads, a.min(), a.median(), b.min(), b.median(), c.min(), c.median(),
                        b.median() / a.median(), c.median() / vsPixman[0].median(), d.min(), d.median(), e.min(), e.median());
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
    // All five in one rotation, one thread: every frame starts with cold caches.
    std::printf("\nall five renderers in one rotation, one thread (each frame starts with cold caches), min / median ms:\n");
    host::raster::setRasterThreads(1);
    for (bench::Scene s : {bench::Scene::Sprites2000, bench::Scene::FullScreen20, bench::Scene::Rotated500,
                           bench::Scene::GameFrame}) {
        setScene(s);
        const auto t = inTurns(frames, {[&] { ours.drawFrame(); }, [&] { sdl.drawFrame(); }, [&] { pixman.drawFrame(); },
                                        [&] { oursBilinear.drawFrame(); }, [&] { pixmanBilinear.drawFrame(); }});
        std::printf("%-40s ours point %6.2f / %6.2f  SDL %6.2f / %6.2f  SDL/ours %.2fx (fastest) %.2fx (median)\n",
                    bench::sceneName(s), t[0].min(), t[0].median(), t[1].min(), t[1].median(), t[1].min() / t[0].min(),
                    t[1].median() / t[0].median());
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
