#include "tests/classic/SurfaceTestDisplay.h"

#include "classic/engine/Sprite.h"
#include "classic/engine/SurfaceChain.h"
#include "classic/engine/VekListOwner.h"
#include "host/ddraw/DirectDrawSurface.h"

using namespace classic;
using namespace classic::testing;

namespace {

// A surface of the given size without pixels, for collision and visibility tests.
struct Frame : Surface {
    Frame(int w, int h, double collision = 1.0) : Surface(nullptr) {
        width = w;
        height = h;
        collisionScale = collision;
        setHotSpot(5);
    }
};

struct SpriteFixture : ::testing::Test {
    TestDisplay display{64, 48};
    ScratchDir dir;

    std::string frames(int n, int w, int h) {
        for (int i = 0; i < n; ++i)
            writeBmp(dir.path / ("f_" + std::to_string(i) + ".bmp"), w, h,
                     [i](int, int) -> std::uint32_t { return 0x0000FF << (8 * (i % 3)); });
        return dir / "f";
    }
    std::uint16_t at(int x, int y) { return display.backSurface()->dds->pixel(x, y); }
};

} // namespace

TEST(SpriteCollision, CircleOfTheLargerHalfSizeAfterBoxRejection) {
    Frame ten(10, 10);
    Sprite a(nullptr, 0, 0, &ten);
    Sprite b(nullptr, 9, 0, &ten);
    EXPECT_TRUE(a.collides(b));
    b.x = 10; // distance² 100 is not < 100
    EXPECT_FALSE(a.collides(b));
    EXPECT_FALSE(b.collides(a));

    // 40 x 20 at collision scale 0.5: rx 10, ry 5, circle radius 10.
    Frame wide(40, 20, 0.5);
    Frame dot(2, 2); // rx = ry = 1
    Sprite w(nullptr, 100, 100, &wide);
    Sprite d(nullptr, 100, 110, &dot);
    EXPECT_FALSE(w.collides(d)); // the box (ry 5) rejects it first
    d.y = 106;                   // box passes; distance² 36 < (10 + 1)²
    EXPECT_TRUE(w.collides(d));
    d.x = 110;
    d.y = 105; // dx 10, dy 5: 125 > 121
    EXPECT_FALSE(w.collides(d));
    d.y = 104; // 116 < 121
    EXPECT_TRUE(w.collides(d));
}

TEST_F(SpriteFixture, DrawsAtHotSpotWithScrollUnlessAbsolute) {
    SurfaceChain chain(&display, frames(1, 4, 4));
    Sprite s(&display, 20, 20, chain.getSurf(0));
    display.scrollX_ = 5;
    display.scrollY_ = 3;
    s.process();
    EXPECT_EQ(at(13, 15), 0xF800); // (20 - 5 - 2, 20 - 3 - 2)
    EXPECT_EQ(at(16, 18), 0xF800);
    EXPECT_EQ(at(17, 18), 0);
    s.absolute = 1;
    s.process();
    EXPECT_EQ(at(18, 18), 0xF800);
    EXPECT_EQ(at(21, 21), 0xF800);
    EXPECT_EQ(at(22, 21), 0);
}

TEST_F(SpriteFixture, EndingChainKillsTheSpriteInTheSamePass) {
    SurfaceChain chain(&display, frames(3, 2, 2));
    chain.link(0, 0, -1);
    chain.getSurf(2)->delay = 2;
    VekListOwner owner(&display);
    auto* s = new Sprite(&display, 10, 10, chain.getSurf(0));
    owner.children.append(s);
    owner.process();
    EXPECT_EQ(s->surface, chain.getSurf(1));
    owner.process();
    EXPECT_EQ(s->surface, chain.getSurf(2));
    owner.process();
    EXPECT_EQ(s->frameCounter, 1);
    EXPECT_EQ(s->dead, 0);
    owner.process(); // last frame shown twice: dead and deleted now
    EXPECT_EQ(owner.children.head, nullptr);
}

TEST_F(SpriteFixture, HiddenSpriteNeitherDrawsNorAnimates) {
    SurfaceChain chain(&display, frames(2, 2, 2));
    chain.link(2, 0, -1);
    Sprite s(&display, 10, 10, chain.getSurf(0));
    s.hidden = 1;
    s.frameCounter = 0;
    s.process();
    EXPECT_EQ(s.surface, chain.getSurf(0));
    EXPECT_EQ(s.frameCounter, 0);
    EXPECT_EQ(at(9, 9), 0);
    Sprite none(&display, 10, 10, nullptr);
    none.process(); // nothing to draw, no crash
    EXPECT_EQ(none.dead, 0);
}

TEST_F(SpriteFixture, OffScreenSpriteKeepsAnimatingWithoutDrawing) {
    SurfaceChain chain(&display, frames(2, 4, 4));
    chain.link(2, 0, -1);
    Sprite s(&display, -2 - 4, 10, chain.getSurf(0)); // x = -hotX - width
    display.backSurface()->fill(nullptr, 0x1111);
    s.process();
    EXPECT_EQ(s.surface, chain.getSurf(1));
    for (int x = 0; x < 64; ++x)
        ASSERT_EQ(at(x, 10), 0x1111) << x;
    s.x = -1; // left edge -3, right edge 1: one column on screen
    s.process();
    EXPECT_EQ(at(0, 10), 0x07E0);
}

TEST(SpriteVisibility, FrameCoveringTheWholeScreenWidthIsNotDrawn) {
    TestDisplay display(16, 16);
    ScratchDir dir;
    writeBmp(dir.path / "bar.bmp", 40, 4, [](int, int) { return 0xFFFFFFu; });
    Surface bar(&display, dir / "bar.bmp"); // hot spot (20, 2): edges at -12 and 28
    Sprite s(&display, 8, 8, &bar);
    s.process();
    for (int x = 0; x < 16; ++x)
        ASSERT_EQ(display.backSurface()->dds->pixel(x, 8), 0) << x;
    s.x = 20; // left edge 0: drawn, cut at the screen edge by the clipper
    s.process();
    EXPECT_EQ(display.backSurface()->dds->pixel(15, 8), 0xFFFF);
}

TEST_F(SpriteFixture, DebugLevelAboveOneOutlinesTheCollisionShape) {
    SurfaceChain chain(&display, frames(1, 20, 10));
    chain.setCollisionScale(0.5); // rx 5, ry 2
    Sprite s(&display, 30, 20, chain.getSurf(0));
    display.debug_ = 1;
    s.process();
    EXPECT_EQ(at(30, 18), 0xF800); // picture only
    display.debug_ = 2;
    s.process();
    // Centre (30, 20): outline from (25, 18) to (34, 21), white straight edges.
    EXPECT_EQ(at(30, 18), 0xFFFF);
    EXPECT_EQ(at(30, 21), 0xFFFF);
    EXPECT_EQ(at(25, 20), 0xFFFF);
    EXPECT_EQ(at(34, 20), 0xFFFF);
    EXPECT_EQ(at(30, 20), 0xF800); // inside stays the picture
}
