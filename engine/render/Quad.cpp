/*
 * Shows a rectangular part of a texture, sized by how much of the texture it covers. setPixelRect
 * turns storage pixels into texture coordinates and hands over to sizeFromTexture, which derives
 * the size and rewrites the vertices around (0, 0).
 */
#include "engine/render/Quad.h"

#include <cmath>

#include "engine/core/ClassInfo.h"
#include "engine/core/NameHash.h"
#include "engine/render/Renderable.h"
#include "engine/render/Texture.h"

namespace {

// The pointer travels as void*, so it is first converted to the BasicLink base; whoever receives
// it has to cast back to that same type.
void* makeQuad() { return static_cast<BasicLink*>(new Quad()); }

} // namespace

ClassInfo& Quad::staticClassInfo() {
    static ClassInfo record(classNameHash(U"Quad"), U"Quad", &Skin::staticClassInfo(), sizeof(Quad), makeQuad);
    return record;
}

ClassInfo* Quad::classInfo() const { return &staticClassInfo(); }

Quad::Quad() { vertexBuffer.setup(4, VertexBuffer::kIndexNone, 0, 0); }

Quad::~Quad() = default;

void Quad::sizeFromTexture() {
    const float W = float(texture->logicalWidth);
    const float H = float(texture->logicalHeight);
    const float u0 = uvRect[0], v0 = uvRect[1], u1 = uvRect[2], v1 = uvRect[3];
    width = (u1 - u0) * W;
    height = std::fabs(v0 - v1) * H;
    Vertex* v = vertexBuffer.vertices;
    const float hw = width / 2, hh = height / 2;
    // Top left, top right, bottom left, bottom right: the order a triangle strip needs to cover
    // the rectangle.
    const float corners[4][4] = {{-hw, hh, u0, v0}, {hw, hh, u1, v0}, {-hw, -hh, u0, v1}, {hw, -hh, u1, v1}};
    for (int k = 0; k < 4; ++k) {
        v[k] = Vertex();
        v[k].x = corners[k][0];
        v[k].y = corners[k][1];
        v[k].u = corners[k][2];
        v[k].v = corners[k][3];
    }
    vertexBuffer.dirty = true;
}

void Quad::setPixelRect(const IntRect& rect) {
    pixelRect = rect;
    // Logical size times scale is the storage size. A 256-wide texture at scale 2 stores 512
    // pixels, so a rectangle from 128 to 384 gives u 0.25 to 0.75 and a width of 128.
    const float sw = float(texture->logicalWidth) * float(texture->scale);
    const float sh = float(texture->logicalHeight) * float(texture->scale);
    uvRect[0] = float(rect.left) / sw;
    uvRect[1] = float(rect.top) / sh;
    uvRect[2] = float(rect.right) / sw;
    uvRect[3] = float(rect.bottom) / sh;
    sizeFromTexture();
}

void Quad::draw(Renderable* renderable) {
    vertexBuffer.draw(texture, renderable->color, renderable->additive != 0, renderable->pixelShader,
                      VertexBuffer::kTriangleStrip, 0, -1);
}
