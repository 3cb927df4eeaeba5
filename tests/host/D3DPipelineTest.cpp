// Drawing through the graphics face the way the engine does it: the engine's
// vertex format and matrices, the tag-file shaders, the three blend states,
// dynamic vertex buffers and indexed draws, and a demo scene written as an
// image for a person to look at.

#include "host/d3d11/ID3D11Device.h"
#include "host/d3d11/ID3D11DeviceContext.h"
#include "host/d3d11/ShaderTag.h"
#include "host/raster/WorkerPool.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace host;

namespace {

// One vertex as the bytes the input layout reads: position at offset 0, colour at 12, texture
// coordinates at 16. vtx and quad build lists of these and upload copies them raw into the vertex
// buffer, so the order and size of the fields must match the element table in the EngineRig
// constructor and the stride bound there.
struct Vertex {
    float x = 0, y = 0, z = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};
// 12 bytes of position, 4 of colour and 8 of texture coordinates. Padding or a new field would
// shift what the layout reads, so it stops the build here.
static_assert(sizeof(Vertex) == 24);

// Colours are packed with red in the lowest byte and alpha in the highest, the same order pixel()
// gives back. 0xFF401010 becomes r 0x10, g 0x10, b 0x40, a 0xFF.
Vertex vtx(float x, float y, float u, float v, std::uint32_t rgba = 0xFFFFFFFFu, float z = 0)
{
    Vertex o;
    o.x = x, o.y = y, o.z = z, o.u = u, o.v = v;
    o.r = rgba & 0xFF, o.g = rgba >> 8 & 0xFF, o.b = rgba >> 16 & 0xFF, o.a = rgba >> 24;
    return o;
}

// The engine's set-up: states, shaders from tag files, constant buffers, a
// perspective camera that shows the plane z = 0 as 640 x 480 units, and a
// dynamic vertex buffer. Positions are world units, origin in the middle, y up.
struct EngineRig {
    int width, height;
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> ctx;
    // Indexed by the blendMode argument of state(): 0 for opaque drawing, 1 for alpha blending, 2
    // for additive.
    ComPtr<ID3D11BlendState> blend[3];
    ComPtr<ID3D11SamplerState> point, bilinear;
    ComPtr<ID3D11RasterizerState> noScissor, withScissor;
    ComPtr<ID3D11VertexShader> vs;
    ComPtr<ID3D11InputLayout> layout;
    // Filled once by the constructor and looked up by tag name in state().
    std::map<std::string, ComPtr<ID3D11PixelShader>> ps;
    ComPtr<ID3D11Buffer> cbWorld, cbView, cbProjection, cbColour;
    ComPtr<ID3D11Texture2D> target;
    ComPtr<ID3D11RenderTargetView> rtv;
    ComPtr<ID3D11Buffer> vb;
    // Holds the index buffer of the latest drawIndexed. It stays bound afterwards, so a bare
    // DrawIndexed on the context uses it again.
    ComPtr<ID3D11Buffer> ib;
    // The vertex buffer is made for this many vertices, 98304 bytes, and upload does not compare
    // against it. A list passed to draw or drawIndexed must not be longer.
    static constexpr UINT kMaxVertices = 4096;

    // Leaves the context ready to draw apart from the pixel shader, blend state and texture, which
    // state() binds. Results are checked with EXPECT because the fatal ASSERT macros cannot be
    // used in a constructor.
    EngineRig(int w, int h) : width(w), height(h)
    {
        const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
        EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION,
                                    device.GetAddressOf(), nullptr, ctx.GetAddressOf()),
                  S_OK);
        // One descriptor is changed step by step for the three states, so what a later state does
        // not set it takes over from the one before. The order of these lines matters.
        D3D11_BLEND_DESC bd;
        auto& rt = bd.RenderTarget[0];
        rt.BlendEnable = TRUE;
        device->CreateBlendState(&bd, blend[0].GetAddressOf());
        // Mode 1 mixes colour by source alpha. Target alpha becomes src * (1 - dst) + dst, so
        // coverage builds up without passing 1: 0.5 drawn over 0.5 gives 0.75.
        rt.SrcBlend = D3D11_BLEND_SRC_ALPHA, rt.DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
        rt.SrcBlendAlpha = D3D11_BLEND_INV_DEST_ALPHA, rt.DestBlendAlpha = D3D11_BLEND_ONE;
        device->CreateBlendState(&bd, blend[1].GetAddressOf());
        // Mode 2 keeps SRC_ALPHA as the source factor from mode 1 and adds the weighted colour to
        // the whole of the target's. Alpha is a plain sum, as DestBlendAlpha is still ONE.
        rt.DestBlend = D3D11_BLEND_ONE, rt.SrcBlendAlpha = D3D11_BLEND_ONE;
        device->CreateBlendState(&bd, blend[2].GetAddressOf());
        D3D11_SAMPLER_DESC sd;
        device->CreateSamplerState(&sd, point.GetAddressOf());
        // The two samplers differ in the filter alone, so addressing outside 0..1 is the same for
        // both.
        sd.Filter = D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT;
        device->CreateSamplerState(&sd, bilinear.GetAddressOf());
        D3D11_RASTERIZER_DESC rd;
        device->CreateRasterizerState(&rd, noScissor.GetAddressOf());
        // Again one descriptor for two states: anything but the scissor test behaves alike with
        // either, and switching between them changes nothing else.
        rd.ScissorEnable = TRUE;
        device->CreateRasterizerState(&rd, withScissor.GetAddressOf());
        const auto vtag = writeShaderTag("vertex.my", "vs_5_0");
        EXPECT_EQ(device->CreateVertexShader(vtag.data(), vtag.size(), nullptr, vs.GetAddressOf()), S_OK);
        // The offsets are those of the Vertex fields. The colour is UNORM, so its bytes reach the
        // shader as 0..1. The same vertex shader tag is passed again below because a layout is
        // created against a shader's inputs.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0}};
        EXPECT_EQ(device->CreateInputLayout(elements, 3, vtag.data(), vtag.size(), layout.GetAddressOf()), S_OK);
        for (const char* name : {"pixel.solid", "pixel.maskcutout", "pixel.textured", "pixel.gradientramp.rgb",
                                 "pixel.gradientramp.a", "pixel.overlaycolor", "pixel.grayscale.fast",
                                 "pixel.grayscale.proper", "pixel.wireframe"}) {
            const auto tag = writeShaderTag(name, "ps_5_0");
            EXPECT_EQ(device->CreatePixelShader(tag.data(), tag.size(), nullptr, ps[name].GetAddressOf()), S_OK);
        }
        D3D11_BUFFER_DESC cb;
        // 64 bytes hold the 16 floats of one matrix; the colour buffer below needs 16 bytes for
        // four floats. Direct3D wants constant buffer sizes in multiples of 16.
        cb.ByteWidth = 64;
        cb.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
        device->CreateBuffer(&cb, nullptr, cbWorld.GetAddressOf());
        device->CreateBuffer(&cb, nullptr, cbView.GetAddressOf());
        device->CreateBuffer(&cb, nullptr, cbProjection.GetAddressOf());
        cb.ByteWidth = 16;
        device->CreateBuffer(&cb, nullptr, cbColour.GetAddressOf());
        D3D11_BUFFER_DESC vd;
        vd.ByteWidth = kMaxVertices * sizeof(Vertex);
        // upload maps this buffer with WRITE_DISCARD, which Direct3D allows on dynamic buffers
        // with CPU write access.
        vd.Usage = D3D11_USAGE_DYNAMIC;
        vd.BindFlags = D3D11_BIND_VERTEX_BUFFER;
        vd.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
        EXPECT_EQ(device->CreateBuffer(&vd, nullptr, vb.GetAddressOf()), S_OK);

        D3D11_TEXTURE2D_DESC td;
        td.Width = static_cast<UINT>(w), td.Height = static_cast<UINT>(h);
        td.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        td.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE; // a draw may read it back
        device->CreateTexture2D(&td, nullptr, target.GetAddressOf());
        device->CreateRenderTargetView(target.Get(), nullptr, rtv.GetAddressOf());

        // Camera: eye (0, 0, -320) looking along +z, 90-degree horizontal view.
        const float aspect = 0.75f;
        // With near plane 1, depth is (a * z - a) / z: 0 at z = 1 and 1 at z = 1048577. The step
        // above 1 is a power of two, so a float holds it exactly.
        const float a = 1.0f + 1.0f / 1048576.0f;
        // Vectors are rows here, so w takes the view depth. A point at z = 0 has depth 320, which
        // puts x = 320 at the right edge and y = 240 at the top edge. On a 640 x 480 target, world
        // (x, y) lands on (320 + x, 240 - y).
        const float projection[16] = {1, 0, 0, 0, 0, 1 / aspect, 0, 0, 0, 0, a, 1, 0, 0, -a, 0};
        // The last row moves the world 320 units away from the eye. That distance is what makes
        // one world unit at z = 0 equal to one pixel on a 640-wide target.
        const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 320, 1};
        ctx->UpdateSubresource(cbProjection.Get(), 0, nullptr, projection, 0, 0);
        ctx->UpdateSubresource(cbView.Get(), 0, nullptr, view, 0, 0);
        // The world matrix and the colour get defined values here, since several tests draw
        // without ever setting them.
        setWorld(0, 0, 0);
        colour(0xFFFFFFFFu);

        D3D11_VIEWPORT vp;
        // The viewport follows the target's size while the camera does not. A 64 x 48 target still
        // shows 640 x 480 units, ten to a pixel.
        vp.Width = static_cast<float>(w), vp.Height = static_cast<float>(h);
        ctx->RSSetViewports(1, &vp);
        ID3D11RenderTargetView* targets[] = {rtv.Get()};
        // No depth buffer is bound, so whatever is drawn later covers what came before and tests
        // must draw from back to front.
        ctx->OMSetRenderTargets(1, targets, nullptr);
        ctx->RSSetState(noScissor.Get());
        ctx->VSSetShader(vs.Get(), nullptr, 0);
        ctx->IASetInputLayout(layout.Get());
        // The slots are fixed by this order: view in 0, projection in 1, world in 2. Swapping two
        // entries would feed the vertex shader the wrong matrix.
        ID3D11Buffer* vsBuffers[] = {cbView.Get(), cbProjection.Get(), cbWorld.Get()};
        ctx->VSSetConstantBuffers(0, 3, vsBuffers);
        ID3D11Buffer* psBuffers[] = {cbColour.Get()};
        ctx->PSSetConstantBuffers(0, 1, psBuffers);
        ID3D11SamplerState* samplers[] = {point.Get()};
        ctx->PSSetSamplers(0, 1, samplers);
        // Bound once for the rig's life. The draws rewrite the contents of this one buffer, so
        // they need not bind it again.
        UINT stride = sizeof(Vertex), offset = 0;
        ID3D11Buffer* vbs[] = {vb.Get()};
        ctx->IASetVertexBuffers(0, 1, vbs, &stride, &offset);
    }

    // World matrix: rotation about z by `angle`, uniform scale, translation.
    void setWorld(float x, float y, float angle, float scale = 1.0f)
    {
        // The angle is in radians and turns counter-clockwise on screen, as y points up: at angle
        // 0 the x axis maps to (1, 0), at a quarter turn to (0, 1). Scale applies to x and y, and
        // the translation is added afterwards, unscaled.
        const float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
        const float world[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
        ctx->UpdateSubresource(cbWorld.Get(), 0, nullptr, world, 0, 0);
    }
    void setWorldMatrix(const float m[16]) { ctx->UpdateSubresource(cbWorld.Get(), 0, nullptr, m, 0, 0); }
    void colour(std::uint32_t rgba)
    {
        // Splits the packed colour with red lowest, as vtx does: 0x8030A050 gives red 80/255,
        // green 160/255, blue 48/255 and alpha 128/255.
        const float c[4] = {(rgba & 0xFF) / 255.0f, (rgba >> 8 & 0xFF) / 255.0f, (rgba >> 16 & 0xFF) / 255.0f,
                            (rgba >> 24) / 255.0f};
        ctx->UpdateSubresource(cbColour.Get(), 0, nullptr, c, 0, 0);
    }
    // Clears the rig's own target even when another one is bound to the context.
    void clear(float r, float g, float b, float a)
    {
        const float c[4] = {r, g, b, a};
        ctx->ClearRenderTargetView(rtv.Get(), c);
    }
    // The pixel list must hold w * h entries, row by row from the top without padding, because the
    // pitch is taken as w * 4 bytes. The local texture pointer goes out of scope here; the
    // returned view keeps the texture alive.
    ComPtr<ID3D11ShaderResourceView> texture(int w, int h, const std::vector<std::uint32_t>& pixels)
    {
        D3D11_TEXTURE2D_DESC td;
        td.Width = static_cast<UINT>(w), td.Height = static_cast<UINT>(h);
        td.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        td.BindFlags = D3D11_BIND_SHADER_RESOURCE;
        D3D11_SUBRESOURCE_DATA init;
        init.pSysMem = pixels.data();
        init.SysMemPitch = static_cast<UINT>(w) * 4;
        ComPtr<ID3D11Texture2D> t;
        EXPECT_EQ(device->CreateTexture2D(&td, &init, t.GetAddressOf()), S_OK);
        ComPtr<ID3D11ShaderResourceView> view;
        EXPECT_EQ(device->CreateShaderResourceView(t.Get(), nullptr, view.GetAddressOf()), S_OK);
        return view;
    }
    void state(const char* shader, int blendMode, ID3D11ShaderResourceView* tex, bool bilinearFilter = false)
    {
        // The name must be one from the constructor's list. The map would otherwise add an empty
        // pointer, which unbinds the pixel shader, and then nothing is drawn.
        ctx->PSSetShader(ps[shader].Get(), nullptr, 0);
        ctx->OMSetBlendState(blend[blendMode].Get(), nullptr, 0xFFFFFFFFu);
        ID3D11ShaderResourceView* views[] = {tex};
        // A null texture is bound as such, which clears what an earlier state() left in the slot.
        ctx->PSSetShaderResources(0, 1, views);
        ID3D11SamplerState* samplers[] = {bilinearFilter ? bilinear.Get() : point.Get()};
        ctx->PSSetSamplers(0, 1, samplers);
    }
    void upload(const std::vector<Vertex>& vertices)
    {
        D3D11_MAPPED_SUBRESOURCE m;
        // WRITE_DISCARD hands over fresh contents, so draws already issued keep the vertices they
        // were made with although they share this buffer.
        ASSERT_EQ(ctx->Map(vb.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
        std::memcpy(m.pData, vertices.data(), vertices.size() * sizeof(Vertex));
        ctx->Unmap(vb.Get(), 0);
    }
    void draw(const std::vector<Vertex>& vertices, D3D11_PRIMITIVE_TOPOLOGY topology)
    {
        upload(vertices);
        ctx->IASetPrimitiveTopology(topology);
        ctx->Draw(static_cast<UINT>(vertices.size()), 0);
    }
    void drawIndexed(const std::vector<Vertex>& vertices, const std::vector<std::uint16_t>& indices,
                     D3D11_PRIMITIVE_TOPOLOGY topology, INT baseVertex = 0)
    {
        upload(vertices);
        D3D11_BUFFER_DESC d;
        // Two bytes per 16-bit index, so 54 indices make 108 bytes. The size must agree with the
        // R16_UINT format bound below.
        d.ByteWidth = static_cast<UINT>(indices.size() * 2);
        d.BindFlags = D3D11_BIND_INDEX_BUFFER;
        D3D11_SUBRESOURCE_DATA init;
        init.pSysMem = indices.data();
        // A new buffer is made on each call and the rig lets go of its old one first. Earlier
        // draws therefore never see their indices change.
        ASSERT_EQ(device->CreateBuffer(&d, &init, ib.ReleaseAndGetAddressOf()), S_OK);
        ctx->IASetIndexBuffer(ib.Get(), DXGI_FORMAT_R16_UINT, 0);
        ctx->IASetPrimitiveTopology(topology);
        // baseVertex is added to each index before the vertex is fetched.
        ctx->DrawIndexed(static_cast<UINT>(indices.size()), 0, baseVertex);
    }
    // A quad skin as the engine lays it out: a strip, (u0, v0) at the top left.
    static std::vector<Vertex> quad(float w, float h, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1,
                                    std::uint32_t rgba = 0xFFFFFFFFu)
    {
        // The order top left, top right, bottom left, bottom right makes two strip triangles that
        // share the diagonal from top right to bottom left. The quad is centred on the origin, so
        // setWorld places its centre: 32 x 16 runs from (-16, 8) to (16, -8).
        return {vtx(-w / 2, h / 2, u0, v0, rgba), vtx(w / 2, h / 2, u1, v0, rgba), vtx(-w / 2, -h / 2, u0, v1, rgba),
                vtx(w / 2, -h / 2, u1, v1, rgba)};
    }
    // Row 0 is the top row and rows have no padding. Asking the target for its pixels also carries
    // out drawing that was only recorded so far. The coordinates must lie inside the target.
    std::uint32_t pixel(int x, int y) const { return target->pixels()[y * width + x]; }
};

// The top-left cell gets b, since an even sum of cell numbers picks it. With 8-texel cells, (0, 0)
// is b, (8, 0) is a and (8, 8) is b again.
std::vector<std::uint32_t> checker(int size, int cell, std::uint32_t a, std::uint32_t b)
{
    std::vector<std::uint32_t> p(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p[y * size + x] = ((x / cell + y / cell) % 2) ? a : b;
    return p;
}

// A round blob: colour with alpha falling from the centre to the rim.
std::vector<std::uint32_t> blob(int size, int r, int g, int b)
{
    std::vector<std::uint32_t> p(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Texel centres are mapped to -1..1, so the blob is symmetric and its rim touches the
            // middle of each side.
            const double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Alpha is full up to a radius of 0.6, where (1 - d) * 2.5 reaches 1, and then falls
            // in a straight line to 0 at the rim. At d = 0.8 it is 127.
            const int a = d >= 1 ? 0 : static_cast<int>(255 * std::min(1.0, (1 - d) * 2.5));
            // Colour is kept where alpha is 0, so bilinear filtering near the rim does not pull in
            // black. The parts must be 0..255, as they are not masked.
            p[y * size + x] = static_cast<std::uint32_t>(r | g << 8 | b << 16) | static_cast<std::uint32_t>(a) << 24;
        }
    return p;
}

} // namespace

TEST(D3DPipelineTest, SpriteAtAWholePositionShowsItsTexelsOneToOne)
{
    EngineRig rig(640, 480);
    rig.clear(0, 0, 0, 1);
    std::vector<std::uint32_t> texels(32 * 16);
    // Multiplying by an odd number keeps the low 24 bits distinct for all 512 texels, so a
    // shifted, mirrored or repeated texel shows up as a mismatch.
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u & 0xFFFFFF);
    const auto tex = rig.texture(32, 16, texels);
    // At this placement each pixel centre falls on a texel centre, where bilinear filtering gives
    // the texel itself. Both filters must therefore return the exact source values.
    for (bool bilinear : {false, true}) {
        rig.state("pixel.textured", 0, tex.Get(), bilinear);
        rig.setWorld(-100, 50, 0); // the quad's centre; its top-left corner lands on pixel (204, 182)
        rig.draw(EngineRig::quad(32, 16), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(rig.pixel(204 + x, 182 + y), texels[y * 32 + x]) << x << "," << y << " bilinear " << bilinear;
        // The neighbours just outside stay at the clear colour: column 203 on the left, 236 = 204
        // + 32 on the right and row 198 = 182 + 16 below. A shared-edge rule off by one would
        // light one of them.
        EXPECT_EQ(rig.pixel(203, 182), 0xFF000000u);
        EXPECT_EQ(rig.pixel(236, 182), 0xFF000000u);
        EXPECT_EQ(rig.pixel(204, 198), 0xFF000000u);
    }
}

TEST(D3DPipelineTest, DrawsThatRebindNothingSeeWhatChangedSinceTheDrawBefore)
{
    // A draw that rebinds nothing reuses the state of the draw before; yet the
    // colorization written into its bound buffer, and the target's pixels
    // moved to another store (as a present swaps them), are what it uses.
    for (int threads : {1, 4}) {
        raster::setRasterThreads(threads);
        EngineRig rig(640, 480);
        rig.clear(0, 0, 0, 1);
        // One white texel leaves the colorization as the sole source of the result.
        const auto white = rig.texture(1, 1, {0xFFFFFFFFu});
        rig.state("pixel.textured", 0, white.Get());
        const auto sprite = EngineRig::quad(8, 8);
        rig.colour(0xFF0000FFu);
        rig.setWorld(-100, 0, 0);
        rig.draw(sprite, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        // Just the contents of the colour and world buffers change before the next draw. state()
        // is not called again on purpose, since it would rebind the shader and hide stale state.
        rig.colour(0xFF00FF00u);
        rig.setWorld(100, 0, 0);
        rig.draw(sprite, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        // The sprites are centred at x = -100 and 100, so columns 220 and 420 are inside them.
        // These reads also finish both draws before the store is swapped.
        EXPECT_EQ(rig.pixel(220, 240), 0xFF0000FFu) << threads << " threads";
        EXPECT_EQ(rig.pixel(420, 240), 0xFF00FF00u) << threads << " threads";
        std::vector<std::uint32_t> before(640 * 480, 0u);
        // After the swap the target owns the zeroed pixels and `before` holds the old picture. The
        // new store must have the same number of pixels, as the target's size does not change.
        rig.target->storage().swap(before);
        rig.setWorld(0, 0, 0);
        rig.draw(sprite, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        EXPECT_EQ(rig.pixel(320, 240), 0xFF00FF00u) << threads << " threads";
        // The centre was never drawn to before the swap, so the old store must still show the
        // opaque black of the clear there.
        EXPECT_EQ(before[240 * 640 + 320], 0xFF000000u) << threads << " threads: drawn into the old store";
    }
    // The thread count is not tied to a rig and would carry over to later tests, so it is put back
    // to 0.
    raster::setRasterThreads(0);
}

TEST(D3DPipelineTest, RecordedDrawsSeeTheTextureAsItWasWhenTheyWereMade)
{
    // With several raster threads draws are recorded and drawn later; a texture
    // changed between two draws must still reach the first one unchanged.
    raster::setRasterThreads(4);
    EngineRig rig(640, 480);
    rig.clear(0, 0, 0, 1);
    const std::vector<std::uint32_t> red(32 * 16, 0xFF0000FFu), green(32 * 16, 0xFF00FF00u);
    const auto tex = rig.texture(32, 16, red);
    rig.state("pixel.textured", 0, tex.Get());
    rig.setWorld(-100, 50, 0);
    rig.draw(EngineRig::quad(32, 16), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    // Rewrites the whole texture behind the view that stays bound, with a pitch of 32 texels of 4
    // bytes. No pixel has been read yet, so the first draw may still be waiting at this point.
    rig.ctx->UpdateSubresource(tex->texture(), 0, nullptr, green.data(), 32 * 4, 0);
    rig.setWorld(100, 50, 0);
    rig.draw(EngineRig::quad(32, 16), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    // The top-left pixels of the two quads, read while four threads are still set, so that the
    // recorded path is the one tested.
    const std::uint32_t first = rig.pixel(204, 182), second = rig.pixel(404, 182);
    raster::setRasterThreads(0);
    EXPECT_EQ(first, 0xFF0000FFu);
    EXPECT_EQ(second, 0xFF00FF00u);
}

TEST(D3DPipelineTest, GridAndFanIndicesCoverTheirAreaOnce)
{
    EngineRig rig(640, 480);
    rig.clear(0, 0, 0, 0);
    rig.state("pixel.solid", 2, nullptr); // additive: overlaps would show as 2
    rig.colour(0xFF000001u);              // adds 1 to red per cover
    // 4 x 4 grid, 20 units per cell, split as the engine's grid pattern.
    std::vector<Vertex> grid;
    // Column 1 and row 2 are moved off whole positions, so inner edges cut across pixels. Both lie
    // inside the grid, so its outline stays a whole 60 x 60 pixels, from (120, 140) up to but not
    // including (180, 200).
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            grid.push_back(vtx(-200 + c * 20.0f + (c == 1 ? 3.3f : 0), 100 - r * 20.0f - (r == 2 ? 4.6f : 0), 0, 0));
    std::vector<std::uint16_t> indices;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const std::uint16_t i = static_cast<std::uint16_t>(4 * r + c);
            // Two triangles per cell share the edge from i + 1 to i + 4. Pixels on that edge and
            // on the edges between cells must go to exactly one side.
            indices.insert(indices.end(), {i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 4),
                                           static_cast<std::uint16_t>(i + 4), static_cast<std::uint16_t>(i + 1),
                                           static_cast<std::uint16_t>(i + 5)});
        }
    ASSERT_EQ(indices.size(), 54u);
    rig.drawIndexed(grid, indices, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // A 0 here would be a gap between triangles and a 2 a pixel drawn twice.
    for (int y = 140; y < 200; ++y)
        for (int x = 120; x < 180; ++x)
            ASSERT_EQ(rig.pixel(x, y) & 0xFF, 1u) << x << "," << y;
    EXPECT_EQ(rig.pixel(119, 150) & 0xFF, 0u);
    EXPECT_EQ(rig.pixel(180, 150) & 0xFF, 0u);

    // A fan of 7 vertices around a centre, drawn through a base vertex offset.
    std::vector<Vertex> fan = {vtx(0, 0, 0, 0)}; // unused leading vertex
    fan.push_back(vtx(100, -100, 0, 0));
    // Seven rim points for six triangles: the last falls on the first and closes the hexagon. It
    // runs counter-clockwise on screen where the grid runs clockwise, so both windings have to be
    // drawn.
    for (int k = 0; k <= 6; ++k) {
        const float a = static_cast<float>(k * 2 * M_PI / 6);
        fan.push_back(vtx(100 + 30 * std::cos(a), -100 + 30 * std::sin(a), 0, 0));
    }
    std::vector<std::uint16_t> fanIndices;
    for (std::uint16_t k = 1; k <= 6; ++k)
        fanIndices.insert(fanIndices.end(), {0, k, static_cast<std::uint16_t>(k + 1)});
    // With base vertex 1, index 0 means fan[1], the centre, and index k means rim point k - 1.
    // Without the base, index 0 would pick the unused vertex at the origin.
    rig.drawIndexed(fan, fanIndices, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 1);
    // The box reaches 20 pixels from the centre to each side, and its corners lie just outside the
    // hexagon. Some pixels are rightly 0 there, so the check allows 0 or 1.
    for (int y = 320; y < 360; ++y)
        for (int x = 400; x < 440; ++x)
            ASSERT_LE(rig.pixel(x, y) & 0xFF, 1u) << x << "," << y;
    EXPECT_EQ(rig.pixel(420, 340) & 0xFF, 1u);
}

TEST(D3DPipelineTest, StripCutsAndBadIndicesAreHandled)
{
    EngineRig rig(64, 48);
    rig.clear(0, 0, 0, 1);
    rig.state("pixel.solid", 0, nullptr);
    // Two separate quads in one indexed strip, split by the cut index. Units
    // here are ten pixels per... the camera still shows 640 units over 64 pixels.
    const std::vector<Vertex> v = {vtx(-300, 200, 0, 0), vtx(-100, 200, 0, 0), vtx(-300, 0, 0, 0),
                                   vtx(-100, 0, 0, 0),   vtx(100, 0, 0, 0),    vtx(300, 0, 0, 0),
                                   vtx(100, -200, 0, 0), vtx(300, -200, 0, 0)};
    // 0xFFFF ends a strip when indices are 16 bits wide. The quads cover columns 2 to 21, rows 4
    // to 23, and columns 42 to 61, rows 24 to 43.
    rig.drawIndexed(v, {0, 1, 2, 3, 0xFFFF, 4, 5, 6, 7}, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    EXPECT_EQ(rig.pixel(10, 10), 0xFFFFFFFFu);  // first quad
    EXPECT_EQ(rig.pixel(50, 30), 0xFFFFFFFFu);  // second quad
    EXPECT_EQ(rig.pixel(32, 22), 0xFF000000u);  // nothing joins them
    // Indices past the vertices read a zero vertex; nothing crashes.
    rig.drawIndexed(v, {0, 1, 60000, 2, 3, 40000}, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // Reuses the six-index buffer and the topology left bound by the call above. The draw after it
    // asks for far more than the 4096 vertices the rig allots.
    rig.ctx->DrawIndexed(1000, 0, 0); // more indices than the buffer holds
    rig.ctx->Draw(100000, 0);         // more vertices than the buffer holds
}

TEST(D3DPipelineTest, ScissorAndUnboundStateLimitDrawing)
{
    EngineRig rig(64, 48);
    rig.clear(0, 0, 0, 1);
    rig.state("pixel.solid", 0, nullptr);
    rig.ctx->RSSetState(rig.withScissor.Get());
    D3D11_RECT r;
    // Right and bottom are exclusive: columns 10 to 19 and rows 5 to 7 may be written.
    r.left = 10, r.top = 5, r.right = 20, r.bottom = 8;
    rig.ctx->RSSetScissorRects(1, &r);
    rig.draw(EngineRig::quad(640, 480), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    int lit = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            lit += rig.pixel(x, y) == 0xFFFFFFFFu ? 1 : 0;
    // Ten columns by three rows. The quad spans the whole target, so the scissor alone limits the
    // count.
    EXPECT_EQ(lit, 30);
    EXPECT_EQ(rig.pixel(10, 5), 0xFFFFFFFFu);
    EXPECT_EQ(rig.pixel(19, 7), 0xFFFFFFFFu);

    // The scissor is taken off first. Otherwise pixel (0, 0), which lies outside the rectangle,
    // would stay black for that reason and say nothing about the missing shader.
    rig.ctx->RSSetState(rig.noScissor.Get());
    rig.ctx->PSSetShader(nullptr, nullptr, 0); // no pixel shader: nothing is drawn
    rig.draw(EngineRig::quad(640, 480), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    EXPECT_EQ(rig.pixel(0, 0), 0xFF000000u);
    // Drops all bindings, so the draw that follows has no target, shaders or buffers and must
    // simply do nothing.
    rig.ctx->ClearState();
    rig.ctx->Draw(4, 0);
}

TEST(D3DDemoTest, RendersASceneHeadlessAndWritesAnImage)
{
    // A small scene through the API face: a gradient sky, a perspective floor,
    // rotated bilinear sprites with alpha, additive glows, the grey, overlay and
    // cut-out routines, a wireframe line strip and points. Written to
    // d3d-demo.bmp in the build folder for a person to look at.
    EngineRig rig(640, 480);
    rig.clear(0, 0, 0, 1);
    rig.state("pixel.solid", 0, nullptr);
    rig.draw({vtx(-320, 240, 0, 0, 0xFF401010u), vtx(320, 240, 0, 0, 0xFF602010u), vtx(-320, -240, 0, 0, 0xFF80A0F0u),
              vtx(320, -240, 0, 0, 0xFF60C0F0u)},
             D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);

    const auto floorTex = rig.texture(64, 64, checker(64, 8, 0xFF3A7A2Au, 0xFF2A5A1Au));
    rig.state("pixel.textured", 0, floorTex.Get(), true);
    // Floor: the plane y = -120 leaning back into the distance.
    rig.setWorld(0, 0, 0);
    // The far edge has depth 1520 and lands near row 265, about 253 pixels wide; the near edge has
    // depth 220 and falls below the picture. The unequal depths make this draw exercise
    // perspective in the texture coordinates.
    rig.draw({vtx(-600, -120, 0, 0, 0xFFFFFFFFu, 1200), vtx(600, -120, 8, 0, 0xFFFFFFFFu, 1200),
              vtx(-600, -240, 0, 8, 0xFFFFFFFFu, -100), vtx(600, -240, 8, 8, 0xFFFFFFFFu, -100)},
             D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);

    const auto ship = rig.texture(64, 64, blob(64, 240, 200, 60));
    // The second colour has alpha 0xC0, about three quarters, so under blend mode 1 the sky shows
    // through every other cell.
    const auto crate = rig.texture(32, 32, checker(32, 4, 0xFF2060E0u, 0xC0F0F0F0u));
    for (int i = 0; i < 8; ++i) {
        rig.state("pixel.textured", 1, crate.Get(), true);
        rig.setWorld(-250 + i * 70.0f, 120, i * 0.2f, 1.0f + i * 0.15f);
        rig.draw(EngineRig::quad(32, 32), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    }
    const char* routines[] = {"pixel.textured", "pixel.grayscale.fast", "pixel.grayscale.proper",
                              "pixel.overlaycolor", "pixel.maskcutout", "pixel.gradientramp.a"};
    for (int i = 0; i < 6; ++i) {
        rig.state(routines[i], 1, ship.Get(), true);
        // The colours go by position in the routines list: 3 is the overlay and 4 the cut-out.
        // Reordering the list means changing these numbers too.
        rig.colour(i == 3 ? 0xA0FFFFFFu : i == 4 ? 0xFF202080u : 0xFFFFFFFFu);
        rig.setWorld(-250 + i * 100.0f, 20, 0);
        rig.draw(EngineRig::quad(80, 80), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    }
    rig.colour(0xFFFFFFFFu);
    const auto glow = rig.texture(64, 64, blob(64, 255, 120, 40));
    rig.state("pixel.textured", 2, glow.Get(), true);
    for (int i = 0; i < 5; ++i) {
        // The third glow, at x = 0 and y = -70, is centred on pixel (320, 310), which the spot
        // check below reads.
        rig.setWorld(-200 + i * 100.0f, -70, 0, 1.5f);
        rig.draw(EngineRig::quad(64, 64), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    }
    rig.state("pixel.wireframe", 0, nullptr);
    rig.setWorld(0, 0, 0);
    std::vector<Vertex> wave, stars;
    for (int i = 0; i <= 64; ++i)
        wave.push_back(vtx(-300 + i * 600.0f / 64, 190 + 25 * std::sin(i * 0.3f), 0, 0, 0xFF40FFFFu));
    rig.draw(wave, D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP);
    // The positions come from whole-number arithmetic rather than a random source, so the picture
    // is the same on each run. x stays within -320..319 and y within 135..234.
    for (int i = 0; i < 200; ++i)
        stars.push_back(vtx(static_cast<float>((i * 97) % 640 - 320), static_cast<float>((i * 53) % 100 + 135), 0, 0));
    rig.draw(stars, D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);

    // Spot checks: the glow added light, the floor is green and darker far away.
    const std::uint32_t glowCentre = rig.pixel(320, 310);
    EXPECT_GT(glowCentre & 0xFF, 200u);
    // Row 470 is well below the glows, which end near row 358, so this pixel shows the floor
    // alone. Both of its colours have more green than red.
    EXPECT_GT(rig.pixel(320, 470) >> 8 & 0xFF, rig.pixel(320, 470) & 0xFF);

    // SDL wraps the target's pixels without copying them, so the rig must outlive the surface, and
    // freeing the surface leaves the pixels alone. ABGR8888 names the packed value from the top
    // byte down, which matches red in the lowest byte.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rig.target->pixels(), 640, 480, 32, 640 * 4,
                                                              SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(SDL_SaveBMP(surface, VEK_TEST_BUILD_DIR "/d3d-demo.bmp"), 0);
    SDL_FreeSurface(surface);
}

TEST(D3DPipelineTest, IndexedPointsAndLinesUseTheWireframeRoutine)
{
    // 64 x 48 pixels show 640 x 480 units: one pixel is ten units.
    EngineRig rig(64, 48);
    rig.clear(0, 0, 0, 1);
    rig.state("pixel.wireframe", 0, nullptr);
    // The points sit on pixel centres, so there is no doubt which pixel they belong to: (-315,
    // 235) maps to (0.5, 0.5) and (-215, 235) to (10.5, 0.5).
    const std::vector<Vertex> v = {vtx(-315, 235, 0, 0, 0xFF0000FFu), vtx(-215, 235, 0, 0, 0xFF0000FFu),
                                   vtx(-315, 135, 0, 0, 0xFF00FF00u), vtx(-315, 35, 0, 0, 0xFF00FF00u),
                                   vtx(105, -105, 0, 0, 0xFFFF0000u)};
    // A line list takes indices in pairs: 0 and 1 give the red row, 2 and 3 the green column from
    // row 10 to row 19. Nothing joins 1 to 2.
    rig.drawIndexed(v, {0, 1, 2, 3}, D3D11_PRIMITIVE_TOPOLOGY_LINELIST);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(rig.pixel(x, 0), 0xFF0000FFu) << x; // red line along the top row, last pixel left out
    EXPECT_EQ(rig.pixel(10, 0), 0xFF000000u);
    for (int y = 10; y < 20; ++y)
        EXPECT_EQ(rig.pixel(0, y), 0xFF00FF00u) << y;
    // The same vertex twice lands on the same pixel, so the count below must be 1.
    rig.drawIndexed(v, {4, 4}, D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
    EXPECT_EQ(rig.pixel(42, 34), 0xFFFF0000u); // (105, -105) -> pixel centre (42.5, 34.5)
    int lit = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            lit += rig.pixel(x, y) == 0xFFFF0000u ? 1 : 0;
    EXPECT_EQ(lit, 1);
}

TEST(D3DPipelineTest, AQuadOverTheWholeTargetLeavesThePixelsOfDrawingEverything)
{
    // A quad that writes every pixel of the target drops the clear (and any
    // draw) recorded before it. Each case is drawn twice over an earlier
    // picture and a red clear: once as it comes, once with the clear made to
    // happen first (reading a pixel does that); the targets must agree.
    struct Case {
        const char* name;
        // The quad's centre, size and turn in world units, passed on to setWorld and quad.
        float x, y, w, h, angle;
        int blend;
        std::uint32_t colour;
        // scissor cuts off column 0, textured picks the shader, and readsTarget binds the target
        // itself as the texture.
        bool scissor, textured, readsTarget;
    };
    // The short cases leave pixels that must stay red. "a row short" moves up by one and misses
    // row 479. "two columns short" ends at 638.5, the centre of column 638, and a right edge on a
    // centre does not cover it, so 638 and 639 stay. "sides on pixel centres" spans 0.5 to 639.5
    // and misses the last column and row by the same rule. In the last three cases the red is
    // still needed through blending, outside the scissor, or as texture input.
    const Case cases[] = {
        {"whole target", 0, 0, 640, 480, 0, 0, 0xFF30A050u, false, false, false},
        {"whole target, textured", 0, 0, 640, 480, 0, 0, 0xFFFFFFFFu, false, true, false},
        {"past every edge", 3.7f, -2.2f, 700, 520, 0, 0, 0xFF30A050u, false, true, false},
        {"a row short", 0, 1, 640, 480, 0, 0, 0xFF30A050u, false, false, false},
        {"two columns short", -1.5f, 0, 640, 480, 0, 0, 0xFF30A050u, false, true, false},
        {"sides on pixel centres", 0, 0, 639, 479, 0, 0, 0xFF30A050u, false, false, false},
        {"turned a little", 0, 0, 700, 540, 0.01f, 0, 0xFF30A050u, false, false, false},
        {"blended", 0, 0, 640, 480, 0, 1, 0x8030A050u, false, false, false},
        {"scissored", 0, 0, 640, 480, 0, 0, 0xFF30A050u, true, false, false},
        {"reads the target", 0, 0, 640, 480, 0, 0, 0xFFFFFFFFu, false, true, true},
    };
    const std::vector<std::uint32_t> tex = checker(16, 2, 0xFF2060E0u, 0xFFF0F0F0u);
    for (int threads : {1, 4}) {
        raster::setRasterThreads(threads);
        for (const Case& c : cases) {
            // Each run builds its own rig, so the two share no recorded draws or pixels and the
            // order in which they are evaluated does not matter.
            auto run = [&](bool clearFirst) {
                EngineRig rig(640, 480);
                const auto t = rig.texture(16, 16, tex);
                ComPtr<ID3D11ShaderResourceView> self;
                if (c.readsTarget) {
                    EXPECT_EQ(rig.device->CreateShaderResourceView(rig.target.Get(), nullptr, self.GetAddressOf()),
                              S_OK);
                }
                rig.state("pixel.textured", 0, t.Get()); // an earlier picture
                rig.draw(EngineRig::quad(300, 200), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
                rig.clear(1, 0, 0, 1);
                if (clearFirst)
                    rig.pixel(0, 0);
                rig.state(c.textured ? "pixel.textured" : "pixel.solid", c.blend,
                          c.readsTarget ? self.Get() : t.Get());
                rig.colour(c.colour);
                if (c.scissor) {
                    rig.ctx->RSSetState(rig.withScissor.Get());
                    D3D11_RECT r;
                    r.left = 1, r.top = 0, r.right = 640, r.bottom = 480;
                    rig.ctx->RSSetScissorRects(1, &r);
                }
                rig.setWorld(c.x, c.y, c.angle);
                rig.draw(EngineRig::quad(c.w, c.h, 0, 0, 3, 3), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
                // Copies the finished picture out, because the rig and its target are gone when
                // the lambda returns.
                return std::vector<std::uint32_t>(rig.target->pixels(), rig.target->pixels() + 640 * 480);
            };
            EXPECT_EQ(run(true), run(false)) << c.name << ", " << threads << " threads";
        }
    }
    raster::setRasterThreads(0);
}

TEST(D3DPipelineTest, ClearFillsEveryPixelOfTargetsOfAnyWidth)
{
    for (int threads : {1, 4}) {
        raster::setRasterThreads(threads);
        // Narrow and odd widths, so that a fill working on several pixels at once also has to get
        // the leftover pixels of a row right.
        for (int width : {1, 7, 8, 13, 33}) {
            EngineRig rig(width, 37);
            rig.state("pixel.solid", 0, nullptr);
            // White first, so that a pixel the clear misses is noticed. The camera shows 640 x 480
            // units whatever the target's size, so this quad covers all the widths.
            rig.draw(EngineRig::quad(640, 480), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP); // white all over
            rig.clear(0.2f, 0.4f, 0.6f, 0.8f);
            int wrong = 0;
            for (int y = 0; y < 37; ++y)
                for (int x = 0; x < width; ++x)
                    wrong += rig.pixel(x, y) != 0xCC996633u ? 1 : 0;
            EXPECT_EQ(wrong, 0) << width << " pixels wide, " << threads << " threads";
        }
    }
    raster::setRasterThreads(0);
}

TEST(D3DPipelineTest, AClearDropsOnlyTheDrawsOfItsOwnTarget)
{
    // Draws recorded for one target survive a clear of another; a second
    // clear of the same target leaves its own colour.
    for (int threads : {1, 4}) {
        raster::setRasterThreads(threads);
        EngineRig rig(64, 48);
        D3D11_TEXTURE2D_DESC td;
        td.Width = 64, td.Height = 48, td.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        td.BindFlags = D3D11_BIND_RENDER_TARGET;
        ComPtr<ID3D11Texture2D> other;
        ComPtr<ID3D11RenderTargetView> otherView;
        ASSERT_EQ(rig.device->CreateTexture2D(&td, nullptr, other.GetAddressOf()), S_OK);
        ASSERT_EQ(rig.device->CreateRenderTargetView(other.Get(), nullptr, otherView.GetAddressOf()), S_OK);
        ID3D11RenderTargetView* views[] = {otherView.Get()};
        // From here draws go to the second target, while rig.clear still goes to the rig's own
        // view.
        rig.ctx->OMSetRenderTargets(1, views, nullptr);
        rig.state("pixel.solid", 0, nullptr);
        rig.draw(EngineRig::quad(640, 480), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        rig.clear(1, 0, 0, 1); // the rig's own target, not the one drawn into
        rig.clear(0, 1, 0, 1);
        // Three clears in a row on one target: the last, blue, must be what remains, and none may
        // touch the white quad waiting for the other target.
        rig.clear(0, 0, 1, 1);
        // Pixel (30, 20) of the second target, whose rows are 64 pixels wide; the check below
        // reads the same place in the rig's own.
        EXPECT_EQ(other->pixels()[64 * 20 + 30], 0xFFFFFFFFu) << threads << " threads";
        EXPECT_EQ(rig.pixel(30, 20), 0xFFFF0000u) << threads << " threads";
    }
    raster::setRasterThreads(0);
}
