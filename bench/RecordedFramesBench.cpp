// The programs' own frames drawn again: tarnwick's screens recorded from a
// scripted start in this process (TarnwickScenes.h), then each frame drawn
// again on one thread (draw by draw, as the program draws on one thread),
// on two and on all of the raster threads (through the queue, in bands), the
// thread counts taking turns frame by frame; and vornak's play, recorded
// blit by blit (VornakScenes.h) and made again. Printed per screen: the CPU
// time of a frame (every thread's, from the process clock) and its wall
// time, fastest and median over every frame drawn. What is timed is the
// drawing alone: not the game's own work, the vertex routine or the present.
// The first frame of each screen is also drawn with the scalar reference
// set, and a difference from it in any pixel is printed.
//
// Run by hand: bench_recorded_frames [frames per screen] [rounds] [screen]
// [--save file | --load file]: only the screens whose names contain the
// third argument; tarnwick's recording kept in a file, or drawn from one
// (the file is this build's own; vornak is recorded afresh each run, which
// takes a second). Recording tarnwick waits for its intro story and its
// menu's chickens, about a minute.

#include "bench/BlitRecording.h"
#include "bench/FrameRecording.h"
#include "bench/TarnwickScenes.h"
#include "bench/VornakScenes.h"
#include "host/raster/SpanKernels.h"
#include "host/raster/UsableCores.h"
#include "host/raster/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Times {
    std::vector<double> cpu, wall;
    static double min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

// Whether a frame drawn again with the kernel set in use, on one thread and
// on `pool`'s, has every pixel of the scalar reference set's drawing.
bool sameAsReference(bench::FrameRecording& recording, std::size_t frame, host::raster::WorkerPool* pool)
{
    const host::raster::KernelIsa isa = host::raster::kernelIsa();
    host::raster::setKernelIsa(host::raster::KernelIsa::Scalar);
    recording.replay(frame, nullptr);
    std::vector<std::vector<std::uint32_t>> reference;
    for (std::size_t t = 0; t < recording.targets(frame); ++t)
        reference.push_back(recording.replayTarget(t));
    host::raster::setKernelIsa(isa);
    bool same = true;
    for (host::raster::WorkerPool* p : {static_cast<host::raster::WorkerPool*>(nullptr), pool}) {
        recording.replay(frame, p);
        for (std::size_t t = 0; t < reference.size(); ++t)
            same = same && recording.replayTarget(t) == reference[t];
    }
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> positional;
    std::string savePath, loadPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--save" || arg == "--load") && i + 1 < argc)
            (arg == "--save" ? savePath : loadPath) = argv[++i];
        else
            positional.push_back(arg);
    }
    const int framesPerScene = positional.size() > 0 ? std::max(1, std::atoi(positional[0].c_str())) : 20;
    const int rounds = positional.size() > 1 ? std::max(1, std::atoi(positional[1].c_str())) : 5;
    const std::string only = positional.size() > 2 ? positional[2] : "";
    bench::FrameRecording recording;
    if (!loadPath.empty()) {
        if (!recording.load(loadPath)) {
            std::fprintf(stderr, "%s: not a recording of this build's frames\n", loadPath.c_str());
            return 1;
        }
    } else if (!bench::recordTarnwickScenes(recording, framesPerScene, only)) {
        return 1;
    }
    if (!savePath.empty() && !recording.save(savePath)) {
        std::fprintf(stderr, "%s: cannot be written\n", savePath.c_str());
        return 1;
    }
    // The thread counts to compare: one, two and all (the default the
    // programs take: the usable cores, at most kMaxRasterThreads).
    const int all = host::raster::rasterThreads();
    std::vector<int> counts = {1};
    for (int n : {2, all})
        if (std::find(counts.begin(), counts.end(), n) == counts.end())
            counts.push_back(n);
    std::map<int, std::unique_ptr<host::raster::WorkerPool>> pools;
    for (int n : counts)
        if (n > 1)
            pools[n] = std::make_unique<host::raster::WorkerPool>(n);
    const auto pool = [&](int n) { return n > 1 ? pools[n].get() : nullptr; };

    std::printf("recorded frames drawn again: %d frames a screen, %d rounds, thread counts in turns; kernels %s; "
                "all threads = %d (%d usable cores); %.1f MB of textures\n",
                framesPerScene, rounds, host::raster::kernelIsaName(host::raster::kernelIsa()), all,
                host::raster::usableCores(),
                static_cast<double>(recording.textureBytes()) / 1e6);
    // Screens in the order recorded, each frame's index under its screen.
    std::vector<std::string> scenes;
    std::map<std::string, std::vector<std::size_t>> framesOf;
    for (std::size_t f = 0; f < recording.frames(); ++f) {
        if (recording.scene(f).find(only) == std::string::npos)
            continue;
        if (!framesOf.count(recording.scene(f)))
            scenes.push_back(recording.scene(f));
        framesOf[recording.scene(f)].push_back(f);
    }
    std::printf("\n%-34s %9s %7s %10s %8s %19s %19s\n", "screen", "size", "draws", "primitives", "threads",
                "CPU ms min / med", "wall ms min / med");
    for (const std::string& scene : scenes) {
        const std::vector<std::size_t>& frames = framesOf[scene];
        for (std::size_t f : frames) // warm: caches, textures, worker threads
            for (int n : counts)
                recording.replay(f, pool(n));
        std::map<int, Times> times;
        for (int r = 0; r < rounds; ++r)
            for (std::size_t f : frames)
                for (int n : counts) {
                    const double cpu0 = processCpuMs();
                    const auto wall0 = Clock::now();
                    recording.replay(f, pool(n));
                    times[n].wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - wall0).count());
                    times[n].cpu.push_back(processCpuMs() - cpu0);
                }
        const std::size_t first = frames.front();
        const bool samePixels = sameAsReference(recording, first, pool(all));

        char size[32];
        std::snprintf(size, sizeof size, "%dx%d", recording.width(first), recording.height(first));
        const std::string draws = std::to_string(recording.draws(first));
        const std::string primitives = std::to_string(recording.primitives(first));
        for (int n : counts) {
            const Times& t = times[n];
            const bool firstRow = n == counts.front();
            std::printf("%-34s %9s %7s %10s %8d %8.2f / %8.2f %8.2f / %8.2f\n", firstRow ? scene.c_str() : "",
                        firstRow ? size : "", firstRow ? draws.c_str() : "", firstRow ? primitives.c_str() : "", n,
                        Times::min(t.cpu), Times::median(t.cpu), Times::min(t.wall), Times::median(t.wall));
        }
        if (!samePixels)
            std::printf("%-34s PIXELS DIFFER from the scalar reference set's\n", "");
    }
    // vornak's frames: its blits on one thread (they have no other).
    if (std::string("vornak: play").find(only) != std::string::npos || only.empty()) {
        bench::BlitRecording blits;
        if (!bench::recordVornakPlay(blits, framesPerScene))
            return 1;
        Times t;
        for (std::size_t f = 0; f < blits.frames(); ++f) { // warm
            blits.prepare(f);
            blits.replay(f);
        }
        for (int r = 0; r < rounds; ++r)
            for (std::size_t f = 0; f < blits.frames(); ++f) {
                blits.prepare(f);
                const double cpu0 = processCpuMs();
                const auto wall0 = Clock::now();
                blits.replay(f);
                t.wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - wall0).count());
                t.cpu.push_back(processCpuMs() - cpu0);
            }
        char size[32];
        std::snprintf(size, sizeof size, "%dx%d", blits.width(0), blits.height(0));
        std::printf("%-34s %9s %7zu %10s %8d %8.2f / %8.2f %8.2f / %8.2f   (blits; the window's copy left out)\n",
                    blits.scene(0).c_str(), size, blits.blits(0), "", 1, Times::min(t.cpu), Times::median(t.cpu),
                    Times::min(t.wall), Times::median(t.wall));
    }
    return 0;
}
