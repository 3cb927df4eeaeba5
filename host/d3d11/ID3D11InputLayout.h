#pragma once
// The input layout object: only the engine's one vertex format exists
// (POSITION 3 x f32 at 0, COLOR R8G8B8A8_UNORM at 12, TEXCOORD 2 x f32 at 16).

#include "host/d3d11/IUnknown.h"

namespace host {

class ID3D11InputLayout : public IUnknown {
private:
    ~ID3D11InputLayout() override = default;
};

} // namespace host
