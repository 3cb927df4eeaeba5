/*
 * Replays a scene's list of sprites through SDL into a surface in memory. The constructor builds
 * the target and the background texture, which last for the object's life, while setScene replaces
 * the sprite list and the sprite texture. drawFrame reads both, so setScene comes first; it can
 * then run any number of times for the same scene.
 */
#include "bench/SdlRenderer.h"

#include <cstdio>
#include <cstdlib>

namespace bench {


SdlRenderer::SdlRenderer(bool linear) : linear_(linear)
{
    // The renderer's own best case: 32-bit ARGB surface and textures.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    // A failed surface leaves the renderer null too, so this one test covers both, and the process
    // ends here.
    if (!renderer_) {
        std::fprintf(stderr, "SDL software renderer: %s\n", SDL_GetError());
        std::exit(1);
    }
    const auto bg = backgroundTexels();
    std::vector<std::uint32_t> argb(bg.size());
    for (std::size_t i = 0; i < bg.size(); ++i) {
        const std::uint32_t p = bg[i];
        // Swaps the lowest and third bytes, keeping alpha and green: 0xFF112233 becomes
        // 0xFF332211.
        argb[i] = (p & 0xFF00FF00u) | (p & 0xFF) << 16 | (p >> 16 & 0xFF);
    }
    background_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
    SDL_UpdateTexture(background_, nullptr, argb.data(), 256 * 4);
    SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(background_, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

SdlRenderer::~SdlRenderer()
{
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (background_)
        SDL_DestroyTexture(background_);
    // Destroying a renderer also frees its textures, so they go before it; the surface it draws
    // into goes last.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

void SdlRenderer::setScene(Scene s)
{
    scene_ = s;
    sprites_ = sceneSprites(s);
    if (texture_)
        SDL_DestroyTexture(texture_);
    const int n = sceneTextureSize(s);
    const auto texels = sceneTexture(s);
    std::vector<std::uint32_t> argb(texels.size());
    for (std::size_t i = 0; i < texels.size(); ++i) {
        const std::uint32_t p = texels[i];
        argb[i] = (p & 0xFF00FF00u) | (p & 0xFF) << 16 | (p >> 16 & 0xFF);
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, n);
    SDL_UpdateTexture(texture_, nullptr, argb.data(), n * 4);
    // Blend and scale modes belong to the texture, so each new one needs them set again.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

void SdlRenderer::drawFrame()
{
    // A background over the whole target: no clear, as the other renderers.
    if (!hasBackground(scene_)) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const Sprite& s = sprites_[i];
        // In a scene with a background, the first sprite is the background.
        const bool background = hasBackground(scene_) && i == 0;
        SDL_Texture* t = background ? background_ : texture_;
        if (s.repeatX != 1 || s.repeatY != 1) {
            // Tile by tile from the top left; the renderer cuts the tiles
            // that reach past the target.
            const float w = s.w / s.repeatX, h = s.h / s.repeatY;
            // Sprite positions are centres: x 640 with width 1280 and repeatX 5 gives tiles of 256
            // starting at 0, 256, 512, 768 and 1024.
            for (float y = s.y - s.h / 2; y < s.y + s.h / 2; y += h)
                for (float x = s.x - s.w / 2; x < s.x + s.w / 2; x += w) {
                    const SDL_FRect tile = {x, y, w, h};
                    SDL_RenderCopyF(renderer_, t, nullptr, &tile);
                }
            continue;
        }
        const SDL_FRect dst = {s.x - s.w / 2, s.y - s.h / 2, s.w, s.h};
        // The null centre makes SDL turn the sprite about the middle of dst.
        if (s.degrees != 0)
            SDL_RenderCopyExF(renderer_, t, nullptr, &dst, s.degrees, nullptr, SDL_FLIP_NONE);
        else
            SDL_RenderCopyF(renderer_, t, nullptr, &dst);
    }
    // SDL may queue draw calls; flushing carries them out before the frame returns, so a caller's
    // timing includes them.
    SDL_RenderFlush(renderer_);
}

} // namespace bench
