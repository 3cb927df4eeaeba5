/*
 * Checks texture descriptions and builds textures from the ones that pass. All argument checks run
 * before the allocation, so a refused request costs no memory and leaves the caller's pointer
 * null. Initial rows are then packed into the texture's own storage.
 */
#include "host/d3d11/ID3D11Texture2D.h"

#include <cstring>
#include <new>

namespace host {
namespace {

// At this limit a row takes 65536 bytes, so Width * 4 cannot overflow a UINT.
constexpr UINT kMaxDimension = 16384;

bool validDesc(const D3D11_TEXTURE2D_DESC& d)
{
    if (d.Width == 0 || d.Height == 0 || d.Width > kMaxDimension || d.Height > kMaxDimension)
        return false;
    // MipLevels 0 passes as well as 1; create stores either as 1.
    if (d.Format != DXGI_FORMAT_R8G8B8A8_UNORM || d.ArraySize != 1 || d.MipLevels > 1)
        return false;
    if (d.SampleDesc.Count != 1 || d.SampleDesc.Quality != 0 || d.MiscFlags != 0)
        return false;
    constexpr UINT knownBinds = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
    if (d.BindFlags & ~knownBinds)
        return false;
    switch (d.Usage) {
    case D3D11_USAGE_DEFAULT:
    case D3D11_USAGE_IMMUTABLE: return d.CPUAccessFlags == 0;
    case D3D11_USAGE_DYNAMIC:
        return d.CPUAccessFlags == D3D11_CPU_ACCESS_WRITE && d.BindFlags == D3D11_BIND_SHADER_RESOURCE;
    case D3D11_USAGE_STAGING: return d.BindFlags == 0 && d.CPUAccessFlags != 0;
    }
    return false;
}

} // namespace

HRESULT ID3D11Texture2D::create(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                ID3D11Texture2D** out)
{
    if (out)
        *out = nullptr;
    if (!desc || !validDesc(*desc))
        return E_INVALIDARG;
    const bool hasData = initial && initial->pSysMem;
    if (hasData && initial->SysMemPitch < desc->Width * 4)
        return E_INVALIDARG;
    if (desc->Usage == D3D11_USAGE_IMMUTABLE && !hasData)
        return E_INVALIDARG;
    // Without an out pointer the call only validates: S_FALSE says the arguments passed and
    // nothing was made.
    if (!out)
        return S_FALSE;
    D3D11_TEXTURE2D_DESC stored = *desc;
    stored.MipLevels = 1;
    ID3D11Texture2D* texture = nullptr;
    try {
        texture = new ID3D11Texture2D(stored);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (hasData) {
        const auto* src = static_cast<const std::uint8_t*>(initial->pSysMem);
        // Source rows may be padded: with Width 100 and SysMemPitch 512, row 2 is read from byte
        // 1024 and written at pixel 200.
        for (UINT y = 0; y < desc->Height; ++y)
            std::memcpy(texture->pixels_.data() + static_cast<std::size_t>(y) * desc->Width,
                        src + static_cast<std::size_t>(y) * initial->SysMemPitch, desc->Width * 4u);
    }
    *out = texture;
    return S_OK;
}

} // namespace host
