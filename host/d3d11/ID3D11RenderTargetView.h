/*
 * Holds a counted reference to one texture and hands it out either counted or borrowed.
 */
#pragma once
// A render target view: the texture as drawing target.

#include "host/d3d11/ComPtr.h"
#include "host/d3d11/ID3D11Texture2D.h"

namespace host {

class ID3D11RenderTargetView : public IUnknown {
public:
    explicit ID3D11RenderTargetView(ID3D11Texture2D* texture) : texture_(texture) {}

    void GetResource(ID3D11Resource** out) const
    {
        if (!out)
            return;
        *out = texture_.Get();
        // The caller receives its own reference and must release it, whereas texture() lends the
        // pointer without one.
        if (*out)
            (*out)->AddRef();
    }

    ID3D11Texture2D* texture() const { return texture_.Get(); }

private:
    ~ID3D11RenderTargetView() override = default;

    ComPtr<ID3D11Texture2D> texture_;
};

} // namespace host
