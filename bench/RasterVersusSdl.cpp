// Draws each benchmark scene with our rasterizer (through the graphics face)
// and with SDL's software renderer in one run, and prints the time per frame
// of each and their ratio, pair by pair. Point sampling on our side, as SDL's
// software renderer samples the nearest texel; the bilinear time is printed
// for reference. Run by hand: bench_raster_vs_sdl [frames].

#include "bench/OurRenderer.h"
#include "bench/SdlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Fastest frame of `frames` frames, after one warm-up frame, in milliseconds.
// The fastest frame is the one least disturbed by other work on the machine.
template <class R>
double timeFrames(R& renderer, int frames)
{
    renderer.drawFrame();
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        renderer.drawFrame();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return *std::min_element(ms.begin(), ms.end());
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    bench::OurRenderer ours(false);
    bench::OurRenderer oursBilinear(true);
    bench::SdlRenderer sdl;
    std::printf("%d x %d target, fastest of %d frames, one core\n", bench::kWidth, bench::kHeight, frames);
    std::printf("%-42s %10s %10s %10s %14s\n", "scene", "ours ms", "SDL ms", "SDL/ours", "ours bilinear");
    for (bench::Scene s : {bench::Scene::Sprites2000, bench::Scene::FullScreen20, bench::Scene::Rotated500,
                           bench::Scene::GameFrame}) {
        ours.setScene(s);
        oursBilinear.setScene(s);
        sdl.setScene(s);
        const double a = timeFrames(ours, frames);
        const double b = timeFrames(sdl, frames);
        const double c = timeFrames(oursBilinear, frames);
        std::printf("%-42s %10.2f %10.2f %9.2fx %13.2f\n", bench::sceneName(s), a, b, b / a, c);
    }
    return 0;
}
