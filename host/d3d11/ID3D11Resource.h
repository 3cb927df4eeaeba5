#pragma once
// Base of the two resource kinds, buffers and 2D textures.

#include "host/d3d11/IUnknown.h"

namespace host {

class ID3D11Resource : public IUnknown {
protected:
    ~ID3D11Resource() override = default;
};

} // namespace host
