#pragma once
// A buffer in main memory: vertices, 16- or 32-bit indices or shader constants.

#include "host/d3d11/ID3D11Resource.h"

#include <cstdint>
#include <vector>

namespace host {

class ID3D11Buffer : public ID3D11Resource {
public:
    // Checks the description (size, usage, binding and CPU access the engine
    // uses) and makes the buffer, zero-filled or from the initial data.
    static HRESULT create(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial, ID3D11Buffer** out);

    void GetDesc(D3D11_BUFFER_DESC* desc) const
    {
        if (desc)
            *desc = desc_;
    }

    const D3D11_BUFFER_DESC& desc() const { return desc_; }
    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

private:
    ID3D11Buffer(const D3D11_BUFFER_DESC& desc) : ID3D11Resource(Kind::Buffer), desc_(desc), bytes_(desc.ByteWidth, 0) {}
    ~ID3D11Buffer() override = default;

    D3D11_BUFFER_DESC desc_;
    std::vector<std::uint8_t> bytes_;
};

} // namespace host
