#pragma once
// A 2D texture of RGBA8 pixels (byte order R, G, B, A; rows top to bottom),
// one mip level. Default, dynamic and staging textures all live in main
// memory; a texture without initial data starts as transparent black.

#include "host/d3d11/ID3D11Resource.h"
#include "host/raster/RasterTypes.h"

#include <cstdint>
#include <vector>

namespace host {

// Draws a context has recorded but not drawn yet (see ID3D11DeviceContext).
class PendingDraws {
public:
    virtual void finishPendingDraws() = 0;

protected:
    ~PendingDraws() = default;
};

class ID3D11Texture2D : public ID3D11Resource {
public:
    static HRESULT create(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                          ID3D11Texture2D** out);

    void GetDesc(D3D11_TEXTURE2D_DESC* desc) const
    {
        if (desc)
            *desc = desc_;
    }

    const D3D11_TEXTURE2D_DESC& desc() const { return desc_; }
    int width() const { return static_cast<int>(desc_.Width); }
    int height() const { return static_cast<int>(desc_.Height); }
    // The pixels, once every recorded draw that writes or reads them is drawn.
    std::uint32_t* pixels()
    {
        settle();
        return pixels_.data();
    }
    const std::uint32_t* pixels() const
    {
        settle();
        return pixels_.data();
    }
    raster::PixelView view() { return {pixels(), width(), height(), width()}; }
    // The pixel store itself; the swap chain exchanges stores on present.
    std::vector<std::uint32_t>& storage()
    {
        settle();
        return pixels_;
    }

    // For the context that records draws: the pixels as they stand, and the
    // recorder to finish before anyone else touches them (null: none).
    raster::PixelView unsettledView() { return {pixels_.data(), width(), height(), width()}; }
    void setPendingDraws(PendingDraws* owner) { pending_ = owner; }
    PendingDraws* pendingDraws() const { return pending_; }

private:
    explicit ID3D11Texture2D(const D3D11_TEXTURE2D_DESC& desc)
        : ID3D11Resource(Kind::Texture2D), desc_(desc), pixels_(static_cast<std::size_t>(desc.Width) * desc.Height, 0u)
    {
    }
    ~ID3D11Texture2D() override = default;

    void settle() const
    {
        if (pending_)
            pending_->finishPendingDraws();
    }

    D3D11_TEXTURE2D_DESC desc_;
    std::vector<std::uint32_t> pixels_;
    PendingDraws* pending_ = nullptr;
};

} // namespace host
