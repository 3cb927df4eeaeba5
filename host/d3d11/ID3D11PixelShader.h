#pragma once
// The pixel shader object: names one of the rasterizer's pixel routines.

#include "host/d3d11/IUnknown.h"
#include "host/raster/RasterTypes.h"

namespace host {

class ID3D11PixelShader : public IUnknown {
public:
    explicit ID3D11PixelShader(raster::PixelShaderKind kind) : kind_(kind) {}
    raster::PixelShaderKind kind() const { return kind_; }

private:
    ~ID3D11PixelShader() override = default;

    raster::PixelShaderKind kind_;
};

} // namespace host
