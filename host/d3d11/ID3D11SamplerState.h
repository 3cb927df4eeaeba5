#pragma once
// A sampler: nearest point or bilinear filtering, wrapping on every axis.

#include "host/d3d11/IUnknown.h"
#include "host/raster/RasterTypes.h"

#include <optional>

namespace host {

class ID3D11SamplerState : public IUnknown {
public:
    ID3D11SamplerState(const D3D11_SAMPLER_DESC& desc, raster::FilterKind filter) : desc_(desc), filter_(filter) {}

    // The two filters the rasterizer implements, with wrap addressing; any
    // other description is refused.
    static std::optional<raster::FilterKind> classify(const D3D11_SAMPLER_DESC& desc)
    {
        if (desc.AddressU != D3D11_TEXTURE_ADDRESS_WRAP || desc.AddressV != D3D11_TEXTURE_ADDRESS_WRAP ||
            desc.AddressW != D3D11_TEXTURE_ADDRESS_WRAP)
            return std::nullopt;
        if (desc.Filter == D3D11_FILTER_MIN_MAG_MIP_POINT)
            return raster::FilterKind::Point;
        if (desc.Filter == D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT)
            return raster::FilterKind::Bilinear;
        return std::nullopt;
    }

    void GetDesc(D3D11_SAMPLER_DESC* desc) const
    {
        if (desc)
            *desc = desc_;
    }
    raster::FilterKind filter() const { return filter_; }

private:
    ~ID3D11SamplerState() override = default;

    D3D11_SAMPLER_DESC desc_;
    raster::FilterKind filter_;
};

} // namespace host
