#pragma once
// The benchmark scenes, drawn two ways: through our graphics face (device,
// context, the engine's vertex format, one draw per sprite with its own world
// matrix, as the engine draws) and through SDL's software renderer. Both draw
// the same sprites at the same places into a 1280 x 720 target.

#include "host/d3d11/ID3D11Device.h"
#include "host/d3d11/ID3D11DeviceContext.h"

#include <SDL.h>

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

class OurRenderer {
public:
    explicit OurRenderer(bool bilinear);
    void setScene(Scene s);
    void drawFrame();
    const std::uint32_t* pixels() const;

private:
    void setWorld(const Sprite& s);
    host::ComPtr<host::ID3D11Device> device_;
    host::ComPtr<host::ID3D11DeviceContext> ctx_;
    host::ComPtr<host::ID3D11Texture2D> target_;
    host::ComPtr<host::ID3D11RenderTargetView> rtv_;
    host::ComPtr<host::ID3D11Buffer> cbWorld_, cbView_, cbProjection_, cbColour_, quad_;
    host::ComPtr<host::ID3D11ShaderResourceView> texture_, background_;
    host::ComPtr<host::ID3D11PixelShader> textured_;
    host::ComPtr<host::ID3D11BlendState> alpha_, opaque_;
    Scene scene_ = Scene::Sprites2000;
    std::vector<Sprite> sprites_;
};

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
