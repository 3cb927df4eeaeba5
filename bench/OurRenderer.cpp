/*
 * Draws a benchmark scene into an off-screen texture, one four-vertex strip per sprite. The
 * constructor creates the device objects and binds the state that stays fixed from frame to frame:
 * target, shaders, camera, sampler and a shared quad. setScene supplies the sprite list and its
 * texture; drawFrame then walks the list, changing texture coordinates, texture, blend state and
 * world matrix between draws. Before the first setScene the list is empty, so a frame is just the
 * clear.
 */
#include "bench/OurRenderer.h"

#include "host/d3d11/ShaderTag.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

using namespace host;

// A unit quad skin, strip order, (0, 0) at its top left.
struct QuadVertex {
    // Position, colour and texture coordinates take 12 + 4 + 8 = 24 bytes; the input layout's
    // offsets 0, 12 and 16 and the stride of 24 have to change with these fields.
    float x, y, z;
    std::uint32_t c;
    float u, v;
};

void check(HRESULT hr, const char* what)
{
    if (FAILED(hr)) {
        std::fprintf(stderr, "%s failed: 0x%08x\n", what, static_cast<unsigned>(hr));
        std::exit(1);
    }
}

} // namespace


OurRenderer::OurRenderer(bool bilinear)
{
    check(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                            device_.GetAddressOf(), nullptr, ctx_.GetAddressOf()),
          "D3D11CreateDevice");
    D3D11_TEXTURE2D_DESC td;
    td.Width = kWidth, td.Height = kHeight, td.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    td.BindFlags = D3D11_BIND_RENDER_TARGET;
    check(device_->CreateTexture2D(&td, nullptr, target_.GetAddressOf()), "target");
    check(device_->CreateRenderTargetView(target_.Get(), nullptr, rtv_.GetAddressOf()), "view");

    const auto vtag = writeShaderTag("vertex.my", "vs_5_0");
    const auto ptag = writeShaderTag("pixel.textured", "ps_5_0");
    // Like sampler and rs below, these are local references that end with the constructor; after
    // that the draws depend on the context's bindings.
    ComPtr<ID3D11VertexShader> vs;
    ComPtr<ID3D11InputLayout> layout;
    check(device_->CreateVertexShader(vtag.data(), vtag.size(), nullptr, vs.GetAddressOf()), "vs");
    check(device_->CreatePixelShader(ptag.data(), ptag.size(), nullptr, textured_.GetAddressOf()), "ps");
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    check(device_->CreateInputLayout(elements, 3, vtag.data(), vtag.size(), layout.GetAddressOf()), "layout");

    // opaque_ is created before the factors are set, then the same description is altered for
    // alpha_, so the order of the two calls matters.
    D3D11_BLEND_DESC bd;
    bd.RenderTarget[0].BlendEnable = TRUE;
    check(device_->CreateBlendState(&bd, opaque_.GetAddressOf()), "blend");
    auto& rt = bd.RenderTarget[0];
    rt.SrcBlend = D3D11_BLEND_SRC_ALPHA, rt.DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    // With the add operation, target alpha becomes sa * (1 - da) + da: an opaque target stays at
    // 1, and 0.5 over 0.5 gives 0.75.
    rt.SrcBlendAlpha = D3D11_BLEND_INV_DEST_ALPHA, rt.DestBlendAlpha = D3D11_BLEND_ONE;
    check(device_->CreateBlendState(&bd, alpha_.GetAddressOf()), "blend");
    D3D11_SAMPLER_DESC sd;
    sd.Filter = bilinear ? D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT : D3D11_FILTER_MIN_MAG_MIP_POINT;
    ComPtr<ID3D11SamplerState> sampler;
    check(device_->CreateSamplerState(&sd, sampler.GetAddressOf()), "sampler");
    D3D11_RASTERIZER_DESC rd;
    ComPtr<ID3D11RasterizerState> rs;
    check(device_->CreateRasterizerState(&rd, rs.GetAddressOf()), "rasterizer");

    D3D11_BUFFER_DESC cb;
    cb.ByteWidth = 64, cb.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    check(device_->CreateBuffer(&cb, nullptr, cbWorld_.GetAddressOf()), "cb");
    check(device_->CreateBuffer(&cb, nullptr, cbView_.GetAddressOf()), "cb");
    check(device_->CreateBuffer(&cb, nullptr, cbProjection_.GetAddressOf()), "cb");
    cb.ByteWidth = 16;
    check(device_->CreateBuffer(&cb, nullptr, cbColour_.GetAddressOf()), "cb");
    const float white[4] = {1, 1, 1, 1};
    ctx_->UpdateSubresource(cbColour_.Get(), 0, nullptr, white, 0, 0);
    // The engine's camera: 90-degree view from W/2 in front, one unit a pixel.
    const float aspect = static_cast<float>(kHeight) / kWidth;
    // Depth is a * (z - 1) / z, so the sprites' z of 640 gives about 0.998, inside the 0 to 1 clip
    // range.
    const float a = 1.0f + 1.0f / 1048576.0f;
    const float projection[16] = {1, 0, 0, 0, 0, 1 / aspect, 0, 0, 0, 0, a, 1, 0, 0, -a, 0};
    // Matrices are laid out for row vectors, translation in the last row. The view moves z = 0 to
    // 640 and the projection sets w = z, so on a 1280 x 720 target x = 640 becomes 640 / 640 = 1,
    // the right edge, and y = 360 becomes 360 * (1280 / 720) / 640 = 1, the top.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, kWidth / 2.0f, 1};
    ctx_->UpdateSubresource(cbProjection_.Get(), 0, nullptr, projection, 0, 0);
    ctx_->UpdateSubresource(cbView_.Get(), 0, nullptr, view, 0, 0);

    const QuadVertex quad[4] = {{-0.5f, 0.5f, 0, 0xFFFFFFFFu, 0, 0},
                                {0.5f, 0.5f, 0, 0xFFFFFFFFu, 1, 0},
                                {-0.5f, -0.5f, 0, 0xFFFFFFFFu, 0, 1},
                                {0.5f, -0.5f, 0, 0xFFFFFFFFu, 1, 1}};
    D3D11_BUFFER_DESC vd;
    vd.ByteWidth = sizeof quad, vd.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    D3D11_SUBRESOURCE_DATA init;
    init.pSysMem = quad;
    check(device_->CreateBuffer(&vd, &init, quad_.GetAddressOf()), "quad");

    D3D11_VIEWPORT vp;
    vp.Width = kWidth, vp.Height = kHeight;
    ctx_->RSSetViewports(1, &vp);
    ctx_->RSSetState(rs.Get());
    ID3D11RenderTargetView* targets[] = {rtv_.Get()};
    // No depth buffer is bound, so overlap is settled by draw order alone.
    ctx_->OMSetRenderTargets(1, targets, nullptr);
    ctx_->VSSetShader(vs.Get(), nullptr, 0);
    ctx_->PSSetShader(textured_.Get(), nullptr, 0);
    ctx_->IASetInputLayout(layout.Get());
    ID3D11Buffer* vsBuffers[] = {cbView_.Get(), cbProjection_.Get(), cbWorld_.Get()};
    ctx_->VSSetConstantBuffers(0, 3, vsBuffers);
    ID3D11Buffer* psBuffers[] = {cbColour_.Get()};
    ctx_->PSSetConstantBuffers(0, 1, psBuffers);
    ID3D11SamplerState* samplers[] = {sampler.Get()};
    ctx_->PSSetSamplers(0, 1, samplers);
    UINT stride = 24, offset = 0;
    ID3D11Buffer* vbs[] = {quad_.Get()};
    ctx_->IASetVertexBuffers(0, 1, vbs, &stride, &offset);
    ctx_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);

    // Rows are packed, n * 4 bytes each, so texels must hold at least n * n entries.
    auto makeTexture = [&](int n, const std::vector<std::uint32_t>& texels, ComPtr<ID3D11ShaderResourceView>& out) {
        D3D11_TEXTURE2D_DESC d;
        d.Width = d.Height = static_cast<UINT>(n), d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
        D3D11_SUBRESOURCE_DATA data;
        data.pSysMem = texels.data();
        data.SysMemPitch = static_cast<UINT>(n) * 4;
        ComPtr<ID3D11Texture2D> t;
        check(device_->CreateTexture2D(&d, &data, t.GetAddressOf()), "texture");
        check(device_->CreateShaderResourceView(t.Get(), nullptr, out.ReleaseAndGetAddressOf()), "srv");
    };
    makeTexture(256, backgroundTexels(), background_);
}

// Can be called again to switch scenes: ReleaseAndGetAddressOf drops the previous view before the
// new one is stored.
void OurRenderer::setScene(Scene s)
{
    scene_ = s;
    sprites_ = sceneSprites(s);
    D3D11_TEXTURE2D_DESC d;
    const int n = sceneTextureSize(s);
    d.Width = d.Height = static_cast<UINT>(n), d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    const auto texels = sceneTexture(s);
    D3D11_SUBRESOURCE_DATA data;
    data.pSysMem = texels.data();
    data.SysMemPitch = static_cast<UINT>(n) * 4;
    ComPtr<ID3D11Texture2D> t;
    check(device_->CreateTexture2D(&d, &data, t.GetAddressOf()), "texture");
    check(device_->CreateShaderResourceView(t.Get(), nullptr, texture_.ReleaseAndGetAddressOf()), "srv");
}

void OurRenderer::setWorld(const Sprite& s)
{
    // Sprites are placed in pixels with y down; world units have y up.
    const float rad = -s.degrees * 3.14159265f / 180.0f;
    const float c = std::cos(rad), sn = std::sin(rad);
    // At 90 degrees c = 0 and sn = -1, so the middle of the right edge, (0.5, 0), goes to (0, -w /
    // 2): positive angles turn clockwise on screen. The quad is centred on the origin, so s.x and
    // s.y place the sprite's centre.
    const float world[16] = {c * s.w, sn * s.w, 0, 0, -sn * s.h, c * s.h, 0, 0, 0, 0, 1, 0,
                             s.x - kWidth / 2.0f, kHeight / 2.0f - s.y, 0, 1};
    ctx_->UpdateSubresource(cbWorld_.Get(), 0, nullptr, world, 0, 0);
}

void OurRenderer::setRepeat(float repeatX, float repeatY)
{
    // The cached pair starts at 1, 1, matching the quad the constructor uploaded, so the test
    // holds from the first sprite. Neighbouring sprites with equal repeats skip the upload.
    if (repeatX == repeatX_ && repeatY == repeatY_)
        return;
    repeatX_ = repeatX, repeatY_ = repeatY;
    const QuadVertex quad[4] = {{-0.5f, 0.5f, 0, 0xFFFFFFFFu, 0, 0},
                                {0.5f, 0.5f, 0, 0xFFFFFFFFu, repeatX, 0},
                                {-0.5f, -0.5f, 0, 0xFFFFFFFFu, 0, repeatY},
                                {0.5f, -0.5f, 0, 0xFFFFFFFFu, repeatX, repeatY}};
    ctx_->UpdateSubresource(quad_.Get(), 0, nullptr, quad, 0, 0);
}

void OurRenderer::drawFrame()
{
    // (A background over the whole target makes the clear one that is never
    // drawn: the context drops it, as the other renderers leave it out.)
    const float black[4] = {0, 0, 0, 1};
    ctx_->ClearRenderTargetView(rtv_.Get(), black);
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        // In scenes with a background it is sprite 0, and being drawn first it lies beneath the
        // rest.
        const bool background = hasBackground(scene_) && i == 0;
        setRepeat(sprites_[i].repeatX, sprites_[i].repeatY);
        ID3D11ShaderResourceView* views[] = {background ? background_.Get() : texture_.Get()};
        ctx_->PSSetShaderResources(0, 1, views);
        ctx_->OMSetBlendState(background ? opaque_.Get() : alpha_.Get(), nullptr, 0xFFFFFFFFu);
        setWorld(sprites_[i]);
        ctx_->Draw(4, 0);
    }
    // Recorded draws (several raster threads) are drawn now, inside the frame's time.
    ctx_->Flush();
}

// Read this after drawFrame, whose Flush completes recorded draws. The pointer comes from target_,
// so do not keep it past this object.
const std::uint32_t* OurRenderer::pixels() const { return target_->pixels(); }

} // namespace bench
