/*
 * Keeps one texture referenced for as long as the view exists, so that the view can be bound for
 * sampling.
 */
#pragma once
// A shader resource view: the texture as pixel-shader input.

#include "host/d3d11/ComPtr.h"
#include "host/d3d11/ID3D11Texture2D.h"

namespace host {

class ID3D11ShaderResourceView : public IUnknown {
public:
    explicit ID3D11ShaderResourceView(ID3D11Texture2D* texture) : texture_(texture) {}

    void GetResource(ID3D11Resource** out) const
    {
        if (!out)
            return;
        *out = texture_.Get();
        if (*out)
            (*out)->AddRef();
    }

    // Adds no reference: the pointer is good only while something else keeps the texture alive.
    ID3D11Texture2D* texture() const { return texture_.Get(); }

private:
    ~ID3D11ShaderResourceView() override = default;

    ComPtr<ID3D11Texture2D> texture_;
};

} // namespace host
