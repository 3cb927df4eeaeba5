#pragma once
// Rasterizer state: solid fill, no culling, scissor test on or off.

#include "host/d3d11/IUnknown.h"

namespace host {

class ID3D11RasterizerState : public IUnknown {
public:
    explicit ID3D11RasterizerState(const D3D11_RASTERIZER_DESC& desc) : desc_(desc) {}

    // Solid fill without culling is all the rasterizer draws.
    static bool supported(const D3D11_RASTERIZER_DESC& desc)
    {
        return desc.FillMode == D3D11_FILL_SOLID && desc.CullMode == D3D11_CULL_NONE;
    }

    void GetDesc(D3D11_RASTERIZER_DESC* desc) const
    {
        if (desc)
            *desc = desc_;
    }
    bool scissorEnable() const { return desc_.ScissorEnable != FALSE; }

private:
    ~ID3D11RasterizerState() override = default;

    D3D11_RASTERIZER_DESC desc_;
};

} // namespace host
