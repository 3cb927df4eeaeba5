/*
 * Keeps vertices in main memory and turns them into Direct3D 11 draw calls. The constructor or
 * setup() allocates the array, callers write into it and set dirty, and draw() creates missing GPU
 * buffers, uploads changed vertices, binds state and submits. The bound shader and texture are
 * remembered in the shared graphics service, so what one buffer binds decides what the next can
 * skip. The GPU buffers can be dropped between draws because the array and the index pattern
 * suffice to rebuild them, provided dirty is set again.
 */
#include "engine/render/VertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/NameHash.h"
#include "engine/core/Vek.h"
#include "engine/platform/FrameCounter.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/Texture.h"

namespace {

// The cast to BasicLink comes before the type is lost in void*, so the pointer has to be turned
// back through BasicLink* and not through VertexBuffer*.
void* makeVertexBuffer() { return static_cast<BasicLink*>(new VertexBuffer()); }

} // namespace

ClassInfo& VertexBuffer::staticClassInfo() {
    static ClassInfo record(classNameHash(U"VertexBuffer"), U"VertexBuffer", &VekBase::staticClassInfo(),
                            sizeof(VertexBuffer), makeVertexBuffer);
    return record;
}

ClassInfo* VertexBuffer::classInfo() const { return &staticClassInfo(); }

VertexBuffer::VertexBuffer(std::int32_t initialCount) {
    if (initialCount != 0) {
        vertices = new Vertex[static_cast<std::size_t>(initialCount)];
        vertexCount = initialCount;
        dirty = true;
    }
}

VertexBuffer::~VertexBuffer() {
    releaseGpuBuffers();
    delete[] vertices;
}

void VertexBuffer::releaseGpuBuffers() {
    dx_indexBuffer = nullptr;
    dx_vertexBuffer = nullptr;
}

// A fan of n vertices has n - 2 triangles, so 6 vertices need 12 indices. A grid has two triangles
// per cell: 3 by 2 vertices make 2 cells and also 12 indices. Fans too small for a triangle give 0
// instead of a negative count.
std::int32_t VertexBuffer::indexCountOf(std::int32_t kind, std::int32_t n, std::int32_t w, std::int32_t h) {
    if (kind == kIndexFan)
        return std::max(0, (n - 2) * 3);
    if (kind == kIndexGrid)
        return std::max(0, (6 * w - 6) * (h - 1));
    return 0;
}

// The caller provides room for indexCountOf() entries with the same arguments; nothing here checks
// the size of out.
void VertexBuffer::buildIndices(std::int32_t kind, std::int32_t n, std::int32_t w, std::int32_t h,
                                std::uint16_t* out) {
    if (kind == kIndexFan) {
        // Four vertices give 0 1 2 and 0 2 3: each triangle shares vertex 0 and one edge with its
        // neighbour.
        for (std::int32_t k = 1; k <= n - 2; ++k) {
            *out++ = 0;
            *out++ = static_cast<std::uint16_t>(k);
            *out++ = static_cast<std::uint16_t>(k + 1);
        }
        return;
    }
    if (kind != kIndexGrid)
        return;
    for (std::int32_t r = 0; r + 1 < h; ++r) {
        for (std::int32_t c = 0; c + 1 < w; ++c) {
            // Vertices are numbered row by row. In a grid 3 wide, the first cell has i = 0 and
            // yields 0 1 3 and 3 1 4, both triangles wound the same way.
            const std::int32_t i = w * r + c;
            const std::uint16_t cell[6] = {std::uint16_t(i), std::uint16_t(i + 1), std::uint16_t(i + w),
                                           std::uint16_t(i + w), std::uint16_t(i + 1), std::uint16_t(i + w + 1)};
            out = std::copy(cell, cell + 6, out);
        }
    }
}

void VertexBuffer::setup(std::int32_t n, std::int32_t kind, std::int32_t width, std::int32_t height) {
    if (n == vertexCount)
        return;
    // The GPU buffers were sized for the old count, so they go now and the next draw makes new
    // ones.
    if (dx_vertexBuffer)
        releaseGpuBuffers();
    delete[] vertices;
    vertices = nullptr;
    vertexCount = n;
    if (n <= 0)
        return;
    // Indices are 16-bit: an indexed buffer cannot reach past vertex 65535.
    VEK_ASSERT(kind == kIndexNone || n <= 65536);
    // Earlier vertex contents are not carried over; the caller has to fill the array again.
    vertices = new Vertex[static_cast<std::size_t>(n)];
    indexKind = kind;
    gridWidth = width;
    gridHeight = height;
    // For kIndexNone an old indexCount stays behind, which is why readers test indexKind before
    // using it.
    if (kind == kIndexFan || kind == kIndexGrid)
        indexCount = indexCountOf(kind, n, width, height);
    dirty = true;
}

void VertexBuffer::createGpuBuffers() {
    VekGraphics& g = *vek->graphics;
    host::D3D11_BUFFER_DESC desc;
    desc.ByteWidth = static_cast<host::UINT>(vertexCount) * sizeof(Vertex);
    desc.Usage = host::D3D11_USAGE_DYNAMIC;
    desc.BindFlags = host::D3D11_BIND_VERTEX_BUFFER;
    desc.CPUAccessFlags = host::D3D11_CPU_ACCESS_WRITE;
    // The vertex buffer starts without data; its contents arrive through the upload in draw(), so
    // a new buffer needs dirty to be true. The index buffer below is filled at creation, as its
    // pattern depends only on values fixed by setup().
    VEK_CHECK_RESULT(g.dx_device->CreateBuffer(&desc, nullptr, dx_vertexBuffer.ReleaseAndGetAddressOf()),
                     U"vek->graphics->dx_device->CreateBuffer( &desc, NULL, dx_vertexBuffer.ReleaseAndGetAddressOf() )");
    if (indexKind == kIndexNone)
        return;
    std::vector<std::uint16_t> indices(static_cast<std::size_t>(std::max(indexCount, 1)));
    buildIndices(indexKind, vertexCount, gridWidth, gridHeight, indices.data());
    host::D3D11_BUFFER_DESC indexDesc;
    indexDesc.ByteWidth = static_cast<host::UINT>(indexCount) * 2;
    indexDesc.Usage = host::D3D11_USAGE_DEFAULT;
    indexDesc.BindFlags = host::D3D11_BIND_INDEX_BUFFER;
    host::D3D11_SUBRESOURCE_DATA initData;
    initData.pSysMem = indices.data();
    VEK_CHECK_RESULT(g.dx_device->CreateBuffer(&indexDesc, &initData, dx_indexBuffer.ReleaseAndGetAddressOf()),
                     U"vek->graphics->dx_device->CreateBuffer( &desc, &initData, dx_indexBuffer.ReleaseAndGetAddressOf() )");
}

void VertexBuffer::draw(Texture* texture, VColor colour, bool additive, std::int32_t pixelShader,
                        std::int32_t topology, std::int32_t first, std::int32_t count) {
    if (vertexCount < 1)
        return;
    VekGraphics& g = *vek->graphics;
    // The remainder is measured in indices for an indexed buffer and in vertices otherwise: with
    // 12 indices and first at 6, 6 are drawn.
    if (count < 0)
        count = (indexKind != kIndexNone ? indexCount : vertexCount) - first;
    if (!dx_vertexBuffer)
        createGpuBuffers();
    if (dirty) {
        host::D3D11_MAPPED_SUBRESOURCE mapped;
        // Discarding gives up the old contents, so the whole array is copied even if a single
        // vertex changed. In return the GPU can go on reading the previous data without a stall.
        VEK_CHECK_RESULT(g.dx_context->Map(dx_vertexBuffer.Get(), 0, host::D3D11_MAP_WRITE_DISCARD, 0, &mapped),
                         U"vek->graphics->dx_context->Map( dx_vertexBuffer.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, "
                         U"&mappedResource )");
        std::memcpy(mapped.pData, vertices, static_cast<std::size_t>(vertexCount) * sizeof(Vertex));
        g.dx_context->Unmap(dx_vertexBuffer.Get(), 0);
        countFrame(kVertexUploads);
        dirty = false;
    }
    countFrame(kElementsSubmitted, static_cast<std::uint32_t>(std::max(count, 0)));
    static const host::D3D11_PRIMITIVE_TOPOLOGY kTopologies[] = {
        host::D3D11_PRIMITIVE_TOPOLOGY_POINTLIST, host::D3D11_PRIMITIVE_TOPOLOGY_LINELIST,
        host::D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP, host::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST,
        host::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP};
    // Keeps the kTopologies lookup further down inside its table.
    if (topology < 0 || topology > kTriangleStrip)
        VEK_ERROR(format(U"Unknown primitive type ^", format(U"{^}", topology)));
    host::ID3D11Buffer* buffer = dx_vertexBuffer.Get();
    const host::UINT stride = sizeof(Vertex), offset = 0;
    g.dx_context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    if (indexKind != kIndexNone)
        g.dx_context->IASetIndexBuffer(dx_indexBuffer.Get(), host::DXGI_FORMAT_R16_UINT, 0);

    // Shader: wireframe for points and lines, solid without a texture, else
    // the caller's textured shader through the cache.
    if (topology <= kLineStrip || !texture) {
        const std::int32_t wanted = topology <= kLineStrip ? VekGraphics::kShaderWireframe : VekGraphics::kShaderSolid;
        // This comparison holds only while whoever binds a pixel shader also updates
        // currentPixelShader; otherwise a needed bind would be skipped.
        if (g.currentPixelShader != wanted) {
            g.dx_context->PSSetShader(g.pixelShader(wanted), nullptr, 0);
            countFrame(kPixelShaderBinds);
            g.currentPixelShader = wanted;
        }
    } else {
        VEK_ASSERT(pixelShader != kNoPixelShader);
        g.setPixelShader(pixelShader, false);
    }

    // The classic look steps alpha to 0, 64, 128, 192 and 255.
    if (vek->b2002mode)
        colour.a = static_cast<std::uint8_t>(std::min(255, (colour.a + 32) / 64 * 64));
    g.setColorization(colour, false);

    // A texture without bAlphaBlend gets mode 0 even if additive is asked for. Untextured or
    // blended drawing gets 1, or 2 when additive, but classic mode stays at 1.
    std::int32_t blend = 0;
    if (!texture || texture->bAlphaBlend)
        blend = (additive && !vek->b2002mode) ? 2 : 1;
    g.setBlendMode(blend);

    if (texture) {
        // Has to run before the view is read, because the GPU texture may not exist until now.
        texture->ensureLoaded();
        host::ID3D11ShaderResourceView* view = texture->dx_textureView.Get();
        if (view != g.currentTexture.Get()) {
            g.dx_context->PSSetShaderResources(0, 1, &view);
            countFrame(kTextureBinds);
            g.currentTexture = view;
        }
        // Counts a texture and its texels once per frame, however many draws share it; the stored
        // frame number also records that it is still in use.
        if (texture->lastUsedFrame < vek->frameNumber) {
            countFrame(kTexturesUsed);
            countFrame(kTexelsUsed, static_cast<std::uint32_t>(texture->gpuWidth * texture->gpuHeight));
            texture->lastUsedFrame = vek->frameNumber;
        }
    }
    g.dx_context->IASetPrimitiveTopology(kTopologies[topology]);
    if (indexKind == kIndexNone)
        g.dx_context->Draw(static_cast<host::UINT>(count), static_cast<host::UINT>(first));
    else
        g.dx_context->DrawIndexed(static_cast<host::UINT>(count), static_cast<host::UINT>(first), 0);
}

// Going from 2 to 1 gives up the GPU side; the way back rebuilds it if a device exists, or else
// leaves that to draw(). Setting dirty is essential there, since a recreated vertex buffer is
// empty.
void VertexBuffer::presentationChanged(std::int32_t from, std::int32_t to) {
    if (from == 2 && to == 1) {
        releaseGpuBuffers();
    } else if (from == 1 && to == 2) {
        if (!dx_vertexBuffer && vertexCount > 0 && vek->graphics && vek->graphics->dx_device)
            createGpuBuffers();
        dirty = true;
    }
}
