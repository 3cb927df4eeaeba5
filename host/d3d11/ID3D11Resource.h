#pragma once
// Base of the two resource kinds, buffers and 2D textures.

#include "host/d3d11/IUnknown.h"

namespace host {

class ID3D11Resource : public IUnknown {
public:
    // Which of the two a resource is: told apart without a dynamic_cast,
    // since the engine updates a constant buffer before every draw.
    enum class Kind { Buffer, Texture2D };
    Kind kind() const { return kind_; }

protected:
    explicit ID3D11Resource(Kind kind) : kind_(kind) {}
    ~ID3D11Resource() override = default;

private:
    Kind kind_;
};

} // namespace host
