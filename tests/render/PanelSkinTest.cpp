#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/platform/FrameCounter.h"
#include "engine/render/NineSlicePanelSkin.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderable.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

class PanelSkinTest : public RenderFixture {
protected:
    std::unique_ptr<Quad> region(Texture& texture, int left, int top, int right, int bottom) {
        auto q = std::make_unique<Quad>();
        q->texture = &texture;
        q->setPixelRect(IntRect(left, top, right, bottom));
        return q;
    }

    // Column x and u of the grid's row 0, row y and v of its column 0.
    static void expectGrid(const NineSlicePanelSkin& skin, const float (&xs)[4], const float (&us)[4],
                           const float (&ys)[4], const float (&vs)[4]) {
        const Vertex* v = skin.vertexBuffer.vertices;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                const Vertex& p = v[4 * r + c];
                EXPECT_FLOAT_EQ(p.x, xs[c]) << r << "," << c;
                EXPECT_FLOAT_EQ(p.u, us[c]) << r << "," << c;
                EXPECT_FLOAT_EQ(p.y, ys[r]) << r << "," << c;
                EXPECT_FLOAT_EQ(p.v, vs[r]) << r << "," << c;
                EXPECT_EQ(p.z, 0.0f);
                EXPECT_EQ(p.color, (VColor{255, 255, 255, 255}));
            }
        }
    }
};

TEST_F(PanelSkinTest, BordersKeepTheirSizeAtEveryPanelSize) {
    Texture& texture = keep(new Texture(64, 64, 1, 0));
    std::unique_ptr<Quad> source = region(texture, 16, 16, 48, 48);
    NineSlicePanelSkin skin(source.get());
    EXPECT_EQ(skin.classInfo(), &Skin::staticClassInfo());
    EXPECT_EQ(skin.vertexBuffer.vertexCount, 16);
    EXPECT_EQ(skin.vertexBuffer.indexKind, VertexBuffer::kIndexGrid);
    EXPECT_EQ(skin.vertexBuffer.indexCount, 54);

    skin.setBorders(8, 8, 8, 8);
    EXPECT_FLOAT_EQ(skin.innerUv[0], 24.0f / 64);
    EXPECT_FLOAT_EQ(skin.innerUv[1], 24.0f / 64);
    EXPECT_FLOAT_EQ(skin.innerUv[2], 40.0f / 64);
    EXPECT_FLOAT_EQ(skin.innerUv[3], 40.0f / 64);
    const float us[4] = {0.25f, 0.375f, 0.625f, 0.75f};
    // The source image at its own size after the borders are set.
    EXPECT_FLOAT_EQ(skin.width, 32);
    EXPECT_FLOAT_EQ(skin.height, 32);
    expectGrid(skin, {-16, -8, 8, 16}, us, {16, 8, -8, -16}, us);

    skin.vertexBuffer.dirty = false;
    skin.setSize(200, 50);
    EXPECT_TRUE(skin.vertexBuffer.dirty);
    EXPECT_FLOAT_EQ(skin.width, 200);
    EXPECT_FLOAT_EQ(skin.height, 50);
    expectGrid(skin, {-100, -92, 92, 100}, us, {25, 17, -17, -25}, us);

    // Sides that are not positive take the source's size, one at a time.
    skin.setSize(0, 0);
    expectGrid(skin, {-16, -8, 8, 16}, us, {16, 8, -8, -16}, us);
    skin.setSize(-3, 40);
    expectGrid(skin, {-16, -8, 8, 16}, us, {20, 12, -12, -20}, us);
    skin.setSize(NAN, 20);
    EXPECT_FLOAT_EQ(skin.width, 32);
}

// Borders count in world units; the texture's scale makes them pixels.
TEST_F(PanelSkinTest, UnequalBordersOnAScaledTexture) {
    Texture& texture = keep(new Texture(64, 32, 2, 0)); // 32 x 16 world units
    std::unique_ptr<Quad> source = region(texture, 8, 4, 40, 28); // 16 x 12 world units
    NineSlicePanelSkin skin(source.get());
    skin.setBorders(2, 3, 1, 4);
    EXPECT_EQ(skin.borders.left, 2);
    EXPECT_EQ(skin.borders.top, 3);
    EXPECT_EQ(skin.borders.bottom, 1);
    EXPECT_EQ(skin.borders.right, 4);
    const float us[4] = {8.0f / 64, 12.0f / 64, 32.0f / 64, 40.0f / 64};
    const float vs[4] = {4.0f / 32, 10.0f / 32, 26.0f / 32, 28.0f / 32};
    expectGrid(skin, {-8, -6, 4, 8}, us, {6, 3, -5, -6}, vs);
    skin.setSize(30, 20);
    expectGrid(skin, {-15, -13, 11, 15}, us, {10, 7, -9, -10}, vs);
}

// The panel drawn on the device: corners at their own size, edges stretched
// along one axis, the middle along both; without top and bottom borders only
// the middle row of cells is submitted.
TEST_F(PanelSkinTest, DrawnPanelStretchesEdgesAndMiddle) {
    startWithDevice();
    // 6 x 6: 2-pixel corners red, edges green, the 2 x 2 middle blue.
    const std::uint32_t red = rgba(255, 0, 0, 255), green = rgba(0, 255, 0, 255), blue = rgba(0, 0, 255, 255);
    Texture& texture = keep(new Texture(6, 6, 1, 0));
    MemoryImageFile image(6, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool edgeX = x < 2 || x >= 4, edgeY = y < 2 || y >= 4;
            image.row(y)[x] = edgeX && edgeY ? red : (edgeX || edgeY ? green : blue);
        }
    }
    texture.uploadRect(image);
    NineSlicePanelSkin skin(static_cast<Quad*>(texture.skins[0]));
    skin.setBorders(2, 2, 2, 2);
    skin.setSize(20, 12);
    Renderable panel;
    panel.setSkin(&skin);
    panel.position = Vec3f{-4, 4, 0};
    panel.updateTransform();

    beginPixelFrame();
    engine->frameStatistics = FrameStatistics();
    panel.draw();
    EXPECT_EQ(engine->frameStatistics.counters[kElementsSubmitted], 54u);
    std::unique_ptr<MemoryImageFile> frame = capture();
    // The panel spans x -14..6 and y -2..10.
    struct Pixel {
        int x, y;
        std::uint32_t colour;
    } expected[] = {{-14, 9, red},  {-13, 8, red},  {-12, 9, green}, {4, 9, red},     {5, -2, red},
                    {-14, 7, green}, {-14, -1, red}, {-12, -1, green}, {-12, 0, blue},  {3, 7, blue},
                    {-4, 4, blue},   {4, 4, green},  {-4, 9, green},  {-4, -2, green}, {6, 4, rgba(0, 0, 0, 255)},
                    {-15, 4, rgba(0, 0, 0, 255)},    {-4, 10, rgba(0, 0, 0, 255)}};
    for (const Pixel& p : expected)
        EXPECT_EQ(at(*frame, p.x, p.y), p.colour) << p.x << "," << p.y;
    graphics->present();

    // Side borders only: the middle row of cells covers the whole height.
    skin.setBorders(2, 0, 0, 2);
    skin.setSize(20, 12);
    beginPixelFrame();
    engine->frameStatistics = FrameStatistics();
    panel.draw();
    EXPECT_EQ(engine->frameStatistics.counters[kElementsSubmitted], 18u);
    frame = capture();
    EXPECT_EQ(at(*frame, -4, 9), green) << "the middle column shows the image's middle column";
    EXPECT_EQ(at(*frame, -4, 4), blue);
    EXPECT_EQ(at(*frame, -14, 9), red);
    EXPECT_EQ(at(*frame, 5, 4), green);
    graphics->present();
}

} // namespace
} // namespace rendertest
