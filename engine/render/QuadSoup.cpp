/*
 * Gathers many quads in one vertex buffer while remembering the quad behind each slot for its
 * texture. reset fixes the number of slots, addQuad copies corners into the next one, and finish
 * measures the result; hitTest depends on that measurement.
 */
#include "engine/render/QuadSoup.h"

#include <algorithm>

#include "engine/core/FatalError.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderable.h"

QuadSoup::QuadSoup() = default;

QuadSoup::~QuadSoup() = default;

void QuadSoup::reset(std::int32_t n) {
    VEK_ASSERT(n >= 0);
    capacity = n;
    count = 0;
    // Slots of an earlier fill may point at glyphs that no longer exist, so
    // none of them is kept.
    quads.assign(static_cast<std::size_t>(n), nullptr);
    vertexBuffer.setup(4 * n, VertexBuffer::kIndexNone, 0, 0);
}

void QuadSoup::addQuad(Quad* q, const Vec3f& p) {
    VEK_ASSERT(capacity >= 1);
    // The buffer holds exactly capacity slots: one more would write past it.
    VEK_ASSERT(count < capacity);
    const std::int32_t s = count;
    quads[static_cast<std::size_t>(s)] = q;
    const float u0 = q->uvRect[0], v0 = q->uvRect[1], u1 = q->uvRect[2], v1 = q->uvRect[3];
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    // Corners come from q's own vertices, so q must have been sized before it is added. With p.x =
    // 100, an origin x of 10 and a corner at -20, the copy lands at x = 70.
    const Vertex* from = q->vertexBuffer.vertices;
    Vertex* to = vertexBuffer.vertices + 4 * s;
    for (int k = 0; k < 4; ++k) {
        to[k] = Vertex();
        to[k].x = p.x - q->origin.x + from[k].x;
        to[k].y = p.y - q->origin.y + from[k].y;
        to[k].z = p.z - q->origin.z + from[k].z;
        to[k].u = uv[k][0];
        to[k].v = uv[k][1];
    }
    count = s + 1;
}

void QuadSoup::finish() {
    // A full buffer is required because the loop below measures the vertices of every slot.
    VEK_ASSERT(count == capacity);
    vertexBuffer.dirty = true;
    // With zero slots these starting values remain: the width becomes -1999998 around a centre of
    // 0, and hitTest then accepts no point.
    float minX = 999999.0f, minY = 999999.0f, maxX = -999999.0f, maxY = -999999.0f;
    for (std::int32_t i = 0; i < 4 * capacity; ++i) {
        const Vertex& v = vertexBuffer.vertices[i];
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    width = maxX - minX;
    height = maxY - minY;
    centre = Vec3f{(minX + maxX) / 2, (minY + maxY) / 2, 0.0f};
}

void QuadSoup::drawQuadSlots(VertexBuffer& buffer, Quad* const* slotQuads, std::int32_t slots,
                             Renderable* renderable) {
    // One draw per slot, since neighbouring quads may use different textures. Slot 3 covers
    // vertices 12 to 15.
    for (std::int32_t i = 0; i < slots; ++i) {
        if (const Quad* q = slotQuads[i])
            buffer.draw(q->texture, renderable->color, renderable->additive != 0, renderable->pixelShader,
                        VertexBuffer::kTriangleStrip, 4 * i, 4);
    }
}

void QuadSoup::draw(Renderable* renderable) { drawQuadSlots(vertexBuffer, quads.data(), count, renderable); }

bool QuadSoup::hitTest(const Vec3f& p) {
    return centre.x - width / 2 <= p.x && p.x < centre.x + width / 2 && centre.y - height / 2 <= p.y &&
           p.y < centre.y + height / 2;
}
