#pragma once
// The benchmark scenes: the same sprites at the same places for both
// renderers (OurRenderer.h, SdlRenderer.h), drawn into a 1280 x 720 target.

#include <cstdint>
#include <vector>

namespace bench {

inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 720;

// One sprite of a scene: centre in pixels, size in pixels, rotation in
// degrees, and how many times the texture repeats across it (a layer tiled
// with its texture), along x and along y.
struct Sprite {
    float x, y, w, h, degrees;
    float repeatX = 1, repeatY = 1;
};

// The first four are the original comparison; the last four draw textures
// smaller than they are, as the programs' menus and play background do
// (512 x 512 textures at about three quarters).
enum class Scene {
    Sprites2000,
    FullScreen20,
    Rotated500,
    GameFrame,
    Minified34,
    Minified12,
    Layers34,
    Layers12,
};

// Every scene, in the order they are printed.
inline constexpr Scene kScenes[] = {Scene::Sprites2000, Scene::FullScreen20, Scene::Rotated500, Scene::GameFrame,
                                    Scene::Minified34,  Scene::Minified12,   Scene::Layers34,   Scene::Layers12};
// Whether the scene's first sprite is an opaque background over the whole
// target (drawn with the background texture and no blending): the frame's
// clear is then left out by every renderer alike.
inline bool hasBackground(Scene s) { return s == Scene::GameFrame; }

const char* sceneName(Scene s);
// Sprites of a scene and the texture (square, `textureSize` texels) they use.
std::vector<Sprite> sceneSprites(Scene s);
int sceneTextureSize(Scene s);
// RGBA8 texels in memory order R, G, B, A.
std::vector<std::uint32_t> sceneTexture(Scene s);
// The game frame's opaque background, 256 x 256.
std::vector<std::uint32_t> backgroundTexels();

} // namespace bench
