#pragma once
// The DXGI factory: lists the adapter and makes swap chains. Making one starts
// SDL's video subsystem (its displays are the outputs); without any video
// driver the factory still works, with no outputs.

#include "host/d3d11/ComPtr.h"
#include "host/d3d11/IDXGIAdapter.h"

namespace host {

class IDXGISwapChain;

class IDXGIFactory : public IUnknown {
public:
    IDXGIFactory();

    // Adapter 0 is the CPU rasterizer; any other index is DXGI_ERROR_NOT_FOUND.
    HRESULT EnumAdapters(UINT index, IDXGIAdapter** out);
    // Makes a swap chain for a device on the description's window (see
    // IDXGISwapChain.h for what a null window or an offscreen driver means).
    HRESULT CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** out);
    // Kept for reading back; SDL never switches modes behind the program's back.
    HRESULT MakeWindowAssociation(HWND window, UINT flags);

    bool videoAvailable() const { return videoStarted_; }
    UINT windowAssociationFlags() const { return associationFlags_; }

private:
    ~IDXGIFactory() override;

    bool videoStarted_ = false;
    UINT associationFlags_ = 0;
};

HRESULT CreateDXGIFactory(IDXGIFactory** out);

} // namespace host
