/*
 * Presents the CPU renderer as a DXGI adapter and turns SDL display indices into output objects.
 * The adapter holds a reference to its factory from construction to destruction, because the
 * factory's video state decides whether displays are counted at all.
 */
#include "host/d3d11/IDXGIAdapter.h"

#include "host/d3d11/IDXGIFactory.h"

#include <SDL.h>

namespace host {

IDXGIAdapter::IDXGIAdapter(IDXGIFactory* factory) : factory_(factory)
{
    factory_->AddRef();
}

IDXGIAdapter::~IDXGIAdapter() { factory_->Release(); }

HRESULT IDXGIAdapter::GetDesc(DXGI_ADAPTER_DESC* desc) const
{
    if (!desc)
        return E_INVALIDARG;
    *desc = DXGI_ADAPTER_DESC{};
    const char16_t name[] = u"Software rasterizer";
    for (std::size_t i = 0; i < std::size(name); ++i)
        desc->Description[i] = name[i];
    // Textures live in main memory: report the system's memory as shared.
    const int megabytes = SDL_GetSystemRAM();
    // SDL counts in units of 2^20 bytes, so 2048 becomes 2147483648 bytes; the cast comes first to
    // shift in the wider type.
    desc->SharedSystemMemory = megabytes > 0 ? static_cast<SIZE_T>(megabytes) << 20 : 0;
    desc->AdapterLuid = {1, 0};
    return S_OK;
}

HRESULT IDXGIAdapter::EnumOutputs(UINT index, IDXGIOutput** out) const
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    const int displays = factory_->videoAvailable() ? SDL_GetNumVideoDisplays() : 0;
    if (static_cast<int>(index) >= displays || displays <= 0)
        return DXGI_ERROR_NOT_FOUND;
    *out = new IDXGIOutput(static_cast<int>(index));
    return S_OK;
}

HRESULT IDXGIAdapter::parentAs(IDXGIFactory** out) const
{
    if (!out)
        return E_INVALIDARG;
    *out = factory_;
    factory_->AddRef();
    return S_OK;
}

} // namespace host
