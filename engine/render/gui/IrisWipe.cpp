#include "engine/render/gui/IrisWipe.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Vek.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/VertexBuffer.h"

namespace {

constexpr VColor kOpaqueBlack{0, 0, 0, 255};
constexpr VColor kClearBlack{0, 0, 0, 0};

void put(Vertex& v, float c, float s, float radius, VColor colour) {
    v.x = c * radius;
    v.y = s * radius;
    v.z = 0.0f;
    v.color = colour;
}

} // namespace

IrisWipe::IrisWipe() = default;

IrisWipe::~IrisWipe() = default;

void IrisWipe::update(double, double dt) {
    if (target > amount)
        amount = float(std::min(double(amount) + dt, double(target)));
    else if (amount > target)
        amount = float(std::max(double(amount) - dt, double(target)));
}

float IrisWipe::outerRadius() {
    const VekGraphics& g = *vek->graphics;
    const float halfW = float(g.gameWidth / 2) + kMargin;
    const float halfH = float(g.gameHeight / 2) + kMargin;
    return std::sqrt(halfW * halfW + halfH * halfH);
}

void IrisWipe::buildGeometry(VertexBuffer& ring, VertexBuffer& edge) const {
    const float k = 1.0f - amount * amount;
    const float R = outerRadius();
    const float r = R * k;
    const float ri = std::max(r - kMargin, 0.0f);
    ring.setup(kStripVertices, VertexBuffer::kIndexNone, 0, 0);
    edge.setup(kStripVertices, VertexBuffer::kIndexNone, 0, 0);
    for (int i = 0; i <= kSegments; ++i) {
        const float theta = float(i) * 0.0078125f * 6.2831855f;
        const float c = std::cos(theta), s = std::sin(theta);
        put(ring.vertices[2 * i], c, s, R, kOpaqueBlack);
        put(ring.vertices[2 * i + 1], c, s, r, kOpaqueBlack);
        put(edge.vertices[2 * i], c, s, r, kOpaqueBlack);
        put(edge.vertices[2 * i + 1], c, s, ri, kClearBlack);
    }
    // The last pair's positions start the strip as well, so that it closes
    // without a seam whatever the rounding of sin and cos at a full turn.
    for (VertexBuffer* b : {&ring, &edge}) {
        for (int j = 0; j < 2; ++j) {
            b->vertices[j].x = b->vertices[kStripVertices - 2 + j].x;
            b->vertices[j].y = b->vertices[kStripVertices - 2 + j].y;
            b->vertices[j].z = b->vertices[kStripVertices - 2 + j].z;
        }
        b->dirty = true;
    }
}

void IrisWipe::draw() {
    // A hidden wipe would otherwise draw its rings with whatever world matrix
    // was set last.
    if (amount == 0.0f || hidden)
        return;
    VertexBuffer ring, edge;
    buildGeometry(ring, edge);
    // No skin: this only counts the wipe and sets its world matrix.
    Renderable::draw();
    for (VertexBuffer* b : {&ring, &edge})
        b->draw(nullptr, kWhite, false, VertexBuffer::kNoPixelShader, VertexBuffer::kTriangleStrip, 0, -1);
}
