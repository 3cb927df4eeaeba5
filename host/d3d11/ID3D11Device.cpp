/*
 * Creates the objects of a software Direct3D 11 device. The view, state and shader calls follow
 * one path: clear the output, check the arguments against the few cases that are implemented, then
 * hand over a new object with its creation reference. A null output pointer asks those calls for
 * the check alone and gets S_FALSE. D3D11CreateDevice builds the device and its immediate context
 * as a pair; the device keeps a counted reference to the context and, once GetAdapter has
 * succeeded, to the adapter, and its destructor releases both.
 */
#include "host/d3d11/ID3D11Device.h"

#include "host/d3d11/ID3D11DeviceContext.h"
#include "host/d3d11/IDXGIFactory.h"
#include "host/d3d11/ShaderTag.h"
#include "host/raster/BuiltinShaders.h"

#include <cstring>

namespace host {
namespace {

// The object goes out with the reference it was created with, so there is no AddRef here; the
// caller has to release it.
template <class T>
HRESULT hand(T* object, T** out)
{
    *out = object;
    return S_OK;
}

// Gives null for a null resource as well as for one that is not a texture, so callers need a
// single test.
ID3D11Texture2D* textureOf(ID3D11Resource* resource) { return dynamic_cast<ID3D11Texture2D*>(resource); }

bool sameSemantic(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }

} // namespace

ID3D11Device::ID3D11Device(D3D_FEATURE_LEVEL level) : level_(level) {}

ID3D11Device::~ID3D11Device()
{
    if (context_)
        context_->Release();
    if (adapter_)
        adapter_->Release();
}

void ID3D11Device::setImmediateContext(ID3D11DeviceContext* context)
{
    // The new context is counted before the old one is released: if both are the same object,
    // releasing first could destroy it.
    if (context)
        context->AddRef();
    if (context_)
        context_->Release();
    context_ = context;
}

void ID3D11Device::GetImmediateContext(ID3D11DeviceContext** out)
{
    if (!out)
        return;
    *out = context_;
    if (context_)
        context_->AddRef();
}

HRESULT ID3D11Device::GetAdapter(IDXGIAdapter** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // The adapter is looked up on the first call and kept. EnumAdapters fills adapter_ with a
    // reference the device owns; the AddRef below adds one for the caller.
    if (!adapter_) {
        ComPtr<IDXGIFactory> factory;
        HRESULT hr = CreateDXGIFactory(factory.ReleaseAndGetAddressOf());
        if (FAILED(hr))
            return hr;
        hr = factory->EnumAdapters(0, &adapter_);
        if (FAILED(hr))
            return hr;
    }
    adapter_->AddRef();
    *out = adapter_;
    return S_OK;
}

HRESULT ID3D11Device::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                   ID3D11Buffer** out)
{
    return ID3D11Buffer::create(desc, initial, out);
}

HRESULT ID3D11Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                      ID3D11Texture2D** out)
{
    return ID3D11Texture2D::create(desc, initial, out);
}

HRESULT ID3D11Device::CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                               ID3D11ShaderResourceView** out)
{
    if (out)
        *out = nullptr;
    ID3D11Texture2D* texture = textureOf(resource);
    if (!texture || !(texture->desc().BindFlags & D3D11_BIND_SHADER_RESOURCE))
        return E_INVALIDARG;
    // A null description is accepted as it is. A given one may leave the format UNKNOWN and ask
    // for 1 mip level or, as UINT(-1), all from level 0 down.
    if (desc && ((desc->Format != DXGI_FORMAT_R8G8B8A8_UNORM && desc->Format != DXGI_FORMAT_UNKNOWN) ||
                 desc->ViewDimension != D3D11_SRV_DIMENSION_TEXTURE2D || desc->Texture2D.MostDetailedMip != 0 ||
                 (desc->Texture2D.MipLevels != 1 && desc->Texture2D.MipLevels != UINT(-1))))
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    return hand(new ID3D11ShaderResourceView(texture), out);
}

HRESULT ID3D11Device::CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                             ID3D11RenderTargetView** out)
{
    if (out)
        *out = nullptr;
    // Tested before the arguments, so a removed device is reported as such even when the arguments
    // are bad too.
    if (removed())
        return DXGI_ERROR_DEVICE_REMOVED;
    ID3D11Texture2D* texture = textureOf(resource);
    if (!texture || !(texture->desc().BindFlags & D3D11_BIND_RENDER_TARGET))
        return E_INVALIDARG;
    if (desc && ((desc->Format != DXGI_FORMAT_R8G8B8A8_UNORM && desc->Format != DXGI_FORMAT_UNKNOWN) ||
                 desc->ViewDimension != D3D11_RTV_DIMENSION_TEXTURE2D || desc->Texture2D.MipSlice != 0))
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    return hand(new ID3D11RenderTargetView(texture), out);
}

HRESULT ID3D11Device::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** out)
{
    if (out)
        *out = nullptr;
    if (!desc)
        return E_INVALIDARG;
    // classify doubles as the check: no kind means that no implemented equation matches the
    // description. The kind goes into the object beside the description.
    const auto kind = ID3D11BlendState::classify(*desc);
    if (!kind)
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    return hand(new ID3D11BlendState(*desc, *kind), out);
}

HRESULT ID3D11Device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out)
{
    if (out)
        *out = nullptr;
    if (!desc)
        return E_INVALIDARG;
    const auto filter = ID3D11SamplerState::classify(*desc);
    if (!filter)
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    return hand(new ID3D11SamplerState(*desc, *filter), out);
}

HRESULT ID3D11Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** out)
{
    if (out)
        *out = nullptr;
    if (!desc || !ID3D11RasterizerState::supported(*desc))
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    return hand(new ID3D11RasterizerState(*desc), out);
}

HRESULT ID3D11Device::CreateVertexShader(const void* bytecode, SIZE_T length, void* classLinkage,
                                         ID3D11VertexShader** out)
{
    if (out)
        *out = nullptr;
    // The bytecode is not translated here: its tag has to name the built-in vertex shader, and the
    // object made takes no data from it.
    const auto tag = parseShaderTag(bytecode, length);
    if (!tag || tag->stage != ShaderStage::Vertex || tag->name != raster::kEngineVertexShaderName)
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    return hand(new ID3D11VertexShader(), out);
}

HRESULT ID3D11Device::CreatePixelShader(const void* bytecode, SIZE_T length, void* classLinkage,
                                        ID3D11PixelShader** out)
{
    if (out)
        *out = nullptr;
    const auto tag = parseShaderTag(bytecode, length);
    if (!tag || tag->stage != ShaderStage::Pixel)
        return E_INVALIDARG;
    // The tag's name selects a built-in pixel shader; a readable tag with an unknown name is
    // refused like a missing one.
    const auto kind = raster::pixelShaderByName(tag->name);
    if (!kind)
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    return hand(new ID3D11PixelShader(*kind), out);
}

HRESULT ID3D11Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* bytecode,
                                        SIZE_T length, ID3D11InputLayout** out)
{
    if (out)
        *out = nullptr;
    const auto tag = parseShaderTag(bytecode, length);
    if (!tag || tag->stage != ShaderStage::Vertex || tag->name != raster::kEngineVertexShaderName)
        return E_INVALIDARG;
    if (!elements || count != 3)
        return E_INVALIDARG;
    struct Expected {
        const char* semantic;
        DXGI_FORMAT format;
        UINT offset;
    };
    // The one vertex layout accepted: position in bytes 0 to 11, colour in 12 to 15, texture
    // coordinates in 16 to 23, so 24 bytes of data a vertex. The elements also have to come in
    // this order.
    const Expected expected[3] = {{"POSITION", DXGI_FORMAT_R32G32B32_FLOAT, 0},
                                  {"COLOR", DXGI_FORMAT_R8G8B8A8_UNORM, 12},
                                  {"TEXCOORD", DXGI_FORMAT_R32G32_FLOAT, 16}};
    for (UINT i = 0; i < 3; ++i) {
        const D3D11_INPUT_ELEMENT_DESC& e = elements[i];
        if (!sameSemantic(e.SemanticName, expected[i].semantic) || e.SemanticIndex != 0 ||
            e.Format != expected[i].format || e.InputSlot != 0 || e.AlignedByteOffset != expected[i].offset ||
            e.InputSlotClass != D3D11_INPUT_PER_VERTEX_DATA || e.InstanceDataStepRate != 0)
            return E_INVALIDARG;
    }
    if (!out)
        return S_FALSE;
    return hand(new ID3D11InputLayout(), out);
}

HRESULT D3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, void* software, UINT flags,
                          const D3D_FEATURE_LEVEL* featureLevels, UINT levelCount, UINT sdkVersion,
                          ID3D11Device** device, D3D_FEATURE_LEVEL* obtainedLevel, ID3D11DeviceContext** context)
{
    // Cleared before the checks, so a failed call leaves null pointers behind; obtainedLevel is
    // written only once the level is accepted.
    if (device)
        *device = nullptr;
    if (context)
        *context = nullptr;
    if (sdkVersion != D3D11_SDK_VERSION || (levelCount > 0 && !featureLevels))
        return E_INVALIDARG;
    // Only the first level listed counts: {10_1, 9_3} gives 10_1, and an unknown first entry fails
    // the call even if a later one is valid. An empty list means 11_0.
    const D3D_FEATURE_LEVEL level = levelCount > 0 ? featureLevels[0] : D3D_FEATURE_LEVEL_11_0;
    switch (level) {
    case D3D_FEATURE_LEVEL_9_1:
    case D3D_FEATURE_LEVEL_9_2:
    case D3D_FEATURE_LEVEL_9_3:
    case D3D_FEATURE_LEVEL_10_0:
    case D3D_FEATURE_LEVEL_10_1:
    case D3D_FEATURE_LEVEL_11_0: break;
    default: return E_INVALIDARG;
    }
    if (obtainedLevel)
        *obtainedLevel = level;
    if (!device && !context)
        return S_FALSE;
    auto* d = new ID3D11Device(level);
    auto* c = new ID3D11DeviceContext();
    // Gives the context a second reference, the device's, so handing out or releasing the creation
    // one below leaves the device's hold intact.
    d->setImmediateContext(c);
    if (context)
        *context = c; // the creation reference goes to the caller
    else
        c->Release();
    // With no device pointer the release below destroys the device, whose destructor drops its
    // hold on the context; the caller's reference keeps the context alive.
    if (device)
        *device = d;
    else
        d->Release();
    return S_OK;
}

} // namespace host
