#include "bench/BenchScenes.h"

#include "host/d3d11/ShaderTag.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

using namespace host;

// A fixed pseudo-random sequence, the same for both renderers.
struct Lcg {
    std::uint32_t s = 12345;
    float next(float lo, float hi)
    {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / 16777216.0f;
    }
};

void check(HRESULT hr, const char* what)
{
    if (FAILED(hr)) {
        std::fprintf(stderr, "%s failed: 0x%08x\n", what, static_cast<unsigned>(hr));
        std::exit(1);
    }
}

std::vector<std::uint32_t> backgroundTexels()
{
    std::vector<std::uint32_t> p(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int r = (x * 3 + y) & 0xFF, g = (y * 2) & 0xFF, b = (x ^ y) & 0xFF;
            p[y * 256 + x] = static_cast<std::uint32_t>(r | g << 8 | b << 16) | 0xFF000000u;
        }
    return p;
}

} // namespace

const char* sceneName(Scene s)
{
    switch (s) {
    case Scene::Sprites2000: return "(a) 2000 alpha-blended 64x64 sprites";
    case Scene::FullScreen20: return "(b) 20 full-screen alpha-blended quads";
    case Scene::Rotated500: return "(c) 500 rotated and scaled sprites";
    case Scene::GameFrame: return "(d) game-like frame";
    }
    return "";
}

int sceneTextureSize(Scene s) { return s == Scene::FullScreen20 ? 256 : 64; }

std::vector<std::uint32_t> sceneTexture(Scene s)
{
    const int n = sceneTextureSize(s);
    std::vector<std::uint32_t> p(static_cast<std::size_t>(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
            int a;
            if (s == Scene::FullScreen20) {
                a = 96 + ((x * 7 + y * 13) & 63); // translucent everywhere
            } else {
                const double d = std::sqrt(dx * dx + dy * dy);
                a = d >= 1 ? 0 : static_cast<int>(255 * std::min(1.0, (1 - d) * 3)); // a round sprite, soft rim
            }
            const int r = 128 + x % 128, g = 64 + (y * 2) % 192, b = (x * y) & 0xFF;
            p[y * n + x] = static_cast<std::uint32_t>(r | g << 8 | b << 16) | static_cast<std::uint32_t>(a) << 24;
        }
    return p;
}

std::vector<Sprite> sceneSprites(Scene s)
{
    std::vector<Sprite> out;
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
            const float scale = rng.next(0.5f, 2.0f);
            out.push_back({std::floor(rng.next(64, kWidth - 64)), std::floor(rng.next(64, kHeight - 64)), 64 * scale,
                           64 * scale, rng.next(0, 360)});
        }
        break;
    case Scene::GameFrame:
        // A background, 300 sprites moving at fractional positions, 40 turning
        // ones and 800 glyph-sized quads.
        out.push_back({kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight, 0});
        for (int i = 0; i < 300; ++i)
            out.push_back({rng.next(32, kWidth - 32), rng.next(32, kHeight - 32), 64, 64, 0});
        for (int i = 0; i < 40; ++i)
            out.push_back({std::floor(rng.next(64, kWidth - 64)), std::floor(rng.next(64, kHeight - 64)), 96, 96,
                           rng.next(0, 360)});
        for (int i = 0; i < 800; ++i)
            out.push_back({std::floor(40 + (i % 100) * 12.0f), std::floor(100 + (i / 100) * 60.0f), 10, 16, 0});
        break;
    }
    return out;
}

// ---- our rasterizer through the graphics face ----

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
    ComPtr<ID3D11VertexShader> vs;
    ComPtr<ID3D11InputLayout> layout;
    check(device_->CreateVertexShader(vtag.data(), vtag.size(), nullptr, vs.GetAddressOf()), "vs");
    check(device_->CreatePixelShader(ptag.data(), ptag.size(), nullptr, textured_.GetAddressOf()), "ps");
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    check(device_->CreateInputLayout(elements, 3, vtag.data(), vtag.size(), layout.GetAddressOf()), "layout");

    D3D11_BLEND_DESC bd;
    bd.RenderTarget[0].BlendEnable = TRUE;
    check(device_->CreateBlendState(&bd, opaque_.GetAddressOf()), "blend");
    auto& rt = bd.RenderTarget[0];
    rt.SrcBlend = D3D11_BLEND_SRC_ALPHA, rt.DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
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
    const float a = 1.0f + 1.0f / 1048576.0f;
    const float projection[16] = {1, 0, 0, 0, 0, 1 / aspect, 0, 0, 0, 0, a, 1, 0, 0, -a, 0};
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, kWidth / 2.0f, 1};
    ctx_->UpdateSubresource(cbProjection_.Get(), 0, nullptr, projection, 0, 0);
    ctx_->UpdateSubresource(cbView_.Get(), 0, nullptr, view, 0, 0);

    // A unit quad skin, strip order, (0, 0) at its top left.
    struct V {
        float x, y, z;
        std::uint32_t c;
        float u, v;
    };
    const V quad[4] = {{-0.5f, 0.5f, 0, 0xFFFFFFFFu, 0, 0},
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
    (void)texture_;
}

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
    const float world[16] = {c * s.w, sn * s.w, 0, 0, -sn * s.h, c * s.h, 0, 0, 0, 0, 1, 0,
                             s.x - kWidth / 2.0f, kHeight / 2.0f - s.y, 0, 1};
    ctx_->UpdateSubresource(cbWorld_.Get(), 0, nullptr, world, 0, 0);
}

void OurRenderer::drawFrame()
{
    const float black[4] = {0, 0, 0, 1};
    ctx_->ClearRenderTargetView(rtv_.Get(), black);
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const bool background = scene_ == Scene::GameFrame && i == 0;
        ID3D11ShaderResourceView* views[] = {background ? background_.Get() : texture_.Get()};
        ctx_->PSSetShaderResources(0, 1, views);
        ctx_->OMSetBlendState(background ? opaque_.Get() : alpha_.Get(), nullptr, 0xFFFFFFFFu);
        setWorld(sprites_[i]);
        ctx_->Draw(4, 0);
    }
}

const std::uint32_t* OurRenderer::pixels() const { return target_->pixels(); }

// ---- SDL's software renderer ----

SdlRenderer::SdlRenderer()
{
    // The renderer's own best case: 32-bit ARGB surface and textures.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) {
        std::fprintf(stderr, "SDL software renderer: %s\n", SDL_GetError());
        std::exit(1);
    }
    const auto bg = backgroundTexels();
    std::vector<std::uint32_t> argb(bg.size());
    for (std::size_t i = 0; i < bg.size(); ++i) {
        const std::uint32_t p = bg[i];
        argb[i] = (p & 0xFF00FF00u) | (p & 0xFF) << 16 | (p >> 16 & 0xFF);
    }
    background_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
    SDL_UpdateTexture(background_, nullptr, argb.data(), 256 * 4);
    SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
}

SdlRenderer::~SdlRenderer()
{
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (background_)
        SDL_DestroyTexture(background_);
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
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawFrame()
{
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const Sprite& s = sprites_[i];
        const bool background = scene_ == Scene::GameFrame && i == 0;
        SDL_Texture* t = background ? background_ : texture_;
        const SDL_FRect dst = {s.x - s.w / 2, s.y - s.h / 2, s.w, s.h};
        if (s.degrees != 0)
            SDL_RenderCopyExF(renderer_, t, nullptr, &dst, s.degrees, nullptr, SDL_FLIP_NONE);
        else
            SDL_RenderCopyF(renderer_, t, nullptr, &dst);
    }
    SDL_RenderFlush(renderer_);
}

} // namespace bench
