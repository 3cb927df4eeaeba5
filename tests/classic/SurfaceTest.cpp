/*
 * Checks single surfaces from picture file to pixels on the back buffer: loading, hot spots,
 * colour keying, scaling, clipping and flipping. Pictures are given as 0x00BBGGRR and read back in
 * the display's 16-bit format, so red 0x0000FF becomes 0xF800. The tests draw through blitTo or
 * loadBMP and then inspect single pixels around the expected edges.
 */
#include "tests/classic/SurfaceTestDisplay.h"

#include "classic/engine/SurfaceChain.h"
#include "host/ddraw/DirectDrawSurface.h"

using namespace classic;
using namespace classic::testing;

namespace {

std::uint32_t red(int, int) { return 0x0000FF; }

struct SurfaceFixture : ::testing::Test {
    TestDisplay display;
    ScratchDir dir;
};

} // namespace

TEST_F(SurfaceFixture, FileSurfaceTakesPictureSizeCentreHotSpotAndKeysOutBlack) {
    // Black border, (24, 24, 32) inside, a red pixel at (1, 1).
    writeBmp(dir.path / "dot.bmp", 4, 3, [](int x, int y) -> std::uint32_t {
        if (x == 1 && y == 1)
            return 0x0000FF;
        // The inner colour must stay apart from the black key after the cut to 5-6-5 bits: red 24
        // >> 3 = 3, green 24 >> 2 = 6, blue 32 >> 3 = 4.
        return (x == 0 || y == 0) ? 0 : 0x201818;
    });
    Surface s(&display, dir / "dot.bmp");
    EXPECT_EQ(display.lines.back(), "Loading file [" + (dir / "dot.bmp") + "].");
    EXPECT_EQ(s.width, 4);
    EXPECT_EQ(s.height, 3);
    // The centre is a whole-number division: 4 / 2 = 2 and 3 / 2 = 1.
    EXPECT_EQ(s.hotX, 2);
    EXPECT_EQ(s.hotY, 1);
    EXPECT_EQ(s.next, &s);
    EXPECT_EQ(s.delay, 1);
    EXPECT_EQ(s.bltFlags, host::DDBLT_KEYSRC);
    EXPECT_EQ(s.dds->pixel(1, 1), 0xF800);
    EXPECT_EQ(s.dds->pixel(2, 2), (3 << 11) | (6 << 5) | 4);

    Surface& back = *display.backSurface();
    back.fill(nullptr, 0x1111);
    EXPECT_EQ(s.blitTo(back, 10, 10), host::DD_OK);
    EXPECT_EQ(back.dds->pixel(8, 9), 0x1111);   // black corner stays out
    EXPECT_EQ(back.dds->pixel(9, 10), 0xF800);  // (1, 1) lands at (10 - 2 + 1, 10 - 1 + 1)
    EXPECT_EQ(back.dds->pixel(11, 11), (3 << 11) | (6 << 5) | 4);
}

TEST_F(SurfaceFixture, BrokenOrMissingPicturesAreFatal) {
    // Three bytes, too few even for the size field. The temporary stream closes at the end of the
    // statement, so the bytes are on disk before the load.
    std::ofstream(dir.path / "short.bmp", std::ios::binary) << "BM\x10";
    try {
        Surface s(&display, dir / "short.bmp");
        FAIL() << "no fatal error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.where, "Surface::Surface()");
        EXPECT_NE(std::string(e.what()).find("Cannot load picture"), std::string::npos);
    }
    EXPECT_ANY_THROW(Surface(&display, dir / "none.bmp"));
}

TEST_F(SurfaceFixture, LoadBmpCentresAndCutsOffWhatFallsOutside) {
    TestDisplay big(640, 480);
    Surface& target = *big.backSurface();
    writeBmp(dir.path / "wide.bmp", 200, 2, red);
    target.loadBMP(dir / "wide.bmp", Surface::centre, 10);
    EXPECT_EQ(big.lines.back(), "Loading BMP onto surface [" + (dir / "wide.bmp") + "].");
    // Centred on 640 pixels, the picture starts at (640 - 200) / 2 = 220 and ends at column 419.
    EXPECT_EQ(target.dds->pixel(219, 10), 0);
    EXPECT_EQ(target.dds->pixel(220, 10), 0xF800);
    EXPECT_EQ(target.dds->pixel(419, 11), 0xF800);
    EXPECT_EQ(target.dds->pixel(420, 11), 0);

    // Wider than the 64-pixel display: x = (64 - 200) / 2 = -68, columns 68..131 show.
    Surface& small = *display.backSurface();
    writeBmp(dir.path / "stripe.bmp", 200, 1, [](int x, int) -> std::uint32_t { return x == 68 ? 0xFFFFFF : 0x0000FF; });
    small.loadBMP(dir / "stripe.bmp", Surface::centre, Surface::centre);
    // The height is centred too: (48 - 1) / 2 = 23, so row 22 stays black.
    EXPECT_EQ(small.dds->pixel(0, 23), 0xFFFF);
    EXPECT_EQ(small.dds->pixel(63, 23), 0xF800);
    EXPECT_EQ(small.dds->pixel(0, 22), 0);
}

TEST_F(SurfaceFixture, ColorMatchFollowsTheDisplayFormatAndKeepsTheFirstPixel) {
    Surface& back = *display.backSurface();
    // This value differs from the colours matched below, so a match that left its own pixel behind
    // would show.
    back.dds->setPixel(0, 0, 0x1234);
    EXPECT_EQ(back.colorMatch(0xFFFFFF), 0xFFFFu);
    EXPECT_EQ(back.colorMatch(0), 0u);
    EXPECT_EQ(back.colorMatch(0x00FF00), 0x07E0u);
    EXPECT_EQ(back.dds->pixel(0, 0), 0x1234);

    host::DirectDraw* dd = display.directDraw();
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, host::DDSCL_EXCLUSIVE | host::DDSCL_FULLSCREEN), host::DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(64, 48, 15, 0, 0), host::DD_OK);
    // The display's own surfaces date from before the mode change, so a new front surface is
    // needed to see the 5-5-5 format, where white is 0x7FFF.
    Surface front(&display);
    front.createAsFront();
    EXPECT_EQ(front.colorMatch(0xFFFFFF), 0x7FFFu);
    EXPECT_EQ(Surface(&display).colorMatch(0xFFFFFF), 0xFFFFFFFFu); // no surface yet
}

TEST_F(SurfaceFixture, ScaledBlitDoesNotScaleTheHotSpot) {
    writeBmp(dir.path / "box.bmp", 40, 30, red);
    Surface s(&display, dir / "box.bmp");
    ASSERT_EQ(s.hotX, 20);
    ASSERT_EQ(s.hotY, 15);
    Surface& back = *display.backSurface();
    // The full hot spot is taken off, 30 - 20 = 10 and 20 - 15 = 5, and then the size is halved to
    // 20 by 15. A scaled hot spot would move the left edge to 20.
    EXPECT_EQ(s.blitTo(back, 30, 20, nullptr, nullptr, 0.5), host::DD_OK);
    // Drawn into (10, 5)-(30, 20).
    EXPECT_EQ(back.dds->pixel(10, 5), 0xF800);
    EXPECT_EQ(back.dds->pixel(29, 19), 0xF800);
    EXPECT_EQ(back.dds->pixel(30, 19), 0);
    EXPECT_EQ(back.dds->pixel(29, 20), 0);
    EXPECT_EQ(back.dds->pixel(9, 5), 0);

    // Effects switch DDBLT_DDFX on and it stays until a blit without them.
    host::DDBLTFX fx;
    fx.dwDDFX = host::DDBLTFX_MIRRORLEFTRIGHT;
    s.blitTo(back, 30, 20, nullptr, &fx);
    EXPECT_EQ(s.bltFlags, host::DDBLT_KEYSRC | host::DDBLT_DDFX);
    s.blitTo(back, 30, 20);
    EXPECT_EQ(s.bltFlags, host::DDBLT_KEYSRC);
}

TEST_F(SurfaceFixture, BackBufferClipperCutsBlitsAtItsRectangle) {
    writeBmp(dir.path / "box.bmp", 10, 10, red);
    Surface s(&display, dir / "box.bmp");
    Surface& back = *display.backSurface();
    EXPECT_EQ(back.bltFlags, 0u);
    // The box would cover (58, 42) to (67, 51), and the 64 by 48 buffer keeps its first 6 columns
    // and rows.
    EXPECT_EQ(s.blitTo(back, 63, 47), host::DD_OK); // partly outside: clipped, not refused
    EXPECT_EQ(back.dds->pixel(63, 47), 0xF800);
    EXPECT_EQ(back.dds->pixel(58, 42), 0xF800);

    // Right and bottom are exclusive, so column 7 is the last one drawn.
    host::RECT area{0, 0, 8, 8};
    back.setClipRect(&area);
    back.fill(nullptr, 0);
    s.blitTo(back, 5, 5);
    EXPECT_EQ(back.dds->pixel(7, 7), 0xF800);
    EXPECT_EQ(back.dds->pixel(8, 7), 0);
    back.setClipRect();
    back.fillRGB(nullptr, 0x00FF00);
    EXPECT_EQ(back.dds->pixel(63, 47), 0x07E0);
}

TEST_F(SurfaceFixture, WindowedDisplayGetsFrontClipperAndOwnBackBuffer) {
    TestDisplay windowed(32, 24, false);
    EXPECT_NE(windowed.frontSurface()->clipper, nullptr);
    EXPECT_NE(windowed.backSurface()->clipper, nullptr);
    EXPECT_EQ(windowed.backSurface()->dds->width(), 32);
    EXPECT_EQ(display.frontSurface()->clipper, nullptr); // full screen: flip chain, no front clipper
    Surface& back = *display.backSurface();
    back.fill(nullptr, 0x4321);
    // Flip exchanges the memory behind the two surfaces, so the front object now reads what was
    // drawn on the back.
    ASSERT_EQ(display.frontSurface()->dds->Flip(nullptr, host::DDFLIP_WAIT), host::DD_OK);
    EXPECT_EQ(display.frontSurface()->dds->pixel(5, 5), 0x4321);
}

TEST(SurfaceHotSpot, AnchorsFollowTheKeypad) {
    struct Case {
        int anchor, x, y;
    };
    // Laid out as on a number pad, with 7 8 9 on top, and 0 acting as 7. Right and bottom anchors
    // give the full size, 41 and 31, one past the last pixel; values outside 0 to 9 change
    // nothing.
    const Case cases[] = {{0, 0, 0}, {7, 0, 0}, {8, 20, 0}, {9, 41, 0}, {4, 0, 15}, {5, 20, 15},
                          {6, 41, 15}, {1, 0, 31}, {2, 20, 31}, {3, 41, 31}, {10, 3, 4}, {-1, 3, 4}};
    for (const Case& c : cases) {
        Surface s(nullptr);
        s.width = 41;
        s.height = 31;
        // Matches no anchor's result, so an untouched hot spot can be told from a set one.
        s.hotX = 3;
        s.hotY = 4;
        s.setHotSpot(c.anchor);
        EXPECT_EQ(s.hotX, c.x) << "anchor " << c.anchor;
        EXPECT_EQ(s.hotY, c.y) << "anchor " << c.anchor;
    }
}
