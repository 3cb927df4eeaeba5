/*
 * Checks how a QuadSoup packs several quads into one vertex buffer, keeps their joint bounds and
 * draws them with their own textures. A fill has a fixed order: reset(n) sets the capacity,
 * addQuad fills one slot of four vertices per call, and after finish the width, height and centre
 * can be read. The soup holds plain Quad pointers, so the fixture owns the quads and textures
 * until TearDown. The drawing test starts a device and reads pixels back, while the others inspect
 * fields without drawing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/platform/FrameCounter.h"
#include "engine/render/Quad.h"
#include "engine/render/QuadSoup.h"
#include "engine/render/Renderable.h"
#include "engine/render/TiledQuadSkin.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

class QuadSoupTest : public RenderFixture {
protected:
    // A glyph-like quad: a w x h region of a texture, origin at its centre
    // moved by (ox, oy).
    Quad& glyph(Texture& texture, int left, int top, int w, int h, float ox = 0, float oy = 0) {
        // The quad is owned through a pointer, so the returned reference and the address a soup
        // stores stay valid when the vector grows.
        Quad& q = *quads.emplace_back(std::make_unique<Quad>());
        q.texture = &texture;
        q.setPixelRect(IntRect(left, top, left + w, top + h));
        q.origin = Vec3f{ox, oy, 0};
        return q;
    }

    // A texture of one colour after the device is up.
    Texture& solidTexture(int w, int h, std::uint32_t pixel) {
        Texture& t = keep(new Texture(w, h, 1, 0));
        // The image has the texture's full size, so the upload covers it all and any pixel
        // rectangle taken from it shows the one colour.
        MemoryImageFile image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.row(y)[x] = pixel;
        t.uploadRect(image);
        return t;
    }

    void TearDown() override {
        // Quads point at textures that the base TearDown frees, so they go first.
        quads.clear();
        RenderFixture::TearDown();
    }

    std::vector<std::unique_ptr<Quad>> quads;
};

TEST_F(QuadSoupTest, FillPlacesEachQuadsOriginAtItsPosition) {
    Texture& page = keep(new Texture(64, 32, 1, 0));
    // Both quads are 8 x 8 with a centred origin. Placed at x 0 and 8 they span -4..4 and 4..12,
    // which gives width 16 and centre x 4.
    Quad& a = glyph(page, 0, 0, 8, 8);
    Quad& b = glyph(page, 8, 0, 8, 8);
    QuadSoup soup;
    soup.reset(2);
    soup.addQuad(&a, Vec3f{0, 0, 0});
    soup.addQuad(&b, Vec3f{8, 0, 0});
    soup.finish();
    EXPECT_FLOAT_EQ(soup.width, 16);
    EXPECT_FLOAT_EQ(soup.height, 8);
    EXPECT_EQ(soup.centre, (Vec3f{4, 0, 0}));
    EXPECT_EQ(soup.origin, (Vec3f{0, 0, 0})) << "the fill leaves the origin alone";
    EXPECT_TRUE(soup.vertexBuffer.dirty);
    EXPECT_TRUE(soup.hitTest(Vec3f{11.9f, 3.9f, 0}));
    EXPECT_TRUE(soup.hitTest(Vec3f{-4, -4, 0}));
    EXPECT_FALSE(soup.hitTest(Vec3f{12, 0, 0})) << "the right edge is exclusive";
    EXPECT_FALSE(soup.hitTest(Vec3f{4, 4, 0})) << "the top edge is exclusive";
    EXPECT_EQ(soup.quads, (std::vector<Quad*>{&a, &b}));

    // Slot 1 is vertices 4..7 in strip order with b's UVs.
    const Vertex* v = soup.vertexBuffer.vertices;
    // Two slots of four vertices each. Slot 1 expects u from 8/64 = 0.125 to 16/64 = 0.25 and v
    // from 0 to 8/32 = 0.25, in the order top left, top right, bottom left, bottom right.
    ASSERT_EQ(soup.vertexBuffer.vertexCount, 8);
    const float expected[4][4] = {
        {4, 4, 0.125f, 0}, {12, 4, 0.25f, 0}, {4, -4, 0.125f, 0.25f}, {12, -4, 0.25f, 0.25f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[4 + k].x, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(v[4 + k].y, expected[k][1]) << k;
        EXPECT_FLOAT_EQ(v[4 + k].u, expected[k][2]) << k;
        EXPECT_FLOAT_EQ(v[4 + k].v, expected[k][3]) << k;
        EXPECT_EQ(v[4 + k].color, (VColor{255, 255, 255, 255}));
    }

    // An origin adjustment places the glyph relative to the pen: the origin
    // (2, -3) lands on (20, 10, 1).
    Quad& shifted = glyph(page, 0, 8, 4, 6, 2, -3);
    soup.reset(1);
    soup.addQuad(&shifted, Vec3f{20, 10, 1});
    soup.finish();
    // The quad's centre lands at position minus origin: 20 - 2 = 18 and 10 + 3 = 13. Half of 4 x 6
    // around it gives left 16, top 16 and bottom 10. The z of 1 reaches the vertices but not the
    // soup's centre.
    EXPECT_FLOAT_EQ(soup.vertexBuffer.vertices[0].x, 16);
    EXPECT_FLOAT_EQ(soup.vertexBuffer.vertices[0].y, 16);
    EXPECT_FLOAT_EQ(soup.vertexBuffer.vertices[3].y, 10);
    EXPECT_FLOAT_EQ(soup.vertexBuffer.vertices[3].z, 1);
    EXPECT_EQ(soup.centre, (Vec3f{18, 13, 0}));
}

TEST_F(QuadSoupTest, EmptyFillIsNeverHit) {
    QuadSoup soup;
    soup.reset(0);
    soup.finish();
    EXPECT_EQ(soup.vertexBuffer.vertexCount, 0);
    // With no quad added, the size is a maximum of -999999 minus a minimum of 999999. The two
    // cancel out in the centre, and no point can lie between such reversed bounds.
    EXPECT_FLOAT_EQ(soup.width, -999999.0f - 999999.0f);
    EXPECT_FLOAT_EQ(soup.height, -999999.0f - 999999.0f);
    EXPECT_EQ(soup.centre, (Vec3f{0, 0, 0}));
    EXPECT_FALSE(soup.hitTest(Vec3f{0, 0, 0}));
}

TEST_F(QuadSoupTest, FillOutsideItsCapacityIsFatal) {
    Texture& page = keep(new Texture(16, 16, 1, 0));
    Quad& a = glyph(page, 0, 0, 4, 4);
    QuadSoup soup;
    // Runs a call that must end in a fatal error and checks that its text names both the failed
    // assertion and QuadSoup, so a fatal error from elsewhere does not pass.
    const auto assertion = [](const std::function<void()>& f) {
        const std::string text = fatalText(f);
        return text.find("Assertion failed.") != std::string::npos &&
               text.find("File: `QuadSoup`") != std::string::npos;
    };
    EXPECT_TRUE(assertion([&] { soup.addQuad(&a, Vec3f{}); })) << "no capacity";
    soup.reset(2);
    soup.addQuad(&a, Vec3f{});
    // A refused finish does not end the fill: the next addQuad still takes the free slot.
    EXPECT_TRUE(assertion([&] { soup.finish(); })) << "one quad short";
    soup.addQuad(&a, Vec3f{4, 0, 0});
    EXPECT_TRUE(assertion([&] { soup.addQuad(&a, Vec3f{}); })) << "no slot left to write";
    // The refused third quad leaves the count at 2, so finish now succeeds. The 4-wide quads at x
    // 0 and 4 span -2..6, hence width 8.
    EXPECT_EQ(soup.count, 2);
    soup.finish();
    EXPECT_FLOAT_EQ(soup.width, 8);

    // A new fill of the same size keeps the vertex array but none of the
    // old slots.
    const Vertex* before = soup.vertexBuffer.vertices;
    soup.reset(2);
    EXPECT_EQ(soup.vertexBuffer.vertices, before);
    // Slots are cleared to null even though the vertex array is reused, so pointers from the last
    // fill do not linger.
    EXPECT_EQ(soup.quads, (std::vector<Quad*>{nullptr, nullptr}));
    EXPECT_EQ(soup.count, 0);
}

// One strip per slot with the slot's own page; consecutive slots on one page
// bind it once; the tiled skin draws the same way.
TEST_F(QuadSoupTest, DrawsEachSlotWithItsOwnPage) {
    // The device has to be up before solidTexture uploads its pixels.
    startWithDevice();
    Texture& red = solidTexture(8, 8, rgba(255, 0, 0, 255));
    Texture& blue = solidTexture(8, 8, rgba(0, 0, 255, 255));
    Quad& r1 = glyph(red, 0, 0, 4, 4);
    Quad& r2 = glyph(red, 4, 4, 4, 4);
    Quad& b1 = glyph(blue, 0, 0, 6, 4);
    QuadSoup soup;
    soup.reset(3);
    soup.addQuad(&r1, Vec3f{-10, 0, 0});
    soup.addQuad(&r2, Vec3f{-6, 0, 0});
    soup.addQuad(&b1, Vec3f{3, 0, 0});
    soup.finish();
    Renderable text;
    text.setSkin(&soup);
    text.position = Vec3f{0, 10, 0};
    // The position was written after setSkin, so the transform must be brought up to date before
    // drawing.
    text.updateTransform();

    beginPixelFrame();
    // Clearing the statistics after the frame start makes the counters cover text.draw() alone.
    engine->frameStatistics = FrameStatistics();
    text.draw();
    const std::uint32_t* counters = engine->frameStatistics.counters;
    EXPECT_EQ(counters[kTextureBinds], 2u) << "red once for two slots, then blue";
    // Three slots of four strip vertices make 12 elements, and a single upload serves them all
    // because they share one vertex buffer.
    EXPECT_EQ(counters[kElementsSubmitted], 12u);
    EXPECT_EQ(counters[kVertexUploads], 1u);
    std::unique_ptr<MemoryImageFile> frame = capture();
    // Red spans x -12..-4, blue 0..6, both y 8..12.
    EXPECT_EQ(at(*frame, -12, 8), rgba(255, 0, 0, 255));
    EXPECT_EQ(at(*frame, -5, 11), rgba(255, 0, 0, 255));
    // x -4 is the first pixel past red's right edge; like the checks at x 6 and y 12, it must
    // still show the black background.
    EXPECT_EQ(at(*frame, -4, 10), rgba(0, 0, 0, 255));
    EXPECT_EQ(at(*frame, 0, 8), rgba(0, 0, 255, 255));
    EXPECT_EQ(at(*frame, 5, 11), rgba(0, 0, 255, 255));
    EXPECT_EQ(at(*frame, 6, 10), rgba(0, 0, 0, 255));
    EXPECT_EQ(at(*frame, 0, 12), rgba(0, 0, 0, 255));

    TiledQuadSkin tiled(2, 1);
    tiled.quads = {&b1, &r1};
    // The cells must be assigned before layout, which takes its sizes from them. Widths 6 and 4
    // make 10, so blue spans x -5..1 and red 1..5.
    tiled.layout();
    Renderable board;
    board.setSkin(&tiled);
    board.position = Vec3f{0, -10, 0};
    board.updateTransform();
    board.draw();
    frame = capture();
    EXPECT_EQ(at(*frame, -5, -10), rgba(0, 0, 255, 255));
    EXPECT_EQ(at(*frame, 1, -10), rgba(255, 0, 0, 255));
    graphics->present();
}

} // namespace
} // namespace rendertest
