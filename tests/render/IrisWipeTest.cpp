/*
 * Checks a black wipe that closes over the view from the outside in, at three levels: the amount
 * that update moves toward the target, the two triangle strips built from that amount, and the
 * pixels they leave on a white frame. An amount of 0 is fully open and 1 fully closed. The
 * geometry test needs no drawing and sets the amount directly, while the drawing test sends the
 * same object through draw and reads the frame back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/FrameCounter.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/gui/IrisWipe.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

class IrisWipeTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        newFileManager(FileManager::kModeLoose);
        writeLooseShaders();
        startDevice();
    }

    // Distance from the centre of the view; z is left out and checked separately.
    static float length(const Vertex& v) { return std::hypot(v.x, v.y); }
};

TEST_F(IrisWipeTest, AmountFollowsTheTargetAtOnePerSecond) {
    IrisWipe wipe;
    EXPECT_EQ(wipe.amount, 0.0f);
    EXPECT_EQ(wipe.target, 0.0f);
    EXPECT_EQ(wipe.classInfo(), &Renderable::staticClassInfo());

    wipe.amount = 1.0f;
    // 1 / 0.016 is 62.5, so the 63rd step would overshoot and has to be clamped. The limit of 100
    // ends the loop if the amount never reaches 0.
    int frames = 0;
    while (wipe.amount > 0.0f && frames < 100) {
        wipe.update(0.0, 0.016);
        ++frames;
    }
    EXPECT_EQ(frames, 63) << "falls by 0.016 a frame and is clamped at exactly 0";
    EXPECT_EQ(wipe.amount, 0.0f);

    wipe.target = 1.0f;
    // The fourth step would reach 1.2 and is cut to 1; the fifth shows that the amount stays
    // there.
    for (float expected : {0.3f, 0.6f, 0.9f, 1.0f, 1.0f}) {
        wipe.update(0.0, 0.3);
        EXPECT_FLOAT_EQ(wipe.amount, expected);
    }
    EXPECT_EQ(wipe.amount, 1.0f) << "clamped at the target";
    wipe.target = 0.25f;
    wipe.amount = 0.25f;
    wipe.update(0.0, 0.5);
    EXPECT_EQ(wipe.amount, 0.25f) << "target = amount changes nothing";
    // The engine object's own update (state timer) is not run.
    EXPECT_EQ(wipe.timeInState, 0.0);
}

// The ring from the corners' distance plus 30 in to r = R (1 - amount^2), the
// soft edge from r (opaque) in to max(r - 30, 0) (transparent), both closed.
TEST_F(IrisWipeTest, GeometryOfTheRingAndTheSoftEdge) {
    IrisWipe wipe;
    wipe.amount = 0.5f;
    VertexBuffer ring, edge;
    wipe.buildGeometry(ring, edge);
    // 128 segments need 129 pairs of vertices, as the last pair repeats the first. In each pair
    // the even index is the outer circle and the odd one the inner.
    ASSERT_EQ(ring.vertexCount, 258);
    ASSERT_EQ(edge.vertexCount, 258);
    EXPECT_TRUE(ring.dirty);
    EXPECT_TRUE(edge.dirty);
    const float R = IrisWipe::outerRadius();
    // 442.04 is hypot(320 + 30, 240 + 30). With amount 0.5 the ring ends at 442.04 * (1 - 0.25) =
    // 331.53 and the soft edge 30 further in, at 301.53.
    EXPECT_NEAR(R, 442.04f, 0.01f);
    for (int i = 0; i <= 128; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(length(ring.vertices[2 * i]), R, 0.01f);
        EXPECT_NEAR(length(ring.vertices[2 * i + 1]), 331.53f, 0.01f);
        EXPECT_NEAR(length(edge.vertices[2 * i]), 331.53f, 0.01f);
        EXPECT_NEAR(length(edge.vertices[2 * i + 1]), 301.53f, 0.01f);
        EXPECT_EQ(ring.vertices[2 * i].color, (VColor{0, 0, 0, 255}));
        EXPECT_EQ(ring.vertices[2 * i + 1].color, (VColor{0, 0, 0, 255}));
        EXPECT_EQ(edge.vertices[2 * i].color, (VColor{0, 0, 0, 255}));
        EXPECT_EQ(edge.vertices[2 * i + 1].color, (VColor{0, 0, 0, 0}));
        EXPECT_EQ(ring.vertices[2 * i].z, 0.0f);
    }
    // A quarter turn points straight up.
    EXPECT_NEAR(ring.vertices[64].x, 0.0f, 0.01f);
    // Vertex 64 is the outer one of pair 32, a quarter of the 128 segments.
    EXPECT_NEAR(ring.vertices[64].y, R, 0.01f);
    for (const VertexBuffer* b : {&ring, &edge}) {
        for (int j = 0; j < 2; ++j) {
            // Exact equality matters: a last pair computed from a full turn could differ by
            // rounding and leave a gap.
            EXPECT_EQ(b->vertices[j].x, b->vertices[256 + j].x) << "the strip closes exactly";
            EXPECT_EQ(b->vertices[j].y, b->vertices[256 + j].y);
        }
    }

    // At 1 the radius r is 0 and r - 30 is held at 0, so both inner circles shrink to the centre
    // and the ring becomes a full disc.
    wipe.amount = 1.0f;
    wipe.buildGeometry(ring, edge);
    for (int i = 0; i <= 128; ++i) {
        EXPECT_EQ(length(ring.vertices[2 * i + 1]), 0.0f);
        EXPECT_EQ(length(edge.vertices[2 * i + 1]), 0.0f);
    }
}

// A 40 x 20 view (R = 64.03) drawn into the 64 x 48 test frame over white:
// closed it covers everything; nearly open only the soft edge shows.
TEST_F(IrisWipeTest, DrawnFrameOverWhite) {
    // The radius follows from this size: hypot(20 + 30, 10 + 30) = 64.03. The frame's own corners
    // are hypot(32, 24) = 40 from the centre, so the ring's outer circle lies beyond them.
    graphics->gameWidth = 40;
    graphics->gameHeight = 20;
    IrisWipe wipe;
    wipe.noBounds = 1;
    wipe.updateTransform();
    auto frameWith = [&](float amount) {
        beginPixelFrame();
        VertexBuffer white(4);
        const float corners[4][2] = {{-32, 24}, {32, 24}, {-32, -24}, {32, -24}};
        for (int k = 0; k < 4; ++k) {
            white.vertices[k].x = corners[k][0];
            white.vertices[k].y = corners[k][1];
        }
        white.draw(nullptr, VColor{255, 255, 255, 255}, false, VertexBuffer::kNoPixelShader,
                   VertexBuffer::kTriangleStrip, 0, -1);
        // Reset after the white background is drawn, so that the counters hold only what the wipe
        // adds.
        engine->frameStatistics = FrameStatistics();
        wipe.amount = amount;
        wipe.draw();
        std::unique_ptr<MemoryImageFile> frame = capture();
        graphics->present();
        return frame;
    };

    std::unique_ptr<MemoryImageFile> open = frameWith(0.0f);
    EXPECT_EQ(engine->frameStatistics.counters[kRenderablesConsidered], 0u) << "open: not even counted";
    EXPECT_EQ(at(*open, 0, 0), rgba(255, 255, 255, 255));
    // This corner shows that nothing is drawn at 0: the soft edge would run from 64.03 in to 34.03
    // and darken a point 40 from the centre.
    EXPECT_EQ(at(*open, -32, -24), rgba(255, 255, 255, 255));

    std::unique_ptr<MemoryImageFile> closed = frameWith(1.0f);
    EXPECT_EQ(engine->frameStatistics.counters[kRenderablesConsidered], 1u);
    for (int y = -24; y < 24; ++y)
        for (int x = -32; x < 32; ++x)
            ASSERT_EQ(at(*closed, x, y) & 0xFFFFFF, 0u) << x << "," << y;

    // r = 64.03 x (1 - 0.5625) = 28.01 and ri = 0: black outside r, fading
    // to white toward the centre.
    std::unique_ptr<MemoryImageFile> half = frameWith(0.75f);
    EXPECT_EQ(at(*half, 30, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(at(*half, -31, -23) & 0xFFFFFF, 0u);
    // Along the x axis the black has strength x / 28.01: none at the centre, half at 14 (about 128
    // left of 255) and 0.86 at 24 (about 37 left).
    const int centre = int(at(*half, 0, 0) & 0xFF);
    const int middle = int(at(*half, 14, 0) & 0xFF);
    const int outer = int(at(*half, 24, 0) & 0xFF);
    EXPECT_GT(centre, 240);
    EXPECT_NEAR(middle, 128, 12);
    EXPECT_LT(outer, 50);
    EXPECT_GT(centre, middle);
    EXPECT_GT(middle, outer);
}

} // namespace
} // namespace rendertest
