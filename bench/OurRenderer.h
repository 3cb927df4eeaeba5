#pragma once
// A benchmark scene drawn through our graphics face: device, context, the
// engine's vertex format and shaders, one draw per sprite with its own world
// matrix, as the engine draws.

#include "bench/BenchScenes.h"
#include "host/d3d11/ID3D11Device.h"
#include "host/d3d11/ID3D11DeviceContext.h"

namespace bench {

class OurRenderer {
public:
    explicit OurRenderer(bool bilinear);
    void setScene(Scene s);
    void drawFrame();
    const std::uint32_t* pixels() const;

private:
    void setWorld(const Sprite& s);
    // The unit quad's texture coordinates, 0 to repeatX across and 0 to
    // repeatY down.
    void setRepeat(float repeatX, float repeatY);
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
    float repeatX_ = 1, repeatY_ = 1;
};

} // namespace bench
