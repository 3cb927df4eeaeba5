/*
 * Lays a source quad's image over sixteen vertices whose inner lines sit at fixed distances from
 * the edges. setBorders derives the inner texture coordinates from the source's pixel rectangle
 * and then sizes the panel; later setSize calls reuse those coordinates and move the vertices
 * alone. Drawing takes the texture from the source quad at that moment.
 */
#include "engine/render/NineSlicePanelSkin.h"

#include <cmath>

#include "engine/core/FatalError.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderable.h"
#include "engine/render/Texture.h"

namespace {

// The middle row of cells of the 4 x 4 grid: cells 3 to 5, six indices each.
constexpr std::int32_t kMiddleRowFirstIndex = 18;
constexpr std::int32_t kMiddleRowIndexCount = 18;

} // namespace

NineSlicePanelSkin::NineSlicePanelSkin(Quad* sourceQuad) : source(sourceQuad) {
    VEK_ASSERT(source != nullptr);
    vertexBuffer.setup(16, VertexBuffer::kIndexGrid, 4, 4);
}

NineSlicePanelSkin::~NineSlicePanelSkin() = default;

// The source needs its texture and pixelRect by now. Borders and innerUv are both stored before
// sizeFromSource, because the setSize it calls reads them.
void NineSlicePanelSkin::setBorders(std::int32_t left, std::int32_t top, std::int32_t bottom, std::int32_t right) {
    borders.left = left;
    borders.top = top;
    borders.bottom = bottom;
    borders.right = right;
    const Texture& t = *source->texture;
    const float s = float(t.scale);
    const float storageW = float(t.logicalWidth) * s, storageH = float(t.logicalHeight) * s;
    const IntRect& p = source->pixelRect;
    // Borders are in logical units and are multiplied by the texture scale to reach storage
    // pixels. A left border of 8 at scale 2, with the region starting at pixel 100 of 512, gives
    // (16 + 100) / 512, about 0.227.
    innerUv[0] = (float(left) * s + float(p.left)) / storageW;
    innerUv[1] = (float(top) * s + float(p.top)) / storageH;
    innerUv[2] = (float(p.right) - float(right) * s) / storageW;
    innerUv[3] = (float(p.bottom) - float(bottom) * s) / storageH;
    sizeFromSource();
}

void NineSlicePanelSkin::sizeFromSource() {
    const Texture& t = *source->texture;
    const float* uv = source->uvRect;
    setSize(float(t.logicalWidth) * (uv[2] - uv[0]), std::fabs(uv[1] - uv[3]) * float(t.logicalHeight));
}

void NineSlicePanelSkin::setSize(float w, float h) {
    // Written so that NaN, too, falls back to the source's size.
    if (!(w > 0.0f))
        w = source->width;
    if (!(h > 0.0f))
        h = source->height;
    width = w;
    height = h;
    const float* uv = source->uvRect;
    // Borders keep their width whatever the panel's size. With w = 100, left = 10 and right = 20
    // the columns stand at -50, -40, 30 and 50.
    const float xs[4] = {-w / 2, -w / 2 + float(borders.left), w / 2 - float(borders.right), w / 2};
    const float us[4] = {uv[0], innerUv[0], innerUv[2], uv[2]};
    const float ys[4] = {h / 2, h / 2 - float(borders.top), -h / 2 + float(borders.bottom), -h / 2};
    const float vs[4] = {uv[1], innerUv[1], innerUv[3], uv[3]};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            Vertex& v = vertexBuffer.vertices[4 * r + c];
            v = Vertex();
            v.x = xs[c];
            v.y = ys[r];
            v.u = us[c];
            v.v = vs[r];
        }
    }
    vertexBuffer.dirty = true;
}

void NineSlicePanelSkin::draw(Renderable* renderable) {
    // Without top and bottom borders the outer rows have no height.
    const bool outerRows = borders.top != 0 || borders.bottom != 0;
    vertexBuffer.draw(source->texture, renderable->color, renderable->additive != 0, renderable->pixelShader,
                      VertexBuffer::kTriangleList, outerRows ? 0 : kMiddleRowFirstIndex,
                      outerRows ? -1 : kMiddleRowIndexCount);
}
