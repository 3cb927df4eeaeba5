#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/platform/FrameCounter.h"
#include "engine/render/GridSkin.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderable.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

class GridSkinTest : public RenderFixture {
protected:
    static Vec3f at3(const Vertex& v) { return Vec3f{v.x, v.y, v.z}; }

    static void expectNear(const Vec3f& a, const Vec3f& b, float tolerance = 1e-3f) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }

    static bool isAssertion(const std::function<void()>& f) {
        return fatalText(f).find("Assertion failed.") != std::string::npos;
    }
};

TEST_F(GridSkinTest, GridSetupAndPlacement) {
    GridSkin grid;
    EXPECT_EQ(grid.classInfo(), &Skin::staticClassInfo());
    grid.setGrid(4, 4);
    const std::vector<float> thirds{0.0f, 1.0f / 3, 2.0f / 3, 1.0f};
    EXPECT_EQ(grid.columnFractions, thirds);
    EXPECT_EQ(grid.rowFractions, thirds);
    EXPECT_EQ(grid.columnTopScale, std::vector<float>(4, 1.0f));
    EXPECT_EQ(grid.columnBottomScale, std::vector<float>(4, 1.0f));
    EXPECT_EQ(grid.columnOffset, std::vector<float>(4, 0.0f));
    EXPECT_EQ(grid.vertices, grid.vertexBuffer.vertices);
    EXPECT_EQ(grid.vertexBuffer.indexKind, VertexBuffer::kIndexGrid);
    EXPECT_EQ(grid.vertexBuffer.indexCount, 54);

    grid.setSize(90, 30);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            expectNear(at3(grid.vertexAt(j, i)), Vec3f{30.0f * i, 15.0f - 10.0f * j, 0}, 1e-4f);
    EXPECT_EQ(grid.origin, (Vec3f{45, 0, 0}));
    EXPECT_EQ(grid.centre, (Vec3f{45, 0, 0}));
    EXPECT_FLOAT_EQ(grid.width, 90);

    // Fractions, scales and offsets shape the columns.
    grid.columnFractions[1] = 0.1f;
    grid.columnTopScale[3] = 0.5f;
    grid.columnBottomScale[0] = 2.0f;
    grid.columnOffset[2] = 0.1f;
    grid.setSize(100, 40);
    expectNear(at3(grid.vertexAt(0, 1)), Vec3f{10, 20, 0});
    expectNear(at3(grid.vertexAt(3, 0)), Vec3f{0, -40, 0});
    expectNear(at3(grid.vertexAt(0, 3)), Vec3f{100, 10, 0});
    expectNear(at3(grid.vertexAt(1, 3)), Vec3f{100, 10 - 30.0f / 3, 0});
    expectNear(at3(grid.vertexAt(2, 2)), Vec3f{100 * (2.0f / 3 + 0.1f), 20 - 40.0f * 2 / 3, 0});

    // The same size again resets the arrays but keeps the vertices.
    Vertex* before = grid.vertices;
    grid.setGrid(4, 4);
    EXPECT_EQ(grid.vertices, before);
    EXPECT_EQ(grid.columnFractions, thirds);
    EXPECT_FLOAT_EQ(grid.columnTopScale[3], 1.0f);

    // Row fractions outside [0, 1] are clamped on the column.
    grid.rowFractions[1] = -0.5f;
    grid.rowFractions[2] = 1.5f;
    grid.setColumn(1, Vec3f{0, 10, 1}, Vec3f{4, -10, 3});
    expectNear(at3(grid.vertexAt(1, 1)), Vec3f{0, 10, 1});
    expectNear(at3(grid.vertexAt(2, 1)), Vec3f{4, -10, 3});

    grid.translate(1, 2, 3);
    expectNear(at3(grid.vertexAt(2, 1)), Vec3f{5, -8, 6});
    EXPECT_EQ(grid.origin, (Vec3f{51, 2, 3}));
    EXPECT_EQ(grid.centre, (Vec3f{51, 2, 3}));
}

TEST_F(GridSkinTest, SizeFromTheImageAndCollapsedGrid) {
    Texture& texture = keep(new Texture(128, 64, 1, 0));
    Quad quad;
    quad.texture = &texture;
    quad.setPixelRect(IntRect(0, 0, 100, 40));
    GridSkin grid;
    grid.setGrid(3, 2);
    grid.setImage(quad, false, false, false);
    EXPECT_EQ(grid.texture, &texture);
    EXPECT_FLOAT_EQ(grid.imageWidth, 100);
    EXPECT_FLOAT_EQ(grid.imageHeight, 40);
    grid.setSize(-1, -1);
    expectNear(at3(grid.vertexAt(1, 2)), Vec3f{100, -20, 0});
    EXPECT_FLOAT_EQ(grid.height, 40);
    grid.setSize(0, 0);
    for (int k = 0; k < 6; ++k)
        expectNear(at3(grid.vertices[k]), Vec3f{0, 0, 0});
    EXPECT_EQ(grid.origin, (Vec3f{0, 0, 0}));
}

TEST_F(GridSkinTest, ImageCoordinatesFlippedAndTurned) {
    Texture& texture = keep(new Texture(200, 100, 1, 0));
    Quad quad;
    quad.texture = &texture;
    quad.setPixelRect(IntRect(50, 20, 150, 60)); // 100 x 40, u 0.25..0.75, v 0.2..0.6
    GridSkin grid;
    grid.setGrid(3, 3);
    grid.vertices[4].color = VColor{1, 2, 3, 4};
    grid.setImage(quad, false, false, false);
    EXPECT_FLOAT_EQ(grid.vertexAt(0, 0).u, 0.25f);
    EXPECT_FLOAT_EQ(grid.vertexAt(0, 0).v, 0.2f);
    EXPECT_FLOAT_EQ(grid.vertexAt(1, 2).u, 0.75f);
    EXPECT_FLOAT_EQ(grid.vertexAt(1, 2).v, 0.4f);
    EXPECT_EQ(grid.vertices[4].color, (VColor{255, 255, 255, 255}));

    grid.setImage(quad, true, true, false);
    EXPECT_FLOAT_EQ(grid.vertexAt(0, 0).u, 0.75f);
    EXPECT_FLOAT_EQ(grid.vertexAt(0, 0).v, 0.6f);
    EXPECT_FLOAT_EQ(grid.vertexAt(2, 2).u, 0.25f);
    EXPECT_FLOAT_EQ(grid.vertexAt(2, 2).v, 0.2f);

    // A quarter turn: the rectangle is 40 x 100, u runs down the rows and v
    // along the columns.
    grid.setImage(quad, false, false, true);
    EXPECT_FLOAT_EQ(grid.imageWidth, 40);
    EXPECT_FLOAT_EQ(grid.imageHeight, 100);
    EXPECT_FLOAT_EQ(grid.vertexAt(0, 0).u, 0.75f);
    EXPECT_FLOAT_EQ(grid.vertexAt(0, 0).v, 0.2f);
    EXPECT_FLOAT_EQ(grid.vertexAt(2, 0).u, 0.25f);
    EXPECT_FLOAT_EQ(grid.vertexAt(0, 2).v, 0.6f);
    EXPECT_FLOAT_EQ(grid.vertexAt(1, 1).u, 0.5f);
}

// Pointer hits undo the bending: a rectangle point mapped into the grid comes
// back as itself, on plain and bent grids of any size.
TEST_F(GridSkinTest, MapAndUnmapRoundTrip) {
    Texture& texture = keep(new Texture(64, 64, 1, 0));
    Quad quad;
    quad.texture = &texture;
    quad.setPixelRect(IntRect(0, 0, 60, 30));
    const Vec3f points[] = {{0, 0, 0}, {-29, 14, 0}, {29.5f, -14.5f, 0}, {10, 5, 0}, {-12, -7, 0}, {-30, 14.9f, 0}};
    struct Shape {
        int w, h;
        float width, height;
        bool bend;
    } shapes[] = {{4, 4, 60, 30, false}, {4, 4, 250, 12, false}, {6, 6, 33, 71, false},
                  {4, 4, 90, 40, true},  {6, 6, 60, 30, true},   {2, 2, 8, 8, false}};
    for (const Shape& s : shapes) {
        GridSkin grid;
        grid.setGrid(s.w, s.h);
        grid.setImage(quad, false, false, false);
        if (s.bend) {
            grid.columnTopScale[s.w - 1] = 0.5f;
            grid.columnBottomScale[0] = 1.5f;
            grid.columnOffset[1] = 0.05f;
        }
        grid.setSize(s.width, s.height);
        for (const Vec3f& p : points) {
            const Vec3f back = grid.unmapPoint(grid.mapPoint(p));
            expectNear(back, p, 2e-3f);
            EXPECT_TRUE(grid.hitTest(back)) << s.w << "x" << s.h << " " << p.x << "," << p.y;
        }
    }

    GridSkin grid;
    grid.setGrid(4, 4);
    grid.setImage(quad, false, false, false);
    grid.setSize(60, 30);
    // The corner maps onto the first vertex; the grid spans x 0..60.
    expectNear(grid.mapPoint(Vec3f{-30, 15, 0}), Vec3f{0, 15, 0});
    expectNear(grid.mapPoint(Vec3f{0, 0, 0}), Vec3f{30, 0, 0});
    const Vec3f miss{31, 16, 0};
    EXPECT_EQ(grid.unmapPoint(Vec3f{61, 0, 0}), miss);
    EXPECT_EQ(grid.unmapPoint(Vec3f{30, 15.5f, 0}), miss);
    EXPECT_FALSE(grid.hitTest(miss));
    EXPECT_TRUE(grid.hitTest(Vec3f{-30, -15, 0}));
    EXPECT_FALSE(grid.hitTest(Vec3f{30, 0, 0})) << "upper bounds are exclusive";

    // A grid of one row has no cells.
    GridSkin line;
    line.setGrid(4, 1);
    line.setImage(quad, false, false, false);
    line.setSize(60, 30);
    EXPECT_EQ(line.unmapPoint(Vec3f{30, 15, 0}), miss);
    EXPECT_EQ(line.mapPoint(Vec3f{1, 2, 0}), (Vec3f{1, 2, 0}));
}

// The renderable's pointer test goes through the bent grid: the part cut off
// by lowering a column's top is not hit, though it lies in the rectangle.
TEST_F(GridSkinTest, RenderableHitsFollowTheBentShape) {
    Texture& texture = keep(new Texture(64, 64, 1, 0));
    Quad quad;
    quad.texture = &texture;
    quad.setPixelRect(IntRect(0, 0, 40, 20));
    GridSkin grid;
    grid.setGrid(2, 2);
    grid.setImage(quad, false, false, false);
    grid.columnTopScale[1] = 0.0f; // the right edge's top drops to the middle
    grid.setSize(-1, -1);
    Renderable r;
    r.pickable = 1;
    r.position = Vec3f{100, 50, 0};
    r.setSkin(&grid);
    EXPECT_TRUE(r.containsPoint(Vec3f{81, 59, 0})) << "top left";
    EXPECT_TRUE(r.containsPoint(Vec3f{119, 41, 0})) << "bottom right";
    EXPECT_FALSE(r.containsPoint(Vec3f{119, 59, 0})) << "cut off at the top right";
    EXPECT_FALSE(r.containsPoint(Vec3f{121, 45, 0}));
}

TEST_F(GridSkinTest, GridSizeLimitsAndShapeChanges) {
    GridSkin grid;
    grid.setGrid(4, 6);
    EXPECT_EQ(grid.vertexBuffer.gridWidth, 4);
    // Same vertex count, other shape: the index pattern follows the shape.
    grid.setGrid(6, 4);
    EXPECT_EQ(grid.vertexBuffer.gridWidth, 6);
    EXPECT_EQ(grid.vertexBuffer.gridHeight, 4);
    EXPECT_EQ(grid.vertexBuffer.indexCount, 30 * 3);
    EXPECT_EQ(grid.vertices, grid.vertexBuffer.vertices);
    EXPECT_EQ(grid.columnFractions.size(), 6u);

    // 16-bit indices: 65,536 vertices at most.
    grid.setGrid(256, 256);
    EXPECT_EQ(grid.vertexBuffer.vertexCount, 65536);
    EXPECT_TRUE(isAssertion([&] { grid.setGrid(257, 256); }));
    EXPECT_TRUE(isAssertion([&] { grid.setGrid(70000, 70000); }));
    EXPECT_TRUE(isAssertion([&] { grid.setGrid(-1, 4); }));
    EXPECT_EQ(grid.columns, 256) << "a refused grid changes nothing";
    EXPECT_EQ(grid.vertexBuffer.vertexCount, 65536);
    EXPECT_TRUE(isAssertion([&] { grid.setColumn(256, Vec3f{}, Vec3f{}); }));
    grid.setGrid(1, 1);
    EXPECT_FLOAT_EQ(grid.columnFractions[0], 0.0f);
    EXPECT_FLOAT_EQ(grid.rowFractions[0], 0.0f);
}

// A bent grid drawn on the device: the image follows the grid, the cut-off
// corner stays empty.
TEST_F(GridSkinTest, DrawnGridFollowsItsColumns) {
    startWithDevice();
    const std::uint32_t red = rgba(255, 0, 0, 255), blue = rgba(0, 0, 255, 255), black = rgba(0, 0, 0, 255);
    Texture& texture = keep(new Texture(8, 8, 1, 0));
    MemoryImageFile image(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.row(y)[x] = y < 4 ? red : blue;
    texture.uploadRect(image);
    GridSkin grid;
    grid.setGrid(3, 3);
    grid.setImage(*static_cast<Quad*>(texture.skins[0]), false, false, false);
    grid.setSize(32, 16);
    grid.vertexBuffer.dirty = true;
    Renderable r;
    r.setSkin(&grid);
    r.position = Vec3f{0, 4, 0};
    r.updateTransform();

    beginPixelFrame();
    engine->frameStatistics = FrameStatistics();
    r.draw();
    EXPECT_EQ(engine->frameStatistics.counters[kElementsSubmitted], 24u);
    std::unique_ptr<MemoryImageFile> frame = capture();
    // x -16..16, y -4..12: red above y 4, blue below.
    EXPECT_EQ(at(*frame, -16, 11), red);
    EXPECT_EQ(at(*frame, 15, 4), red);
    EXPECT_EQ(at(*frame, 15, 3), blue);
    EXPECT_EQ(at(*frame, -16, -4), blue);
    EXPECT_EQ(at(*frame, 16, 4), black);
    EXPECT_EQ(at(*frame, 0, 12), black);
    graphics->present();

    // The right column's top drops to the middle line: the top right corner
    // of the drawn shape is cut away and the image is squeezed under it.
    grid.columnTopScale[2] = 0.0f;
    grid.setSize(32, 16);
    grid.vertexBuffer.dirty = true;
    beginPixelFrame();
    r.draw();
    frame = capture();
    EXPECT_EQ(at(*frame, 14, 10), black);
    EXPECT_EQ(at(*frame, -16, 11), red);
    // The right edge runs from the middle line down: its half lines are
    // squeezed into the lower half.
    EXPECT_EQ(at(*frame, 15, 3), red);
    EXPECT_EQ(at(*frame, 15, 4), black);
    EXPECT_EQ(at(*frame, 15, -1), blue);
    graphics->present();
}

} // namespace
} // namespace rendertest
