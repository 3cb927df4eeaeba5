#pragma once
// The benchmark scenes: the same sprites at the same places for both
// renderers (OurRenderer.h, SdlRenderer.h), drawn into a 1280 x 720 target.

#include <cstdint>
#include <vector>

namespace bench {

inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 720;

// One sprite of a scene: centre in pixels, size in pixels, rotation in degrees.
struct Sprite {
    float x, y, w, h, degrees;
};

enum class Scene { Sprites2000, FullScreen20, Rotated500, GameFrame };

const char* sceneName(Scene s);
// Sprites of a scene and the texture (square, `textureSize` texels) they use.
std::vector<Sprite> sceneSprites(Scene s);
int sceneTextureSize(Scene s);
// RGBA8 texels in memory order R, G, B, A.
std::vector<std::uint32_t> sceneTexture(Scene s);
// The game frame's opaque background, 256 x 256.
std::vector<std::uint32_t> backgroundTexels();

} // namespace bench
