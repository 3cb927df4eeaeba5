#pragma once
// A benchmark scene drawn with SDL's software renderer into a surface.

#include "bench/BenchScenes.h"

#include <SDL.h>

namespace bench {

class SdlRenderer {
public:
    SdlRenderer();
    ~SdlRenderer();
    void setScene(Scene s);
    void drawFrame();

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* background_ = nullptr;
    Scene scene_ = Scene::Sprites2000;
    std::vector<Sprite> sprites_;
};

} // namespace bench
