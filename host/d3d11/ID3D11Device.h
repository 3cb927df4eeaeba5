#pragma once
// The device: makes resources, views, state objects and shaders. It stands
// for a feature-level 11_0 device whose drawing is done by host/raster; the
// descriptions it accepts are the ones the engine uses, and anything else is
// refused with E_INVALIDARG rather than half-supported.

#include "host/d3d11/ComPtr.h"
#include "host/d3d11/ID3D11BlendState.h"
#include "host/d3d11/ID3D11Buffer.h"
#include "host/d3d11/ID3D11InputLayout.h"
#include "host/d3d11/ID3D11PixelShader.h"
#include "host/d3d11/ID3D11RasterizerState.h"
#include "host/d3d11/ID3D11RenderTargetView.h"
#include "host/d3d11/ID3D11SamplerState.h"
#include "host/d3d11/ID3D11ShaderResourceView.h"
#include "host/d3d11/ID3D11Texture2D.h"
#include "host/d3d11/ID3D11VertexShader.h"
#include "host/d3d11/IDXGIDevice.h"

namespace host {

class ID3D11DeviceContext;
class IDXGIFactory;

class ID3D11Device : public IDXGIDevice {
public:
    explicit ID3D11Device(D3D_FEATURE_LEVEL level);

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial, ID3D11Buffer** out);
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                            ID3D11Texture2D** out);
    // The resource must be a texture bound as shader resource; the description
    // may be null or name R8G8B8A8_UNORM, 2D, most detailed mip 0.
    HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                     ID3D11ShaderResourceView** out);
    // The resource must be a texture bound as render target (the swap chain's
    // back buffer is one). DXGI_ERROR_DEVICE_REMOVED after a device removal.
    HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                   ID3D11RenderTargetView** out);
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** out);
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out);
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** out);
    // The "bytecode" is a shader tag file (ShaderTag.h) naming a built-in routine.
    HRESULT CreateVertexShader(const void* bytecode, SIZE_T length, void* classLinkage, ID3D11VertexShader** out);
    HRESULT CreatePixelShader(const void* bytecode, SIZE_T length, void* classLinkage, ID3D11PixelShader** out);
    // The elements must be the engine's vertex format and the blob a vertex tag.
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* bytecode,
                              SIZE_T length, ID3D11InputLayout** out);

    // S_OK while the device works; after simulateDeviceRemoved the reason given.
    HRESULT GetDeviceRemovedReason() const { return removedReason_; }
    D3D_FEATURE_LEVEL GetFeatureLevel() const { return level_; }
    void GetImmediateContext(ID3D11DeviceContext** out);

    HRESULT GetAdapter(IDXGIAdapter** out) override;

    // Test hook: the device behaves as removed from now on (render target
    // views and presents fail with DXGI_ERROR_DEVICE_REMOVED).
    void simulateDeviceRemoved(HRESULT reason = DXGI_ERROR_DEVICE_REMOVED) { removedReason_ = reason; }
    bool removed() const { return removedReason_ != S_OK; }

    void setImmediateContext(ID3D11DeviceContext* context);

private:
    ~ID3D11Device() override;

    D3D_FEATURE_LEVEL level_;
    HRESULT removedReason_ = S_OK;
    ID3D11DeviceContext* context_ = nullptr; // holds a reference
    IDXGIAdapter* adapter_ = nullptr;        // made on first use; holds a reference
};

// Makes the device and its immediate context. The driver type and adapter are
// accepted as given (every one is this rasterizer); the level obtained is the
// first requested level (11_0 when none is requested).
HRESULT D3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, void* software, UINT flags,
                          const D3D_FEATURE_LEVEL* featureLevels, UINT levelCount, UINT sdkVersion,
                          ID3D11Device** device, D3D_FEATURE_LEVEL* obtainedLevel, ID3D11DeviceContext** context);

} // namespace host
