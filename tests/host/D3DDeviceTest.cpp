// The graphics device's face: shader tag files, creation checks of resources
// and state objects, resource updates and copies, mapping, and the DXGI
// adapter and output lists over SDL's displays.

#include "host/d3d11/ID3D11Device.h"
#include "host/d3d11/ID3D11DeviceContext.h"
#include "host/d3d11/IDXGIFactory.h"
#include "host/d3d11/ShaderTag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace host;

namespace {

// Gives each test a fresh device and its context, so no resource or mapping carries over from one
// test to the next.
struct D3DDeviceTest : ::testing::Test {
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;

    void SetUp() override
    {
        // Listed in order of preference. The device should settle on the first, and the count of 2
        // passed below must match this array.
        const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1};
        D3D_FEATURE_LEVEL got{};
        // Fatal on failure: GoogleTest then skips the test body, which would otherwise use an
        // empty device pointer.
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 2, D3D11_SDK_VERSION,
                                    device.ReleaseAndGetAddressOf(), &got, context.ReleaseAndGetAddressOf()),
                  S_OK);
        EXPECT_EQ(got, D3D_FEATURE_LEVEL_11_0);
    }

    // Makes an RGBA8 texture without initial data. Fields not set here keep the values the
    // description type starts with. The check is an EXPECT because a fatal ASSERT cannot be used
    // in a function that returns a value; on failure the caller gets an empty pointer.
    ComPtr<ID3D11Texture2D> texture(UINT w, UINT h, D3D11_USAGE usage, UINT bind, UINT cpu)
    {
        D3D11_TEXTURE2D_DESC d;
        d.Width = w;
        d.Height = h;
        d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        d.Usage = usage;
        d.BindFlags = bind;
        d.CPUAccessFlags = cpu;
        ComPtr<ID3D11Texture2D> t;
        EXPECT_EQ(device->CreateTexture2D(&d, nullptr, t.ReleaseAndGetAddressOf()), S_OK);
        return t;
    }
};

} // namespace

// Writes a tag, reads it back, then damages it one way at a time. The caller gives only a name and
// a profile; the stage in the tag is worked out from those.
TEST(D3DShaderTagTest, WrittenTagsParseBackAndBadOnesAreRefused)
{
    const auto bytes = writeShaderTag("pixel.overlaycolor", "ps_5_0");
    // A 20-byte header, then the 18 characters of the name and the 6 of the profile, with no
    // terminators in between or after.
    ASSERT_EQ(bytes.size(), 20u + 18u + 6u);
    EXPECT_EQ(std::memcmp(bytes.data(), "VSHD", 4), 0);
    const auto tag = parseShaderTag(bytes.data(), bytes.size());
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->stage, ShaderStage::Pixel);
    EXPECT_EQ(tag->name, "pixel.overlaycolor");
    EXPECT_EQ(tag->profile, "ps_5_0");
    const auto vertexTag = writeShaderTag("vertex.my", "vs_4_0");
    ASSERT_TRUE(parseShaderTag(vertexTag.data(), vertexTag.size()));
    EXPECT_EQ(parseShaderTag(vertexTag.data(), vertexTag.size())->stage, ShaderStage::Vertex);

    // Returns true when the changed tag is refused. Each call starts from a new copy of the good
    // bytes, so a refusal can only come from that one change and the cases can stand in any order.
    auto broken = [&](auto change) {
        auto b = bytes;
        change(b);
        return !parseShaderTag(b.data(), b.size());
    };
    EXPECT_TRUE(broken([](auto& b) { b[0] = 'X'; }));           // magic
    EXPECT_TRUE(broken([](auto& b) { b[4] = 2; }));             // version
    EXPECT_TRUE(broken([](auto& b) { b[8] = 2; }));             // stage
    EXPECT_TRUE(broken([](auto& b) { b[12] = 200; }));          // name longer than the file
    EXPECT_TRUE(broken([](auto& b) { b.pop_back(); }));         // truncated profile
    EXPECT_TRUE(broken([](auto& b) { b.push_back(0); }));       // trailing bytes
    EXPECT_TRUE(broken([](auto& b) { b.resize(10); }));         // shorter than a header
    EXPECT_TRUE(broken([](auto& b) { b[16] = 0; }));            // NUL inside the name
    EXPECT_FALSE(parseShaderTag(nullptr, 0));
}

// The tag takes the place of compiled shader code: the device picks a built-in shader by the tag's
// name, and refuses a wrong stage, an unknown name or data that is no tag.
TEST_F(D3DDeviceTest, ShadersAreCreatedFromTagsOfTheirOwnStageOnly)
{
    const auto vs = writeShaderTag("vertex.my", "vs_5_0");
    // A different profile from the other pixel tags, to show that the name alone decides the kind
    // checked below.
    const auto ps = writeShaderTag("pixel.grayscale.proper", "ps_4_0_level_9_1");
    ComPtr<ID3D11VertexShader> v;
    ComPtr<ID3D11PixelShader> p;
    EXPECT_EQ(device->CreateVertexShader(vs.data(), vs.size(), nullptr, v.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(device->CreatePixelShader(ps.data(), ps.size(), nullptr, p.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(p->kind(), raster::PixelShaderKind::GrayscaleProper);
    for (const char* name : {"pixel.solid", "pixel.wireframe", "pixel.textured", "pixel.overlaycolor",
                             "pixel.maskcutout", "pixel.grayscale.fast", "pixel.gradientramp.rgb",
                             "pixel.gradientramp.a"}) {
        const auto tag = writeShaderTag(name, "ps_5_0");
        EXPECT_EQ(device->CreatePixelShader(tag.data(), tag.size(), nullptr, p.ReleaseAndGetAddressOf()), S_OK)
            << name;
    }
    // p still holds the last shader from the loop. ReleaseAndGetAddressOf lets go of it before the
    // call, and the refusal must leave the pointer empty.
    EXPECT_EQ(device->CreatePixelShader(vs.data(), vs.size(), nullptr, p.ReleaseAndGetAddressOf()), E_INVALIDARG);
    EXPECT_FALSE(p);
    EXPECT_EQ(device->CreateVertexShader(ps.data(), ps.size(), nullptr, v.ReleaseAndGetAddressOf()), E_INVALIDARG);
    const auto unknown = writeShaderTag("pixel.sepia", "ps_5_0");
    EXPECT_EQ(device->CreatePixelShader(unknown.data(), unknown.size(), nullptr, p.ReleaseAndGetAddressOf()),
              E_INVALIDARG);
    const char garbage[] = "MZ\x90\x00 compiled object";
    EXPECT_EQ(device->CreatePixelShader(garbage, sizeof garbage, nullptr, p.ReleaseAndGetAddressOf()), E_INVALIDARG);

    // Offsets are packed: three floats take bytes 0 to 11, the four-byte colour 12 to 15, and the
    // texture coordinates start at 16.
    const D3D11_INPUT_ELEMENT_DESC layout[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    ComPtr<ID3D11InputLayout> il;
    EXPECT_EQ(device->CreateInputLayout(layout, 3, vs.data(), vs.size(), il.ReleaseAndGetAddressOf()), S_OK);
    // An input layout is checked against a vertex shader, so a valid tag of the pixel stage will
    // not do.
    EXPECT_EQ(device->CreateInputLayout(layout, 3, ps.data(), ps.size(), il.ReleaseAndGetAddressOf()), E_INVALIDARG);
    D3D11_INPUT_ELEMENT_DESC shifted[3] = {layout[0], layout[1], layout[2]};
    // Leaves a gap of four bytes after the colour. The layout must match the expected vertex
    // exactly, not merely avoid overlaps.
    shifted[2].AlignedByteOffset = 20;
    EXPECT_EQ(device->CreateInputLayout(shifted, 3, vs.data(), vs.size(), il.ReleaseAndGetAddressOf()), E_INVALIDARG);
}

// Each state object maps a description to one of the few kinds the rasteriser knows. A description
// outside those is refused at creation, so it cannot reach drawing.
TEST_F(D3DDeviceTest, StateObjectsAcceptTheEnginesDescriptionsOnly)
{
    D3D11_BLEND_DESC blend;
    // A reference into the description, so that setting factors through it changes what
    // CreateBlendState is given.
    auto& rt = blend.RenderTarget[0];
    rt.BlendEnable = TRUE;
    // s and d are the source and destination factors for colour, sa and da those for alpha. kind
    // is compared only where ok is true.
    struct B {
        D3D11_BLEND s, d, sa, da;
        bool ok;
        raster::BlendKind kind;
    };
    // In the second row the alpha becomes source * (1 - destination) + destination: 0.5 drawn over
    // 0.5 gives 0.75, so coverage builds up without passing 1. The third row simply adds the two
    // alphas. The last row uses a source factor the device has no kind for.
    const B cases[] = {
        {D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, true, raster::BlendKind::Replace},
        {D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_INV_DEST_ALPHA, D3D11_BLEND_ONE, true,
         raster::BlendKind::AlphaModulated},
        {D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE, true,
         raster::BlendKind::AlphaAdditive},
        {D3D11_BLEND_DEST_ALPHA, D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, false, {}},
    };
    for (const B& c : cases) {
        rt.SrcBlend = c.s, rt.DestBlend = c.d, rt.SrcBlendAlpha = c.sa, rt.DestBlendAlpha = c.da;
        ComPtr<ID3D11BlendState> state;
        EXPECT_EQ(device->CreateBlendState(&blend, state.ReleaseAndGetAddressOf()), c.ok ? S_OK : E_INVALIDARG);
        // A refused description yields no state object, so there is nothing to ask for its kind.
        if (c.ok) {
            EXPECT_EQ(state->kind(), c.kind);
        }
    }

    D3D11_SAMPLER_DESC sampler;
    ComPtr<ID3D11SamplerState> s;
    sampler.Filter = D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT;
    EXPECT_EQ(device->CreateSamplerState(&sampler, s.ReleaseAndGetAddressOf()), S_OK);
    // Linear within a level and point between levels comes down to plain bilinear filtering.
    EXPECT_EQ(s->filter(), raster::FilterKind::Bilinear);
    sampler.AddressV = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(3); // clamp: not built
    EXPECT_EQ(device->CreateSamplerState(&sampler, s.ReleaseAndGetAddressOf()), E_INVALIDARG);

    D3D11_RASTERIZER_DESC raster;
    raster.ScissorEnable = TRUE;
    ComPtr<ID3D11RasterizerState> r;
    EXPECT_EQ(device->CreateRasterizerState(&raster, r.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_TRUE(r->scissorEnable());
    // The scissor setting that was just accepted stays as it is, so the refusal comes from the
    // cull mode alone.
    raster.CullMode = static_cast<D3D11_CULL_MODE>(3);
    EXPECT_EQ(device->CreateRasterizerState(&raster, r.ReleaseAndGetAddressOf()), E_INVALIDARG);
}

TEST_F(D3DDeviceTest, TexturesStartClearAndTakeSubRectangleUpdates)
{
    // 8 * 4 gives 32 pixels, stored row after row: pixel (x, y) is at y * 8 + x in the checks
    // below.
    auto t = texture(8, 4, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(t->pixels()[i], 0u);
    const std::uint32_t block[2 * 3] = {1, 2, 3, 4, 5, 6}; // 3 wide, 2 high
    D3D11_BOX box;
    // Right and bottom are exclusive: 7 - 4 = 3 wide and 3 - 1 = 2 high, the size of the block.
    box.left = 4, box.top = 1, box.right = 7, box.bottom = 3;
    // The row pitch is in bytes and describes the source: three pixels of four bytes, whatever the
    // width of the texture.
    context->UpdateSubresource(t.Get(), 0, &box, block, 3 * 4, 0);
    EXPECT_EQ(t->pixels()[1 * 8 + 4], 1u);
    EXPECT_EQ(t->pixels()[1 * 8 + 6], 3u);
    EXPECT_EQ(t->pixels()[2 * 8 + 5], 5u);
    // Pixel (7, 2) lies just right of the box and (4, 0) just above it; both must keep their zero.
    EXPECT_EQ(t->pixels()[2 * 8 + 7], 0u);
    EXPECT_EQ(t->pixels()[0 * 8 + 4], 0u);
    box.right = 9; // past the edge: ignored
    context->UpdateSubresource(t.Get(), 0, &box, block, 3 * 4, 0);
    // The update is dropped whole, not clipped at the edge. A clipped copy would have written the
    // fourth source value, 4, into this pixel.
    EXPECT_EQ(t->pixels()[1 * 8 + 7], 0u);

    // Read back through a staging copy, as a back-buffer capture does.
    D3D11_TEXTURE2D_DESC desc;
    // Starting from the texture's own description keeps size and format the same, which
    // CopyResource needs. A staging texture may have no binding, so the bind flags have to be
    // cleared along with the change of usage.
    t->GetDesc(&desc);
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ComPtr<ID3D11Texture2D> staging;
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, staging.ReleaseAndGetAddressOf()), S_OK);
    context->CopyResource(staging.Get(), t.Get());
    D3D11_MAPPED_SUBRESOURCE m;
    ASSERT_EQ(context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &m), S_OK);
    // 8 pixels of 4 bytes: the rows are mapped without padding, so the pointer can be indexed like
    // pixels().
    EXPECT_EQ(m.RowPitch, 32u);
    // Pixel (6, 2) is the lower right corner of the updated box, which received the block's last
    // value.
    EXPECT_EQ(static_cast<const std::uint32_t*>(m.pData)[2 * 8 + 6], 6u);
    context->Unmap(staging.Get(), 0);
    // The default-usage texture has no CPU access, and the staging one was made for reading only,
    // so neither of these mappings is allowed.
    EXPECT_EQ(context->Map(t.Get(), 0, D3D11_MAP_READ, 0, &m), E_INVALIDARG);
    EXPECT_EQ(context->Map(staging.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &m), E_INVALIDARG);

    auto dynamic = texture(2, 2, D3D11_USAGE_DYNAMIC, D3D11_BIND_SHADER_RESOURCE, D3D11_CPU_ACCESS_WRITE);
    ASSERT_EQ(context->Map(dynamic.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
    // Index 3 is pixel (1, 1) of the 2 by 2 texture. What is written through the mapping must be
    // in the texture once it is unmapped.
    static_cast<std::uint32_t*>(m.pData)[3] = 0xAABBCCDDu;
    context->Unmap(dynamic.Get(), 0);
    EXPECT_EQ(dynamic->pixels()[3], 0xAABBCCDDu);
}

TEST_F(D3DDeviceTest, CreationRefusesBadDescriptions)
{
    // The sound description that each case below spoils in one field.
    D3D11_TEXTURE2D_DESC d;
    d.Width = 4, d.Height = 4, d.Format = DXGI_FORMAT_R8G8B8A8_UNORM, d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    ComPtr<ID3D11Texture2D> t;
    // Works on a copy, so d stays good for the later creations. A case passes only if the error is
    // returned and no texture is handed out.
    auto refuses = [&](auto change) {
        D3D11_TEXTURE2D_DESC bad = d;
        change(bad);
        return device->CreateTexture2D(&bad, nullptr, t.ReleaseAndGetAddressOf()) == E_INVALIDARG && !t;
    };
    EXPECT_TRUE(refuses([](auto& b) { b.Width = 0; }));
    // Direct3D 11 allows at most 16384 texels to a side.
    EXPECT_TRUE(refuses([](auto& b) { b.Height = 100000; }));
    EXPECT_TRUE(refuses([](auto& b) { b.Format = DXGI_FORMAT_R32G32_FLOAT; }));
    EXPECT_TRUE(refuses([](auto& b) { b.SampleDesc.Count = 4; }));
    EXPECT_TRUE(refuses([](auto& b) { b.Usage = D3D11_USAGE_STAGING; })); // staging with a binding
    EXPECT_EQ(device->CreateTexture2D(nullptr, nullptr, t.ReleaseAndGetAddressOf()), E_INVALIDARG);

    ComPtr<ID3D11ShaderResourceView> srv;
    ComPtr<ID3D11RenderTargetView> rtv;
    // The unspoiled description is accepted, which shows that the refusals above came from the
    // changed fields.
    ASSERT_EQ(device->CreateTexture2D(&d, nullptr, t.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(device->CreateShaderResourceView(t.Get(), nullptr, srv.ReleaseAndGetAddressOf()), S_OK);
    // The texture was made with only the shader resource binding, and a view needs the binding it
    // stands for.
    EXPECT_EQ(device->CreateRenderTargetView(t.Get(), nullptr, rtv.ReleaseAndGetAddressOf()), E_INVALIDARG);
    EXPECT_EQ(device->CreateShaderResourceView(nullptr, nullptr, srv.ReleaseAndGetAddressOf()), E_INVALIDARG);

    D3D11_BUFFER_DESC b;
    // Constant buffers come in multiples of 16 bytes: 20 is refused, 64 is four such units. A size
    // of zero is refused as well.
    b.ByteWidth = 20, b.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    ComPtr<ID3D11Buffer> buffer;
    EXPECT_EQ(device->CreateBuffer(&b, nullptr, buffer.ReleaseAndGetAddressOf()), E_INVALIDARG);
    b.ByteWidth = 64;
    EXPECT_EQ(device->CreateBuffer(&b, nullptr, buffer.ReleaseAndGetAddressOf()), S_OK);
    b.ByteWidth = 0;
    EXPECT_EQ(device->CreateBuffer(&b, nullptr, buffer.ReleaseAndGetAddressOf()), E_INVALIDARG);
}

// Covers the two ways of filling a buffer after its creation: mapping with discard for a dynamic
// one, and UpdateSubresource for one of default usage.
TEST_F(D3DDeviceTest, DynamicBuffersMapWithDiscardAndConstantsUpdateWhole)
{
    D3D11_BUFFER_DESC b;
    b.ByteWidth = 48;
    b.Usage = D3D11_USAGE_DYNAMIC;
    b.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    b.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    ComPtr<ID3D11Buffer> vb;
    ASSERT_EQ(device->CreateBuffer(&b, nullptr, vb.ReleaseAndGetAddressOf()), S_OK);
    D3D11_MAPPED_SUBRESOURCE m;
    ASSERT_EQ(context->Map(vb.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
    std::memset(m.pData, 0x5A, 48);
    context->Unmap(vb.Get(), 0);
    // The last of the 48 bytes, to show that the mapping covers the whole buffer.
    EXPECT_EQ(vb->data()[47], 0x5A);
    // A buffer has a single subresource, number 0.
    EXPECT_EQ(context->Map(vb.Get(), 1, D3D11_MAP_WRITE_DISCARD, 0, &m), E_INVALIDARG);

    // Index buffer with initial data; constant buffer updated whole.
    const std::uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    D3D11_BUFFER_DESC ib;
    ib.ByteWidth = sizeof indices;
    ib.BindFlags = D3D11_BIND_INDEX_BUFFER;
    D3D11_SUBRESOURCE_DATA init;
    init.pSysMem = indices;
    ComPtr<ID3D11Buffer> index;
    ASSERT_EQ(device->CreateBuffer(&ib, &init, index.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(std::memcmp(index->data(), indices, sizeof indices), 0);
    // Made without dynamic usage or CPU write access, so it can get its contents from the initial
    // data but cannot be mapped.
    EXPECT_EQ(context->Map(index.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &m), E_INVALIDARG);

    D3D11_BUFFER_DESC cb;
    cb.ByteWidth = 16;
    cb.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    ComPtr<ID3D11Buffer> constants;
    ASSERT_EQ(device->CreateBuffer(&cb, nullptr, constants.ReleaseAndGetAddressOf()), S_OK);
    const float colour[4] = {1, 0.5f, 0.25f, 1};
    // With a null box the whole buffer is replaced, here four floats or 16 bytes. The pitches mean
    // nothing for a buffer and are passed as 0.
    context->UpdateSubresource(constants.Get(), 0, nullptr, colour, 0, 0);
    EXPECT_EQ(std::memcmp(constants->data(), colour, 16), 0);
}

// Walks from the device to its adapter and on to the factory, the usual way to reach the factory a
// device belongs to.
TEST_F(D3DDeviceTest, DxgiListsTheAdapterAndTheDisplaysModes)
{
    ComPtr<IDXGIDevice> dxgiDevice;
    ASSERT_EQ(device.As(&dxgiDevice), S_OK);
    ComPtr<IDXGIAdapter> adapter;
    ASSERT_EQ(dxgiDevice->GetAdapter(adapter.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IDXGIFactory> factory;
    ASSERT_EQ(adapter->GetParent(factory.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IDXGIAdapter> second;
    // There is exactly one adapter, at index 0, so listing must end at index 1.
    EXPECT_EQ(factory->EnumAdapters(1, second.ReleaseAndGetAddressOf()), DXGI_ERROR_NOT_FOUND);
    DXGI_ADAPTER_DESC ad;
    ASSERT_EQ(adapter->GetDesc(&ad), S_OK);
    EXPECT_NE(ad.Description[0], 0);

    ComPtr<IDXGIOutput> output;
    // Outputs depend on a video driver, which a build machine may lack. The adapter checks above
    // have already run by then; only the output checks are skipped.
    if (adapter->EnumOutputs(0, output.ReleaseAndGetAddressOf()) != S_OK)
        GTEST_SKIP() << "no video driver here: no outputs";
    DXGI_OUTPUT_DESC od;
    ASSERT_EQ(output->GetDesc(&od), S_OK);
    EXPECT_GT(od.DesktopCoordinates.right, od.DesktopCoordinates.left);
    UINT count = 0;
    // The usual two calls: with no array the list reports only its count, which sizes the vector
    // that the second call fills.
    ASSERT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, nullptr), S_OK);
    ASSERT_GT(count, 0u);
    std::vector<DXGI_MODE_DESC> modes(count);
    ASSERT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, modes.data()), S_OK);
    EXPECT_GT(modes[0].Width, 0u);
    EXPECT_EQ(modes[0].Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    UINT none = 0;
    // A format without display modes is not an error: the call succeeds and reports a count of
    // zero.
    EXPECT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R32G32_FLOAT, 0, &none, nullptr), S_OK);
    EXPECT_EQ(none, 0u);
    // Output 0 is known to exist, so counting goes on from 1. The loop ends on any failure, and
    // the check after it makes sure that the failure is the end-of-list code.
    UINT outputs = 1;
    while (adapter->EnumOutputs(outputs, output.ReleaseAndGetAddressOf()) == S_OK)
        ++outputs;
    EXPECT_EQ(adapter->EnumOutputs(outputs, output.ReleaseAndGetAddressOf()), DXGI_ERROR_NOT_FOUND);
}
