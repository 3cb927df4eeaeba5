/*
 * Joins quads from several page textures into one vertex buffer, so that they draw as a single
 * centred skin. The constructor reserves four vertices per cell but leaves the cells null; they
 * must all be filled before layout(), which reads them unchecked, and draw() then passes buffer
 * and cells on together.
 */
#include "engine/render/TiledQuadSkin.h"

#include "engine/render/Quad.h"
#include "engine/render/QuadSoup.h"
#include "engine/render/Renderable.h"

TiledQuadSkin::TiledQuadSkin(std::int32_t columnCount, std::int32_t rowCount)
    : columns(columnCount), rows(rowCount), count(columnCount * rowCount),
      quads(static_cast<std::size_t>(count), nullptr) {
    vertexBuffer.setup(4 * count, VertexBuffer::kIndexNone, 0, 0);
}

TiledQuadSkin::~TiledQuadSkin() = default;

void TiledQuadSkin::layout() {
    float totalWidth = 0, totalHeight = 0;
    // The first row sets the total width and the first column the total height, so cells in a
    // column must share a width and cells in a row a height.
    for (std::int32_t i = 0; i < columns; ++i)
        totalWidth += quads[i]->width;
    for (std::int32_t j = 0; j < rows; ++j)
        totalHeight += quads[static_cast<std::size_t>(j * columns)]->height;
    float y = totalHeight * 0.5f;
    Vertex* v = vertexBuffer.vertices;
    for (std::int32_t j = 0; j < rows; ++j) {
        // Widths of 256 and 44 total 300, so the cells span -150 to 106 and 106 to 150.
        float x = -totalWidth * 0.5f;
        const Quad* last = nullptr;
        for (std::int32_t i = 0; i < columns; ++i) {
            const Quad* q = quads[static_cast<std::size_t>(j * columns + i)];
            const float u0 = q->uvRect[0], v0 = q->uvRect[1], u1 = q->uvRect[2], v1 = q->uvRect[3];
            // Top left, top right, bottom left, bottom right: the order a four-vertex triangle
            // strip needs.
            const float corners[4][4] = {{x, y, u0, v0},
                                         {x + q->width, y, u1, v0},
                                         {x, y - q->height, u0, v1},
                                         {x + q->width, y - q->height, u1, v1}};
            for (const auto& c : corners) {
                *v = Vertex();
                v->x = c[0];
                v->y = c[1];
                v->u = c[2];
                v->v = c[3];
                ++v;
            }
            x += q->width;
            last = q;
        }
        if (last)
            y -= last->height;
    }
    width = totalWidth;
    height = totalHeight;
    vertexBuffer.dirty = true;
}

// Drawn as the quad soup draws: one strip per cell with the cell's page.
void TiledQuadSkin::draw(Renderable* renderable) {
    QuadSoup::drawQuadSlots(vertexBuffer, quads.data(), count, renderable);
}
