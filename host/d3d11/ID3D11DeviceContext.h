#pragma once
// The immediate context: binds state and draws through host/raster.
//
// Drawing reads: the engine vertex routine with the view, projection and world
// matrices from vertex-shader constant buffers b0, b1 and b2 (64 bytes each;
// an unbound buffer reads as zeros), the pixel routine with the colorization
// colour from pixel-shader constant buffer b0 (four floats), the texture at
// slot t0 and the sampler at s0 (none bound: point sampling), vertex buffer 0,
// viewport 0, the bound rasterizer state's scissor switch with scissor
// rectangle 0, the blend state (none bound: replace) and render target 0.
// A draw missing its target, viewport, shaders, layout or vertex buffer draws
// nothing. Vertices outside their buffer read as zeros, as on the hardware.
//
// With more than one raster thread (host/raster/WorkerPool.h), clears and
// draws into one target are recorded (vertices already transformed) and drawn
// together, in bands over the threads, when anything needs their pixels: an
// access to the target's or a used texture's pixels (a present, Map,
// UpdateSubresource, CopyResource, a read-back), a draw into another target or
// one that samples the target, Flush, or the context's end. The pixels are
// exactly those of drawing each call at once, which is what one thread does
// (one thread records its clears only). A clear, or a quad that writes every
// pixel of the target (a full-screen background with the replace blend),
// drops what is recorded for the target before it, which could never show.

#include "host/d3d11/ComPtr.h"
#include "host/d3d11/ID3D11BlendState.h"
#include "host/d3d11/ID3D11Buffer.h"
#include "host/d3d11/ID3D11InputLayout.h"
#include "host/d3d11/ID3D11PixelShader.h"
#include "host/d3d11/ID3D11RasterizerState.h"
#include "host/d3d11/ID3D11RenderTargetView.h"
#include "host/d3d11/ID3D11SamplerState.h"
#include "host/d3d11/ID3D11ShaderResourceView.h"
#include "host/d3d11/ID3D11VertexShader.h"
#include "host/raster/DrawQueue.h"
#include "host/raster/Rasterizer.h"
#include "host/raster/WorkerPool.h"

#include <memory>

#include <vector>

namespace host {

class ID3D11DeviceContext : public IUnknown, public PendingDraws {
public:
    static constexpr UINT kConstantSlots = 14;
    static constexpr UINT kResourceSlots = 16;
    static constexpr UINT kSamplerSlots = 16;

    void IASetInputLayout(ID3D11InputLayout* layout);
    void IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                            const UINT* offsets);
    void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset);
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology);

    void VSSetShader(ID3D11VertexShader* shader, void* const* classInstances, UINT instanceCount);
    void VSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers);
    void PSSetShader(ID3D11PixelShader* shader, void* const* classInstances, UINT instanceCount);
    void PSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers);
    void PSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views);
    void PSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers);

    void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports);
    void RSSetScissorRects(UINT count, const D3D11_RECT* rects);
    void RSSetState(ID3D11RasterizerState* state);

    void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, void* depthStencilView);
    void OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4], UINT sampleMask);

    void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT colour[4]);
    void Draw(UINT vertexCount, UINT startVertex);
    // Strip topologies restart at the index 0xFFFF (16-bit) or 0xFFFFFFFF (32-bit).
    void DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex);

    // Subresource 0 only. WRITE_DISCARD maps dynamic buffers and textures;
    // READ, WRITE and READ_WRITE map staging resources with that CPU access.
    HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP mapType, UINT flags,
                D3D11_MAPPED_SUBRESOURCE* mapped);
    void Unmap(ID3D11Resource* resource, UINT subresource);
    // Default-usage buffers (byte range; constant buffers whole) and textures
    // (a rectangle of the box; a box outside the texture is ignored).
    void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box, const void* data,
                           UINT rowPitch, UINT depthPitch);
    // Same kind and size only; anything else is ignored.
    void CopyResource(ID3D11Resource* destination, ID3D11Resource* source);

    void ClearState();
    void Flush() { finishPendingDraws(); }

    void finishPendingDraws() override;

private:
    ~ID3D11DeviceContext() override;

    void draw(UINT count, UINT first, INT baseVertex, bool indexed);
    bool prepare(raster::DrawState& state);
    // Whether drawState_ (and prepared_) still say what prepare would.
    bool statePrepared();
    // Whether this draw or clear into `target` is recorded rather than drawn
    // now (on one thread, only when `evenOnOneThread`); finishes the recorded
    // ones first where the order needs it.
    bool record(ID3D11Texture2D* target, ID3D11Texture2D* source, bool evenOnOneThread = false);
    void markPending(ID3D11Texture2D* texture);

    ComPtr<ID3D11InputLayout> layout_;
    ComPtr<ID3D11Buffer> vertexBuffer_;
    UINT vertexStride_ = 0, vertexOffset_ = 0;
    ComPtr<ID3D11Buffer> indexBuffer_;
    DXGI_FORMAT indexFormat_ = DXGI_FORMAT_UNKNOWN;
    UINT indexOffset_ = 0;
    D3D11_PRIMITIVE_TOPOLOGY topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    ComPtr<ID3D11VertexShader> vertexShader_;
    ComPtr<ID3D11PixelShader> pixelShader_;
    ComPtr<ID3D11Buffer> vsConstants_[kConstantSlots];
    ComPtr<ID3D11Buffer> psConstants_[kConstantSlots];
    ComPtr<ID3D11ShaderResourceView> resources_[kResourceSlots];
    ComPtr<ID3D11SamplerState> samplers_[kSamplerSlots];
    D3D11_VIEWPORT viewport_{};
    bool hasViewport_ = false;
    D3D11_RECT scissor_{};
    ComPtr<ID3D11RasterizerState> rasterizerState_;
    ComPtr<ID3D11RenderTargetView> renderTarget_;
    ComPtr<ID3D11BlendState> blendState_;

    raster::Rasterizer rasterizer_;
    raster::DrawQueue queue_;
    std::unique_ptr<raster::WorkerPool> pool_;
    ID3D11Texture2D* queuedTarget_ = nullptr;
    std::vector<ComPtr<ID3D11Texture2D>> queuedTextures_; // kept alive until drawn
    raster::DrawState drawState_; // the state of the draw being made
    bool stateDirty_ = true;      // a binding prepare reads changed since it ran
    bool prepared_ = false;       // what prepare returned
    bool begun_ = false;          // rasterizer_ begun with drawState_ as it stands
    raster::KernelIsa begunIsa_ = raster::KernelIsa::Scalar;
    std::vector<raster::ClipVertex> transformed_; // from index lo of the draw on; may be longer
    std::vector<std::int64_t> elements_; // vertex index per draw element, or a strip cut
};

} // namespace host
