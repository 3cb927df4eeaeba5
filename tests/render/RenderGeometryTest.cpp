/*
 * Checks the geometry that vertex buffers, quads, skins and tiled skins compute before anything is
 * drawn. Sizes start from a texture's pixel rectangle, become centred vertices and bounds, and end
 * in the origin that a Renderable uses to place its skin. The tests start no device themselves and
 * read the resulting fields directly. Code that edits such fields by hand has to call the matching
 * sizing or layout method afterwards.
 */
#include <gtest/gtest.h>

#include "engine/render/Quad.h"
#include "engine/render/Renderable.h"
#include "engine/render/TiledQuadSkin.h"
#include "engine/render/VertexBuffer.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

using RenderGeometryTest = RenderFixture;

TEST_F(RenderGeometryTest, IndexPatternsAndSetup) {
    // A 4 x 4 vertex grid has 3 x 3 cells of two triangles, so 9 * 6 = 54 indices. A fan of 5
    // vertices has 3 triangles, so 9.
    EXPECT_EQ(VertexBuffer::indexCountOf(VertexBuffer::kIndexGrid, 16, 4, 4), 54);
    EXPECT_EQ(VertexBuffer::indexCountOf(VertexBuffer::kIndexFan, 5, 0, 0), 9);
    std::vector<std::uint16_t> fan(9);
    VertexBuffer::buildIndices(VertexBuffer::kIndexFan, 5, 0, 0, fan.data());
    EXPECT_EQ(fan, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    std::vector<std::uint16_t> grid(12);
    VertexBuffer::buildIndices(VertexBuffer::kIndexGrid, 6, 3, 2, grid.data());
    // Rows are 3 vertices apart, so the first cell uses 0, 1, 3 and 4. Its two triangles share the
    // edge 1-3.
    EXPECT_EQ(grid, (std::vector<std::uint16_t>{0, 1, 3, 3, 1, 4, 1, 2, 4, 4, 2, 5}));

    VertexBuffer buffer(4);
    EXPECT_TRUE(buffer.dirty);
    EXPECT_EQ(buffer.vertices[2].color, (VColor{255, 255, 255, 255}));
    buffer.vertices[0].x = 7;
    Vertex* before = buffer.vertices;
    buffer.setup(4, VertexBuffer::kIndexGrid, 2, 2);
    EXPECT_EQ(buffer.vertices, before) << "the same count changes nothing";
    // setup compares the vertex count first: with 4 again, even the requested grid kind is
    // ignored.
    EXPECT_EQ(buffer.indexKind, VertexBuffer::kIndexNone);
    buffer.setup(16, VertexBuffer::kIndexGrid, 4, 4);
    EXPECT_EQ(buffer.indexCount, 54);
    // A different count does rebuild the buffer, and the 7 written above is gone.
    EXPECT_EQ(buffer.vertices[0].x, 0.0f);
}

TEST_F(RenderGeometryTest, QuadSizeVerticesAndPixelRect) {
    Texture& texture = keep(new Texture(64, 32, 1, 0));
    Quad quad;
    quad.texture = &texture;
    quad.sizeFromTexture();
    EXPECT_FLOAT_EQ(quad.width, 64);
    EXPECT_FLOAT_EQ(quad.height, 32);
    const Vertex* v = quad.vertexBuffer.vertices;
    EXPECT_FLOAT_EQ(v[0].x, -32);
    EXPECT_FLOAT_EQ(v[0].y, 16);
    EXPECT_FLOAT_EQ(v[0].u, 0);
    EXPECT_FLOAT_EQ(v[3].x, 32);
    EXPECT_FLOAT_EQ(v[3].y, -16);
    EXPECT_FLOAT_EQ(v[3].v, 1);

    Texture& doubled = keep(new Texture(128, 64, 2, 0));
    // The third constructor argument divides the pixel size: 128 / 2 = 64 logical units.
    EXPECT_EQ(doubled.logicalWidth, 64);
    Quad part;
    part.texture = &doubled;
    part.setPixelRect(IntRect(16, 8, 48, 24));
    // UVs are fractions of the real pixels, 16/128 and 48/128, while the size is in logical units:
    // (48 - 16) / 2 = 16 wide and (24 - 8) / 2 = 8 high.
    EXPECT_FLOAT_EQ(part.uvRect[0], 0.125f);
    EXPECT_FLOAT_EQ(part.uvRect[1], 0.125f);
    EXPECT_FLOAT_EQ(part.uvRect[2], 0.375f);
    EXPECT_FLOAT_EQ(part.uvRect[3], 0.375f);
    EXPECT_FLOAT_EQ(part.width, 16);
    EXPECT_FLOAT_EQ(part.height, 8);

    // Lower bounds inclusive, upper bounds exclusive.
    EXPECT_FALSE(quad.hitTest(Vec3f{32, 0, 0}));
    EXPECT_TRUE(quad.hitTest(Vec3f{-32, 0, 0}));
    // A reversed UV rectangle: negative width, positive height, never hit.
    part.uvRect[0] = 0.5f;
    part.uvRect[2] = 0.25f;
    // Writing uvRect does not resize the quad by itself. Here the width becomes (0.25 - 0.5) * 64
    // = -16, so the left bound lies right of the right one.
    part.sizeFromTexture();
    EXPECT_LT(part.width, 0);
    EXPECT_GT(part.height, 0);
    EXPECT_FALSE(part.hitTest(Vec3f{0, 0, 0}));
}

TEST_F(RenderGeometryTest, AnchorsAndCorner) {
    Skin skin;
    skin.width = 10;
    skin.height = 20;
    // Anchors count like a numeric keypad: 1 is bottom left, 5 the centre and 9 top right. The
    // origin is that point measured from the middle of the 10 x 20 skin.
    skin.setAnchor(1);
    EXPECT_EQ(skin.origin, (Vec3f{-5, -10, 0}));
    skin.setAnchor(9);
    EXPECT_EQ(skin.origin, (Vec3f{5, 10, 0}));
    skin.setAnchor(12);
    EXPECT_EQ(skin.origin, (Vec3f{5, 10, 0})) << "unknown modes change nothing";
    skin.setAnchor(5);
    EXPECT_EQ(skin.origin, (Vec3f{0, 0, 0}));
    // The corner is the centre plus half the size, so a skin without a size returns its centre.
    EXPECT_EQ(skin.cornerPoint(), (Vec3f{5, 10, 0}));
    Skin empty;
    empty.centre = Vec3f{1, 2, 3};
    EXPECT_EQ(empty.cornerPoint(), empty.centre);

    skin.setAnchor(1);
    Renderable r;
    r.position = Vec3f{100, 50, 0};
    // Setting the skin after the position is enough to refresh the world matrix. It moves by
    // position minus origin, so x is shifted by 100 + 5 = 105.
    r.setSkin(&skin);
    // The skin's bottom-left corner sits at the position.
    EXPECT_EQ(transformPoint(Vec3f{-5, -10, 0}, r.worldMatrix), (Vec3f{100, 50, 0}));
}

TEST_F(RenderGeometryTest, TiledSkinLaysOutItsCellsEdgeToEdge) {
    Texture& left = keep(new Texture(32, 32, 1, 0));
    Texture& right = keep(new Texture(32, 32, 1, 0));
    Quad a, b;
    a.texture = &left;
    a.setPixelRect(IntRect(1, 1, 31, 11));
    b.texture = &right;
    b.setPixelRect(IntRect(1, 1, 11, 11));
    TiledQuadSkin tiled(2, 1);
    tiled.quads = {&a, &b};
    tiled.layout();
    // Cells keep their own widths: 30 + 10 = 40, centred as -20..20 with the shared edge at x 10.
    // Vertices 1 and 4 both lie on that edge, so no gap opens between the cells.
    EXPECT_FLOAT_EQ(tiled.width, 40);
    EXPECT_FLOAT_EQ(tiled.height, 10);
    const Vertex* v = tiled.vertexBuffer.vertices;
    EXPECT_FLOAT_EQ(v[0].x, -20);
    EXPECT_FLOAT_EQ(v[0].y, 5);
    EXPECT_FLOAT_EQ(v[1].x, 10);
    EXPECT_FLOAT_EQ(v[4].x, 10);
    EXPECT_FLOAT_EQ(v[7].x, 20);
    EXPECT_FLOAT_EQ(v[7].y, -5);
    // Vertex 5 is the second cell's top right corner and takes its u from that cell's own quad.
    EXPECT_FLOAT_EQ(v[5].u, b.uvRect[2]);
}

} // namespace
} // namespace rendertest
