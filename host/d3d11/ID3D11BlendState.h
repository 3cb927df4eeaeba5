#pragma once
// One of the three blend equations the rasterizer implements.

#include "host/d3d11/IUnknown.h"
#include "host/raster/RasterTypes.h"

#include <optional>

namespace host {

class ID3D11BlendState : public IUnknown {
public:
    ID3D11BlendState(const D3D11_BLEND_DESC& desc, raster::BlendKind kind) : desc_(desc), kind_(kind) {}

    // The equation a description asks for, when it is one of: blending off or
    // ONE/ZERO/ADD (replace); colour SRC_ALPHA/INV_SRC_ALPHA with alpha
    // INV_DEST_ALPHA/ONE (modulated); colour SRC_ALPHA/ONE with alpha ONE/ONE
    // (additive). All with every channel written, render target 0 only.
    static std::optional<raster::BlendKind> classify(const D3D11_BLEND_DESC& desc)
    {
        if (desc.AlphaToCoverageEnable || desc.IndependentBlendEnable)
            return std::nullopt;
        const D3D11_RENDER_TARGET_BLEND_DESC& rt = desc.RenderTarget[0];
        if (rt.RenderTargetWriteMask != D3D11_COLOR_WRITE_ENABLE_ALL)
            return std::nullopt;
        if (!rt.BlendEnable)
            return raster::BlendKind::Replace;
        if (rt.BlendOp != D3D11_BLEND_OP_ADD || rt.BlendOpAlpha != D3D11_BLEND_OP_ADD)
            return std::nullopt;
        auto is = [&](D3D11_BLEND s, D3D11_BLEND d, D3D11_BLEND sa, D3D11_BLEND da) {
            return rt.SrcBlend == s && rt.DestBlend == d && rt.SrcBlendAlpha == sa && rt.DestBlendAlpha == da;
        };
        if (is(D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_BLEND_ZERO))
            return raster::BlendKind::Replace;
        if (is(D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_INV_DEST_ALPHA, D3D11_BLEND_ONE))
            return raster::BlendKind::AlphaModulated;
        if (is(D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE))
            return raster::BlendKind::AlphaAdditive;
        return std::nullopt;
    }

    void GetDesc(D3D11_BLEND_DESC* desc) const
    {
        if (desc)
            *desc = desc_;
    }
    raster::BlendKind kind() const { return kind_; }

private:
    ~ID3D11BlendState() override = default;

    D3D11_BLEND_DESC desc_;
    raster::BlendKind kind_;
};

} // namespace host
