#pragma once
// The one adapter: the CPU rasterizer, whose outputs are the SDL displays.

#include "host/d3d11/ComPtr.h"
#include "host/d3d11/IDXGIOutput.h"

namespace host {

class IDXGIFactory;

class IDXGIAdapter : public IUnknown {
public:
    explicit IDXGIAdapter(IDXGIFactory* factory);

    HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) const;
    // Output `index`, or DXGI_ERROR_NOT_FOUND past the last display.
    HRESULT EnumOutputs(UINT index, IDXGIOutput** out) const;

    // The factory that made this adapter (a new reference).
    template <class T>
    HRESULT GetParent(T** out) const
    {
        return parentAs(out);
    }

private:
    ~IDXGIAdapter() override;
    HRESULT parentAs(IDXGIFactory** out) const;

    IDXGIFactory* factory_; // holds a reference
};

} // namespace host
