#pragma once
// The vertex shader object: the built-in vertex routine ("vertex.my").

#include "host/d3d11/IUnknown.h"

namespace host {

class ID3D11VertexShader : public IUnknown {
private:
    ~ID3D11VertexShader() override = default;
};

} // namespace host
