// Our rasterizer (through the graphics face) against SDL's software renderer
// and pixman on the same scenes, in one run. Each comparison's two renderers
// take turns frame by frame, so a disturbance from other work on the machine
// falls on both alike: ours against SDL, ours against pixman, and the same
// with bilinear filtering (SDL's linear scaling). Each scene prints the
// fastest and the median frame of each, for our rasterizer on one thread and
// on all of its threads. Point sampling is the like-for-like comparison with
// SDL's default; bilinear is the engine's default and is printed beside it,
// with the full-screen layer's rate in Mpixel/s. Scenes (e) to (h) draw
// textures smaller than they are, sprites and full-screen tiled layers.
//
// Then all six renderers take turns in one rotation, one thread: each frame
// then starts after five others have each written a 3.7 MB target of their
// own, so its target comes from memory and the dirty lines of the frame
// before are written back during it. That costs every renderer about the
// same time, which weighs most on the fastest frames; it is printed apart.
// Last, the time from start-up to the first presented frame and the cost of
// a present, through the swap chain into a window.
//
// Run by hand: bench_raster_vs_sdl [frames] [scenes] (under xvfb-run for the
// window part); scenes by their letters, "efgh" for the last four (all when
// not given).

#include "bench/OurRenderer.h"
#include "bench/PixmanRenderer.h"
#include "bench/PresentBench.h"
#include "bench/SdlRenderer.h"
#include "host/raster/SpanKernels.h"
#include "host/raster/UsableCores.h"
#include "host/raster/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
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

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const std::string letters = argc > 2 ? argv[2] : "abcdefgh";
    std::vector<bench::Scene> scenes;
    for (bench::Scene s : bench::kScenes)
        if (letters.find(bench::sceneName(s)[1]) != std::string::npos)
            scenes.push_back(s);
    const int allThreads = host::raster::rasterThreads();
    bench::OurRenderer ours(false);
    bench::OurRenderer oursBilinear(true);
    bench::SdlRenderer sdl(false);
    bench::SdlRenderer sdlLinear(true);
    bench::PixmanRenderer pixman(false);
    bench::PixmanRenderer pixmanBilinear(true);
    auto setScene = [&](bench::Scene s) {
        ours.setScene(s);
        oursBilinear.setScene(s);
        sdl.setScene(s);
        sdlLinear.setScene(s);
        pixman.setScene(s);
        pixmanBilinear.setScene(s);
    };
    std::printf("%d x %d target, %d frames per renderer, the two renderers of each comparison taking turns; min / "
                "median ms per frame, ratios of the medians\n",
                bench::kWidth, bench::kHeight, frames);
    std::printf("kernels: %s; all threads = %d (%d usable cores, %u hardware threads)\n\n",
                host::raster::kernelIsaName(host::raster::kernelIsa()), allThreads, host::raster::usableCores(),
                std::thread::hardware_concurrency());
    std::printf("%-40s %7s %15s %15s %15s %8s %8s %15s %15s %15s %8s %8s\n", "scene", "threads", "ours point", "SDL",
                "pixman point", "SDL/ours", "pix/ours", "ours bilinear", "SDL linear", "pixman bilin.", "SDL/ours",
                "pix/ours");
    for (bench::Scene s : scenes) {
        setScene(s);
        for (int threads : {1, allThreads}) {
            // All threads through the default setting, as the programs run.
            host::raster::setRasterThreads(threads == allThreads ? 0 : threads);
            // One frame of each first: caches, textures and worker threads warm.
            ours.drawFrame(), oursBilinear.drawFrame(), sdl.drawFrame(), sdlLinear.drawFrame(), pixman.drawFrame(),
                pixmanBilinear.drawFrame();
            const auto vsSdl = inTurns(frames, {[&] { ours.drawFrame(); }, [&] { sdl.drawFrame(); }});
            const auto vsPixman = inTurns(frames, {[&] { ours.drawFrame(); }, [&] { pixman.drawFrame(); }});
            const auto linearVsSdl =
                inTurns(frames, {[&] { oursBilinear.drawFrame(); }, [&] { sdlLinear.drawFrame(); }});
            const auto bilinear =
                inTurns(frames, {[&] { oursBilinear.drawFrame(); }, [&] { pixmanBilinear.drawFrame(); }});
            const Timing &a = vsSdl[0], &b = vsSdl[1], &c = vsPixman[1], &d = bilinear[0], &e = bilinear[1];
            const Timing &f = linearVsSdl[1];
            std::printf("%-40s %7d %6.2f / %6.2f %6.2f / %6.2f %6.2f / %6.2f %7.2fx %7.2fx %6.2f / %6.2f %6.2f / %6.2f "
                        "%6.2f / %6.2f %7.2fx %7.2fx\n",
                        bench::sceneName(s), threads, a.min(), a.median(), b.min(), b.median(), c.min(), c.median(),
                        b.median() / a.median(), c.median() / vsPixman[0].median(), d.min(), d.median(), f.min(),
                        f.median(), e.min(), e.median(), f.median() / linearVsSdl[0].median(), e.median() / d.median());
            if (s == bench::Scene::FullScreen20) {
                const double pixels = 20.0 * bench::kWidth * bench::kHeight;
                std::printf("%-40s %7d   full-screen layer, bilinear: ours %.0f Mpixel/s (median %.0f), pixman %.0f\n",
                            "", threads, pixels / d.min() / 1000.0, pixels / d.median() / 1000.0,
                            pixels / e.median() / 1000.0);
            }
        }
        if (allThreads == 1)
            std::printf("(one usable core: the all-threads rows repeat the one-thread rows)\n");
    }
    // All six in one rotation, one thread: every frame starts with cold caches.
    std::printf("\nall six renderers in one rotation, one thread (each frame starts with cold caches), min / median ms:\n");
    host::raster::setRasterThreads(1);
    for (bench::Scene s : scenes) {
        setScene(s);
        const auto t = inTurns(frames, {[&] { ours.drawFrame(); }, [&] { sdl.drawFrame(); }, [&] { pixman.drawFrame(); },
                                        [&] { oursBilinear.drawFrame(); }, [&] { sdlLinear.drawFrame(); },
                                        [&] { pixmanBilinear.drawFrame(); }});
        std::printf("%-40s ours point %6.2f / %6.2f  SDL %6.2f / %6.2f  SDL/ours %.2fx (fastest) %.2fx (median)\n",
                    bench::sceneName(s), t[0].min(), t[0].median(), t[1].min(), t[1].median(), t[1].min() / t[0].min(),
                    t[1].median() / t[0].median());
    }
    // Each kernel set on its own, frames in turns, one thread.
    std::vector<host::raster::KernelIsa> sets;
    for (auto isa : {host::raster::KernelIsa::Sse2, host::raster::KernelIsa::Avx2, host::raster::KernelIsa::Avx512})
        if (isa <= host::raster::bestKernelIsa())
            sets.push_back(isa);
    if (sets.size() > 1) {
        std::printf("\nkernel sets, one thread, min / median ms:\n");
        host::raster::setRasterThreads(1);
        for (bench::Scene s : scenes) {
            ours.setScene(s);
            oursBilinear.setScene(s);
            std::vector<Timing> point(sets.size()), bilinear(sets.size());
            for (int i = 0; i < frames; ++i)
                for (std::size_t k = 0; k < sets.size(); ++k) {
                    host::raster::setKernelIsa(sets[k]);
                    point[k].add([&] { ours.drawFrame(); });
                    bilinear[k].add([&] { oursBilinear.drawFrame(); });
                }
            std::printf("%-40s", bench::sceneName(s));
            for (const auto& [what, timings] : {std::pair{"point", &point}, std::pair{"bilinear", &bilinear}}) {
                std::printf("  %s", what);
                for (std::size_t k = 0; k < sets.size(); ++k)
                    std::printf(" %s %6.2f / %6.2f", host::raster::kernelIsaName(sets[k]), (*timings)[k].min(),
                                (*timings)[k].median());
            }
            std::printf("\n");
        }
        host::raster::setKernelIsa(host::raster::bestKernelIsa());
    }
    host::raster::setRasterThreads(0);
    std::printf("\n");
    bench::reportPresentation();
    return 0;
}
