// The graphics service's device side: device and context, swap chain, the
// shaders read from the shader archive, constant buffers, the fixed pipeline
// states and the state cache every draw goes through.

// Its checks report the class's source name.
#define VEK_SOURCE_NAME U"VekGraphics"

#include <cstring>

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/FrameCounter.h"
#include "engine/platform/MemoryFile.h"
#include "engine/platform/VekGraphics.h"
#include "host/d3d11/IDXGIFactory.h"

namespace {

using namespace host;

// One row of the shader table that loadShaders fills and destroyDevice empties. A row names either
// the vertex shader or the pixel shader member that receives the compiled object.
struct ShaderEntry {
    bool vertex;
    // Pointer to the ComPtr member to fill. It is null in the vertex row, so it must not be
    // applied to an object when vertex is true.
    ComPtr<ID3D11PixelShader> VekGraphics::*pixel;
    // Shader name without folder or profile; shaderFileName adds both.
    const char32_t* name;
};

// Entry 0 is the vertex shader with its input layout; the pixel shaders
// follow in member order.
const ShaderEntry kShaders[] = {
    {true, nullptr, U"vertex.my"},
    {false, &VekGraphics::dx_pixelShader_solid, U"pixel.solid"},
    {false, &VekGraphics::dx_pixelShader_maskcutout, U"pixel.maskcutout"},
    {false, &VekGraphics::dx_pixelShader_textured, U"pixel.textured"},
    {false, &VekGraphics::dx_pixelShader_gradientramp_rgb, U"pixel.gradientramp.rgb"},
    {false, &VekGraphics::dx_pixelShader_gradientramp_a, U"pixel.gradientramp.a"},
    {false, &VekGraphics::dx_pixelShader_overlaycolor, U"pixel.overlaycolor"},
    {false, &VekGraphics::dx_pixelShader_grayscale_fast, U"pixel.grayscale.fast"},
    {false, &VekGraphics::dx_pixelShader_grayscale_proper, U"pixel.grayscale.proper"},
    {false, &VekGraphics::dx_pixelShader_wireframe, U"pixel.wireframe"},
};

// The pixel shader of each setPixelShader index.
ComPtr<ID3D11PixelShader> VekGraphics::* const kPixelByIndex[VekGraphics::kPixelShaderCount] = {
    &VekGraphics::dx_pixelShader_textured,        &VekGraphics::dx_pixelShader_grayscale_fast,
    &VekGraphics::dx_pixelShader_grayscale_proper, &VekGraphics::dx_pixelShader_gradientramp_rgb,
    &VekGraphics::dx_pixelShader_gradientramp_a,  &VekGraphics::dx_pixelShader_overlaycolor,
    &VekGraphics::dx_pixelShader_solid,           &VekGraphics::dx_pixelShader_maskcutout,
    &VekGraphics::dx_pixelShader_wireframe};

// Ordered from highest to lowest because D3D11CreateDevice takes the first level the hardware
// supports. A level's position here becomes featureLevelIndex and also selects the entry in the
// two profile tables below, so all three must keep the same order and length. For example, level
// 10_0 is index 2 and selects vs_4_0 and ps_4_0.
const D3D_FEATURE_LEVEL kFeatureLevels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0,
                                            D3D_FEATURE_LEVEL_9_3,  D3D_FEATURE_LEVEL_9_2,  D3D_FEATURE_LEVEL_9_1};
// Levels 10_1 and 10_0 share one profile, as do 9_2 and 9_1, so six levels need only four compiled
// variants of each shader.
const char32_t* const kVertexProfiles[] = {U"vs_5_0", U"vs_4_0", U"vs_4_0", U"vs_4_0_level_9_3",
                                           U"vs_4_0_level_9_1", U"vs_4_0_level_9_1"};
const char32_t* const kPixelProfiles[] = {U"ps_5_0", U"ps_4_0", U"ps_4_0", U"ps_4_0_level_9_3",
                                          U"ps_4_0_level_9_1", U"ps_4_0_level_9_1"};

// Builds a blend description in which both colour and alpha are source * factor + destination *
// factor. With IndependentBlendEnable off, render target 0's settings apply to every bound target,
// so only that entry is filled in.
D3D11_BLEND_DESC blendDesc(D3D11_BLEND src, D3D11_BLEND dst, D3D11_BLEND srcAlpha, D3D11_BLEND dstAlpha) {
    D3D11_BLEND_DESC desc;
    desc.AlphaToCoverageEnable = FALSE;
    desc.IndependentBlendEnable = FALSE;
    D3D11_RENDER_TARGET_BLEND_DESC& rt = desc.RenderTarget[0];
    rt.BlendEnable = TRUE;
    rt.SrcBlend = src;
    rt.DestBlend = dst;
    rt.BlendOp = D3D11_BLEND_OP_ADD;
    rt.SrcBlendAlpha = srcAlpha;
    rt.DestBlendAlpha = dstAlpha;
    rt.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    rt.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    return desc;
}

} // namespace

// The index is used unchecked and must lie in 0 to 5. For example, "pixel.solid" at index 0 with
// vertex false gives "shaders/compiled/pixel.solid.cso.ps_5_0.release".
VString VekGraphics::shaderFileName(const VString& shaderName, std::int32_t levelIndex, bool vertex) {
    const char32_t* profile = vertex ? kVertexProfiles[levelIndex] : kPixelProfiles[levelIndex];
    return format(U"shaders/compiled/^.cso.^.^", shaderName, profile, U"release");
}

host::ID3D11PixelShader* VekGraphics::pixelShader(std::int32_t index) const {
    // The unsigned cast turns a negative index into a huge value, so one comparison rejects both
    // ends of the range.
    if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(kPixelShaderCount))
        return nullptr;
    // The pointer is borrowed: the member keeps the reference, and destroyDevice ends it. It is
    // also null while the shader has not been loaded.
    return (this->*kPixelByIndex[index]).Get();
}

// Creates the device and its immediate context, records which feature level was obtained, then
// builds the states and shaders. The swap chain is made separately by createWindowResources, which
// needs the device from here.
void VekGraphics::createDevice() {
    Vek::log(U"Creating DirectX device...");
    dx_context = nullptr;
    dx_device = nullptr;
    D3D_FEATURE_LEVEL obtained = D3D_FEATURE_LEVEL_11_0;
    // A null adapter with the hardware driver type selects the default adapter. The 6 is the
    // length of kFeatureLevels and must change with it.
    VEK_CHECK_RESULT(
        D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, kFeatureLevels, 6, D3D11_SDK_VERSION,
                          dx_device.ReleaseAndGetAddressOf(), &obtained, dx_context.ReleaseAndGetAddressOf()),
        U"D3D11CreateDevice( nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, creationFlags, featureLevels, "
        U"ARRAY_SIZEOF(featureLevels), D3D11_SDK_VERSION, dx_device.ReleaseAndGetAddressOf(), &out_featureLevel, "
        U"dx_context.ReleaseAndGetAddressOf() )");
    // Starts at -1 so that a level missing from the table is caught by the assertion below instead
    // of indexing the profile tables wrongly.
    featureLevelIndex = -1;
    for (std::int32_t i = 0; i < 6; ++i) {
        if (kFeatureLevels[i] == obtained)
            featureLevelIndex = i;
    }
    VEK_ASSERT(featureLevelIndex >= 0);
    // The enum value holds the major version in bits 12 and up and the minor version in bits 8 to
    // 11: 0x9300 is logged as 9.3 with index 3.
    Vek::log(format(U"Device feature level: ^.^ (index ^)", std::int32_t(obtained >> 12),
                    std::int32_t((obtained >> 8) & 0xF), featureLevelIndex));
    // Both calls need dx_device, and loadShaders also needs featureLevelIndex to choose the
    // compiled files, so they come last.
    createStates();
    loadShaders();
}

// Creates the three blend states among which setBlendMode chooses. Samplers and rasterizer states
// are made at the end of loadShaders.
void VekGraphics::createStates() {
    // Factors one and zero make the source replace the destination, so the result is opaque
    // drawing even though BlendEnable is on.
    D3D11_BLEND_DESC noAlpha = blendDesc(D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
    VEK_CHECK_RESULT(dx_device->CreateBlendState(&noAlpha, dx_blendState_noAlpha.ReleaseAndGetAddressOf()),
                     U"dx_device->CreateBlendState(&desc, dx_blendState_noAlpha.ReleaseAndGetAddressOf())");
    // Colour is the usual mix by source alpha. Alpha accumulates coverage as source * (1 -
    // destination) + destination: 0.5 drawn over 0.5 leaves 0.75, which keeps the target's alpha
    // meaningful when layers overlap.
    D3D11_BLEND_DESC modulated =
        blendDesc(D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_INV_DEST_ALPHA, D3D11_BLEND_ONE);
    VEK_CHECK_RESULT(
        dx_device->CreateBlendState(&modulated, dx_blendState_withAlpha_modulated.ReleaseAndGetAddressOf()),
        U"dx_device->CreateBlendState(&desc, dx_blendState_withAlpha_modulated.ReleaseAndGetAddressOf())");
    // Adds the source colour, scaled by its alpha, to what is already there. The alphas are summed
    // too, and an 8-bit UNORM target clamps the sum at 1.
    D3D11_BLEND_DESC additive = blendDesc(D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
    VEK_CHECK_RESULT(
        dx_device->CreateBlendState(&additive, dx_blendState_withAlpha_additive.ReleaseAndGetAddressOf()),
        U"dx_device->CreateBlendState(&desc, dx_blendState_withAlpha_additive.ReleaseAndGetAddressOf())");
}

// Reads each compiled shader of kShaders from the archive and creates its object, then creates the
// constant buffers, samplers and rasterizer states. Any failed creation is reported through
// VEK_CHECK_RESULT.
void VekGraphics::loadShaders() {
    FileManager& files = *vek->fileManager;
    // The archive has to be loaded before the loop opens files by name. With the default base it
    // is "wad/win/data.shaders".
    files.loadWad(dataArchiveBase + U".shaders");
    for (const ShaderEntry& entry : kShaders) {
        // The file's bytes are needed only during this pass, because Direct3D keeps its own copy
        // of the bytecode.
        MemoryFile mf(shaderFileName(entry.name, featureLevelIndex, entry.vertex), 0);
        if (entry.vertex) {
            VEK_CHECK_RESULT(dx_device->CreateVertexShader(mf.block.pData, mf.block.size, nullptr,
                                                           dx_vertexShader.ReleaseAndGetAddressOf()),
                             U"dx_device->CreateVertexShader( mf.block.pData, mf.block.size, NULL, "
                             U"which->comObject_vertex->ReleaseAndGetAddressOf() )");
            // The layout is created here because Direct3D checks it against the input signature in
            // the vertex shader's bytecode, which is at hand only in this pass.
            D3D11_INPUT_ELEMENT_DESC layout[3];
            layout[0].SemanticName = "POSITION";
            layout[0].Format = DXGI_FORMAT_R32G32B32_FLOAT;
            // The offsets describe a packed 24-byte vertex: 12 bytes of position at 0, 4 bytes of
            // colour at 12 and 8 bytes of texture coordinates at 16. Code that fills vertex
            // buffers must match this exactly.
            layout[0].AlignedByteOffset = 0;
            layout[1].SemanticName = "COLOR";
            layout[1].Format = DXGI_FORMAT_R8G8B8A8_UNORM;
            layout[1].AlignedByteOffset = 12;
            layout[2].SemanticName = "TEXCOORD";
            layout[2].Format = DXGI_FORMAT_R32G32_FLOAT;
            layout[2].AlignedByteOffset = 16;
            VEK_CHECK_RESULT(dx_device->CreateInputLayout(layout, 3, mf.block.pData, mf.block.size,
                                                          dx_inputLayout.ReleaseAndGetAddressOf()),
                             U"dx_device->CreateInputLayout( layout, ARRAYSIZE(layout), mf.block.pData, "
                             U"mf.block.size, which->comObject_layout->ReleaseAndGetAddressOf() )");
        } else {
            VEK_CHECK_RESULT(dx_device->CreatePixelShader(mf.block.pData, mf.block.size, nullptr,
                                                          (this->*entry.pixel).ReleaseAndGetAddressOf()),
                             U"dx_device->CreatePixelShader( mf.block.pData, mf.block.size, NULL, "
                             U"which->comObject_pixel->ReleaseAndGetAddressOf() )");
        }
        files.diskOnly = 0;
    }

    D3D11_BUFFER_DESC matrixDesc;
    // A 4 x 4 matrix of 4-byte floats takes 64 bytes. Direct3D requires constant buffer sizes to
    // be multiples of 16.
    matrixDesc.ByteWidth = 64;
    // Default usage is what allows the matrix and colour setters to write through
    // UpdateSubresource.
    matrixDesc.Usage = D3D11_USAGE_DEFAULT;
    matrixDesc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    VEK_CHECK_RESULT(dx_device->CreateBuffer(&matrixDesc, nullptr, dx_constantBuffer_world.ReleaseAndGetAddressOf()),
                     U"dx_device->CreateBuffer(&desc, NULL, dx_constantBuffer_world.ReleaseAndGetAddressOf())");
    VEK_CHECK_RESULT(dx_device->CreateBuffer(&matrixDesc, nullptr, dx_constantBuffer_view.ReleaseAndGetAddressOf()),
                     U"dx_device->CreateBuffer(&desc, NULL, dx_constantBuffer_view.ReleaseAndGetAddressOf())");
    VEK_CHECK_RESULT(
        dx_device->CreateBuffer(&matrixDesc, nullptr, dx_constantBuffer_projection.ReleaseAndGetAddressOf()),
        U"dx_device->CreateBuffer(&desc, NULL, dx_constantBuffer_projection.ReleaseAndGetAddressOf())");
    D3D11_BUFFER_DESC colourDesc = matrixDesc;
    // Four floats, the size of the colorization array that setColorization uploads.
    colourDesc.ByteWidth = 16;
    VEK_CHECK_RESULT(
        dx_device->CreateBuffer(&colourDesc, nullptr, dx_constantBuffer_colorization.ReleaseAndGetAddressOf()),
        U"dx_device->CreateBuffer(&desc, NULL, dx_constantBuffer_colorization.ReleaseAndGetAddressOf())");

    // One description serves both samplers, which differ only in Filter. Both pick the nearest mip
    // level; the second smooths within that level.
    D3D11_SAMPLER_DESC sampler;
    sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    VEK_CHECK_RESULT(dx_device->CreateSamplerState(&sampler, dx_samplerState_point.ReleaseAndGetAddressOf()),
                     U"dx_device->CreateSamplerState(&desc, dx_samplerState_point.ReleaseAndGetAddressOf())");
    sampler.Filter = D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT;
    VEK_CHECK_RESULT(dx_device->CreateSamplerState(&sampler, dx_samplerState_bilinear.ReleaseAndGetAddressOf()),
                     U"dx_device->CreateSamplerState(&desc, dx_samplerState_bilinear.ReleaseAndGetAddressOf())");

    // Two states are needed because a rasterizer state cannot be changed once created: switching
    // scissoring means binding the other one.
    D3D11_RASTERIZER_DESC raster;
    raster.ScissorEnable = FALSE;
    VEK_CHECK_RESULT(
        dx_device->CreateRasterizerState(&raster, dx_rasterizerState_noScissor.ReleaseAndGetAddressOf()),
        U"dx_device->CreateRasterizerState(&desc, dx_rasterizerState_noScissor.ReleaseAndGetAddressOf())");
    raster.ScissorEnable = TRUE;
    VEK_CHECK_RESULT(
        dx_device->CreateRasterizerState(&raster, dx_rasterizerState_withScissor.ReleaseAndGetAddressOf()),
        U"dx_device->CreateRasterizerState(&desc, dx_rasterizerState_withScissor.ReleaseAndGetAddressOf())");
}

// Creates the swap chain for the engine's window. It needs the device from createDevice and a back
// buffer size already set in presentation_current, and it leaves dx_renderTargetView untouched.
void VekGraphics::createWindowResources() {
    Vek::log(U"Creating DirectX window-specific resources...");
    // An existing swap chain must be released first, as destroyDevice does.
    VEK_ASSERT(!dx_swapChain);
    Vek::log(U"New swap chain.");
    // Walks from the device to its adapter and on to the factory that made it, because a swap
    // chain has to come from the same factory as its device. A newly created factory would not do.
    ComPtr<IDXGIDevice> dxgiDevice;
    VEK_CHECK_RESULT(dx_device.As(&dxgiDevice), U"dx_device.As(&dxgiDevice)");
    ComPtr<IDXGIAdapter> dxgiAdapter;
    VEK_CHECK_RESULT(dxgiDevice->GetAdapter(dxgiAdapter.ReleaseAndGetAddressOf()),
                     U"dxgiDevice->GetAdapter(dxgiAdapter.ReleaseAndGetAddressOf())");
    ComPtr<IDXGIFactory> dxgiFactory;
    VEK_CHECK_RESULT(dxgiAdapter->GetParent(dxgiFactory.ReleaseAndGetAddressOf()),
                     U"dxgiAdapter->GetParent(IID_PPV_ARGS(dxgiFactory.ReleaseAndGetAddressOf()))");
    DXGI_SWAP_CHAIN_DESC desc;
    desc.BufferDesc.Width = static_cast<UINT>(presentation_current.backBufferSize[0]);
    desc.BufferDesc.Height = static_cast<UINT>(presentation_current.backBufferSize[1]);
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    // The flip model chosen below requires at least two buffers.
    desc.BufferCount = 2;
    desc.OutputWindow = static_cast<HWND>(windowHandle());
    // The chain starts windowed whatever presentation is wanted; full screen is a later switch on
    // the existing chain.
    desc.Windowed = TRUE;
    // Without an engine object the older discard model is used, as on any system whose name is not
    // "Win10".
    desc.SwapEffect = (vek && vek->osName == U"Win10") ? DXGI_SWAP_EFFECT_FLIP_DISCARD : DXGI_SWAP_EFFECT_DISCARD;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    VEK_CHECK_RESULT(dxgiFactory->CreateSwapChain(dx_device.Get(), &desc, dx_swapChain.ReleaseAndGetAddressOf()),
                     U"dxgiFactory->CreateSwapChain( dx_device.Get(), &desc, dx_swapChain.ReleaseAndGetAddressOf() )");
    // Keeps DXGI from watching the window's messages and from handling Alt+Enter, so it does not
    // change modes on its own behind bFullscreenWanted. The call must go to the factory that owns
    // the swap chain.
    VEK_CHECK_RESULT(dxgiFactory->MakeWindowAssociation(static_cast<HWND>(windowHandle()),
                                                        DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER),
                     U"dxgiFactory->MakeWindowAssociation( vek->hWindowHandle, DXGI_MWA_NO_WINDOW_CHANGES | "
                     U"DXGI_MWA_NO_ALT_ENTER )");
}

// Releases everything tied to the device, with the context and device last. The checks on
// dx_device and dx_context let it run when either is absent.
void VekGraphics::destroyDevice() {
    Vek::log(U"Destroying DirectX device: starting");
    // The reason can be asked only while the device exists, so it is logged before anything is
    // released. It tells a lost device from an ordinary shutdown.
    if (dx_device)
        Vek::log(U"GetDeviceRemovedReason()=" + hresultToText(dx_device->GetDeviceRemovedReason()));
    dx_constantBuffer_world = nullptr;
    dx_constantBuffer_view = nullptr;
    dx_constantBuffer_projection = nullptr;
    dx_constantBuffer_colorization = nullptr;
    // Starts at 1 because entry 0 is the vertex shader, whose member pointer is null. The bound 10
    // is the length of kShaders and must follow it.
    for (std::int32_t i = 1; i < 10; ++i)
        (this->*kShaders[i].pixel) = nullptr;
    dx_inputLayout = nullptr;
    dx_vertexShader = nullptr;
    dx_blendState_noAlpha = nullptr;
    dx_blendState_withAlpha_modulated = nullptr;
    dx_blendState_withAlpha_additive = nullptr;
    dx_samplerState_point = nullptr;
    dx_samplerState_bilinear = nullptr;
    dx_rasterizerState_noScissor = nullptr;
    dx_rasterizerState_withScissor = nullptr;
    dx_renderTargetView = nullptr;
    // DXGI does not allow a swap chain to be released while in full screen, so windowed mode is
    // requested and applied while the chain still exists.
    bFullscreenWanted = 0;
    syncFullscreenState();
    dx_swapChain = nullptr;
    // The bound texture belongs to the device that goes away.
    currentTexture = nullptr;
    // Direct3D 11 defers destruction while objects are still bound. ClearState drops the context's
    // own bindings and Flush carries out the pending releases, so the old swap chain lets go of
    // the window before another is made for it.
    if (dx_context) {
        dx_context->ClearState();
        dx_context->Flush();
    }
    dx_context = nullptr;
    dx_device = nullptr;
    Vek::log(U"Destroying DirectX device: done.");
}

// Binds the pixel shader of a kPixelByIndex position, skipping the call when it is already
// current. Force binds regardless, for when the context may not match the cache: destroyDevice
// leaves currentPixelShader as it was, while a new context starts with no shader.
void VekGraphics::setPixelShader(std::int32_t index, bool force) {
    if (force || index != currentPixelShader) {
        // The unsigned comparison rejects negative indices as well as those above 8.
        if (static_cast<std::uint32_t>(index) > 8u)
            VEK_ERROR(U"Unhandled pixel shader.");
        dx_context->PSSetShader(pixelShader(index), nullptr, 0);
        // Counted only on a real bind, so the statistic shows the work sent to the context rather
        // than the calls made.
        countFrame(kPixelShaderBinds);
    }
    currentPixelShader = index;
}

// Uploads the colour as four floats from 0 to 1, unless it equals the last one set and force is
// off. A channel of 255 becomes 1.0 and 51 becomes 0.2.
void VekGraphics::setColorization(VColor colour, bool force) {
    if (force || !(colour == currentColour)) {
        colorization[0] = colour.r / 255.0f;
        colorization[1] = colour.g / 255.0f;
        colorization[2] = colour.b / 255.0f;
        colorization[3] = colour.a / 255.0f;
        dx_context->UpdateSubresource(dx_constantBuffer_colorization.Get(), 0, nullptr, colorization, 0, 0);
        countFrame(kColourUploads);
    }
    currentColour = colour;
}

// Binds the sampler to slot 0 on every call, without comparing against bCurrentBilinear and
// without counting it.
void VekGraphics::setBilinearFilter(bool bilinear) {
    ID3D11SamplerState* sampler = bilinear ? dx_samplerState_bilinear.Get() : dx_samplerState_point.Get();
    dx_context->PSSetSamplers(0, 1, &sampler);
    bCurrentBilinear = bilinear ? 1 : 0;
}

// Matrices are not compared with the previous one, so each call costs an upload and raises the
// counter. The copy in worldMatrix is both the upload's source and the record of what the shader
// sees.
void VekGraphics::setWorldMatrix(const Matrix4& matrix) {
    worldMatrix = matrix;
    dx_context->UpdateSubresource(dx_constantBuffer_world.Get(), 0, nullptr, worldMatrix.m, 0, 0);
    countFrame(kWorldMatrixUploads);
}

// Goes through setWorldMatrix so that the stored copy, the buffer and the counter stay in step.
void VekGraphics::resetWorldMatrix() {
    Matrix4 identity;
    identity.setIdentity();
    setWorldMatrix(identity);
}

void VekGraphics::setViewMatrix(const Matrix4& matrix) {
    viewMatrix = matrix;
    dx_context->UpdateSubresource(dx_constantBuffer_view.Get(), 0, nullptr, viewMatrix.m, 0, 0);
    countFrame(kViewMatrixUploads);
}

void VekGraphics::setProjectionMatrix(const Matrix4& matrix) {
    projectionMatrix = matrix;
    dx_context->UpdateSubresource(dx_constantBuffer_projection.Get(), 0, nullptr, projectionMatrix.m, 0, 0);
    countFrame(kProjectionMatrixUploads);
}

// Mode 1 is modulated and 2 is additive; every other value selects the opaque state. The cache
// compares mode numbers, not states, so going from 0 to 3 binds the opaque state again and counts
// it.
void VekGraphics::setBlendMode(std::int32_t mode) {
    if (mode == currentBlendMode)
        return;
    ID3D11BlendState* state = mode == 1   ? dx_blendState_withAlpha_modulated.Get()
                              : mode == 2 ? dx_blendState_withAlpha_additive.Get()
                                          : dx_blendState_noAlpha.Get();
    dx_context->OMSetBlendState(state, nullptr, 0xFFFFFFFFu);
    countFrame(kBlendBinds);
    currentBlendMode = mode;
}

// Binds the view to pixel shader slot 0 unless it is already there. A null view empties the slot.
void VekGraphics::setTexture(host::ID3D11ShaderResourceView* view) {
    if (view == currentTexture.Get())
        return;
    dx_context->PSSetShaderResources(0, 1, &view);
    countFrame(kTextureBinds);
    // The cache holds a reference, which keeps the view alive while it is bound. A new view
    // therefore cannot reuse its address and be mistaken for it in the comparison above.
    currentTexture = view;
}
