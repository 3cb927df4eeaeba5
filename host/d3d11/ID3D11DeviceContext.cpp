/*
 * Keeps the bound pipeline state and turns draws into transformed points, lines, triangles and
 * quads, which go to the rasterizer at once or into a queue drawn later by a worker pool. Setters
 * raise stateDirty_ when something that feeds raster::DrawState changes; the next draw then
 * rebuilds that state through prepare, and otherwise reuses it once statePrepared has compared the
 * rest. A draw decodes its indices, runs the vertex routine over the range they span, then asks
 * record whether to queue. The queue holds work for one target at a time, and the textures it
 * writes or reads stay marked and referenced until finishPendingDraws has run it.
 */
#include "host/d3d11/ID3D11DeviceContext.h"

#include "host/raster/BuiltinShaders.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace host {
namespace {

// Binding what is bound already leaves the reference count alone: engines
// rebind the same texture and blend state before every draw, and each count
// change is an atomic operation. Returns whether the slot changed.
template <class T>
bool bindOne(ComPtr<T>& slot, T* item)
{
    if (slot.Get() == item)
        return false;
    slot = item;
    return true;
}

// Slots past the end of the array are ignored, and a null `items` unbinds the range. The `|=` does
// not short-circuit, so the remaining slots are still bound after the first change.
template <class T, std::size_t N>
bool bindSlots(ComPtr<T> (&slots)[N], UINT start, UINT count, T* const* items)
{
    bool changed = false;
    for (UINT i = 0; i < count && start + i < N; ++i)
        changed |= bindOne(slots[start + i], items ? items[i] : nullptr);
    return changed;
}

// Reads `count` floats from the start of a constant buffer; zeros where there is none.
void readFloats(const ComPtr<ID3D11Buffer>& buffer, float* out, std::size_t count)
{
    // A buffer too short for `count` floats gives all zeros, not a partial read.
    if (buffer && buffer->size() >= count * sizeof(float))
        std::memcpy(out, buffer->data(), count * sizeof(float));
    else
        std::fill(out, out + count, 0.0f);
}

// Cannot collide with a real element: a 32-bit index plus a 32-bit base vertex stays far above
// INT64_MIN, even when the sum is negative.
constexpr std::int64_t kStripCut = INT64_MIN;

// Where a draw's primitives go: straight to the rasterizer, or into the queue.
struct PrimitiveSink {
    // Used when `queue` is null; it must then have been begun with the draw's state.
    raster::Rasterizer* raster;
    raster::DrawQueue* queue;
    void point(const raster::ClipVertex& a) { queue ? queue->point(a) : raster->drawPoint(a); }
    void line(const raster::ClipVertex& a, const raster::ClipVertex& b)
    {
        queue ? queue->line(a, b) : raster->drawLine(a, b);
    }
    void triangle(const raster::ClipVertex& a, const raster::ClipVertex& b, const raster::ClipVertex& c)
    {
        queue ? queue->triangle(a, b, c) : raster->drawTriangle(a, b, c);
    }
    void quad(const raster::ClipVertex& a, const raster::ClipVertex& b, const raster::ClipVertex& c,
              const raster::ClipVertex& d)
    {
        queue ? queue->quad(a, b, c, d) : raster->drawQuad(a, b, c, d);
    }
};

// The kind is checked before the downcast, so null or a resource of another kind gives null and
// callers can try one type after the other.
ID3D11Texture2D* asTexture(ID3D11Resource* r)
{
    return r && r->kind() == ID3D11Resource::Kind::Texture2D ? static_cast<ID3D11Texture2D*>(r) : nullptr;
}
ID3D11Buffer* asBuffer(ID3D11Resource* r)
{
    return r && r->kind() == ID3D11Resource::Kind::Buffer ? static_cast<ID3D11Buffer*>(r) : nullptr;
}

// The discard and no-overwrite maps need a dynamic resource with CPU write access; the read and
// write maps need a staging one with the matching access bits. Any other combination, default
// usage included, is refused.
bool canMap(D3D11_USAGE usage, UINT cpuAccess, D3D11_MAP type)
{
    switch (type) {
    case D3D11_MAP_WRITE_DISCARD:
    case D3D11_MAP_WRITE_NO_OVERWRITE:
        return usage == D3D11_USAGE_DYNAMIC && (cpuAccess & D3D11_CPU_ACCESS_WRITE);
    case D3D11_MAP_READ: return usage == D3D11_USAGE_STAGING && (cpuAccess & D3D11_CPU_ACCESS_READ);
    case D3D11_MAP_WRITE: return usage == D3D11_USAGE_STAGING && (cpuAccess & D3D11_CPU_ACCESS_WRITE);
    case D3D11_MAP_READ_WRITE:
        return usage == D3D11_USAGE_STAGING && (cpuAccess & D3D11_CPU_ACCESS_READ) &&
               (cpuAccess & D3D11_CPU_ACCESS_WRITE);
    }
    return false;
}

} // namespace

void ID3D11DeviceContext::IASetInputLayout(ID3D11InputLayout* layout) { stateDirty_ |= bindOne(layout_, layout); }

void ID3D11DeviceContext::IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers,
                                             const UINT* strides, const UINT* offsets)
{
    // Only slot 0 feeds the engine's one vertex format.
    if (startSlot != 0 || count == 0)
        return;
    stateDirty_ |= bindOne(vertexBuffer_, buffers ? buffers[0] : nullptr);
    // Stride and offset do not raise stateDirty_: they are not part of the DrawState, and draw
    // reads them afresh on each call.
    vertexStride_ = strides ? strides[0] : 0;
    vertexOffset_ = offsets ? offsets[0] : 0;
}

void ID3D11DeviceContext::IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset)
{
    // The result is dropped on purpose: indices are decoded anew in each indexed draw, so a new
    // index buffer leaves the prepared state valid.
    bindOne(indexBuffer_, buffer);
    indexFormat_ = format;
    indexOffset_ = offset;
}

void ID3D11DeviceContext::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) { topology_ = topology; }

void ID3D11DeviceContext::VSSetShader(ID3D11VertexShader* shader, void* const*, UINT)
{
    stateDirty_ |= bindOne(vertexShader_, shader);
}

void ID3D11DeviceContext::VSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers)
{
    // These hold the matrices, which draw reads on each call, so a change here does not force a
    // new prepare. That keeps runs of draws that differ just in their world matrix cheap.
    bindSlots(vsConstants_, startSlot, count, buffers);
}

void ID3D11DeviceContext::PSSetShader(ID3D11PixelShader* shader, void* const*, UINT)
{
    stateDirty_ |= bindOne(pixelShader_, shader);
}

void ID3D11DeviceContext::PSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers)
{
    // This flags a change of binding. New contents in a buffer that stays bound are noticed by
    // statePrepared, which compares the colorization values.
    stateDirty_ |= bindSlots(psConstants_, startSlot, count, buffers);
}

void ID3D11DeviceContext::PSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views)
{
    stateDirty_ |= bindSlots(resources_, startSlot, count, views);
}

void ID3D11DeviceContext::PSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers)
{
    stateDirty_ |= bindSlots(samplers_, startSlot, count, samplers);
}

void ID3D11DeviceContext::RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports)
{
    stateDirty_ = true;
    // With no viewport given, prepare fails and draws do nothing until one is set again. Viewports
    // after the first are ignored.
    hasViewport_ = count > 0 && viewports;
    if (hasViewport_)
        viewport_ = viewports[0];
}

void ID3D11DeviceContext::RSSetScissorRects(UINT count, const D3D11_RECT* rects)
{
    stateDirty_ = true;
    scissor_ = count > 0 && rects ? rects[0] : D3D11_RECT{};
}

void ID3D11DeviceContext::RSSetState(ID3D11RasterizerState* state) { stateDirty_ |= bindOne(rasterizerState_, state); }

void ID3D11DeviceContext::OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, void*)
{
    // Views after the first are ignored. Switching targets does not draw what is queued for the
    // old one; record does that when the next draw or clear names a different target.
    stateDirty_ |= bindOne(renderTarget_, count > 0 && views ? views[0] : nullptr);
}

void ID3D11DeviceContext::OMSetBlendState(ID3D11BlendState* state, const FLOAT*, UINT)
{
    stateDirty_ |= bindOne(blendState_, state);
}

// Marked textures point back at this context, so the queue must be drawn and the marks removed
// before it goes away.
ID3D11DeviceContext::~ID3D11DeviceContext() { finishPendingDraws(); }

void ID3D11DeviceContext::finishPendingDraws()
{
    if (!queue_.empty()) {
        // One thread records clears only, and draws them here itself.
        const int threads = raster::rasterThreads();
        // The pool is made on first use and replaced when the thread count setting has changed
        // since.
        if (!pool_ || pool_->threads() != threads)
            pool_ = std::make_unique<raster::WorkerPool>(threads);
        queue_.run(*pool_);
    }
    // Done even when the queue is empty, because record marks textures before anything is queued
    // and a discard can empty the queue afterwards. The references are dropped after the run,
    // since the queued states hold pointers into these textures' pixels.
    for (const ComPtr<ID3D11Texture2D>& t : queuedTextures_)
        t->setPendingDraws(nullptr);
    queuedTextures_.clear();
    queuedTarget_ = nullptr;
}

// Registers this context as the one with undrawn work on the texture. The early return keeps a
// texture from being listed twice.
void ID3D11DeviceContext::markPending(ID3D11Texture2D* texture)
{
    if (!texture || texture->pendingDraws() == this)
        return;
    // The other context must finish before the mark is set: finishing resets the mark to null and
    // would wipe out ours.
    if (PendingDraws* other = texture->pendingDraws())
        other->finishPendingDraws();
    texture->setPendingDraws(this);
    // The list entry holds a reference, so the caller may release the texture while draws that use
    // it are still queued.
    queuedTextures_.emplace_back(texture);
}

// Decides whether the coming work is queued (true) or drawn at once by the caller (false), and
// finishes earlier work where order demands it. `evenOnOneThread` lets a clear be queued when
// draws would not be.
bool ID3D11DeviceContext::record(ID3D11Texture2D* target, ID3D11Texture2D* source, bool evenOnOneThread)
{
    const bool oneThread = raster::rasterThreads() <= 1 && !evenOnOneThread;
    if (oneThread && queue_.empty() && queuedTextures_.empty()) {
        queuedTarget_ = nullptr; // all that finishing would do: nothing is recorded
        return false;
    }
    // The queue is drawn first if it belongs to another target, if the new draw samples the queued
    // target, or if another context has work pending on the target. For example, after drawing
    // into A, a draw into B that samples A finds queuedTarget_ == A and so reads A's finished
    // pixels. On one thread, a queued clear is drawn here before the caller draws directly.
    if (oneThread || (queuedTarget_ && queuedTarget_ != target) || (source && source == queuedTarget_) ||
        (target->pendingDraws() != nullptr && target->pendingDraws() != this)) {
        finishPendingDraws();
        if (oneThread)
            return false;
    }
    queuedTarget_ = target;
    markPending(target);
    markPending(source);
    return true;
}

void ID3D11DeviceContext::ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT colour[4])
{
    if (!view || !view->texture() || !colour)
        return;
    const std::uint32_t word = raster::packUnorm(colour);
    ID3D11Texture2D* t = view->texture();
    // Recorded even on one thread: a frame commonly clears and then draws a
    // background over all of it, and the clear is then never drawn.
    record(t, nullptr, true);
    // Whatever is recorded for the target before is covered whole: a frame
    // commonly clears at its start and again with its scene's colour.
    queue_.discard();
    // The order is record, discard, clear. record has already drawn the queue if it held another
    // target's work, so the discard drops nothing but work for this texture; discarding first
    // would lose the other target's draws.
    queue_.clear(t->unsettledView(), word);
}

// Fills the state from the current bindings, and returns false if something a draw cannot do
// without is missing. The vertex shader, layout and vertex buffer are checked here for presence
// alone; the vertex data is read later, in draw.
bool ID3D11DeviceContext::prepare(raster::DrawState& state)
{
    if (!renderTarget_ || !renderTarget_->texture() || !hasViewport_ || !vertexShader_ || !pixelShader_ ||
        !layout_ || !vertexBuffer_)
        return false;
    state.target = renderTarget_->texture()->unsettledView();
    state.viewport = {viewport_.TopLeftX, viewport_.TopLeftY, viewport_.Width, viewport_.Height};
    state.scissorEnable = rasterizerState_ && rasterizerState_->scissorEnable();
    state.scissor = {scissor_.left, scissor_.top, scissor_.right, scissor_.bottom};
    state.shader = pixelShader_->kind();
    // Unbound optional state has defaults: no blend state replaces the target's pixels, no sampler
    // means point filtering, and no texture leaves an empty view.
    state.blend = blendState_ ? blendState_->kind() : raster::BlendKind::Replace;
    state.filter = samplers_[0] ? samplers_[0]->filter() : raster::FilterKind::Point;
    if (resources_[0] && resources_[0]->texture()) {
        ID3D11Texture2D* t = resources_[0]->texture();
        state.texture = {t->unsettledView().pixels, t->width(), t->height(), t->width()};
    } else {
        state.texture = {};
    }
    readFloats(psConstants_[0], state.colorization, 4);
    return true;
}

// True means that drawState_ and prepared_ still hold for the current bindings; it does not mean
// that the draw can go ahead, which prepared_ tells.
bool ID3D11DeviceContext::statePrepared()
{
    // Draws come in runs that rebind nothing but the world matrix: their
    // state is that of the draw before, unless a binding changed, the
    // colorization was written, or a present swapped the target's or the
    // texture's pixels.
    if (stateDirty_)
        return false;
    if (!prepared_)
        return true; // and prepare would fail again
    float colour[4];
    readFloats(psConstants_[0], colour, 4);
    ID3D11Texture2D* source = resources_[0] ? resources_[0]->texture() : nullptr;
    // The comparison is bytewise, so 0.0 against -0.0 counts as a change and merely costs another
    // prepare. renderTarget_ can be dereferenced here because the last prepare succeeded and no
    // binding has changed since.
    return std::memcmp(colour, drawState_.colorization, sizeof colour) == 0 &&
           renderTarget_->texture()->unsettledView().pixels == drawState_.target.pixels &&
           (source ? source->unsettledView().pixels : nullptr) == drawState_.texture.pixels;
}

void ID3D11DeviceContext::Draw(UINT vertexCount, UINT startVertex) { draw(vertexCount, startVertex, 0, false); }

void ID3D11DeviceContext::DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex)
{
    draw(indexCount, startIndex, baseVertex, true);
}

// Shared by both draw calls. `first` is the start vertex of a plain draw but the start index of an
// indexed one, and `baseVertex` matters just for the latter.
void ID3D11DeviceContext::draw(UINT count, UINT first, INT baseVertex, bool indexed)
{
    if (count == 0 || topology_ == D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED)
        return;
    // Recorded draws are begun band by band when they are drawn; here the
    // rasterizer is only needed to draw now, or to see a quad cover the target.
    const bool recording = raster::rasterThreads() > 1;
    // Kept from draw to draw: every field is set again, and a fresh one
    // would be zeroed first.
    raster::DrawState& state = drawState_;
    if (!statePrepared()) {
        prepared_ = prepare(state);
        stateDirty_ = false;
        // A rebuilt state makes the rasterizer's setup stale, so a draw that is not queued must
        // begin it again.
        begun_ = false;
    }
    if (!prepared_)
        return;
    // The rasterizer is begun again only for a new state (or kernel set).
    if (!recording && !(begun_ && begunIsa_ == raster::kernelIsa())) {
        // If begin fails, begun_ stays false: this draw is skipped and the next one tries again.
        begunIsa_ = raster::kernelIsa();
        begun_ = rasterizer_.begin(state);
        if (!begun_)
            return;
    }
    if (indexed && (!indexBuffer_ || (indexFormat_ != DXGI_FORMAT_R16_UINT && indexFormat_ != DXGI_FORMAT_R32_UINT)))
        return;

    // The vertex index of every element of an indexed draw (the others read
    // first, first + 1, ...: no list is needed).
    const bool strip = topology_ == D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP ||
                       topology_ == D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP;
    if (indexed) {
        elements_.resize(count);
        const std::size_t width = indexFormat_ == DXGI_FORMAT_R16_UINT ? 2 : 4;
        const std::uint8_t* data = indexBuffer_->data();
        const std::size_t size = indexBuffer_->size();
        // The cut value restarts a strip. In list topologies the same number is an ordinary index.
        const std::uint32_t cut = width == 2 ? 0xFFFFu : 0xFFFFFFFFu;
        for (UINT k = 0; k < count; ++k) {
            // Widened to size_t before multiplying, so that a large start index does not wrap in
            // 32 bits. With offset 4, first 3 and 16-bit indices, element 0 is read at byte 4 + 3
            // * 2 = 10.
            const std::size_t at = indexOffset_ + (static_cast<std::size_t>(first) + k) * width;
            std::uint32_t index = 0; // indices past the buffer read as 0
            if (at + width <= size)
                index = width == 2 ? static_cast<std::uint32_t>(data[at] | data[at + 1] << 8)
                                   : static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
                                         static_cast<std::uint32_t>(data[at + 2]) << 16 |
                                         static_cast<std::uint32_t>(data[at + 3]) << 24;
            // The cut is tested on the raw index, before the base vertex is added. A negative base
            // can give a negative element, which later counts as missing.
            elements_[k] = strip && index == cut ? kStripCut : static_cast<std::int64_t>(index) + baseVertex;
        }
    }

    // Run the vertex routine once over the range of vertices the draw uses
    // that exist in the buffer; any other index reads a zeroed vertex.
    float view[16], projection[16], world[16];
    // The slot order is view, projection, world, while the shader's constructor takes world, view,
    // projection.
    readFloats(vsConstants_[0], view, 16);
    readFloats(vsConstants_[1], projection, 16);
    readFloats(vsConstants_[2], world, 16);
    const raster::EngineVertexShader shader(world, view, projection);
    const std::size_t stride = vertexStride_;
    const std::size_t vbSize = vertexBuffer_->size();
    const std::int64_t end = static_cast<std::int64_t>(first) + count;
    // Number of vertices that lie wholly inside the buffer. A vertex needs kEngineVertexStride
    // bytes from its start whatever the stride, hence the + 1: if that constant were 24, a
    // 100-byte buffer with stride 24 and offset 0 would give (100 - 24) / 24 + 1 = 4. The size
    // check ahead of the division keeps the unsigned subtraction from wrapping. With a zero
    // stride, vertex 0 alone counts as present.
    std::int64_t available = 0;
    if (!indexed && stride != 0 && vertexOffset_ + static_cast<std::size_t>(end - 1) * stride + raster::kEngineVertexStride <= vbSize)
        available = end; // all there (the common case, found without a division)
    else if (vbSize >= vertexOffset_ + static_cast<std::size_t>(raster::kEngineVertexStride))
        available = stride == 0 ? 1 : static_cast<std::int64_t>((vbSize - vertexOffset_ - raster::kEngineVertexStride) / stride + 1);
    // This starting pair is an empty range: if no vertex is found, nothing is transformed and each
    // lookup falls through to the zeroed vertex.
    std::int64_t lo = INT64_MAX, hi = -1;
    bool missing = false;
    if (!indexed) {
        // first, first + 1, ...: the part below `available` is there.
        if (static_cast<std::int64_t>(first) < available) {
            lo = first;
            hi = std::min(end, available) - 1;
        }
        missing = end > available;
    } else {
        // The range spans the lowest to the highest index present, gaps included: indices 10 and
        // 13 cause four vertices to be transformed. Cuts are not vertices, so they do not count as
        // missing.
        for (std::int64_t e : elements_) {
            if (e >= 0 && e < available) {
                lo = std::min(lo, e);
                hi = std::max(hi, e);
            } else {
                missing = missing || e != kStripCut;
            }
        }
    }
    static const std::uint8_t zeros[raster::kEngineVertexStride] = {};
    // This is the vertex routine's output for all-zero input, not a zero clip position, and it is
    // worked out just when some element needs it.
    const raster::ClipVertex zeroVertex = missing ? shader.run(zeros) : raster::ClipVertex{};
    if (hi >= lo) {
        // The buffer grows but does not shrink, so entries past this draw's range are left over
        // from earlier draws.
        if (transformed_.size() < static_cast<std::size_t>(hi - lo + 1))
            transformed_.resize(static_cast<std::size_t>(hi - lo + 1));
        shader.runAll(vertexBuffer_->data() + vertexOffset_ + static_cast<std::size_t>(lo) * stride, stride,
                      static_cast<std::size_t>(hi - lo + 1), transformed_.data());
    }
    // The vertex of element k of the draw.
    auto vertex = [&](std::size_t k) -> const raster::ClipVertex& {
        // transformed_ starts at vertex `lo`, hence the subtraction. Every present vertex the draw
        // names lies within lo to hi, so anything outside is missing.
        const std::int64_t e = indexed ? elements_[k] : static_cast<std::int64_t>(first + k);
        return e >= lo && e <= hi ? transformed_[static_cast<std::size_t>(e - lo)] : zeroVertex;
    };
    // `indexed` must be tested first: in a plain draw elements_ still holds the indices of an
    // earlier draw, or is too short.
    auto isCut = [&](std::size_t k) { return indexed && elements_[k] == kStripCut; };

    ID3D11Texture2D* source = resources_[0] ? resources_[0]->texture() : nullptr;
    ID3D11Texture2D* target = renderTarget_->texture();
    const std::size_t n = count;
    // A four-element strip containing a cut is not a quad. The flag also guards the overwrite test
    // below, which needs a begun rasterizer; when recording, the rasterizer has not been begun for
    // this draw, so the test begins it itself.
    const bool quad = topology_ == D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP && n == 4 &&
                      (!indexed || std::find(elements_.begin(), elements_.begin() + 4, kStripCut) == elements_.begin() + 4);
    // What is recorded for the target and not drawn yet would be covered
    // whole by this quad: it is dropped (unless the quad reads the target).
    if (quad && queuedTarget_ == target && source != target && !queue_.empty() &&
        state.blend == raster::BlendKind::Replace && (!recording || rasterizer_.begin(state)) &&
        rasterizer_.quadOverwritesTarget(vertex(0), vertex(1), vertex(2), vertex(3)))
        queue_.discard();
    // record comes after the drop above because on one thread it draws whatever is still queued,
    // and a clear that this quad covers would then be drawn for nothing.
    PrimitiveSink sink{&rasterizer_, nullptr};
    if (record(target, source)) {
        // Must follow record, which may just have run the queue for earlier work; the primitives
        // below belong to the state given here.
        queue_.begin(state);
        sink.queue = &queue_;
    }
    switch (topology_) {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST:
        for (std::size_t k = 0; k < n; ++k)
            sink.point(vertex(k));
        break;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST:
        for (std::size_t k = 0; k + 1 < n; k += 2)
            sink.line(vertex(k), vertex(k + 1));
        break;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST:
        // One or two leftover vertices are ignored: seven vertices give two triangles.
        for (std::size_t k = 0; k + 2 < n; k += 3)
            sink.triangle(vertex(k), vertex(k + 1), vertex(k + 2));
        break;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
        // The engine's quads are four-vertex strips: drawn as one polygon.
        if (quad) {
            sink.quad(vertex(0), vertex(1), vertex(2), vertex(3));
            break;
        }
        [[fallthrough]];
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP: {
        const bool lines = topology_ == D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP;
        // Position of the first element after the latest cut. Counting from here restarts both the
        // joining of vertices and the alternation of triangle order.
        std::size_t runStart = 0;
        for (std::size_t k = 0; k < n; ++k) {
            if (isCut(k)) {
                runStart = k + 1;
                continue;
            }
            const std::size_t inRun = k - runStart;
            if (lines && inRun >= 1) {
                sink.line(vertex(k - 1), vertex(k));
            } else if (!lines && inRun >= 2) {
                // Every other triangle of a strip is listed in the opposite order.
                const bool odd = (inRun - 2) % 2 == 1;
                // For elements 0 1 2 3 cut 5 6 7 this draws (0,1,2), then (2,1,3) with its first
                // two swapped so that both face the same way. The cut at position 4 sets runStart
                // to 5, so (5,6,7) is the first of a new run and is not swapped.
                sink.triangle(vertex(odd ? k - 1 : k - 2), vertex(odd ? k - 2 : k - 1), vertex(k));
            }
        }
        break;
    }
    default: break;
    }
}

HRESULT ID3D11DeviceContext::Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP mapType, UINT flags,
                                 D3D11_MAPPED_SUBRESOURCE* mapped)
{
    // This refusal leaves *mapped untouched; the later ones leave it reset, so that no old pointer
    // remains in it.
    if (!mapped || subresource != 0)
        return E_INVALIDARG;
    *mapped = D3D11_MAPPED_SUBRESOURCE{};
    if (ID3D11Buffer* b = asBuffer(resource)) {
        if (!canMap(b->desc().Usage, b->desc().CPUAccessFlags, mapType))
            return E_INVALIDARG;
        mapped->pData = b->data();
        // A buffer has no rows, so both pitches report its whole size.
        mapped->RowPitch = mapped->DepthPitch = static_cast<UINT>(b->size());
        return S_OK;
    }
    if (ID3D11Texture2D* t = asTexture(resource)) {
        if (!canMap(t->desc().Usage, t->desc().CPUAccessFlags, mapType))
            return E_INVALIDARG;
        mapped->pData = t->pixels();
        // Four bytes a pixel and no padding between rows: a 100 by 50 texture reports pitches of
        // 400 and 20000.
        mapped->RowPitch = static_cast<UINT>(t->width()) * 4u;
        mapped->DepthPitch = mapped->RowPitch * static_cast<UINT>(t->height());
        return S_OK;
    }
    return E_INVALIDARG;
}

// Map hands out the resource's own memory rather than a copy, so there is nothing to write back.
void ID3D11DeviceContext::Unmap(ID3D11Resource*, UINT) {}

// Invalid requests are dropped silently, as there is no result to report them with. Resources of
// other than default usage are left unchanged; those are written through Map.
void ID3D11DeviceContext::UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box,
                                            const void* data, UINT rowPitch, UINT)
{
    if (!data || subresource != 0)
        return;
    if (ID3D11Buffer* b = asBuffer(resource)) {
        if (b->desc().Usage != D3D11_USAGE_DEFAULT)
            return;
        if (!box) {
            // Reads size() bytes, so the caller's data must be at least as long as the buffer.
            std::memcpy(b->data(), data, b->size());
            return;
        }
        // In a buffer the box's left and right are byte offsets, right being exclusive. A constant
        // buffer accepts no partial update.
        if ((b->desc().BindFlags & D3D11_BIND_CONSTANT_BUFFER) || box->left >= box->right || box->right > b->size())
            return;
        std::memcpy(b->data() + box->left, data, box->right - box->left);
        return;
    }
    ID3D11Texture2D* t = asTexture(resource);
    if (!t || t->desc().Usage != D3D11_USAGE_DEFAULT)
        return;
    const UINT w = static_cast<UINT>(t->width()), h = static_cast<UINT>(t->height());
    D3D11_BOX whole;
    whole.right = w;
    whole.bottom = h;
    const D3D11_BOX& r = box ? *box : whole;
    if (r.left >= r.right || r.top >= r.bottom || r.right > w || r.bottom > h || r.front != 0 || r.back != 1)
        return;
    const UINT rowBytes = (r.right - r.left) * 4u;
    // A pitch shorter than a row would make the source rows overlap. A longer one is fine, and its
    // padding is skipped.
    if (rowPitch < rowBytes)
        return;
    const auto* src = static_cast<const std::uint8_t*>(data);
    // The destination steps in pixels and the source in bytes, and the source data begins at the
    // box's corner, not the texture's. In a texture 8 wide, a box at left 2, top 1 writes its
    // first source row from pixel 1 * 8 + 2 = 10.
    for (UINT y = r.top; y < r.bottom; ++y)
        std::memcpy(t->pixels() + static_cast<std::size_t>(y) * w + r.left,
                    src + static_cast<std::size_t>(y - r.top) * rowPitch, rowBytes);
}

void ID3D11DeviceContext::CopyResource(ID3D11Resource* destination, ID3D11Resource* source)
{
    // Copying a resource onto itself is skipped: it would change nothing, and memcpy does not
    // allow overlapping ranges.
    if (!destination || !source || destination == source)
        return;
    ID3D11Buffer* db = asBuffer(destination);
    ID3D11Buffer* sb = asBuffer(source);
    if (db && sb) {
        // Buffers of different sizes are left alone rather than copied in part.
        if (db->size() == sb->size())
            std::memcpy(db->data(), sb->data(), db->size());
        return;
    }
    ID3D11Texture2D* dt = asTexture(destination);
    ID3D11Texture2D* st = asTexture(source);
    // Equal dimensions are required because the copy runs over the whole source storage and does
    // not check the destination's length. A buffer paired with a texture ends here too, with
    // nothing copied.
    if (dt && st && dt->width() == st->width() && dt->height() == st->height())
        std::copy(st->storage().begin(), st->storage().end(), dt->storage().begin());
}

void ID3D11DeviceContext::ClearState()
{
    // Without this the next draw could reuse drawState_, whose pixel pointers belong to textures
    // released below. Draws already queued are not affected: queuedTextures_ keeps their textures
    // alive.
    stateDirty_ = true;
    layout_ = nullptr;
    vertexBuffer_ = nullptr;
    vertexStride_ = vertexOffset_ = 0;
    indexBuffer_ = nullptr;
    indexFormat_ = DXGI_FORMAT_UNKNOWN;
    indexOffset_ = 0;
    topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    vertexShader_ = nullptr;
    pixelShader_ = nullptr;
    for (auto& c : vsConstants_)
        c = nullptr;
    for (auto& c : psConstants_)
        c = nullptr;
    for (auto& r : resources_)
        r = nullptr;
    for (auto& s : samplers_)
        s = nullptr;
    // viewport_ keeps its old values, but prepare refuses to draw while this flag is false.
    hasViewport_ = false;
    scissor_ = D3D11_RECT{};
    rasterizerState_ = nullptr;
    renderTarget_ = nullptr;
    blendState_ = nullptr;
}

} // namespace host
