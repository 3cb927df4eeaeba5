#pragma once
// The DXGI side of the device: the adapter it runs on.

#include "host/d3d11/IDXGIAdapter.h"
#include "host/d3d11/IUnknown.h"

namespace host {

class IDXGIDevice : public IUnknown {
public:
    virtual HRESULT GetAdapter(IDXGIAdapter** out) = 0;

protected:
    ~IDXGIDevice() override = default;
};

} // namespace host
