/*
 * Produces the benchmark's input: sprite lists and the textures drawn with them, computed without
 * any outside data. A scene value selects the name, texture size, texels and sprites, so a new
 * scene needs a look at each of these functions. Positions come from a generator with a fixed
 * seed, which makes repeated calls return the same scene.
 */
#include "bench/BenchScenes.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

// A fixed pseudo-random sequence, the same for both renderers.
struct Lcg {
    std::uint32_t s = 12345;
    float next(float lo, float hi)
    {
        // Unsigned overflow wraps, which serves as the modulus of 2^32. The result uses the upper
        // 24 bits, which a float holds exactly, divided by 2^24 to give a fraction below 1.
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / 16777216.0f;
    }
};

} // namespace

std::vector<std::uint32_t> backgroundTexels()
{
    std::vector<std::uint32_t> p(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Each channel repeats after 256 pixels in both directions, so the pattern tiles
            // without a seam.
            const int r = (x * 3 + y) & 0xFF, g = (y * 2) & 0xFF, b = (x ^ y) & 0xFF;
            p[y * 256 + x] = static_cast<std::uint32_t>(r | g << 8 | b << 16) | 0xFF000000u;
        }
    return p;
}

const char* sceneName(Scene s)
{
    switch (s) {
    case Scene::Sprites2000: return "(a) 2000 alpha-blended 64x64 sprites";
    case Scene::FullScreen20: return "(b) 20 full-screen alpha-blended quads";
    case Scene::Rotated500: return "(c) 500 rotated and scaled sprites";
    case Scene::GameFrame: return "(d) game-like frame";
    case Scene::Minified34: return "(e) 1000 128x128 sprites at 3/4 size";
    case Scene::Minified12: return "(f) 1000 128x128 sprites at 1/2 size";
    case Scene::Layers34: return "(g) 10 full-screen layers at 3/4 size";
    case Scene::Layers12: return "(h) 10 full-screen layers at 1/2 size";
    }
    return "";
}

int sceneTextureSize(Scene s)
{
    switch (s) {
    case Scene::FullScreen20: return 256;
    case Scene::Minified34:
    case Scene::Minified12: return 128;
    case Scene::Layers34:
    case Scene::Layers12: return 512;
    default: return 64;
    }
}

std::vector<std::uint32_t> sceneTexture(Scene s)
{
    const int n = sceneTextureSize(s);
    std::vector<std::uint32_t> p(static_cast<std::size_t>(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Maps texel centres to the range -1 to 1, so the distance below is 1 at the middle of
            // an edge.
            const double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
            int a;
            if (s == Scene::FullScreen20 || s == Scene::Layers34 || s == Scene::Layers12) {
                a = 96 + ((x * 7 + y * 13) & 63); // translucent everywhere
            } else {
                const double d = std::sqrt(dx * dx + dy * dy);
                // Opaque up to two thirds of the radius, then falling to 0 at the rim: at d = 0.9
                // alpha is 76.
                a = d >= 1 ? 0 : static_cast<int>(255 * std::min(1.0, (1 - d) * 3)); // a round sprite, soft rim
            }
            const int r = 128 + x % 128, g = 64 + (y * 2) % 192, b = (x * y) & 0xFF;
            // Alpha is converted to unsigned before the shift, because values from 128 up would
            // reach the sign bit of an int.
            p[y * n + x] = static_cast<std::uint32_t>(r | g << 8 | b << 16) | static_cast<std::uint32_t>(a) << 24;
        }
    return p;
}

std::vector<Sprite> sceneSprites(Scene s)
{
    std::vector<Sprite> out;
    // Started afresh on each call. Changing the number or order of draws moves all the later
    // sprites of that scene; values inside braces are evaluated from left to right.
    Lcg rng;
    switch (s) {
    case Scene::Sprites2000:
        for (int i = 0; i < 2000; ++i)
            out.push_back({std::floor(rng.next(32, kWidth - 32)), std::floor(rng.next(32, kHeight - 32)), 64, 64, 0});
        break;
    case Scene::FullScreen20:
        for (int i = 0; i < 20; ++i)
            out.push_back({kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight, 0});
        break;
    case Scene::Rotated500:
        for (int i = 0; i < 500; ++i) {
            // Drawn once beforehand so that width and height share it and the sprite stays square.
            const float scale = rng.next(0.5f, 2.0f);
            out.push_back({std::floor(rng.next(64, kWidth - 64)), std::floor(rng.next(64, kHeight - 64)), 64 * scale,
                           64 * scale, rng.next(0, 360)});
        }
        break;
    // The background has to be the first sprite, because hasBackground promises that for this
    // scene.
    case Scene::GameFrame:
        // A background, 300 sprites moving at fractional positions, 40 turning
        // ones and 800 glyph-sized quads.
        out.push_back({kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight, 0});
        for (int i = 0; i < 300; ++i)
            out.push_back({rng.next(32, kWidth - 32), rng.next(32, kHeight - 32), 64, 64, 0});
        for (int i = 0; i < 40; ++i)
            out.push_back({std::floor(rng.next(64, kWidth - 64)), std::floor(rng.next(64, kHeight - 64)), 96, 96,
                           rng.next(0, 360)});
        // Eight rows of 100: number 250 is in column 50 of row 2, at x = 640 and y = 220.
        for (int i = 0; i < 800; ++i)
            out.push_back({std::floor(40 + (i % 100) * 12.0f), std::floor(100 + (i / 100) * 60.0f), 10, 16, 0});
        break;
    case Scene::Minified34:
    case Scene::Minified12: {
        // Round sprites at fractional positions, as a swarm moves.
        const float size = s == Scene::Minified34 ? 96 : 64;
        for (int i = 0; i < 1000; ++i)
            out.push_back({rng.next(size / 2, kWidth - size / 2), rng.next(size / 2, kHeight - size / 2), size, size, 0});
        break;
    }
    case Scene::Layers34:
    case Scene::Layers12: {
        // The whole target, the texture repeated across it at the scale, as
        // a starfield is tiled.
        const float tile = 512 * (s == Scene::Layers34 ? 0.75f : 0.5f);
        for (int i = 0; i < 10; ++i)
            out.push_back({kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight, 0, kWidth / tile, kHeight / tile});
        break;
    }
    }
    return out;
}

} // namespace bench
