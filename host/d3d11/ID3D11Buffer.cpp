/*
 * Makes main-memory buffers for the device's CreateBuffer. The description is checked in full
 * before anything is allocated, the new buffer starts zeroed, and initial data then overwrites all
 * ByteWidth bytes, so a caller gets either a complete buffer with its creation reference or a null
 * pointer and an error.
 */
#include "host/d3d11/ID3D11Buffer.h"

#include <cstring>
#include <new>

namespace host {
namespace {

// Far beyond what the engine asks for; keeps a bad size from exhausting memory.
constexpr UINT kMaxBufferBytes = 256u << 20;

bool validDesc(const D3D11_BUFFER_DESC& d)
{
    if (d.ByteWidth == 0 || d.ByteWidth > kMaxBufferBytes)
        return false;
    constexpr UINT knownBinds = D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER | D3D11_BIND_CONSTANT_BUFFER;
    if (d.BindFlags & ~knownBinds)
        return false;
    // Constant buffers come in whole 16-byte registers and bind alone.
    if ((d.BindFlags & D3D11_BIND_CONSTANT_BUFFER) && (d.ByteWidth % 16 != 0 || d.BindFlags != D3D11_BIND_CONSTANT_BUFFER))
        return false;
    switch (d.Usage) {
    case D3D11_USAGE_DEFAULT:
    case D3D11_USAGE_IMMUTABLE: return d.CPUAccessFlags == 0;
    // A dynamic buffer has to be bound to something, a staging one to nothing.
    case D3D11_USAGE_DYNAMIC: return d.CPUAccessFlags == D3D11_CPU_ACCESS_WRITE && d.BindFlags != 0;
    case D3D11_USAGE_STAGING: return d.BindFlags == 0 && d.CPUAccessFlags != 0;
    }
    return false;
}

} // namespace

HRESULT ID3D11Buffer::create(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial, ID3D11Buffer** out)
{
    if (out)
        *out = nullptr;
    if (!desc || !validDesc(*desc))
        return E_INVALIDARG;
    // An immutable buffer cannot be written later, so it has to arrive with its contents.
    if (desc->Usage == D3D11_USAGE_IMMUTABLE && !(initial && initial->pSysMem))
        return E_INVALIDARG;
    if (!out)
        return S_FALSE; // description checked, nothing made
    ID3D11Buffer* buffer = nullptr;
    // Covers both the object and its byte vector; *out is still null if either allocation fails.
    try {
        buffer = new ID3D11Buffer(*desc);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (initial && initial->pSysMem)
        std::memcpy(buffer->bytes_.data(), initial->pSysMem, desc->ByteWidth);
    *out = buffer;
    return S_OK;
}

} // namespace host
