#pragma once
// A piece of drawable geometry: vertices kept in main memory, optional 16-bit
// indices in a fixed fan or grid pattern, and GPU buffers mirroring both. The
// GPU side is built lazily at the first draw, refilled after the vertices
// change, and rebuilt after a device loss. All of the engine's 2D drawing
// funnels through draw(), which skips state that is already bound.

#include <cstdint>

#include "engine/core/VColor.h"
#include "engine/core/VekBase.h"
#include "host/d3d11/ComPtr.h"
#include "host/d3d11/ID3D11Buffer.h"

class Texture;

// 24 bytes: the input layout of the graphics service's vertex shader.
struct Vertex {
    float x = 0, y = 0, z = 0;
    VColor color{255, 255, 255, 255};
    float u = 0, v = 0;
};
static_assert(sizeof(Vertex) == 24, "the vertex layout is 24 bytes");

class VertexBuffer : public VekBase {
public:
    static constexpr std::int32_t kIndexNone = 0;
    static constexpr std::int32_t kIndexFan = 1;
    static constexpr std::int32_t kIndexGrid = 2;
    // Topologies of draw.
    static constexpr std::int32_t kPointList = 0;
    static constexpr std::int32_t kLineList = 1;
    static constexpr std::int32_t kLineStrip = 2;
    static constexpr std::int32_t kTriangleList = 3;
    static constexpr std::int32_t kTriangleStrip = 4;
    // The pixel shader of callers without a texture.
    static constexpr std::int32_t kNoPixelShader = 10;

    explicit VertexBuffer(std::int32_t initialCount = 0);
    ~VertexBuffer() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    using VekBase::draw;

    // A new vertex count (and pattern); the same count changes nothing.
    void setup(std::int32_t n, std::int32_t kind, std::int32_t width, std::int32_t height);
    // count < 0 draws from first to the end.
    void draw(Texture* texture, VColor colour, bool additive, std::int32_t pixelShader, std::int32_t topology,
              std::int32_t first, std::int32_t count);
    void presentationChanged(std::int32_t from, std::int32_t to) override;

    // The index pattern of a kind (for tests and the buffer creation).
    static void buildIndices(std::int32_t kind, std::int32_t vertexCount, std::int32_t gridWidth,
                             std::int32_t gridHeight, std::uint16_t* out);
    static std::int32_t indexCountOf(std::int32_t kind, std::int32_t vertexCount, std::int32_t gridWidth,
                                     std::int32_t gridHeight);

    Vertex* vertices = nullptr;
    std::int32_t vertexCount = 0;
    std::int32_t indexKind = 0;
    std::int32_t gridWidth = 0;
    std::int32_t gridHeight = 0;
    std::int32_t indexCount = 0;
    bool dirty = false;
    host::ComPtr<host::ID3D11Buffer> dx_vertexBuffer;
    host::ComPtr<host::ID3D11Buffer> dx_indexBuffer;

private:
    void createGpuBuffers();
    void releaseGpuBuffers();
};
