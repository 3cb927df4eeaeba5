/*
 * Ties SDL's video subsystem to the factory's lifetime and gives out adapters and swap chains.
 */
#include "host/d3d11/IDXGIFactory.h"

#include "host/d3d11/ID3D11Device.h"
#include "host/d3d11/IDXGISwapChain.h"

#include <SDL.h>

namespace host {

// A failed start is remembered rather than reported, and adapters then list no outputs.
IDXGIFactory::IDXGIFactory() { videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

IDXGIFactory::~IDXGIFactory()
{
    // SDL counts subsystem starts, so a quit may only match a start that succeeded.
    if (videoStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

HRESULT IDXGIFactory::EnumAdapters(UINT index, IDXGIAdapter** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (index != 0)
        return DXGI_ERROR_NOT_FOUND;
    *out = new IDXGIAdapter(this);
    return S_OK;
}

HRESULT IDXGIFactory::CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** out)
{
    if (out)
        *out = nullptr;
    // The cast yields null for a null device and for any other kind of object, so both are refused
    // below.
    auto* d3dDevice = dynamic_cast<ID3D11Device*>(device);
    if (!d3dDevice || !desc || !out)
        return E_INVALIDARG;
    return IDXGISwapChain::create(d3dDevice, *desc, out);
}

HRESULT IDXGIFactory::MakeWindowAssociation(HWND window, UINT flags)
{
    associationFlags_ = flags;
    return S_OK;
}

HRESULT CreateDXGIFactory(IDXGIFactory** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = new IDXGIFactory();
    return S_OK;
}

} // namespace host
