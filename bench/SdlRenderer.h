#pragma once
// A benchmark scene drawn with SDL's software renderer into a surface, its
// textures scaled by the nearest texel or, with `linear`, by SDL's linear
// filtering. A layer that repeats its texture is drawn tile by tile.

#include "bench/BenchScenes.h"

#include <SDL.h>

namespace bench {

class SdlRenderer {
public:
    explicit SdlRenderer(bool linear = false);
    ~SdlRenderer();
    void setScene(Scene s);
    void drawFrame();

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* background_ = nullptr;
    bool linear_ = false;
    Scene scene_ = Scene::Sprites2000;
    std::vector<Sprite> sprites_;
};

} // namespace bench
