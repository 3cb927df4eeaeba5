#include <gtest/gtest.h>

#include "engine/platform/VekInput.h"
#include "tests/platform/GraphicsFixture.h"

namespace {

class InputViewportTest : public platformtest::GraphicsFixture {};

// The input service reads the graphics service's presentation and maps points
// as the graphics service does, bars and clamps included.
TEST_F(InputViewportTest, TheEngineViewportFollowsTheGraphicsPresentation) {
    EXPECT_EQ(VekInput::engineViewport().right, 640);  // no graphics service yet
    VekGraphics& g = start();
    g.presentation_current.windowRect = IntRect(100, 50, 2020, 1130);  // client 1920 x 1080 on the desktop
    g.presentation_current.viewport = IntRect(240, 0, 1680, 1080);     // pillarbox bars
    const PointerViewport v = VekInput::engineViewport();
    EXPECT_EQ(v.clientWidth, 1920);
    EXPECT_EQ(v.clientHeight, 1080);
    EXPECT_EQ(v.centreX(), 960);
    EXPECT_EQ(v.centreY(), 540);
    EXPECT_EQ(v.gameWidth, g.gameWidth);

    const float points[][2] = {{240, 0}, {1680, 1080}, {100, 540}, {1800, 300}, {-20, 2000}, {960, 540}};
    for (const auto& p : points) {
        for (const bool clamp : {false, true}) {
            const Vec3f mine = v.windowToGame({p[0], p[1], 0.0f}, clamp);
            const GraphicsPoint theirs = g.windowToGame(GraphicsPoint{p[0], p[1], 0.0f}, clamp);
            EXPECT_FLOAT_EQ(mine.x, theirs.x) << p[0] << "," << p[1] << " clamp " << clamp;
            EXPECT_FLOAT_EQ(mine.y, theirs.y) << p[0] << "," << p[1] << " clamp " << clamp;
        }
        const Vec3f back = v.gameToWindow({p[0] / 3.0f, p[1] / 3.0f, 0.0f});
        const GraphicsPoint theirsBack = g.gameToWindow(GraphicsPoint{p[0] / 3.0f, p[1] / 3.0f, 0.0f});
        EXPECT_FLOAT_EQ(back.x, theirsBack.x);
        EXPECT_FLOAT_EQ(back.y, theirsBack.y);
    }
}

} // namespace
